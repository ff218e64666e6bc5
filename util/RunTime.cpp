#include "util/RunTime.h"

#include <cxxabi.h>
#include <dirent.h>
#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <typeinfo>
#include <vector>

#include "console/TermSupport.h"

namespace {

std::vector<ExitStep>& Steps() {
  static std::vector<ExitStep> steps;
  return steps;
}

// Precomputed for the signal handler, which may only use what is async-signal-safe.
char g_cleanupDir[4096];

void RemoveCleanupDir() {
  if (g_cleanupDir[0] != '\0') RemoveDirTree(g_cleanupDir);
  g_cleanupDir[0] = '\0';
}

void RunExitSteps() {
  auto& steps = Steps();
  while (!steps.empty()) {
    // Taken off before it runs, so a step that ends the run itself is not run twice.
    ExitStep step = steps.back();
    steps.pop_back();
    try {
      step();
    } catch (...) {
      // A failing step must not keep the later ones (the terminal's) from running.
    }
  }
}

void WriteAll(int fd, const char* s, size_t n) {
  while (n > 0) {
    ssize_t w = write(fd, s, n);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) return;  // a terminal or pipe that went away: nothing more to say
    s += w;
    n -= static_cast<size_t>(w);
  }
}

// The signals whose default ends the process, but SIGKILL and SIGPIPE (a
// failed write ends the run instead); the real-time ones come on top.
constexpr int kEnding[] = {SIGTERM, SIGHUP,  SIGINT,  SIGQUIT, SIGUSR1, SIGUSR2,   SIGALRM,
                           SIGVTALRM, SIGPROF, SIGIO, SIGPWR,  SIGXCPU, SIGXFSZ,   SIGSYS,
                           SIGTRAP, SIGABRT, SIGSEGV, SIGBUS,  SIGFPE,  SIGILL,    SIGSTKFLT};
// Those the kernel raises for a fault of our own, which recurs on return.
constexpr int kFaults[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGSYS};
struct sigaction g_before[NSIG];  // as found at start

bool WasIgnored(int sig) { return g_before[sig].sa_handler == SIG_IGN; }

template <typename F>
void ForEachEnding(F f) {
  for (int sig : kEnding) f(sig);
  for (int sig = SIGRTMIN; sig <= SIGRTMAX; ++sig) f(sig);
}

// The terminal given back with the cursor on a line of its own for the
// shell, the working directory removed, and the end by the signal, whoever
// sent it. A fault of our own goes on to what was there before (the
// default's core dump, or a checker's report) as it recurs.
extern "C" void OnEndingSignal(int sig, siginfo_t* info, void*) {
  TermSupportEndForShell();
  if (g_cleanupDir[0] != '\0') RemoveDirTree(g_cleanupDir);
  g_cleanupDir[0] = '\0';
  for (int fault : kFaults)
    if (sig == fault && info != nullptr && info->si_code > 0) {
      sigaction(sig, &g_before[sig], nullptr);
      return;
    }
  _exit(128 + sig);
}

pthread_t g_mainThread;
volatile sig_atomic_t g_resumed = 0;

// Whether a shell of our session could continue us once stopped: our parent
// is in our session but not in our process group.
bool ShellAbove() {
  const pid_t parent = getppid();
  return getsid(parent) == getsid(0) && getpgid(parent) != getpgrp();
}

// Stops the process by Sig (a stop signal at its default action), from a
// handler that holds it off; returns once continued.
void StopBy(int sig) {
  sigset_t stop;
  sigemptyset(&stop);
  sigaddset(&stop, sig);
  pthread_sigmask(SIG_UNBLOCK, &stop, nullptr);
  raise(sig);
  pthread_sigmask(SIG_BLOCK, &stop, nullptr);
}

extern "C" void OnStopSignal(int);

void CatchStops() {
  struct sigaction sa {};
  sa.sa_handler = OnStopSignal;
  sa.sa_flags = SA_RESTART;
  sigfillset(&sa.sa_mask);
  sigaction(SIGTSTP, &sa, nullptr);
}

// Continued (by fg, bg, or whoever stopped the process): the stop is caught
// again and the terminal taken back once in the foreground. The program's
// thread is woken from its wait to draw the screen again, even when another
// thread (the music's) took the signal.
void TakeTerminalBack() {
  CatchStops();
  // Continued behind the shell (bg), it stops again, as a program that
  // reaches for its terminal from there is stopped (SIGTTOU), so that the
  // shell's fg continues it in front. Without a shell that could, or with
  // such stops ignored, it goes on behind and draws nothing.
  while (!TermSupportResume()) {
    if (!TermSupportSuspended() || !ShellAbove() || WasIgnored(SIGTTOU)) return;
    StopBy(SIGTTOU);
  }
  g_resumed = 1;
  if (!pthread_equal(pthread_self(), g_mainThread)) pthread_kill(g_mainThread, SIGCONT);
}

// The terminal given back, then the stop itself with the default action;
// the process goes on from here when continued. The kernel drops that stop
// when no shell of the session could continue the process (a parent in
// another session, as under a translating pseudo-terminal, which continues
// it itself): then it stops with SIGSTOP.
extern "C" void OnStopSignal(int) {
  const int saved = errno;
  TermSupportSuspend();
  struct sigaction sa {};
  sa.sa_handler = SIG_DFL;
  sigaction(SIGTSTP, &sa, nullptr);
  if (ShellAbove())
    StopBy(SIGTSTP);
  else
    raise(SIGSTOP);
  TakeTerminalBack();
  errno = saved;
}

extern "C" void OnContinueSignal(int) {
  const int saved = errno;
  TakeTerminalBack();
  errno = saved;
}

// Set once the run is on its way out, and once standard output is lost: the
// code it then ends with.
bool g_halting = false;
int g_outputLostCode = 0;

[[noreturn]] void HaltWithError(const std::string& className, const std::string& message) {
  g_halting = true;
  RunExitSteps();
  std::string line = className + ": " + message + "\n";
  WriteAll(2, line.data(), line.size());
  std::exit(217);
}

std::string TypeName(const std::exception& e) {
  int status = 0;
  char* name = abi::__cxa_demangle(typeid(e).name(), nullptr, nullptr, &status);
  std::string result = (status == 0 && name) ? name : typeid(e).name();
  std::free(name);
  return result;
}

}  // namespace

void AddExitStep(ExitStep step) { Steps().push_back(step); }

void Halt(int code) {
  g_halting = true;
  RunExitSteps();
  std::exit(g_outputLostCode != 0 ? g_outputLostCode : code);
}

void InputEnded() { Halt(0); }

void OutputEnded(int err) {
  if (g_outputLostCode != 0) return;
  g_outputLostCode = 128 + (err == EPIPE ? SIGPIPE : SIGHUP);
  if (!g_halting) Halt(g_outputLostCode);
}

void RunTimeStart() {
  // A closed pipe or a vanished terminal must not end the run before its clean-up.
  signal(SIGPIPE, SIG_IGN);

  // One ignored at start (nohup, a background job of a shell without job
  // control) stays ignored.
  struct sigaction sa {};
  sa.sa_sigaction = OnEndingSignal;
  sa.sa_flags = SA_SIGINFO;
  sigfillset(&sa.sa_mask);  // one ending signal at a time
  const auto note = [](int sig) {
    struct sigaction now {};
    sigaction(sig, nullptr, &now);
    if (now.sa_sigaction != OnEndingSignal) g_before[sig] = now;  // not ours from an earlier start
  };
  ForEachEnding([&](int sig) {
    note(sig);
    if (!WasIgnored(sig)) sigaction(sig, &sa, nullptr);
  });
  note(SIGTTOU);
  note(SIGTSTP);

  TermSupportStart(0, 1);
  AddExitStep(TermSupportEnd);

  // Stops are caught only to give back a terminal made raw here, and stay
  // ignored when they were ignored from the start.
  if (!TermSupportActive() || WasIgnored(SIGTSTP)) return;
  g_mainThread = pthread_self();
  struct sigaction cont {};
  cont.sa_handler = OnContinueSignal;
  cont.sa_flags = SA_RESTART;
  sigfillset(&cont.sa_mask);
  sigaction(SIGCONT, &cont, nullptr);
  CatchStops();
}

bool TakeResumed() {
  if (!g_resumed) return false;
  g_resumed = 0;
  return true;
}

void RemoveDirOnExit(const std::string& dir) {
  if (dir.empty() || dir.size() >= sizeof g_cleanupDir) return;
  SignalsHeld held;  // a handler never sees half a path
  std::memcpy(g_cleanupDir, dir.c_str(), dir.size() + 1);
  AddExitStep(RemoveCleanupDir);
}

std::string CreateDirRemovedOnExit(const std::string& pattern) {
  std::string path = pattern;
  SignalsHeld held;
  if (!mkdtemp(path.data())) {
    // Said in one line that names the directory and why, its control bytes
    // shown as "?" so a name cannot steer the terminal.
    const int err = errno;
    const size_t slash = pattern.rfind('/');
    std::string dir = slash == std::string::npos ? "." : slash == 0 ? "/" : pattern.substr(0, slash);
    for (char& c : dir)
      if (static_cast<unsigned char>(c) < 32 || c == 127) c = '?';
    throw EInOutError(EInOutError::FromErrno(err).Code,
                      "cannot create a directory in " + dir + ": " + std::strerror(err));
  }
  RemoveDirOnExit(path);
  return path;
}

void RemoveDirTree(const char* dir) {
  int fd = open(dir, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd >= 0) {
    alignas(dirent64) char buf[4096];
    // Entries removed while the directory is being read may shift the rest:
    // read it again from the start until a pass finds nothing left to remove.
    for (int pass = 0; pass < 64; ++pass) {
      bool removed = false;
      lseek(fd, 0, SEEK_SET);
      for (;;) {
        ssize_t n = getdents64(fd, buf, sizeof buf);
        if (n <= 0) break;
        for (ssize_t off = 0; off < n;) {
          auto* d = reinterpret_cast<dirent64*>(buf + off);
          off += d->d_reclen;
          const char* name = d->d_name;
          if (name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'))) continue;
          if (unlinkat(fd, name, 0) == 0 || unlinkat(fd, name, AT_REMOVEDIR) == 0) removed = true;
        }
      }
      if (!removed) break;
    }
    close(fd);
  }
  rmdir(dir);
}

int RunProgram(void (*body)(int, char**), int argc, char** argv) {
  try {
    body(argc, argv);
  } catch (const Exception& e) {
    HaltWithError(e.ClassName(), e.what());
  } catch (const std::exception& e) {
    HaltWithError(TypeName(e), e.what());
  } catch (...) {
    HaltWithError("Exception", "unknown exception");
  }
  Halt(0);
}

EInOutError EInOutError::FromErrno(int err) {
  switch (err) {
    case ENOENT:
      return EInOutError(2, "File not found");
    case ENAMETOOLONG:
      return EInOutError(3, "Path not found");
    case EMFILE:
    case ENFILE:
      return EInOutError(4, "Too many open files");
    case EACCES:
    case EPERM:
    case EEXIST:
    case EISDIR:
    case EROFS:
    case ENOTEMPTY:
      return EInOutError(5, "Access denied");
    case EBADF:
      return EInOutError(6, "Invalid file handle");
    case EINTR:
    case EIO:
    case ENOSPC:
    case EPIPE:
    case EAGAIN:
      return EInOutError(101, "Disk write error");
    case ENOMEM:
    case EFAULT:
      return EInOutError(217, "Out of memory");
    case EINVAL:
      return EInOutError(218, "Invalid argument");
    default:
      return EInOutError(err, std::strerror(err));
  }
}
