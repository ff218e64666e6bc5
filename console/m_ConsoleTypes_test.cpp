#include "console/m_ConsoleTypes.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <memory>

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

}  // namespace
