// The one console rig of the program's tests: the global console on real
// descriptors. Descriptor 1 is a memory file whose bytes the test reads back
// exactly, descriptor 0 a pipe the test writes keys into; both are put back,
// and the console freed, when the rig goes. Also a private directory for
// files. ConsoleFixture is the rig as a test fixture; RunChild is its forked
// form, for code that ends the program.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

#include "console/m_Input_Linux.h"
#include "console/zConsole.h"
#include "util/RunTime.h"

class TestConsole {
 public:
  TestConsole() {
    std::fflush(nullptr);
    savedOut_ = dup(1);
    savedIn_ = dup(0);
    out_ = memfd_create("screen", MFD_CLOEXEC);
    dup2(out_, 1);
    // The test framework's own reports keep going where descriptor 1 went.
    realStdout_ = stdout;
    reports_ = fdopen(dup(savedOut_), "w");
    if (reports_) stdout = reports_;
    if (pipe(keys_) == 0) dup2(keys_[0], 0);
    InitConsole();
    char dir[] = "/tmp/quire-unit-XXXXXX";
    if (mkdtemp(dir)) dir_ = std::string(dir) + "/";
    Mark();
  }

  ~TestConsole() {
    DoneConsole();
    if (reports_) {
      std::fflush(reports_);
      stdout = realStdout_;
      std::fclose(reports_);
    }
    dup2(savedOut_, 1);
    dup2(savedIn_, 0);
    for (int fd : {savedOut_, savedIn_, out_, keys_[0], keys_[1]}) close(fd);
    if (!dir_.empty()) RemoveDirTree(dir_.c_str());
  }

  TestConsole(const TestConsole&) = delete;
  TestConsole& operator=(const TestConsole&) = delete;

  // Keys the program reads next, as the terminal sends them.
  // True when they all went into the pipe.
  bool Keys(std::string_view bytes) {
    return write(keys_[1], bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
  }

  // Only these keys, then the end of input: keys not yet read are dropped.
  void KeysThenEnd(std::string_view bytes) {
    for (int& fd : keys_) {
      close(fd);
      fd = -1;
    }
    if (pipe(keys_) != 0) return;
    dup2(keys_[0], 0);
    EXPECT_TRUE(Keys(bytes));
    close(keys_[1]);
    keys_[1] = -1;
  }

  // Runs code; returns every byte it wrote to the terminal (what still waits
  // in the console's buffer is left for later).
  std::string Out(const std::function<void()>& code) {
    Mark();
    code();
    return Sent(false);
  }

  // From here on Sent() starts.
  void Mark() {
    ConsoleOut->FlushBuffer();
    mark_ = lseek(out_, 0, SEEK_END);
  }

  // Every byte written to the terminal since the last Mark; Flush first sends
  // what waits in the console's buffer.
  std::string Sent(bool Flush = true) const {
    if (Flush) ConsoleOut->FlushBuffer();
    std::string s;
    char buf[4096];
    off_t at = mark_;
    for (ssize_t n; (n = pread(out_, buf, sizeof buf, at)) > 0; at += n) s.append(buf, static_cast<size_t>(n));
    return s;
  }

  // The shadow screen's characters of row Y, columns X to X + Len - 1.
  static std::string Text(int X, int Y, int Len) {
    std::string s;
    for (int x = X; x < X + Len; ++x) s += GetCharAt(static_cast<Byte>(x), static_cast<Byte>(Y));
    return s;
  }

  const std::string& Dir() const { return dir_; }

  // Writes Bytes to a file of that name in the private directory; its path.
  std::string File(const std::string& name, std::string_view bytes) const {
    const std::string path = dir_ + name;
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    (void)!write(fd, bytes.data(), bytes.size());
    close(fd);
    return path;
  }

 private:
  int savedOut_ = -1;
  int savedIn_ = -1;
  int out_ = -1;
  int keys_[2] = {-1, -1};
  off_t mark_ = 0;
  FILE* realStdout_ = nullptr;
  FILE* reports_ = nullptr;
  std::string dir_;
};

// The rig as a test fixture. Reading past the keys given fails the test
// instead of blocking.
class ConsoleFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    savedEnded_ = OnInputEnded;
    OnInputEnded = [] { throw std::runtime_error("the keys of the test ran out"); };
    console_ = std::make_unique<TestConsole>();
  }

  void TearDown() override {
    console_.reset();
    OnInputEnded = savedEnded_;
  }

  // Runs code; returns every byte it sent.
  std::string Out(const std::function<void()>& code) { return console_->Out(code); }

  // The keys as a terminal sends them, then the end of input.
  void Keys(std::string_view bytes) { console_->KeysThenEnd(bytes); }

  // Characters of row Y, columns X1..X2, from the shadow screen.
  static std::string Chars(int y, int x1, int x2) { return TestConsole::Text(x1, y, x2 - x1 + 1); }

  std::unique_ptr<TestConsole> console_;
  InputEndedProc savedEnded_ = nullptr;
};

// The forked form: code that ends the program runs in a child with
// descriptor 1 on a pipe; the test gets its exact bytes, what it reported on
// a side channel, and its exit status, and can send it keys as its output
// comes in.
namespace testchild {

inline int g_trace = -1;

// Reports S to the test from inside the child.
inline void Say(const std::string& s) { (void)!write(g_trace, s.data(), s.size()); }

struct Child {
  int status = 0;
  std::string out;    // descriptor 1
  std::string err;    // descriptor 2
  std::string trace;  // what the child reported
  bool ExitedWith(int code) const { return WIFEXITED(status) && WEXITSTATUS(status) == code; }
};

inline std::string ReadAll(int fd) {
  std::string all;
  char buf[4096];
  ssize_t n;
  while ((n = read(fd, buf, sizeof buf)) > 0) all.append(buf, static_cast<size_t>(n));
  return all;
}

// Called with all the child's descriptor-1 bytes so far each time more
// arrive; Keys is the write end of the child's descriptor 0.
using Watch = std::function<void(const std::string& Out, int Keys)>;

// Runs Code in a child. Without a watch its descriptor 0 is /dev/null; with
// one it is a pipe that stays open, so input never ends. A child that
// returns from Code exits with 99; one still running after 30 s is killed.
inline Child RunChild(const std::function<void()>& code, const Watch& watch = {}) {
  int out[2], err[2], trace[2], keys[2];
  if (pipe(out) != 0 || pipe(err) != 0 || pipe(trace) != 0 || pipe(keys) != 0) std::abort();
  std::fflush(nullptr);
  pid_t pid = fork();
  if (pid == 0) {
    close(out[0]);
    close(err[0]);
    close(trace[0]);
    close(keys[1]);
    dup2(out[1], 1);
    dup2(err[1], 2);
    if (watch) {
      dup2(keys[0], 0);
    } else {
      int null = open("/dev/null", O_RDWR);
      dup2(null, 0);
    }
    g_trace = trace[1];
    code();
    _exit(99);
  }
  close(out[1]);
  close(err[1]);
  close(trace[1]);
  close(keys[0]);
  Child c;
  std::string* into[3] = {&c.out, &c.err, &c.trace};
  pollfd fds[3] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}, {trace[0], POLLIN, 0}};
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  for (int open = 3; open > 0;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      kill(pid, SIGKILL);
      break;
    }
    if (poll(fds, 3, static_cast<int>(left.count())) < 0 && errno != EINTR) break;
    for (int i = 0; i < 3; ++i) {
      if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
      char buf[4096];
      const ssize_t n = read(fds[i].fd, buf, sizeof buf);
      if (n <= 0) {
        close(fds[i].fd);
        fds[i].fd = -1;
        --open;
        continue;
      }
      into[i]->append(buf, static_cast<size_t>(n));
      if (i == 0 && watch) watch(c.out, keys[1]);
    }
  }
  for (const pollfd& p : fds)
    if (p.fd >= 0) close(p.fd);
  close(keys[1]);
  waitpid(pid, &c.status, 0);
  return c;
}

}  // namespace testchild
