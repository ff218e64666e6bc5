/*
 * Runs one program on a fresh pseudo-terminal inside its own temporary directory, keeps every byte
 * the master side yields, and feeds those bytes to an emulated screen. Keys, signals, resizes and
 * hang-ups are sent back to the program. Start builds argv and envp before fork, and the child
 * makes the slave its controlling terminal. Pump moves the master's output into raw_ and screen_,
 * and the optional stdout pipe's output into pipe_. WaitUntil and WaitExit call Pump in slices
 * against a deadline and reap with waitpid. The parent keeps slave_ open, so the terminal's
 * settings can be compared afterwards with the ones read at Start.
 */
#include "tests/VtHarness.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "cp437pty/WriteAll.h"

namespace vt {

namespace keys {
// Alt as the emulator sends it: Alt('x') gives the two bytes ESC and 'x'.
std::string Alt(char c) { return std::string("\x1b") + c; }
}  // namespace keys

namespace {

using Clock = std::chrono::steady_clock;

// Clamped at zero, so callers can treat 0 as expired and poll is never given a negative, infinite,
// wait.
int MsLeft(Clock::time_point deadline) {
  auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
  return left > 0 ? static_cast<int>(left) : 0;
}

// Keeps the harness's own descriptors out of the exec'd program; dup2 clears the flag on the
// copies, so the child's 0, 1 and 2 survive exec.
void SetCloexec(int fd) { fcntl(fd, F_SETFD, fcntl(fd, F_GETFD) | FD_CLOEXEC); }

}  // namespace

// TimedOut is checked first because WaitExit sets it on an otherwise empty status.
std::string ExitStatus::Describe() const {
  std::ostringstream s;
  if (TimedOut)
    s << "still running at the deadline (killed)";
  else if (Exited)
    s << "exit code " << Code;
  else if (Signal)
    s << "signal " << Signal << " (" << strsignal(Signal) << ")";
  else
    s << "not started";
  return s.str();
}

// Compares the named fields one by one, so struct padding plays no part; the speeds are read
// through cfgetispeed and cfgetospeed.
bool SameTermios(const termios& a, const termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
         a.c_lflag == b.c_lflag && a.c_line == b.c_line &&
         std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0 && cfgetispeed(&a) == cfgetispeed(&b) &&
         cfgetospeed(&a) == cfgetospeed(&b);
}

// Lists only the fields that differ, in hex, such as "c_lflag 0x5 -> 0x4; ". The c_cc indices are
// printed in decimal.
std::string TermiosDiff(const termios& before, const termios& after) {
  std::ostringstream s;
  s << std::hex;
  auto flag = [&](const char* name, tcflag_t x, tcflag_t y) {
    if (x != y) s << name << " 0x" << x << " -> 0x" << y << "; ";
  };
  flag("c_iflag", before.c_iflag, after.c_iflag);
  flag("c_oflag", before.c_oflag, after.c_oflag);
  flag("c_cflag", before.c_cflag, after.c_cflag);
  flag("c_lflag", before.c_lflag, after.c_lflag);
  flag("c_line", before.c_line, after.c_line);
  for (size_t i = 0; i < NCCS; ++i)
    if (before.c_cc[i] != after.c_cc[i])
      s << "c_cc[" << std::dec << i << std::hex << "] 0x" << +before.c_cc[i] << " -> 0x"
        << +after.c_cc[i] << "; ";
  flag("ispeed", cfgetispeed(&before), cfgetispeed(&after));
  flag("ospeed", cfgetospeed(&before), cfgetospeed(&after));
  return s.str();
}

VtHarness::VtHarness() {
  // The emulator's answers (the cursor-position report above all) go back
  // to the child as if typed.
  screen_.OnAnswer([this](const char* s, size_t len) {
    // With answerQueries_ false the answers are dropped, which makes a terminal that never reports
    // where its cursor is.
    if (answerQueries_) WriteAll(master_, s, len);
  });
}

VtHarness::~VtHarness() {
  // The child is killed and reaped before the descriptors close, so no zombie is left; remove_all
  // takes an error_code so the destructor cannot throw.
  if (pid_ > 0 && !reaped_) {
    kill(pid_, SIGKILL);
    Reap(0);
  }
  for (int fd : {master_, slave_, pipeRead_})
    if (fd >= 0) close(fd);
  master_ = -1;
  if (!tmpDir_.empty()) {
    std::error_code ec;
    std::filesystem::remove_all(tmpDir_, ec);
  }
}

bool VtHarness::Start(const std::string& program, std::vector<std::string> args) {
  RunOptions options;
  options.Args = std::move(args);
  return Start(program, options);
}

bool VtHarness::Start(const std::string& program, const RunOptions& options) {
  // Each harness runs one program: pid_ stays set once the fork has happened.
  if (pid_ > 0) {
    ADD_FAILURE() << "VtHarness::Start called twice";
    return false;
  }
  const char* base = std::getenv("TMPDIR");
  // An empty TMPDIR counts as unset.
  std::string pattern = std::string(base && *base ? base : "/tmp") + "/quire-e2e-XXXXXX";
  if (!mkdtemp(pattern.data())) {
    ADD_FAILURE() << "mkdtemp " << pattern << ": " << strerror(errno);
    return false;
  }
  tmpDir_ = pattern;
  answerQueries_ = options.AnswerQueries;
  screen_.SetUtf8(options.Utf8);
  if (options.Cols != kCols || options.Rows != kRows) screen_.SetSize(options.Cols, options.Rows);

  winsize ws{};
  ws.ws_row = static_cast<unsigned short>(options.Rows);
  ws.ws_col = static_cast<unsigned short>(options.Cols);
  // The window size is set before the fork, so the program's first size query already sees it.
  if (openpty(&master_, &slave_, nullptr, nullptr, &ws) != 0) {
    ADD_FAILURE() << "openpty: " << strerror(errno);
    return false;
  }
  SetCloexec(master_);
  SetCloexec(slave_);
  fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
  // Read before the child can change anything: this is the baseline ExpectTerminalAsBefore
  // compares with.
  tcgetattr(slave_, &before_);
  // Set on the slave's open file, which the child's stdio shares through dup2, so the program's
  // reads and writes become non-blocking too.
  if (options.NonBlocking) fcntl(slave_, F_SETFL, fcntl(slave_, F_GETFL) | O_NONBLOCK);

  auto makePipe = [](int p[2]) {
    if (pipe2(p, O_CLOEXEC) == 0) return true;
    ADD_FAILURE() << "pipe: " << strerror(errno);
    return false;
  };
  int pipeWrite = -1;
  if (options.StdoutToPipe) {
    int p[2];
    if (!makePipe(p)) return false;
    pipeRead_ = p[0];
    pipeWrite = p[1];
  }
  int inputRead = -1;
  if (options.Input) {
    int p[2];
    if (!makePipe(p)) return false;
    // The whole input sits in the pipe and its write end is closed, so the child reads it and then
    // end of file.
    WriteAll(p[1], options.Input->data(), options.Input->size());
    close(p[1]);
    inputRead = p[0];
  }

  // Everything the child needs is built before fork.
  // Variables the options give are taken as given: one of a name only, as an
  // emulator in between may keep the last of several.
  std::vector<std::string> env = options.Env;
  auto given = [&](const std::string& name) {
    return std::any_of(env.begin(), env.end(), [&](const std::string& e) { return e.rfind(name + "=", 0) == 0; });
  };
  // Unless the options name TMPDIR, the program's temporary files land where TmpDirEntries looks.
  if (!given("TMPDIR")) env.push_back("TMPDIR=" + tmpDir_);
  // Sanitizer settings are passed through, because the child otherwise gets only options.Env and
  // these additions.
  for (const char* name : {"ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"}) {
    const char* value = std::getenv(name);
    if (value && !given(name)) env.push_back(std::string(name) + "=" + value);
  }
  // Native runs the program as named, without the QUIRE_EMULATOR words in front.
  std::vector<std::string> words = options.Native ? std::vector<std::string>{program} : CommandLine(program);
  words.insert(words.end(), options.Args.begin(), options.Args.end());
  std::vector<char*> argv;
  for (auto& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  std::vector<char*> envp;
  // execve wants char pointers; the strings live until exec replaces the process.
  for (const auto& e : env) envp.push_back(const_cast<char*>(e.c_str()));
  envp.push_back(nullptr);
  const std::string workDir = options.WorkDir.empty() ? tmpDir_ : options.WorkDir;

  pid_ = fork();
  if (pid_ < 0) {
    ADD_FAILURE() << "fork: " << strerror(errno);
    return false;
  }
  if (pid_ == 0) {
    // Child: the pty becomes its controlling terminal and its stdio.
    setsid();
    // After setsid the slave becomes the controlling terminal, so hang-ups and terminal signals
    // reach the program's session.
    ioctl(slave_, TIOCSCTTY, 0);
    // Stdin comes from the Input pipe when there is one and stdout goes to the pipe when asked;
    // stderr always goes to the pty.
    dup2(inputRead >= 0 ? inputRead : slave_, 0);
    dup2(pipeWrite >= 0 ? pipeWrite : slave_, 1);
    dup2(slave_, 2);
    // Ignored or blocked signals would survive exec and hide what the
    // program does with them.
    for (int sig : {SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGPIPE}) signal(sig, SIG_DFL);
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    // Applied after the reset, so these are the only ignored signals the program starts with.
    for (int sig : options.Ignored) signal(sig, SIG_IGN);
    for (int fd : options.Closed) close(fd);
    if (options.AlarmSeconds) alarm(options.AlarmSeconds);
    // 126 and 127 mark a failed chdir or exec, apart from the program's own codes.
    if (chdir(workDir.c_str()) != 0) _exit(126);
    execve(argv[0], argv.data(), envp.data());
    _exit(127);
  }
  // The parent closes its copies of the child's pipe ends; otherwise pipeRead_ would never see end
  // of file.
  if (pipeWrite >= 0) close(pipeWrite);
  if (inputRead >= 0) close(inputRead);
  return true;
}

void VtHarness::Feed(const char* data, size_t len) {
  // raw_ keeps every byte, so ScreenAfter can replay any prefix of the output.
  raw_.append(data, len);
  screen_.Feed(data, len);
}

// Waits up to timeoutMs for the first data, then only takes what is already there (wait 0).
// Returns whether anything was read.
bool VtHarness::Pump(int timeoutMs) {
  bool got = false;
  int wait = timeoutMs;
  // Bounded so a child that never stops writing cannot hold us here.
  for (size_t total = 0; total < (1u << 20);) {
    pollfd fds[2];
    nfds_t n = 0;
    if (master_ >= 0) fds[n++] = {master_, POLLIN, 0};
    if (pipeRead_ >= 0) fds[n++] = {pipeRead_, POLLIN, 0};
    if (n == 0) break;
    int r = poll(fds, n, wait);
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) break;
    bool any = false;
    for (nfds_t i = 0; i < n; ++i) {
      // POLLHUP and POLLERR are read as well, so end of file or an error is seen and not polled
      // for again.
      if (!(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
      char buf[65536];
      ssize_t len = read(fds[i].fd, buf, sizeof buf);
      if (len > 0) {
        any = true;
        total += static_cast<size_t>(len);
        if (fds[i].fd == master_)
          Feed(buf, static_cast<size_t>(len));
        else
          pipe_.append(buf, static_cast<size_t>(len));
      } else if (len == 0 || (errno != EAGAIN && errno != EINTR)) {
        // Once the child is gone the master reads give an error or zero; a pipe at end of file is
        // closed and the loop goes on with the master.
        if (fds[i].fd != pipeRead_) return got;  // the line is gone: don't spin on POLLHUP
        close(pipeRead_);
        pipeRead_ = -1;
        any = true;
      }
    }
    // A poll that reported nothing readable ends the batch.
    if (!any) break;
    got = true;
    wait = 0;
  }
  return got;
}

bool VtHarness::Reap(int options) {
  // The status is cached: waitpid succeeds only once. With WNOHANG this returns false while the
  // child runs; with 0 it blocks.
  if (reaped_) return true;
  if (pid_ <= 0) return false;
  for (;;) {
    int status = 0;
    pid_t r = waitpid(pid_, &status, options);
    if (r == pid_) {
      reaped_ = true;
      waitStatus_ = status;
      return true;
    }
    if (r < 0 && errno == EINTR) continue;
    return false;
  }
}

// Also reaps the child if it has already ended.
bool VtHarness::Running() { return pid_ > 0 && !Reap(WNOHANG); }

bool VtHarness::WaitQuiet(int quietMs, int timeoutMs) {
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  // Each Pump returns as soon as a batch has been read, so the loop ends only when a whole quietMs
  // passes with nothing. It gives up with false once timeoutMs has gone by.
  while (Pump(quietMs))
    if (MsLeft(deadline) == 0) return false;
  return true;
}

void VtHarness::Drain() {
  // The pty hands bytes over asynchronously: after the child is gone, read
  // until the line has been quiet for a moment.
  WaitQuiet(100);
}

bool VtHarness::WaitUntil(const std::function<bool()>& pred, const std::string& what,
                          int timeoutMs) {
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    // The predicate is checked before Running, so a screen reached just before the program exits
    // still counts; after an exit the last bytes are drained and it is checked again.
    if (pred()) return true;
    if (!Running()) {
      Drain();
      if (pred()) return true;
      ADD_FAILURE() << "The program ended (" << ReapedStatus().Describe() << ") before " << what
                    << "\n"
                    << Dump();
      return false;
    }
    int left = MsLeft(deadline);
    if (left == 0) {
      ADD_FAILURE() << "Timed out waiting for " << what << "\n" << Dump();
      return false;
    }
    // Slices of at most 100 ms keep the exit check and the deadline check frequent.
    Pump(std::min(left, 100));
  }
}

bool VtHarness::WaitForText(std::string_view text, int timeoutMs) {
  return WaitUntil([&] { return ScreenContains(text); },
                   "\"" + std::string(text) + "\" on the screen", timeoutMs);
}

bool VtHarness::WaitForRowText(int row, std::string_view text, int timeoutMs) {
  return WaitUntil([&] { return RowText(row).find(text) != std::string::npos; },
                   "\"" + std::string(text) + "\" on row " + std::to_string(row), timeoutMs);
}

bool VtHarness::WaitForRawOutput(std::string_view bytes, int timeoutMs) {
  return WaitUntil([&] { return raw_.find(bytes) != std::string::npos; },
                   "bytes \"" + std::string(bytes) + "\" in the output", timeoutMs);
}

namespace {

// An emulator like Screen that has been given the first Bytes of Raw.
void Replay(const VtScreen& screen, const std::string& raw, size_t bytes, VtScreen& into) {
  // A fresh emulator set up like the live one: the same UTF-8 decoding and the same size.
  into.SetUtf8(screen.Utf8());
  if (screen.Cols() != kCols || screen.Rows() != kRows) into.SetSize(screen.Cols(), screen.Rows());
  // A byte count past the end of the output replays all of it.
  into.Feed(raw.data(), std::min(bytes, raw.size()));
}

}  // namespace

// Rebuilds the screen from the start each time, so a test can see any earlier screen without
// touching screen_.
Cells VtHarness::ScreenAfter(size_t bytes) const {
  VtScreen again;
  Replay(screen_, raw_, bytes, again);
  return again.Snapshot();
}

bool VtHarness::ScrollsWholeScreen() const {
  VtScreen again;
  // The probe runs on a copy, so the live screen_ stays as it was.
  Replay(screen_, raw_, raw_.size(), again);
  return again.ProbeScrollsWholeScreen();
}

void VtHarness::Send(std::string_view bytes) {
  size_t done = 0;
  while (done < bytes.size() && master_ >= 0) {
    ssize_t n = write(master_, bytes.data() + done, bytes.size() - done);
    if (n > 0) {
      done += static_cast<size_t>(n);
    } else if (n < 0 && errno == EAGAIN) {
      // Both directions of the pty can fill up; reading here lets a child that is blocked on
      // writing go on and drain its input.
      Pump(10);  // the child may be waiting for us to read before it reads
    } else if (!(n < 0 && errno == EINTR)) {
      ADD_FAILURE() << "write to the pty: " << strerror(errno);
      return;
    }
  }
}

void VtHarness::HangUp() {
  // Pending output is read first. Closing the master hangs up the slave side, and no more output
  // can be read after that.
  Pump(0);
  if (master_ >= 0) close(master_);
  master_ = -1;
}

void VtHarness::ClosePipe() {
  if (pipeRead_ >= 0) close(pipeRead_);
  pipeRead_ = -1;
}

void VtHarness::Resize(int cols, int rows) {
  winsize ws{};
  ws.ws_col = static_cast<unsigned short>(cols);
  ws.ws_row = static_cast<unsigned short>(rows);
  // Only the kernel's window size changes; the emulated screen keeps its size.
  if (master_ >= 0) ioctl(master_, TIOCSWINSZ, &ws);
}

void VtHarness::SendSignal(int sig) {
  // No signal is sent after reaping, so a reused pid is never hit.
  if (pid_ > 0 && !reaped_) kill(pid_, sig);
}

ExitStatus VtHarness::WaitExit(int timeoutMs) {
  ExitStatus status;
  if (pid_ <= 0) return status;
  // Pumping while it waits lets a child blocked on writing finish. On the deadline the child is
  // killed and reaped, and TimedOut is set. Unstarted, it returns an empty status.
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  while (!Reap(WNOHANG)) {
    int left = MsLeft(deadline);
    if (left == 0) {
      ADD_FAILURE() << "The program did not end within " << timeoutMs << " ms\n" << Dump();
      kill(pid_, SIGKILL);
      Reap(0);
      status.TimedOut = true;
      return status;
    }
    Pump(std::min(left, 50));
  }
  Drain();
  return ReapedStatus();
}

ExitStatus VtHarness::ReapedStatus() const {
  ExitStatus status;
  status.Exited = WIFEXITED(waitStatus_);
  // Code is -1 when a signal ended the program; Signal is 0 when it exited.
  status.Code = status.Exited ? WEXITSTATUS(waitStatus_) : -1;
  status.Signal = WIFSIGNALED(waitStatus_) ? WTERMSIG(waitStatus_) : 0;
  return status;
}

bool VtHarness::ReadTermios(termios& out) const {
  // Read through the parent's slave descriptor, which still works after the child has ended.
  return slave_ >= 0 && tcgetattr(slave_, &out) == 0;
}

bool VtHarness::TermiosIsRaw() const {
  termios t{};
  if (!ReadTermios(t)) return false;
  // Raw as the program's screen code needs it: no echo, line editing, terminal signals or extended
  // input, no output processing, no CR to NL mapping, no flow control.
  return (t.c_lflag & (ECHO | ICANON | ISIG | IEXTEN)) == 0 && (t.c_oflag & OPOST) == 0 &&
         (t.c_iflag & (ICRNL | IXON)) == 0;
}

size_t VtHarness::CountInRawOutput(std::string_view bytes) const {
  // Counts matches that do not overlap: "aa" in "aaaa" counts 2. An empty needle returns 0 rather
  // than looping forever.
  if (bytes.empty()) return 0;
  size_t count = 0;
  for (size_t at = raw_.find(bytes); at != std::string::npos; at = raw_.find(bytes, at + bytes.size()))
    ++count;
  return count;
}

std::vector<std::string> CommandLine(const std::string& program) {
  std::vector<std::string> words;
#ifdef QUIRE_EMULATOR
  // QUIRE_EMULATOR is split on whitespace: "emu -L root" puts three words in front of the program.
  std::istringstream emulator(QUIRE_EMULATOR);
  for (std::string w; emulator >> w;) words.push_back(w);
#endif
  words.push_back(program);
  return words;
}

std::vector<pid_t> ChildrenOf(pid_t pid) {
  // Lists only the children of the process's main thread; if the process is gone, the list is
  // empty.
  std::ifstream in("/proc/" + std::to_string(pid) + "/task/" + std::to_string(pid) + "/children");
  std::vector<pid_t> children;
  for (pid_t child; in >> child;) children.push_back(child);
  return children;
}

pid_t ChildOf(pid_t pid) {
  const std::vector<pid_t> children = ChildrenOf(pid);
  return children.empty() ? -1 : children.front();
}

char StateOf(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const size_t close = stat.rfind(')');
  // The state comes after the last ')', because the command name can hold spaces or ')'. In "1234
  // (a b) S" the ')' is at 9 and the state 'S' at 11. An unreadable file gives '?'.
  return close == std::string::npos || close + 2 >= stat.size() ? '?' : stat[close + 2];
}

std::vector<std::string> DirEntries(const std::string& dir) {
  std::vector<std::string> names;
  std::error_code ec;
  for (std::filesystem::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
    names.push_back(it->path().filename().string());
  // An unreadable directory gives a single marker entry, so comparing it with an empty list fails
  // and shows why.
  if (ec) {
    ADD_FAILURE() << "cannot list " << dir << ": " << ec.message();
    return {"(unreadable: " + ec.message() + ")"};
  }
  // Sorted, so comparisons do not depend on the order the directory lists its entries.
  std::sort(names.begin(), names.end());
  return names;
}

std::vector<std::string> VtHarness::TmpDirEntries() const { return DirEntries(tmpDir_); }

void ExpectTerminalAsBefore(const VtHarness& h) {
  termios after{};
  ASSERT_TRUE(h.ReadTermios(after));
  // Compares the slave's settings now with those read at Start, before the program ran.
  EXPECT_TRUE(SameTermios(h.TermiosBefore(), after)) << TermiosDiff(h.TermiosBefore(), after);
}

}  // namespace vt
