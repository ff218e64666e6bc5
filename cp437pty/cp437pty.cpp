// Runs a program on a pseudo-terminal of its own and shows its code page 437
// output on a terminal that decodes UTF-8: characters are translated, controls
// and escape sequences pass as they are, and keys typed in UTF-8 reach the
// program as code page 437 bytes.
//
//   cp437pty PROGRAM [ARGUMENTS...]         runs it; its exit status is ours
//   cp437pty --auto PROGRAM [ARGUMENTS...]  the same on a terminal that decodes
//                                           UTF-8; elsewhere the program itself
//   cp437pty --probe                        asks the terminal whether it decodes
//                                           UTF-8: 0 yes, 1 no, 2 no answer
// "--" before PROGRAM ends our options. A program that cannot be run gives
// 127 when it is not found and 126 otherwise, as the shells do.
#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "cp437pty/CursorReport.h"
#include "cp437pty/Cp437Utf8.h"
#include "cp437pty/Utf8ToCp437.h"
#include "cp437pty/WordWrap.h"
#include "cp437pty/WriteAll.h"

namespace {

using Clock = std::chrono::steady_clock;

// Signals are handled in the main loop: the handler only writes them down.
int g_signalPipe[2] = {-1, -1};
volatile sig_atomic_t g_continued = 0;  // SIGCONTs so far

extern "C" void OnSignal(int sig) {
  const int saved = errno;
  if (sig == SIGCONT) g_continued = g_continued + 1;
  const char byte = static_cast<char>(sig);
  if (write(g_signalPipe[1], &byte, 1) < 0) {
    // the pipe is full: signals are already waiting to be handled
  }
  errno = saved;
}

// The user's terminal and its settings as found, for the handler of a
// signal that ends the process as well.
int g_terminalFd = -1;
termios g_terminalSaved{};
volatile sig_atomic_t g_terminalRaw = 0;
// The probe's test character is on the line, to be cleared on every way out.
volatile sig_atomic_t g_probeOnLine = 0;
constexpr char kClearLine[] = "\r\x1b[K";
// The output is a terminal taller than the magazine's 25 rows: a scroll
// region the program leaves behind would keep the shell to its top rows.
volatile sig_atomic_t g_tallWindow = 0;

void PutTerminalBack() {  // async-signal-safe
  if (!g_terminalRaw) return;
  g_terminalRaw = 0;
  tcsetattr(g_terminalFd, TCSANOW, &g_terminalSaved);
}

void LeaveWholeWindowScrolling() {  // async-signal-safe
  // Saved and restored around the reset, which homes the cursor.
  if (g_tallWindow) WriteAll(1, "\x1b" "7" "\x1b[r" "\x1b" "8", 7);
}

constexpr int kForwarded[] = {SIGTERM, SIGHUP, SIGINT, SIGQUIT};
// Needed whatever they were: the child's end, the window's size, a continue.
constexpr int kHeard[] = {SIGCHLD, SIGWINCH, SIGCONT};
// The other signals whose default ends the process (besides SIGKILL and
// the real-time ones).
constexpr int kFatal[] = {SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF, SIGIO,   SIGPWR,
                          SIGXCPU, SIGXFSZ, SIGSYS,  SIGTRAP,   SIGABRT, SIGSEGV, SIGBUS,
                          SIGFPE,  SIGILL,  SIGSTKFLT};
// Those the kernel raises for a fault in our own code, which recurs on return.
constexpr int kFaults[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGSYS};
struct sigaction g_heard {};
struct sigaction g_before[NSIG];  // as we were given them, and so the child gets them

bool WasIgnored(int sig) { return g_before[sig].sa_handler == SIG_IGN; }

// The terminal goes back as it was, and then the signal does what it did
// before: sent again, whoever sent it, while a fault recurs on return.
extern "C" void OnFatalSignal(int sig, siginfo_t* info, void*) {
  if (g_probeOnLine && write(1, kClearLine, sizeof kClearLine - 1) < 0) {
    // the terminal is gone: nothing to clear
  }
  PutTerminalBack();
  LeaveWholeWindowScrolling();
  sigaction(sig, &g_before[sig], nullptr);
  bool fault = false;
  for (int f : kFaults) fault = fault || (sig == f && info != nullptr && info->si_code > 0);
  if (!fault) raise(sig);
}

template <typename F>
void ForEachFatal(F f) {
  for (int sig : kFatal) f(sig);
  for (int sig = SIGRTMIN; sig <= SIGRTMAX; ++sig) f(sig);
}

// Every signal whose action we change.
template <typename F>
void ForEachChanged(F f) {
  for (int sig : kForwarded) f(sig);
  for (int sig : kHeard) f(sig);
  f(SIGTSTP);
  f(SIGPIPE);
  ForEachFatal(f);
}

void CatchSignals() {
  ForEachChanged([](int sig) { sigaction(sig, nullptr, &g_before[sig]); });
  g_heard.sa_handler = OnSignal;
  g_heard.sa_flags = SA_RESTART;
  sigfillset(&g_heard.sa_mask);
  // One that is ignored when we start stays ignored, for us and for the
  // child (nohup): it ends or stops nothing.
  for (int sig : kForwarded)
    if (!WasIgnored(sig)) sigaction(sig, &g_heard, nullptr);
  if (!WasIgnored(SIGTSTP)) sigaction(SIGTSTP, &g_heard, nullptr);
  for (int sig : kHeard) sigaction(sig, &g_heard, nullptr);
  signal(SIGPIPE, SIG_IGN);
  struct sigaction fatal {};
  fatal.sa_sigaction = OnFatalSignal;
  fatal.sa_flags = SA_SIGINFO | SA_RESTART;
  sigfillset(&fatal.sa_mask);
  ForEachFatal([&](int sig) {
    if (!WasIgnored(sig)) sigaction(sig, &fatal, nullptr);
  });
}

// In the child before exec: what it inherits is what we were given.
void UncatchSignals() {
  ForEachChanged([](int sig) { sigaction(sig, &g_before[sig], nullptr); });
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
}

// The outer terminal (standard input, else standard output): raw while we
// carry its keys, as it was on every way out.
class Terminal {
 public:
  Terminal() {
    for (int fd : {0, 1})
      if (g_terminalFd < 0 && isatty(fd) && tcgetattr(fd, &g_terminalSaved) == 0) g_terminalFd = fd;
    // The keys come from the terminal also when standard input is something
    // else (then the program's own): from the one on standard output.
    if (g_terminalFd == 0 || (g_terminalFd == 1 && (fcntl(1, F_GETFL) & O_ACCMODE) == O_RDWR)) {
      keys_ = g_terminalFd;
    } else if (g_terminalFd == 1) {
      if (const char* name = ttyname(1)) keys_ = opened_ = open(name, O_RDONLY | O_NOCTTY | O_CLOEXEC);
    }
  }
  ~Terminal() {
    PutBack();
    if (opened_ >= 0) close(opened_);
  }
  Terminal(const Terminal&) = delete;
  Terminal& operator=(const Terminal&) = delete;

  bool Found() const { return g_terminalFd >= 0; }
  // Whether it is standard input.
  bool IsInput() const { return g_terminalFd == 0; }
  // Where its keys are read; -1 for none.
  int KeysFd() const { return keys_; }
  const termios& Saved() const { return g_terminalSaved; }
  bool IsRaw() const { return g_terminalRaw != 0; }
  // Whether we may change it: no shell has put another job in front of us.
  bool InForeground() const {
    if (!Found()) return true;
    const pid_t front = tcgetpgrp(g_terminalFd);
    return front < 0 || front == getpgrp();
  }
  void MakeRaw() {
    if (!Found()) return;
    termios raw = g_terminalSaved;
    cfmakeraw(&raw);
    g_terminalRaw = 1;
    tcsetattr(g_terminalFd, TCSANOW, &raw);
  }
  void PutBack() { PutTerminalBack(); }
  // The terminal's size; 80 x 25 when it cannot be read.
  winsize Size() const {
    winsize ws{};
    if (!Found() || ioctl(g_terminalFd, TIOCGWINSZ, &ws) != 0 || ws.ws_col == 0 || ws.ws_row == 0) {
      ws = winsize{};
      ws.ws_col = 80;
      ws.ws_row = 25;
    }
    return ws;
  }

 private:
  int keys_ = -1;
  int opened_ = -1;
};

// Whether a shell's job control can continue us once stopped: our parent is
// in our session but not in our process group. Elsewhere (a group without
// one, which the kernel does not stop on SIGTSTP either) a stop would be for good.
bool CanBeContinued() {
  const pid_t parent = getppid();
  return getsid(parent) == getsid(0) && getpgid(parent) != getpgrp();
}

// Whether SIGTTOU, ignored or held off, would not stop us.
bool IgnoresTtyStops() {
  struct sigaction now {};
  sigaction(SIGTTOU, nullptr, &now);
  sigset_t held;
  sigprocmask(SIG_BLOCK, nullptr, &held);
  return now.sa_handler == SIG_IGN || sigismember(&held, SIGTTOU) == 1;
}

// Stops as a shell's job does, with the terminal as it was found. Returns
// whether a SIGCONT came, which then waits in the signal pipe.
bool StopSelf(Terminal& term) {
  term.PutBack();
  if (!CanBeContinued() || WasIgnored(SIGTSTP)) return false;
  const sig_atomic_t continued = g_continued;
  signal(SIGTSTP, SIG_DFL);
  raise(SIGTSTP);
  sigaction(SIGTSTP, &g_heard, nullptr);
  return g_continued != continued;
}

constexpr int kTimedOut = 0, kReadable = 1;

// How long after the probe's question a cursor report among the keys is
// still its answer; later it is a key (Shift+F3 on some terminals).
constexpr auto kLateAnswerFor = std::chrono::seconds(5);

// Waits for a key until Deadline (none: no limit) with the terminal raw,
// suspending and resuming on the way. Returns kReadable, kTimedOut, or the
// negated number of a signal that ends the wait.
int AwaitKey(Terminal& term, const Clock::time_point* deadline) {
  for (;;) {
    int timeout = -1;
    if (deadline) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(*deadline - Clock::now());
      timeout = left.count() > 0 ? static_cast<int>(left.count()) : 0;
    }
    pollfd fds[2] = {{g_signalPipe[0], POLLIN, 0}, {0, POLLIN, 0}};
    const int r = poll(fds, 2, timeout);
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) return kTimedOut;
    if (fds[0].revents & POLLIN) {
      char sigs[64];
      const ssize_t n = read(g_signalPipe[0], sigs, sizeof sigs);
      for (ssize_t i = 0; i < n; ++i) {
        const int sig = sigs[i];
        if (sig == SIGTSTP) {
          if (!StopSelf(term)) term.MakeRaw();
        } else if (sig == SIGCONT) {
          if (term.InForeground()) term.MakeRaw();
        } else if (sig != SIGCHLD && sig != SIGWINCH) {
          return -sig;
        }
      }
    }
    if (fds[1].revents) return kReadable;
  }
}

struct ProbeOutcome {
  bool Asked = false;           // the question went out
  Clock::time_point AskedAt{};  // just before
  int Answer = 2;               // 0 decodes UTF-8, 1 does not, 2 no answer
  int Signal = 0;               // a signal ended the wait
};

// Writes a two-byte UTF-8 character at the start of the line and asks where
// the cursor went: column 2 when the terminal decoded it, 3 when it showed
// two characters. The line is cleared again afterwards. The answer is taken
// out of what the terminal sends; keys typed meanwhile are added to Keys in
// order. The wait is bounded as a whole; an answer still to come is for
// Report to take out later. The terminal is left raw.
ProbeOutcome Probe(Terminal& term, CursorReportFilter& report, std::string& keys) {
  ProbeOutcome o;
  if (!isatty(0) || !isatty(1)) return o;
  term.MakeRaw();
  g_probeOnLine = 1;
  o.AskedAt = Clock::now();  // before it can be answered
  if (!WriteAll(1, "\r\xc3\xa9\x1b[6n", 7)) {
    g_probeOnLine = 0;
    return o;
  }
  o.Asked = true;
  const Clock::time_point deadline = o.AskedAt + std::chrono::milliseconds(1000);
  while (!report.Found()) {
    const int r = AwaitKey(term, &deadline);
    if (r < 0) o.Signal = -r;
    if (r != kReadable) break;
    char buf[256];
    const ssize_t n = read(0, buf, sizeof buf);
    if (n > 0)
      report.Feed(buf, static_cast<size_t>(n), keys);
    else if (n == 0 || (errno != EAGAIN && errno != EINTR))
      break;  // the terminal is gone
  }
  WriteAll(1, kClearLine, sizeof kClearLine - 1);
  g_probeOnLine = 0;
  if (report.Found()) o.Answer = report.Column() == 2 ? 0 : report.Column() == 3 ? 1 : 2;
  return o;
}

// Whether the locale's character set is UTF-8. A locale that is named but
// not installed still tells what the terminal was set up for.
bool LocaleIsUtf8() {
  if (std::setlocale(LC_CTYPE, "")) return std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
  std::string name;
  for (const char* var : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    const char* value = std::getenv(var);
    if (value && *value) {
      name = value;
      break;
    }
  }
  for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return name.find("utf-8") != std::string::npos || name.find("utf8") != std::string::npos;
}

// A window too small for the 80 x 25 screen of Program: the reader is told
// so, in lines broken between words, and chooses. Returns 0 to go on, else
// the exit status.
int SmallWindowNote(Terminal& term, const char* program) {
  if (!term.IsInput()) return 0;
  const winsize ws = term.Size();
  if (ws.ws_col >= 80 && ws.ws_row >= 25) return 0;
  const int out = isatty(1) ? 1 : 2;
  const char* slash = std::strrchr(program, '/');
  const std::string name = slash && slash[1] ? slash + 1 : program;
  const std::string text = name + " needs a window of at least 80x25; this one is " +
                           std::to_string(ws.ws_col) + "x" + std::to_string(ws.ws_row) +
                           ". Resize it, or run it in: tmux new -x 80 -y 25. Press Enter to go "
                           "on anyway, or Ctrl+C to stop.";
  std::string note;
  for (const std::string& line : WrapWords(text, ws.ws_col)) {
    if (!note.empty()) note += "\r\n";
    note += line;
  }
  term.MakeRaw();
  WriteAll(out, note);
  for (;;) {
    const int r = AwaitKey(term, nullptr);
    if (r < 0) return 128 - r;
    char c = 0;
    const ssize_t n = read(0, &c, 1);
    if (n == 1 && (c == '\r' || c == '\n' || c == '\x03')) {
      WriteAll(out, "\r\n", 2);
      return c == '\x03' ? 128 + SIGINT : 0;
    }
    if (n == 0 || (n < 0 && errno != EAGAIN && errno != EINTR)) return 1;  // the terminal is gone
  }
}

// The status of a program that could not be run, as the shells give it.
int ExecFailureStatus(int err) { return err == ENOENT ? 127 : 126; }

// Says on our standard error why Program could not be run; returns the status.
int ReportExecFailure(const char* program, int err) {
  struct stat st {};
  // exec finds a directory not runnable; the shells name it for what it is
  if (err == EACCES && std::strchr(program, '/') && stat(program, &st) == 0 && S_ISDIR(st.st_mode))
    err = EISDIR;
  std::fprintf(stderr, "cp437pty: %s: %s\n", program, std::strerror(err));
  return ExecFailureStatus(err);
}

// The child: the pty is its terminal. Keys that come from something other
// than a terminal are its own standard input, so it reads them to their end.
// Should exec fail, its errno goes to ExecReport (closed by a successful one).
[[noreturn]] void RunChild(int slave, char** argv, bool keysFromTerminal, int execReport) {
  setsid();
  ioctl(slave, TIOCSCTTY, 0);
  execReport = fcntl(execReport, F_DUPFD_CLOEXEC, 3);  // clear of the descriptors set below
  for (int fd = keysFromTerminal ? 0 : 1; fd < 3; ++fd) dup2(slave, fd);
  if (slave > 2) close(slave);
  UncatchSignals();
  execvp(argv[0], argv);
  const int err = errno;
  if (write(execReport, &err, sizeof err) < 0) {
    // the parent is gone
  }
  _exit(ExecFailureStatus(err));
}

// In the parent: the errno of the child's failed exec, 0 once it has run.
int ExecError(int execReport) {
  int err = 0;
  ssize_t n;
  do n = read(execReport, &err, sizeof err);
  while (n < 0 && errno == EINTR);
  return n == static_cast<ssize_t>(sizeof err) ? err : 0;
}

int ExitCode(int status) {
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return 1;
}

// Whether Pid has a handler of its own for Sig.
bool Catches(pid_t pid, int sig) {
  const std::string path = "/proc/" + std::to_string(pid) + "/status";
  FILE* f = std::fopen(path.c_str(), "re");
  if (!f) return false;
  unsigned long long caught = 0;
  bool found = false;
  char line[256];
  while (!found && std::fgets(line, sizeof line, f)) found = std::sscanf(line, "SigCgt: %llx", &caught) == 1;
  std::fclose(f);
  return found && ((caught >> (sig - 1)) & 1) != 0;
}

class Relay {
 public:
  // LateReport, when given, takes the answer to the probe's question out of
  // the keys, should it still come before LateUntil.
  Relay(int master, pid_t child, Terminal& term, bool translate, CursorReportFilter* lateReport,
        Clock::time_point lateUntil)
      : master_(master),
        child_(child),
        term_(term),
        translate_(translate),
        report_(lateReport),
        reportUntil_(lateUntil) {}

  // Carries bytes both ways until the child has ended and what it wrote is
  // relayed; returns the exit status. EarlyKeys were typed before it started.
  // The pty is closed on the way out.
  int Run(const std::string& earlyKeys) {
    keysOpen_ = term_.KeysFd() >= 0;
    awaitingFront_ = term_.Found() && !term_.IsRaw();  // started in the background
    PassSize();
    AddKeys(earlyKeys.data(), earlyKeys.size());
    while (!Ended()) {
      pollfd fds[3];
      nfds_t n = 0;
      fds[n++] = {g_signalPipe[0], POLLIN, 0};
      const nfds_t masterAt = masterOpen_ ? n : 0;
      if (masterOpen_)
        fds[n++] = {master_, static_cast<short>(POLLIN | (keys_.empty() ? 0 : POLLOUT)), 0};
      const nfds_t keysAt = ReadingKeys() ? n : 0;
      if (keysAt) fds[n++] = {term_.KeysFd(), POLLIN, 0};
      const int r = poll(fds, n, Timeout());
      if (r < 0 && errno != EINTR) break;
      if (r > 0) {
        if (fds[0].revents & POLLIN) HandleSignals();
        if (masterAt && masterOpen_ && fds[masterAt].revents) {
          if (fds[masterAt].revents & (POLLIN | POLLHUP | POLLERR)) ReadOutput();
          if (masterOpen_ && (fds[masterAt].revents & POLLOUT)) WriteKeys();
        }
        if (keysAt && masterOpen_ && fds[keysAt].revents) ReadKeys();
      }
      Tick();
    }
    CloseMaster();
    WaitForEnd();
    if (outputOpen_ && term_.InForeground()) LeaveWholeWindowScrolling();
    // A child that had to be hung up on our signal did not end by it; output
    // that could not be delivered is no success, whenever it was lost.
    if (hungUp_ && endSignal_) return 128 + endSignal_;
    return outputOpen_ ? ExitCode(status_) : 128 + SIGHUP;
  }

 private:
  static constexpr size_t kMaxKeys = 1 << 16;
  // The pty hands bytes over asynchronously: once the child has ended or
  // stopped, its output is read until the line has been quiet this long...
  static constexpr auto kQuiet = std::chrono::milliseconds(100);
  // ...or for this long at most (not counting a terminal slow to take them),
  // so that processes it left holding the line do not hold us.
  static constexpr auto kDrainBound = std::chrono::milliseconds(1000);
  // How long the child has to stop on SIGTSTP, and to end on a signal
  // passed on or a hang-up, before it is made to.
  static constexpr auto kGrace = std::chrono::milliseconds(1500);
  // How often a job continued in the background looks whether it is in front.
  static constexpr auto kForegroundCheck = std::chrono::milliseconds(250);
  // How long the beginning of a late report is held before it counts as keys
  // (ESC alone is the Esc key).
  static constexpr auto kHold = std::chrono::milliseconds(50);
  static constexpr Clock::time_point kNever = Clock::time_point::max();

  bool Draining() const { return reaped_ || (suspending_ && childStopped_); }
  Clock::time_point DrainEnd() const { return std::min(lastOutput_ + kQuiet, drainStart_ + kDrainBound); }
  void StartDraining() { drainStart_ = lastOutput_ = Clock::now(); }

  bool Ended() const {
    return reaped_ && (!masterOpen_ || cut_ || Clock::now() >= DrainEnd());
  }

  bool ReadingKeys() const {
    return keysOpen_ && masterOpen_ && keys_.size() < kMaxKeys && term_.IsRaw() && !suspending_;
  }

  int Timeout() const {
    Clock::time_point next = kNever;
    if (report_ && report_->Holding()) next = std::min(next, holdUntil_);
    next = std::min({next, stopBy_, hangUpAt_, killAt_});
    if (Draining()) next = std::min(next, DrainEnd());
    if (awaitingFront_) next = std::min(next, Clock::now() + kForegroundCheck);
    if (next == kNever) return -1;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(next - Clock::now());
    return left.count() < 0 ? 0 : static_cast<int>(left.count()) + 1;
  }

  // What is due by now.
  void Tick() {
    const Clock::time_point now = Clock::now();
    if (report_ && report_->Holding() && now >= holdUntil_) GiveUpReport();
    if (now >= stopBy_) {
      stopBy_ = kNever;
      if (!reaped_ && !childStopped_) kill(-child_, SIGSTOP);
    }
    if (now >= hangUpAt_) {
      hangUpAt_ = kNever;
      HangUp();
    }
    if (now >= killAt_) {
      killAt_ = kNever;
      if (!reaped_) kill(-child_, SIGKILL);
    }
    if (suspending_ && childStopped_ && now >= DrainEnd()) FinishSuspend();
    if (awaitingFront_ && term_.InForeground()) Resume();
  }

  void HandleSignals() {
    char sigs[64];
    ssize_t n = read(g_signalPipe[0], sigs, sizeof sigs);
    for (ssize_t i = 0; i < n; ++i) {
      const int sig = sigs[i];
      if (sig == SIGCHLD) {
        Reap();
      } else if (sig == SIGWINCH) {
        PassSize();
      } else if (sig == SIGTSTP) {
        Suspend();
      } else if (sig == SIGCONT) {
        Resume();
      } else {
        PassOn(sig);
      }
    }
  }

  // The program hears the signal and ends itself, cleaning up; one that
  // does not within a moment is hung up.
  void PassOn(int sig) {
    if (reaped_) {
      cut_ = true;  // only its last output was still being read
      return;
    }
    kill(child_, sig);
    if (childStopped_) ContinueChild();  // a stopped one would not hear it
    suspending_ = false;
    stopBy_ = kNever;
    if (endSignal_ == 0) {
      endSignal_ = sig;
      hangUpAt_ = Clock::now() + kGrace;
    }
  }

  void PassSize() {
    winsize ws = term_.Size();
    g_tallWindow = isatty(1) && ws.ws_row > 25;
    if (masterOpen_) ioctl(master_, TIOCSWINSZ, &ws);  // the child gets its own SIGWINCH when it changed
  }

  // The program is asked to stop as on Ctrl+Z, so that it can put its
  // terminal right first (one without a handler of its own is stopped);
  // once it has and its output is relayed, we stop as a shell's job.
  void Suspend() {
    if (reaped_ || endSignal_ || hungUp_ || suspending_) return;
    suspending_ = true;
    if (childStopped_) {
      StartDraining();
    } else if (Catches(child_, SIGTSTP)) {
      kill(-child_, SIGTSTP);
      stopBy_ = Clock::now() + kGrace;
    } else {
      kill(-child_, SIGSTOP);
    }
  }

  // The terminal as it was found, then we stop; at once resumed when
  // nobody could continue us.
  void FinishSuspend() {
    suspending_ = false;
    if (outputOpen_ && term_.InForeground()) LeaveWholeWindowScrolling();
    if (!StopSelf(term_)) Resume();
  }

  // Continued in front, the program goes on too. In the background the
  // terminal is left alone until we are in front again; a program we
  // stopped stays stopped until then, since what it would draw there would
  // land on the shell's screen. Once in front it hears SIGCONT (a screen
  // the shell drew over is drawn again).
  void Resume() {
    suspending_ = false;
    stopBy_ = kNever;
    awaitingFront_ = !term_.InForeground();
    if (!awaitingFront_) {
      term_.MakeRaw();
      PassSize();
    }
    if (!awaitingFront_ || !childStopped_) ContinueChild();
  }

  void ContinueChild() {
    childStopped_ = false;
    if (!reaped_) kill(-child_, SIGCONT);
  }

  // The program's terminal hangs up: its process group and the one in front
  // on its terminal hear it, and the program is killed when it holds on.
  void HangUp() {
    if (hungUp_) return;
    hungUp_ = true;
    suspending_ = false;
    stopBy_ = kNever;
    if (!reaped_) {
      const pid_t front = master_ >= 0 ? tcgetpgrp(master_) : -1;
      for (int sig : {SIGHUP, SIGCONT}) {
        kill(-child_, sig);
        if (front > 0 && front != child_) kill(-front, sig);
      }
      killAt_ = Clock::now() + kGrace;
    }
    CloseMaster();
  }

  void CloseMaster() {
    if (master_ >= 0) close(master_);
    master_ = -1;
    masterOpen_ = false;
  }

  void Reap() {
    for (;;) {
      int status = 0;
      const pid_t r = waitpid(child_, &status, WNOHANG | WUNTRACED);
      if (r < 0 && errno == EINTR) continue;
      if (r != child_) return;
      if (WIFSTOPPED(status)) {
        childStopped_ = true;
        stopBy_ = kNever;
        if (endSignal_ || hungUp_) {
          ContinueChild();  // it is to end, not stop
        } else {
          suspending_ = true;  // asked to, or it stopped itself: we stop with it
          StartDraining();
        }
        continue;
      }
      reaped_ = true;
      status_ = status;
      suspending_ = false;
      StartDraining();
      return;
    }
  }

  void WaitForEnd() {
    while (!reaped_) {
      int status = 0;
      const pid_t r = waitpid(child_, &status, WUNTRACED);
      if (r == child_ && WIFSTOPPED(status)) {
        kill(-child_, SIGCONT);
      } else if (r == child_) {
        reaped_ = true;
        status_ = status;
      } else if (errno != EINTR) {
        return;
      }
    }
  }

  void ReadOutput() {
    char buf[16384];
    ssize_t n = read(master_, buf, sizeof buf);
    if (n > 0) {
      const char* data = buf;
      size_t len = static_cast<size_t>(n);
      if (translate_) {
        out_.clear();
        translator_.Translate(buf, len, out_);
        data = out_.data();
        len = out_.size();
      }
      const Clock::time_point start = Clock::now();
      if (!WriteAll(1, data, len)) {
        // The output went away: as a pipe's writer, the program ends with it.
        outputOpen_ = false;
        HangUp();
        return;
      }
      lastOutput_ = Clock::now();
      drainStart_ += lastOutput_ - start;
    } else if (n == 0 || (errno != EAGAIN && errno != EINTR)) {
      masterOpen_ = false;  // every descriptor of the child's side is closed
    }
  }

  void ReadKeys() {
    char buf[4096];
    ssize_t n = read(term_.KeysFd(), buf, sizeof buf);
    if (n > 0) {
      if (report_ && Clock::now() >= reportUntil_) {
        GiveUpReport();  // too late to be the answer: keys such as Shift+F3
        report_ = nullptr;
      }
      if (report_ && !report_->Found()) {
        std::string keys;
        report_->Feed(buf, static_cast<size_t>(n), keys);
        if (report_->Holding()) holdUntil_ = Clock::now() + kHold;
        AddKeys(keys.data(), keys.size());
      } else {
        AddKeys(buf, static_cast<size_t>(n));
      }
    } else if (n == 0 || (errno != EAGAIN && errno != EINTR)) {
      // The terminal is gone: for the program its terminal hangs up.
      keysOpen_ = false;
      if (!reaped_) kill(child_, SIGHUP);
    }
  }

  void GiveUpReport() {
    std::string keys;
    report_->Flush(keys);
    AddKeys(keys.data(), keys.size());
  }

  void AddKeys(const char* data, size_t len) {
    if (translate_)
      decoder_.Decode(data, len, keys_);
    else
      keys_.append(data, len);
    WriteKeys();
  }

  void WriteKeys() {
    while (!keys_.empty() && masterOpen_) {
      ssize_t n = write(master_, keys_.data(), keys_.size());
      if (n > 0) {
        keys_.erase(0, static_cast<size_t>(n));
      } else if (n < 0 && errno == EINTR) {
        continue;
      } else {
        return;  // full (EAGAIN): the rest goes when the line has room
      }
    }
  }

  int master_;
  pid_t child_;
  Terminal& term_;
  bool translate_;
  CursorReportFilter* report_;
  Clock::time_point reportUntil_;
  Cp437ToUtf8 translator_;
  Utf8ToCp437 decoder_;
  std::string out_;
  std::string keys_;
  bool masterOpen_ = true;
  bool keysOpen_ = false;
  bool outputOpen_ = true;
  bool reaped_ = false;
  bool childStopped_ = false;  // stopped, and not continued by us since
  bool suspending_ = false;    // to stop once the child has and its output is relayed
  bool awaitingFront_ = false;
  bool hungUp_ = false;
  bool cut_ = false;
  int endSignal_ = 0;  // the first signal passed on
  int status_ = 0;
  Clock::time_point lastOutput_ = Clock::now();
  Clock::time_point drainStart_ = Clock::now();
  Clock::time_point holdUntil_ = kNever;
  Clock::time_point stopBy_ = kNever;
  Clock::time_point hangUpAt_ = kNever;
  Clock::time_point killAt_ = kNever;
};

}  // namespace

int main(int argc, char** argv) {
  constexpr char kUsage[] =
      "usage: cp437pty [--auto] [--] PROGRAM [ARGUMENTS...]\n"
      "       cp437pty --probe\n"
      "       cp437pty --help\n";
  const auto is = [&](int i, const char* option) {
    return i < argc && std::strcmp(argv[i], option) == 0;
  };
  if (argc == 2 && is(1, "--help")) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  const bool probeOnly = argc == 2 && is(1, "--probe");
  const bool automatic = is(1, "--auto");
  int first = automatic ? 2 : 1;
  const bool optionsEnded = is(first, "--");
  if (optionsEnded) ++first;
  char** program = argv + first;
  if (!probeOnly && (program[0] == nullptr || (!optionsEnded && program[0][0] == '-'))) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  // Descriptors 0-2 closed at start would be taken by our own pipe and pty.
  for (int fd = 0; fd < 3; ++fd)
    if (fcntl(fd, F_GETFD) < 0 && errno == EBADF) {
      const int null = open("/dev/null", O_RDWR);
      if (null > fd) close(null);
    }
  if (pipe2(g_signalPipe, O_CLOEXEC | O_NONBLOCK) != 0) {
    std::perror("cp437pty: pipe");
    return 1;
  }
  // Before the terminal is changed, so that every signal finds it put back.
  CatchSignals();
  Terminal term;
  CursorReportFilter report;
  std::string earlyKeys;  // typed while the terminal was asked
  bool translate = true, answerToCome = false;
  Clock::time_point probeAskedAt{};
  if (probeOnly || automatic) {
    if (automatic) {
      if (const int stop = SmallWindowNote(term, program[0])) return stop;
    }
    const ProbeOutcome probe = Probe(term, report, earlyKeys);
    if (probe.Signal) return 128 + probe.Signal;
    if (probeOnly) return probe.Answer;
    // Not a terminal: the bytes go out as they are. One that does not
    // answer is taken to be what the locale says.
    translate = isatty(1) && (probe.Answer == 0 || (probe.Answer == 2 && LocaleIsUtf8()));
    answerToCome = probe.Asked && !report.Found();
    probeAskedAt = probe.AskedAt;
    // The program runs directly, unless keys typed meanwhile or an answer
    // still to come need us in between.
    if (!translate && !answerToCome && earlyKeys.empty()) {
      term.PutBack();
      UncatchSignals();
      execvp(program[0], program);
      return ReportExecFailure(program[0], errno);
    }
  }

  // Started behind the shell, we stop before the program starts, as a
  // program that reaches for its terminal from there is stopped (SIGTTOU),
  // until the shell's fg: nothing of it reaches the shell's screen.
  // Without a shell that could continue us, or with such stops ignored, the
  // program runs and the terminal is left alone until we are in front.
  while (term.Found() && !term.InForeground() && CanBeContinued() && !IgnoresTtyStops()) raise(SIGTTOU);

  // The program's terminal starts with the settings and the size of ours.
  termios settings = term.Saved();
  winsize size = term.Size();
  int master = -1, slave = -1;
  if (openpty(&master, &slave, nullptr, term.Found() ? &settings : nullptr, &size) != 0) {
    std::perror("cp437pty: openpty");
    return 1;
  }
  fcntl(master, F_SETFD, FD_CLOEXEC);
  int execReport[2];
  if (pipe2(execReport, O_CLOEXEC) != 0) {
    std::perror("cp437pty: pipe");
    return 1;
  }
  const pid_t child = fork();
  if (child < 0) {
    std::perror("cp437pty: fork");
    return 1;
  }
  if (child == 0) {
    close(master);
    RunChild(slave, program, term.IsInput(), execReport[1]);
  }
  close(slave);
  close(execReport[1]);
  const int execError = ExecError(execReport[0]);
  close(execReport[0]);
  if (execError) {
    waitpid(child, nullptr, 0);
    term.PutBack();
    return ReportExecFailure(program[0], execError);
  }
  fcntl(master, F_SETFL, fcntl(master, F_GETFL) | O_NONBLOCK);
  if (term.InForeground()) term.MakeRaw();
  Relay relay(master, child, term, translate, answerToCome ? &report : nullptr,
              probeAskedAt + kLateAnswerFor);
  return relay.Run(earlyKeys);  // the outer terminal is given back as term goes
}
