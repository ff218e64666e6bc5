// The framed box and the help panel, drawn through the console and compared
// cell for cell with small expected pictures.
#include "quire/FramedBox.h"

#include <string>
#include <vector>

#include "tests/support/TestConsole.h"
#include "util/zStrings.h"

namespace {

// The eight frame styles as the reader sees them, corner to corner.
const char* const kStyles[8] = {
    "\xDA\xC4\xBF\xB3\xB3\xC0\xC4\xD9", "\xC9\xCD\xBB\xBA\xBA\xC8\xCD\xBC", "\xD6\xC4\xB7\xBA\xBA\xD3\xC4\xBD",
    "\xD5\xCD\xB8\xB3\xB3\xD4\xCD\xBE", "\xDB\xDF\xDB\xDB\xDB\xDB\xDC\xDB", "\xDB\xDF\xDC\xDB\xDB\xDF\xDC\xDB",
    "        ",                         ".-.||`-'"};

// Attributes in expected pictures: a letter per cell, looked up here.
struct Legend {
  // The letter used in an expected picture.
  char key;
  // The attribute the letter stands for.
  Byte attr;
};

// Each test draws through the console fixture and reads cells back by row and column.
class Box : public ConsoleFixture {
 protected:
  // Every cell of the screen a letter in attribute 0x02, so that what a box
  // leaves alone and what it darkens can be told apart.
  void Pattern() {
    // The letter at (x, y) is 'a' + (x + y) mod 26: (1, 1) holds 'c' and (25, 1) wraps to 'a'. The
    // attribute 0x02 differs from every shadow and frame attribute the tests use.
    Out([] {
      for (int y = 1; y <= 25; ++y) {
        ShortString row;
        for (int x = 1; x <= 80; ++x) row += static_cast<char>('a' + (x + y) % 26);
        WriteAt(1, Byte(y), 0x02, row);
      }
    });
  }

  // Rows of characters and of attribute letters from (X, Y) on.
  void Expect(int x, int y, const std::vector<std::string>& chars, const std::vector<std::string>& attrs,
              const std::vector<Legend>& legend, const std::string& what) {
    // Rows beyond attrs are checked for characters only, so an empty attrs checks a picture's
    // shape and nothing else.
    for (size_t r = 0; r < chars.size(); ++r) {
      const int row = y + int(r);
      EXPECT_EQ(Chars(row, x, x + int(chars[r].size()) - 1), chars[r]) << what << ", row " << row;
      if (r >= attrs.size()) continue;  // characters only
      for (size_t c = 0; c < attrs[r].size(); ++c) {
        // A letter missing from the legend expects 0xFF, so a typo in a picture shows up as a
        // mismatch.
        Byte want = 0xFF;
        for (const Legend& l : legend)
          if (l.key == attrs[r][c]) want = l.attr;
        EXPECT_EQ(GetAttrAt(Byte(x + c), Byte(row)), want)
            << what << ", cell (" << x + c << ", " << row << ")";
      }
    }
  }

  // Builds the expected box from an eight-character style in BoxFrames order: w inner columns and
  // inner rows. Open(3, 2, 8, 5) has w = 8 - 3 - 1 = 4 and inner = 5 - 2 - 1 = 2, hence four rows
  // of six cells.
  static std::vector<std::string> Picture(const std::string& f, int w, int inner) {
    std::vector<std::string> rows{f[0] + std::string(size_t(w), f[1]) + f[2]};
    for (int i = 0; i < inner; ++i) rows.push_back(f[3] + std::string(size_t(w), ' ') + f[4]);
    rows.push_back(f[5] + std::string(size_t(w), f[6]) + f[7]);
    return rows;
  }

  // Four distinct attributes, so that each frame cell shows which of the four it took. kFour maps
  // them back to the digits 1 to 4.
  static void FourAttrs(TMenuBox& b) {
    b.FrameAttr1 = 0x11;
    b.FrameAttr2 = 0x22;
    b.FrameAttr3 = 0x33;
    b.FrameAttr4 = 0x44;
  }
};

const std::vector<Legend> kFour = {{'1', 0x11}, {'2', 0x22}, {'3', 0x33}, {'4', 0x44}};

// A box made and never opened: its defaults, and a saved image that starts out zeroed.
TEST_F(Box, CreateGivesARaisedGreyBoxWithShadow) {
  TMenuBox b;
  EXPECT_EQ(b.FrameStyle, 6);
  EXPECT_EQ(b.FrameAttr1, 127);
  EXPECT_EQ(b.FrameAttr2, 120);
  EXPECT_EQ(b.FrameAttr3, 127);
  EXPECT_EQ(b.FrameAttr4, 120);
  EXPECT_TRUE(b.UseFourAttrs);
  EXPECT_TRUE(b.HasShadow);
  EXPECT_EQ(b.ShadowAttr, 0);
  EXPECT_EQ(b.HeaderAttr, 31);
  EXPECT_EQ(b.HeaderAlign, 0);
  EXPECT_TRUE(b.Header.empty());
  EXPECT_FALSE(b.Opened);
  EXPECT_FALSE(b.Sunken);
  EXPECT_EQ(b.SavedImage.X2, 0);
  EXPECT_EQ(b.SavedImage.Cells[25][80].Ch, '\0');
}

// BoxFrames compared entry by entry with the styles written out above.
TEST_F(Box, FrameTableHoldsTheEightStyles) {
  for (int s = 0; s < 8; ++s) EXPECT_EQ(BoxFrames[s], kStyles[s]) << "style " << s + 1;
}

TEST_F(Box, EveryStyleRaisedAndSunken) {
  // Raised: top row and left side in attribute 1, top-right corner in 4, right side and bottom in
  // 2, bottom-left corner in 3.
  const std::vector<std::string> raised = {"111114", "111112", "111112", "322222"};
  // Sunken: top in 4, top-right corner in 1, left side in 2, right side in 1, bottom-left corner
  // in 2, bottom in 3.
  const std::vector<std::string> sunken = {"444441", "222221", "222221", "233333"};
  for (int s = 1; s <= 8; ++s)
    for (bool sunk : {false, true}) {
      Out(ClearScreen);
      TMenuBox b;
      b.FrameStyle = Byte(s);
      b.HasShadow = false;
      b.Sunken = sunk;
      FourAttrs(b);
      Out([&] { b.Open(3, 2, 8, 5); });
      Expect(3, 2, Picture(kStyles[s - 1], 4, 2), sunk ? sunken : raised, kFour,
             "style " + std::to_string(s) + (sunk ? " sunken" : " raised"));
      // Whatever it drew, Open leaves the cursor in column 1 and the attribute at 7.
      EXPECT_EQ(GetCursorX(), 1);
      EXPECT_EQ(GetTextAttr(), 7);
    }
}

// Open(5, 5, 6, 7) has w = 0 and one inner row, so its corners touch. Open(10, 10, 14, 11) has w =
// 3 and no inner rows, so its top and bottom rows touch.
TEST_F(Box, NarrowAndFlatBoxesHaveOnlyTheirEdges) {
  TMenuBox b;
  b.FrameStyle = 2;
  b.HasShadow = false;
  FourAttrs(b);
  Out([&] { b.Open(5, 5, 6, 7); });
  Expect(5, 5, Picture(kStyles[1], 0, 1), {"14", "12", "32"}, kFour, "w = 0");
  Out([&] { b.Open(10, 10, 14, 11); });
  Expect(10, 10, Picture(kStyles[1], 3, 0), {"11114", "32222"}, kFour, "no inner rows");
}

// A style outside 1..8 draws like style 7. Attributes are not checked here.
TEST_F(Box, AStyleOutsideTheTableDrawsABlankFrame) {
  TMenuBox b;
  b.FrameStyle = 9;
  b.HasShadow = false;
  Out([&] { b.Open(3, 2, 8, 5); });
  Expect(3, 2, Picture(kStyles[6], 4, 2), {}, {}, "style 9");
}

// Open(11, 3, 22, 6) leaves 10 columns inside. Centred, "abc" starts after (10 - 3) div 2 = 3
// sides and has 4 after it. Aligns 4 to 6 replace the whole 12-column top row, centring with (12 -
// 3) div 2 = 4 spaces. Aligns 3, 7 and 255 and an empty header draw the plain frame.
TEST_F(Box, HeaderAlignments) {
  const std::string top = "\xC9", side(10, '\xCD'), corner = "\xBB";
  auto eq = [](int n) { return std::string(size_t(n), '\xCD'); };
  auto sp = [](int n) { return std::string(size_t(n), ' '); };
  struct Case {
    int align;
    std::string header;
    std::string row;  // the top row from column 11 on, and the cell after it
  };
  const Case cases[] = {
      {0, "abc", top + eq(3) + "abc" + eq(4) + corner + " "},
      {1, "abc", top + "abc" + eq(7) + corner + " "},
      {2, "abc", top + eq(7) + "abc" + corner + " "},
      {3, "abc", top + side + corner + " "},
      {4, "abc", sp(4) + "abc" + sp(5) + " "},
      {5, "abc", "abc" + sp(9) + " "},
      {6, "abc", sp(9) + "abc" + " "},
      {7, "abc", top + side + corner + " "},
      {255, "abc", top + side + corner + " "},
      {0, "", top + side + corner + " "},
  };
  for (const Case& c : cases) {
    Out(ClearScreen);
    TMenuBox b;
    b.FrameStyle = 2;
    b.HasShadow = false;
    b.HeaderAlign = Byte(c.align);
    b.Header = c.header;
    Out([&] { b.Open(11, 3, 22, 6); });
    EXPECT_EQ(Chars(3, 11, 23), c.row) << "align " << c.align << " header \"" << c.header << "\"";
    // The header's first and third letters are looked up in the expected row and must carry
    // HeaderAttr 31.
    const size_t at = c.header.empty() ? std::string::npos : c.row.find(c.header);
    if (at != std::string::npos) {
      EXPECT_EQ(GetAttrAt(Byte(11 + at), 3), 31) << "align " << c.align;
      EXPECT_EQ(GetAttrAt(Byte(11 + at + 2), 3), 31) << "align " << c.align;
    }
  }
}

TEST_F(Box, AHeaderLongerThanTheInsideStartsLeftOfTheBox) {
  TMenuBox b;
  b.HasShadow = false;
  b.Header = "fifteen letters";  // w = 10, len = 15: (10 - 15) div 2 rounds toward zero
  Out([&] { b.Open(11, 3, 22, 6); });
  // The header starts at X1 + 1 + (-2) = column 10, so it runs from 10 to 24, past both corners.
  EXPECT_EQ(Chars(3, 10, 24), "fifteen letters");
  EXPECT_EQ(GetAttrAt(10, 3), 31);
}

TEST_F(Box, ShadowDarkensWhatIsUnderIt) {
  Pattern();
  const std::string row6 = Chars(6, 1, 80);
  const std::string row3 = Chars(3, 1, 80);
  TMenuBox b;
  b.ShadowAttr = 0x08;
  Out([&] { b.Open(3, 2, 8, 5); });
  // Right of the box from the second row down, and under it from its third column.
  for (int y = 3; y <= 6; ++y)
    for (int x = 9; x <= 10; ++x) EXPECT_EQ(GetAttrAt(Byte(x), Byte(y)), 0x08) << x << "," << y;
  for (int x = 5; x <= 10; ++x) EXPECT_EQ(GetAttrAt(Byte(x), 6), 0x08) << x;
  // The shadow changes attributes only: the pattern's letters stay in the darkened cells.
  EXPECT_EQ(Chars(6, 1, 80), row6);
  EXPECT_EQ(Chars(3, 9, 10), row3.substr(8, 2));
  // The cells just above, left of, right of and below the shadow keep the pattern's 0x02.
  for (auto [x, y] : {std::pair{9, 2}, {10, 2}, {3, 6}, {4, 6}, {11, 3}, {5, 7}})
    EXPECT_EQ(GetAttrAt(Byte(x), Byte(y)), 0x02) << x << "," << y;
}

// The box touches column 80 and row 25, so its shadow has no room outside the screen.
TEST_F(Box, ShadowAtTheScreenEdgeOverwritesTheLastColumnAndRow) {
  Pattern();
  TMenuBox b;
  b.FrameStyle = 1;
  b.ShadowAttr = 0x08;
  Out([&] { b.Open(75, 22, 80, 25); });
  // The top row is left alone.
  EXPECT_EQ(Chars(22, 75, 80), "\xDA\xC4\xC4\xC4\xC4\xBF");
  for (int y = 23; y <= 25; ++y) {
    EXPECT_EQ(GetCharAt(80, Byte(y)), ' ') << y;
    EXPECT_EQ(GetAttrAt(80, Byte(y)), 0x08) << y;
  }
  // Columns 77 to 80 of the bottom row become darkened blanks, while the corner and the first
  // bottom side cell at 75 and 76 keep the frame.
  EXPECT_EQ(Chars(25, 75, 80), "\xC0\xC4    ");
  for (int x = 77; x <= 80; ++x) EXPECT_EQ(GetAttrAt(Byte(x), 25), 0x08) << x;
  EXPECT_EQ(GetAttrAt(76, 25), 120);  // the bottom side keeps its colour
}

// SavedImage is taken on the first Open only. After the screen changes, a second Open and Close
// bring back the first Open's screen, not the change.
TEST_F(Box, ClosePutsBackTheScreenOfTheFirstOpen) {
  Pattern();
  const std::string before = Chars(4, 1, 80);
  TMenuBox b;
  // Close with nothing saved sends nothing to the terminal.
  EXPECT_EQ(Out([&] { b.Close(); }), "");  // nothing saved yet
  EXPECT_EQ(Chars(4, 1, 80), before);
  Out([&] { b.Open(3, 2, 8, 5); });
  EXPECT_NE(Chars(4, 1, 80), before);
  Out([&] { b.Close(); });
  EXPECT_EQ(Chars(4, 1, 80), before);
  // The shadow cell at (9, 4) is put back as well.
  EXPECT_EQ(GetAttrAt(9, 4), 0x02);
  Out([] { WriteAt(1, 4, 0x07, "changed"); });
  Out([&] {
    b.Open(3, 2, 8, 5);
    b.Close();
  });
  EXPECT_EQ(Chars(4, 1, 80), before);
}

// Hide brings back the screen from under the box and keeps the box; Show draws the kept screen
// again.
TEST_F(Box, HideAndShow) {
  Pattern();
  const std::string under = Chars(3, 1, 80);
  TMenuBox b;
  Out([&] { b.Open(3, 2, 8, 5); });
  const std::string over = Chars(3, 1, 80);
  Out([&] { b.Hide(); });
  EXPECT_EQ(Chars(3, 1, 80), under);
  Out([&] { b.Show(); });
  EXPECT_EQ(Chars(3, 1, 80), over);
}

// Hide before any Open puts back the zeroed SavedImage. No cell is drawn, but the attribute is
// left at 0 and the cursor at (1, 1).
TEST_F(Box, HideBeforeOpenDrawsNoCellAndLeavesAttributeZero) {
  Pattern();
  const std::string under = Chars(3, 1, 80);
  Out([] { MoveCursor(10, 10); });
  TMenuBox b;
  Out([&] { b.Hide(); });
  EXPECT_EQ(Chars(3, 1, 80), under);
  EXPECT_EQ(GetTextAttr(), 0);
  EXPECT_EQ(GetCursorX(), 1);
  EXPECT_EQ(GetCursorY(), 1);
}

// With UseFourAttrs false, Open overwrites FrameAttr2 to FrameAttr4 with FrameAttr1. A later Open
// with UseFourAttrs true therefore still draws every cell in 0x11.
TEST_F(Box, OneAttributeIsCopiedIntoTheFields) {
  TMenuBox b;
  b.HasShadow = false;
  b.FrameStyle = 1;
  FourAttrs(b);
  b.UseFourAttrs = false;
  Out([&] { b.Open(3, 2, 8, 5); });
  EXPECT_EQ(b.FrameAttr2, 0x11);
  EXPECT_EQ(b.FrameAttr3, 0x11);
  EXPECT_EQ(b.FrameAttr4, 0x11);
  b.UseFourAttrs = true;
  Out([&] { b.Open(20, 2, 25, 5); });
  Expect(20, 2, Picture(kStyles[0], 4, 2), {"111111", "111111", "111111", "111111"}, kFour, "copied");
}

// The panel from (10, 5) to (16, 9) on background 0: bright top row 15, band row 31 at the left
// edge and 24 across, grey rows 127, 112 and 120, bottom row 8.
TEST_F(Box, BevelFrameIsAGreyPanelWithABlueBand) {
  Out(ClearScreen);
  Out([] { DrawBevelFrame(10, 5, 16, 9, 0); });
  const std::string top(7, '\xDC'), bottom(7, '\xDF');
  Expect(10, 5, {top, "\xDD     \xDE", "\xDD     \xDE", "\xDD     \xDE", bottom},
         {"ttttttt", "lbbbbbr", "Lgggggd", "Lgggggd", "kkkkkkk"},
         {{'t', 15}, {'l', 31}, {'b', 24}, {'r', 24}, {'L', 127}, {'g', 112}, {'d', 120}, {'k', 8}},
         "bevel on black");
  EXPECT_EQ(GetTextAttr(), 7);
  EXPECT_EQ(GetCursorX(), 16);  // after the band's last space
  EXPECT_EQ(GetCursorY(), 6);
  // Color becomes the background of the edges: 15 on background 1 is 0x1F, and 8 is 0x18.
  Out([] { DrawBevelFrame(10, 5, 16, 9, 1); });
  EXPECT_EQ(GetAttrAt(10, 5), 0x1F);
  EXPECT_EQ(GetAttrAt(10, 9), 0x18);
}

// The panel from (10, 5) to (18, 11). The single-line box on rows 7 to 10, columns 11 to 17, has
// its top and left sides in 120 and its right side and bottom in 127, the reverse of the raised
// look.
TEST_F(Box, FramedBoxIsASunkenSingleLineInsideThePanel) {
  Out(ClearScreen);
  Out([] { ShowFramedBox(10, 5, 18, 11, 0); });
  Expect(10, 5,
         {std::string(9, '\xDC'), "\xDD       \xDE", "\xDD\xDA\xC4\xC4\xC4\xC4\xC4\xBF\xDE",
          "\xDD\xB3     \xB3\xDE", "\xDD\xB3     \xB3\xDE", "\xDD\xC0\xC4\xC4\xC4\xC4\xC4\xD9\xDE",
          std::string(9, '\xDF')},
         {"ttttttt" "tt", "lbbbbbbbr", "LddddddWd", "LddddddWd", "LddddddWd", "LdWWWWWWd", "kkkkkkkkk"},
         {{'t', 15}, {'l', 31}, {'b', 24}, {'r', 24}, {'L', 127}, {'d', 120}, {'W', 127}, {'k', 8}},
         "help box");
}

}  // namespace
