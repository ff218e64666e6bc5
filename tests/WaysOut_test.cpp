// The magazine's ways out that no key takes: any signal whose default ends
// a program, one it was started with ignored, and output that goes away.
// Every one leaves the terminal as it was and no working directory behind.
#include <signal.h>

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "tests/TranslatorChecks.h"
#include "tests/VtHarness.h"
#include "tests/support/CaseName.h"

namespace vt {
namespace {

using named_cases::PrintTo;

// The magazine directly, or through the translator as the README starts it.
RunOptions MagazineRun(bool translated) {
  RunOptions o;
  if (translated) {
    std::vector<std::string> args{"--auto"};
    for (const std::string& w : Magazine()) args.push_back(w);
    o = Translated(args);
  } else {
    o.Args = {"--silent"};
  }
  return o;
}

const char* Program(bool translated) { return translated ? CP437PTY : QUIRE_BINARY; }

// The magazine's own process: the translator's child when it runs through one.
pid_t MagazinePid(VtHarness& h, bool translated) {
  if (!translated) return h.Pid();
  pid_t pid = -1;
  h.WaitUntil([&] { return (pid = ChildOf(h.Pid())) > 0; }, "the magazine under the translator");
  return pid;
}

struct SignalCase {
  const char* Name;
  int Signal;  // 0: the first real-time one
  bool Translated;
};

const SignalCase kSignals[] = {
    {"Usr1", SIGUSR1, false},     {"Usr2", SIGUSR2, false}, {"Alrm", SIGALRM, false},
    {"Vtalrm", SIGVTALRM, false}, {"Xcpu", SIGXCPU, false}, {"RealTime", 0, false},
    {"Segv", SIGSEGV, false},     {"Term", SIGTERM, false}, {"Usr1Translated", SIGUSR1, true},
};

class EndingSignal : public testing::TestWithParam<SignalCase> {};

// Sent at the main menu in a window taller than the screen: the terminal's
// settings and its whole window scrolling come back, the directory goes,
// and the status is 128 + the signal.
TEST_P(EndingSignal, CleansUpAsTermDoes) {
  const SignalCase& c = GetParam();
  const int sig = c.Signal ? c.Signal : SIGRTMIN;
  RunOptions o = MagazineRun(c.Translated);
  o.Cols = 100;
  o.Rows = 40;
  VtHarness h;
  ASSERT_TRUE(h.Start(Program(c.Translated), o));
  ASSERT_TRUE(h.WaitUntil([&] { return MainMenuShows(h, 0); }, "the main menu"));
  kill(MagazinePid(h, c.Translated), sig);
  const ExitStatus s = h.WaitExit();
  EXPECT_TRUE(s.Exited && s.Code == 128 + sig) << s.Describe();
  ExpectTerminalAsBefore(h);
  EXPECT_TRUE(h.ScrollsWholeScreen());
  EXPECT_EQ(h.TmpDirEntries(), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Signals, EndingSignal, testing::ValuesIn(kSignals), named_cases::CaseName);

struct IgnoredCase {
  const char* Name;
  bool Translated;
};

const IgnoredCase kIgnored[] = {{"Direct", false}, {"Translated", true}};

class IgnoredAtStart : public testing::TestWithParam<IgnoredCase> {};

// Started with SIGHUP and SIGTERM ignored (nohup, a shell's trap ''), the
// magazine hears neither and goes on.
TEST_P(IgnoredAtStart, StaysIgnored) {
  const bool translated = GetParam().Translated;
  RunOptions o = MagazineRun(translated);
  o.Ignored = {SIGHUP, SIGTERM};
  VtHarness h;
  ASSERT_TRUE(h.Start(Program(translated), o));
  ASSERT_TRUE(h.WaitUntil([&] { return MainMenuShows(h, 0); }, "the main menu"));
  const pid_t magazine = MagazinePid(h, translated);
  for (int sig : {SIGTERM, SIGHUP}) kill(magazine, sig);
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  ASSERT_NO_FATAL_FAILURE(MenuMovesAndLeaves(h));
  ExpectCleanEnd(h, 0);
}

INSTANTIATE_TEST_SUITE_P(Starts, IgnoredAtStart, testing::ValuesIn(kIgnored), named_cases::CaseName);

struct LostOutputCase {
  const char* Name;
  bool Translated;
  std::vector<std::string> Child;  // the translator's; none: the magazine
  int Code;
};

const LostOutputCase kLostOutputs[] = {
    {"Magazine", false, {}, 128 + SIGPIPE},
    {"MagazineThroughTheTranslator", true, {}, 128 + SIGPIPE},
    // Its program ends well, but its last output is lost.
    {"TranslatorsLastOutput", true, {"/bin/sh", "-c", "sleep 0.5; printf x; exit 0"}, 128 + SIGHUP},
};

class LostOutput : public testing::TestWithParam<LostOutputCase> {};

// Standard output a pipe whose reader goes away, as under "| head -c 100":
// the run ends soon, with a status that is no success, and cleans up.
TEST_P(LostOutput, EndsWithoutSuccess) {
  const LostOutputCase& c = GetParam();
  RunOptions o = c.Child.empty() ? MagazineRun(c.Translated) : Translated(c.Child);
  o.StdoutToPipe = true;
  VtHarness h;
  ASSERT_TRUE(h.Start(Program(c.Translated), o));
  if (c.Child.empty()) {
    ASSERT_TRUE(h.WaitUntil([&] { return h.PipeOutput().size() >= 100; }, "the first 100 bytes"));
  }
  h.ClosePipe();
  const ExitStatus s = h.WaitExit();
  EXPECT_TRUE(s.Exited && s.Code == c.Code) << s.Describe();
  ExpectTerminalAsBefore(h);
  EXPECT_EQ(h.TmpDirEntries(), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Outputs, LostOutput, testing::ValuesIn(kLostOutputs), named_cases::CaseName);

}  // namespace
}  // namespace vt
