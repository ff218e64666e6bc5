// Record types of the screen model: cells, rows, whole screens and saved
// screen regions. Plain data, copied by value, all zero when never filled.
// Rows and columns count from 1, as on the screen: cell (X, Y) is [Y][X].
#pragma once

#include <bitset>
#include <cstdint>

using Byte = uint8_t;
using Word = uint16_t;
using SmallInt = int16_t;
using LongInt = int32_t;

// PC colour model: bits 0-3 foreground (bit 3 bright), 4-6 background, 7 blink.
using TTextAttr = Byte;

// One screen cell; the attribute comes first.
struct TCharInfo {
  Byte Attr;
  char Ch;
};

constexpr int kConsoleCols = 80;
constexpr int kConsoleLines = 50;

// One screen row, columns 1..80. Indexes outside 1..80 are the caller's bug.
struct TConsoleLineRec {
  TCharInfo Cell[kConsoleCols];
  TCharInfo& operator[](int x) { return Cell[x - 1]; }
  const TCharInfo& operator[](int x) const { return Cell[x - 1]; }
};

// 50 rows, of which rows 1..25 are on the screen.
struct TConsoleScreenRec {
  TConsoleLineRec Line[kConsoleLines];
  TConsoleLineRec& operator[](int y) { return Line[y - 1]; }
  const TConsoleLineRec& operator[](int y) const { return Line[y - 1]; }
};

// A saved region. Its cells are stored from Cells[1][1]: screen column
// X1 + c - 1, row Y1 + r - 1 is Cells[r][c], wherever the region lies.
struct TConsoleImageRec {
  TConsoleScreenRec Cells;
  Byte SavedX;     // cursor column when taken
  Byte SavedY;     // cursor row when taken
  Byte SavedAttr;  // text attribute when taken
  Byte X1;
  Byte X2;
  Byte Y1;
  Byte Y2;
};

// A set of the numbers 1..26 (bit n for number n).
using TMenuFormFlagsRec = std::bitset<27>;

static_assert(sizeof(TCharInfo) == 2);
static_assert(sizeof(TConsoleLineRec) == 160);
static_assert(sizeof(TConsoleScreenRec) == 8000);
static_assert(sizeof(TConsoleImageRec) == 8007);
