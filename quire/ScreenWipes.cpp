/*
 * Blanks the 80 by 25 screen in one of three timed patterns, writing spaces in attribute 0 through
 * WriteAt with short sleeps between steps; only WipeRows ends with ClearScreen. RandomWipe picks
 * the pattern through WipeForSecond, so the choice depends only on the second.
 */
#include "quire/ScreenWipes.h"

#include <chrono>
#include <ctime>
#include <random>
#include <thread>

#include "console/zConsole.h"
#include "util/zStrings.h"

namespace {

void Sleep(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

void BlankRows(Byte fromRow, Byte toRow, Byte col, Byte width) {
  // The row range is inclusive.
  for (Byte y = fromRow; y <= toRow; ++y) WriteAt(col, y, 0, RepeatChar(' ', width));
}

}  // namespace

int WipeForSecond(long second) {
  std::mt19937 random(static_cast<std::mt19937::result_type>(second));
  return std::uniform_int_distribution<int>(1, 3)(random);
}

void RandomWipe() {
  // Seeded from the whole second on every call: the choice follows the clock.
  switch (WipeForSecond(long(std::time(nullptr)))) {
    case 1: WipeColumns(); break;
    case 2: WipeRows(); break;
    default: WipeQuadrants(); break;
  }
}

// The right-hand blocks start at column 40, so column 80 keeps its cells.
void WipeQuadrants() {
  BlankRows(1, 12, 1, 40);
  Sleep(200);
  // Columns 40 to 79, so column 40 is blanked by both halves of each band.
  BlankRows(13, 25, 40, 40);
  Sleep(200);
  BlankRows(1, 12, 40, 40);
  Sleep(200);
  BlankRows(13, 25, 1, 40);
}

void WipeRows() {
  for (Byte y = 1; y <= 25; ++y) {
    if (y % 2 == 1) WriteAt(1, y, 0, RepeatChar(' ', 80));
    // The pause also falls on even rows, so the wipe takes 25 × 30 ms before the clear.
    Sleep(30);
  }
  ClearScreen();
}

void WipeColumns() {
  for (Byte odd = 0; odd <= 1; ++odd)
    for (Byte k = 1; k <= 40; ++k)
      for (Byte y = 1; y <= 25; ++y) {
        // With odd 0 this visits columns 2, 4, … 80, and with odd 1 columns 1, 3, … 79, each top
        // to bottom at 1 ms a cell.
        WriteAt(Byte(2 * k - odd), y, 0, " ");
        Sleep(1);
      }
}
