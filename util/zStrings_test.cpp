/*
 * Table-driven tests pin down the behaviour of the helpers declared in util/zStrings.h. Each TEST
 * holds an array of rows with inputs and the wanted output and passes it to ForEachRow, which runs
 * one check lambda per row under a trace naming its index. Most helpers return a ShortString that
 * is read back through Str(). Many rows probe the 255-character ceiling these results keep, using
 * k255 and Cycle to build long inputs and expected cuts. The WrapLine and SplitAtSpace rows also
 * check what is left in their by-reference arguments afterwards.
 */
#include "util/zStrings.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A 255-character input: AddSlash and StripControl return it unchanged, and HighlightFirst cuts
// its longer output back to this length.
const std::string k255(255, 'x');

// Unit repeated and cut to n characters.
std::string Cycle(const std::string& unit, size_t n) {
  // Whole copies are appended until at least n characters exist, then the text is cut, so
  // Cycle("yz", 5) is "yzyzy". An empty unit with n above zero never grows, so only non-empty
  // units are passed.
  std::string t;
  while (t.size() < n) t += unit;
  return t.substr(0, n);
}

// Runs Check on every row of a table, naming the row in any failure.
template <typename Row, size_t N, typename F>
void ForEachRow(const Row (&rows)[N], F check) {
  // N comes from the array type, so the loop always visits exactly the rows written.
  for (size_t i = 0; i < N; ++i) {
    // The trace lasts until the end of the loop body, so every EXPECT failure inside check reports
    // its row index.
    SCOPED_TRACE("row " + std::to_string(i));
    check(rows[i]);
  }
}

// Input s and the text the helper under test should return.
struct TextCase {
  std::string s;
  std::string want;
};

// Input s, the one character the helper acts on, and the expected result.
struct TextCharCase {
  std::string s;
  char ch;
  std::string want;
};

// Shared by the Pad and Align tests. Width is an int so rows can hold 300 or -1; the Pad tests
// cast it to uint8_t, while the Align tests pass it as it is.
struct PadCase {
  std::string s;
  int width;
  char ch;
  std::string want;
};

// n is the 1-based word number, cast to uint8_t when passed; the rows also show n = 0 behaving as
// word 1.
struct WordCase {
  int n;
  std::string s;
  char sep;
  std::string want;
};

}  // namespace

// Only 'A' to 'Z' change; the neighbours '@' and '[' and a byte above 0x7F pass through.
TEST(zStrings, LowerChar) {
  const struct {
    char c, want;
  } rows[] = {{'A', 'a'}, {'Z', 'z'}, {'a', 'a'}, {'5', '5'}, {'@', '@'}, {'[', '['}, {'\xC4', '\xC4'}};
  ForEachRow(rows, [](const auto& r) { EXPECT_EQ(LowerChar(r.c), r.want); });
}

// The mapping stays within ASCII letters: '{' and '`' sit just past the letter ranges, and high
// bytes come back unchanged.
TEST(zStrings, UpperStr) {
  const TextCase rows[] = {{"", ""}, {"abc xyz", "ABC XYZ"}, {"MiXeD 1{}`", "MIXED 1{}`"}, {"\xE4\x84", "\xE4\x84"}};
  ForEachRow(rows, [](const TextCase& r) { EXPECT_EQ(UpperStr(r.s).Str(), r.want); });
}

TEST(zStrings, LowerStr) {
  const TextCase rows[] = {{"", ""}, {"ABC XYZ", "abc xyz"}, {"MiXeD@[", "mixed@["}, {"\x8E\x99", "\x8E\x99"}};
  ForEachRow(rows, [](const TextCase& r) { EXPECT_EQ(LowerStr(r.s).Str(), r.want); });
}

// PosNoCase gives a 1-based position, so 0 means not found: 'k' is the eighth character of "copper
// kettle", hence 8. An empty search text also gives 0, and ContainsNoCase must agree with
// PosNoCase > 0 on every row.
TEST(zStrings, PosNoCaseAndContainsNoCase) {
  const struct {
    std::string sub, s;
    int want;
  } rows[] = {{"KET", "copper kettle", 8}, {"x", "abc", 0}, {"", "abc", 0}, {"abc", "", 0}, {"Bc", "aBC", 2}};
  ForEachRow(rows, [](const auto& r) {
    EXPECT_EQ(PosNoCase(r.sub, r.s), r.want);
    EXPECT_EQ(ContainsNoCase(r.sub, r.s), r.want > 0);
  });
}

// Failure returns the literal text "not found", while an empty result means both delimiters were
// found. "]x[" gives empty text rather than a failure, and an empty opening delimiter counts as
// missing.
TEST(zStrings, TextBetween) {
  const struct {
    std::string s, before, after, want;
  } rows[] = {
      {"x[1]y", "[", "]", "1"},
      {"'a'", "'", "'", ""},          // the same delimiter twice: After starts before Before ends
      {"abc", "[", "]", "not found"},
      {"a[b", "[", "]", "not found"},
      {"a]b", "[", "]", "not found"},
      {"]x[", "[", "]", ""},
      {"<<tag>>", "<<", ">>", "tag"},
      {"abc", "", "c", "not found"},
  };
  ForEachRow(rows, [](const auto& r) { EXPECT_EQ(TextBetween(r.s, r.before, r.after).Str(), r.want); });
}

// The count is passed as a byte, so 255 is the largest repeat tested, and zero gives empty text.
TEST(zStrings, RepeatChar) {
  const struct {
    char ch;
    int count;
    std::string want;
  } rows[] = {{'-', 0, ""}, {'-', 3, "---"}, {'\xC4', 255, std::string(255, '\xC4')}};
  ForEachRow(rows, [](const auto& r) { EXPECT_EQ(RepeatChar(r.ch, static_cast<uint8_t>(r.count)).Str(), r.want); });
}

// Width is the exact result length: shorter text is filled on the right and longer text keeps its
// first width characters, so "abc" at width 2 gives "ab".
TEST(zStrings, PadRight) {
  const PadCase rows[] = {{"abc", 5, '.', "abc.."}, {"abc", 2, '.', "ab"}, {"abc", 3, '.', "abc"},
                          {"", 0, '.', ""},         {"", 2, ' ', "  "},   {"ab", 255, '.', "ab" + std::string(253, '.')}};
  ForEachRow(rows, [](const PadCase& r) { EXPECT_EQ(PadRight(r.s, static_cast<uint8_t>(r.width), r.ch).Str(), r.want); });
}

// Fill goes on the left, as "7" becomes "07", but overlong text is still cut at its right end,
// keeping "ab" of "abc".
TEST(zStrings, PadLeft) {
  const PadCase rows[] = {{"abc", 5, '.', "..abc"}, {"abc", 2, '.', "ab"}, {"abc", 3, '.', "abc"}, {"7", 2, '0', "07"}};
  ForEachRow(rows, [](const PadCase& r) { EXPECT_EQ(PadLeft(r.s, static_cast<uint8_t>(r.width), r.ch).Str(), r.want); });
}

// Odd fill puts the extra character on the right: "abc" at width 6 needs 3, so 1 goes before and 2
// after.
TEST(zStrings, PadCenter) {
  const PadCase rows[] = {{"abc", 6, '.', ".abc.."}, {"abc", 7, '.', "..abc.."}, {"abc", 2, '.', "ab"},
                          {"abc", 3, '.', "abc"},    {"", 3, '*', "***"}};
  ForEachRow(rows, [](const PadCase& r) { EXPECT_EQ(PadCenter(r.s, static_cast<uint8_t>(r.width), r.ch).Str(), r.want); });
}

// A width of 300 is held to 255, so "abc" gets 252 fill characters in front; zero or negative
// widths give empty text, and overlong text keeps its first characters.
TEST(zStrings, AlignRight) {
  const PadCase rows[] = {{"abc", 5, '0', "00abc"},  {"abcdef", 4, ' ', "abcd"}, {"abc", 300, '.', std::string(252, '.') + "abc"},
                          {"abc", -1, '.', ""},      {"abc", 0, '.', ""},       {"", 2, '0', "00"}};
  ForEachRow(rows, [](const PadCase& r) { EXPECT_EQ(AlignRight(r.s, r.ch, r.width).Str(), r.want); });
}

// The width rules match AlignRight, with the fill after the text, so width 300 yields "abc" plus
// 252 fill characters.
TEST(zStrings, AlignLeft) {
  const PadCase rows[] = {{"abc", 5, '.', "abc.."}, {"abcdef", 4, ' ', "abcd"}, {"abc", 300, '.', "abc" + std::string(252, '.')},
                          {"abc", -1, '.', ""},     {"abc", 3, '.', "abc"}};
  ForEachRow(rows, [](const PadCase& r) { EXPECT_EQ(AlignLeft(r.s, r.ch, r.width).Str(), r.want); });
}

// Centring is on 80 columns: the 10-character text gets (80-10)/2 = 35 leading spaces and no
// trailing ones, and empty text gets 40. Texts of 79, 80 and 100 characters come back as they are.
TEST(zStrings, CenterLine) {
  const std::string ten = "kestrel 01";
  const TextCase rows[] = {{ten, std::string(35, ' ') + ten},
                           {std::string(79, 'a'), std::string(79, 'a')},
                           {std::string(80, 'a'), std::string(80, 'a')},
                           {std::string(100, 'a'), std::string(100, 'a')},
                           {"", std::string(40, ' ')}};
  ForEachRow(rows, [](const TextCase& r) { EXPECT_EQ(CenterLine(r.s).Str(), r.want); });
}

// Right alignment on 80 columns: "end" gets 77 spaces, and a 90-character text keeps its first 80.
TEST(zStrings, RightLine) {
  const TextCase rows[] = {{"end", std::string(77, ' ') + "end"}, {std::string(90, 'a'), std::string(80, 'a')}};
  ForEachRow(rows, [](const TextCase& r) { EXPECT_EQ(RightLine(r.s).Str(), r.want); });
}

TEST(zStrings, ChooseStr) {
  const struct {
    bool flag;
    std::string want;
  } rows[] = {{true, "on"}, {false, "off"}};
  ForEachRow(rows, [](const auto& r) { EXPECT_EQ(ChooseStr(r.flag, "on", "off").Str(), r.want); });
}

// Every occurrence is removed, including runs and ones at either end.
TEST(zStrings, RemoveChar) {
  const TextCharCase rows[] = {{"a-b--c-", '-', "abc"}, {"---", '-', ""}, {"", '-', ""}, {"abc", 'x', "abc"}};
  ForEachRow(rows, [](const TextCharCase& r) { EXPECT_EQ(RemoveChar(r.s, r.ch).Str(), r.want); });
}

// Only leading copies go, so text made wholly of ch becomes empty.
TEST(zStrings, StripLeft) {
  const TextCharCase rows[] = {{"  a b ", ' ', "a b "}, {"", ' ', ""}, {"...", '.', ""}, {"a..", '.', "a.."}};
  ForEachRow(rows, [](const TextCharCase& r) { EXPECT_EQ(StripLeft(r.s, r.ch).Str(), r.want); });
}

TEST(zStrings, StripRight) {
  const TextCharCase rows[] = {{"  a b  ", ' ', "  a b"}, {"....", '.', ""}, {"", '.', ""}, {"..a", '.', "..a"}};
  ForEachRow(rows, [](const TextCharCase& r) { EXPECT_EQ(StripRight(r.s, r.ch).Str(), r.want); });
}

// Inner copies, such as the space in "a b", stay.
TEST(zStrings, StripBoth) {
  const TextCharCase rows[] = {{"  a b  ", ' ', "a b"}, {"   ", ' ', ""}, {"xax", 'x', "a"}};
  ForEachRow(rows, [](const TextCharCase& r) { EXPECT_EQ(StripBoth(r.s, r.ch).Str(), r.want); });
}

// The control bytes tested (NUL, 0x01, 0x02, 0x1F, CR, LF, ESC) are dropped wherever they sit,
// while 0x7F, space and 0xFF stay. The length-taking constructors keep the embedded zeros in the
// inputs.
TEST(zStrings, StripControl) {
  const TextCase rows[] = {{k255, k255},
                           {std::string("\x01\x02" "a\x1F\x1F" "b\r\n", 8), "ab"},
                           {std::string("a\0b", 3), "ab"},
                           {"\x7F \xFF", "\x7F \xFF"},
                           {"\x1B[0m", "[0m"}};
  ForEachRow(rows, [](const TextCase& r) { EXPECT_EQ(StripControl(r.s).Str(), r.want); });
}

// Matching ignores case, and an empty search text changes nothing. Results are cut to 255: 200 'x'
// each becoming "yz" would make 400 characters, of which the first 255 are kept.
TEST(zStrings, ReplaceText) {
  const struct {
    std::string s, find, repl, want;
  } rows[] = {
      {"Hello hello", "HELLO", "bye", "bye bye"},
      {"aa", "a", "AA", "aa"},  // the replacement holds the search text
      {"abc", "", "x", "abc"},
      {"a-b-c", "-", "", "abc"},
      {"aab", "ab", "b", "b"},  // each search starts again from the front
      {"x", "x", std::string(300, 'y'), std::string(255, 'y')},
      {std::string(200, 'x'), "x", "yz", Cycle("yz", 255)},
  };
  ForEachRow(rows, [](const auto& r) { EXPECT_EQ(ReplaceText(r.s, r.find, r.repl).Str(), r.want); });
}

// A '/' is appended only when the text does not already end in one, so empty text becomes "/" and
// a full 255-character text comes back unchanged.
TEST(zStrings, AddSlash) {
  const TextCase rows[] = {{"", "/"}, {"a/", "a/"}, {"a", "a/"}, {"/tmp", "/tmp/"}, {k255, k255}};
  ForEachRow(rows, [](const TextCase& r) { EXPECT_EQ(AddSlash(r.s).Str(), r.want); });
}

// One trailing slash is removed per call, so "a//" keeps one.
TEST(zStrings, RemoveSlash) {
  const TextCase rows[] = {{"a//", "a/"}, {"a/", "a"}, {"a", "a"}, {"/", ""}, {"", ""}};
  ForEachRow(rows, [](const TextCase& r) { EXPECT_EQ(RemoveSlash(r.s).Str(), r.want); });
}

// Spaces and other separators count differently. A run of spaces is one gap and leading spaces add
// no word, while each comma separates, so "a,,b" has 3 words and ",a" has 2. A trailing separator
// adds a word with either kind ("a " gives 2), yet text of only spaces gives 0.
TEST(zStrings, WordCount) {
  const struct {
    std::string s;
    char sep;
    int want;
  } rows[] = {
      {"a b", ' ', 2},  {"a   b", ' ', 2}, {"a,,b", ',', 3},      {"a,", ',', 2},   {"a ", ' ', 2},
      {",a", ',', 2},   {" a", ' ', 1},    {"", ' ', 0},         {"", ',', 0},     {"    ", ' ', 0},
      {"abc", ',', 1},  {"a  b  ", ' ', 3}, {std::string(255, ','), ',', 255},  // 256 words do not wrap to 0
  };
  ForEachRow(rows, [](const auto& r) { EXPECT_EQ(WordCount(r.s, r.sep), r.want); });
}

// Returns the 1-based start of word n, with word 0 treated as word 1 and space runs skipped, so
// the second word of "ab   cd" starts at 6.
TEST(zStrings, WordPosition) {
  const struct {
    int n;
    std::string s;
    char sep;
    int want;
  } rows[] = {
      {1, "abc", ',', 1},    {3, "a,,b,c", ',', 6}, {0, "a,b", ',', 1},  {2, ",a", ',', 2},
      {2, "ab cd", ' ', 4},  {2, "ab   cd", ' ', 6}, {5, "a,b", ',', 3},  // fewer words: the last one reached
      {2, "abc", ',', 1},
  };
  ForEachRow(rows, [](const auto& r) { EXPECT_EQ(WordPosition(static_cast<uint8_t>(r.n), r.s, r.sep), r.want); });
}

// A word ends at the next separator. An empty word between two commas comes back as empty text,
// and leading spaces are skipped before word 1.
TEST(zStrings, ExtractWord) {
  const WordCase rows[] = {
      {2, "a b  c", ' ', "b"},  {3, "a b  c", ' ', "c"}, {2, "a,,b", ',', ""}, {3, "a,,b", ',', "b"},
      {4, "a b c", ' ', ""},    {1, "  a b", ' ', "a"},  {0, "a,b", ',', "a"}, {2, ",a", ',', "a"},
      {1, "abc", ',', ""},  // no separator at all: no word, even though WordCount says 1
      {2, "abc", ',', ""},
      {1, "", ',', ""},
  };
  ForEachRow(rows, [](const WordCase& r) { EXPECT_EQ(ExtractWord(static_cast<uint8_t>(r.n), r.s, r.sep).Str(), r.want); });
}

// WrapLine returns the next line of at most width characters and leaves the remainder in s. A word
// longer than the width is cut hard, as "abcdefghij" at 4; otherwise the break falls after a
// space, which stays on the returned line. Width 0 returns nothing and leaves s whole. With
// justify set, a non-final line is widened to the width exactly as JustifyLine widens it.
TEST(zStrings, WrapLine) {
  const struct {
    std::string s;
    int width;
    bool justify;
    std::string line, rest;
  } rows[] = {
      {"abcdefghij", 4, false, "abcd", "efghij"},
      {"one two six", 6, false, "one ", "two six"},
      {"one two six", 8, false, "one two ", "six"},
      {"one two six", 11, false, "one two six", ""},
      {"short", 0, false, "", "short"},
      {"", 0, false, "", ""},
      {"aa bb cc dd", 10, true, "aa \xFF" "bb \xFF" "cc", "dd"},
      {"aa bb", 10, true, "aa bb", ""},  // a last line is never justified
  };
  ForEachRow(rows, [](const auto& r) {
    // A copy is made per row because WrapLine consumes the text it is given.
    ShortString s = r.s;
    EXPECT_EQ(WrapLine(s, static_cast<uint8_t>(r.width), r.justify).Str(), r.line);
    EXPECT_EQ(s.Str(), r.rest);
  });
}

// Leading and trailing spaces are dropped, then gaps are widened by inserting \xFF bytes after
// spaces until the width is met. "aa bb cc " trims to 8 characters, so width 10 needs 2 more, one
// per gap. "  ab cd" trims to 5 and its single gap takes both extra bytes.
TEST(zStrings, JustifyLine) {
  const struct {
    std::string line;
    int width;
    std::string want;
  } rows[] = {
      {"aa bb cc ", 10, "aa \xFF" "bb \xFF" "cc"},
      {"  ab cd", 7, "ab \xFF\xFF" "cd"},
      {"a b. c d", 9, "a b. \xFF" "c d"},      // the gaps after the first full stop widen first
      {"a b c.", 7, "a \xFF" "b c."},       // a full stop at the end counts as none
      {"abcdef ", 10, "abcdef"},            // no space left to widen
      {"ab cd", 5, "ab cd"},
      {"", 5, ""},
      {"aaaa bbbb", 4, "aaaa bbbb"},        // longer than the width: left alone
  };
  ForEachRow(rows, [](const auto& r) { EXPECT_EQ(JustifyLine(r.line, static_cast<uint8_t>(r.width)).Str(), r.want); });
}

// The call picks the last space before the width, returns its 1-based position, cuts s before it
// and puts the text after it in rest. "a b c d" at width 6 splits at 4, since the space at 6 is
// excluded. With no split it returns 0, leaves s unchanged and empties rest.
TEST(zStrings, SplitAtSpace) {
  const struct {
    std::string s;
    int width;
    int want;
    std::string s_after, rest;
  } rows[] = {
      {"ab cd", 3, 0, "ab cd", ""},   // a space exactly at the width does not count
      {"ab cd", 4, 3, "ab", "cd"},
      {"ab cd", 9, 0, "ab cd", ""},   // shorter than the width
      {"abcdef", 4, 0, "abcdef", ""},
      {"a b c d", 6, 4, "a b", "c d"},
      {" abc", 3, 1, "", "abc"},
  };
  ForEachRow(rows, [](const auto& r) {
    ShortString s = r.s;
    // Seeding rest with stale text shows it is always overwritten, even when no split happens.
    ShortString rest = "stale";
    EXPECT_EQ(SplitAtSpace(s, rest, static_cast<uint8_t>(r.width)), r.want);
    EXPECT_EQ(s.Str(), r.s_after);
    EXPECT_EQ(rest.Str(), r.rest);
  });
}

// Copying stops at the first NUL or after len bytes, whichever comes first, so full needs no
// terminator.
TEST(zStrings, BufferToText) {
  const char buf[] = {'a', 'b', '\0', 'c', 'd'};
  const char full[] = {'w', 'r', 'e', 'n'};
  const struct {
    const char* buf;
    int len;
    std::string want;
  } rows[] = {{buf, 5, "ab"}, {buf, 0, ""}, {buf, 1, "a"}, {full, 4, "wren"}, {full, 2, "wr"}};
  ForEachRow(rows, [](const auto& r) { EXPECT_EQ(BufferToText(r.buf, static_cast<uint8_t>(r.len)).Str(), r.want); });
}

// A '|' with at least two characters after it takes no width together with them, whatever they
// are, so "|07abc" counts 3 and "|xyab" counts 2. A bar nearer the end counts as ordinary text, as
// in "ab|1" counting 4.
TEST(zStrings, VisibleLength) {
  const struct {
    std::string s;
    int want;
  } rows[] = {{"|07abc", 3}, {"ab|", 3}, {"ab|1", 4}, {"|xyab", 2}, {"", 0}, {"|||x", 1}, {"a|12b|c", 4}, {"|0", 2}};
  ForEachRow(rows, [](const auto& r) { EXPECT_EQ(VisibleLength(r.s), r.want); });
}

// The width grows by 3 for each code the text holds, so "|07abc" at 10 gives 13; with two codes,
// 250 + 6 = 256 wraps to 0.
TEST(zStrings, PipePadWidth) {
  const struct {
    std::string s;
    int width, want;
  } rows[] = {{"|07abc", 10, 13}, {"abc", 10, 10}, {"|01|02", 250, 0}};  // wraps as a byte
  ForEachRow(rows, [](const auto& r) { EXPECT_EQ(PipePadWidth(r.s, static_cast<uint8_t>(r.width)), r.want); });
}

// The rows fit a rule where the two characters after a bar are read as a number, with the prefixes
// and blanks TextToInt accepts. The code is removed when that number is 0 to 23. "|99", "|24" and
// "|-1" stay, while "| 5", "|$A" and "|x9" go, and a bar with fewer than two characters after it
// stays.
TEST(zStrings, StripPipeCodes) {
  const TextCase rows[] = {{"|07a|99b|", "a|99b|"},
                           {"|00|23|24", "|24"},
                           {"| 5|+5|$A|x9|&7|%1x", "x"},
                           {"|-1|ab", "|-1|ab"},
                           {"a|1", "a|1"},
                           {"", ""}};
  ForEachRow(rows, [](const TextCase& r) { EXPECT_EQ(StripPipeCodes(r.s).Str(), r.want); });
}

// Each bar removes itself and the next two characters, whatever they are; a bar too close to the
// end is dropped alone, so "ab|" gives "ab".
TEST(zStrings, DeletePipes) {
  const TextCase rows[] = {{"a|12b|c", "ab"}, {"|||x", "x"}, {"ab|", "ab"}, {"|xyab", "ab"}, {"plain", "plain"}};
  ForEachRow(rows, [](const TextCase& r) { EXPECT_EQ(DeletePipes(r.s).Str(), r.want); });
}

// Colours 0 to 15 become a bar and two digits, and anything above 15 falls back to "|07".
TEST(zStrings, PipeColor) {
  const struct {
    int color;
    std::string want;
  } rows[] = {{0, "|00"}, {3, "|03"}, {15, "|15"}, {16, "|07"}, {255, "|07"}};
  ForEachRow(rows, [](const auto& r) { EXPECT_EQ(PipeColor(static_cast<uint8_t>(r.color)).Str(), r.want); });
}

// The first character is wrapped between the fixed prefix and suffix the rows spell out, and the
// rest follows. The result is cut to 255 characters, so a 255-character input loses its tail, and
// empty text stays empty.
TEST(zStrings, HighlightFirst) {
  const TextCase rows[] = {{"exit", "|00|23\xC3\x9D" "e\xC3\x9E|07|16xit"},
                           {"x", "|00|23\xC3\x9Dx\xC3\x9E|07|16"},
                           {"", ""},
                           {k255, ("|00|23\xC3\x9Dx\xC3\x9E|07|16" + k255).substr(0, 255)}};
  ForEachRow(rows, [](const TextCase& r) { EXPECT_EQ(HighlightFirst(r.s).Str(), r.want); });
}

// Leading blanks and one sign are allowed, then an optional base prefix: '$', "0x" or 'x' in
// either case for hex, '%' for binary, '&' for octal. Trailing or invalid characters, a prefix
// with no digits, a sign after the prefix, or a decimal value outside int32 all give 0. Hex and
// binary keep 32 bits as a pattern, so "$FFFFFFFF" is -1, but a 33rd bit gives 0. An embedded NUL
// ends the text.
TEST(zStrings, TextToInt) {
  const struct {
    std::string s;
    int32_t want;
  } rows[] = {
      {" 42", 42},           {"-42", -42},          {"$ff", 255},        {"%101", 5},     {"&10", 8},
      {"42 ", 0},            {"4x2", 0},            {"-", 0},            {"2147483648", 0}, {"", 0},
      {"-2147483648", INT32_MIN}, {"2147483647", INT32_MAX}, {"$FFFFFFFF", -1}, {"$100000000", 0}, {"-$ff", -255},
      {"\t+7", 7},           {"0x1A", 26},          {"0X1a", 26},        {"x9", 9},       {"X9", 9},
      {"0x", 0},             {"$", 0},              {"%2", 0},           {"&8", 0},       {"12a", 0},
      {std::string("12\0zz", 5), 12},               {std::string("\0", 1), 0},          {"   ", 0},
      {"007", 7},            {"- 5", 0},            {"$-1", 0},          {"%11111111111111111111111111111111", -1},
      {"00000000000000000000000000000000000000001", 1},
  };
  ForEachRow(rows, [](const auto& r) { EXPECT_EQ(TextToInt(r.s), r.want); });
}

// The default comes back only when parsing fails, including out of range; "0" and "-0" are real
// zeros, which TextToInt alone cannot tell from failure.
TEST(zStrings, TextToIntDef) {
  const struct {
    std::string s;
    int32_t def, want;
  } rows[] = {{"abc", 5, 5}, {"0", 5, 0}, {"", 5, 5}, {"-0", 5, 0}, {"9", 5, 9}, {"99999999999", -1, -1}};
  ForEachRow(rows, [](const auto& r) { EXPECT_EQ(TextToIntDef(r.s, r.def), r.want); });
}

TEST(zStrings, IntToText) {
  const struct {
    int32_t n;
    std::string want;
  } rows[] = {{0, "0"}, {7, "7"}, {-42, "-42"}, {INT32_MAX, "2147483647"}, {INT32_MIN, "-2147483648"}};
  ForEachRow(rows, [](const auto& r) { EXPECT_EQ(IntToText(r.n).Str(), r.want); });
}

// Only the first two characters of the decimal text are kept, so 123 gives "12" and -45 gives
// "-4"; values below 10 get a leading zero.
TEST(zStrings, TwoDigits) {
  const struct {
    int32_t n;
    std::string want;
  } rows[] = {{7, "07"}, {0, "00"}, {12, "12"}, {123, "12"}, {-3, "-3"}, {-45, "-4"}};
  ForEachRow(rows, [](const auto& r) { EXPECT_EQ(TwoDigits(r.n).Str(), r.want); });
}

// Commas go every three digits from the right, with the sign in front; INT32_MIN is written in
// full.
TEST(zStrings, GroupThousands) {
  const struct {
    int32_t n;
    std::string want;
  } rows[] = {{1234567, "1,234,567"}, {1000, "1,000"},     {999, "999"},           {0, "0"},
              {-1234, "-1,234"},      {-123456, "-123,456"}, {-999, "-999"},       {INT32_MIN, "-2,147,483,648"}};
  ForEachRow(rows, [](const auto& r) { EXPECT_EQ(GroupThousands(r.n).Str(), r.want); });
}

// Lower-case digits, exactly digits long: short values are zero-filled, longer ones keep their low
// digits (0x12345 at 4 gives "2345"), and 0 digits gives empty text.
TEST(zStrings, HexText) {
  const struct {
    uint32_t value;
    int digits;
    std::string want;
  } rows[] = {{255, 4, "00ff"},  {0x12345, 4, "2345"}, {0, 3, "000"},           {0xABC, 0, ""},
              {0xFFFFFFFFu, 8, "ffffffff"}, {1, 10, "0000000001"}};
  ForEachRow(rows, [](const auto& r) { EXPECT_EQ(HexText(r.value, static_cast<uint8_t>(r.digits)).Str(), r.want); });
}

// Always two lower-case hex digits, zero-filled.
TEST(zStrings, ByteHex) {
  const struct {
    int b;
    std::string want;
  } rows[] = {{171, "ab"}, {0, "00"}, {15, "0f"}, {255, "ff"}};
  ForEachRow(rows, [](const auto& r) { EXPECT_EQ(ByteHex(static_cast<uint8_t>(r.b)).Str(), r.want); });
}

// Output is right-aligned in at least 10 characters with the given number of decimals, and a wider
// number such as 123456789.000 is not cut.
TEST(zStrings, RealToText) {
  const struct {
    double value;
    int decimals;
    std::string want;
  } rows[] = {{3.14159, 2, "      3.14"}, {2.25, 0, "         2"}, {-1.5, 1, "      -1.5"},
              {123456789.0, 3, "123456789.000"}, {0.0, 3, "     0.000"}};
  ForEachRow(rows, [](const auto& r) { EXPECT_EQ(RealToText(r.value, static_cast<uint8_t>(r.decimals)).Str(), r.want); });
  EXPECT_EQ(RealToText(1e300, 200).Length(), 255);  // cut like every other text
}

TEST(zStrings, YesNo) {
  const struct {
    bool b;
    std::string want;
  } rows[] = {{true, "Yes"}, {false, "No"}};
  ForEachRow(rows, [](const auto& r) { EXPECT_EQ(YesNo(r.b).Str(), r.want); });
}
