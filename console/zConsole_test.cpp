// The console layer against real descriptors: a pipe in place of descriptor 1
// collects the exact bytes, a pipe in place of descriptor 0 carries the keys.
#include "console/zConsole.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "util/RunTime.h"

namespace {

// "^" stands for ESC in expected output.
std::string E(std::string s) {
  // Every caret is replaced, so an expected string can't contain a literal "^".
  for (char& c : s)
    if (c == '^') c = '\x1b';
  return s;
}

// Descriptor 1 is the pipe only while Out runs its code, so that test failures
// still print where they should.
class ConsoleLayer : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(pipe(out_), 0);
    ASSERT_EQ(pipe(in_), 0);
    // The read end is non-blocking, so Out's drain loop ends when the pipe is empty instead of
    // blocking.
    fcntl(out_[0], F_SETFL, O_NONBLOCK);
    savedIn_ = dup(0);
    // Descriptor 0 becomes the key pipe before InitConsole, so keys sent by Type reach the reader.
    dup2(in_[0], 0);
    Out(InitConsole);  // what creating the writer sent is dropped
  }

  void TearDown() override {
    // Freeing the writer flushes it, so this also runs with descriptor 1 on the pipe.
    Out(DoneConsole);
    // Descriptor 0 is restored only after the reader has been freed.
    dup2(savedIn_, 0);
    close(savedIn_);
    for (int fd : {out_[0], out_[1], in_[0], in_[1]}) close(fd);
  }

  // Runs code with descriptor 1 on the pipe; everything it sent.
  std::string Out(const std::function<void()>& code) {
    // Buffered stdio text is flushed first, so it goes to the real stdout and not into the
    // captured bytes.
    std::fflush(stdout);
    const int saved = dup(1);
    dup2(out_[1], 1);
    code();
    // Descriptor 1 is put back before the pipe is drained, so the capture only holds what code
    // sent.
    dup2(saved, 1);
    close(saved);
    std::string all;
    // A read of -1 (empty, non-blocking) or 0 ends the drain.
    char buf[4096];
    ssize_t n;
    while ((n = read(out_[0], buf, sizeof buf)) > 0) all.append(buf, static_cast<size_t>(n));
    return all;
  }

  void Type(const std::string& keys) { ASSERT_EQ(write(in_[1], keys.data(), keys.size()), ssize_t(keys.size())); }

  int out_[2] = {-1, -1};
  int in_[2] = {-1, -1};
  int savedIn_ = -1;
};

TEST_F(ConsoleLayer, InitialisationCopiesTheSizeAndTablesHoldTheirValues) {
  EXPECT_EQ(TermCols, 80);
  EXPECT_EQ(TermRows, 25);
  EXPECT_EQ(TermMaxCol, 79);
  EXPECT_EQ(TermMinCol, 0);
  const LongInt expected[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(AnsiToPcColor[i], expected[i]) << i;
  // A fresh writer starts at attribute 7 with the cursor at 1,1.
  EXPECT_EQ(GetTextAttr(), 7);
  EXPECT_EQ(GetCursorX(), 1);
  EXPECT_EQ(GetCursorY(), 1);
}

TEST_F(ConsoleLayer, GetCharAtOutsideTheScreenIsASpace) {
  // WriteAt updates the shadow as well as the terminal, so GetCharAt sees the Z.
  Out([] { WriteAt(80, 25, 7, "Z"); });
  PokeChar('Q', 1, 1);
  EXPECT_EQ(GetCharAt(80, 25), 'Z');
  EXPECT_EQ(GetCharAt(1, 1), 'Q');
  // These four positions lie one step outside each edge of the screen.
  for (auto [x, y] : {std::pair{0, 5}, {81, 5}, {5, 0}, {5, 26}}) {
    PokeChar('#', Byte(x), Byte(y));  // ignored
    EXPECT_EQ(GetCharAt(Byte(x), Byte(y)), ' ') << x << "," << y;
  }
}

TEST_F(ConsoleLayer, PokesChangeOnlyTheShadowScreen) {
  const std::string sent = Out([] {
    PokeAttr(0x4E, 10, 3);
    PokeChar('x', 10, 3);
    PokeAttr(0x4E, 10, 26);
    FlushOutput();
  });
  // Pokes bypass output completely: not even the flush sends anything.
  EXPECT_EQ(sent, "");
  EXPECT_EQ(GetAttrAt(10, 3), 0x4E);
  EXPECT_EQ(GetCharAt(10, 3), 'x');
  // The poke at row 26 was dropped, so row 25 still holds the default 7.
  EXPECT_EQ(GetAttrAt(10, 25), 7);
  EXPECT_EQ(GetTextAttr(), 7);
}

struct AttrCase {
  const char* what;
  Byte start;
  void (*change)();
  Byte result;
  const char* bytes;  // "^" is ESC
};

// For 0x10 with foreground 0, both steps give 0x10, so nothing changes and nothing is sent; for 7
// over 7, the steps go to 0x00 and then 0x07, giving two sequences.
const AttrCase kAttrCases[] = {
    {"foreground 7 over 7 sends two sequences", 0x07, [] { SetForeground(7); }, 0x07, "^[30m^[0m"},
    {"foreground 0 over $10 sends nothing", 0x10, [] { SetForeground(0); }, 0x10, ""},
    {"background 9 sets blink", 0x07, [] { SetBackground(9); }, 0x97, "^[0;5;44m"},
    {"low intensity", 0x1F, [] { SetLowIntensity(); }, 0x17, "^[0;30;44m^[0;44m"},
    {"high intensity", 0x17, [] { SetHighIntensity(); }, 0x1F, "^[30m^[0;1;44m"},
    {"normal", 0x4E, [] { SetNormalAttr(); }, 0x07, "^[0;30;41m^[0;41m^[0m"},
};

TEST_F(ConsoleLayer, ColourChangesGoThroughTwoAttributeSteps) {
  for (const AttrCase& c : kAttrCases) {
    // The start attribute is set and flushed first, so the later capture holds only the change's
    // bytes.
    Out([&] {
      SetTextAttr(c.start);
      FlushOutput();
    });
    EXPECT_EQ(Out(c.change), "") << c.what << ": colour changes wait for the next flush";
    EXPECT_EQ(GetTextAttr(), c.result) << c.what;
    EXPECT_EQ(Out(FlushOutput), E(c.bytes)) << c.what;
  }
}

TEST_F(ConsoleLayer, AttributeQueries) {
  Out([] { SetTextAttr(0x9C); });
  EXPECT_EQ(GetForeground(), 0x0C);
  EXPECT_EQ(GetBackground(), 0x09);
  EXPECT_EQ(ForegroundOf(0x9C), 0x0C);
  EXPECT_EQ(BackgroundOf(0x9C), 0x09);
  // The test expects no sequence for the attribute already in effect, and ESC[0m for 7.
  EXPECT_EQ(AttrSequence(0x9C), "");
  EXPECT_EQ(AttrSequence(0x07), E("^[0m"));
}

TEST_F(ConsoleLayer, FillRowsStopsOneColumnShortOfX2) {
  Out([] {
    // The 'e' in column 80 shows that FillRows with X2 = 80 stops at column 79.
    WriteAt(80, 1, 7, "e");
    SetTextAttr(0x1E);
    FillRows(1, 1, 80, 2, '#');
  });
  for (int y = 1; y <= 2; ++y)
    for (int x = 1; x <= 79; ++x) {
      ASSERT_EQ(GetCharAt(Byte(x), Byte(y)), '#') << x << "," << y;
      ASSERT_EQ(GetAttrAt(Byte(x), Byte(y)), 0x1E) << x << "," << y;
    }
  EXPECT_EQ(GetCharAt(80, 1), 'e');
  EXPECT_EQ(GetCharAt(80, 2), ' ');
  EXPECT_EQ(GetCharAt(1, 3), ' ');
  // No character, but the cursor is still placed and put back.
  EXPECT_EQ(Out([] { FillRows(5, 3, 5, 3, '#'); }), E("^[3;5H^[1;1H"));
  EXPECT_EQ(GetCharAt(5, 3), ' ');
}

TEST_F(ConsoleLayer, CenterPipeStartsInGreyAndCentresOnTheVisibleLength) {
  // Width 2 puts the text at column 39; "|15" is bright white from grey, so only the bold sequence
  // is sent.
  EXPECT_EQ(Out([] { CenterPipe("|15ab", 12); }), E("^[12;39H^[1mab^[0m^[1;1H"));
  EXPECT_EQ(GetCharAt(39, 12), ' ');  // pipe writes bypass the shadow screen
  // A non-grey attribute is set so the output shows CenterPipe switching to 7 and then back to
  // 0x1F after the text.
  Out([] { SetTextAttr(0x1F); });
  // "|zz" is no code but takes no width: the pad of 2 ends the text after "x|".
  EXPECT_EQ(Out([] { CenterPipe("x|zzy", 3); }), E("^[1;44m^[3;39H^[0mx|^[1;44m^[1;1H"));
}

TEST_F(ConsoleLayer, WritePipeAtPadsToTheVisibleLength) {
  // Colour 4 goes out as ANSI 31 through the red and blue swap; the writer then resets to 7 and
  // returns the cursor to 1,1.
  EXPECT_EQ(Out([] { WritePipeAt(5, 2, 7, "|04Hi"); }), E("^[2;5H^[31mHi^[0m^[1;1H"));
  EXPECT_EQ(GetTextAttr(), 7);
}

TEST_F(ConsoleLayer, SelectPcCharsetGoesThroughTheCharacterWriter) {
  EXPECT_EQ(Out(SelectPcCharset), E("^(U^[0m"));
  // The terminal shows nothing for it, and neither does the shadow.
  EXPECT_EQ(GetCursorX(), 1);
  EXPECT_EQ(GetCursorY(), 1);
  for (int x = 1; x <= 7; ++x) EXPECT_EQ(GetCharAt(Byte(x), 1), ' ') << x;
  EXPECT_EQ(GetTextAttr(), 7);
}

TEST_F(ConsoleLayer, LinesAndCursorShapes) {
  struct {
    void (*write)();
    const char* bytes;
  } cases[] = {
      {[] { SetSoftCursor(); }, "^[?112c\a\r\n"},
      {[] { SetUnderlineCursor(); }, "^[?2c\a\r\n"},
      {[] { NewLine(); }, "\r\n"},
      {[] { WriteLine("ok"); }, "ok\r\n"},
      {[] { WriteText("|07a"); }, "|07a"},
      {[] { WritePipe("|17b"); }, "^[0;44mb"},
  };
  for (auto& c : cases) {
    // Each case starts from the same cursor position, so only the write's own bytes differ.
    Out([] { MoveCursor(1, 5); });
    EXPECT_EQ(Out(c.write), E(c.bytes));
  }
}

TEST_F(ConsoleLayer, CursorMovesAreClampedAndFlushed) {
  // X 0 is clamped to 1 and Y 40 to 25, and each move is sent at once without a flush.
  EXPECT_EQ(Out([] {
              MoveCursor(10, 4);
              MoveCursorX(0);
              MoveCursorY(40);
            }),
            E("^[4;10H^[4;1H^[25;1H"));
  EXPECT_EQ(GetCursorX(), 1);
  EXPECT_EQ(GetCursorY(), 25);
}

TEST_F(ConsoleLayer, RawWritesWaitForTheNextFlushAndDelayDoesNotFlush) {
  EXPECT_EQ(Out([] {
              WriteRaw("abc");
              Delay(0);
              Delay(5);
              ClearToEol();
            }),
            "");
  // The raw bytes and the line erase arrive together only on the flush, and neither moves the
  // cursor nor touches the shadow.
  EXPECT_EQ(Out(FlushOutput), E("abc^[K"));
  EXPECT_EQ(GetCursorX(), 1);
  EXPECT_EQ(GetCharAt(1, 1), ' ');
}

TEST_F(ConsoleLayer, SavedScreenComesBackCellForCell) {
  TConsoleImageRec image;
  Out([&] {
    WriteAt(3, 2, 0x1F, "hi");
    MoveCursor(7, 9);
    SetTextAttr(0x4E);
    // The image also holds the cursor and the text attribute, which RestoreScreen brings back.
    SaveScreen(image);
    ClearScreen();
  });
  EXPECT_EQ(GetCharAt(3, 2), ' ');
  // The copy lets memcmp prove that RestoreScreen left the caller's image unchanged.
  const TConsoleImageRec copy = image;
  Out([&] { RestoreScreen(image); });
  EXPECT_EQ(GetCharAt(3, 2), 'h');
  EXPECT_EQ(GetAttrAt(4, 2), 0x1F);
  EXPECT_EQ(GetCursorX(), 7);
  EXPECT_EQ(GetCursorY(), 9);
  EXPECT_EQ(GetTextAttr(), 0x4E);
  EXPECT_EQ(std::memcmp(&copy, &image, sizeof image), 0);
}

TEST_F(ConsoleLayer, CtrlCPressedTakesOneWaitingKey) {
  EXPECT_FALSE(CtrlCPressed());  // nothing waiting: at once
  Type("a");
  // The 'a' is read and thrown away because it is not Ctrl-C.
  EXPECT_FALSE(CtrlCPressed());
  EXPECT_FALSE(KeyPressed());  // the a is gone
  Type("\x03");
  bool pressed = false;
  EXPECT_EQ(Out([&] { pressed = CtrlCPressed(); }), "Ctrl-C pressed\r\n");
  EXPECT_TRUE(pressed);
  Type("\x1b[A");
  EXPECT_FALSE(CtrlCPressed());  // the #0 of Up is lost, its scan code stays
  EXPECT_EQ(ReadKey(), char(72));
}

TEST_F(ConsoleLayer, KeysComeThroughTheReader) {
  EXPECT_FALSE(KeyPressed());
  EXPECT_FALSE(WaitForKey(0));
  // DEL arrives as backspace, code 8.
  Type("x\x7f");
  EXPECT_TRUE(WaitForKey(0));
  EXPECT_EQ(ReadKey(), 'x');
  EXPECT_EQ(ReadKey(), '\b');
  // The test expects Alt code 16 for lower-case 'q' and 0 for upper case.
  EXPECT_EQ(AltCode('q'), char(16));
  EXPECT_EQ(AltCode('Q'), '\0');
}

std::string ReadFile(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

TEST(AppendLine, CreatesAMissingFileAndAppendsToAnExistingOne) {
  // mkdtemp creates a fresh directory, so the first AppendLine has to create the file.
  char dir[] = "/tmp/zconsole-test-XXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  const std::string path = std::string(dir) + "/log.txt";
  AppendLine(path, "first");
  EXPECT_EQ(ReadFile(path), "first\n");
  AppendLine(path, "second");
  EXPECT_EQ(ReadFile(path), "first\nsecond\n");
  const std::string missingDir = std::string(dir) + "/none/log.txt";
  try {
    AppendLine(missingDir, "x");
    ADD_FAILURE() << "no error raised";
  } catch (const EInOutError& e) {
    // Code 2 is the ENOENT from creating a file in a directory that doesn't exist.
    EXPECT_EQ(e.Code, 2);
  }
  unlink(path.c_str());
  rmdir(dir);
}

}  // namespace
