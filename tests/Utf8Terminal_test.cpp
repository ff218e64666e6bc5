// The magazine at a terminal emulator that decodes UTF-8, through the
// translating pseudo-terminal: the same screens as on a console that shows
// code page 437, in Unicode characters, with the keys reaching the program.
#include <signal.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "tests/TranslatorChecks.h"
#include "tests/VtHarness.h"
#include "tests/support/CaseName.h"

namespace vt {
namespace {

using named_cases::PrintTo;

constexpr std::string_view kXtermF1 = "\x1bOP";  // what a terminal emulator sends
constexpr std::string_view kLogoLine = "m a g a z i n e   i s s u e   0 1";
constexpr std::string_view kBbsLine = "copperkettle.example:2323";
constexpr std::string_view kFullBlockUtf8 = "\xe2\x96\x88";

// One screen as characters (code page 437 bytes; letters in lower case, as
// the bar's animation changes only their case) and attributes.
struct Cells {
  std::vector<uint8_t> Chars, Attrs;
  bool operator==(const Cells&) const = default;
};

Cells Snapshot(const VtHarness& h) {
  Cells c;
  for (int row = 1; row <= kRows; ++row)
    for (int col = 1; col <= kCols; ++col) {
      uint8_t ch = h.CharAt(col, row);
      if (ch >= 'A' && ch <= 'Z') ch = uint8_t(ch - 'A' + 'a');
      c.Chars.push_back(ch);
      c.Attrs.push_back(h.AttrAt(col, row));
    }
  return c;
}

bool LogoShows(const VtHarness& h) {
  return h.ScreenContains(kLogoLine) && h.ScreenContains(kBbsLine) && !h.ScreenContains("m e n u");
}

// How many cells hold CodePoint.
int Count(const VtHarness& h, char32_t codePoint) {
  int n = 0;
  for (int row = 1; row <= kRows; ++row)
    for (int col = 1; col <= kCols; ++col) n += h.CodePointAt(col, row) == codePoint;
  return n;
}

// Every cell holds ASCII or a character of code page 437: nothing that
// shows as a replacement, nothing in the private-use area.
void ExpectOnlyCp437Characters(const VtHarness& h) {
  for (int row = 1; row <= kRows; ++row)
    for (int col = 1; col <= kCols; ++col) {
      const char32_t cp = h.CodePointAt(col, row);
      EXPECT_TRUE(cp < 0x80 || h.CharAt(col, row) != '?')
          << "column " << col << ", row " << row << ": U+" << std::hex << uint32_t(cp) << "\n"
          << h.Dump();
    }
}

// The logo and the main menu as a console showing code page 437 has them.
struct Reference {
  Cells Logo, Menu;
};

const Reference& Direct() {
  static const Reference ref = [] {
    Reference r;
    VtHarness h;
    EXPECT_TRUE(h.Start(QUIRE_BINARY, {"--silent"}));
    EXPECT_TRUE(h.WaitUntil([&] { return LogoShows(h); }, "the logo"));
    h.WaitQuiet(300);  // the logo stays a second before the main menu opens
    r.Logo = Snapshot(h);
    EXPECT_TRUE(h.WaitUntil([&] { return MainMenuShows(h, 0); }, "the main menu"));
    r.Menu = Snapshot(h);
    h.Send(keys::Esc);
    h.WaitExit();
    return r;
  }();
  return ref;
}

TEST(Utf8Terminal, LogoAndMainMenuAreTheConsolesInUnicode) {
  const Reference& direct = Direct();
  ASSERT_FALSE(testing::Test::HasFailure());
  VtHarness h;
  ASSERT_TRUE(h.Start(CP437PTY, Translated(Magazine())));

  ASSERT_TRUE(h.WaitUntil([&] { return LogoShows(h); }, "the logo"));
  ASSERT_TRUE(h.WaitUntil([&] { return Snapshot(h) == direct.Logo; },
                          "the logo as the console shows it"));
  ExpectOnlyCp437Characters(h);
  // The logo is drawn in blocks and shades, underlined by a single line.
  for (char32_t cp : {U'\u2588', U'\u2580', U'\u2584', U'\u2591', U'\u2592', U'\u2593', U'\u2500'})
    EXPECT_GT(Count(h, cp), 0) << "U+" << std::hex << uint32_t(cp) << "\n" << h.Dump();

  ASSERT_TRUE(h.WaitUntil([&] { return MainMenuShows(h, 0) && Snapshot(h) == direct.Menu; },
                          "the main menu as the console shows it"));
  ExpectOnlyCp437Characters(h);
  // Its boxes: corners, sides, the frames' lines.
  for (char32_t cp : {U'\u250C', U'\u2510', U'\u2514', U'\u2518', U'\u2502', U'\u2500', U'\u2524',
                      U'\u251C', U'\u25A0', U'\u2588', U'\u2591'})
    EXPECT_GT(Count(h, cp), 0) << "U+" << std::hex << uint32_t(cp) << "\n" << h.Dump();
  // Not a byte of the upper half reached the terminal untranslated.
  EXPECT_EQ(h.RawOutput().find('\xdb'), std::string::npos);

  h.Send(keys::Esc);
  ExpectCleanEnd(h, 0);
}

TEST(Utf8Terminal, ArrowsF1AndEscReachTheProgram) {
  VtHarness h;
  ASSERT_TRUE(h.Start(CP437PTY, Translated(Magazine())));
  ASSERT_TRUE(h.WaitUntil([&] { return MainMenuShows(h, 0); }, "the main menu"));
  for (int high = 1; high <= 4; ++high) {
    h.Send(keys::Down);
    ASSERT_TRUE(h.WaitUntil([&] { return MainMenuShows(h, high); },
                            "the bar on entry " + std::to_string(high)));
  }
  h.Send(keys::Enter);  // "a b o u t": its text in the viewer
  ASSERT_TRUE(h.WaitForText("a b o u t   k e s t r e l   m a g a z i n e"));
  h.Send(kXtermF1);
  ASSERT_TRUE(h.WaitForText("CTRL + S : Save file to disk"));
  ExpectOnlyCp437Characters(h);
  h.Send(" ");  // any key closes the help
  ASSERT_TRUE(h.WaitUntil([&] { return !h.ScreenContains("CTRL + S"); }, "the help closed"));
  h.Send(keys::Esc);
  ASSERT_TRUE(h.WaitUntil([&] { return MainMenuShows(h, 4); }, "the main menu again"));
  h.Send(keys::Up);
  ASSERT_TRUE(h.WaitUntil([&] { return MainMenuShows(h, 3); }, "the bar one up"));
  h.Send(keys::Esc);
  ASSERT_TRUE(h.WaitForText("thanks for reading kestrel magazine"));
  ExpectOnlyCp437Characters(h);
  ExpectCleanEnd(h, 0);
}

// The program's terminal has the outer terminal's size and follows it.
TEST(Utf8Terminal, WindowSizeIsPassedOn) {
  VtHarness h;
  ASSERT_TRUE(h.Start(CP437PTY, Translated({"/bin/sh", "-c", "stty size; read x; stty size"})));
  ASSERT_TRUE(h.WaitForText("25 80"));
  h.Resize(100, 30);
  // The translator hears of it before it reads the line typed after it.
  h.Send("\r");
  ASSERT_TRUE(h.WaitForText("30 100"));
  ExpectCleanEnd(h, 0);
}

struct Ending {
  const char* Name;
  void (*End)(VtHarness&);
  int Code;
};

const Ending kEndings[] = {
    {"Sigterm", [](VtHarness& h) { h.SendSignal(SIGTERM); }, 128 + SIGTERM},
    {"Sighup", [](VtHarness& h) { h.SendSignal(SIGHUP); }, 128 + SIGHUP},
    {"Sigint", [](VtHarness& h) { h.SendSignal(SIGINT); }, 128 + SIGINT},
    {"Sigquit", [](VtHarness& h) { h.SendSignal(SIGQUIT); }, 128 + SIGQUIT},
    {"XKey", [](VtHarness& h) { h.Send("x"); }, 0},
};

class Utf8TerminalEnding : public testing::TestWithParam<Ending> {};

// However the run ends, the program cleans up, its status is the
// translator's, and the outer terminal is as it was.
TEST_P(Utf8TerminalEnding, RestoresTheTerminalAndLeavesNothing) {
  VtHarness h;
  ASSERT_TRUE(h.Start(CP437PTY, Translated(Magazine())));
  ASSERT_TRUE(h.WaitUntil([&] { return MainMenuShows(h, 0); }, "the main menu"));
  EXPECT_TRUE(h.TermiosIsRaw());
  EXPECT_FALSE(h.TmpDirEntries().empty());  // the run's own directory, while it runs
  GetParam().End(h);
  ExpectCleanEnd(h, GetParam().Code);
}

INSTANTIATE_TEST_SUITE_P(Ways, Utf8TerminalEnding, testing::ValuesIn(kEndings),
                         named_cases::CaseName);

TEST(Utf8Terminal, TheChildKilledEndsTheRunWithTheTerminalRestored) {
  VtHarness h;
  ASSERT_TRUE(h.Start(CP437PTY, Translated(Magazine())));
  ASSERT_TRUE(h.WaitUntil([&] { return MainMenuShows(h, 0); }, "the main menu"));
  const pid_t child = ChildOf(h.Pid());
  ASSERT_GT(child, 0);
  kill(child, SIGKILL);
  const ExitStatus s = h.WaitExit();
  EXPECT_TRUE(s.Exited && s.Code == 128 + SIGKILL) << s.Describe();
  ExpectTerminalAsBefore(h);
}

// The outer terminal hanging up ends the input: the program hears its
// terminal hang up, and cleans up.
TEST(Utf8Terminal, HangUpEndsTheProgramCleanly) {
  VtHarness h;
  ASSERT_TRUE(h.Start(CP437PTY, Translated(Magazine())));
  ASSERT_TRUE(h.WaitUntil([&] { return MainMenuShows(h, 0); }, "the main menu"));
  h.HangUp();
  const ExitStatus s = h.WaitExit();
  EXPECT_TRUE(s.Exited && s.Code == 128 + SIGHUP) << s.Describe();
  EXPECT_EQ(h.TmpDirEntries(), std::vector<std::string>{});
}

struct Choice {
  const char* Name;
  bool Utf8;           // the terminal decodes UTF-8
  bool Answers;        // it answers where the cursor is
  const char* Locale;  // LANG
  const char* Term;
  bool Translated;
};

// --auto asks the terminal; one that does not answer is taken at the
// locale's word (a locale named but not installed included).
const Choice kChoices[] = {
    {"Utf8TerminalCLocale", true, true, "C", "xterm-256color", true},
    {"Cp437Console", false, true, "C", "linux", false},
    {"Cp437ConsoleUtf8Locale", false, true, "C.UTF-8", "linux", false},
    {"Utf8Console", true, true, "C", "linux", true},
    {"SilentTerminalUtf8Locale", true, false, "C.UTF-8", "xterm", true},
    {"SilentTerminalUninstalledUtf8Locale", true, false, "xx_YY.utf8", "xterm", true},
    {"SilentTerminalCLocale", false, false, "C", "xterm", false},
};

class AutoChoice : public testing::TestWithParam<Choice> {};

TEST_P(AutoChoice, TranslatesOnlyForATerminalThatDecodesUtf8) {
  const Choice& c = GetParam();
  RunOptions o;
  o.Args = Magazine();
  o.Args.insert(o.Args.begin(), "--auto");
  o.Env = {std::string("TERM=") + c.Term, std::string("LANG=") + c.Locale};
  o.Utf8 = c.Utf8;
  o.AnswerQueries = c.Answers;
  VtHarness h;
  ASSERT_TRUE(h.Start(CP437PTY, o));
  ASSERT_TRUE(h.WaitUntil([&] { return LogoShows(h); }, "the logo"));
  h.WaitQuiet(300);  // the logo stays a second before the main menu opens
  const bool translated = h.RawOutput().find(kFullBlockUtf8) != std::string::npos;
  const bool direct = h.RawOutput().find('\xdb') != std::string::npos;
  EXPECT_EQ(translated, c.Translated);
  EXPECT_EQ(direct, !c.Translated);
  EXPECT_EQ(Count(h, U'\u2588') > 0, c.Utf8);  // what the reader sees: full blocks
  ExpectOnlyCp437Characters(h);
  h.SendSignal(SIGTERM);
  ExpectCleanEnd(h, 128 + SIGTERM);
}

INSTANTIATE_TEST_SUITE_P(Terminals, AutoChoice, testing::ValuesIn(kChoices),
                         named_cases::CaseName);

}  // namespace
}  // namespace vt
