// The text viewer over any file: loading keeps every byte but the line ends
// once, in order, in the lines the line ends make. Then the key loop over a
// text made from the same bytes: after every key what the window shows, in a
// terminal emulator given the bytes sent, is the lines' own text from the
// viewer's top line and column, a shown match is marked on its word wherever
// its line is drawn, find-again goes on to the next matching line, and F10
// twice gives back every cell.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "console/zConsole.h"
#include "fuzz/FuzzConsole.h"
#include "quire/TextViewer.h"
#include "tests/VtScreen.h"

namespace {

[[noreturn]] void Fail(const std::string& what) {
  std::fprintf(stderr, "viewer: %s\n", what.c_str());
  std::abort();
}

// A text of the letters a-d, spaces, line ends, foreground pipe codes |01
// to |08 and bars that are no codes, one element a byte, so that words
// repeat and lines vary. A code or a bar may also come as a run of 20 (a
// bar then with an "a" after each), which crowds a row with codes and bars.
std::string TextOf(const uint8_t* data, size_t size) {
  std::string t;
  for (size_t i = 0; i < size; ++i) {
    const int b = data[i];
    const int run = (b & 0xC0) == 0xC0 ? 20 : 1;
    switch (b & 7) {
      case 4: t += ' '; break;
      case 5: t += '\n'; break;
      case 6:
        for (int n = 0; n < run; ++n) t += "|0" + std::string(1, static_cast<char>('1' + ((b >> 3) & 7)));
        break;
      case 7:
        for (int n = 0; n < run; ++n) t += run > 1 ? "|a" : "|";
        break;
      default: t += static_cast<char>('a' + (b & 3));
    }
  }
  return t;
}

// In these texts a code is "|0" and a digit; every other "|" is no code,
// whatever follows it, and takes a column like a letter.
bool CodeAt(const std::string& line, size_t i) {
  return line[i] == '|' && i + 2 < line.size() && line[i + 1] == '0';
}

// The line as drawn: its pipe codes take no columns.
std::string Drawn(const std::string& line) {
  std::string d;
  for (size_t i = 0; i < line.size(); ++i)
    if (CodeAt(line, i)) i += 2;
    else d += line[i];
  return d;
}

// What a row of Take columns shows of the line from drawn column Left on.
// A row is one short string filled with spaces to a column more than it
// takes, so a crowded one ends before the code that would not fit, the
// code in force at its start counted.
std::string RowShows(const std::string& line, LongInt left, LongInt take) {
  size_t i = 0;
  size_t codes = 0;
  for (LongInt drawn = 0; i < line.size() && drawn < left;) {
    if (CodeAt(line, i)) {
      codes = 3;
      i += 3;
    } else {
      ++drawn;
      ++i;
    }
  }
  std::string shown;
  while (i < line.size()) {
    if (CodeAt(line, i)) {
      codes += 3;
      if (static_cast<size_t>(take) + 1 + codes > 255) break;
      i += 3;
    } else if (static_cast<LongInt>(shown.size()) == take) {
      break;
    } else {
      shown += line[i++];
    }
  }
  return shown;
}

struct TCellCopy {
  uint8_t Ch, Attr;
  bool operator==(const TCellCopy&) const = default;
};

std::vector<TCellCopy> Cells(const vt::VtScreen& vt) {
  std::vector<TCellCopy> cells;
  for (int y = 1; y <= vt::kRows; ++y)
    for (int x = 1; x <= vt::kCols; ++x) cells.push_back({vt.CharAt(x, y), vt.AttrAt(x, y)});
  return cells;
}

// What the window must show after a pass.
void CheckWindow(const ttextviewer& v, const TViewerSearch& search, LongInt matchLine, const vt::VtScreen& vt) {
  const LongInt count = static_cast<LongInt>(v.Lines.size());
  if (v.TopLine < 0 || (count > v.WinH && v.TopLine > count - 1 - v.WinH) || (count <= v.WinH && v.TopLine != 0))
    Fail("top line " + std::to_string(v.TopLine) + " of " + std::to_string(count));
  const LongInt left = v.LeftCol < 0 ? 0 : v.LeftCol;
  for (LongInt i = 0; i <= v.WinH && i < count; ++i) {
    const LongInt lineNo = v.TopLine + i;
    const std::string shown = RowShows(v.Lines[static_cast<size_t>(lineNo)], left, v.WinW - 1);
    const int y = v.WinY + static_cast<int>(i);
    // Where the shown match lies on this row, in window columns from 1.
    LongInt markFrom = 0, markTo = -1;
    if (search.MatchShown && lineNo == matchLine) {
      markFrom = static_cast<LongInt>(Drawn(v.Lines[static_cast<size_t>(lineNo)].substr(0, search.MatchPos - 1)).size()) -
                 left + 1;
      markTo = std::min(markFrom + static_cast<LongInt>(search.FindText.size()) - 1,
                        static_cast<LongInt>(shown.size()));
    }
    for (int c = 1; c <= v.WinW - 1; ++c) {
      const size_t at = static_cast<size_t>(c) - 1;
      const char want = at < shown.size() ? shown[at] : ' ';
      const int x = v.WinX + c - 1;
      if (vt.CharAt(x, y) != static_cast<uint8_t>(want))
        Fail("line " + std::to_string(lineNo) + " column " + std::to_string(c) + ": '" +
             std::string(1, static_cast<char>(vt.CharAt(x, y))) + "' instead of '" + want + "'");
      const bool marked = (vt.AttrAt(x, y) & 0x70) == 0x40;
      if (marked != (c >= markFrom && c <= markTo))
        Fail("line " + std::to_string(lineNo) + " column " + std::to_string(c) + (marked ? " marked" : " not marked"));
    }
  }
}

// The first line from First on whose text holds the word.
LongInt NextMatch(const ttextviewer& v, LongInt first, const std::string& word) {
  for (LongInt i = first; i < static_cast<LongInt>(v.Lines.size()); ++i)
    if (v.Lines[static_cast<size_t>(i)].find(word) != std::string::npos) return i;
  return -1;
}

void RunKeys(FuzzConsole& console, const uint8_t* keys, size_t nkeys, const uint8_t* data, size_t size, Byte winH) {
  const std::string text = TextOf(data, size);
  ttextviewer v;
  SetUpViewer(v, 1, 1, 80, winH);
  v.Load(console.File(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
  if (v.Lines.empty()) return;
  console.Reset();
  vt::VtScreen vt;
  off_t fed = 0;
  const auto feed = [&] {
    const std::string sent = console.Sent(fed);
    vt.Feed(sent);
    fed += static_cast<off_t>(sent.size());
  };
  TViewerSearch search;
  LongInt matchLine = -1;  // the line of the last match found
  v.ClearView();
  v.DrawPass(search);
  feed();
  CheckWindow(v, search, matchLine, vt);
  std::vector<TCellCopy> beforeF10;
  bool f10Once = false;
  for (size_t k = 0; k < nkeys; ++k) {
    static const char kScan[] = {72, 80, 73, 81, 71, 79, 75, 77};
    const int key = keys[k] % 12;
    if (key < 8) {
      console.Keys(&kScan[key], 1);
      v.HandleKey('\0', search);
    } else if (key == 8 || key == 9) {
      // Find-again goes on from the line after the last match.
      const LongInt from = key == 9 ? v.TopLine : matchLine >= 0 ? matchLine + 1 : v.TopLine + 1;
      if (key == 9) {  // a new search, as typed in the find dialog
        search.FindText = {static_cast<char>('a' + ((keys[k] >> 4) & 3)), static_cast<char>('a' + ((keys[k] >> 6) & 3))};
        matchLine = -1;
        search.MatchLine = -1;  // a new search forgets where the last one stopped
        v.SearchFrom(v.TopLine, search);
      } else if (!search.FindText.empty()) {
        v.HandleKey('\x07', search);
      }
      if (!search.FindText.empty()) {
        const LongInt want = NextMatch(v, from, search.FindText);
        // A match puts its line on the top row, before the pass bounds it.
        const LongInt found = search.MatchShown ? v.TopLine : -1;
        if (want >= 0 && found != want)
          Fail("find from line " + std::to_string(from) + " gave line " + std::to_string(found) + " instead of " +
               std::to_string(want));
        if (found >= 0) matchLine = found;
        if (want < 0 && search.MatchShown) Fail("a match shown with no line left to match");
      }
    } else {
      if (!f10Once) beforeF10 = Cells(vt);
      console.Keys("\x44", 1);
      v.HandleKey('\0', search);
    }
    // Every key is followed by a pass, as in the viewer's own loop.
    v.DrawPass(search);
    feed();
    CheckWindow(v, search, matchLine, vt);
    if (key >= 10) {
      if (f10Once && Cells(vt) != beforeF10) Fail("F10 twice did not give the screen back");
      f10Once = !f10Once;
    } else {
      f10Once = false;
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static FuzzConsole console;
  const std::string path = console.File(data, size);
  ttextviewer viewer;
  viewer.Load(path);

  // What the lines must be: CR LF, CR and LF each end one line; a last line
  // without an end still counts, an empty file has none.
  std::string expected, got;
  size_t ends = 0;
  for (size_t i = 0; i < size; ++i) {
    if (data[i] == '\r' || data[i] == '\n') {
      if (data[i] == '\r' && i + 1 < size && data[i + 1] == '\n') ++i;
      expected += '\n';
      ++ends;
    } else {
      expected += static_cast<char>(data[i]);
    }
  }
  const bool lastOpen = size > 0 && data[size - 1] != '\r' && data[size - 1] != '\n';
  if (viewer.Lines.size() != ends + (lastOpen ? 1 : 0)) std::abort();
  for (const std::string& line : viewer.Lines) got += line + '\n';
  if (lastOpen) expected += '\n';
  if (got != expected) std::abort();
  if (viewer.TopLine != 0 || viewer.LeftCol != 0) std::abort();

  // The key loop: a window of 3 to 24 rows, up to 31 keys, then the text.
  if (size < 2) return 0;
  const size_t nkeys = data[1] % 32 < size - 2 ? data[1] % 32 : size - 2;
  RunKeys(console, data + 2, nkeys, data + 2 + nkeys, size - 2 - nkeys, static_cast<Byte>(2 + data[0] % 22));
  return 0;
}
