#include "console/TermSupport.h"

#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/select.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

termios g_saved;
termios g_inForce;  // the settings a stop found, put back after it
volatile sig_atomic_t g_active = 0;
volatile sig_atomic_t g_limited = 0;    // a scroll region is kept (in force unless suspended)
volatile sig_atomic_t g_suspended = 0;  // given back for a stop, to be taken again
int g_limitRows = 0;
int g_fd = -1;
int g_cols = 80;
int g_rows = 25;

// An answer is ESC "[" row ";" column "R"; anything much longer is not one.
constexpr int kMaxAnswer = 64;

// A terminal another process left non-blocking is waited for while full,
// a few seconds at most in all, so a stalled one cannot hold the way out.
void WriteAll(int fd, const char* s) {
  size_t n = std::strlen(s);
  int waitLeftMs = 3000;
  while (n > 0) {
    ssize_t w = write(fd, s, n);
    if (w < 0 && errno == EINTR) continue;
    if (w < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) && waitLeftMs > 0) {
      pollfd out{fd, POLLOUT, 0};
      poll(&out, 1, 100);
      waitLeftMs -= 100;
      continue;
    }
    if (w <= 0) return;
    s += w;
    n -= static_cast<size_t>(w);
  }
}

// Waits up to one second for each byte of the answer and takes it off the
// input byte by byte up to its final "R", so none of it is left for the keys.
bool SwallowCursorAnswer(int fd) {
  for (int count = 0; count < kMaxAnswer; ++count) {
    fd_set set;
    FD_ZERO(&set);
    FD_SET(fd, &set);
    timeval tv{1, 0};
    int ready = select(fd + 1, &set, nullptr, nullptr, &tv);
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) return false;
    char c;
    ssize_t n = read(fd, &c, 1);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;  // end of input or a terminal gone: no answer
    if (c == 'R') return true;
  }
  return false;
}

// A row's number as text, for a cursor sequence written from a handler.
void RowDigits(int row, char* out) {
  char digits[8];
  int d = 0;
  for (int r = row; r > 0 && d < 7; r /= 10) digits[d++] = static_cast<char>('0' + r % 10);
  while (d > 0) *out++ = digits[--d];
  *out = '\0';
}

void LimitTo(int rows) {
  char seq[16] = "\x1b[1;";
  RowDigits(rows, seq + std::strlen(seq));
  std::strcat(seq, "r");
  WriteAll(g_fd, seq);
}

// The settings and the whole screen scrolling, as found. ForShell: the
// shell writes next on a screen still showing ours, so the cursor goes to
// column 1 of a blank row in the default colours first: the row below our
// 25 in a taller window, else the bottom row, cleared.
void GiveBack(bool forShell) {
  if (g_limited) {
    // Saved and restored around the reset, which homes the cursor.
    WriteAll(g_fd, "\x1b" "7" "\x1b[r" "\x1b" "8");
  }
  if (forShell) {
    char seq[32] = "\x1b[0m\x1b[";
    RowDigits(g_rows > 25 ? 26 : g_rows, seq + std::strlen(seq));
    std::strcat(seq, ";1H\x1b[K");
    WriteAll(g_fd, seq);
  }
  tcsetattr(g_fd, TCSANOW, &g_saved);
}

void End(bool forShell) {
  // Held off, an ending signal cannot fall between the steps here; one that
  // another thread takes meanwhile finds the terminal still held and gives
  // it back itself, since it is marked given back only once it is.
  SignalsHeld held;
  if (!g_active) return;
  if (!g_suspended) GiveBack(forShell);
  g_limited = 0;
  g_suspended = 0;
  g_active = 0;
}

}  // namespace

SignalsHeld::SignalsHeld() {
  sigset_t all;
  sigfillset(&all);
  pthread_sigmask(SIG_BLOCK, &all, &old_);
}

SignalsHeld::~SignalsHeld() { pthread_sigmask(SIG_SETMASK, &old_, nullptr); }

void TermSupportStart(int inFd, int outFd) {
  g_active = 0;
  g_limited = 0;
  g_suspended = 0;
  g_fd = outFd;
  g_cols = 80;
  g_rows = 25;
  if (!isatty(outFd)) return;

  winsize ws{};
  if (ioctl(outFd, TIOCGWINSZ, &ws) == 0 && ws.ws_col != 0 && ws.ws_row != 0) {
    g_cols = ws.ws_col;
    g_rows = ws.ws_row;
  }

  termios t;
  if (tcgetattr(outFd, &t) != 0) return;
  g_saved = t;
  g_active = 1;
  cfmakeraw(&t);
  tcsetattr(outFd, TCSANOW, &t);

  // The answer comes back on the terminal's input; when standard input is
  // something else nobody could take it off, so the question is not asked.
  bool answered = false;
  if (isatty(inFd)) {
    WriteAll(outFd, "\x1b[6n");
    answered = SwallowCursorAnswer(inFd);
  }
  WriteAll(outFd, answered ? "\x1b[m" : "\x1b[H\x1b[m");
}

void TermSupportLimitScrolling(int rows) {
  if (!g_active || g_limited || g_rows <= rows || rows < 1) return;
  LimitTo(rows);
  g_limitRows = rows;
  g_limited = 1;
}

void TermSupportEnd() { End(false); }

void TermSupportEndForShell() { End(true); }

void TermSupportSuspend() {
  SignalsHeld held;
  if (!g_active || g_suspended) return;
  if (tcgetattr(g_fd, &g_inForce) != 0) g_inForce = g_saved;
  GiveBack(true);
  g_suspended = 1;
}

bool TermSupportResume() {
  SignalsHeld held;
  if (!g_active) return false;
  // Without job control on the terminal (it is not ours to control) nothing waits for the foreground.
  const pid_t foreground = tcgetpgrp(g_fd);
  if (foreground != -1 && foreground != getpgrp()) return false;
  if (g_suspended) {
    tcsetattr(g_fd, TCSANOW, &g_inForce);
    if (g_limited) LimitTo(g_limitRows);
    g_suspended = 0;
  }
  return true;
}

int TermSupportCols() { return g_cols; }
int TermSupportRows() { return g_rows; }
bool TermSupportActive() { return g_active != 0; }
bool TermSupportSuspended() { return g_suspended != 0; }
