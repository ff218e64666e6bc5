// The harness itself, driven against a tiny fixture program.
#include "tests/VtHarness.h"

#include <signal.h>

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vt {
namespace {

std::string Hex(const std::string& bytes) {
  static const char* digits = "0123456789ABCDEF";
  std::string out;
  for (unsigned char b : bytes) {
    out += digits[b >> 4];
    out += digits[b & 15];
  }
  return out;
}

ExitStatus RunToEnd(VtHarness& h, std::vector<std::string> args) {
  EXPECT_TRUE(h.Start(FIXTURE_ECHO, std::move(args)));
  return h.WaitExit();
}

TEST(VtHarness, Cp437BytesComeBackExactly) {
  // ESC "(U" first, as the program sends it: the letters that would turn
  // into line drawing under another character set must stay letters.
  std::string high;
  for (int b = 0x80; b <= 0xFF; ++b) high += static_cast<char>(b);
  std::string ascii;
  for (int b = 0x20; b <= 0x7E; ++b) ascii += static_cast<char>(b);
  std::string out = "\x1b(U\x1b[0m\x1b[1;1H" + high.substr(0, 64) + "\x1b[2;1H" + high.substr(64) +
                    "\x1b[3;1H\x1b(U" + ascii;
  VtHarness h;
  ExitStatus s = RunToEnd(h, {"hex:" + Hex(out)});
  ASSERT_TRUE(s.Exited) << s.Describe();

  for (int i = 0; i < 128; ++i)
    EXPECT_EQ(h.CharAt(i % 64 + 1, i / 64 + 1), 0x80 + i) << "byte 0x" << std::hex << 0x80 + i;
  for (int i = 0; i < static_cast<int>(ascii.size()); ++i)
    EXPECT_EQ(h.CharAt(i % 80 + 1, 3 + i / 80), static_cast<uint8_t>(ascii[i])) << ascii[i];
  EXPECT_EQ(h.CharAt(80, 25), ' ');  // never written
  EXPECT_EQ(h.RawOutput(), out);
  EXPECT_NE(h.Dump().find("░▒▓│"), std::string::npos) << h.Dump();
}

TEST(VtHarness, ColoursMapToPcAttributes) {
  struct Case {
    const char* sgr;
    uint8_t attr;
  };
  const Case cases[] = {
      {"0", 0x07},       {"37;40", 0x07},     {"1;44", 0x1F},  {"1", 0x0F},
      {"30;47", 0x70},   {"0;44", 0x17},      {"1;33;41", 0x4E}, {"30", 0x00},
      {"0;5", 0x87},     {"1;5;33;41", 0xCE}, {"0;1;5;44", 0x9F}, {"34;43", 0x61},
      {"32;46", 0x32},   {"35;42", 0x25},     {"31;44", 0x14},  {"1;36;45", 0x5B},
      {"7;31;44", 0x41}, {"0;91", 0x0C},
  };
  std::string out = "\x1b[1;1H";
  for (const Case& c : cases) out += std::string("\x1b[0m\x1b[") + c.sgr + "mX";
  VtHarness h;
  ASSERT_TRUE(RunToEnd(h, {"hex:" + Hex(out)}).Exited);
  for (size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_EQ(h.CharAt(static_cast<int>(i) + 1, 1), 'X');
    EXPECT_EQ(h.AttrAt(static_cast<int>(i) + 1, 1), cases[i].attr) << "SGR " << cases[i].sgr;
  }
  EXPECT_EQ(h.AttrAt(1, 2), 0x07);  // a cell never written: grey on black
}

TEST(VtHarness, CursorPositionQueryIsAnswered) {
  VtHarness h;
  ExitStatus s = RunToEnd(h, {"raw", "hex:" + Hex("\x1b[3;5H"), "query", "restore"});
  EXPECT_TRUE(s.Exited && s.Code == 0) << s.Describe();
  EXPECT_EQ(h.RowText(3).substr(4, 13), "reply:^[[3;5R") << h.Dump();
  EXPECT_EQ(h.CursorRow(), 4);
  EXPECT_EQ(h.CursorCol(), 1);
}

TEST(VtHarness, QueriesCanGoUnanswered) {
  VtHarness h;
  RunOptions options;
  options.Args = {"raw", "query", "restore"};
  options.AnswerQueries = false;
  ASSERT_TRUE(h.Start(FIXTURE_ECHO, options));
  ASSERT_TRUE(h.WaitExit().Exited);
  EXPECT_TRUE(h.ScreenContains("reply:(timeout)")) << h.Dump();
}

TEST(VtHarness, ExitCodes) {
  for (int code : {0, 3, 217}) {
    VtHarness h;
    ExitStatus s = RunToEnd(h, {"exit:" + std::to_string(code)});
    EXPECT_TRUE(s.Exited) << s.Describe();
    EXPECT_EQ(s.Code, code);
  }
}

TEST(VtHarness, SignalAndHangUpEndTheChild) {
  VtHarness killed;
  ASSERT_TRUE(killed.Start(FIXTURE_ECHO, {"raw", "wait"}));
  ASSERT_TRUE(killed.WaitUntil([&] { return killed.TermiosIsRaw(); }, "raw mode"));
  killed.SendSignal(SIGTERM);
  ExitStatus s = killed.WaitExit();
  EXPECT_FALSE(s.Exited);
  EXPECT_EQ(s.Signal, SIGTERM) << s.Describe();

  VtHarness hungUp;
  ASSERT_TRUE(hungUp.Start(FIXTURE_ECHO, {"raw", "wait"}));
  ASSERT_TRUE(hungUp.WaitUntil([&] { return hungUp.TermiosIsRaw(); }, "raw mode"));
  hungUp.HangUp();
  s = hungUp.WaitExit();
  EXPECT_EQ(s.Signal, SIGHUP) << s.Describe();
}

TEST(VtHarness, TerminalSettingsCompare) {
  VtHarness left;
  ASSERT_TRUE(left.Start(FIXTURE_ECHO, {"raw", "wait"}));
  EXPECT_NE(left.TermiosBefore().c_lflag & ECHO, 0u);  // a fresh pty is cooked
  ASSERT_TRUE(left.WaitUntil([&] { return left.TermiosIsRaw(); }, "raw mode"));
  left.Send("x");
  ASSERT_TRUE(left.WaitExit().Exited);
  termios after{};
  ASSERT_TRUE(left.ReadTermios(after));
  EXPECT_FALSE(SameTermios(left.TermiosBefore(), after));
  EXPECT_NE(TermiosDiff(left.TermiosBefore(), after).find("c_lflag"), std::string::npos);

  VtHarness restored;
  ASSERT_TRUE(RunToEnd(restored, {"raw", "restore"}).Exited);
  ASSERT_TRUE(restored.ReadTermios(after));
  EXPECT_TRUE(SameTermios(restored.TermiosBefore(), after))
      << TermiosDiff(restored.TermiosBefore(), after);
  EXPECT_EQ(TermiosDiff(restored.TermiosBefore(), after), "");
  EXPECT_FALSE(restored.TermiosIsRaw());
}

TEST(VtHarness, KeysArriveAsRawBytes) {
  VtHarness h;
  ASSERT_TRUE(h.Start(FIXTURE_ECHO, {"raw", "keys", "restore"}));
  ASSERT_TRUE(h.WaitUntil([&] { return h.TermiosIsRaw(); }, "raw mode"));
  h.Send(std::string(keys::Up) + std::string(keys::F1) + std::string(keys::Enter) +
         std::string(keys::Backspace) + keys::Alt('x') + "q");
  ASSERT_TRUE(h.WaitForText("keys:1B 5B 41 1B 5B 5B 41 0D 7F 1B 78"));
  EXPECT_EQ(h.WaitExit().Code, 0);
}

TEST(VtHarness, EnvironmentWorkDirAndTmpDir) {
  VtHarness h;
  ASSERT_TRUE(RunToEnd(h, {"env:TERM", "env:TMPDIR", "cwd", "touch:left-behind"}).Exited);
  EXPECT_TRUE(h.ScreenContains("TERM=linux")) << h.Dump();
  EXPECT_TRUE(h.ScreenContains("TMPDIR=" + h.TmpDir())) << h.Dump();
  EXPECT_TRUE(h.ScreenContains("cwd=" + h.TmpDir())) << h.Dump();
  EXPECT_EQ(h.TmpDirEntries(), std::vector<std::string>{"left-behind"});

  VtHarness other;
  RunOptions options;
  options.Args = {"env:TERM", "cwd"};
  options.Env = {"TERM=vt100"};
  options.WorkDir = "/";
  ASSERT_TRUE(other.Start(FIXTURE_ECHO, options));
  ASSERT_TRUE(other.WaitExit().Exited);
  EXPECT_TRUE(other.ScreenContains("TERM=vt100")) << other.Dump();
  EXPECT_TRUE(other.ScreenContains("cwd=/ ")) << other.Dump();
  EXPECT_NE(h.TmpDir(), other.TmpDir());
}

// A listing that cannot be read is no empty directory: a leftover check over it fails.
TEST(VtHarness, UnreadableDirectoryFailsTheLeftoverCheck) {
  std::vector<std::string> names;
  EXPECT_NONFATAL_FAILURE(names = DirEntries("/nonexistent/quire-dir"), "cannot list /nonexistent/quire-dir");
  EXPECT_NE(names, std::vector<std::string>{});
}

TEST(VtHarness, StdoutToPipe) {
  VtHarness h;
  RunOptions options;
  options.Args = {"env:TERM", "raw"};
  options.StdoutToPipe = true;
  ASSERT_TRUE(h.Start(FIXTURE_ECHO, options));
  ASSERT_TRUE(h.WaitExit().Exited);
  EXPECT_EQ(h.PipeOutput(), "TERM=linux\r\n");
  EXPECT_EQ(h.RawOutput(), "");
  termios after{};
  ASSERT_TRUE(h.ReadTermios(after));
  EXPECT_TRUE(SameTermios(h.TermiosBefore(), after));  // raw mode on a pipe does nothing
}

// Another size: the program is told it, the emulator has it, and the
// screen can be read as it was after any number of bytes; the scroll region
// the output leaves behind is found without touching the screen.
TEST(VtHarness, OtherSizesScreensAfterAndScrollRegion) {
  struct Case {
    std::string bytes;
    bool whole;
  };
  const Case cases[] = {
      {"", true},
      {"\x1b[1;25r", false},
      {"\x1b[5;30r", false},
      {"\x1b[1;25r\x1b[r", true},
  };
  for (const Case& c : cases) {
    VtHarness h;
    RunOptions options;
    options.Cols = 100;
    options.Rows = 30;
    options.Args = {"hex:" + Hex("a\x1b[30;100Hz" + c.bytes), "hex:" + Hex("\x1b[2J")};
    ASSERT_TRUE(h.Start(FIXTURE_ECHO, options));
    EXPECT_EQ(h.WaitExit().Code, 0);
    EXPECT_EQ(h.Cols(), 100);
    EXPECT_EQ(h.Rows(), 30);
    EXPECT_EQ(h.ScrollsWholeScreen(), c.whole) << c.bytes.substr(1);
    EXPECT_EQ(h.CharAt(100, 30), ' ');  // cleared at the end
    const Cells before = h.ScreenAfter(h.RawOutput().rfind("\x1b[2J"));
    EXPECT_EQ(before.Cols, 100);
    EXPECT_EQ(before.CharAt(1, 1), U'a');
    EXPECT_EQ(before.CharAt(100, 30), U'z');
    EXPECT_EQ(h.Screen().CharAt(1, 1), h.CodePointAt(1, 1));
  }
  // Every cell of a bigger screen is read; an empty standard input ends a wait.
  VtHarness h;
  RunOptions options;
  options.Cols = 132;
  options.Rows = 43;
  options.Input = "";
  options.Args = {"wait", "hex:" + Hex("\x1b[43;132Hq")};
  ASSERT_TRUE(h.Start(FIXTURE_ECHO, options));
  EXPECT_EQ(h.WaitExit().Code, 0);  // the wait ended with the empty input
  EXPECT_EQ(h.CharAt(132, 43), 'q');
  EXPECT_EQ(h.RowText(43).size(), 132u);
}

// A wait for quiet ends once the child stops writing, the child still
// running; one whose time is up while bytes still come gives up.
TEST(VtHarness, WaitQuietEndsOnceTheOutputStops) {
  VtHarness h;
  ASSERT_TRUE(h.Start(FIXTURE_ECHO, {"hex:" + Hex("shown"), "wait"}));
  EXPECT_FALSE(h.WaitQuiet(kDefaultTimeoutMs, 0));  // the first bytes come within the spell
  ASSERT_TRUE(h.WaitForText("shown"));
  EXPECT_TRUE(h.WaitQuiet(300));
  EXPECT_TRUE(h.Running());
  h.Send("\r");
  EXPECT_EQ(h.WaitExit().Code, 0);
}

TEST(VtHarness, FailedWaitsReportTheScreen) {
  VtHarness h;
  ASSERT_TRUE(h.Start(FIXTURE_ECHO, {"hex:" + Hex("shown"), "wait"}));
  ASSERT_TRUE(h.WaitForText("shown"));
  EXPECT_NONFATAL_FAILURE(h.WaitForText("never shown", 200), "Timed out waiting for");
  h.Send("\r");  // the line is cooked: the read returns at the line end
  EXPECT_NONFATAL_FAILURE(h.WaitForRowText(2, "never shown"), " 1|shown");
  EXPECT_EQ(h.WaitExit().Code, 0);
}

}  // namespace
}  // namespace vt
