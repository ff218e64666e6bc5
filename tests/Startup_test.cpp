// Start-up, the switches, the usage text and the ways the program ends.
#include <signal.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/VtHarness.h"

namespace vt {
namespace {

// Eleven lines that the help test matches against rows 1 to 11 after trailing blanks are trimmed,
// so the final empty string stands for a blank row 11.
const std::vector<std::string> kUsage = {
    "[]  k e s t r e l   m a g a z i n e",
    "",
    "  use the following switches if you are having problem with music",
    "  or ansi graphics display.",
    "",
    "  --help, /h, -h  : this screen... obviously.",
    "  --silent        : no music for you :p",
    "  --ascii         : no special chars for you, only ascii chars",
    "",
    "  copper kettle bbs - copperkettle.example:2323",
    "",
};

// Each occurrence of this erase-display sequence is counted by PastSwitchScan.
constexpr std::string_view kClear = "\x1b[2J";

// Each line ends in CR LF, so the usage must appear in the raw output as one unbroken block, not
// just on the screen.
std::string UsageBytes() {
  std::string bytes;
  for (const auto& line : kUsage) bytes += line + "\r\n";
  return bytes;
}

// On an all-blank row find_last_not_of gives npos, and npos + 1 wraps to 0, so the whole string is
// erased and the row compares equal to "".
std::string TrimRight(std::string s) {
  s.erase(s.find_last_not_of(' ') + 1);
  return s;
}

// Another process ends the run: the terminal is put back and no file stays.
void ExpectCleanEndBySignal(VtHarness& h, int sig) {
  h.SendSignal(sig);
  ExitStatus s = h.WaitExit();
  // The program is expected to exit normally with 128 plus the signal number, not to die by the
  // signal; for SIGTERM (15) that is code 143.
  EXPECT_TRUE(s.Exited && s.Code == 128 + sig) << s.Describe();
  ExpectTerminalAsBefore(h);
  EXPECT_EQ(h.TmpDirEntries(), std::vector<std::string>{});
}

// The console's clear, the body's clear and the logo's clear: by the third
// the switch scan is over.
bool PastSwitchScan(const std::string& output) {
  size_t count = 0;
  // The next search starts at at + 1, so each sequence is counted once and the loop ends when find
  // gives npos.
  for (size_t at = output.find(kClear); at != std::string::npos; at = output.find(kClear, at + 1))
    ++count;
  return count >= 3;
}

class HelpSwitch : public testing::TestWithParam<std::vector<std::string>> {};

TEST_P(HelpSwitch, PrintsUsageAndEndsWithTheTerminalRestored) {
  VtHarness h;
  ASSERT_TRUE(h.Start(QUIRE_BINARY, GetParam()));
  ExitStatus s = h.WaitExit();
  EXPECT_TRUE(s.Exited && s.Code == 0) << s.Describe() << "\n" << h.Dump();
  for (int row = 1; row <= 11; ++row)
    EXPECT_EQ(TrimRight(h.RowText(row)), kUsage[row - 1]) << "row " << row << "\n" << h.Dump();
  // Rows below the usage must be empty, so nothing else was drawn after the text.
  for (int row = 12; row <= kRows; ++row)
    EXPECT_EQ(TrimRight(h.RowText(row)), "") << "row " << row << "\n" << h.Dump();
  EXPECT_EQ(h.AttrAt(3, 1), 0x07);
  EXPECT_NE(h.RawOutput().find(UsageBytes()), std::string::npos);
  // Exactly one copy: the usage is printed once, not drawn a second time.
  EXPECT_EQ(h.CountInRawOutput("use the following switches"), 1u);
  ExpectTerminalAsBefore(h);
  EXPECT_EQ(h.TmpDirEntries(), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(
    Switches, HelpSwitch,
    testing::Values(std::vector<std::string>{"--help"}, std::vector<std::string>{"/h"},
                    std::vector<std::string>{"/H"}, std::vector<std::string>{"help"},
                    std::vector<std::string>{"HELP"}, std::vector<std::string>{"-h"},
                    std::vector<std::string>{"-H"}, std::vector<std::string>{"--HeLp"},
                    std::vector<std::string>{"--silent", "--help"},
                    std::vector<std::string>{"h", "--help"},
                    std::vector<std::string>{"readme.txt", "-h", "--ascii"}));

TEST(Startup, UnknownArgumentsAreIgnored) {
  // A bare "h", near misses of "--help" and a plain file name must all start the program normally.
  for (const char* arg : {"h", "--helpme", "--silnet", "readme.txt"}) {
    VtHarness h;
    ASSERT_TRUE(h.Start(QUIRE_BINARY, {"--silent", arg}));
    // Past the switch scan (or ended): usage would have been printed by now.
    EXPECT_TRUE(h.WaitUntil([&] { return PastSwitchScan(h.RawOutput()) || !h.Running(); },
                            "start-up past the switch scan"));
    // Sent whether or not the run has already ended; only the output and the terminal are checked
    // afterwards.
    h.SendSignal(SIGTERM);
    h.WaitExit();
    EXPECT_EQ(h.RawOutput().find("use the following switches"), std::string::npos) << arg;
    ExpectTerminalAsBefore(h);
  }
}

TEST(Startup, StdoutNotATerminalLeavesTheTerminalAlone) {
  VtHarness help;
  RunOptions options;
  options.Args = {"--help"};
  // Stdout goes to a pipe while the terminal stays attached, so the pipe carries the usage and the
  // terminal must be left unchanged.
  options.StdoutToPipe = true;
  ASSERT_TRUE(help.Start(QUIRE_BINARY, options));
  ExitStatus s = help.WaitExit();
  EXPECT_TRUE(s.Exited && s.Code == 0) << s.Describe();
  EXPECT_NE(help.PipeOutput().find(UsageBytes()), std::string::npos);
  // With stdout not a terminal, no cursor-position query is written.
  EXPECT_EQ(help.PipeOutput().find("\x1b[6n"), std::string::npos);
  ExpectTerminalAsBefore(help);

  VtHarness running;
  options.Args = {"--silent"};
  ASSERT_TRUE(running.Start(QUIRE_BINARY, options));
  ASSERT_TRUE(running.WaitUntil([&] { return PastSwitchScan(running.PipeOutput()) || !running.Running(); },
                                "start-up past the switch scan"));
  // Checked both while the program is running and again after it ends, so the terminal is never
  // touched at any point.
  ExpectTerminalAsBefore(running);
  running.SendSignal(SIGTERM);
  running.WaitExit();
  ExpectTerminalAsBefore(running);
}

TEST(Startup, AsksForTheCursorPosition) {
  VtHarness answered;
  ASSERT_TRUE(answered.Start(QUIRE_BINARY, {"--help"}));
  EXPECT_EQ(answered.WaitExit().Code, 0);
  // When the terminal answers, the query is followed directly by the attribute reset.
  EXPECT_NE(answered.RawOutput().find("\x1b[6n\x1b[m"), std::string::npos);

  // A terminal that never answers: the program goes on after its wait.
  VtHarness silent;
  RunOptions options;
  options.Args = {"--help"};
  options.AnswerQueries = false;
  ASSERT_TRUE(silent.Start(QUIRE_BINARY, options));
  EXPECT_EQ(silent.WaitExit().Code, 0);
  // When no answer comes, a cursor-home sequence appears between the query and the reset, and the
  // usage still follows.
  EXPECT_NE(silent.RawOutput().find("\x1b[6n\x1b[H\x1b[m"), std::string::npos);
  EXPECT_NE(silent.RawOutput().find(UsageBytes()), std::string::npos);
  ExpectTerminalAsBefore(silent);
}

TEST(Startup, SignalWhileWaitingForTheCursorAnswer) {
  VtHarness h;
  RunOptions options;
  options.Args = {"--silent"};
  options.AnswerQueries = false;
  ASSERT_TRUE(h.Start(QUIRE_BINARY, options));
  // Raw mode plus the query in the output means the program is blocked waiting for the answer, so
  // the signal lands inside that wait.
  ASSERT_TRUE(h.WaitUntil([&] { return h.TermiosIsRaw() && h.CountInRawOutput("\x1b[6n") > 0; },
                          "the cursor-position question"));
  ExpectCleanEndBySignal(h, SIGTERM);
}

class EndBySignal : public testing::TestWithParam<int> {};

TEST_P(EndBySignal, RestoresTheTerminalAndLeavesNoFiles) {
  const int sig = GetParam();
  VtHarness h;
  ASSERT_TRUE(h.Start(QUIRE_BINARY, {"--silent"}));
  // Raw mode and the third clear together mean the switch scan is over and the program is in its
  // main loop.
  ASSERT_TRUE(h.WaitUntil([&] { return h.TermiosIsRaw() && PastSwitchScan(h.RawOutput()); },
                          "the program running in raw mode"));
  ExpectCleanEndBySignal(h, sig);
}

INSTANTIATE_TEST_SUITE_P(Signals, EndBySignal, testing::Values(SIGTERM, SIGHUP, SIGINT, SIGQUIT),
                         [](const testing::TestParamInfo<int>& info) {
                           // sigabbrev_np gives the name without its SIG prefix, for example
                           // "TERM", which becomes the test name.
                           return std::string(sigabbrev_np(info.param));
                         });

}  // namespace
}  // namespace vt
