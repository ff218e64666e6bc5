// The text viewer as a reader meets it in the magazine: the real program with
// --silent in a pseudo-terminal, an article or the editorial opened from the
// menus, searched, scrolled sideways and switched to full screen and back.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "quire/TextSections.h"
#include "tests/MenuChecks.h"
#include "tests/support/CaseName.h"
#include "tests/VtHarness.h"

namespace vt {
namespace {

namespace fs = std::filesystem;
using named_cases::PrintTo;

const fs::path kResources = fs::path(__FILE__).parent_path().parent_path() / "resources";

struct Cell {
  char Ch;
  uint8_t Attr;
};

// A line of a text as the viewer draws it in grey on black: its characters
// with their colours, the colour codes ("|" and 00-23, all the texts hold)
// taking no cell.
struct DrawnLine {
  std::string Raw;
  std::vector<Cell> Cells;
  std::string Text() const {
    std::string s;
    for (const Cell& c : Cells) s += c.Ch;
    return s;
  }
};

std::vector<DrawnLine> Drawn(const std::string& resource) {
  std::ifstream in(kResources / "texts" / (resource + ".txt"), std::ios::binary);
  std::vector<DrawnLine> lines;
  for (std::string raw; std::getline(in, raw);) {
    DrawnLine line{raw, {}};
    uint8_t attr = 7;
    for (size_t i = 0; i < raw.size(); ++i) {
      if (raw[i] == '|' && i + 2 < raw.size() && std::isdigit(static_cast<unsigned char>(raw[i + 1]))) {
        const int v = std::stoi(raw.substr(i + 1, 2));
        attr = static_cast<uint8_t>(v < 16 ? v + (attr & 0x70) : (v - 16) * 16 + (attr & 15));
        i += 2;
      } else {
        line.Cells.push_back({raw[i], attr});
      }
    }
    lines.push_back(line);
  }
  return lines;
}

bool Red(uint8_t attr) { return (attr & 0x70) == 0x40; }

// Where a text is read: the main menu's entry, the article's entry in the
// articles menu (-1 for a page of its own), and the viewer's window.
struct Reading {
  const char* Resource;
  int MainEntry, Article;
  int Top, Bottom, TextCols;
};

const Reading kEditorial{"editorial", 0, -1, 5, 22, 79};
const Reading kNews{"news", 1, 0, 7, 22, 78};
const Reading kArticle7{"article7", 1, 4, 7, 22, 78};

class MagazineViewer : public testing::Test {
 protected:
  // Opens the text from the main menu and waits until its first page shows,
  // the scroll bar (drawn after the text) with it.
  bool Open(const Reading& r) {
    reading_ = r;
    lines_ = Drawn(r.Resource);
    RunOptions options;
    options.Args = {"--silent"};
    if (!h.Start(QUIRE_BINARY, options) || !WaitBar(kMainBar, 0, kMainAnsi)) return false;
    for (int i = 0; i < r.MainEntry; ++i) h.Send(keys::Down);
    h.Send(keys::Enter);
    if (r.Article >= 0) {
      if (!WaitBar(SectionBar(ArticleEntries), 0, kArticlesAnsi)) return false;
      for (int i = 0; i < r.Article; ++i) h.Send(keys::Down);
      h.Send(keys::Enter);
    }
    return WaitShows(0, 0) && h.WaitUntil([&] { return BarDrawn(); }, "the scroll bar");
  }

  // The scroll bar of the first page, all of it: a black track on the
  // window's rows but the last, a grey thumb from the top.
  bool BarDrawn() const {
    const int thumb = std::clamp(WinH() * WinH() / Count() % 256, 1, WinH());
    for (int j = 0; j <= WinH(); ++j) {
      const uint8_t attr = h.AttrAt(reading_.TextCols + 1, reading_.Top + j);
      if (j <= thumb ? attr != 0x70 : (j < WinH() && attr != 0x07)) return false;
    }
    return true;
  }

  bool WaitBar(const Bar& bar, int high, Colours colours) {
    return h.WaitUntil([&] { return BarShows(h, bar, high, colours); }, "a menu bar");
  }

  int Count() const { return static_cast<int>(lines_.size()); }
  int WinH() const { return reading_.Bottom - reading_.Top; }
  // The top line the viewer's bound gives for a wanted one.
  int Bound(int top, int winH) const { return std::max(0, std::min(top, Count() - 1 - winH)); }

  // Screen row Row shows Line from drawn column Left on, filled with spaces
  // to the text's columns; the colours of its characters are theirs, or the
  // highlight's red.
  bool RowShows(int row, int line, int left) const {
    const std::vector<Cell>& cells = lines_[size_t(line)].Cells;
    for (int col = 1; col <= reading_.TextCols; ++col) {
      const size_t at = size_t(left + col - 1);
      const Cell want = at < cells.size() ? cells[at] : Cell{' ', 0};
      if (h.CharAt(col, row) != static_cast<uint8_t>(want.Ch)) return false;
      if (at < cells.size() && h.AttrAt(col, row) != want.Attr && !Red(h.AttrAt(col, row))) return false;
    }
    return true;
  }

  // The window shows the lines from Top, scrolled Left columns.
  bool Shows(int top, int left) const {
    for (int row = reading_.Top; row <= reading_.Bottom; ++row)
      if (!RowShows(row, top + row - reading_.Top, left)) return false;
    return true;
  }

  bool WaitShows(int top, int left) {
    return h.WaitUntil([&] { return Shows(top, left); },
                       std::string(reading_.Resource) + " from line " + std::to_string(top) + ", column " +
                           std::to_string(left));
  }

  // The red cells of the window, as "row:col" from the first one, with their
  // count; empty when there is none.
  std::vector<std::pair<int, int>> RedCells() const {
    std::vector<std::pair<int, int>> cells;
    for (int row = reading_.Top; row <= reading_.Bottom; ++row)
      for (int col = 1; col <= reading_.TextCols; ++col)
        if (Red(h.AttrAt(col, row))) cells.emplace_back(row, col);
    return cells;
  }

  // Exactly the cells of Word at Col on Row are red.
  bool MarkedAt(int row, int col, const std::string& word) const {
    std::vector<std::pair<int, int>> want;
    for (int i = 0; i < static_cast<int>(word.size()); ++i) want.emplace_back(row, col + i);
    return RedCells() == want && Lower(h.RowText(row).substr(size_t(col - 1), word.size())) == word;
  }

  // The lines that hold Word, the first from line From on.
  std::vector<int> LinesWith(const std::string& word, int from = 0) const {
    std::vector<int> found;
    for (int i = from; i < Count(); ++i)
      if (Lower(lines_[size_t(i)].Raw).find(word) != std::string::npos) found.push_back(i);
    return found;
  }

  // Searches for Word with Ctrl+F and waits for the highlight of its first
  // line from Top; the new top line. The dialog starts with the last word
  // searched: Again types nothing.
  int Find(const std::string& word, int top, int left, bool again = false) {
    h.Send("\x06" + (again ? "" : word) + "\ry");
    const int line = LinesWith(word, top).at(0);
    const int newTop = Bound(line, WinH());
    const int col = static_cast<int>(Lower(lines_[size_t(line)].Text()).find(word)) + 1 - left;
    const int row = reading_.Top + line - newTop;
    EXPECT_TRUE(h.WaitUntil([&] { return Shows(newTop, left) && MarkedAt(row, col, word); },
                            word + " marked on line " + std::to_string(line)));
    return newTop;
  }

  VtHarness h;
  Reading reading_{};
  std::vector<DrawnLine> lines_;
};

// Ctrl+G goes from match to match, the last page included, each marked on
// the word where its line is; after the last, nothing is marked.
TEST_F(MagazineViewer, FindAgainReachesEveryMatchOnItsOwnRow) {
  ASSERT_TRUE(Open(kNews));
  const std::string word = "copper";
  const std::vector<int> matches = LinesWith(word);
  ASSERT_GT(matches.back(), Count() - 1 - WinH()) << "the last match lies on the last page";
  h.Send("\x06" + word + "\ry");
  int top = 0;
  for (size_t k = 0; k < matches.size(); ++k) {
    if (k > 0) h.Send("\x07");
    const int line = matches[k];
    top = Bound(line, WinH());
    const int row = reading_.Top + line - top;
    const int col = static_cast<int>(Lower(lines_[size_t(line)].Text()).find(word)) + 1;
    ASSERT_TRUE(h.WaitUntil([&] { return Shows(top, 0) && MarkedAt(row, col, word); },
                            "match " + std::to_string(k + 1) + " on line " + std::to_string(line)))
        << h.Dump();
  }
  h.Send("\x07");
  EXPECT_TRUE(h.WaitUntil([&] { return Shows(top, 0) && RedCells().empty(); }, "no match past the last"))
      << h.Dump();

  // Reset takes the match's line out of the window: the first page shows unmarked.
  Find(word, top, 0, true);
  h.Send("\x12");
  EXPECT_TRUE(h.WaitUntil(
      [&] {
        for (int row = reading_.Top; row <= reading_.Bottom; ++row) {
          const std::string text = lines_[size_t(row - reading_.Top)].Text();
          if (h.RowText(row).substr(0, text.size()) != text) return false;
        }
        return RedCells().empty();
      },
      "the first page, nothing marked"))
      << h.Dump();
}

// Sideways the columns move as drawn: no digit of a colour code shows, and
// each row keeps its colours. End changes nothing on a text that fits.
TEST_F(MagazineViewer, SidewaysScrollShowsTheTextAsDrawn) {
  ASSERT_TRUE(Open(kEditorial));
  h.Send(keys::End);
  for (int i = 0; i < 8; ++i) h.Send(keys::Right);
  ASSERT_TRUE(WaitShows(0, 8)) << h.Dump();
  // A search then marks the word where the scrolled row shows it.
  Find("inside", 0, 8);
}

struct Toggle {
  const char* Name;
  const Reading* Where;
  const char* Word;  // searched first; empty: none
};

class FullScreenTwice : public MagazineViewer, public testing::WithParamInterface<Toggle> {};

// F10 twice gives back every cell, character and colour, as it was before.
TEST_P(FullScreenTwice, GivesTheScreenBack) {
  const Toggle& t = GetParam();
  ASSERT_TRUE(Open(*t.Where));
  const std::string word = t.Word;
  const int top = word.empty() ? 0 : Find(word, 0, 0);
  const auto screen = [&] {
    std::vector<std::pair<char32_t, uint8_t>> cells;
    for (int row = 1; row <= kRows; ++row)
      for (int col = 1; col <= kCols; ++col) {
        const char32_t ch = h.CodePointAt(col, row);
        cells.emplace_back(ch == 0 ? U' ' : ch, h.AttrAt(col, row));  // a cell never written shows a space
      }
    return cells;
  };
  const auto before = screen();

  h.Send(keys::F10);
  const int fullTop = Bound(top, kRows - 1);
  ASSERT_TRUE(h.WaitUntil(
      [&] {
        for (int row = 1; row <= kRows; ++row)
          if (!RowShows(row, fullTop + row - 1, 0)) return false;
        return true;
      },
      "the full screen"))
      << h.Dump();
  h.Send(keys::F10);
  const bool same = h.WaitUntil([&] { return screen() == before; }, "the screen as before");
  if (!same) {
    const auto after = screen();
    for (size_t i = 0; i < after.size(); ++i)
      if (after[i] != before[i])
        ADD_FAILURE() << "column " << i % kCols + 1 << ", row " << i / kCols + 1 << ": U+" << std::hex
                      << unsigned(after[i].first) << " in " << unsigned(after[i].second) << ", was U+"
                      << unsigned(before[i].first) << " in " << unsigned(before[i].second);
  }
}

const Toggle kToggles[] = {{"Editorial", &kEditorial, ""},
                           {"EditorialWithAMatch", &kEditorial, "inside"},
                           {"Article", &kNews, ""},
                           // On the last page: the full screen's top line is another.
                           {"ArticleWithAMatchOnItsLastPage", &kNews, "quill"}};

INSTANTIATE_TEST_SUITE_P(Viewer, FullScreenTwice, testing::ValuesIn(kToggles), named_cases::CaseName);

// The article that sends the reader to a track names its entry and title as
// the tracks menu shows them, and that track holds the modem's sound.
TEST_F(MagazineViewer, ArticleNamesTheTrackWithTheModem) {
  ASSERT_TRUE(Open(kArticle7));
  for (int i = 0; i <= Count() / WinH(); ++i) h.Send(keys::PgDn);
  const int last = Count() - 1 - WinH();
  ASSERT_TRUE(WaitShows(last, 0)) << h.Dump();
  // The last page as one run of words, each line's indent taken away.
  std::string page;
  for (int line = last; line < Count(); ++line) {
    const std::string text = lines_[size_t(line)].Text();
    page += " " + text.substr(std::min(text.find_first_not_of(' '), text.size()));
  }

  const char* const ordinals[] = {"first", "second", "third", "fourth", "fifth"};
  std::smatch m;
  ASSERT_TRUE(std::regex_search(page, m, std::regex(R"re(then the (\w+) entry, "([^"]+)")re"))) << page;
  int entry = 0;
  while (entry < 5 && m[1] != ordinals[entry]) ++entry;
  ASSERT_LT(entry, 5) << m[1];
  const std::string title = m[2];

  h.Send(keys::Esc);
  ASSERT_TRUE(WaitBar(SectionBar(ArticleEntries), kArticle7.Article, kArticlesAnsi));
  h.Send("t");
  ASSERT_TRUE(h.WaitUntil([&] { return h.RowText(1).substr(10, 9) == "Tracks..."; }, "the tracks menu"));
  EXPECT_TRUE(h.WaitUntil([&] { return Lower(h.RowText(2 + entry).substr(5, title.size())) == title; },
                          "entry " + std::to_string(entry + 1) + " reads " + title))
      << h.Dump();

  // The modem's whistle is the instrument called carrier.
  std::string module;
  for (const auto& e : fs::directory_iterator(kResources / "music"))
    if (e.path().stem() == "music" + std::to_string(entry + 1)) {
      std::ifstream in(e.path(), std::ios::binary);
      std::stringstream s;
      s << in.rdbuf();
      module = s.str();
    }
  EXPECT_NE(module.find("carrier"), std::string::npos) << "track " << entry + 1;
}

}  // namespace
}  // namespace vt
