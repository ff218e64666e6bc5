// The emulator's screen without a program: what the fuzz targets' checks
// take for granted about a terminal.
#include "tests/VtScreen.h"

#include <gtest/gtest.h>

#include <string>

namespace vt {
namespace {

TEST(VtScreen, WaitsAtColumn80UntilTheNextCharacter) {
  VtScreen s;
  s.Feed(std::string(80, 'a'));
  EXPECT_EQ(s.CursorCol(), 80);
  EXPECT_EQ(s.CursorRow(), 1);
  s.Feed("\rb");  // a carriage return while waiting stays on the row
  EXPECT_EQ(s.CharAt(1, 1), 'b');
  EXPECT_EQ(s.CharAt(1, 2), ' ');
  s.Feed("\r" + std::string(79, 'c') + "d");
  s.Feed("e");  // the next character wraps
  EXPECT_EQ(s.CharAt(80, 1), 'd');
  EXPECT_EQ(s.CharAt(1, 2), 'e');
}

TEST(VtScreen, ResetBlanksTheScreenAndTheColours) {
  VtScreen s;
  s.Feed("\x1b[1;44mX\x1b[5;7H");
  EXPECT_EQ(s.AttrAt(1, 1), 0x1F);
  s.Reset();
  s.Feed("Y");
  EXPECT_EQ(s.CharAt(1, 1), 'Y');
  EXPECT_EQ(s.AttrAt(1, 1), 0x07);
  EXPECT_EQ(s.CursorCol(), 2);
  EXPECT_EQ(s.CursorRow(), 1);
}

TEST(VtScreen, Utf8ModeTakesTheBytesAsTheyAre) {
  VtScreen s;
  s.SetUtf8(true);
  s.Feed("\xe2\x98\xba\xe2\x96\x88");  // U+263A, U+2588
  EXPECT_EQ(s.CodePointAt(1, 1), U'\u263A');
  EXPECT_EQ(s.CharAt(2, 1), 0xDB);
}

// As a console showing code page 437: the PC's glyphs below 0x20 take a
// cell each, the controls and DEL none.
TEST(VtScreen, ShowsTheGlyphsBelow0x20AsAConsoleDoes) {
  VtScreen s;
  s.Feed("a\x10\x01\a\x7f" "b\x1f");
  EXPECT_EQ(s.RowText(1).substr(0, 6), "a\x10\x01" "b\x1f ");
  EXPECT_EQ(s.CodePointAt(2, 1), U'\uE010');
}

TEST(VtScreen, AnswersGoWhereTheyAreSent) {
  VtScreen s;
  std::string answers;
  s.OnAnswer([&](const char* data, size_t len) { answers.append(data, len); });
  s.Feed("\x1b[3;5H\x1b[6n");
  EXPECT_EQ(answers, "\x1b[3;5R");
}

}  // namespace
}  // namespace vt
