// The input dialog end to end: its frame's escape sequences as a terminal
// shows them, the field and the buttons, over a screen of ":" cells.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/VtHarness.h"

namespace vt {
namespace {

constexpr int kLeft = 15, kTop = 12;  // the frame's corner, as every caller opens it

class DialogE2E : public testing::Test {
 protected:
  void Open(const std::vector<std::string>& args = {}) {
    ASSERT_TRUE(h.Start(DIALOG_DRIVER, args));
    ASSERT_TRUE(h.WaitForRowText(kTop + 1, "Enter word to find:"));
  }

  void ExpectAnswer(const std::string& row25) {
    EXPECT_TRUE(h.WaitForRowText(25, row25));
    const ExitStatus s = h.WaitExit();
    EXPECT_TRUE(s.Exited && s.Code == 0) << s.Describe() << "\n" << h.Dump();
  }

  void ExpectRun(int row, int from, int to, uint8_t ch, uint8_t attr) {
    for (int x = from; x <= to; ++x) {
      EXPECT_EQ(h.CharAt(x, row), ch) << "(" << x << ", " << row << ")\n" << h.Dump();
      EXPECT_EQ(h.AttrAt(x, row), attr) << "(" << x << ", " << row << ")";
    }
  }

  void ExpectText(int row, int from, const std::string& text, uint8_t attr) {
    for (size_t i = 0; i < text.size(); ++i)
      ExpectRun(row, from + int(i), from + int(i), static_cast<uint8_t>(text[i]), attr);
  }

  VtHarness h;
};

TEST_F(DialogE2E, FrameFieldAndButtonsOnTheTerminal) {
  Open();
  ASSERT_TRUE(h.WaitUntil([&] { return h.CharAt(66, kTop + 2) == 0xB0 && h.CursorCol() == 18; },
                          "the empty field"));
  // Fifty-five columns wide: the cells beside it keep the screen under it.
  for (int row = kTop; row <= kTop + 4; ++row) {
    ExpectRun(row, kLeft - 1, kLeft - 1, ':', 0x02);
    ExpectRun(row, kLeft + 55, kLeft + 55, ':', 0x02);
  }
  // The one-column skips inside the frame show what was there.
  for (int row = kTop + 1; row <= kTop + 3; ++row) {
    ExpectRun(row, kLeft + 1, kLeft + 1, ':', 0x02);
    ExpectRun(row, kLeft + 53, kLeft + 53, ':', 0x02);
  }
  ExpectRun(kTop, kLeft, kLeft, 0xDC, 0x0F);
  ExpectRun(kTop + 4, kLeft + 54, kLeft + 54, 0xDF, 0x0F);
  // The prompt over the grey band of the second row.
  ExpectText(kTop + 1, 18, "Enter word to find:", 0x7F);
  ExpectRun(kTop + 1, 37, 46, ' ', 0x70);
  ExpectRun(kTop + 1, 47, 66, 0xDB, 0x07);
  // The field fills the third row's band but its first cell.
  ExpectRun(kTop + 2, 17, 17, ' ', 0x70);
  ExpectRun(kTop + 2, 18, 66, 0xB0, 0x78);
  ExpectRun(kTop + 2, 67, 67, 0xDB, 0x07);
  ExpectRun(kTop + 2, 69, 69, 0xDF, 0x7F);
  // The buttons stand on the fourth row's grey blocks, neither selected yet.
  ExpectRun(kTop + 3, 18, 35, 0xDB, 0x07);
  ExpectText(kTop + 3, 36, " YES ", 0x78);
  ExpectRun(kTop + 3, 41, 45, 0xDB, 0x07);
  ExpectText(kTop + 3, 46, " NO ", 0x78);
  ExpectRun(kTop + 3, 50, 66, 0xDB, 0x07);
  EXPECT_EQ(h.CursorRow(), kTop + 2);

  h.Send("name");
  ASSERT_TRUE(h.WaitUntil([&] { return h.CharAt(21, kTop + 2) == 'e' && h.CursorCol() == 22; },
                          "the typed name, the cursor after it"));
  ExpectText(kTop + 2, 18, "name", 0x70);
  ExpectRun(kTop + 2, 22, 66, 0xB0, 0x78);

  h.Send(keys::Enter);
  ASSERT_TRUE(h.WaitUntil([&] { return h.AttrAt(36, kTop + 3) == 0x3F; }, "YES selected"));
  ExpectText(kTop + 3, 36, " YES ", 0x3F);
  ExpectText(kTop + 3, 46, " NO ", 0x78);
  h.Send(keys::Right);
  ASSERT_TRUE(h.WaitUntil([&] { return h.AttrAt(46, kTop + 3) == 0x4F; }, "NO selected"));
  ExpectText(kTop + 3, 36, " YES ", 0x78);
  ExpectText(kTop + 3, 46, " NO ", 0x4F);
  // Esc and Tab neither answer nor move the selection.
  h.Send(keys::Esc);
  h.Pump(100);
  h.Send(keys::Tab);
  h.Send(keys::Enter);
  ExpectAnswer("no:name");
}

TEST_F(DialogE2E, TheFiftiethCharacterIsRefusedInsideTheBand) {
  Open();
  h.Send(std::string(50, 'x'));
  ASSERT_TRUE(h.WaitUntil([&] { return h.CharAt(66, kTop + 2) == 'x' && h.CursorCol() == 67; },
                          "a full field, the cursor right of it"));
  h.Pump(100);  // the refused character draws nothing
  ExpectRun(kTop + 2, 18, 66, 'x', 0x70);
  ExpectRun(kTop + 2, 67, 67, 0xDB, 0x07);
  EXPECT_EQ(h.CursorCol(), 67);
  h.Send("\ry");
  ExpectAnswer("yes:" + std::string(49, 'x'));
}

TEST_F(DialogE2E, TheTextGivenIsEditedAndKeptOnNo) {
  Open({"old"});
  ASSERT_TRUE(h.WaitUntil([&] { return h.CharAt(20, kTop + 2) == 'd' && h.CursorCol() == 21; },
                          "the text given, the cursor after it"));
  h.Send("er\rn");
  ExpectAnswer("no:older");
}

}  // namespace
}  // namespace vt
