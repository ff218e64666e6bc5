#include "console/m_ConsoleTypes.h"

#include <gtest/gtest.h>

namespace {

TEST(ConsoleTypes, CellsCountFromOne) {
  TConsoleScreenRec screen{};
  screen[2][1] = {7, 'a'};
  screen[2][80] = {7, 'z'};
  EXPECT_EQ(screen.Line[1].Cell[0].Ch, 'a');
  EXPECT_EQ(screen.Line[1].Cell[79].Ch, 'z');
  CopyCells(screen[3], 1, screen[2], 1, 80);
  CopyCells(screen[3], 79, screen[2], 80, 1);
  CopyCells(screen[3], 81, screen[2], 81, 0);  // an empty run at the end
  EXPECT_EQ(screen[3][79].Ch, 'z');
  EXPECT_EQ(screen[3][1].Ch, 'a');
}

#ifdef QUIRE_CHECKED_CELLS
// Column 81 of a row is column 1 of the next one in memory: without the
// check such a write lands there unseen.
TEST(ConsoleTypesDeathTest, TestBuildsStopAtAnIndexOutsideTheScreen) {
  TConsoleScreenRec screen{};
  struct Case {
    int row, col;
  };
  for (const Case c : {Case{1, 81}, Case{1, 0}, Case{0, 1}, Case{51, 1}}) {
    SCOPED_TRACE(testing::Message() << "row " << c.row << " column " << c.col);
    EXPECT_DEATH(screen[c.row][c.col].Ch = 'x', "outside 1\\.\\.");
  }
  EXPECT_DEATH(screen[1][81].Ch = 'x', "cell index 81 \\(1 of them\\) outside 1\\.\\.80");
  // Runs of cells: past the end of either row, or of a negative length.
  EXPECT_DEATH(CopyCells(screen[2], 80, screen[1], 1, 2), "cell index 80 \\(2 of them\\)");
  EXPECT_DEATH(CopyCells(screen[2], 1, screen[1], 2, 80), "cell index 2 \\(80 of them\\)");
  EXPECT_DEATH(CopyCells(screen[2], 1, screen[1], 1, -1), "outside 1\\.\\.80");
}
#endif

}  // namespace
