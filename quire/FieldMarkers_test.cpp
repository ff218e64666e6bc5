// Screen fields: marker runs found in the shadow screen, blanked, and filled
// with the program's texts.
#include "quire/FieldMarkers.h"

#include <string>
#include <vector>

#include "quire/ScreenPlayer.h"
#include "tests/support/TestConsole.h"

// Lets EXPECT_EQ compare TCoords and vectors of them.
bool operator==(const TCoord& a, const TCoord& b) {
  return a.X == b.X && a.Y == b.Y && a.Attr == b.Attr && a.Len == b.Len;
}

// Prints a field in failure messages, with bytes shown as numbers.
std::ostream& operator<<(std::ostream& os, const TCoord& c) {
  return os << "(" << int(c.X) << ", " << int(c.Y) << ", attr " << int(c.Attr) << ", len " << int(c.Len)
            << ")";
}

namespace {

// Markers and FieldPadChar are globals, so each test starts and ends with them reset. Every draw
// goes through Out so its bytes go to the pipe.
class FieldMarkers : public ConsoleFixture {
 protected:
  void SetUp() override {
    ConsoleFixture::SetUp();
    FieldPadChar = '\0';
    ClearMarkers();
  }
  void TearDown() override {
    ClearMarkers();
    FieldPadChar = '\0';
    ConsoleFixture::TearDown();
  }
  void Put(int x, int y, Byte attr, const std::string& s) {
    Out([&] { WriteAt(Byte(x), Byte(y), attr, ShortString(s)); });
  }
  void Scan() {
    Out([] { ScanMarkers('!', ' '); });
  }
  void Fill(Byte index, const std::string& text) {
    Out([&] { FillMarker(index, text); });
  }
};

// The fields come out by row and then by column, whatever order they were drawn in, and each blank
// keeps its marker's attribute.
TEST_F(FieldMarkers, SingleMarkersBecomeFieldsInScreenOrderAndBlanksInTheirOwnColour) {
  Put(79, 22, 0x1E, "!");
  Put(30, 2, 0x0F, "!");
  Put(1, 7, 0x07, "!");
  Put(30, 4, 0x4A, "!");
  Put(30, 3, 0x0B, "!");
  Scan();
  const std::vector<TCoord> want = {
      {30, 2, 0x0F, 1}, {30, 3, 0x0B, 1}, {30, 4, 0x4A, 1}, {1, 7, 0x07, 1}, {79, 22, 0x1E, 1}};
  EXPECT_EQ(Markers, want);
  for (const TCoord& f : want) {
    EXPECT_EQ(GetCharAt(f.X, f.Y), ' ') << f;
    EXPECT_EQ(GetAttrAt(f.X, f.Y), f.Attr) << f;
  }
  EXPECT_EQ(GetCursorX(), 1);
  EXPECT_EQ(GetCursorY(), 1);
  EXPECT_EQ(GetTextAttr(), 7);
}

// A five-cell field cuts "eleven char" to "eleve". "ab" is padded with FieldPadChar, still #0
// without a letter scan, so three NUL cells follow it. Column 15 is outside the field and stays a
// space.
TEST_F(FieldMarkers, ARunIsABoxOfFixedWidth) {
  Put(10, 5, 0x1F, "!!!!!");
  Scan();
  ASSERT_EQ(Markers.size(), 1u);
  EXPECT_EQ(Markers[0], (TCoord{10, 5, 0x1F, 5}));
  Fill(0, "eleven char");
  EXPECT_EQ(Chars(5, 10, 15), "eleve ");
  Fill(0, "ab");
  EXPECT_EQ(Chars(5, 10, 15), std::string("ab\0\0\0 ", 6));
  for (int x = 10; x <= 14; ++x) EXPECT_EQ(GetAttrAt(Byte(x), 5), 0x1F) << x;
}

// From column 78, "abcde" puts "abc" in columns 78 to 80 of row 3, then "de" at columns 1 and 2 of
// row 4, all in the field's attribute.
TEST_F(FieldMarkers, ASingleCellIsAStartingPointForAnyLength) {
  Put(78, 3, 0x0E, "!");
  Scan();
  Fill(0, "abcde");
  EXPECT_EQ(Chars(3, 78, 80), "abc");
  EXPECT_EQ(Chars(4, 1, 3), "de ");
  EXPECT_EQ(GetAttrAt(2, 4), 0x0E);
}

// The x at column 7 ends the first run, giving fields of 2 and 3 cells. Columns 8 to 10 are all
// blanked in 0x30, the attribute of their first cell.
TEST_F(FieldMarkers, RunsSplitByOneCellAreTwoAndAMixedRunTakesItsFirstColour) {
  Put(5, 9, 0x02, "!!");
  Put(7, 9, 0x02, "x");
  Put(8, 9, 0x30, "!");
  Put(9, 9, 0x40, "!");
  Put(10, 9, 0x50, "!");
  Scan();
  const std::vector<TCoord> want = {{5, 9, 0x02, 2}, {8, 9, 0x30, 3}};
  EXPECT_EQ(Markers, want);
  for (int x = 8; x <= 10; ++x) EXPECT_EQ(GetAttrAt(Byte(x), 9), 0x30) << x;
  Fill(1, "xyz");
  EXPECT_EQ(Chars(9, 5, 10), "  xxyz");
  for (int x = 8; x <= 10; ++x) EXPECT_EQ(GetAttrAt(Byte(x), 9), 0x30) << x;
}

// Three cells at the end of row 10 and two at the start of row 11 make one field of length 5.
TEST_F(FieldMarkers, ARunOverTheRightEdgeIsOneField) {
  Put(78, 10, 0x07, "!!!");
  Put(1, 11, 0x07, "!!");
  Scan();
  const std::vector<TCoord> want = {{78, 10, 0x07, 5}};
  EXPECT_EQ(Markers, want);
}

// The first scan has turned the marker into a space, so the second scan finds nothing and leaves
// the list empty.
TEST_F(FieldMarkers, ScanningAgainFindsTheBlanksAndEmptiesTheList) {
  Put(3, 3, 0x07, "!");
  Scan();
  ASSERT_EQ(Markers.size(), 1u);
  Scan();
  EXPECT_TRUE(Markers.empty());
}

// Indexes 1 and 255 lie past the single field, and after ClearMarkers so does 0; Out shows that no
// bytes are sent for any of them.
TEST_F(FieldMarkers, AnIndexBeyondTheFieldsWritesNothing) {
  Put(3, 3, 0x07, "!");
  Scan();
  EXPECT_EQ(Out([] { FillMarker(1, "nothing"); }), "");
  EXPECT_EQ(Out([] { FillMarker(255, "nothing"); }), "");
  ClearMarkers();
  EXPECT_TRUE(Markers.empty());
  EXPECT_EQ(Out([] { FillMarker(0, "nothing"); }), "");
}

// t is index 19. The field runs from the [ at column 5 to the ] at column 15, so Len = 15 - 5 + 1
// = 11. Only the marker and letter cells become "..", and "hi" is padded with '.' through column
// 15.
TEST_F(FieldMarkers, LetterFieldsRunFromTheirStartToTheEndMarker) {
  Put(5, 6, 0x1B, "[t12345678]");
  Out([] { ScanLetterMarkers('[', ']', '.'); });
  ASSERT_EQ(Markers.size(), 26u);
  EXPECT_EQ(Markers[19], (TCoord{5, 6, 0x1B, 11}));
  EXPECT_EQ(Markers[0], (TCoord{0, 0, 0, 0}));
  EXPECT_EQ(FieldPadChar, '.');
  EXPECT_EQ(Chars(6, 5, 15), "..12345678]");
  Fill(19, "hi");
  EXPECT_EQ(Chars(6, 5, 16), "hi......... ");
  // A letter never found keeps Len 0: filling it writes nothing.
  const std::string before = Chars(1, 1, 80);
  Fill(0, "x");
  EXPECT_EQ(Chars(1, 1, 80), before);
}

// The ] at column 1 comes before any start and is left alone. "[A" at 5 closes at 10, but "[a!]"
// at 20 replaces it with length 4. "[1" has no letter, and "[" at column 80 has no cell beside it.
TEST_F(FieldMarkers, LetterScanKeepsTheLaterFieldAndSkipsStrayMarkers) {
  Put(1, 2, 0x07, "]");      // no field open: stays
  Put(5, 2, 0x07, "[A");    // upper case counts as the letter
  Put(10, 2, 0x07, "]");
  Put(20, 3, 0x07, "[a!]");  // a again: the later one is kept
  Put(30, 3, 0x07, "[1]");   // no letter after it: an ordinary cell
  Put(80, 4, 0x07, "[");     // in the last column: no letter beside it
  Out([] { ScanLetterMarkers('[', ']', '_'); });
  EXPECT_EQ(Markers[0], (TCoord{20, 3, 0x07, 4}));
  EXPECT_EQ(Chars(2, 1, 1), "]");
  EXPECT_EQ(Chars(2, 5, 6), "__");
  EXPECT_EQ(Chars(3, 30, 32), "[1]");
  EXPECT_EQ(Chars(4, 80, 80), "[");
}

// The article headers of the issue carry their five fields as single "!"
// cells: three for title, author and category, two for the text window.
TEST_F(FieldMarkers, ArticleHeadersGiveFiveSingleFields) {
  // The screens are found beside the source tree, through the path of this file.
  const std::string file = __FILE__;
  const std::string screens = file.substr(0, file.rfind("/quire/")) + "/resources/screens/";
  // PlayScreen's pauses are made no-ops so the screens draw at once; Delay is put back at the end.
  PlayerPause = [](Word) {};
  for (const auto& [name, fieldX] : {std::pair{"article_hdr", 30}, std::pair{"article_hdr_asc", 34}}) {
    std::vector<Byte> attrs;
    Out([&, n = name] {
      ClearScreen();
      PlayScreen(screens + n + ".ans", 0);
    });
    // The attributes are read before the scan so they can be compared with those the fields
    // record.
    for (auto [x, y] : {std::pair{fieldX, 2}, {fieldX, 3}, {fieldX, 4}, {1, 7}, {79, 22}})
      attrs.push_back(GetAttrAt(Byte(x), Byte(y)));
    Scan();
    const std::vector<TCoord> want = {{Byte(fieldX), 2, attrs[0], 1}, {Byte(fieldX), 3, attrs[1], 1},
                                      {Byte(fieldX), 4, attrs[2], 1}, {1, 7, attrs[3], 1},
                                      {79, 22, attrs[4], 1}};
    EXPECT_EQ(Markers, want) << name;
    for (const TCoord& f : Markers) {
      EXPECT_EQ(GetCharAt(f.X, f.Y), ' ') << name << f;
      EXPECT_EQ(GetAttrAt(f.X, f.Y), f.Attr) << name << f;
    }
  }
  PlayerPause = Delay;
}

}  // namespace
