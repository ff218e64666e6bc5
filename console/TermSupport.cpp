#include "console/TermSupport.h"

#include <signal.h>
#include <sys/ioctl.h>
#include <sys/select.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace {

termios g_saved;
volatile sig_atomic_t g_active = 0;
volatile sig_atomic_t g_limited = 0;  // a scroll region is in force
int g_fd = -1;
int g_cols = 80;
int g_rows = 25;

// An answer is ESC "[" row ";" column "R"; anything much longer is not one.
constexpr int kMaxAnswer = 64;

void WriteAll(int fd, const char* s) {
  size_t n = std::strlen(s);
  while (n > 0) {
    ssize_t w = write(fd, s, n);
    if (w < 0 && errno == EINTR) continue;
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

}  // namespace

void TermSupportStart(int inFd, int outFd) {
  g_active = 0;
  g_limited = 0;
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
  const std::string seq = "\x1b[1;" + std::to_string(rows) + "r";
  WriteAll(g_fd, seq.c_str());
  g_limited = 1;
}

void TermSupportEnd() {
  if (!g_active) return;
  g_active = 0;
  if (g_limited) {
    g_limited = 0;
    // Saved and restored around the reset, which homes the cursor.
    WriteAll(g_fd, "\x1b" "7" "\x1b[r" "\x1b" "8");
  }
  tcsetattr(g_fd, TCSANOW, &g_saved);
}

int TermSupportCols() { return g_cols; }
int TermSupportRows() { return g_rows; }
bool TermSupportActive() { return g_active != 0; }
