// The line editor and the input dialog, with keys as a terminal sends them
// on descriptor 0 and the screen read back from the console.
#include "quire/InputDialog.h"

#include <string>
#include <vector>

#include "tests/support/CaseName.h"
#include "tests/support/TestConsole.h"

namespace {

using named_cases::PrintTo;

// Keys as a terminal sends them; Backspace arrives as 0x7f.
const std::string kEnter = "\r", kTab = "\t", kBackspace = "\x7f", kCtrlY = "\x19";
const std::string kLeft = "\x1b[D", kRight = "\x1b[C", kUp = "\x1b[A", kDown = "\x1b[B";
const std::string kHome = "\x1b[1~", kEnd = "\x1b[4~", kDelete = "\x1b[3~", kInsert = "\x1b[2~";
const std::string kPgUp = "\x1b[5~", kPgDn = "\x1b[6~", kF1 = "\x1b[[A", kF10 = "\x1b[21~";
// Two Esc presses in a row: the reader takes them as two Esc keys however
// close together they arrive.
const std::string kEscEsc = "\x1b\x1b";

// The key repeated n times, as one string of input.
std::string Times(const std::string& key, int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += key;
  return s;
}

// Ctrl+Left and Ctrl+Right: the terminal has no sequence the reader turns
// into them, so tests put them straight into the reader's queue.
constexpr char kWordLeft = 115;
constexpr char kWordRight = 116;
// Home's scan code, queued ahead of Ctrl+Right so that the word move starts from position 1.
constexpr char kHomeCode = 71;

class Editor : public ConsoleFixture {
 protected:
  // Enter is the only exit key and the extended set is empty, so every table case ends at its
  // final Enter.
  void SetUp() override {
    ConsoleFixture::SetUp();
    EditExitKeys = ShortString("\r");
    EditExtExitKeys = ShortString();
    EditChanged = false;
    EditExitKey = '\0';
  }
  // The extended exit set is cleared again, so that a test which filled it does not carry it into
  // the next test.
  void TearDown() override {
    EditExtExitKeys = ShortString();
    ConsoleFixture::TearDown();
  }

  // Runs one edit in the field of the table below; returns the text.
  ShortString Edit(const std::string& def, int width, int maxLen, int mode, const std::string& queued,
                   const std::string& keys) {
    // Queued scan codes are read before any of the typed keys.
    for (char code : queued) ConsoleIn->QueueExtKey(code);
    Keys(keys);
    ShortString result;
    Out([&] { result = InputField(kX, kY, Byte(width), Byte(maxLen), Byte(mode), kAttr, kFillAttr, '~', def); });
    return result;
  }

  // The field starts at column 11 on row 5. Cursor column 21 is one column right of a field of
  // width 10.
  static constexpr Byte kX = 11, kY = 5, kAttr = 0x70, kFillAttr = 0x78;
};

struct EditCase {
  const char* Name;
  std::string def;
  int width, maxLen, mode;
  std::string queued;  // scan codes, read before the keys
  std::string keys;
  std::string text;
  int column;         // of the screen cursor when the edit ends
  std::string shown;  // the field's cells, "~" the fill
  bool changed;
};

// Twelve letters, two more than the usual width of 10.
const std::string kLong = "abcdefghijkl";

// Typing twelve letters into a width of 10: each letter typed in column 10 first scrolls one
// column, so F ends at 4, the field shows d to l and one fill cell, and the cursor is in column
// 20. Backspace right of the field: P = 13 and C = 11 become 12 and 10, and the tail writes one
// fill cell.
const EditCase kEditCases[] = {
    {"empty default: fill only, cursor in the first column", "", 10, 20, 1, "", kEnter, "", 11, "~~~~~~~~~~",
     false},
    {"long default: its last Width characters, cursor right of the field", kLong, 10, 20, 1, "", kEnter, kLong,
     21, "cdefghijkl", false},
    {"typing", "", 10, 20, 1, "", "hello" + kEnter, "hello", 16, "hello~~~~~", true},
    {"Backspace and Left at position 1 do nothing", "ab", 10, 20, 1, "", kHome + kBackspace + kLeft + "x" + kEnter,
     "xab", 12, "xab~~~~~~~", true},
    {"Delete and Right after the end do nothing", "ab", 10, 20, 1, "", kDelete + kRight + "x" + kEnter, "abx", 14,
     "abx~~~~~~~", true},
    {"Ctrl+Y empties the field", "abc", 10, 20, 1, "", kCtrlY + kEnter, "", 11, "~~~~~~~~~~", true},
    {"a text at MaxLen refuses more", "abcde", 10, 5, 1, "", "x" + kEnter, "abcde", 16, "abcde~~~~~", false},
    {"mode 0: minus anywhere, digits, nothing else", "", 10, 20, 0, "", "-1a-2-" + kEnter, "-1-2-", 16,
     "-1-2-~~~~~", true},
    {"mode 2 upper-cases letters only", "", 10, 20, 2, "", "abC1?" + kEnter, "ABC1?", 16, "ABC1?~~~~~", true},
    {"mode 3 makes a date", "", 10, 20, 3, "", "123199" + kEnter, "12/31/99", 19, "12/31/99~~", true},
    {"mode 3 with MaxLen 5 refuses the slash after the day", "", 10, 5, 3, "", "1231" + kEnter, "12/31", 16,
     "12/31~~~~~", true},
    {"mode 3 takes digits only", "", 10, 20, 3, "", "1a-2" + kEnter, "12/", 14, "12/~~~~~~~", true},
    {"an unknown mode takes nothing", "", 10, 20, 7, "", "abc" + kEnter, "", 11, "~~~~~~~~~~", false},
    {"word left from the end lands on the second word", "aaaaa bbbbb", 20, 20, 1, std::string(1, kWordLeft),
     "X" + kEnter, "aaaaa Xbbbbb", 18, "aaaaa Xbbbbb~~~~~~~~", true},
    {"word left twice lands on position 1", "aaaaa bbbbb", 20, 20, 1, std::string(2, kWordLeft), "X" + kEnter,
     "Xaaaaa bbbbb", 12, "Xaaaaa bbbbb~~~~~~~~", true},
    {"word right stops after the first space", "aa   bb", 10, 20, 1, std::string{kHomeCode, kWordRight},
     "X" + kEnter, "aa X  bb", 15, "aa X  bb~~", true},
    {"word right without a space goes to the end", "ab", 10, 20, 1, std::string{kHomeCode, kWordRight},
     "X" + kEnter, "abX", 14, "abX~~~~~~~", true},
    {"keys the editor does not know change nothing", "abc", 10, 20, 1, "",
     kEscEsc + kTab + kUp + kDown + kPgUp + kPgDn + kF1 + kF10 + kInsert + kEnter, "abc", 14, "abc~~~~~~~", false},
    {"typing at the last column scrolls first", "", 10, 20, 1, "", kLong + kEnter, kLong, 20, "defghijkl~", true},
    {"with Width = MaxLen typing never scrolls", "", 5, 5, 1, "", "abcdefg" + kEnter, "abcde", 16, "abcde", true},
    {"Home", kLong, 10, 20, 1, "", kHome + kEnter, kLong, 11, "abcdefghij", false},
    {"End", kLong, 10, 20, 1, "", kHome + kEnd + kEnter, kLong, 21, "cdefghijkl", false},
    {"Left past the first column scrolls", kLong, 10, 20, 1, "", Times(kLeft, 11) + kEnter, kLong, 11,
     "bcdefghijk", false},
    {"Right past the last column scrolls", kLong, 10, 20, 1, "", kHome + Times(kRight, 10) + kEnter, kLong, 20,
     "bcdefghijk", false},
    {"Backspace in the first column moves the text under the cursor", kLong, 10, 20, 1, "",
     Times(kLeft, 10) + kBackspace + kEnter, "acdefghijkl", 11, "cdefghijkl", true},
    {"Backspace inside the text", "abc", 10, 20, 1, "", kLeft + kBackspace + kEnter, "ac", 12, "ac~~~~~~~~", true},
    {"Backspace right of the field", kLong, 10, 20, 1, "", kBackspace + kEnter, "abcdefghijk", 20, "cdefghijk~",
     true},
    {"Delete inside the text", "abc", 10, 20, 1, "", kHome + kDelete + kEnter, "bc", 11, "bc~~~~~~~~", true},
    {"inserting before the text", "abc", 10, 20, 1, "", kHome + "X" + kEnter, "Xabc", 12, "Xabc~~~~~~", true},
    {"typing right of the field scrolls", kLong, 10, 20, 1, "", "m" + kEnter, kLong + "m", 21, "defghijklm", true},
};

class EditTable : public Editor, public ::testing::WithParamInterface<EditCase> {};

// Fill cells must carry FillAttr and all other cells Attr; the attribute is left at Attr.
TEST_P(EditTable, KeysGiveTextCursorAndCells) {
  const EditCase& c = GetParam();
  const ShortString text = Edit(c.def, c.width, c.maxLen, c.mode, c.queued, c.keys);
  EXPECT_EQ(text.Str(), c.text);
  EXPECT_EQ(GetCursorX(), c.column);
  EXPECT_EQ(GetCursorY(), kY);
  EXPECT_EQ(Chars(kY, kX, kX + c.width - 1), c.shown);
  for (int i = 0; i < c.width; ++i)
    EXPECT_EQ(GetAttrAt(Byte(kX + i), kY), c.shown[size_t(i)] == '~' ? kFillAttr : kAttr) << "cell " << i;
  EXPECT_EQ(EditChanged, c.changed);
  EXPECT_EQ(EditExitKey, '\r');
  EXPECT_EQ(GetTextAttr(), kAttr);
}

INSTANTIATE_TEST_SUITE_P(Keys, EditTable, ::testing::ValuesIn(kEditCases), named_cases::CaseName);

// Home at position 1 must produce exactly the bytes of an edit without it.
TEST_F(Editor, HomeAtPositionOneSendsNothing) {
  const auto run = [&](const std::string& keys) {
    Out([] {
      SetTextAttr(7);
      FlushOutput();
    });
    Keys(keys);
    return Out([] { InputField(11, 5, 10, 20, 1, 0x70, 0x78, '~', ""); });
  };
  EXPECT_EQ(run(kHome + kHome + kEnter), run(kEnter));
}

TEST_F(Editor, ExitKeysComeFromTheTwoSets) {
  EditExitKeys = ShortString("\r\t");
  EXPECT_EQ(Edit("abc", 10, 20, 1, "", kEscEsc + kTab).Str(), "abc");
  EXPECT_EQ(EditExitKey, '\t');
  // A scan code the editor handles itself cannot end the edit.
  EditExtExitKeys = ShortString(std::string{75, 72});
  // Left (75) moves the cursor, so x goes in before the c, and Up (72) ends the edit.
  EXPECT_EQ(Edit("abc", 10, 20, 1, "", kLeft + "x" + kUp).Str(), "abxc");
  EXPECT_EQ(EditExitKey, 72);
  EXPECT_TRUE(EditChanged);
}

// The default is cut to 80 characters. Even with MaxLen 100, the b is refused, so the text equals
// the cut default and EditChanged stays false.
TEST_F(Editor, ADefaultIsCutToEightyCharacters) {
  const std::string def(100, 'a');
  EXPECT_EQ(Edit(def, 10, 100, 1, "", "b" + kEnter).Str(), std::string(80, 'a'));
  EXPECT_FALSE(EditChanged);
}

// A small terminal for the dialog frame's lines: colours, bold and the
// one-column skips; every other byte is one cell.
struct Cell {
  char ch = 0;
  Byte attr = 0;
  bool touched = false;
};

// Colour numbers go through kPc into attribute bits: an attribute is fg | 8 when bold | bg << 4,
// so "1;37" on black gives 0x0F and "30;47" gives 0x70. Colours carry over from line to line, as
// on a terminal. Skips add untouched cells.
std::vector<std::vector<Cell>> Render(const std::vector<std::string>& lines) {
  static const int kPc[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  int fg = 7, bg = 0;
  bool bold = false;
  std::vector<std::vector<Cell>> out;
  for (const std::string& line : lines) {
    std::vector<Cell> row;
    for (size_t i = 0; i < line.size(); ++i) {
      if (line[i] != '\x1b') {
        row.push_back({line[i], Byte(kPc[fg] | (bold ? 8 : 0) | kPc[bg] << 4), true});
        continue;
      }
      // Every escape in the frame lines is taken to end in m or C. The trailing ";" lets the loop
      // below read the last parameter, and an empty parameter counts as 0.
      const size_t end = line.find_first_of("mC", i);
      std::string params = line.substr(i + 2, end - i - 2) + ";";
      if (line[end] == 'C') {
        row.resize(row.size() + size_t(std::stoi(params)));
      } else {
        for (size_t p = 0, q; (q = params.find(';', p)) != std::string::npos; p = q + 1) {
          const int v = q == p ? 0 : std::stoi(params.substr(p, q - p));
          if (v == 0) fg = 7, bg = 0, bold = false;
          if (v == 1) bold = true;
          if (v >= 30 && v <= 37) fg = v - 30;
          if (v >= 40 && v <= 47) bg = v - 40;
        }
      }
      i = end;
    }
    out.push_back(row);
  }
  return out;
}

class Dialog : public Editor {
 protected:
  // The dialog as the program's callers open it.
  bool Ask(std::string& value, const std::string& keys) {
    Keys(keys);
    bool yes = false;
    // From (15, 12) to (67, 17): prompt at (18, 13), a 49-column field at (18, 14), buttons on row
    // 15.
    Out([&] { yes = InputDialog(15, 12, 67, 17, " Find... ", "Enter word to find:", value); });
    return yes;
  }
};

TEST_F(Dialog, FrameLinesHaveTheirBytesAndFiftyFiveColumns) {
  const std::string sent = Out([] { DrawDialogFrame(15, 12); });
  std::vector<std::string> lines;
  size_t at = 0;
  for (int row = 12; row <= 16; ++row) {
    const std::string move = "\x1b[" + std::to_string(row) + ";15H";
    // Each line must begin with a move to column 15 of its row; the bytes up to the next move form
    // the line.
    ASSERT_EQ(sent.compare(at, move.size(), move), 0) << "row " << row;
    at += move.size();
    const size_t next = row < 16 ? sent.find("\x1b[" + std::to_string(row + 1) + ";15H", at) : sent.size();
    lines.push_back(sent.substr(at, next - at));
    at = next;
  }
  // Each line's length in bytes, escapes included.
  const size_t bytes[5] = {131, 88, 97, 86, 164};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(lines[size_t(i)].size(), bytes[i]) << "line " << i + 1;

  const auto screen = Render(lines);
  for (int i = 0; i < 5; ++i) {
    ASSERT_EQ(screen[size_t(i)].size(), 55u) << "line " << i + 1;
    for (int c = 0; c < 55; ++c) {
      const bool skipped = i >= 1 && i <= 3 && (c == 1 || c == 53);
      EXPECT_EQ(screen[size_t(i)][size_t(c)].touched, !skipped) << "line " << i + 1 << " column " << c;
    }
  }
  auto expectRun = [&](int line, int from, int to, char ch, Byte attr) {
    for (int c = from; c <= to; ++c) {
      EXPECT_EQ(screen[size_t(line)][size_t(c)].ch, ch) << "line " << line + 1 << " column " << c;
      EXPECT_EQ(screen[size_t(line)][size_t(c)].attr, attr) << "line " << line + 1 << " column " << c;
    }
  };
  expectRun(1, 16, 31, ' ', 0x70);     // the prompt's grey band
  expectRun(1, 3, 15, '\xDB', 0x07);
  expectRun(1, 32, 51, '\xDB', 0x07);
  expectRun(2, 2, 51, ' ', 0x70);      // the field's grey band
  expectRun(3, 3, 51, '\xDB', 0x07);   // the buttons' row of grey blocks
  EXPECT_EQ(screen[4][54].ch, '\xDF');
  EXPECT_EQ(screen[4][54].attr, 0x0F);
}

struct AnswerCase {
  const char* Name;
  std::string keys;  // after the name and its Enter
  bool yes;
  Byte yesAttr, noAttr;  // the buttons as left on the screen
};

// y and n end the loop before any redraw, so the buttons stay as last drawn, with YES selected.
const AnswerCase kAnswers[] = {
    {"Enter takes YES, selected from the start", kEnter, true, 63, 120},
    {"Right selects NO", kRight + kEnter, false, 120, 79},
    {"Left selects YES again", kRight + kLeft + kEnter, true, 63, 120},
    {"Space flips", " " + kEnter, false, 120, 79},
    {"Space twice flips back", "  " + kEnter, true, 63, 120},
    {"y answers at once", "y", true, 63, 120},
    {"n answers at once", "n", false, 63, 120},
    {"Y", kRight + "Y", true, 120, 79},
    {"N", "N", false, 63, 120},
    {"Tab is ignored", kRight + kTab + kEnter, false, 120, 79},
    {"Esc is ignored", kEscEsc + kEnter, true, 63, 120},
    {"other keys are ignored", kUp + kDown + kHome + kF1 + "x" + kEnter, true, 63, 120},
    // Shift+F6 arrives as the scan code 89, the byte of "Y": it is not a Y.
    {"an extended key is never a letter", "\x1b[29~" + kRight + kEnter, false, 120, 79},
};

class AnswerTable : public Dialog, public ::testing::WithParamInterface<AnswerCase> {};

// The cursor and the attribute set before the dialog must be back at (5, 3) and 0x1E afterwards.
TEST_P(AnswerTable, ButtonsAndTheTextLeftInValue) {
  const AnswerCase& c = GetParam();
  Out([] {
    MoveCursor(5, 3);
    SetTextAttr(0x1E);
  });
  std::string value;
  EXPECT_EQ(Ask(value, "name" + kEnter + c.keys), c.yes);
  EXPECT_EQ(value, "name");
  for (int x = 36; x <= 40; ++x) EXPECT_EQ(GetAttrAt(Byte(x), 15), c.yesAttr) << x;
  for (int x = 46; x <= 49; ++x) EXPECT_EQ(GetAttrAt(Byte(x), 15), c.noAttr) << x;
  EXPECT_EQ(GetCursorX(), 5);
  EXPECT_EQ(GetCursorY(), 3);
  EXPECT_EQ(GetTextAttr(), 0x1E);
}

INSTANTIATE_TEST_SUITE_P(Keys, AnswerTable, ::testing::ValuesIn(kAnswers), named_cases::CaseName);

// "old" plus the typed "er" gives "older", followed by 49 - 5 = 44 fill cells. The title appears
// nowhere on the screen.
TEST_F(Dialog, PromptFieldAndButtonsStandWhereTheFrameLeavesRoom) {
  std::string value = "old";
  EXPECT_FALSE(Ask(value, "er" + kEnter + "n"));
  EXPECT_EQ(value, "older");
  EXPECT_EQ(Chars(13, 18, 36), "Enter word to find:");
  EXPECT_EQ(GetAttrAt(18, 13), 127);
  EXPECT_EQ(Chars(14, 18, 66), "older" + std::string(44, '\xB0'));
  EXPECT_EQ(GetAttrAt(18, 14), 112);
  EXPECT_EQ(GetAttrAt(66, 14), 120);
  EXPECT_EQ(Chars(15, 36, 40), " YES ");
  EXPECT_EQ(Chars(15, 46, 49), " NO ");
  for (int y = 1; y <= 25; ++y) EXPECT_EQ(Chars(y, 1, 80).find("Find"), std::string::npos) << "row " << y;
}

// The field takes 49 characters. The fiftieth is refused, and nothing is written into the columns
// on either side of the field.
TEST_F(Dialog, TheFiftiethCharacterIsRefused) {
  std::string value;
  const std::string fifty(50, 'x');
  EXPECT_TRUE(Ask(value, fifty + kEnter + kEnter));
  EXPECT_EQ(value, std::string(49, 'x'));
  EXPECT_EQ(Chars(14, 18, 66), std::string(49, 'x'));
  EXPECT_NE(GetCharAt(67, 14), 'x');
  EXPECT_NE(GetCharAt(17, 14), 'x');
}

}  // namespace
