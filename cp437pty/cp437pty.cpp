// Runs a program on a pseudo-terminal of its own and shows its code page 437
// output on a terminal that decodes UTF-8: characters are translated, controls
// and escape sequences pass as they are, keys go to the program unchanged.
//
//   cp437pty PROGRAM [ARGUMENTS...]         runs it; its exit status is ours
//   cp437pty --auto PROGRAM [ARGUMENTS...]  the same on a terminal that decodes
//                                           UTF-8; elsewhere the program itself
//   cp437pty --probe                        asks the terminal whether it decodes
//                                           UTF-8: 0 yes, 1 no, 2 no answer
#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "cp437pty/Cp437Utf8.h"

namespace {

int g_signalPipe[2] = {-1, -1};

extern "C" void OnSignal(int sig) {
  const int saved = errno;
  const char byte = static_cast<char>(sig);
  if (write(g_signalPipe[1], &byte, 1) < 0) {
    // the pipe is full: signals are already waiting to be handled
  }
  errno = saved;
}

constexpr int kForwarded[] = {SIGTERM, SIGHUP, SIGINT, SIGQUIT};

// Writes everything to a blocking descriptor; false when it is gone.
bool WriteAll(int fd, const char* data, size_t len) {
  while (len > 0) {
    ssize_t n = write(fd, data, len);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data += n;
    len -= static_cast<size_t>(n);
  }
  return true;
}

// The outer terminal (standard input, else standard output) in raw mode for
// as long as the object lives.
class RawTerminal {
 public:
  RawTerminal() {
    for (int fd : {0, 1})
      if (fd_ < 0 && isatty(fd) && tcgetattr(fd, &saved_) == 0) fd_ = fd;
    if (fd_ < 0) return;
    termios raw = saved_;
    cfmakeraw(&raw);
    tcsetattr(fd_, TCSANOW, &raw);
  }
  ~RawTerminal() {
    if (fd_ >= 0) tcsetattr(fd_, TCSANOW, &saved_);
  }
  RawTerminal(const RawTerminal&) = delete;
  RawTerminal& operator=(const RawTerminal&) = delete;

  bool Active() const { return fd_ >= 0; }
  const termios& Saved() const { return saved_; }
  // The terminal's size; 80 x 25 when it cannot be read.
  winsize Size() const {
    winsize ws{};
    if (fd_ < 0 || ioctl(fd_, TIOCGWINSZ, &ws) != 0 || ws.ws_col == 0 || ws.ws_row == 0) {
      ws = winsize{};
      ws.ws_col = 80;
      ws.ws_row = 25;
    }
    return ws;
  }
  int Fd() const { return fd_; }

 private:
  int fd_ = -1;
  termios saved_{};
};

// Reads one byte within TimeoutMs; false on time-out or end of input.
bool ReadByte(int fd, char& c, int timeoutMs) {
  pollfd p{fd, POLLIN, 0};
  for (;;) {
    int r = poll(&p, 1, timeoutMs);
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) return false;
    ssize_t n = read(fd, &c, 1);
    if (n < 0 && errno == EINTR) continue;
    return n == 1;
  }
}

// Writes a two-byte UTF-8 character at the start of the line and asks where
// the cursor went: column 2 when the terminal decoded it, 3 when it showed
// two characters. The line is cleared again afterwards.
int Probe() {
  if (!isatty(0) || !isatty(1)) return 2;
  RawTerminal raw;
  if (!WriteAll(1, "\r\xc3\xa9\x1b[6n", 7)) return 2;
  std::string answer;
  char c;
  while (answer.size() < 32 && ReadByte(0, c, 1000)) {
    answer += c;
    if (c == 'R') break;
  }
  WriteAll(1, "\r\x1b[K", 4);
  const size_t semicolon = answer.rfind(';');
  if (answer.empty() || answer.back() != 'R' || semicolon == std::string::npos) return 2;
  const std::string column = answer.substr(semicolon + 1, answer.size() - semicolon - 2);
  if (column == "2") return 0;
  if (column == "3") return 1;
  return 2;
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

// The terminal itself decides; one that does not answer is taken to be what
// the locale says.
bool TerminalWantsUtf8() {
  if (!isatty(1)) return false;  // not a terminal: the bytes go out as they are
  switch (Probe()) {
    case 0: return true;
    case 1: return false;
    default: return LocaleIsUtf8();
  }
}

[[noreturn]] void RunChild(int slave, char** argv) {
  setsid();
  ioctl(slave, TIOCSCTTY, 0);
  for (int fd = 0; fd < 3; ++fd) dup2(slave, fd);
  if (slave > 2) close(slave);
  for (int sig : kForwarded) signal(sig, SIG_DFL);
  signal(SIGCHLD, SIG_DFL);
  signal(SIGWINCH, SIG_DFL);
  signal(SIGPIPE, SIG_DFL);
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
  execvp(argv[0], argv);
  std::fprintf(stderr, "cp437pty: %s: %s\r\n", argv[0], std::strerror(errno));
  _exit(127);
}

class Relay {
 public:
  Relay(int master, pid_t child, const RawTerminal& outer)
      : master_(master), child_(child), outer_(outer) {}

  // Carries bytes both ways until the child has ended and its output is
  // read; returns its wait status.
  int Run() {
    while (!reaped_ || masterOpen_) {
      pollfd fds[3];
      nfds_t n = 0;
      fds[n++] = {g_signalPipe[0], POLLIN, 0};
      const nfds_t masterAt = n;
      if (masterOpen_)
        fds[n++] = {master_, static_cast<short>(POLLIN | (keys_.empty() ? 0 : POLLOUT)), 0};
      const nfds_t inputAt = n;
      if (inputOpen_ && masterOpen_ && keys_.size() < kMaxKeys) fds[n++] = {0, POLLIN, 0};
      // Once the child is gone, what is left on the line is read until it
      // has been quiet for a moment (the pty hands bytes over asynchronously).
      const int r = poll(fds, n, reaped_ ? kQuietMs : -1);
      if (r < 0 && errno != EINTR) break;
      if (r == 0) break;  // the child is gone and the line is quiet
      if (r < 0) continue;
      if (fds[0].revents & POLLIN) HandleSignals();
      if (masterAt < n && fds[masterAt].revents) {
        if (fds[masterAt].revents & (POLLIN | POLLHUP | POLLERR)) ReadOutput();
        if (masterOpen_ && (fds[masterAt].revents & POLLOUT)) WriteKeys();
      }
      if (inputAt < n && inputAt != masterAt && fds[inputAt].revents) ReadKeys();
    }
    if (!reaped_) Reap(0);
    return status_;
  }

 private:
  static constexpr size_t kMaxKeys = 1 << 16;
  static constexpr int kQuietMs = 100;

  void HandleSignals() {
    char sigs[64];
    ssize_t n = read(g_signalPipe[0], sigs, sizeof sigs);
    for (ssize_t i = 0; i < n; ++i) {
      const int sig = sigs[i];
      if (sig == SIGCHLD) {
        Reap(WNOHANG);
      } else if (sig == SIGWINCH) {
        winsize ws = outer_.Size();
        ioctl(master_, TIOCSWINSZ, &ws);  // the child gets its own SIGWINCH
      } else if (!reaped_) {
        kill(child_, sig);  // the program ends itself and cleans up
      }
    }
  }

  void Reap(int options) {
    int status = 0;
    pid_t r;
    do r = waitpid(child_, &status, options);
    while (r < 0 && errno == EINTR);
    if (r == child_) {
      reaped_ = true;
      status_ = status;
    }
  }

  void ReadOutput() {
    char buf[16384];
    ssize_t n = read(master_, buf, sizeof buf);
    if (n > 0) {
      out_.clear();
      translator_.Translate(buf, static_cast<size_t>(n), out_);
      // A terminal that went away loses the output; the child goes on to its end.
      if (outputOpen_) outputOpen_ = WriteAll(1, out_.data(), out_.size());
    } else if (n == 0 || (errno != EAGAIN && errno != EINTR)) {
      masterOpen_ = false;  // every descriptor of the child's side is closed
    }
  }

  void ReadKeys() {
    char buf[4096];
    ssize_t n = read(0, buf, sizeof buf);
    if (n > 0) {
      keys_.append(buf, static_cast<size_t>(n));
      WriteKeys();
    } else if (n == 0 || (errno != EAGAIN && errno != EINTR)) {
      // End of input: for the program its terminal hangs up.
      inputOpen_ = false;
      if (!reaped_) kill(child_, SIGHUP);
    }
  }

  void WriteKeys() {
    while (!keys_.empty()) {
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
  const RawTerminal& outer_;
  Cp437ToUtf8 translator_;
  std::string out_;
  std::string keys_;
  bool masterOpen_ = true;
  bool inputOpen_ = true;
  bool outputOpen_ = true;
  bool reaped_ = false;
  int status_ = 0;
};

int ExitCode(int status) {
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && std::strcmp(argv[1], "--probe") == 0) return Probe();
  if (argc >= 3 && std::strcmp(argv[1], "--auto") == 0) {
    ++argv;
    --argc;
    if (!TerminalWantsUtf8()) {
      execvp(argv[1], argv + 1);
      std::fprintf(stderr, "cp437pty: %s: %s\n", argv[1], std::strerror(errno));
      return 127;
    }
  }
  if (argc < 2 || argv[1][0] == '-') {
    std::fprintf(stderr,
                 "usage: cp437pty [--auto] PROGRAM [ARGUMENTS...]\n       cp437pty --probe\n");
    return 2;
  }

  if (pipe2(g_signalPipe, O_CLOEXEC | O_NONBLOCK) != 0) {
    std::perror("cp437pty: pipe");
    return 1;
  }
  struct sigaction sa {};
  sa.sa_handler = OnSignal;
  sa.sa_flags = SA_RESTART;
  sigfillset(&sa.sa_mask);
  for (int sig : kForwarded) sigaction(sig, &sa, nullptr);
  sigaction(SIGCHLD, &sa, nullptr);
  sigaction(SIGWINCH, &sa, nullptr);
  signal(SIGPIPE, SIG_IGN);

  // The program's terminal starts with the settings and the size of ours.
  RawTerminal outer;
  termios settings = outer.Saved();
  winsize size = outer.Size();
  int master = -1, slave = -1;
  if (openpty(&master, &slave, nullptr, outer.Active() ? &settings : nullptr, &size) != 0) {
    std::perror("cp437pty: openpty");
    return 1;
  }
  fcntl(master, F_SETFD, FD_CLOEXEC);
  const pid_t child = fork();
  if (child < 0) {
    std::perror("cp437pty: fork");
    return 1;
  }
  if (child == 0) {
    close(master);
    RunChild(slave, argv + 1);
  }
  close(slave);
  fcntl(master, F_SETFL, fcntl(master, F_GETFL) | O_NONBLOCK);
  Relay relay(master, child, outer);
  const int status = relay.Run();
  close(master);
  return ExitCode(status);  // the outer terminal is given back as outer goes
}
