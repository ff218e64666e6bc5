// The text viewer on a real console: descriptor 1 on a memory file whose
// bytes are read back and laid out as a screen, descriptor 0 a pipe of keys
// as the terminal sends them. Every key list ends by leaving the viewer.
#include "quire/TextViewer.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "console/zConsole.h"
#include "quire/InputDialog.h"
#include "tests/support/CaseName.h"
#include "tests/support/NamedPipe.h"
#include "tests/support/TestConsole.h"
#include "tests/support/TestScreen.h"
#include "util/RunTime.h"

namespace {

using named_cases::PrintTo;

constexpr const char* kUp = "\x1b[A";
constexpr const char* kDown = "\x1b[B";
constexpr const char* kRight = "\x1b[C";
constexpr const char* kLeft = "\x1b[D";
constexpr const char* kHome = "\x1b[1~";
constexpr const char* kEnd = "\x1b[4~";
constexpr const char* kPgUp = "\x1b[5~";
constexpr const char* kPgDn = "\x1b[6~";
constexpr const char* kF1 = "\x1b[[A";
constexpr const char* kF10 = "\x1b[21~";
constexpr const char* kEsc = "\x1b";

std::string Times(int n, const std::string& key) {
  std::string s;
  while (n-- > 0) s += key;
  return s;
}

// The find or save dialog: the text typed, Enter to end the field, then Y or N.
std::string Dialog(char key, const std::string& typed, bool yes = true) {
  return std::string(1, key) + typed + "\r" + (yes ? "y" : "n");
}

using Screen = TestScreen;

std::string Numbered(int count, const std::string& prefix = "line ") {
  std::string s;
  for (int i = 1; i <= count; ++i) s += prefix + std::to_string(i) + "\n";
  return s;
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// A directory that cannot be read throws, so that it never passes for an empty one.
std::vector<std::string> DirEntries(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

class ViewerTest : public testing::Test {
 protected:
  void SetUp() override { EditExitKeys = ShortString("\r"); }

  // A viewer in the program's colours over the text, as ViewTextFile sets it up.
  void Open(const std::string& text, Byte x, Byte y, Byte w, Byte h) {
    SetUpViewer(v, x, y, w, h);
    v.Load(console.File("text.txt", text));
  }

  // Runs the viewer over the keys; the screen as the terminal shows it then.
  Screen Run(const std::string& keys) {
    console.Keys(keys);
    v.Run();
    return Screen(console.Sent());
  }

  TestConsole console;
  ttextviewer v;
};

// ---- Loading ----

struct LoadCase {
  const char* Name;
  std::string Bytes;
  std::vector<std::string> Lines;
};

class LoadTest : public ViewerTest, public testing::WithParamInterface<LoadCase> {};

TEST_P(LoadTest, SplitsAtEveryLineEnd) {
  v.TopLine = 3;
  v.LeftCol = 2;
  v.Load(console.File("text.txt", GetParam().Bytes));
  EXPECT_EQ(v.Lines, GetParam().Lines);
  EXPECT_EQ(v.TopLine, 0);
  EXPECT_EQ(v.LeftCol, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Viewer, LoadTest,
    testing::Values(LoadCase{"Mixed", "a\r\nb\nc\rd", {"a", "b", "c", "d"}},
                    LoadCase{"LastLineEnded", "a\n", {"a"}}, LoadCase{"EmptyLines", "a\n\n", {"a", ""}},
                    LoadCase{"CrThenCrLf", "x\r\r\ny", {"x", "", "y"}},
                    LoadCase{"OnlyLineEnds", "\r\n\r", {"", ""}}, LoadCase{"Empty", "", {}},
                    LoadCase{"PipesKept", "|14a|07b\r\n", {"|14a|07b"}}),
    named_cases::CaseName);

TEST_F(ViewerTest, MissingFileIsOneBlankLine) {
  v.Load(console.Dir() + "no-such-file.txt");
  EXPECT_EQ(v.Lines, std::vector<std::string>{" "});
}

// A named pipe would hold the viewer until something wrote to it (this one's
// writer stands by, so a viewer that opens it reads "piped" instead of
// hanging the test), a device may never end: both show as a missing file.
TEST_F(ViewerTest, ANamedPipeOrADeviceIsAMissingFile) {
  const std::string fifo = console.Dir() + "pipe.txt";
  TNamedPipe pipe(fifo, "piped");
  ASSERT_TRUE(pipe.Made());
  for (const std::string& name : {fifo, std::string("/dev/null")}) {
    v.Load(name);
    EXPECT_EQ(v.Lines, std::vector<std::string>{" "}) << name;
  }
}

TEST_F(ViewerTest, ADirectoryCannotBeRead) {
  try {
    v.Load(console.Dir());
    ADD_FAILURE() << "a directory loaded as " << v.Lines.size() << " lines";
  } catch (const EInOutError& e) {
    EXPECT_EQ(e.Code, 5);
  }
}

TEST_F(ViewerTest, EmptyFileBlanksTheWindowAndReadsNoKey) {
  Open("", 3, 4, 10, 2);
  const Screen s = Run("");  // a key read here would block the test
  for (int y = 4; y <= 6; ++y) {
    EXPECT_EQ(s.Text(3, y, 10), std::string(10, ' '));
    EXPECT_EQ(s.Attr(3, y), 0);
    EXPECT_EQ(s.Attr(12, y), 0);
  }
  EXPECT_EQ(s.Attr(13, 4), 7);
}

// ---- The window ----

TEST_F(ViewerTest, FileOfWinHLinesLeavesTheLastRowBlank) {
  Open(Numbered(4), 1, 3, 40, 4);
  const Screen s = Run(std::string(kDown) + kPgDn + kEsc);
  EXPECT_EQ(v.TopLine, 0);
  for (int i = 1; i <= 4; ++i) EXPECT_EQ(s.Text(1, 2 + i, 8), "line " + std::to_string(i) + "  ");
  EXPECT_EQ(s.Text(1, 7, 39), std::string(39, ' '));
  EXPECT_EQ(s.Attr(1, 7), 0);  // only the blanking reached it
}

TEST_F(ViewerTest, FileOfWinHPlusOneLinesFillsTheWindow) {
  Open(Numbered(5), 1, 3, 40, 4);
  const Screen s = Run(std::string(kDown) + kPgDn + kEsc);
  EXPECT_EQ(v.TopLine, 0);
  for (int i = 1; i <= 5; ++i) {
    EXPECT_EQ(s.Text(1, 2 + i, 8), "line " + std::to_string(i) + "  ");
    EXPECT_EQ(s.Attr(1, 2 + i), 7);
  }
}

struct NavCase {
  const char* Name;
  std::string Keys;
  LongInt Top, Left;
};

class NavTest : public ViewerTest, public testing::WithParamInterface<NavCase> {};

// 20 lines, the longest 50 characters, in a window of 40 columns and 5 rows.
TEST_P(NavTest, MovesWithinTheText) {
  Open(Numbered(19) + std::string(50, 'w') + "\n", 1, 1, 40, 4);
  Run(GetParam().Keys + kEsc);
  EXPECT_EQ(v.TopLine, GetParam().Top);
  EXPECT_EQ(v.LeftCol, GetParam().Left);
}

INSTANTIATE_TEST_SUITE_P(
    Viewer, NavTest,
    testing::Values(NavCase{"Down", Times(3, kDown), 3, 0}, NavCase{"PageDown", kPgDn, 4, 0},
                    NavCase{"DownPastTheEnd", Times(30, kDown), 15, 0},
                    NavCase{"PageDownPastTheEnd", Times(5, kPgDn), 15, 0},
                    NavCase{"UpAtTheStart", kUp, 0, 0},
                    NavCase{"PageUpAtTheStart", std::string(kDown) + kPgUp, 0, 0},
                    NavCase{"DownDownUp", std::string(kDown) + kDown + kUp, 1, 0},
                    NavCase{"Right", Times(2, kRight), 0, 2},
                    NavCase{"LeftStopsAtZero", std::string(kRight) + kLeft + kLeft, 0, 0},
                    NavCase{"Home", Times(3, kRight) + kHome, 0, 0},
                    NavCase{"End", kEnd, 0, 50 - 40 - 1},
                    NavCase{"OtherKeysDoNothing", "x\x01\x1b[[B", 0, 0},
                    NavCase{"TabLeaves", std::string("\t") + kDown, 0, 0},
                    NavCase{"EnterLeaves", std::string("\r") + kDown, 0, 0}),
    named_cases::CaseName);

// The widest line counts its columns as drawn: codes take none.
TEST_F(ViewerTest, EndOnATextThatFitsChangesNothing) {
  Open("|08short one\n|14|20" + std::string(36, 'w') + "\n", 1, 1, 40, 4);
  Screen s = Run(std::string(kEnd) + kEsc);
  EXPECT_EQ(v.LeftCol, 0);
  EXPECT_EQ(s.Text(1, 1, 10), "short one ");

  console.Mark();
  s = Run(std::string(kRight) + kEsc);  // the first press moves the text
  EXPECT_EQ(v.LeftCol, 1);
  EXPECT_EQ(s.Text(1, 1, 10), "hort one  ");
  EXPECT_EQ(s.Attr(1, 1), 8);
}

TEST_F(ViewerTest, EndCountsDrawnColumns) {
  Open("|08" + std::string(45, 'a') + "|15" + std::string(5, 'b') + "\n", 1, 1, 40, 4);
  const Screen s = Run(std::string(kEnd) + kEsc);
  EXPECT_EQ(v.LeftCol, 50 - 40 - 1);
  EXPECT_EQ(s.Text(1, 1, 39), std::string(36, 'a') + "bbb");
  EXPECT_EQ(s.Attr(1, 1), 8);
  EXPECT_EQ(s.Attr(37, 1), 15);
}

TEST_F(ViewerTest, RightPastTheEndShowsSpaces) {
  Open("abc\n", 1, 1, 20, 2);
  const Screen s = Run(Times(5, kRight) + kEsc);
  EXPECT_EQ(s.Text(1, 1, 19), std::string(19, ' '));
}

TEST_F(ViewerTest, PipeCodesColourAndTakeNoColumns) {
  Open("|14Yellow|07 grey\n|14abcdefghijklmnopqrstuvwxyz\n", 1, 1, 20, 2);
  const Screen s = Run(kEsc);
  EXPECT_EQ(s.Text(1, 1, 19), "Yellow grey        ");
  EXPECT_EQ(s.Attr(1, 1), 14);
  EXPECT_EQ(s.Attr(7, 1), 7);
  // 19 columns of text, the code before them taking none.
  EXPECT_EQ(s.Text(1, 2, 19), "abcdefghijklmnopqrs");
  EXPECT_EQ(s.Attr(19, 2), 14);
}

TEST_F(ViewerTest, ARowCrowdedWithCodesEndsWhereItsPaddingStillFits) {
  std::string line = "y";
  for (int i = 0; i < 70; ++i) line += "|06x";  // 281 characters for 71 columns
  Open(line + "\n", 1, 1, 80, 2);
  const Screen s = Run(kEsc);
  // Padded to 80 columns in 255 characters, the row has room for 58 codes.
  EXPECT_EQ(s.Text(1, 1, 79), "y" + std::string(58, 'x') + std::string(20, ' '));
  EXPECT_EQ(s.Attr(2, 1), 6);
}

// Codes and "|" that are no codes on one row: every "|x" takes its two
// columns, whatever the codes before it, and the row is drawn whole over
// what the row showed before.
TEST_F(ViewerTest, ARowOfCodesAndBarsThatAreNoCodesShowsAllItsColumns) {
  std::string text;
  for (int i = 0; i < 30; ++i) text += std::string(79, 'A') + "\n";
  std::string bars;
  for (int i = 0; i < 39; ++i) bars += "|x";
  bars += "|";
  text += Times(58, "|07") + bars + "\n" + Numbered(20);
  Open(text, 1, 5, 80, 17);
  // Line 31 comes onto the last row, over the A's of line 18.
  Screen s = Run(Times(13, kDown) + kEsc);
  ASSERT_EQ(v.TopLine, 13);
  EXPECT_EQ(s.Text(1, 22, 80), bars + " ");
  EXPECT_EQ(s.Text(1, 21, 79), std::string(79, 'A'));
  console.Mark();
  s = Run(std::string(kRight) + kEsc);
  EXPECT_EQ(s.Text(1, 22, 80), bars.substr(1) + "  ");
}

// A row that ends one character after a "|" that is no code in its line
// ("1x" is no number) still shows the "|": cut there, "|1" would read as one.
TEST_F(ViewerTest, ARowEndingJustAfterABarThatIsNoCodeShowsIt) {
  Open("ab|1xyz\n", 1, 1, 5, 2);
  const Screen s = Run(kEsc);
  EXPECT_EQ(s.Text(1, 1, 4), "ab|1");
}

// Sideways scrolling moves over the columns as drawn: a code is never shown
// cut, and the colours it set stay in force for the rest of the row.
struct SideCase {
  const char* Name;
  int Presses;
  std::string Shown;
  std::vector<Byte> Attrs;  // of the columns shown
};

class SideTest : public ViewerTest, public testing::WithParamInterface<SideCase> {};

TEST_P(SideTest, ShowsTheColumnsAsDrawn) {
  const SideCase& c = GetParam();
  // Yellow, grey on red, then white keeping the red.
  Open("|14ab|07|20cd|15ef\n", 1, 1, 20, 2);
  const Screen s = Run(Times(c.Presses, kRight) + kEsc);
  EXPECT_EQ(s.Text(1, 1, 6), c.Shown);
  for (size_t i = 0; i < c.Attrs.size(); ++i) EXPECT_EQ(s.Attr(int(i) + 1, 1), c.Attrs[i]) << "column " << i + 1;
}

INSTANTIATE_TEST_SUITE_P(
    Viewer, SideTest,
    testing::Values(SideCase{"None", 0, "abcdef", {0x0E, 0x0E, 0x47, 0x47, 0x4F, 0x4F}},
                    SideCase{"One", 1, "bcdef ", {0x0E, 0x47, 0x47, 0x4F, 0x4F, 0x4F}},
                    SideCase{"ToTheCodes", 2, "cdef  ", {0x47, 0x47, 0x4F, 0x4F, 0x4F}},
                    SideCase{"PastTwoOfThem", 4, "ef    ", {0x4F, 0x4F, 0x4F}},
                    SideCase{"PastTheEnd", 7, "      ", {0x4F}}),
    named_cases::CaseName);

// ---- Scroll bar ----

struct BarCase {
  const char* Name;
  Byte WinH;
  int Count;
  LongInt Top;
  int ThumbFrom, ThumbCells;  // offsets from WinY
};

class BarTest : public ViewerTest, public testing::WithParamInterface<BarCase> {};

TEST_P(BarTest, ThumbFollowsByteArithmetic) {
  const BarCase& c = GetParam();
  Open(Numbered(c.Count), 1, 5, 80, c.WinH);
  v.BarFore = 14;  // track 14 on 4, thumb 4 on 14
  v.BarBack = 4;
  v.TopLine = c.Top;
  v.DrawScrollBar();
  for (int j = 0; j <= c.WinH; ++j) {
    const bool thumb = j >= c.ThumbFrom && j < c.ThumbFrom + c.ThumbCells;
    // The last row is not the track's: it keeps the cleared screen's 7.
    const Byte want = thumb ? 0xE4 : (j < c.WinH ? 0x4E : 7);
    EXPECT_EQ(GetAttrAt(80, Byte(5 + j)), want) << "row " << 5 + j;
    EXPECT_EQ(GetCharAt(80, Byte(5 + j)), ' ');
  }
}

INSTANTIATE_TEST_SUITE_P(Viewer, BarTest,
                         testing::Values(BarCase{"OneLineIn17Rows", 16, 1, 0, 0, 2},
                                         BarCase{"HundredLinesAtFifty", 17, 100, 50, 8, 3},
                                         BarCase{"AboutWindowBlankLine", 17, 1, 0, 0, 18},
                                         BarCase{"AtTheEnd", 17, 100, 82, 13, 3}),
                         named_cases::CaseName);

TEST_F(ViewerTest, TrackStopsOneRowAboveTheTextsEnd) {
  Open(Numbered(100), 1, 5, 80, 17);
  v.BarFore = 14;
  v.BarBack = 4;
  const Screen s = Run(kEsc);
  EXPECT_EQ(s.Attr(80, 5), 0xE4);  // thumb: 4 + 14 * 16, and 255
  EXPECT_EQ(s.Attr(80, 7), 0xE4);
  EXPECT_EQ(s.Attr(80, 8), 0x4E);  // track: 14 + 4 * 16
  EXPECT_EQ(s.Attr(80, 21), 0x4E);
  EXPECT_EQ(s.Attr(80, 22), 7);  // the last text row's own cell
}

// ---- Search ----

const char* const kSearchText =
    "alpha\n"
    "the Kestrel flies\n"
    "beta\n"
    "KESTREL again\n"
    "|14pipe\n"
    "\x84 umlaut\n"
    "far out " "................................................" "kestrel\n"
    "g\nh\ni\nj\nlast kestrel\n";

struct SearchCase {
  const char* Name;
  LongInt StartTop;
  std::string Keys;
  LongInt Top, Left;
};

class SearchTest : public ViewerTest, public testing::WithParamInterface<SearchCase> {};

TEST_P(SearchTest, FindsFromTheTopLine) {
  Open(kSearchText, 1, 3, 40, 4);
  v.TopLine = GetParam().StartTop;
  Run(GetParam().Keys + kEsc);
  EXPECT_EQ(v.TopLine, GetParam().Top);
  EXPECT_EQ(v.LeftCol, GetParam().Left);
}

INSTANTIATE_TEST_SUITE_P(
    Viewer, SearchTest,
    testing::Values(
        SearchCase{"First", 0, Dialog(6, "kestrel"), 1, 0},
        SearchCase{"AgainTakesTheTopLine", 0, Dialog(6, "kestrel") + Dialog(6, ""), 1, 0},
        SearchCase{"RepeatMovesOn", 0, Dialog(6, "kestrel") + "\x07", 3, 0},
        SearchCase{"RepeatWithoutTextDoesNothing", 2, "\x07", 2, 0},
        SearchCase{"ForgetThenRepeatDoesNothing", 0, Dialog(6, "kestrel") + "\x19\x07", 1, 0},
        SearchCase{"PipeCodeFoundRaw", 0, Dialog(6, "|14"), 4, 0},
        SearchCase{"NoAnswerStays", 0, Dialog(6, "beta", false), 0, 0},
        SearchCase{"NoMatchStays", 1, Dialog(6, "zebra"), 1, 0},
        SearchCase{"EmptyTextMatchesNothing", 1, Dialog(6, ""), 1, 0},
        SearchCase{"OnlyAsciiLettersFold", 0, Dialog(6, "\x8e"), 0, 0},
        SearchCase{"CodePageLetterItself", 0, Dialog(6, "\x84"), 5, 0},
        SearchCase{"FarMatchScrollsIt", 0, Dialog(6, "kestrel") + "\x07\x07", 6, 57 - 1},
        // Among the last WinH lines: the next pass's bound moves the top back.
        SearchCase{"MatchNearTheEnd", 0, Dialog(6, "last"), 12 - 1 - 4, 0}),
    named_cases::CaseName);

TEST_F(ViewerTest, MatchShowsTheTextsOwnCharactersOnRed) {
  Open(kSearchText, 1, 3, 40, 4);
  Run(Dialog(6, "kestrel") + kEsc);
  // "Kestrel" starts at position 5 of "the Kestrel flies".
  EXPECT_EQ(TestConsole::Text(5, 3, 7), "Kestrel");
  for (int x = 5; x < 12; ++x) EXPECT_EQ(GetAttrAt(Byte(x), 3), 7 + 64) << x;
  EXPECT_NE(GetAttrAt(12, 3), 7 + 64);
}

// The highlight lies on the match as drawn, whatever pipe codes stand before
// it on its line and wherever the line is scrolled.
struct MarkCase {
  const char* Name;
  std::string Text;
  Byte X;
  std::string Keys;
  int Col;      // the first column the match shows in
  Byte Attr;    // the match's attribute as drawn, before the highlight
  std::string Shown;
};

class MarkTest : public ViewerTest, public testing::WithParamInterface<MarkCase> {};

TEST_P(MarkTest, LandsOnTheMatchAsDrawn) {
  const MarkCase& c = GetParam();
  Open(c.Text, c.X, 3, 40, 1);
  Run(c.Keys + kEsc);
  const int len = static_cast<int>(c.Shown.size());
  EXPECT_EQ(TestConsole::Text(c.Col, 3, len), c.Shown);
  for (int x = c.Col; x < c.Col + len; ++x) EXPECT_EQ(GetAttrAt(Byte(x), 3), c.Attr + 64) << x;
  for (int x = c.X; x < c.X + 39; ++x) {  // the text columns, short of the scroll bar
    if (x < c.Col || x >= c.Col + len) {
      EXPECT_LT(GetAttrAt(Byte(x), 3), 64) << x;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Viewer, MarkTest,
    testing::Values(
        MarkCase{"Plain", "the Kestrel flies\n", 1, Dialog(6, "kestrel"), 5, 7, "Kestrel"},
        MarkCase{"AfterOnePipeCode", "x|14yellow text\n", 1, Dialog(6, "yellow"), 2, 14, "yellow"},
        MarkCase{"AfterThreePipeCodes", "|01a|02b|03c match\n", 4, Dialog(6, "match"), 4 + 4, 3,
                 "match"},
        MarkCase{"AfterEnd", "the Kestrel flies\n", 1, std::string(kEnd) + Dialog(6, "kestrel"), 5, 7,
                 "Kestrel"},
        // Beyond the window: the match is scrolled to the first column, in
        // the colour its line's last code set.
        MarkCase{"FarMatchAfterCodes",
                 "|12" + std::string(50, '.') + "|10" + std::string(10, '.') + "kestrel\n", 1,
                 Dialog(6, "kestrel"), 1, 10, "kestrel"},
        // Scrolled sideways first: the match lies where its row now draws it.
        MarkCase{"AfterSidewaysScroll", "|11ab|14cd match\n", 1,
                 Times(3, kRight) + Dialog(6, "match"), 3, 14, "match"}),
    named_cases::CaseName);

TEST_F(ViewerTest, HighlightRedrawnEachPassAndClearedByNavigation) {
  Open(kSearchText, 1, 3, 40, 4);
  // "+" redraws with the highlight still on: the text's characters, the new colour.
  Run(Dialog(6, "kestrel") + "+" + kEsc);
  EXPECT_EQ(TestConsole::Text(5, 3, 7), "Kestrel");
  EXPECT_EQ(GetAttrAt(5, 3), 8 + 64);

  console.Mark();
  const Screen s = Run(Dialog(6, "kestrel") + kDown + kEsc);
  EXPECT_EQ(s.Attr(5, 3), 8);  // row 2 now on top, drawn without the highlight
}

// Find-again goes on from the last match, wherever the top bound put the top
// line, and the highlight lies on the row its line is drawn on.
struct AgainCase {
  const char* Name;
  std::string Keys;
  LongInt Top;
  int Row, Col, Len;  // the red cells; no Row, none
  Byte Attr;          // theirs
};

class AgainTest : public ViewerTest, public testing::WithParamInterface<AgainCase> {};

TEST_P(AgainTest, MarksTheMatchWhereItsLineIs) {
  const AgainCase& c = GetParam();
  // Twelve lines in rows 3 to 7: the last two matches lie on the last page,
  // whose top line is 7.
  Open(Numbered(9) + "a match\nline 11\nb match\n", 1, 3, 40, 4);
  const Screen s = Run(c.Keys + kEsc);
  EXPECT_EQ(v.TopLine, c.Top);
  for (int row = 3; row <= 7; ++row)
    for (int col = 1; col <= 39; ++col) {
      const bool marked = row == c.Row && col >= c.Col && col < c.Col + c.Len;
      EXPECT_EQ(s.Attr(col, row), marked ? c.Attr : Byte(s.Attr(col, row) & ~0x40)) << col << "," << row;
    }
  if (c.Row) {
    EXPECT_EQ(s.Text(c.Col, c.Row, c.Len), c.Len == 5 ? "match" : "line 3");
  }
}

const std::string kFindMatch = Dialog(6, "match");

INSTANTIATE_TEST_SUITE_P(
    Viewer, AgainTest,
    testing::Values(AgainCase{"FirstOnTheLastPage", kFindMatch, 7, 5, 3, 5, 0x47},
                    AgainCase{"AgainReachesTheNext", kFindMatch + "\x07", 7, 7, 3, 5, 0x47},
                    AgainCase{"PastTheLastFindsNothing", kFindMatch + "\x07\x07", 7, 0, 0, 0, 0},
                    AgainCase{"AndStaysSo", kFindMatch + "\x07\x07\x07", 7, 0, 0, 0, 0},
                    // Reset takes the line out of the window: no highlight.
                    AgainCase{"ResetHidesIt", kFindMatch + "\x12", 0, 0, 0, 0, 0},
                    // A line of the first page is marked where reset brought it.
                    AgainCase{"ResetKeepsItOnItsRow", Dialog(6, "line 3") + "\x12", 0, 5, 1, 6, 0x4F},
                    // The dialog starts with the text: Enter searches again from the top line.
                    AgainCase{"NewSearchStartsAtTheTop", kFindMatch + "\x07" + Dialog(6, ""), 7, 5, 3, 5, 0x47}),
    named_cases::CaseName);

// ---- Colour keys and reset ----

struct ColorCase {
  const char* Name;
  Byte Fore, Back;
  std::string Keys;
  Byte WantFore, WantBack;
};

class ColorTest : public ViewerTest, public testing::WithParamInterface<ColorCase> {};

TEST_P(ColorTest, StepsByTheRules) {
  const ColorCase& c = GetParam();
  Open("text\n", 1, 1, 20, 2);
  v.ForeColor = c.Fore;
  v.BackColor = c.Back;
  const Screen s = Run(c.Keys + kEsc);
  EXPECT_EQ(v.ForeColor, c.WantFore);
  EXPECT_EQ(v.BackColor, c.WantBack);
  EXPECT_EQ(s.Attr(1, 1), Byte((c.WantFore + c.WantBack * 16) & 255));
}

INSTANTIATE_TEST_SUITE_P(
    Viewer, ColorTest,
    testing::Values(ColorCase{"MinusFromSevenToZero", 7, 16, "-------", 0, 16},
                    ColorCase{"MinusFromZeroGives255", 7, 16, "--------", 255, 16},
                    ColorCase{"MinusFrom255GivesOne", 7, 16, "---------", 1, 16},
                    ColorCase{"MinusCycleGoesOn", 7, 16, "-----------", 255, 16},
                    ColorCase{"PlusFrom255GivesZero", 255, 16, "+", 0, 16},
                    ColorCase{"PlusStopsAt15", 14, 0, "+++", 15, 0},
                    ColorCase{"SlashFrom16", 7, 16, "/", 7, 15},
                    ColorCase{"StarFrom16", 7, 16, "*", 7, 15},
                    ColorCase{"StarAfterReset", 7, 16, "\x12*", 15, 9},
                    ColorCase{"Reset", 3, 5, "\x12", 15, 1}),
    named_cases::CaseName);

TEST_F(ViewerTest, ResetGoesBackToTheStart) {
  Open(Numbered(30), 1, 1, 20, 4);
  Run(Times(3, kPgDn) + Times(4, kRight) + "\x12" + kEsc);
  EXPECT_EQ(v.TopLine, 0);
  EXPECT_EQ(v.LeftCol, 0);
}

// ---- Help box ----

TEST_F(ViewerTest, HelpTakesOneKey) {
  Open(Numbered(30), 1, 5, 80, 17);
  Run(std::string(kF1) + kEsc + kEsc);  // the first Esc only closes the help
  EXPECT_EQ(TestConsole::Text(8, 8, 4), "Help");
  EXPECT_EQ(GetAttrAt(8, 8), 31);
  EXPECT_EQ(TestConsole::Text(10, 10, 28), "+-       : Change Font Color");
  EXPECT_EQ(TestConsole::Text(10, 15, 28), "CTRL + S : Save file to disk");
  EXPECT_EQ(TestConsole::Text(10, 17, 16), "Press any key...");
  EXPECT_EQ(GetAttrAt(10, 17), 112);
  EXPECT_EQ(GetCharAt(6, 7), char(220));  // the panel's top edge, columns 6 to 71
  EXPECT_EQ(GetCharAt(71, 7), char(220));
}

TEST_F(ViewerTest, ExtendedKeyAtHelpLeavesItsScanCode) {
  Open("text\n", 1, 5, 80, 17);
  Run(std::string(kF1) + "\x1b" "e" + kEsc);  // Alt+E: scan code 18, taken as Ctrl+R
  EXPECT_EQ(v.ForeColor, 15);
  EXPECT_EQ(v.BackColor, 1);
}

// ---- Full screen ----

struct FullCase {
  const char* Name;
  Byte Cols, Rows;
  Byte WantW, WantH;
};

class FullScreenTest : public ViewerTest, public testing::WithParamInterface<FullCase> {
 protected:
  void SetUp() override {
    ViewerTest::SetUp();
    cols_ = TermCols;
    rows_ = TermRows;
  }
  void TearDown() override {
    TermCols = cols_;
    TermRows = rows_;
  }
  Byte cols_ = 0, rows_ = 0;
};

TEST_P(FullScreenTest, StaysOnTheScreenModel) {
  const FullCase& c = GetParam();
  TermCols = c.Cols;
  TermRows = c.Rows;
  Open(Numbered(40), 1, 5, 80, 17);
  const Screen s = Run(std::string(kF10) + kEsc);
  EXPECT_TRUE(v.FullScreen);
  EXPECT_NE(v.FullImage, nullptr);  // the screen from before, for the second F10
  EXPECT_EQ(v.WinX, 1);
  EXPECT_EQ(v.WinY, 1);
  EXPECT_EQ(v.WinW, c.WantW);
  EXPECT_EQ(v.WinH, c.WantH);
  // Every row shows its own line: none lands on top of another.
  for (int row = 1; row <= c.WantH + 1; ++row) {
    const std::string want = "line " + std::to_string(row);
    EXPECT_EQ(s.Text(1, row, int(want.size()) + 1), want + " ") << "row " << row;
  }
}

INSTANTIATE_TEST_SUITE_P(Viewer, FullScreenTest,
                         testing::Values(FullCase{"Standard", 80, 25, 80, 24},
                                         FullCase{"Bigger", 132, 50, 80, 24},
                                         FullCase{"Shorter", 80, 24, 80, 23}),
                         named_cases::CaseName);

TEST_F(ViewerTest, FullScreenTwiceGivesTheWindowBack) {
  Open(Numbered(40), 3, 5, 70, 10);
  const Screen s = Run(std::string(kF10) + kPgDn + kF10 + kEsc);
  EXPECT_FALSE(v.FullScreen);
  EXPECT_EQ(v.FullImage, nullptr);
  EXPECT_EQ(v.WinX, 3);
  EXPECT_EQ(v.WinY, 5);
  EXPECT_EQ(v.WinW, 70);
  EXPECT_EQ(v.WinH, 10);
  EXPECT_EQ(v.TopLine, 40 - 1 - 24);  // bounded in full screen, kept after
  EXPECT_EQ(s.Text(3, 5, 8), "line 16 ");
}

// Full screen's top bound takes the top line back to fill its rows; the
// window then shows the lines it showed before.
TEST_F(ViewerTest, FullScreenTwiceAtTheEndKeepsTheTopLine) {
  Open(Numbered(40), 3, 5, 70, 10);
  const Screen s = Run(Times(4, kPgDn) + kF10 + kF10 + kEsc);
  EXPECT_EQ(v.TopLine, 40 - 1 - 10);
  EXPECT_EQ(v.FullImage, nullptr);
  EXPECT_EQ(s.Text(3, 5, 8), "line 30 ");
}

// ---- Save ----

class SaveTest : public ViewerTest {
 protected:
  void SetUp() override {
    ViewerTest::SetUp();
    char cwd[4096];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    cwd_ = cwd;
    ASSERT_EQ(chdir(console.Dir().c_str()), 0);  // names are taken from here
  }
  void TearDown() override { (void)!chdir(cwd_.c_str()); }
  std::string cwd_;
};

TEST_F(SaveTest, SavesEveryLineAsLoadedWithLf) {
  Open("|14one\r\ntwo\rthree", 1, 1, 40, 4);
  Run(Dialog(19, "saved.txt") + kEsc);
  EXPECT_EQ(ReadFile(console.Dir() + "saved.txt"), "|14one\ntwo\nthree\n");
  EXPECT_EQ(DirEntries(console.Dir()), (std::vector<std::string>{"saved.txt", "text.txt"}));
}

TEST_F(SaveTest, ReplacesAnOldFile) {
  console.File("old.txt", "something longer than the text\n");
  Open("a\nb\n", 1, 1, 40, 4);
  Run(Dialog(19, "old.txt") + kEsc);
  EXPECT_EQ(ReadFile(console.Dir() + "old.txt"), "a\nb\n");
}

TEST_F(SaveTest, NoAnswerOrNoNameSavesNothing) {
  Open("a\n", 1, 1, 40, 4);
  Run(Dialog(19, "never.txt", false) + Dialog(19, "") + kEsc);
  EXPECT_EQ(DirEntries(console.Dir()), std::vector<std::string>{"text.txt"});
}

class SaveFailTest : public SaveTest, public testing::WithParamInterface<const char*> {};

TEST_P(SaveFailTest, SaysWhyAndKeepsRunning) {
  console.File("good.txt", "good\n");
  ASSERT_EQ(mkdir((console.Dir() + "sub").c_str(), 0700), 0);
  Open("new\n", 1, 1, 40, 4);
  // The key after the dialog is the one the message waits for; the viewer
  // then still reads keys.
  Run(Dialog(19, GetParam()) + "x" + kEsc);
  EXPECT_EQ(TestConsole::Text(18, 14, 13), "Cannot save: ");
  EXPECT_EQ(ReadFile(console.Dir() + "good.txt"), "good\n");
  EXPECT_EQ(DirEntries(console.Dir()), (std::vector<std::string>{"good.txt", "sub", "text.txt"}));
  EXPECT_EQ(DirEntries(console.Dir() + "sub"), std::vector<std::string>{});
}

TEST_F(SaveTest, PipeIsNotReplaced) {
  ASSERT_EQ(mkfifo((console.Dir() + "fifo").c_str(), 0600), 0);
  Open("a\n", 1, 1, 40, 4);
  Run(Dialog(19, "fifo") + "x" + kEsc);
  EXPECT_EQ(TestConsole::Text(18, 14, 29), "Cannot save: not a plain file");
  struct stat st {};
  ASSERT_EQ(stat((console.Dir() + "fifo").c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
  EXPECT_EQ(DirEntries(console.Dir()), (std::vector<std::string>{"fifo", "text.txt"}));
}

INSTANTIATE_TEST_SUITE_P(Viewer, SaveFailTest,
                         testing::Values("nodir/x.txt", "sub", "good.txt/x", "sub/"));

// ---- ViewTextFile ----

TEST_F(ViewerTest, ViewTextFileUsesTheProgramsColours) {
  const std::string path = console.File("about.txt", "|15bright\nplain\n");
  console.Keys(kEsc);
  ViewTextFile(path, 1 + 256, 5, 80, 17);  // the low byte of each number
  const Screen s(console.Sent());
  EXPECT_EQ(s.Text(1, 5, 7), "bright ");
  EXPECT_EQ(s.Attr(1, 5), 15);
  EXPECT_EQ(s.Text(1, 6, 6), "plain ");
  EXPECT_EQ(s.Attr(1, 6), 7);
  EXPECT_EQ(s.Attr(80, 5), 112);  // thumb: 17 * 17 / 2 is 144 rows, bounded to 17
  EXPECT_EQ(s.Attr(80, 22), 112);
  EXPECT_EQ(s.Attr(1, 7), 0);     // past the last line: the blanked window
}

}  // namespace
