// An independent terminal emulator (libvterm), of 80 x 25 cells unless set
// otherwise: it takes the bytes a terminal gets and its screen is read back
// in the PC's terms.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

struct VTerm;

namespace vt {

inline constexpr int kCols = 80;
inline constexpr int kRows = 25;

// A screen read back, cell by cell: what each holds (as CodePointAt gives
// it) and its colours (as AttrAt gives them, and whether they are the
// terminal's defaults, as DefaultFgAt and DefaultBgAt give it).
struct Cells {
  int Cols = 0;
  int Rows = 0;
  std::vector<char32_t> Chars;  // row by row from (1, 1)
  std::vector<uint8_t> Attrs;
  std::vector<bool> DefaultFg;
  std::vector<bool> DefaultBg;
  char32_t CharAt(int col, int row) const { return Chars[Index(col, row)]; }
  uint8_t AttrAt(int col, int row) const { return Attrs[Index(col, row)]; }
  bool DefaultFgAt(int col, int row) const { return DefaultFg[Index(col, row)]; }
  bool DefaultBgAt(int col, int row) const { return DefaultBg[Index(col, row)]; }
  size_t Index(int col, int row) const { return size_t((row - 1) * Cols + col - 1); }
};

class VtScreen {
 public:
  VtScreen();
  ~VtScreen();
  VtScreen(const VtScreen&) = delete;
  VtScreen& operator=(const VtScreen&) = delete;

  // A terminal that decodes UTF-8 takes the bytes as they are; otherwise each
  // byte is one character and comes back exactly, as on a console that shows
  // code page 437.
  void SetUtf8(bool utf8) { utf8_ = utf8; }
  bool Utf8() const { return utf8_; }
  // Another size, for a terminal that is not 80 x 25; the cells kept are
  // the emulator's business, so set it before anything is fed.
  void SetSize(int cols, int rows);
  int Cols() const { return cols_; }
  int Rows() const { return rows_; }
  // Where the emulator's answers (the cursor-position report above all) go.
  void OnAnswer(std::function<void(const char*, size_t)> answer) { answer_ = std::move(answer); }
  // Back to a blank screen with the cursor at (1, 1) and no colours.
  void Reset();
  void Feed(const char* data, size_t len);
  void Feed(std::string_view bytes) { Feed(bytes.data(), bytes.size()); }

  // The screen, 1-based (column, row). Characters are CP437 bytes: in UTF-8
  // mode the byte whose character the cell holds, '?' for one that code
  // page 437 does not have.
  uint8_t CharAt(int col, int row) const;
  // What the cell holds: in UTF-8 mode the Unicode character, otherwise
  // U+E000 plus the byte for bytes from 0x80 on and for the glyphs below
  // 0x20. 0 when never written.
  char32_t CodePointAt(int col, int row) const;
  uint8_t AttrAt(int col, int row) const;
  // Whether the cell's foreground (background) is the terminal's default
  // colour rather than one a colour code set: attribute 7 either way, but
  // not the same on a terminal whose defaults are not grey on black.
  bool DefaultFgAt(int col, int row) const;
  bool DefaultBgAt(int col, int row) const;
  std::string RowText(int row) const;  // every cell of the row: 80 on 80 columns
  bool ScreenContains(std::string_view text) const;
  int CursorCol() const;
  int CursorRow() const;
  std::string Dump() const;
  Cells Snapshot() const;
  // Whether the whole screen scrolls (no scroll region is in force). Finds
  // out by moving the cursor with line feeds, and so changes the screen.
  bool ProbeScrollsWholeScreen();

 private:
  VTerm* vt_ = nullptr;
  int cols_ = kCols;
  int rows_ = kRows;
  bool utf8_ = false;
  std::function<void(const char*, size_t)> answer_;
};

}  // namespace vt
