// Record types of the screen model: cells, rows, whole screens and saved
// screen regions. Plain data, copied by value, all zero when never filled.
// Rows and columns count from 1, as on the screen: cell (X, Y) is [Y][X].
#pragma once

#include <bitset>
#include <cstdint>
#include <cstring>
#ifdef QUIRE_CHECKED_CELLS
#include <cstdio>
#include <cstdlib>
#endif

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

// The controls a terminal showing code page 437 acts on instead of showing
// them, as the Linux console does: NUL, BEL, BS, TAB, LF, VT, FF, CR, SO,
// SI, CAN, SUB and ESC. Every other byte below 0x20 is one of the PC's
// glyphs there (faces, suits, arrows, notes).
constexpr bool Cp437IsControl(Byte B) { return B < 0x20 && ((0x0D00FF81u >> B) & 1) != 0; }

// Whether such a terminal shows Byte in a cell of its own: every byte but
// those controls and DEL, which it drops.
constexpr bool Cp437ShowsCell(Byte B) { return !Cp437IsControl(B) && B != 0x7F; }

// The array index of the N cells or rows from number X on (counted from 1),
// of Count in all. Rows lie end to end, so column 81 is column 1 of the next
// row, inside the same record, where no sanitizer sees it: the test builds
// check every index here instead, and the shipped build does not.
constexpr int CellIndex(int X, int N, int Count) {
#ifdef QUIRE_CHECKED_CELLS
  if (X < 1 || N < 0 || X + N - 1 > Count) {
    std::fprintf(stderr, "cell index %d (%d of them) outside 1..%d\n", X, N, Count);
    std::abort();
  }
#else
  (void)N;
  (void)Count;
#endif
  return X - 1;
}

// One screen row, columns 1..80. Indexes outside 1..80 are the caller's bug.
struct TConsoleLineRec {
  TCharInfo Cell[kConsoleCols];
  TCharInfo& operator[](int x) { return Cell[CellIndex(x, 1, kConsoleCols)]; }
  const TCharInfo& operator[](int x) const { return Cell[CellIndex(x, 1, kConsoleCols)]; }
};

// Copies the N cells from column FromX of From to column ToX of To.
inline void CopyCells(TConsoleLineRec& To, int ToX, const TConsoleLineRec& From, int FromX, int N) {
  std::memcpy(To.Cell + CellIndex(ToX, N, kConsoleCols), From.Cell + CellIndex(FromX, N, kConsoleCols),
              static_cast<size_t>(N) * sizeof(TCharInfo));
}

// 50 rows, of which rows 1..25 are on the screen.
struct TConsoleScreenRec {
  TConsoleLineRec Line[kConsoleLines];
  TConsoleLineRec& operator[](int y) { return Line[CellIndex(y, 1, kConsoleLines)]; }
  const TConsoleLineRec& operator[](int y) const { return Line[CellIndex(y, 1, kConsoleLines)]; }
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
