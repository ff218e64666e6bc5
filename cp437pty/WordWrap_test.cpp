/*
 * Table-driven check of WrapWords: each case gives a text, a width and the exact lines expected,
 * compared as a whole vector.
 */
#include "cp437pty/WordWrap.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/CaseName.h"

namespace {

using named_cases::PrintTo;

struct Case {
  const char* Name;
  std::string Text;
  size_t Width;
  std::vector<std::string> Lines;
};

// In Utf8CutBetweenCharacters, three two-byte é at width 2 are cut after four bytes, not two.
// Empty expects one empty line rather than none.
const Case kCases[] = {
    {"FitsExactly", "one two three", 13, {"one two three"}},
    {"WiderThanNeeded", "one two three", 200, {"one two three"}},
    {"OneShort", "one two three", 12, {"one two", "three"}},
    {"LinesFillTheWidth", "aa bb cc dd", 5, {"aa bb", "cc dd"}},
    {"ABreakAtEverySpace", "aa bb cc", 2, {"aa", "bb", "cc"}},
    {"AWordWiderIsCut", "a abcdefgh b", 3, {"a", "abc", "def", "gh", "b"}},
    {"AWordOfExactlyTwiceTheWidth", "abcdef", 3, {"abc", "def"}},
    {"Utf8CountsByCharacter", "caf\xc3\xa9 d\xc3\xa9j\xc3\xa0", 9,
     {"caf\xc3\xa9 d\xc3\xa9j\xc3\xa0"}},
    {"Utf8CutBetweenCharacters", "\xc3\xa9\xc3\xa9\xc3\xa9", 2, {"\xc3\xa9\xc3\xa9", "\xc3\xa9"}},
    {"TwoSpacesInALine", "a  b", 4, {"a  b"}},
    {"Empty", "", 10, {""}},
};

class WordWrap : public testing::TestWithParam<Case> {};

TEST_P(WordWrap, BreaksBetweenWords) {
  const Case& c = GetParam();
  EXPECT_EQ(WrapWords(c.Text, c.Width), c.Lines);
}

INSTANTIATE_TEST_SUITE_P(Texts, WordWrap, testing::ValuesIn(kCases), named_cases::CaseName);

}  // namespace
