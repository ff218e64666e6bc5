// The screen wipes against the shadow screen, with descriptor 1 on a pipe.
#include "quire/ScreenWipes.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <string>

#include "console/zConsole.h"
#include "quire/ConsoleFixture_test.h"

namespace {

std::string Drain(int fd) {
  std::string all;
  char buf[65536];
  ssize_t n;
  while ((n = read(fd, buf, sizeof buf)) > 0) all.append(buf, size_t(n));
  return all;
}

class ScreenWipes : public ConsoleFixture {
 protected:
  void SetUp() override {
    ConsoleFixture::SetUp();
    Out([] {
      // A screen of X in yellow on blue, then another attribute and cursor.
      for (Byte y = 1; y <= 25; ++y) WriteAt(1, y, 0x1E, ShortString(std::string(80, 'X')));
      SetTextAttr(0x4F);
      MoveCursor(10, 5);
    });
  }

  // Every cell of columns from..to is a space in attribute attr.
  static void ExpectBlank(int from, int to, Byte attr, const char* what) {
    for (Byte y = 1; y <= 25; ++y)
      for (int x = from; x <= to; ++x) {
        ASSERT_EQ(GetCharAt(Byte(x), y), ' ') << what << " at " << x << "," << int(y);
        ASSERT_EQ(GetAttrAt(Byte(x), y), attr) << what << " at " << x << "," << int(y);
      }
  }
  static void ExpectCursorAndAttr(Byte x, Byte y, Byte attr) {
    EXPECT_EQ(GetCursorX(), x);
    EXPECT_EQ(GetCursorY(), y);
    EXPECT_EQ(GetTextAttr(), attr);
  }
};

TEST_F(ScreenWipes, QuadrantsLeaveColumnEightyAsItWas) {
  Out(WipeQuadrants);
  ExpectBlank(1, 79, 0, "quadrants");
  for (Byte y = 1; y <= 25; ++y) {
    EXPECT_EQ(GetCharAt(80, y), 'X') << int(y);
    EXPECT_EQ(GetAttrAt(80, y), 0x1E) << int(y);
  }
  ExpectCursorAndAttr(10, 5, 0x4F);
}

TEST_F(ScreenWipes, RowsEndWithTheScreenClearedInTheCurrentAttribute) {
  const std::string sent = Out(WipeRows);
  ExpectBlank(1, 80, 0x4F, "rows");
  ExpectCursorAndAttr(1, 1, 0x4F);
  // Only the odd rows are blanked one by one before the clear.
  EXPECT_NE(sent.find("\x1b[25;1H"), std::string::npos);
  EXPECT_EQ(sent.find("\x1b[24;1H"), std::string::npos);
}

TEST_F(ScreenWipes, ColumnsBlankEveryCell) {
  const std::string sent = Out(WipeColumns);
  ExpectBlank(1, 80, 0, "columns");
  ExpectCursorAndAttr(10, 5, 0x4F);
  // Even columns first: column 2 is written before column 1.
  EXPECT_LT(sent.find("\x1b[25;2H"), sent.find("\x1b[1;1H"));
  EXPECT_LT(sent.find("\x1b[25;80H"), sent.find("\x1b[1;1H"));
}

// Each child seeds from the clock in its own process; started together at
// the beginning of a second, both read the same second.
TEST(RandomWipe, TwoCallsWithinOneSecondChooseTheSameWipe) {
  for (int attempt = 0; attempt < 5; ++attempt) {
    timespec now{};
    do {
      clock_gettime(CLOCK_REALTIME, &now);
      if (now.tv_nsec > 100'000'000) usleep(useconds_t((1'000'000'000 - now.tv_nsec) / 1000 + 1000));
    } while (now.tv_nsec > 100'000'000);
    struct Child {
      pid_t pid;
      int out;
      int when;
    } kids[2];
    for (Child& k : kids) {
      int out[2], when[2];
      ASSERT_EQ(pipe(out), 0);
      ASSERT_EQ(pipe(when), 0);
      std::fflush(nullptr);
      k.pid = fork();
      if (k.pid == 0) {
        dup2(out[1], 1);
        close(out[0]);
        const long second = long(std::time(nullptr));
        (void)!write(when[1], &second, sizeof second);
        InitConsole();
        RandomWipe();
        DoneConsole();
        _exit(0);
      }
      close(out[1]);
      close(when[1]);
      k.out = out[0];
      k.when = when[0];
    }
    std::string sent[2];
    long second[2] = {0, 0};
    for (int i = 0; i < 2; ++i) {
      sent[i] = Drain(kids[i].out);
      EXPECT_EQ(read(kids[i].when, &second[i], sizeof second[i]), ssize_t(sizeof second[i]));
      int status = 0;
      waitpid(kids[i].pid, &status, 0);
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
      close(kids[i].out);
      close(kids[i].when);
    }
    if (second[0] != second[1]) continue;  // the second turned between the two
    EXPECT_FALSE(sent[0].empty());
    EXPECT_EQ(sent[0], sent[1]);
    return;
  }
  FAIL() << "no two calls fell within one second";
}

}  // namespace
