// What a run must have put on the screen, worked out apart from the code it
// checks, and the checks of that code against it and against an independent
// terminal emulator given the very bytes the program sent.
//
// ScreenModel follows the character writer's rules: every byte but BS, CR
// and LF takes a cell at the cursor, column 80 wraps at once, row 25 never
// scrolls. A terminal parts from that where it scrolls, where it acts on a
// control byte instead of showing it, and where a line end or a backspace
// comes while it waits at column 80 to wrap; the model notes when that
// happened, and the terminal is then not held to the shadow screen.
//
// On a terminal wider than 80 columns (Wide) the writer makes that wait
// itself: a backspace after the cell in column 80, then CR LF before the
// next byte the terminal shows as a cell. The terminal, as wide, must then
// show in its top-left 80 x 25 corner what an 80-column one shows, and
// nothing beside it.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "console/zConsole.h"
#include "tests/VtScreen.h"
#include "cp437pty/Cp437Utf8.h"

namespace oracle {

constexpr int kCols = 80;
constexpr int kRows = 25;
constexpr int kWideCols = 100;  // the terminal of a wide run
constexpr int kWideRows = 30;
constexpr char kEsc = '\x1b';

[[noreturn]] inline void Fail(const std::string& what) {
  std::fprintf(stderr, "oracle: %s\n", what.c_str());
  std::abort();
}

// The PC colour of ANSI colour A and the other way round: red and blue swap
// places between the two bit orders.
constexpr int SwapRedBlue(int a) { return ((a & 1) << 2) | (a & 2) | ((a & 4) >> 2); }

struct ScreenModel {
  struct Cell {
    uint8_t Ch = ' ';
    uint8_t Attr = 7;
    bool Erased = false;  // erased on the terminal only, in background ErasedBg
    uint8_t ErasedBg = 0;
  };
  Cell Cells[kRows + 1][kCols + 1];  // [row][column], from 1
  int X = 1, Y = 1;
  uint8_t Attr = 7;
  // The last cell went into column 80: the terminal's cursor waits there
  // (on row WrapRow) for the next character.
  bool Pending = false;
  int WrapRow = 0;
  bool TerminalDiffers = false;
  std::string Shown;  // every byte through the character writer, in order
  bool Wide = false;
  bool WrapHeld = false;  // Wide: the writer holds the wrap after column 80

  void Clear() {
    for (auto& row : Cells)
      for (Cell& c : row) c = {' ', Attr, false, 0};
    Place(1, 1);
  }

  void Place(long long x, long long y) {
    X = static_cast<int>(x < 1 ? 1 : x > kCols ? kCols : x);
    Y = static_cast<int>(y < 1 ? 1 : y > kRows ? kRows : y);
    Pending = false;
    WrapHeld = false;
  }

  // One byte through the character writer.
  void Put(uint8_t c) {
    // The terminal shows every byte as a cell but the controls it acts on
    // and DEL, which it drops.
    const bool shown = !Cp437IsControl(c) && c != 0x7F;
    if (WrapHeld && shown) {
      Shown += "\r\n";
      WrapHeld = false;
    }
    Shown += static_cast<char>(c);
    if (c == '\b' || c == '\r' || c == '\n') {
      if (Pending) TerminalDiffers = true;
      Pending = false;
      WrapHeld = false;
      if (c == '\b' && X > 1) --X;
      if (c == '\r') X = 1;
      if (c == '\n') {
        if (Y == kRows) TerminalDiffers = true;  // the terminal scrolls
        if (Y < kRows) ++Y;
      }
      return;
    }
    if (!shown) TerminalDiffers = true;                       // acted on or dropped
    if (Pending && WrapRow == kRows) TerminalDiffers = true;  // the terminal scrolls
    Cells[Y][X] = {c, Attr, false, 0};
    Pending = X == kCols;
    if (Pending) WrapRow = Y;
    if (Pending && Wide) {
      Shown += '\b';
      WrapHeld = true;
    }
    if (X < kCols) {
      ++X;
    } else {
      X = 1;
      if (Y < kRows) ++Y;
    }
  }

  // The terminal clears from the cursor to the end of its line; the shadow
  // keeps its cells.
  void EraseLineEnd() {
    if (Pending) TerminalDiffers = true;
    for (int x = X; x <= kCols; ++x) {
      Cells[Y][x].Erased = true;
      Cells[Y][x].ErasedBg = (Attr >> 4) & 7;
    }
  }

  // A sequence through the character writer that the terminal takes whole
  // without drawing: one that is not a cursor move may still end the wait
  // at column 80, and the writer no longer holds its wrap.
  void SilentSequence() {
    if (Pending) TerminalDiffers = true;
    WrapHeld = false;
  }
};

// The bytes of Sent outside escape sequences (ESC "[" parameters, final byte):
// the characters the terminal was given to show or act on.
inline std::string ShownBytes(std::string_view sent) {
  std::string out;
  for (size_t i = 0; i < sent.size(); ++i) {
    if (sent[i] == kEsc && i + 1 < sent.size() && sent[i + 1] == '[') {
      size_t j = i + 2;
      while (j < sent.size() && static_cast<unsigned char>(sent[j]) >= 0x20 &&
             static_cast<unsigned char>(sent[j]) <= 0x3F)
        ++j;
      if (j < sent.size() && static_cast<unsigned char>(sent[j]) >= 0x40 &&
          static_cast<unsigned char>(sent[j]) <= 0x7E) {
        i = j;
        continue;
      }
    }
    out += sent[i];
  }
  return out;
}

// The escape sequences of Sent that end in Final, one after the other.
inline std::string SequencesEndingIn(std::string_view sent, char final) {
  std::string out;
  for (size_t at = sent.find("\x1b["); at != std::string_view::npos; at = sent.find("\x1b[", at + 2)) {
    size_t j = at + 2;
    while (j < sent.size() && ((sent[j] >= '0' && sent[j] <= '9') || sent[j] == ';')) ++j;
    if (j < sent.size() && sent[j] == final) out += sent.substr(at, j + 1 - at);
  }
  return out;
}

inline std::string Where(int x, int y) { return "(" + std::to_string(x) + ", " + std::to_string(y) + ")"; }

inline std::string Printable(std::string_view s) {
  std::string out;
  for (unsigned char c : s) {
    if (c >= 0x20 && c < 0x7F) {
      out += static_cast<char>(c);
    } else {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", c);
      out += hex;
    }
  }
  return out;
}

// What the terminal shows of a cell holding Ch: its glyph; nothing but the
// background for a blank.
inline bool Blank(char32_t cp) { return cp == 0 || cp == ' ' || cp == 0xA0; }

// The program's console after a run against the model: the shadow's rows,
// the cursor and the attribute exactly; the characters sent exactly once,
// in order; and, unless the model says a terminal parts from the shadow
// here, the terminal emulator's cells and cursor against the shadow's.
inline void CheckRun(const ScreenModel& m, std::string_view sent) {
  const TOutput& out = *ConsoleOut;
  for (int y = 1; y <= kRows; ++y)
    for (int x = 1; x <= kCols; ++x) {
      const TCharInfo& got = out.Shadow[y][x];
      const ScreenModel::Cell& want = m.Cells[y][x];
      if (static_cast<uint8_t>(got.Ch) != want.Ch || got.Attr != want.Attr)
        Fail("shadow cell " + Where(x, y) + " holds " + std::to_string(static_cast<uint8_t>(got.Ch)) + "/" +
             std::to_string(got.Attr) + ", not " + std::to_string(want.Ch) + "/" + std::to_string(want.Attr));
    }
  if (out.CursorX != m.X || out.CursorY != m.Y)
    Fail("cursor at " + Where(out.CursorX, out.CursorY) + ", not " + Where(m.X, m.Y));
  if (out.TextAttr != m.Attr)
    Fail("attribute " + std::to_string(out.TextAttr) + ", not " + std::to_string(m.Attr));
  const std::string shown = ShownBytes(sent);
  if (shown != m.Shown) Fail("sent \"" + Printable(shown) + "\"\n  not \"" + Printable(m.Shown) + "\"");
  if (m.TerminalDiffers) return;

  static vt::VtScreen narrow;
  static vt::VtScreen& wide = [] () -> vt::VtScreen& {
    static vt::VtScreen screen;
    screen.SetSize(kWideCols, kWideRows);
    return screen;
  }();
  vt::VtScreen& term = m.Wide ? wide : narrow;
  term.SetUtf8(true);
  term.Reset();
  Cp437ToUtf8 utf8;
  term.Feed(utf8.Translate(std::string(sent)));
  for (int y = 1; y <= kRows; ++y)
    for (int x = 1; x <= kCols; ++x) {
      const ScreenModel::Cell& cell = m.Cells[y][x];
      const uint8_t ch = cell.Erased ? ' ' : static_cast<uint8_t>(out.Shadow[y][x].Ch);
      const uint8_t attr = cell.Erased ? static_cast<uint8_t>(cell.ErasedBg << 4) : out.Shadow[y][x].Attr;
      const char32_t want = ch >= 0x20 && ch < 0x7F ? ch : Cp437CodePoint(ch);
      const char32_t got = term.CodePointAt(x, y);
      const bool blank = Blank(want);
      const uint8_t shown = term.AttrAt(x, y);
      if (blank ? !Blank(got) : got != want)
        Fail("terminal cell " + Where(x, y) + " shows U+" + std::to_string(got) + ", the shadow holds " +
             std::to_string(ch) + "\n" + term.Dump());
      if (blank ? (shown & 0x70) != (attr & 0x70) : shown != attr)
        Fail("terminal cell " + Where(x, y) + " in colour " + std::to_string(shown) + ", the shadow's " +
             std::to_string(attr) + "\n" + term.Dump());
    }
  for (int y = 1; y <= term.Rows(); ++y)
    for (int x = y <= kRows ? kCols + 1 : 1; x <= term.Cols(); ++x)
      if (!Blank(term.CodePointAt(x, y)))
        Fail("terminal cell " + Where(x, y) + " beside the screen shows U+" + std::to_string(term.CodePointAt(x, y)) +
             "\n" + term.Dump());
  const int col = m.Pending ? kCols : out.CursorX;
  const int row = m.Pending ? m.WrapRow : out.CursorY;
  if (term.CursorCol() != col || term.CursorRow() != row)
    Fail("terminal cursor at " + Where(term.CursorCol(), term.CursorRow()) + ", not " + Where(col, row));
}

}  // namespace oracle
