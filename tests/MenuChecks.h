// Reading a light-bar menu back from the terminal's screen, for the tests
// that walk the program's menus.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "quire/TextSections.h"
#include "tests/VtHarness.h"

namespace vt {

inline std::string Lower(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  return s;
}

struct Colours {
  uint8_t High, Normal;
};

struct Bar {
  int X, Y, Width;
  std::vector<std::string> Labels;
};

inline const Bar kMainBar{53, 10, 17, {"e d i t o r i a l", "a r t i c l e s", "a n s i   a r t",
                                       "t u t o r s     ", "a b o u t", "e x i t"}};
constexpr Colours kMainAnsi{0x0F, 0x08};
constexpr Colours kAsciiColours{0x0F, 0x07};

inline const Bar kGalleryBar{53, 8, 18, {"b b s  a r t  1", "b b s  a r t  2", "b b s  a r t  3",
                                         "b b s  a r t  4", "b b s  a r t  5", "b b s  a r t  6",
                                         "b b s  a r t  7", "b b s  a r t  8", "b b s  a r t  9",
                                         "b b s  a r t  X", "[ b a c k ]"}};
constexpr Colours kGalleryAnsi{0x0B, 0x03};

// A section menu: the six entries of the program's own table, then the way back.
inline Bar SectionBar(const TArticleEntry* entries) {
  Bar bar{18, 14, 44, {}};
  for (int i = 0; i < 6; ++i) bar.Labels.push_back(entries[i].Label);
  bar.Labels.push_back(BackLabel);
  return bar;
}
constexpr Colours kArticlesAnsi{0x0A, 0x02};
constexpr Colours kTutorsAnsi{0x0C, 0x04};

inline const Bar kTracksBar{6, 2, 35, {"k e s t r e l   t h e m e", "n i g h t   c a r r i e r",
                                       "b l o c k   s h a d o w s", "d i a l   t o n e",
                                       "l a s t   c a l l e r", "[ c l o s e ]"}};
constexpr Colours kTracksColours{0x4E, 0x4C};  // yellow on red, light red on red

// The bar shows its labels padded to its width, entry High in the high
// colour on every cell and the others in the normal one; the letters may be
// in either case (the animation).
inline bool BarShows(const VtHarness& h, const Bar& bar, int high, Colours colours) {
  for (int i = 0; i < static_cast<int>(bar.Labels.size()); ++i) {
    std::string want = Lower(bar.Labels[size_t(i)]);
    want.resize(size_t(bar.Width), ' ');
    if (Lower(h.RowText(bar.Y + i).substr(size_t(bar.X - 1), size_t(bar.Width))) != want) return false;
    for (int col = bar.X; col < bar.X + bar.Width; ++col)
      if (h.AttrAt(col, bar.Y + i) != (i == high ? colours.High : colours.Normal)) return false;
  }
  return true;
}

// The tracks menu over the main menu, under its header.
inline bool TracksMenuShows(const VtHarness& h, int high) {
  return h.RowText(1).substr(10, 9) == "Tracks..." && BarShows(h, kTracksBar, high, kTracksColours);
}

}  // namespace vt
