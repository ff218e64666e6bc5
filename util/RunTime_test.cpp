// The ways out of the run, each taken by a forked child whose end the test
// watches: exit code, the order of the clean-up steps, what it wrote, what it
// left on disk and the state of its terminal.
#include "util/RunTime.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <stdexcept>
#include <string>

namespace {

// Stays -1 in the test runner; set only in the forked child.
int g_trace = -1;  // the child's end of the pipe the steps report on

// Any failed write is discarded; the (void)! only silences the unused-result warning.
void Say(const char* s) { (void)!write(g_trace, s, std::strlen(s)); }

struct Child {
  int status = 0;
  std::string trace;  // what the child's steps wrote
  std::string err;    // its standard error
  // False for a child ended by a signal, whatever the status code.
  bool ExitedWith(int code) const { return WIFEXITED(status) && WEXITSTATUS(status) == code; }
};

// Returns only at end of file or on an error, that is, once every copy of the write end is closed.
// For a child's pipe this means the child has ended.
std::string ReadAll(int fd) {
  std::string all;
  char buf[512];
  ssize_t n;
  while ((n = read(fd, buf, sizeof buf)) > 0) all.append(buf, static_cast<size_t>(n));
  return all;
}

// Runs code in a child with descriptor 1 on /dev/null (stdout is no terminal
// there, so the run-time leaves any terminal alone) and standard error on a
// pipe. The child never returns into the test runner.
Child RunChild(const std::function<void()>& code, const std::function<void(pid_t, int)>& watch = {}) {
  int trace[2], err[2];
  if (pipe(trace) != 0 || pipe(err) != 0) std::abort();
  // Buffered output is flushed first, so the child cannot write the parent's pending output a
  // second time.
  std::fflush(nullptr);
  pid_t pid = fork();
  if (pid == 0) {
    close(trace[0]);
    close(err[0]);
    int null = open("/dev/null", O_RDWR);
    dup2(null, 1);
    dup2(err[1], 2);
    g_trace = trace[1];
    code();
    // Reached only if code returns instead of ending the run itself. _exit skips the test runner's
    // atexit handlers and stream flushes.
    _exit(99);
  }
  close(trace[1]);
  // The parent must close its write ends, or ReadAll would never see end of file.
  close(err[1]);
  // The watcher may read from the trace pipe; whatever it consumes is missing from c.trace.
  if (watch) watch(pid, trace[0]);
  Child c;
  c.trace = ReadAll(trace[0]);
  c.err = ReadAll(err[0]);
  // The child is reaped only after both pipes are drained.
  waitpid(pid, &c.status, 0);
  close(trace[0]);
  close(err[0]);
  return c;
}

std::string MakeDirWithFiles() {
  char dir[] = "/tmp/runtime-test-XXXXXX";
  if (!mkdtemp(dir)) std::abort();
  // A dot file is included because RemoveDirTree skips only "." and "..".
  for (const char* name : {"/a.ans", "/tmp.ans", "/.hidden"}) {
    int fd = open((std::string(dir) + name).c_str(), O_CREAT | O_WRONLY, 0600);
    close(fd);
  }
  return dir;
}

bool Exists(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0;
}

// Step c runs Halt(7) from inside RunExitSteps. c was already popped, so the inner pass runs only
// b and a and then exits with 7. The outer Halt(5) never finishes.
TEST(RunTime, HaltRunsTheStepsOnceLastAddedFirst) {
  Child c = RunChild([] {
    AddExitStep([] { Say("a"); });
    AddExitStep([] { Say("b"); });
    AddExitStep([] {
      Say("c");
      Halt(7);  // a step that ends the run itself: the others still run, once
    });
    AddExitStep([] { Say("d"); });
    Halt(5);
  });
  EXPECT_EQ(c.trace, "dcba");
  EXPECT_TRUE(c.ExitedWith(7)) << c.status;
}

TEST(RunTime, InputEndedIsACleanEnd) {
  Child c = RunChild([] {
    AddExitStep([] { Say("x"); });
    InputEnded();
  });
  EXPECT_EQ(c.trace, "x");
  EXPECT_TRUE(c.ExitedWith(0)) << c.status;
}

struct ErrorCase {
  void (*body)(int, char**);
  const char* line;
};

TEST(RunTime, AnEscapedErrorEndsWithItsClassAndMessageAndCode217) {
  const ErrorCase cases[] = {
      {[](int, char**) { throw EInOutError::FromErrno(ENOENT); }, "EInOutError: File not found\n"},
      {[](int, char**) { throw EResNotFound("Resource \"NOPE\" not found"); },
       "EResNotFound: Resource \"NOPE\" not found\n"},
      {[](int, char**) { throw std::runtime_error("boom"); }, "std::runtime_error: boom\n"},
  };
  for (const ErrorCase& e : cases) {
    // Each case gets a fresh directory, because the previous child removed its own.
    const std::string dir = MakeDirWithFiles();
    Child c = RunChild([&] {
      AddExitStep([] { Say("finalised"); });
      RemoveDirOnExit(dir);
      // RunProgram catches the throw, runs the steps and writes the line. The std::runtime_error
      // case checks that its class name is demangled.
      RunProgram(e.body, 0, nullptr);
    });
    EXPECT_TRUE(c.ExitedWith(217)) << c.status;
    EXPECT_EQ(c.err, e.line);
    EXPECT_EQ(c.trace, "finalised");
    EXPECT_FALSE(Exists(dir)) << dir;
  }
}

TEST(RunTime, AnOrdinaryEndOfTheBodyIsHaltZero) {
  const std::string dir = MakeDirWithFiles();
  Child c = RunChild([&] {
    RemoveDirOnExit(dir);
    AddExitStep([] { Say("done"); });
    // argv[0] is "body ", so the trace reads "body " followed by the step's "done". The directory
    // step was added first, so it runs last.
    RunProgram([](int argc, char** argv) { Say(argc == 1 ? argv[0] : "?"); }, 1,
               const_cast<char**>(std::array<const char*, 2>{"body ", nullptr}.data()));
  });
  EXPECT_TRUE(c.ExitedWith(0)) << c.status;
  EXPECT_EQ(c.trace, "body done");
  EXPECT_EQ(c.err, "");
  EXPECT_FALSE(Exists(dir));
}

// An ending signal runs no exit steps, but the handler still removes the directory and exits with
// 128 plus the signal.
TEST(RunTime, EndingSignalsRemoveTheDirectoryAndExitWith128PlusTheSignal) {
  for (int sig : {SIGTERM, SIGHUP, SIGINT, SIGQUIT}) {
    const std::string dir = MakeDirWithFiles();
    Child c = RunChild(
        [&] {
          RunTimeStart();
          RemoveDirOnExit(dir);
          AddExitStep([] { Say("not on a signal"); });
          Say("ready");
          for (;;) pause();
        },
        [&](pid_t pid, int trace) {
          char buf[5];
          // Waiting for "ready" makes sure the handlers are in place before the kill. It also
          // consumes those five bytes, so the trace left afterwards is empty only if the step
          // never ran.
          ASSERT_EQ(read(trace, buf, 5), 5);
          kill(pid, sig);
        });
    EXPECT_TRUE(c.ExitedWith(128 + sig)) << sig << ": " << c.status;
    EXPECT_FALSE(Exists(dir)) << sig;
    EXPECT_EQ(c.trace, "");
  }
}

TEST(RunTime, AClosedPipeDoesNotEndTheRun) {
  Child c = RunChild([] {
    RunTimeStart();
    int p[2];
    if (pipe(p) != 0) _exit(98);
    close(p[0]);
    // SIGPIPE is ignored by RunTimeStart, so the write fails with EPIPE instead of killing the
    // child, and Halt(3) is reached.
    const bool failed = write(p[1], "x", 1) < 0 && errno == EPIPE;
    Say(failed ? "EPIPE" : "?");
    Halt(3);
  });
  EXPECT_EQ(c.trace, "EPIPE");
  EXPECT_TRUE(c.ExitedWith(3)) << c.status;
}

TEST(RunTime, ASignalGivesTheTerminalBackAsItWas) {
  int master = posix_openpt(O_RDWR | O_NOCTTY);
  ASSERT_GE(master, 0);
  ASSERT_EQ(grantpt(master), 0);
  ASSERT_EQ(unlockpt(master), 0);
  const std::string slaveName = ptsname(master);
  int slave = open(slaveName.c_str(), O_RDWR | O_NOCTTY);
  ASSERT_GE(slave, 0);
  termios before{};
  tcgetattr(slave, &before);
  Child c = RunChild(
      [&] {
        // The child replaces RunChild's /dev/null with the pty slave on descriptors 0 and 1, so
        // the run-time finds a terminal.
        dup2(slave, 0);
        dup2(slave, 1);
        RunTimeStart();
        Say("ready");
        for (;;) pause();
      },
      [&](pid_t pid, int trace) {
        // Play the terminal: answer the cursor question, wait for raw mode.
        std::string seen;
        char buf[64];
        pollfd p{master, POLLIN, 0};
        // The loop waits for the cursor-position request "ESC [6n", giving up after 5 seconds with
        // nothing to read. The reply "ESC [1;1R" reports row 1, column 1.
        while (seen.find("\x1b[6n") == std::string::npos && poll(&p, 1, 5000) > 0) {
          ssize_t n = read(master, buf, sizeof buf);
          if (n <= 0) break;
          seen.append(buf, size_t(n));
        }
        (void)!write(master, "\x1b[1;1R", 6);
        // "ready" arrives only after RunTimeStart returns, so the terminal should be out of
        // canonical mode by now.
        ASSERT_EQ(read(trace, buf, 5), 5);
        termios during{};
        tcgetattr(slave, &during);
        EXPECT_EQ(during.c_lflag & ICANON, 0u);
        kill(pid, SIGTERM);
      });
  EXPECT_TRUE(c.ExitedWith(128 + SIGTERM)) << c.status;
  termios after{};
  tcgetattr(slave, &after);
  // The line-discipline flags are compared with those taken before the child started.
  EXPECT_EQ(after.c_lflag, before.c_lflag);
  EXPECT_EQ(after.c_iflag, before.c_iflag);
  EXPECT_EQ(after.c_oflag, before.c_oflag);
  close(slave);
  close(master);
}

TEST(RunTime, AWorkingDirectoryThatCannotBeMadeNamesTheDirectoryAndWhy) {
  char pattern[] = "/tmp/runtime-dir-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const std::string parent = pattern;
  const struct {
    std::string in;
    int code;
    std::string message;
  } rows[] = {
      {parent + "/missing", 2, "cannot create a directory in " + parent + "/missing: No such file or directory"},
      {parent + "/a\x1b[2Jb", 2, "cannot create a directory in " + parent + "/a?[2Jb: No such file or directory"},
  };
  for (const auto& r : rows) {
    try {
      CreateDirRemovedOnExit(r.in + "/quire-XXXXXX");
      ADD_FAILURE() << "made in " << r.in;
    } catch (const EInOutError& e) {
      EXPECT_EQ(e.Code, r.code);
      EXPECT_EQ(std::string(e.what()), r.message);
    }
  }
  // Nothing was created inside, so the parent is empty and rmdir can remove it.
  rmdir(pattern);
}

TEST(RunTime, IoErrorsCarryTheClassicResultNumbers) {
  const std::pair<int, int> cases[] = {{ENOENT, 2},       {ENAMETOOLONG, 3}, {EMFILE, 4},
                                       {EACCES, 5},       {EEXIST, 5},       {EBADF, 6},
                                       {ENOSPC, 101},     {EINVAL, 218},     {ENOTDIR, ENOTDIR}};
  for (auto [err, code] : cases) EXPECT_EQ(EInOutError::FromErrno(err).Code, code) << err;
  EXPECT_STREQ(EInOutError::FromErrno(EACCES).what(), "Access denied");
  EXPECT_STREQ(EInOutError::FromErrno(EACCES).ClassName(), "EInOutError");
}

}  // namespace
