#include "cp437pty/Cp437Utf8.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

std::string Utf8(std::u32string_view s) {
  std::string out;
  for (char32_t c : s) AppendUtf8(out, c);
  return out;
}

// The upper half as the PC shows it, row by row of the code chart.
constexpr char32_t kHigh[] =
    U"ÇüéâäàåçêëèïîìÄÅÉæÆôöòûùÿÖÜ¢£¥₧ƒáíóúñÑªº¿⌐¬½¼¡«»"
    U"░▒▓│┤╡╢╖╕╣║╗╝╜╛┐└┴┬├─┼╞╟╚╔╩╦╠═╬╧╨╤╥╙╘╒╓╫╪┘┌█▄▌▐▀"
    U"αßΓπΣσµτΦΘΩδ∞φε∩≡±≥≤⌠⌡÷≈°∙·√ⁿ²■\u00A0";
constexpr char32_t kLow[] = U" ☺☻♥♦♣♠•◘○◙♂♀♪♫☼►◄↕‼¶§▬↨↑↓→←∟↔▲▼";

TEST(Cp437Utf8, EveryByteHasItsOwnCharacter) {
  std::set<char32_t> seen;
  for (int b = 0; b < 256; ++b) {
    const char32_t cp = Cp437CodePoint(static_cast<uint8_t>(b));
    const char32_t want = b >= 0x80 ? kHigh[b - 0x80] : b == 0 || b >= 0x20 ? b : kLow[b];
    if (b != 0x7F) {
      EXPECT_EQ(cp, want) << "byte " << b;
    }
    seen.insert(cp);
  }
  EXPECT_EQ(seen.size(), 256u);
  EXPECT_EQ(Cp437CodePoint(0xDB), U'\u2588');
  EXPECT_EQ(Cp437CodePoint(0xB0), U'\u2591');
  EXPECT_EQ(Cp437CodePoint(0xC4), U'\u2500');
  EXPECT_EQ(Cp437CodePoint(0x7F), U'\u2302');
}

TEST(Cp437Utf8, EveryCharacterGivesBackItsByte) {
  for (int b = 0; b < 256; ++b)
    EXPECT_EQ(Cp437ByteOf(Cp437CodePoint(static_cast<uint8_t>(b))), b) << "byte " << b;
  for (char32_t lacking : {U'\u20AC', U'\u00C0', U'\u65E5', U'\U0001F600', U'\uFFFD'})
    EXPECT_EQ(Cp437ByteOf(lacking), -1) << "U+" << std::hex << uint32_t(lacking);
}

TEST(Cp437Utf8, UpperHalfBecomesUtf8AndAsciiStaysAsItIs) {
  Cp437ToUtf8 t;
  std::string all;
  for (int b = 0x20; b < 0x100; ++b)
    if (b != 0x7F) all += static_cast<char>(b);
  std::string want;
  for (int b = 0x20; b < 0x7F; ++b) want += static_cast<char>(b);
  want += Utf8(std::u32string_view(kHigh, 128));
  EXPECT_EQ(t.Translate(all), want);
}

// Controls the Linux console acts on pass as controls; the others are shown
// there as glyphs, and so they are here; DEL is ignored there and passes.
TEST(Cp437Utf8, ControlsPassAndTheOtherLowBytesAreGlyphs) {
  const std::string controls("\x00\x07\x08\x09\x0A\x0B\x0C\x0D\x0E\x0F\x18\x1A\x1B\x7F", 14);
  for (int b = 0; b < 0x20; ++b) {
    Cp437ToUtf8 t;
    const std::string in(1, static_cast<char>(b));
    const bool control = controls.find(static_cast<char>(b)) != std::string::npos;
    EXPECT_EQ(Cp437IsControl(static_cast<uint8_t>(b)), control) << "byte " << b;
    EXPECT_EQ(t.Translate(in), control ? in : Utf8(std::u32string(1, kLow[b])))
        << "byte " << b;
  }
  Cp437ToUtf8 t;
  EXPECT_EQ(t.Translate("a\x7f" "b"), "a\x7f" "b");
  EXPECT_EQ(t.Translate("\r\n\b\a\f\t"), "\r\n\b\a\f\t");
}

TEST(Cp437Utf8, SequencesPassUntranslated) {
  struct Case {
    std::string in, want;
  } cases[] = {
      {"\x1b[1;37;44m\xdb", "\x1b[1;37;44m" + Utf8(U"█")},
      {"\x1b[12;40H\xc4\xc4", "\x1b[12;40H" + Utf8(U"──")},
      {"\x1b(U\x1b[0m\xb0", "\x1b(U\x1b[0m" + Utf8(U"░")},
      {"\x1b[?25l\x1b[6n\x1b" "7\x1b" "8", "\x1b[?25l\x1b[6n\x1b" "7\x1b" "8"},
      // strings keep every byte up to their end, BEL or ESC "\"
      {"\x1bPq\x10\xdb\x1b\\\xdb", "\x1bPq\x10\xdb\x1b\\" + Utf8(U"█")},
      {"\x1b_a\x82\x07\x82", "\x1b_a\x82\x07" + Utf8(U"é")},
      // a control inside a sequence is carried out, the sequence goes on
      {"\x1b[2\r;5H\x10", "\x1b[2\r;5H" + Utf8(U"►")},
      {"\x1b[\x10" "5m", "\x1b[\x10" "5m"},
      // CAN cancels; an upper-half byte is no part of a sequence
      {"\x1b[3\x18\x10", "\x1b[3\x18" + Utf8(U"►")},
      {"\x1b[3\xdb" "m", "\x1b[3" + Utf8(U"█") + "m"},
      {"\x1b\xdb", "\x1b" + Utf8(U"█")},
  };
  for (const Case& c : cases) {
    Cp437ToUtf8 t;
    EXPECT_EQ(t.Translate(c.in), c.want) << testing::PrintToString(c.in);
  }
}

// A window title is text: its characters are translated as the rest, its
// introducer, controls and end pass as they are.
TEST(Cp437Utf8, OscTextIsTranslated) {
  struct Case {
    std::string in, want;
  } cases[] = {
      {"\x1b]0;caf\x82\x07\x82", "\x1b]0;caf" + Utf8(U"é") + "\x07" + Utf8(U"é")},
      {"\x1b]2;\xdb\x10\x1b\\\xb0", "\x1b]2;" + Utf8(U"█►") + "\x1b\\" + Utf8(U"░")},
      {"\x1b]0;a\tb\x7f\x07", "\x1b]0;a\tb\x7f\x07"},
      // CAN ends it, and so does a sequence that starts inside it
      {"\x1b]0;\x82\x18\x82", "\x1b]0;" + Utf8(U"é") + "\x18" + Utf8(U"é")},
      {"\x1b]0;\x82\x1b[1m\x82", "\x1b]0;" + Utf8(U"é") + "\x1b[1m" + Utf8(U"é")},
  };
  for (const Case& c : cases) {
    Cp437ToUtf8 t;
    EXPECT_EQ(t.Translate(c.in), c.want) << testing::PrintToString(c.in);
  }
}

// Reads from the program end wherever they end: cut anywhere, the stream
// comes out as it does whole.
TEST(Cp437Utf8, CutAnywhereGivesTheSameOutput) {
  const std::string stream =
      "\x1b(U\x1b[0m\x1b[2J\x1b[1;1H\x1b[1;33;41m\xdb\xdb\xb0\xb1\xb2\x1b[0m\r\n"
      "\x1b]0;t\xe9t\xe9\x07\x10\x1b[5;10H\xc9\xcd\xbb\x1bPq\x01\x1b\\\x01\x1b[?25h";
  Cp437ToUtf8 whole;
  const std::string want = whole.Translate(stream);
  for (size_t cut = 0; cut <= stream.size(); ++cut) {
    Cp437ToUtf8 t;
    std::string got = t.Translate(stream.substr(0, cut));
    got += t.Translate(stream.substr(cut));
    EXPECT_EQ(got, want) << "cut at " << cut;
  }
  Cp437ToUtf8 bytewise;
  std::string got;
  for (char c : stream) bytewise.Translate(&c, 1, got);
  EXPECT_EQ(got, want);
}

}  // namespace
