// Start-up, the switches, the usage text and the run's working directory.
// Whatever ends the program runs in a forked child with descriptor 1 on a
// pipe; the test reads the exact bytes and the exit code.
#include "quire/quire.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "console/zConsole.h"
#include "quire/ProgramState.h"
#include "tests/support/TestConsole.h"
#include "util/RunTime.h"

namespace {

using testchild::Child;
using testchild::RunChild;
using testchild::Say;

// Starts the program as main does, with these arguments after argument 0.
void RunBody(std::vector<std::string> args) {
  static std::vector<std::string> keep;
  keep = std::move(args);
  keep.insert(keep.begin(), "quire");
  static std::vector<char*> argv;
  for (auto& a : keep) argv.push_back(a.data());
  argv.push_back(nullptr);
  InitConsole();
  AddExitStep(DoneConsole);
  RunProgram(ProgramBody, int(keep.size()), argv.data());
}

std::string OwnDir() {
  char buf[4096];
  ssize_t n = readlink("/proc/self/exe", buf, sizeof buf);
  std::string path(buf, n > 0 ? size_t(n) : 0);
  return path.substr(0, path.rfind('/') + 1);
}

const char kUsage[] =
    "[]  k e s t r e l   m a g a z i n e\r\n"
    "\r\n"
    "  use the following switches if you are having problem with music\r\n"
    "  or ansi graphics display.\r\n"
    "\r\n"
    "  --help, /h, -h  : this screen... obviously.\r\n"
    "  --silent        : no music for you :p\r\n"
    "  --ascii         : no special chars for you, only ascii chars\r\n"
    "\r\n"
    "  copper kettle bbs - copperkettle.example:2323\r\n"
    "\r\n";

TEST(ProgramBody, AHelpSwitchPrintsTheUsageAfterTheStartAndEndsWithCodeZero) {
  for (const char* help : {"--help", "/h", "-H", "HeLp"}) {
    Child c = RunChild([&] {
      AddExitStep([] { Say(BaseDir); });
      RunBody({"--silent", help, "--ascii"});
    });
    EXPECT_TRUE(c.ExitedWith(0)) << help << ": " << c.status;
    // The writer's own start, the body's clear and character set, then the usage.
    EXPECT_EQ(c.out, std::string("\x1b(U\x1b[0m\x1b[2J\x1b[1;1H") + "\x1b[2J\x1b[1;1H" + "\x1b(U\x1b[0m" + kUsage)
        << help;
    EXPECT_EQ(c.trace, OwnDir()) << help << ": the base directory is the executable's";
  }
}

TEST(ProgramBody, ShowsTheLogoEntersTheMenuAndLeavesThroughTheExitScreen) {
  char tmp[] = "/tmp/quire-test-XXXXXX";
  ASSERT_NE(mkdtemp(tmp), nullptr);
  bool sent = false;
  Child c = RunChild(
      [&] {
        setenv("TMPDIR", tmp, 1);
        RunBody({"--silent", "--ASCII"});
      },
      [&](const std::string& out, int keys) {
        // Esc once the menu's last entry is drawn: the bar then waits for it.
        if (!sent && out.find("e x i t") != std::string::npos) sent = write(keys, "\x1b", 1) == 1;
      });
  EXPECT_TRUE(c.ExitedWith(0)) << c.status << " " << c.err;
  const size_t logo = c.out.find("logo ascii fixture\r\n");
  const size_t menu = c.out.find("menu ascii fixture");
  const size_t exit = c.out.find("exit ascii fixture");
  ASSERT_NE(logo, std::string::npos) << c.out;
  ASSERT_NE(exit, std::string::npos) << c.out;
  EXPECT_LT(logo, menu);
  EXPECT_LT(menu, exit);
  // The logo and the exit screen each come right after a clear; the exit
  // screen is cleared away again in grey.
  EXPECT_EQ(c.out.rfind("\x1b[2J\x1b[1;1H", logo), logo - 10);
  EXPECT_EQ(c.out.rfind("\x1b[2J\x1b[1;1H", exit), exit - 10);
  EXPECT_EQ(c.out.substr(exit + 18), "\x1b[30m\x1b[0m\x1b[2J\x1b[1;1H");
  EXPECT_EQ(rmdir(tmp), 0) << "something was left in " << tmp;
}

TEST(ProgramBody, SwitchesMatchWholeAndWithoutRegardToCase) {
  ScanSwitches(5, const_cast<char**>(std::vector<const char*>{"quire", "--ASCII", "h", "--silnet", "readme.txt", nullptr}.data()));
  EXPECT_EQ(ScreenSuffix, "_asc");
  EXPECT_FALSE(Silent);
  ScanSwitches(3, const_cast<char**>(std::vector<const char*>{"quire", "--Silent", "--silent", nullptr}.data()));
  EXPECT_TRUE(Silent);
  ScreenSuffix.clear();
  Silent = false;
}

TEST(ProgramBody, GlobalsStartFromTheirValues) {
  EXPECT_EQ(BaseDir, "");
  EXPECT_EQ(MenuScreenFile, "");
  EXPECT_EQ(DisplaySpeed, 30);
  EXPECT_FALSE(MusicPlaying);
  EXPECT_FALSE(MusicUnavailable);
  EXPECT_FALSE(TracksMenuOpen);
  EXPECT_EQ(ModuleFile, "");
  EXPECT_EQ(MusicLibFile, "");
  EXPECT_EQ(MusicLibHandle, nullptr);
}

// Each way out of a run, with TMPDIR on a fresh directory: the working
// directory existed, private, and nothing of it is left afterwards.
TEST(WorkingDirectory, IsPrivateToTheRunAndGoneOnEveryWayOut) {
  const std::vector<std::pair<const char*, std::function<void()>>> ends = {
      {"end of the body", [] { RunBody({"--silent"}); }},
      {"usage", [] { RunBody({"--help"}); }},
      {"halt", [] { Halt(0); }},
      {"end of input", [] { InputEnded(); }},
      {"escaped error", [] { RunProgram([](int, char**) { throw EFCreateError("Unable to create file"); }, 0, nullptr); }},
  };
  for (const auto& [what, end] : ends) {
    char tmp[] = "/tmp/quire-test-XXXXXX";
    ASSERT_NE(mkdtemp(tmp), nullptr);
    Child c = RunChild([&, end = end] {
      setenv("TMPDIR", (std::string(tmp) + "/").c_str(), 1);
      CreateWorkDir();
      struct stat st;
      if (stat(WorkDir.c_str(), &st) == 0) Say(std::to_string(st.st_mode & 0777) + " ");
      Say(WorkDir);
      int fd = open(WorkFile("tmp.ans").c_str(), O_CREAT | O_WRONLY, 0600);
      close(fd);
      end();
    });
    EXPECT_EQ(c.trace.substr(0, 4), "448 ") << what << ": mode 0700";
    EXPECT_EQ(c.trace.substr(4, std::strlen(tmp) + 7), std::string(tmp) + "/quire-") << what;
    EXPECT_EQ(c.trace.back(), '/') << what;
    EXPECT_EQ(rmdir(tmp), 0) << what << ": something was left in " << tmp;
  }
}

}  // namespace
