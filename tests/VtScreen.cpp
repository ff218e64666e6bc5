/*
 * Wraps a libvterm emulator so tests read a program's screen back as PC console cells, one CP437
 * byte and one PC attribute byte per cell. In byte mode Feed turns high bytes and shown control
 * glyphs into private-use code points, so the emulator's UTF-8 decoder keeps each in one cell, and
 * CharAt maps them back; in UTF-8 mode CharAt instead looks a cell up in the CP437 table. All
 * coordinates are 1-based, and cells outside cols_ and rows_ read as never written. Replies the
 * emulator produces to queries go to answer_ when it is set.
 */
#include "tests/VtScreen.h"

#include <vterm.h>

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <utility>

#include "cp437pty/Cp437Utf8.h"

namespace vt {

namespace {

// Bytes >= 0x80, and the PC's glyphs below 0x20 that the emulator would
// take as controls, travel through it as private-use code points, so every
// CP437 byte a console shows comes back out of a cell exactly.
constexpr uint32_t kByteBase = 0xE000;

// Control bytes for which Cp437ShowsCell does not hold stay controls for libvterm to act on; every
// other byte below 0x80 passes through unchanged.
bool ThroughPrivateUse(unsigned char b) { return b >= 0x80 || (b < 0x20 && Cp437ShowsCell(b)); }

// ANSI colour n is PC colour kAnsiToPc[n].
constexpr uint8_t kAnsiToPc[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// The upper half of code page 437: how a UTF-8 terminal's cells are read
// back as bytes, and the screen dumps.
constexpr char32_t kCp437High[] =
    U"ÇüéâäàåçêëèïîìÄÅÉæÆôöòûùÿÖÜ¢£¥₧ƒáíóúñÑªº¿⌐¬½¼¡«»"
    U"░▒▓│┤╡╢╖╕╣║╗╝╜╛┐└┴┬├─┼╞╟╚╔╩╦╠═╬╧╨╤╥╙╘╒╓╫╪┘┌█▄▌▐▀"
    U"αßΓπΣσµτΦΘΩδ∞φε∩≡±≥≤⌠⌡÷≈°∙·√ⁿ²■\u00A0";
// 128 glyphs plus the terminating null; CharAt searches and Dump indexes only the first 128.
static_assert(sizeof(kCp437High) / sizeof(char32_t) == 129);

// libvterm counts from 0 and takes the row first, so 1-based column and row are swapped and
// lowered here.
VTermScreenCell CellAt(VTerm* vt, int col, int row) {
  VTermScreenCell cell{};
  vterm_screen_get_cell(vterm_obtain_screen(vt), VTermPos{row - 1, col - 1}, &cell);
  return cell;
}

// Indexed colours 0 to 15 keep their bright bit and map the low three bits through kAnsiToPc; for
// example, ANSI 9 (bright red) gives 1 -> 4, then 4 | 8 = 12. Default, RGB and higher indexes give
// the fallback.
uint8_t PcColour(const VTermColor& c, bool isDefault, uint8_t fallback) {
  if (isDefault || !VTERM_COLOR_IS_INDEXED(&c)) return fallback;
  uint8_t idx = c.indexed.idx;
  if (idx < 16) return static_cast<uint8_t>(kAnsiToPc[idx & 7] | (idx & 8));
  return fallback;
}

}  // namespace

// UTF-8 decoding must be on for Feed's private-use code points to arrive whole; the callback
// reaches this object through the user pointer.
VtScreen::VtScreen() {
  vt_ = vterm_new(kRows, kCols);
  vterm_set_utf8(vt_, 1);
  vterm_output_set_callback(
      vt_,
      [](const char* s, size_t len, void* user) {
        auto* self = static_cast<VtScreen*>(user);
        if (self->answer_) self->answer_(s, len);
      },
      this);
  vterm_screen_reset(vterm_obtain_screen(vt_), 1);
}

VtScreen::~VtScreen() { vterm_free(vt_); }

void VtScreen::Reset() { vterm_screen_reset(vterm_obtain_screen(vt_), 1); }

// cols_ and rows_ bound every read below, so they must match the size given to libvterm.
void VtScreen::SetSize(int cols, int rows) {
  cols_ = cols;
  rows_ = rows;
  vterm_set_size(vt_, rows, cols);
}

void VtScreen::Feed(const char* data, size_t len) {
  if (utf8_) {
    vterm_input_write(vt_, data, len);
    return;
  }
  std::string text;
  // Each code point from U+E080 to U+E0FF takes three UTF-8 bytes, so three per input byte is the
  // most the text can grow.
  text.reserve(len * 3);
  for (size_t i = 0; i < len; ++i) {
    auto b = static_cast<unsigned char>(data[i]);
    if (ThroughPrivateUse(b))
      AppendUtf8(text, kByteBase + b);
    else
      text += static_cast<char>(b);
  }
  vterm_input_write(vt_, text.data(), text.size());
}

char32_t VtScreen::CodePointAt(int col, int row) const {
  if (col < 1 || col > cols_ || row < 1 || row > rows_) return 0;
  return CellAt(vt_, col, row).chars[0];
}

uint8_t VtScreen::CharAt(int col, int row) const {
  const char32_t cp = CodePointAt(col, row);
  if (cp == 0) return ' ';  // never written
  if (cp < 0x80) return static_cast<uint8_t>(cp);
  if (utf8_) {
    // The search stops before the terminator, so an unknown code point reads '?'. For example,
    // U+2591 sits at index 48, which gives 0x80 + 48 = 0xB0.
    const char32_t* at = std::find(std::begin(kCp437High), std::end(kCp437High) - 1, cp);
    return at == std::end(kCp437High) - 1 ? '?' : static_cast<uint8_t>(0x80 + (at - kCp437High));
  }
  // A private-use code point counts only if Feed would have produced it from that byte; any other
  // reads '?'.
  if (cp >= kByteBase && cp <= kByteBase + 0xFF && ThroughPrivateUse(static_cast<unsigned char>(cp - kByteBase)))
    return static_cast<uint8_t>(cp - kByteBase);
  return '?';
}

uint8_t VtScreen::AttrAt(int col, int row) const {
  if (col < 1 || col > cols_ || row < 1 || row > rows_) return 0;
  const VTermScreenCell cell = CellAt(vt_, col, row);
  uint8_t fg = PcColour(cell.fg, VTERM_COLOR_IS_DEFAULT_FG(&cell.fg), 7);
  uint8_t bg = PcColour(cell.bg, VTERM_COLOR_IS_DEFAULT_BG(&cell.bg), 0);
  // Reverse is applied before bold, so bold brightens the colour that is shown: "7;31;44" gives fg
  // 4 and bg 1, which swap to 0x41.
  if (cell.attrs.reverse) std::swap(fg, bg);  // the colours the cell shows
  // Bit 7 holds blink, so only three bits of background fit.
  bg &= 7;
  if (cell.attrs.bold) fg |= 8;
  uint8_t attr = static_cast<uint8_t>(fg | (bg << 4));
  if (cell.attrs.blink) attr |= 0x80;
  return attr;
}

bool VtScreen::DefaultFgAt(int col, int row) const {
  if (col < 1 || col > cols_ || row < 1 || row > rows_) return true;
  const VTermScreenCell cell = CellAt(vt_, col, row);
  return VTERM_COLOR_IS_DEFAULT_FG(&cell.fg);
}

bool VtScreen::DefaultBgAt(int col, int row) const {
  if (col < 1 || col > cols_ || row < 1 || row > rows_) return true;
  const VTermScreenCell cell = CellAt(vt_, col, row);
  return VTERM_COLOR_IS_DEFAULT_BG(&cell.bg);
}

std::string VtScreen::RowText(int row) const {
  std::string s;
  for (int col = 1; col <= cols_; ++col) s += static_cast<char>(CharAt(col, row));
  return s;
}

bool VtScreen::ScreenContains(std::string_view text) const {
  for (int row = 1; row <= rows_; ++row)
    if (RowText(row).find(text) != std::string::npos) return true;
  return false;
}

int VtScreen::CursorCol() const {
  VTermPos pos{};
  vterm_state_get_cursorpos(vterm_obtain_state(vt_), &pos);
  return pos.col + 1;
}

int VtScreen::CursorRow() const {
  VTermPos pos{};
  vterm_state_get_cursorpos(vterm_obtain_state(vt_), &pos);
  return pos.row + 1;
}

std::string VtScreen::Dump() const {
  std::string out = "Screen (cursor at column " + std::to_string(CursorCol()) + ", row " +
                    std::to_string(CursorRow()) + "):\n";
  for (int row = 1; row <= rows_; ++row) {
    char label[16];
    std::snprintf(label, sizeof label, "%2d|", row);
    out += label;
    for (int col = 1; col <= cols_; ++col) {
      uint8_t c = CharAt(col, row);
      if (c >= 0x80)
        AppendUtf8(out, kCp437High[c - 0x80]);
      else
        out += static_cast<char>(c < 0x20 || c == 0x7F ? '.' : c);
    }
    out += "|\n";
  }
  return out;
}

Cells VtScreen::Snapshot() const {
  Cells c;
  c.Cols = cols_;
  c.Rows = rows_;
  for (int row = 1; row <= rows_; ++row)
    for (int col = 1; col <= cols_; ++col) {
      c.Chars.push_back(CodePointAt(col, row));
      c.Attrs.push_back(AttrAt(col, row));
      c.DefaultFg.push_back(DefaultFgAt(col, row));
      c.DefaultBg.push_back(DefaultBgAt(col, row));
    }
  return c;
}

bool VtScreen::ProbeScrollsWholeScreen() {
  // Line feeds from the top row reach the bottom one only when no region
  // ends above it; reverse line feeds from the bottom row reach the top one
  // only when no region starts below it.
  std::string down = "\x1b[1;1H";
  for (int i = 1; i < rows_; ++i) down += "\n";
  vterm_input_write(vt_, down.data(), down.size());
  // On 25 rows with region 1;24, the 24 line feeds scroll inside the region and stop at row 24, so
  // toBottom is false. The probe writes to the screen and moves the cursor.
  const bool toBottom = CursorRow() == rows_;
  std::string up = "\x1b[" + std::to_string(rows_) + ";1H";
  for (int i = 1; i < rows_; ++i) up += "\x1bM";
  vterm_input_write(vt_, up.data(), up.size());
  return toBottom && CursorRow() == 1;
}

}  // namespace vt
