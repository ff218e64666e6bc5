// The terminal support against a pseudo-terminal opened here: the master side
// plays the terminal, answering the cursor-position question or not.
#include "console/TermSupport.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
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
    const char* limit;      // written when the limit is asked for
    const char* end;        // written by TermSupportEnd
    const char* forShell;   // written by TermSupportEndForShell
  };
  const Case cases[] = {
      {80, 25, "", "", "\x1b[0m\x1b[25;1H\x1b[K"},
      {132, 25, "", "", "\x1b[0m\x1b[25;1H\x1b[K"},
      {80, 24, "", "", "\x1b[0m\x1b[24;1H\x1b[K"},
      {80, 26, "\x1b[1;25r", "\x1b" "7\x1b[r\x1b" "8", "\x1b" "7\x1b[r\x1b" "8\x1b[0m\x1b[26;1H\x1b[K"},
      {132, 43, "\x1b[1;25r", "\x1b" "7\x1b[r\x1b" "8", "\x1b" "7\x1b[r\x1b" "8\x1b[0m\x1b[26;1H\x1b[K"},
  };
  for (const Case& c : cases)
    for (const bool forShell : {false, true}) {
      Pty pty;
      pty.SetSize(c.cols, c.rows);
      int keys[2];
      ASSERT_EQ(pipe(keys), 0);  // no answer asked for: no second's wait
      TermSupportStart(keys[0], pty.slave);
      pty.Read(50);
      TermSupportLimitScrolling(25);
      TermSupportLimitScrolling(25);  // once is enough
      EXPECT_EQ(pty.Read(50), c.limit) << c.cols << "x" << c.rows;
      forShell ? TermSupportEndForShell() : TermSupportEnd();
      EXPECT_EQ(pty.Read(50), forShell ? c.forShell : c.end) << c.cols << "x" << c.rows << " " << forShell;
      TermSupportEndForShell();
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

// A stop gives the terminal back as the end does; the continue takes it
// again with the settings the stop found (here the console's own changes
// on top of raw) and the scrolling limited again.
TEST(TermSupport, SuspendGivesTheTerminalBackAndResumeTakesItAgain) {
  struct Case {
    int cols, rows;
    const char* suspend;  // written by TermSupportSuspend
    const char* resume;   // written by TermSupportResume
  };
  const Case cases[] = {
      {80, 25, "\x1b[0m\x1b[25;1H\x1b[K", ""},
      {132, 43, "\x1b" "7\x1b[r\x1b" "8\x1b[0m\x1b[26;1H\x1b[K", "\x1b[1;25r"},
  };
  for (const Case& c : cases) {
    Pty pty;
    pty.SetSize(c.cols, c.rows);
    const termios before = pty.Settings();
    int keys[2];
    ASSERT_EQ(pipe(keys), 0);
    TermSupportStart(keys[0], pty.slave);
    TermSupportLimitScrolling(25);
    termios inForce = pty.Settings();
    inForce.c_cflag |= CS8;
    inForce.c_cc[VMIN] = 3;
    tcsetattr(pty.slave, TCSANOW, &inForce);
    pty.Read(50);

    EXPECT_FALSE(TermSupportSuspended());
    TermSupportSuspend();
    EXPECT_TRUE(TermSupportSuspended());
    EXPECT_EQ(pty.Read(50), c.suspend) << c.rows;
    EXPECT_TRUE(SameSettings(pty.Settings(), before));
    TermSupportSuspend();  // once is enough
    EXPECT_EQ(pty.Read(50), "");
    EXPECT_TRUE(TermSupportResume());  // no job control here: nothing waits for the foreground
    EXPECT_EQ(pty.Read(50), c.resume) << c.rows;
    EXPECT_TRUE(SameSettings(pty.Settings(), inForce));
    EXPECT_FALSE(TermSupportSuspended());
    EXPECT_TRUE(TermSupportResume());  // a continue without a stop changes nothing
    EXPECT_EQ(pty.Read(50), "");

    // Ended while stopped: nothing more to give back.
    TermSupportSuspend();
    pty.Read(50);
    TermSupportEnd();
    EXPECT_EQ(pty.Read(50), "");
    EXPECT_TRUE(SameSettings(pty.Settings(), before));
    EXPECT_FALSE(TermSupportResume());
    EXPECT_TRUE(SameSettings(pty.Settings(), before));
    close(keys[0]);
    close(keys[1]);
  }
}

// A continue in the background leaves the terminal alone (changing it
// from there would stop the process); in the foreground it takes it.
TEST(TermSupport, ResumeTakesTheTerminalOnlyInTheForeground) {
  Pty pty;
  const termios before = pty.Settings();
  const pid_t session = fork();
  ASSERT_GE(session, 0);
  if (session == 0) {
    // A session of its own, the pty its controlling terminal.
    setsid();
    const int tty = open(ptsname(pty.master), O_RDWR);
    int keys[2];
    if (tty < 0 || pipe(keys) != 0) _exit(10);
    TermSupportStart(keys[0], tty);
    TermSupportSuspend();
    const pid_t background = fork();
    if (background == 0) {
      setpgid(0, 0);
      _exit(TermSupportResume() ? 11 : 0);
    }
    int status = 0;
    waitpid(background, &status, WUNTRACED);
    if (WIFSTOPPED(status)) {
      kill(background, SIGKILL);
      _exit(12);
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) _exit(13);
    if (!SameSettings(pty.Settings(), before)) _exit(14);
    if (!TermSupportResume() || !IsRaw(pty.Settings())) _exit(15);
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(session, &status, 0), session);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
}

// An ending signal that comes while the end's restore waits for a terminal
// that takes no output finds the restore whole, never half done.
termios g_atSignal;
std::atomic<bool> g_signalled{false};
int g_signalFd = -1;

extern "C" void EndAndLook(int) {
  TermSupportEnd();  // what the run-time's handler does before it leaves
  tcgetattr(g_signalFd, &g_atSignal);
  g_signalled = true;
}

// Left non-blocking by another process and full for a moment, the
// terminal still gets the whole restore.
TEST(TermSupport, ANonBlockingTerminalThatIsFullGetsTheWholeRestore) {
  Pty pty;
  pty.SetSize(100, 30);
  int keys[2];
  ASSERT_EQ(pipe(keys), 0);
  TermSupportStart(keys[0], pty.slave);
  TermSupportLimitScrolling(25);
  pty.Read(50);
  fcntl(pty.slave, F_SETFL, fcntl(pty.slave, F_GETFL) | O_NONBLOCK);
  const std::string chunk(512, 'x');
  for (int quiet = 0; quiet < 3;) {
    bool took = false;
    while (write(pty.slave, chunk.data(), chunk.size()) > 0 || write(pty.slave, "x", 1) > 0) took = true;
    quiet = took ? 0 : quiet + 1;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  std::string out;
  std::thread reader([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    out = pty.ReadUntil("\x1b[26;1H\x1b[K");
  });
  TermSupportEndForShell();
  reader.join();
  EXPECT_NE(out.find("\x1b" "7\x1b[r\x1b" "8\x1b[0m\x1b[26;1H\x1b[K"), std::string::npos);
  fcntl(pty.slave, F_SETFL, fcntl(pty.slave, F_GETFL) & ~O_NONBLOCK);
  close(keys[0]);
  close(keys[1]);
}

char ThreadState(pid_t tid) {
  std::ifstream in("/proc/self/task/" + std::to_string(tid) + "/stat");
  std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const size_t close = stat.rfind(')');
  return close == std::string::npos || close + 2 >= stat.size() ? '?' : stat[close + 2];
}

TEST(TermSupport, AnEndingSignalDuringTheRestoreFindsItWhole) {
  Pty pty;
  pty.SetSize(100, 30);
  const termios before = pty.Settings();
  int keys[2];
  ASSERT_EQ(pipe(keys), 0);
  TermSupportStart(keys[0], pty.slave);
  TermSupportLimitScrolling(25);
  pty.Read(50);
  // The terminal's output filled up, so the restore's reset has to wait.
  const int filler = open(ptsname(pty.master), O_WRONLY | O_NOCTTY | O_NONBLOCK);
  ASSERT_GE(filler, 0);
  // The kernel moves what waits on to the reading side a moment later: full
  // is when a byte still finds no room after a pause.
  const std::string chunk(512, 'x');
  for (int quiet = 0; quiet < 3;) {
    bool took = false;
    while (write(filler, chunk.data(), chunk.size()) > 0 || write(filler, "x", 1) > 0) took = true;
    quiet = took ? 0 : quiet + 1;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  close(filler);

  g_signalFd = pty.slave;
  g_signalled = false;
  struct sigaction sa {}, old{};
  sa.sa_handler = EndAndLook;
  sigaction(SIGTERM, &sa, &old);
  std::atomic<pid_t> tid{0};
  std::thread ender([&] {
    tid = gettid();
    TermSupportEnd();
  });
  char state = '?';
  while (tid == 0 || (state = ThreadState(tid)) == 'R') std::this_thread::sleep_for(std::chrono::milliseconds(5));
  EXPECT_EQ(state, 'S') << "the restore did not wait for the terminal";
  std::string out;
  if (state == 'S') {
    pthread_kill(ender.native_handle(), SIGTERM);
    while (!g_signalled) out += pty.Read(50);
  }
  ender.join();
  out += pty.Read(50);
  sigaction(SIGTERM, &old, nullptr);

  EXPECT_TRUE(SameSettings(g_atSignal, before));
  EXPECT_NE(out.find("\x1b" "7\x1b[r\x1b" "8"), std::string::npos);
  EXPECT_FALSE(TermSupportActive());
  close(keys[0]);
  close(keys[1]);
}

}  // namespace
