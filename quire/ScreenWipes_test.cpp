// The screen wipes against the shadow screen, with descriptor 1 on a pipe.
#include "quire/ScreenWipes.h"

#include <gtest/gtest.h>

#include <ctime>
#include <string>

#include "console/zConsole.h"
#include "tests/support/TestConsole.h"

namespace {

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

// Over many seconds the clock-seeded choice reaches each of the three wipes
// about as often as the others, from any second a clock can give.
TEST(RandomWipe, SecondsSpreadOverAllThreeWipes) {
  for (long second : {0L, 1L, 59L, 1'000'000'000L, 2'147'483'647L}) {
    const int wipe = WipeForSecond(second);
    EXPECT_TRUE(wipe >= 1 && wipe <= 3) << second << " gives " << wipe;
  }
  int count[4] = {};
  constexpr long kFrom = 1'700'000'000L, kSeconds = 3000;
  for (long second = kFrom; second < kFrom + kSeconds; ++second) {
    const int wipe = WipeForSecond(second);
    ASSERT_TRUE(wipe >= 1 && wipe <= 3) << second << " gives " << wipe;
    ++count[wipe];
  }
  for (int wipe = 1; wipe <= 3; ++wipe) {
    EXPECT_GT(count[wipe], kSeconds / 4) << "wipe " << wipe;
    EXPECT_LT(count[wipe], kSeconds * 5 / 12) << "wipe " << wipe;
  }
}

// RandomWipe runs the wipe chosen for a second it was called in; the screen
// it leaves tells the three apart.
TEST_F(ScreenWipes, RandomRunsTheWipeChosenForTheClocksSecond) {
  const long before = long(std::time(nullptr));
  Out(RandomWipe);
  const long after = long(std::time(nullptr));
  const int ran = GetCharAt(80, 1) == 'X' ? 3 : GetAttrAt(1, 1) == 0x4F ? 2 : 1;
  bool chosen = false;
  for (long second = before; second <= after; ++second) chosen = chosen || WipeForSecond(second) == ran;
  EXPECT_TRUE(chosen) << "wipe " << ran << " between " << before << " and " << after;
}

}  // namespace
