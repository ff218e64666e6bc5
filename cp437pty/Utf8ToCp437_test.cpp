/*
 * Checks the key decoder against a table of typed inputs, fed whole and split at every offset. It
 * also checks that each upper-half code page 437 byte, turned to UTF-8 with the shared table
 * helpers, decodes back to that byte.
 */
#include "cp437pty/Utf8ToCp437.h"

#include <gtest/gtest.h>

#include <string>

#include "cp437pty/Cp437Utf8.h"
#include "tests/support/CaseName.h"

namespace {

using named_cases::PrintTo;

struct Case {
  const char* Name;
  std::string In, Want;
};

// In Overlong, C0 and the stray AF after it give one '?' each, and E0 80 AF decodes to 0x2F, under
// the three-byte minimum, for the third; in CutShortByAnotherStart the lone C3 gives '?' and C3 A9
// then gives 0x82.
const Case kCases[] = {
    {"AsciiAsItIs", "find me\r", "find me\r"},
    {"AccentsAndPound", "caf\xc3\xa9 \xc3\xbc" "ber \xc2\xa3" "5", "caf\x82 \x81" "ber \x9c" "5"},
    {"BoxesAndBlocks", "\xe2\x94\x80\xe2\x96\x88\xe2\x96\x91", "\xc4\xdb\xb0"},
    {"NoBreakSpace", "\xc2\xa0", "\xff"},
    {"EscapeSequencesAsTheyAre", "\x1b[A\x1bOP\x1b[1;5C\x1b" "x", "\x1b[A\x1bOP\x1b[1;5C\x1b" "x"},
    {"AltWithAnAccent", "\x1b\xc3\xa9", "\x1b\x82"},
    {"CharactersItLacks", "\xe2\x82\xac\xe6\x97\xa5\xf0\x9f\x98\x80\xc3\x80", "????"},
    // as keys the low glyphs' bytes would be controls: ♪ is 0x0D, ⌂ 0x7F
    {"GlyphsOfControls", "\xe2\x99\xaa\xe2\x8c\x82\xe2\x98\xba", "???"},
    {"StrayContinuation", "a\xa9" "b", "a?b"},
    {"CutShortByAscii", "\xc3" "a\xe2\x94" "b", "?a?b"},
    {"CutShortByAnotherStart", "\xc3\xc3\xa9", "?\x82"},
    {"Overlong", "\xc0\xaf\xe0\x80\xaf", "???"},
    {"Surrogate", "\xed\xa0\x80", "?"},
    {"PastUnicode", "\xf4\x90\x80\x80\xf5", "??"},
};

class Utf8Keys : public testing::TestWithParam<Case> {};

TEST_P(Utf8Keys, BecomeCp437Bytes) {
  Utf8ToCp437 d;
  EXPECT_EQ(d.Decode(GetParam().In), GetParam().Want);
}

// A read ends wherever it ends: cut anywhere, the keys come out as whole.
TEST_P(Utf8Keys, CutAnywhereGiveTheSame) {
  const std::string& in = GetParam().In;
  // The cut runs from 0 to the full size inclusive, so both the empty first half and the empty
  // second half are tried.
  for (size_t cut = 0; cut <= in.size(); ++cut) {
    Utf8ToCp437 d;
    std::string got = d.Decode(in.substr(0, cut));
    // The same decoder takes the second half, so a sequence left pending by the first must
    // complete there.
    got += d.Decode(in.substr(cut));
    EXPECT_EQ(got, GetParam().Want) << "cut at " << cut;
  }
}

INSTANTIATE_TEST_SUITE_P(Typed, Utf8Keys, testing::ValuesIn(kCases),
                         named_cases::CaseName);

// Every character of the upper half comes back as its byte.
TEST(Utf8Keys, EveryUpperHalfCharacterGivesItsByte) {
  // Only the upper half is checked; the lower half maps to ASCII or controls, which decode to
  // themselves or '?'.
  for (int b = 0x80; b < 0x100; ++b) {
    std::string utf8;
    AppendUtf8(utf8, Cp437CodePoint(static_cast<uint8_t>(b)));
    Utf8ToCp437 d;
    EXPECT_EQ(d.Decode(utf8), std::string(1, static_cast<char>(b))) << "byte " << b;
  }
}

}  // namespace
