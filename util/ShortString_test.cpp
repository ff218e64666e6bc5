#include "util/ShortString.h"

#include <gtest/gtest.h>

#include <string>

TEST(ShortString, TruncatesAt255OnEveryGrowth) {
  const std::string long300(300, 'x');
  EXPECT_EQ(ShortString(long300).Length(), 255);

  ShortString s(std::string(254, 'a'));
  s += "bc";  // only "b" fits
  EXPECT_EQ(s.Length(), 255);
  EXPECT_EQ(s[255], 'b');
  s += 'z';
  EXPECT_EQ(s.Length(), 255);
  EXPECT_EQ(s[255], 'b');

  ShortString ins(std::string(255, 'a'));
  Insert("XY", ins, 1);
  EXPECT_EQ(ins.Length(), 255);
  EXPECT_EQ(Copy(ins, 1, 3), "XYa");
}

TEST(ShortString, OneBasedPrimitives) {
  const ShortString s("hello world");
  EXPECT_EQ(s[1], 'h');
  EXPECT_EQ(Copy(s, 7, 5), "world");
  EXPECT_EQ(Copy(s, 7, 100), "world");
  EXPECT_EQ(Copy(s, 0, 2), "he");
  EXPECT_EQ(Copy(s, 12, 1), "");
  EXPECT_EQ(Pos("o", s), 5);
  EXPECT_EQ(Pos("", s), 0);
  EXPECT_EQ(Pos("xyz", s), 0);
  ShortString d = s;
  Delete(d, 6, 6);
  EXPECT_EQ(d, "hello");
  Delete(d, 0, 3);  // out of range: unchanged
  EXPECT_EQ(d, "hello");
  Insert("!", d, 99);
  EXPECT_EQ(d, "hello!");
}

TEST(ShortString, IndexStaysInsideTheBuffer) {
  ShortString s("ab");
  EXPECT_EQ(s[0], '\x02');  // the length byte, as in a length-prefixed string
  EXPECT_EQ(s[3], '\0');
  EXPECT_EQ(s[1000], '\0');  // clamped to the last byte of the buffer
  s.SetLength(1);
  EXPECT_EQ(s, "a");
  EXPECT_EQ(s[2], 'b');  // shortening keeps the byte, as the classic type does
}
