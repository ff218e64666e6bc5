// The terminal support against a pseudo-terminal opened here: the master side
// plays the terminal, answering the cursor-position question or not.
#include "console/TermSupport.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

namespace {

class Pty {
 public:
  Pty() {
    master = posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) std::abort();
    slave = open(ptsname(master), O_RDWR | O_NOCTTY);
    if (slave < 0) std::abort();
  }
  ~Pty() {
    close(slave);
    close(master);
  }

  void SetSize(int cols, int rows) const {
    winsize ws{};
    ws.ws_col = static_cast<unsigned short>(cols);
    ws.ws_row = static_cast<unsigned short>(rows);
    ioctl(slave, TIOCSWINSZ, &ws);
  }

  termios Settings() const {
    termios t{};
    tcgetattr(slave, &t);
    return t;
  }

  // What the program wrote, waiting up to timeoutMs for each further piece.
  std::string Read(int timeoutMs) const {
    std::string all;
    pollfd p{master, POLLIN, 0};
    char buf[256];
    while (poll(&p, 1, timeoutMs) > 0) {
      ssize_t n = read(master, buf, sizeof buf);
      if (n <= 0) break;
      all.append(buf, static_cast<size_t>(n));
    }
    return all;
  }

  // Reads what the program writes until it has written needle.
  std::string ReadUntil(const std::string& needle) const {
    std::string all;
    pollfd p{master, POLLIN, 0};
    char buf[256];
    while (all.find(needle) == std::string::npos && poll(&p, 1, 5000) > 0) {
      ssize_t n = read(master, buf, sizeof buf);
      if (n <= 0) break;
      all.append(buf, static_cast<size_t>(n));
    }
    return all;
  }

  // What is waiting on the program's input side now.
  std::string Pending() const {
    std::string all;
    pollfd p{slave, POLLIN, 0};
    char c;
    while (poll(&p, 1, 50) > 0 && read(slave, &c, 1) == 1) all += c;
    return all;
  }

  int master = -1;
  int slave = -1;
};

bool SameSettings(const termios& a, const termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
         a.c_lflag == b.c_lflag && std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0;
}

bool IsRaw(const termios& t) {
  return (t.c_lflag & (ECHO | ICANON | ISIG | IEXTEN)) == 0 && (t.c_oflag & OPOST) == 0 &&
         (t.c_iflag & (ICRNL | IXON)) == 0 && t.c_cc[VMIN] == 1 && t.c_cc[VTIME] == 0;
}

TEST(TermSupport, SwallowsTheCursorAnswerAndGivesTheTerminalBack) {
  Pty pty;
  pty.SetSize(132, 43);
  const termios before = pty.Settings();
  std::string asked;
  // The terminal answers the question, and a key typed just after must stay.
  std::thread terminal([&] {
    asked = pty.ReadUntil("\x1b[6n");
    const char answer[] = "\x1b[12;34Rk";
    (void)!write(pty.master, answer, sizeof answer - 1);
  });
  TermSupportStart(pty.slave, pty.slave);
  terminal.join();
  EXPECT_EQ(asked + pty.Read(100), "\x1b[6n\x1b[m");
  EXPECT_EQ(TermSupportCols(), 132);
  EXPECT_EQ(TermSupportRows(), 43);
  EXPECT_TRUE(TermSupportActive());
  EXPECT_TRUE(IsRaw(pty.Settings()));
  EXPECT_EQ(pty.Pending(), "k");

  TermSupportEnd();
  EXPECT_FALSE(TermSupportActive());
  EXPECT_TRUE(SameSettings(pty.Settings(), before));
  TermSupportEnd();  // a second time changes nothing
  EXPECT_TRUE(SameSettings(pty.Settings(), before));
}

TEST(TermSupport, NoAnswerAndNoSizeGiveHomeAnd80By25) {
  Pty pty;
  pty.SetSize(0, 0);
  const termios before = pty.Settings();
  TermSupportStart(pty.slave, pty.slave);  // waits its one second
  EXPECT_EQ(pty.Read(100), "\x1b[6n\x1b[H\x1b[m");
  EXPECT_EQ(TermSupportCols(), 80);
  EXPECT_EQ(TermSupportRows(), 25);
  EXPECT_TRUE(IsRaw(pty.Settings()));
  TermSupportEnd();
  EXPECT_TRUE(SameSettings(pty.Settings(), before));
}

TEST(TermSupport, InputThatIsNoTerminalIsNotReadForAnAnswer) {
  Pty pty;
  pty.SetSize(100, 30);
  int keys[2];
  ASSERT_EQ(pipe(keys), 0);
  ASSERT_EQ(write(keys[1], "ab", 2), 2);
  TermSupportStart(keys[0], pty.slave);
  EXPECT_EQ(pty.Read(100), "\x1b[H\x1b[m");
  EXPECT_EQ(TermSupportCols(), 100);
  char got[3] = {};
  EXPECT_EQ(read(keys[0], got, 2), 2);
  EXPECT_STREQ(got, "ab");
  TermSupportEnd();
  close(keys[0]);
  close(keys[1]);
}

TEST(TermSupport, OutputThatIsNoTerminalIsLeftAlone) {
  Pty pty;
  pty.SetSize(100, 30);
  int out[2];
  ASSERT_EQ(pipe(out), 0);
  fcntl(out[0], F_SETFL, O_NONBLOCK);
  const termios before = pty.Settings();
  TermSupportStart(pty.slave, out[1]);
  char buf[16];
  EXPECT_EQ(read(out[0], buf, sizeof buf), -1);  // nothing was written
  EXPECT_FALSE(TermSupportActive());
  EXPECT_EQ(TermSupportCols(), 80);
  EXPECT_EQ(TermSupportRows(), 25);
  EXPECT_TRUE(SameSettings(pty.Settings(), before));
  TermSupportEnd();
  close(out[0]);
  close(out[1]);
}

// Scrolling is kept to the top 25 rows only on a taller terminal, and the
// whole screen scrolls again at the end, the cursor kept where it was.
TEST(TermSupport, LimitsScrollingOnlyOnATallerTerminal) {
  struct Case {
    int cols, rows;
    const char* limit;  // written when the limit is asked for
    const char* end;    // written by TermSupportEnd
  };
  const Case cases[] = {
      {80, 25, "", ""},
      {132, 25, "", ""},
      {80, 24, "", ""},
      {80, 26, "\x1b[1;25r", "\x1b" "7\x1b[r\x1b" "8"},
      {132, 43, "\x1b[1;25r", "\x1b" "7\x1b[r\x1b" "8"},
  };
  for (const Case& c : cases) {
    Pty pty;
    pty.SetSize(c.cols, c.rows);
    int keys[2];
    ASSERT_EQ(pipe(keys), 0);  // no answer asked for: no second's wait
    TermSupportStart(keys[0], pty.slave);
    pty.Read(50);
    TermSupportLimitScrolling(25);
    TermSupportLimitScrolling(25);  // once is enough
    EXPECT_EQ(pty.Read(50), c.limit) << c.cols << "x" << c.rows;
    TermSupportEnd();
    EXPECT_EQ(pty.Read(50), c.end) << c.cols << "x" << c.rows;
    TermSupportEnd();
    EXPECT_EQ(pty.Read(50), "");
    close(keys[0]);
    close(keys[1]);
  }
  // Output that is no terminal is left alone.
  Pty pty;
  pty.SetSize(100, 30);
  int out[2];
  ASSERT_EQ(pipe(out), 0);
  fcntl(out[0], F_SETFL, O_NONBLOCK);
  TermSupportStart(pty.slave, out[1]);
  TermSupportLimitScrolling(25);
  TermSupportEnd();
  char buf[16];
  EXPECT_EQ(read(out[0], buf, sizeof buf), -1);
  close(out[0]);
  close(out[1]);
}

}  // namespace
