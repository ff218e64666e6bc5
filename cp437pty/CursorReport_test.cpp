#include "cp437pty/CursorReport.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/CaseName.h"

namespace {

using named_cases::PrintTo;

struct Case {
  const char* Name;
  std::string In;
  std::string Keys;  // what passes on
  int Row, Column;   // of the report; 0 when there is none
};

const Case kCases[] = {
    {"ReportAlone", "\x1b[1;2R", "", 1, 2},
    {"KeysAroundIt", "ab\x1b[24;3Rcd", "abcd", 24, 3},
    {"TypedRIsAKey", "xR\x1b[1;2R", "xR", 1, 2},
    {"KeySequencesBeforeIt", "\x1b[A\x1bOP\x1b\x1b[5~\x1b[1;5C\x1b[12;80R", "\x1b[A\x1bOP\x1b\x1b[5~\x1b[1;5C", 12, 80},
    {"OnlyTheFirstIsTaken", "\x1b[1;2R\x1b[3;4R", "\x1b[3;4R", 1, 2},
    {"LargestNumbers", "\x1b[65535;65535R", "", 65535, 65535},
    {"TooManyDigits", "\x1b[123456;1R", "\x1b[123456;1R", 0, 0},
    {"NoDigits", "\x1b[;2R\x1b[1;R", "\x1b[;2R\x1b[1;R", 0, 0},
    {"OtherFinalByte", "\x1b[1;2H", "\x1b[1;2H", 0, 0},
    {"ANewStartInsideOne", "\x1b[1\x1b[5;6R", "\x1b[1", 5, 6},
    {"Utf8Keys", "caf\xc3\xa9\x1b[2;9R\xc3\xbc", "caf\xc3\xa9\xc3\xbc", 2, 9},
};

class CursorReport : public testing::TestWithParam<Case> {};

// Cut anywhere, and byte by byte, the report is taken out and the keys pass in order.
TEST_P(CursorReport, IsTakenOutOfTheKeys) {
  const Case& c = GetParam();
  for (size_t cut = 0; cut <= c.In.size(); ++cut) {
    CursorReportFilter f;
    std::string keys;
    f.Feed(c.In.data(), cut, keys);
    f.Feed(c.In.data() + cut, c.In.size() - cut, keys);
    f.Flush(keys);
    EXPECT_EQ(keys, c.Keys) << "cut at " << cut;
    EXPECT_EQ(f.Found(), c.Row != 0) << "cut at " << cut;
    if (c.Row != 0) {
      EXPECT_EQ(f.Row(), c.Row);
      EXPECT_EQ(f.Column(), c.Column);
    }
  }
  CursorReportFilter f;
  std::string keys;
  for (char b : c.In) f.Feed(&b, 1, keys);
  f.Flush(keys);
  EXPECT_EQ(keys, c.Keys);
}

INSTANTIATE_TEST_SUITE_P(Inputs, CursorReport, testing::ValuesIn(kCases),
                         named_cases::CaseName);

// A report begun is held; given up, its bytes are keys, and a later report is still taken.
TEST(CursorReport, HeldBytesAreKeysWhenGivenUp) {
  CursorReportFilter f;
  std::string keys;
  f.Feed("a\x1b[3", 4, keys);
  EXPECT_EQ(keys, "a");
  EXPECT_TRUE(f.Holding());
  f.Flush(keys);
  EXPECT_EQ(keys, "a\x1b[3");
  EXPECT_FALSE(f.Holding());
  f.Feed("\x1b", 1, keys);
  EXPECT_TRUE(f.Holding());
  f.Feed("[7;1Rz", 6, keys);
  EXPECT_EQ(keys, "a\x1b[3z");
  EXPECT_TRUE(f.Found());
  EXPECT_FALSE(f.Holding());
}

}  // namespace
