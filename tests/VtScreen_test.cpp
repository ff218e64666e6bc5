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

// Grey on black set by a colour code is not the default grey on black; a
// cleared cell takes the colours of the moment, and 39 and 49 give the
// defaults back.
TEST(VtScreen, TellsDefaultColoursFromSetOnes) {
  VtScreen s;
  s.Feed("a\x1b[0;37;40mb\x1b[33mc\x1b[39;44md\x1b[49me\x1b[0;30;47m\x1b[K");
  struct Case {
    int Col;
    uint8_t Attr;
    bool Fg, Bg;
  } cases[] = {
      {1, 0x07, true, true},   {2, 0x07, false, false}, {3, 0x06, false, false},
      {4, 0x17, true, false},  {5, 0x07, true, true},   {6, 0x70, false, false},
      {80, 0x70, false, false},
  };
  const Cells snapshot = s.Snapshot();
  for (const Case& c : cases) {
    EXPECT_EQ(s.AttrAt(c.Col, 1), c.Attr) << c.Col;
    EXPECT_EQ(s.DefaultFgAt(c.Col, 1), c.Fg) << c.Col;
    EXPECT_EQ(s.DefaultBgAt(c.Col, 1), c.Bg) << c.Col;
    EXPECT_EQ(snapshot.DefaultFgAt(c.Col, 1), c.Fg) << c.Col;
    EXPECT_EQ(snapshot.DefaultBgAt(c.Col, 1), c.Bg) << c.Col;
  }
  EXPECT_TRUE(s.DefaultFgAt(1, 2) && s.DefaultBgAt(1, 2));  // never written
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
