// The screen player on a real console: descriptor 1 on a memory file, so the
// exact bytes sent to the terminal are read back, and the shadow screen, the
// attribute and the cursor are checked after each play.
#include "quire/ScreenPlayer.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "console/zConsole.h"
#include "quire/ProgramState.h"
#include "tests/support/CaseName.h"
#include "tests/support/NamedPipe.h"
#include "tests/support/TestConsole.h"

namespace {

using named_cases::PrintTo;

int g_pauses = 0;
void CountPause(Word ms) {
  EXPECT_EQ(ms, 6);
  ++g_pauses;
}

class PlayerTest : public testing::Test {
 protected:
  void SetUp() override {
    g_pauses = 0;
    PlayerPause = CountPause;
  }
  void TearDown() override { PlayerPause = Delay; }

  // Plays Bytes as a screen file; returns what went to the terminal.
  std::string Play(const std::string& bytes, LongInt speed = 0) {
    const std::string path = console.File("screen.ans", bytes);
    console.Mark();
    PlayScreen(path, speed);
    return console.Sent();
  }

  TestConsole console;
};

struct Cell {
  int X, Y;
  char Ch;
  Byte Attr;
};

struct EmuCase {
  const char* Name;
  std::string In;
  std::string Sent;  // exactly what the terminal gets
  std::vector<Cell> Cells;
  Byte AttrEnd = 7;
  int XEnd = 0, YEnd = 0;  // 0: not checked
  Byte Attr0 = 7;          // the attribute before the play
  int X0 = 1, Y0 = 1;      // the cursor before the play
};

const std::string kK79(79, ' ');

const std::vector<EmuCase> kEmuCases = {
    {"PlainText", "Hi", "Hi", {{1, 1, 'H', 7}, {2, 1, 'i', 7}}, 7, 3, 1},
    // Pipe codes.
    {"Pipe07KeepsTheBackground", "|07x", "\x1b[0m\x1b[0;41mx", {{1, 1, 'x', 0x47}}, 0x47, 2, 1, 0x4E},
    {"Pipe15KeepsBackgroundAndBlink", "|15", "\x1b[1m", {{1, 1, ' ', 7}}, 0x9F, 1, 1, 0x97},
    {"Pipe20SwitchesBlinkOff", "|20", "\x1b[0;1;33;41m", {}, 0x4E, 1, 1, 0x9E},
    {"NoCodesShowAsText", "|24|7x|a1|0 ", "|24|7x|a1|0 ", {{1, 1, '|', 7}, {2, 1, '2', 7}, {12, 1, ' ', 7}}, 7, 13, 1},
    {"TwoBarsThenACode", "||07A", "|\x1b[0mA", {{1, 1, '|', 0x0C}, {2, 1, 'A', 7}}, 7, 3, 1, 0x0C},
    {"BarAndOneByteAtTheEnd", "A|5", "A|5", {{3, 1, '5', 7}}, 7, 4, 1},
    {"BarAsTheLastByte", "A|", "A|", {{2, 1, '|', 7}}, 7, 3, 1},
    {"CodeAfterAnEscape", "\x1b|04A", "[0;31m\x1b[0;44mA", {{1, 1, '[', 0x97}, {6, 1, 'm', 0x97}, {7, 1, 'A', 0x17}},
     0x17, 8, 1, 0x97},
    {"CodeInsideASequence", "\x1b[1|12A", "[1;31mA", {{1, 1, '[', 7}, {7, 1, 'A', 7}}, 7, 8, 1},
    // Line ends.
    {"CrLf", "a\r\nb", "a\r\nb", {{1, 1, 'a', 7}, {1, 2, 'b', 7}}, 7, 2, 2},
    {"BareLfGetsItsCr", "a\nb", "a\r\nb", {{1, 2, 'b', 7}}, 7, 2, 2},
    {"BareCrReturnsOnly", "ab\rc", "ab\rc", {{1, 1, 'c', 7}, {2, 1, 'b', 7}}, 7, 2, 1},
    {"LfFirst", "\nb", "\r\nb", {{1, 2, 'b', 7}}, 7, 2, 2},
    {"PipeCodeIsNoPrevByte", "\r|07\n", "\r\n", {}, 7, 1, 2},
    // Escapes that are dropped or cut short.
    {"EscapeOtherThanBracket", "\x1b(U", "U", {{1, 1, 'U', 7}}, 7, 2, 1},
    {"TwoEscapes", "\x1b\x1b[31m", "[31m", {{1, 1, '[', 7}, {4, 1, 'm', 7}}, 7, 5, 1},
    {"UnknownFinal", "\x1b[5h\x1b[2a", "", {{1, 1, ' ', 7}}, 7, 1, 1},
    {"ColonEndsTheSequence", "\x1b[5:3m", "3m", {{1, 1, '3', 7}}, 7, 3, 1},
    {"SpaceEndsTheSequence", "\x1b[2 q", "q", {{1, 1, 'q', 7}}, 7, 2, 1},
    // Sequences a terminal ignores are taken whole and draw nothing.
    {"PrivateMarkers", "\x1b[=7h\x1b[>0c\x1b[<5m\x1b[>4;1m\x1b[?7hx", "x", {{1, 1, 'x', 7}, {2, 1, ' ', 7}}, 7, 2, 1},
    {"PrivateMarkerAfterParameters", "\x1b[1=5mx", "x", {{1, 1, 'x', 7}}, 7, 2, 1},
    {"OscEndedByBel", "\x1b]0;a title\x07x", "x", {{1, 1, 'x', 7}, {2, 1, ' ', 7}}, 7, 2, 1},
    {"OscEndedByEscBackslash", "\x1b]2;a title\x1b\\x", "x", {{1, 1, 'x', 7}, {2, 1, ' ', 7}}, 7, 2, 1},
    {"OscCutByASequence", "\x1b]0;t\x1b[31mx", "\x1b[31mx", {{1, 1, 'x', 4}}, 4, 2, 1},
    // Control bytes.
    {"ShiftBytesShowX", std::string("\x0e\x0f\0", 3), "XX", {{1, 1, 'X', 7}, {2, 1, 'X', 7}}, 7, 3, 1},
    {"Tab", "\t", "\x1b[1;9H", {}, 7, 9, 1},
    {"TabStopsAtTheEdge", "\t", "\x1b[1;80H", {}, 7, 80, 1, 7, 78, 1},
    {"FormFeedClears", "abc\f", "abc\x1b[2J\x1b[1;1H", {{1, 1, ' ', 7}}, 7, 1, 1},
    // Final letters.
    {"ClearWithParameter", "abc\x1b[2J", "abc\x1b[2J\x1b[1;1H", {{1, 1, ' ', 7}}, 7, 1, 1},
    {"ClearWithout", "abc\x1b[J", "abc\x1b[2J\x1b[1;1H", {{2, 1, ' ', 7}}, 7, 1, 1},
    {"GGoesToColumnOne", "abc\x1b[5G", "abc\x1b[1;1H", {}, 7, 1, 1},
    {"KAtColumnOne", "\x1b[K", kK79, {{1, 1, ' ', 0x1F}, {79, 1, ' ', 0x1F}, {80, 1, ' ', 7}}, 0x1F, 80, 1, 0x1F},
    {"HomeH", "ab\x1b[H", "ab\x1b[1;1H", {}, 7, 1, 1},
    {"HWithOnlySeparator", "ab\x1b[;H", "ab\x1b[1;1H", {}, 7, 1, 1},
    {"HColumn200", "\x1b[10;200H", "\x1b[10;80H", {}, 7, 80, 10},
    {"f", "\x1b[3;4f", "\x1b[3;4H", {}, 7, 4, 3},
    {"B300", "\x1b[300B", "\x1b[25;1H", {}, 7, 1, 25},
    {"BWrapsAt256", "\x1b[255B", "\x1b[9;1H", {}, 7, 1, 9, 7, 1, 10},
    {"AUp", "\x1b[3A", "\x1b[7;10H", {}, 7, 10, 7, 7, 10, 10},
    {"AStopsAtRowOne", "\x1b[99A", "\x1b[1;10H", {}, 7, 10, 1, 7, 10, 10},
    {"AWithoutParameter", "\x1b[A", "\x1b[9;10H", {}, 7, 10, 9, 7, 10, 10},
    {"CStopsAtColumn80", "\x1b[100C", "\x1b[10;80H", {}, 7, 80, 10, 7, 10, 10},
    {"CWithoutParameter", "\x1b[C", "\x1b[10;11H", {}, 7, 11, 10, 7, 10, 10},
    {"DStopsAtColumnOne", "\x1b[100D", "\x1b[10;1H", {}, 7, 1, 10, 7, 10, 10},
    {"E", "\x1b[2E", "\x1b[12;1H", {}, 7, 1, 12, 7, 10, 10},
    {"UBeforeS", "\x1b[u", "\x1b[1;1H", {}, 7, 1, 1, 7, 10, 10},
    {"SThenU", "\x1b[5;6H\x1b[s\x1b[H\x1b[u", "\x1b[5;6H\x1b[1;1H\x1b[5;6H", {}, 7, 6, 5},
    // The report goes to the terminal as a sequence: no cells.
    {"PositionReport", "\x1b[6n", "\x1b[12;40R", {{40, 12, ' ', 7}, {47, 12, ' ', 7}}, 7, 40, 12, 7, 40, 12},
    // Colours.
    {"Sgr1_5_37_44", "\x1b[1;5;37;44mx", "\x1b[1m\x1b[0;1;5m\x1b[0;1;44mx", {{1, 1, 'x', 0x1F}}, 0x1F, 2, 1},
    {"Sgr44_5", "\x1b[44;5m", "\x1b[0;44m\x1b[0;5;44m", {}, 0x97},
    {"Sgr7Exchanges", "\x1b[7m", "\x1b[0;33;44m\x1b[0;34;43m", {}, 0x61, 0, 0, 0x1E},
    {"Sgr8NothingChanges", "\x1b[8m", "", {}, 0x1E, 0, 0, 0x1E},
    {"SgrEmptyIsGrey", "\x1b[m", "\x1b[0m", {}, 7, 0, 0, 0x1F},
    {"Sgr0IsGrey", "\x1b[0m", "\x1b[0m", {}, 7, 0, 0, 0x1F},
    {"SgrForegroundKeepsBright", "\x1b[32m", "\x1b[0;1;32;44m", {}, 0x1A, 0, 0, 0x1F},
    // Ends of the file.
    {"CtrlZEnds", "ab\x1a" "cd", "ab", {{3, 1, ' ', 7}}, 7, 3, 1},
    {"CtrlZFirst", "\x1a" "ab", "", {{1, 1, ' ', 7}}, 7, 1, 1},
    {"EmptyFile", "", "", {}, 7, 1, 1},
};

class Emulator : public PlayerTest, public testing::WithParamInterface<EmuCase> {};

TEST_P(Emulator, ShadowAttributeCursorAndBytes) {
  const EmuCase& c = GetParam();
  ConsoleOut->ChangeAttr(c.Attr0);
  MoveCursor(static_cast<Byte>(c.X0), static_cast<Byte>(c.Y0));
  EXPECT_EQ(Play(c.In), c.Sent);
  for (const Cell& cell : c.Cells) {
    EXPECT_EQ(GetCharAt(static_cast<Byte>(cell.X), static_cast<Byte>(cell.Y)), cell.Ch)
        << "(" << cell.X << "," << cell.Y << ")";
    EXPECT_EQ(GetAttrAt(static_cast<Byte>(cell.X), static_cast<Byte>(cell.Y)), cell.Attr)
        << "(" << cell.X << "," << cell.Y << ")";
  }
  EXPECT_EQ(ConsoleOut->TextAttr, c.AttrEnd);
  if (c.XEnd) {
    EXPECT_EQ(GetCursorX(), c.XEnd);
  }
  if (c.YEnd) {
    EXPECT_EQ(GetCursorY(), c.YEnd);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, Emulator, testing::ValuesIn(kEmuCases),
                         named_cases::CaseName);

TEST_F(PlayerTest, EveryPipeCodeGivesItsAttribute) {
  // From a blinking bright cyan on brown: 00-07 keep the background only,
  // 08-15 keep background and blink, 16-23 keep the foreground, blink off.
  const Byte a = 0xEB;
  for (int code = 0; code < 24; ++code) {
    ConsoleOut->ChangeAttr(a);
    char text[4];
    std::snprintf(text, sizeof text, "|%02d", code);
    Play(text);
    Byte want;
    if (code < 8)
      want = static_cast<Byte>((a & 0x70) | code);
    else if (code < 16)
      want = static_cast<Byte>((a & 0xF0) | code);
    else
      want = static_cast<Byte>((a & 0x0F) | ((code - 16) << 4));
    EXPECT_EQ(ConsoleOut->TextAttr, want) << text;
  }
}

TEST_F(PlayerTest, APipeCodeAndItsLookAheadCrossBlocks) {
  const std::string fill(4095, '\0');  // #0 draws nothing
  ConsoleOut->ChangeAttr(0x0C);
  EXPECT_EQ(Play(fill + "|07A"), "\x1b[0mA");
  EXPECT_EQ(GetAttrAt(1, 1), 7);
  EXPECT_EQ(Play(fill.substr(1) + "|07B"), "B");  // split between the two code characters
  EXPECT_EQ(Play(fill + "|7xC"), "|7xC");
  EXPECT_EQ(TestConsole::Text(1, 1, 7), "AB|7xC ");
}

struct SpeedCase {
  LongInt Speed;
  int Bytes;
  int Pauses;
};

void PrintTo(const SpeedCase& c, std::ostream* os) { *os << "speed " << c.Speed << ", " << c.Bytes << " bytes"; }

class Pace : public PlayerTest, public testing::WithParamInterface<SpeedCase> {};

TEST_P(Pace, PausesAreCountedPerBlockPosition) {
  const SpeedCase& c = GetParam();
  Play(std::string(static_cast<size_t>(c.Bytes), '.'), c.Speed);
  EXPECT_EQ(g_pauses, c.Pauses) << testing::PrintToString(c);
}

INSTANTIATE_TEST_SUITE_P(Speeds, Pace,
                         testing::Values(SpeedCase{1, 4096, 4096}, SpeedCase{30, 4096, 136}, SpeedCase{500, 4096, 8},
                                         SpeedCase{1000, 4096, 4}, SpeedCase{4096, 4096, 1},
                                         SpeedCase{10000, 4096, 0}, SpeedCase{0, 4096, 0}, SpeedCase{-5, 4096, 0},
                                         // The position starts again with the second block.
                                         SpeedCase{30, 4096 + 100, 136 + 3}, SpeedCase{4096, 8192, 2}));

TEST_F(PlayerTest, PipeCodeCharactersTakeNoPauseAndGivenBackBytesTakeTheirOwn) {
  Play("|07" + std::string(27, '.'), 30);  // the 30th byte is the last dot
  EXPECT_EQ(g_pauses, 1);
  g_pauses = 0;
  Play("|7x.", 2);  // "7" (position 2) and "." (4), each once
  EXPECT_EQ(g_pauses, 2);
  g_pauses = 0;
  PlayScreenNoPause(console.File("n.ans", std::string(100, '.')));
  EXPECT_EQ(g_pauses, 0);
}

TEST_F(PlayerTest, EveryShownByteReachesTheTerminalAtOnce) {
  // At speed 1 the pause comes before each byte is shown: by then everything
  // before it has gone out.
  static std::vector<std::string>* seen;
  static TestConsole* rig;
  std::vector<std::string> log;
  seen = &log;
  rig = &console;
  PlayerPause = [](Word) { seen->push_back(rig->Sent(false)); };
  Play("ab\x1b[31mc", 1);
  ASSERT_EQ(log.size(), 8u);
  EXPECT_EQ(log[1], "a");
  EXPECT_EQ(log[2], "ab");
  EXPECT_EQ(log[7], "ab");  // the colour waits to travel with the next character
  EXPECT_EQ(console.Sent(false), "ab\x1b[31mc");
}

struct KeyCase {
  const char* Name;
  std::string Keys;
  int Bytes;
  int Pauses;  // at speed 30
};

class KeysDuringPlay : public PlayerTest, public testing::WithParamInterface<KeyCase> {};

TEST_P(KeysDuringPlay, ChangeThePaceOfThisPlayOnly) {
  std::vector<std::string> args = {"quire", "--silent", "7"};
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  const std::string name = GetParam().Name;
  ProgramArgc = name == "SlashWithoutSecondArgument" ? 2 : 3;
  ProgramArgv = argv.data();
  if (name == "SlashWithNoNumber") args[2][0] = 'x';
  console.Keys(GetParam().Keys);
  Play(std::string(static_cast<size_t>(GetParam().Bytes), '.'), 30);
  EXPECT_EQ(g_pauses, GetParam().Pauses);
  EXPECT_FALSE(KeyPressed()) << "one key per byte, all of them read";
  ProgramArgc = 0;
  ProgramArgv = nullptr;
}

INSTANTIATE_TEST_SUITE_P(
    Keys, KeysDuringPlay,
    testing::Values(KeyCase{"NoKey", "", 100, 3}, KeyCase{"Star", "*", 60, 3}, KeyCase{"Plus", "+", 66, 2},
                    KeyCase{"Minus", "-", 54, 2}, KeyCase{"OtherKeysAreDropped", "qQ\r", 60, 2},
                    // 27, 24, ... 3 at the ninth byte (a pause), 0 from the tenth on.
                    KeyCase{"MinusTillZero", std::string(10, '-'), 100, 1},
                    KeyCase{"MinusBelowZero", std::string(12, '-'), 100, 1},
                    KeyCase{"Slash", "/", 14, 2}, KeyCase{"SlashWithoutSecondArgument", "/", 60, 0},
                    KeyCase{"SlashWithNoNumber", "/", 60, 0},
                    // Alt+X is #0 and 45 ("-"), Alt+V #0 and 47 ("/"): the code acts on the next byte.
                    KeyCase{"AltX", "\x1bx", 54, 2}, KeyCase{"AltV", "\x1bv", 14, 2}),
    named_cases::CaseName);

TEST_F(PlayerTest, EscStopsAfterTheByteInHand) {
  console.Keys("\x1b");
  EXPECT_EQ(Play("abc"), "a");
  console.Keys("\x1b");
  ConsoleOut->ChangeAttr(0x0C);
  EXPECT_EQ(Play("|07abc"), "\x1b[0m");  // the code is carried out, nothing after it
  console.Keys("\x1b");
  EXPECT_EQ(Play("|abc"), "|");  // the two bytes given back are not shown
}

// Keys typed while a long screen plays at full speed still act at once, though
// the terminal is not asked after every byte: "*" brings the pauses (each
// reported on the terminal as a byte the screen has not), and Esc, sent when
// the first pause is seen, stops the play long before its end.
TEST(PlayerKeys, ActDuringALongPlayAtSpeedZero) {
  char dir[] = "/tmp/quire-play-XXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  const std::string path = std::string(dir) + "/long.ans";
  const size_t size = size_t(4) << 20;
  {
    const std::string dots(size, '.');
    FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(std::fwrite(dots.data(), 1, dots.size(), f), dots.size());
    ASSERT_EQ(std::fclose(f), 0);
  }
  bool starSent = false, escSent = false;
  size_t seen = 0;
  testchild::Child c = testchild::RunChild(
      [&] {
        InitConsole();
        PlayerPause = [](Word) { (void)!write(1, "P", 1); };
        PlayScreen(path, 0);
        testchild::Say("returned");
        DoneConsole();
      },
      [&](const std::string& out, int keys) {
        if (!starSent && out.size() >= 4096) starSent = write(keys, "*", 1) == 1;
        if (starSent && !escSent && out.find('P', seen) != std::string::npos) escSent = write(keys, "\x1b", 1) == 1;
        seen = out.size();
      });
  unlink(path.c_str());
  rmdir(dir);
  EXPECT_TRUE(c.ExitedWith(99)) << c.status << " " << c.err;
  EXPECT_EQ(c.trace, "returned");
  EXPECT_TRUE(starSent);
  EXPECT_TRUE(escSent) << "no pause came after *";
  const size_t shown = size_t(std::count(c.out.begin(), c.out.end(), '.'));
  EXPECT_LT(shown, size / 2) << "Esc did not stop the play";
  // The console's start, then dots only until the first pause.
  const std::string start = "\x1b(U\x1b[0m\x1b[2J\x1b[1;1H";
  ASSERT_EQ(c.out.compare(0, start.size(), start), 0);
  EXPECT_EQ(c.out.find_first_not_of('.', start.size()), c.out.find('P')) << "a pause before * was typed";
}

// Many parameters are read in one pass: taking one moves a position over the
// text and leaves the text as it was, so each character is read once.
TEST(SeqParams, TakingReadsEachCharacterOnce) {
  TSeqParams p;
  const std::string text = "1;22?333;;4";
  for (char c : text) p.Add(c);
  const std::pair<LongInt, size_t> want[] = {{1, 2}, {22, 5}, {333, 9}, {0, 10}, {4, 11}};
  for (auto [value, pos] : want) {
    ASSERT_FALSE(p.Empty());
    EXPECT_EQ(p.Take(), value);
    EXPECT_EQ(p.Pos, pos);
    EXPECT_EQ(p.Text, text);
  }
  EXPECT_TRUE(p.Empty());
  EXPECT_EQ(p.Take(), 0);
  const size_t n = 200000;
  p.Clear();
  for (size_t i = 0; i < n; ++i) p.Add(';');
  for (size_t i = 1; i <= n; ++i) {
    EXPECT_EQ(p.Take(), 0);
    ASSERT_EQ(p.Pos, i);
    ASSERT_EQ(p.Text.size(), n) << "the text was moved";
  }
  EXPECT_TRUE(p.Empty());
}

TEST_F(PlayerTest, AColourSequenceWithManyParameters) {
  std::string seq = "\x1b[";
  for (int i = 0; i < 50000; ++i) seq += "2;8;";  // parameters that change nothing
  EXPECT_EQ(Play(seq + "44;5;33mx"), "\x1b[0;44m\x1b[0;5;44m\x1b[33mx");
  EXPECT_EQ(ConsoleOut->TextAttr, 0x96);
}

// "/" can set the pace to either end of a LongInt; "+" and "-" stop there.
TEST_F(PlayerTest, PaceKeysStopAtTheEndsOfTheRange) {
  for (const char* arg : {"2147483647", "-2147483648"}) {
    std::vector<std::string> args = {"quire", "--silent", arg};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    ProgramArgc = 3;
    ProgramArgv = argv.data();
    console.Keys("/+++---///---+++");
    Play(std::string(40, '.'), 30);
    EXPECT_EQ(g_pauses, 0) << arg;
    EXPECT_FALSE(KeyPressed());
    ProgramArgc = 0;
    ProgramArgv = nullptr;
  }
}

TEST_F(PlayerTest, ANamedPipeOrADeviceIsNotFound) {
  const std::string fifo = console.Dir() + "pipe.ans";
  TNamedPipe pipe(fifo, "drawn");
  ASSERT_TRUE(pipe.Made());
  for (const std::string& name : {fifo, std::string("/dev/null")}) {
    console.Mark();
    PlayScreen(name, 30);
    EXPECT_EQ(console.Sent(), "File " + name + " not found.\r\n");
  }
}

TEST_F(PlayerTest, AMissingFileWritesItsLineAndReturns) {
  const std::string missing = console.Dir() + "missing.ans";
  console.Mark();
  PlayScreen(missing, 30);
  const std::string line = "File " + missing + " not found.";
  EXPECT_EQ(console.Sent(), line + "\r\n");
  EXPECT_EQ(TestConsole::Text(1, 1, static_cast<int>(line.size())), line);
  EXPECT_EQ(GetCursorY(), 2);
  console.Mark();
  PlayScreen(console.Dir(), 30);  // a directory is no screen file either
  EXPECT_EQ(console.Sent(), "File " + console.Dir() + " not found.\r\n");
  EXPECT_EQ(g_pauses, 0);
}

TEST_F(PlayerTest, APlayContinuesFromTheScreenAsFound) {
  // Nothing is reset at the start or restored at the end; an unfinished
  // sequence does not carry over into the next play.
  ConsoleOut->ChangeAttr(0x1E);
  MoveCursor(5, 5);
  EXPECT_EQ(Play("a\x1b[3"), "a");
  EXPECT_EQ(Play("1mb"), "1mb");
  EXPECT_EQ(GetAttrAt(6, 5), 0x1E);
  EXPECT_EQ(GetAttrAt(8, 5), 0x1E);
  EXPECT_EQ(GetCursorX(), 9);
}

}  // namespace
