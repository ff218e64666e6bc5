// The light-bar menu as the reader sees it: a driver opens one bar on the
// real console in a pseudo-terminal, and the screen is read back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/VtHarness.h"

namespace vt {
namespace {

// Tests the light-bar menu by running a driver in a pseudo-terminal. Each Bar passes its options,
// rectangle, start index and entries to BAR_DRIVER as command-line words, then reads the screen
// back through its own VtHarness. Rows and Highlighted turn the screen into values that can be
// compared, and WaitFor polls until both match. ExpectResult sends the closing keys, then checks
// the driver's report on row 25 and a zero exit status. Each case opens a fresh Bar, because
// ExpectResult waits for the driver to exit.
constexpr uint8_t kHigh = 0x70;    // "|23|00": black on grey
constexpr uint8_t kNormal = 0x07;  // "|07|16": grey on black

// The fourth entry carries trailing blanks that Rows trims away, so tests that compare against
// this list must trim that entry themselves.
const std::vector<std::string> kMainMenu = {"e d i t o r i a l", "a r t i c l e s", "a n s i   a r t",
                                            "t u t o r s     ", "a b o u t",        "e x i t"};

// Gives "entry 0" through "entry n-1", the same texts that Slice builds for the expected rows.
std::vector<std::string> Numbered(int n) {
  std::vector<std::string> entries;
  for (int i = 0; i < n; ++i) entries.push_back("entry " + std::to_string(i));
  return entries;
}

// x and y are the 1-based column and row of the bar's top-left cell; width and rows give its size
// in cells.
struct Rect {
  int x, y, width, rows;
};

class Bar {
 public:
  Bar(const Rect& r, int start, const std::vector<std::string>& entries, std::vector<std::string> options = {})
      : r_(r) {
    // Options come first, then x, y, width, rows and start, then the entries. For example,
    // {"--scroll"}, {20,4,15,5}, start 6 gives "--scroll 20 4 15 5 6 entry 0 ...".
    std::vector<std::string> args = std::move(options);
    for (int v : {r.x, r.y, r.width, r.rows, start}) args.push_back(std::to_string(v));
    args.insert(args.end(), entries.begin(), entries.end());
    // Tests assert on started_ before reading the screen, because a driver that failed to start
    // leaves nothing to read.
    started_ = h.Start(BAR_DRIVER, args);
  }

  // The text of each row of the bar, blanks at the end taken off, in small
  // letters whatever the animation is doing to the highlighted one.
  std::vector<std::string> Rows() const {
    std::vector<std::string> rows;
    for (int r = 0; r < r_.rows; ++r) {
      // Column x is at index x-1 of RowText, so a bar at x=20 with width 15 is taken from indexes
      // 19 to 33.
      std::string text = h.RowText(r_.y + r).substr(size_t(r_.x - 1), size_t(r_.width));
      text.erase(text.find_last_not_of(' ') + 1);
      for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
      rows.push_back(text);
    }
    return rows;
  }

  // The row (from 0) whose last cell carries the highlight; -1 when none.
  // The letters themselves are repainted by the animation.
  int Highlighted() const {
    int found = -1;
    for (int r = 0; r < r_.rows; ++r) {
      const uint8_t attr = h.AttrAt(r_.x + r_.width - 1, r_.y + r);
      // A second highlighted row turns found into -2, and a cell in any other attribute returns
      // -3, so two-row highlights and stray colours never match a real row index.
      if (attr == kHigh) found = found == -1 ? r : -2;
      else if (attr != kNormal) return -3;
    }
    return found;
  }

  bool WaitFor(const std::vector<std::string>& rows, int highlighted, const std::string& what) {
    return h.WaitUntil([&] { return Rows() == rows && Highlighted() == highlighted; }, what);
  }

  // Sends the keys and waits for the driver's report of Open's result.
  void ExpectResult(std::string_view keys, const std::string& report) {
    // The prefix is checked again after the wait so that a failure prints the screen dump.
    h.Send(keys);
    h.WaitForRowText(25, report);
    EXPECT_EQ(h.RowText(25).substr(0, report.size()), report) << h.Dump();
    const ExitStatus s = h.WaitExit();
    EXPECT_TRUE(s.Exited && s.Code == 0) << s.Describe();
  }

  VtHarness h;
  bool started_ = false;

 private:
  Rect r_;
};

// Pads to the bar's height with empty rows. For example, Slice(10, 11, 5) gives two entries
// followed by three blanks.
std::vector<std::string> Slice(int from, int to, int rows) {
  std::vector<std::string> out;
  for (int i = from; i <= to; ++i) out.push_back("entry " + std::to_string(i));
  while (int(out.size()) < rows) out.push_back("");
  return out;
}

TEST(LightBarScreen, StartPositions) {
  struct Case {
    int n, rows, start;
    std::vector<std::string> shown;
    int highlighted;
  };
  // With start 9 beyond six entries, the first entry is highlighted. With 12 entries in 5 rows and
  // start 10, the window stops at the last full page, 7 to 11, so entry 10 sits on row 3.
  const Case cases[] = {
      {6, 7, 9, Slice(0, 5, 7), 0},
      {12, 5, 10, Slice(7, 11, 5), 3},
      {12, 5, 3, Slice(3, 7, 5), 0},
      {12, 5, 0, Slice(0, 4, 5), 0},
  };
  for (const Case& c : cases) {
    Bar bar({20, 4, 15, c.rows}, c.start, Numbered(c.n));
    ASSERT_TRUE(bar.started_);
    EXPECT_TRUE(bar.WaitFor(c.shown, c.highlighted, std::to_string(c.n) + " entries from " + std::to_string(c.start)));
    // The reported index is the start index, or 0 when the start is past the last entry.
    bar.ExpectResult(keys::Esc, "result=-998 index=" + std::to_string(c.start > c.n - 1 ? 0 : c.start));
  }
}

TEST(LightBarScreen, PageKeysWalkTwelveEntriesInFiveRows) {
  Bar bar({20, 4, 15, 5}, 0, Numbered(12));
  ASSERT_TRUE(bar.WaitFor(Slice(0, 4, 5), 0, "the first page"));
  struct Step {
    std::string_view key;
    std::vector<std::string> shown;
    int highlighted;
    const char* what;
  };
  // Paging from entry 0 lands on 5, then on 10 with two rows shown. A third PgDn moves to the last
  // entry and refills the window with 7 to 11. PgUp then moves five back to entry 6, shown on row
  // 4.
  const Step steps[] = {
      {keys::PgDn, Slice(5, 9, 5), 0, "entries 5-9, 5 highlighted"},
      {keys::PgDn, Slice(10, 11, 5), 0, "entries 10 and 11 over blank rows, 10 highlighted"},
      {keys::PgDn, Slice(7, 11, 5), 4, "entries 7-11, 11 highlighted"},
      {keys::PgUp, Slice(2, 6, 5), 4, "entries 2-6, 6 highlighted"},
      {keys::PgUp, Slice(0, 4, 5), 0, "entries 0-4, 0 highlighted"},
  };
  for (const Step& s : steps) {
    bar.h.Send(s.key);
    EXPECT_TRUE(bar.WaitFor(s.shown, s.highlighted, s.what));
  }
  bar.ExpectResult(keys::Esc, "result=-998 index=0");
}

TEST(LightBarScreen, EndWithEverythingShownHighlightsTheLastEntryWithoutScrolling) {
  Bar bar({20, 4, 15, 7}, 0, Numbered(6));
  ASSERT_TRUE(bar.WaitFor(Slice(0, 5, 7), 0, "the bar"));
  bar.h.Send(keys::End);
  EXPECT_TRUE(bar.WaitFor(Slice(0, 5, 7), 5, "the last entry highlighted"));
  // PgDn at the last entry changes nothing, so Enter still reports entry 5.
  bar.ExpectResult(std::string(keys::PgDn) + std::string(keys::Enter), "result=5 index=5");
}

TEST(LightBarScreen, TypingBFindsAboutAndMovesItToTheFirstRow) {
  Bar bar({53, 10, 17, 7}, 0, kMainMenu);
  // The expected rows are the six entries with the fourth one trimmed, plus an empty seventh row.
  std::vector<std::string> all(kMainMenu.begin(), kMainMenu.end());
  all[3] = "t u t o r s";
  all.push_back("");
  ASSERT_TRUE(bar.WaitFor(all, 0, "the main menu's entries"));
  bar.h.Send("b");
  const std::vector<std::string> found = {"a b o u t", "e x i t", "", "", "", "", ""};
  EXPECT_TRUE(bar.WaitFor(found, 0, "\"a b o u t\" on the first row"));
  // The animation runs on the first row.
  EXPECT_TRUE(bar.h.WaitUntil([&] { return bar.h.CharAt(53, 10) == 'A'; }, "the animation on the first row"));
  // BE is in no entry: nothing moves.
  bar.h.Send("e");
  // index=4 shows that the search moved the highlight to "a b o u t" itself, not just to the first
  // row.
  bar.ExpectResult(keys::Esc, "result=-998 index=4");
  EXPECT_EQ(bar.Rows(), found);
}

TEST(LightBarScreen, LeavingKeysKeepTheHighlightedEntry) {
  struct Case {
    std::string keys;
    const char* report;
  };
  // Left, Right and Esc each end with their own negative result, yet every case reports the entry
  // that was highlighted when the key came.
  const Case cases[] = {
      {std::string(keys::Down) + std::string(keys::Down) + std::string(keys::Left), "result=-996 index=2"},
      {std::string(keys::Down) + std::string(keys::Right), "result=-995 index=1"},
      {std::string(keys::Down) + std::string(keys::Down) + std::string(keys::Down) + std::string(keys::Esc),
       "result=-998 index=3"},
      {std::string(keys::Down) + std::string(keys::Enter), "result=1 index=1"},
  };
  for (const Case& c : cases) {
    Bar bar({53, 10, 17, 7}, 0, kMainMenu);
    ASSERT_TRUE(bar.h.WaitUntil([&] { return bar.Highlighted() == 0; }, "the bar"));
    bar.ExpectResult(c.keys, c.report);
  }
}

TEST(LightBarScreen, TheKeyCallbackSeesEscAndEnterAndTheBarIsDrawnAgainAfterIt) {
  {
    Bar bar({53, 10, 17, 7}, 0, kMainMenu, {"--onkey"});
    ASSERT_TRUE(bar.h.WaitUntil([&] { return bar.Highlighted() == 0; }, "the bar"));
    bar.h.Send("q");
    bar.h.Send(keys::Down);
    bar.h.Send(keys::PgDn);  // an extended key: not for the callback
    bar.ExpectResult(keys::Enter, "result=1 index=1");
    // Each key the callback sees is logged in hex with the highlighted index. Here "q" is logged
    // at entry 0 and Enter at entry 1; Down and PgDn are not logged.
    EXPECT_EQ(bar.h.RowText(24).substr(0, 16), "keys: 71@0 0D@1 ") << bar.h.Dump();
    // The callback covered the bar with dots; the rows are back.
    EXPECT_EQ(bar.Rows()[0], "e d i t o r i a l") << bar.h.Dump();
    EXPECT_EQ(bar.Highlighted(), 1);
  }
  Bar bar({53, 10, 17, 7}, 2, kMainMenu, {"--onkey"});
  ASSERT_TRUE(bar.h.WaitUntil([&] { return bar.Highlighted() == 2; }, "the bar"));
  bar.ExpectResult(keys::Esc, "result=-998 index=2");
  EXPECT_EQ(bar.h.RowText(24).substr(0, 11), "keys: 1B@2 ");
  // The seventh row stays blank after the callback's dots are cleared, since only six entries
  // exist.
  EXPECT_EQ(bar.Rows()[6], "") << bar.h.Dump();
  EXPECT_EQ(bar.Highlighted(), 2);
}

TEST(LightBarScreen, ScrollBarThumbs) {
  struct Case {
    int n, rows, start, thumbRow;
  };
  // The cases are 12 entries in 5 rows from entry 6 (thumb on row 2), 11 entries in 11 rows from
  // entry 7 (row 7), and 12 entries in 5 rows from the last entry (row 4, the bottom).
  for (const Case& c : {Case{12, 5, 6, 2}, Case{11, 11, 7, 7}, Case{12, 5, 11, 4}}) {
    Bar bar({20, 4, 15, c.rows}, c.start, Numbered(c.n), {"--scroll"});
    // The scroll bar takes the bar's last column: 20 + 15 - 1 = 34.
    const int col = 20 + 15 - 1;
    EXPECT_TRUE(bar.h.WaitUntil(
        [&] {
          for (int r = 0; r < c.rows; ++r) {
            const bool thumb = r == c.thumbRow;
            // The thumb cell must show 178 in attribute 0x0F; every other row must show 176 in
            // 0x08.
            if (bar.h.CharAt(col, 4 + r) != (thumb ? 178 : 176)) return false;
            if (bar.h.AttrAt(col, 4 + r) != (thumb ? 0x0F : 0x08)) return false;
          }
          return true;
        },
        "the thumb on row " + std::to_string(c.thumbRow) + " for " + std::to_string(c.n) + " entries"));
    bar.ExpectResult(keys::Esc, "result=-998 index=" + std::to_string(c.start));
  }
}

TEST(LightBarScreen, TheMoreIndicatorMarksHiddenEntries) {
  // The indicator is placed at column 60 of row 2. Column 62, its third cell, must be dark grey.
  Bar bar({20, 4, 15, 5}, 0, Numbered(12), {"--more=60,2"});
  ASSERT_TRUE(bar.h.WaitUntil(
      [&] { return bar.h.RowText(2).find(" \xf5 more") != std::string::npos && bar.h.AttrAt(62, 2) == 0x08; },
      "the more indicator in dark grey"));
  bar.h.Send(keys::PgDn);
  EXPECT_TRUE(bar.h.WaitForRowText(2, "\xf4\xf5 more"));
  bar.h.Send(keys::End);
  EXPECT_TRUE(bar.h.WaitForRowText(2, "\xf4  more"));
  bar.ExpectResult(keys::Esc, "result=-998 index=11");

  // Six entries fit in seven rows, so no indicator may appear even after moving the highlight.
  Bar fits({20, 4, 15, 7}, 0, Numbered(6), {"--more=60,2"});
  ASSERT_TRUE(fits.WaitFor(Slice(0, 5, 7), 0, "the bar"));
  fits.h.Send(keys::Down);
  fits.ExpectResult(keys::Esc, "result=-998 index=1");
  EXPECT_EQ(fits.h.RowText(2).find("more"), std::string::npos) << fits.h.Dump();
}

// Letters turn into capitals one cell at a time, from the left: every screen
// seen on the way shows capitals only in front of small letters.
TEST(LightBarScreen, TheAnimationTurnsLettersToCapitalsOneCellAtATime) {
  Bar bar({53, 10, 17, 7}, 0, kMainMenu);
  ASSERT_TRUE(bar.h.WaitUntil([&] { return bar.Highlighted() == 0; }, "the bar"));
  const std::string word = "editorial";
  int partial = 0;
  bool seenAll = false;
  bool ordered = true;
  std::string last;
  EXPECT_TRUE(bar.h.WaitUntil(
      [&] {
        std::string cells;
        // Entry letters sit two columns apart, so letter i is at column 53 + 2i.
        for (size_t i = 0; i < word.size(); ++i) cells += char(bar.h.CharAt(53 + 2 * int(i), 10));
        // Unchanged screens are skipped, so partial counts distinct in-between states, not polls.
        if (cells == last) return false;
        last = cells;
        size_t caps = 0;
        while (caps < cells.size() && cells[caps] == char(word[caps] - 'a' + 'A')) ++caps;
        if (cells.substr(caps) != word.substr(caps)) ordered = false;
        if (caps == word.size()) seenAll = true;
        else if (caps > 0) ++partial;
        return seenAll || !ordered;
      },
      "the whole entry in capitals"));
  EXPECT_TRUE(ordered) << bar.h.Dump();
  EXPECT_GT(partial, 0);
  // The upper pass writes in AnimUpperAttr (15).
  EXPECT_EQ(bar.h.AttrAt(53, 10), 0x0F);
  bar.ExpectResult(keys::Esc, "result=-998 index=0");
}

// An entry's pipe codes colour its row and take no columns; the animation
// writes them as plain characters.
TEST(LightBarScreen, PipeCodesColourTheRowAndTheAnimationShowsThemPlain) {
  // A width of 10 from column 20 puts the last cell at column 29, which is where the highlight of
  // the first row is read.
  Bar bar({20, 4, 10, 3}, 0, {"|12red", "plain"});
  ASSERT_TRUE(bar.h.WaitUntil(
      [&] { return bar.h.AttrAt(29, 4) == 0x7C && bar.h.AttrAt(20, 5) == kNormal && bar.Rows()[1] == "plain"; },
      "the red entry highlighted above the plain one"));
  // Columns 20 to 25 show the code and the capitalised word as raw text while the animation runs.
  EXPECT_TRUE(bar.h.WaitUntil([&] { return bar.h.RowText(4).substr(19, 6) == "|12RED"; },
                              "the raw text animated"));
  // Column 30, just right of the bar, stays blank.
  EXPECT_EQ(bar.h.CharAt(30, 4), ' ');
  bar.ExpectResult(keys::Esc, "result=-998 index=0");
}

}  // namespace
}  // namespace vt
