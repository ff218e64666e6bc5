#include "console/m_ConsoleTypes.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <memory>
#include <string>

namespace {

TEST(ConsoleTypesTest, CellsCountFromOneWithTheAttributeFirst) {
  EXPECT_EQ(offsetof(TCharInfo, Attr), 0u);
  EXPECT_EQ(offsetof(TCharInfo, Ch), 1u);
  auto screen = std::make_unique<TConsoleScreenRec>();
  (*screen)[2][3] = {0x1F, 'x'};
  EXPECT_EQ(screen->Line[1].Cell[2].Ch, 'x');
  EXPECT_EQ(screen->Line[1].Cell[2].Attr, 0x1F);
  (*screen)[50][80].Ch = 'z';
  EXPECT_EQ(reinterpret_cast<const char*>(screen.get())[sizeof(TConsoleScreenRec) - 1], 'z');
}

TEST(ConsoleTypesTest, ImageIsPlainDataZeroWhenNeverFilled) {
  EXPECT_EQ(offsetof(TConsoleImageRec, SavedX), sizeof(TConsoleScreenRec));
  EXPECT_EQ(offsetof(TConsoleImageRec, Y2), sizeof(TConsoleScreenRec) + 6);
  auto image = std::make_unique<TConsoleImageRec>();
  EXPECT_EQ(image->X1 + image->X2 + image->Y1 + image->Y2 + image->SavedAttr, 0);
  EXPECT_EQ(image->Cells[25][40].Ch, '\0');
  auto copy = std::make_unique<TConsoleImageRec>(*image);
  image->Cells[1][1].Ch = 'a';
  EXPECT_EQ(copy->Cells[1][1].Ch, '\0');
}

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

// A console showing code page 437 acts on 13 controls and drops DEL; every
// other byte, the PC's glyphs below 0x20 among them, takes a cell.
TEST(ConsoleTypes, EveryByteButTheControlsAndDelShowsAsACell) {
  const std::string controls("\x00\x07\x08\x09\x0A\x0B\x0C\x0D\x0E\x0F\x18\x1A\x1B", 13);
  for (int b = 0; b < 256; ++b) {
    const bool control = b < 0x20 && controls.find(static_cast<char>(b)) != std::string::npos;
    EXPECT_EQ(Cp437IsControl(Byte(b)), control) << "byte " << b;
    EXPECT_EQ(Cp437ShowsCell(Byte(b)), !control && b != 0x7F) << "byte " << b;
  }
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
