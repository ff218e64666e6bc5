/*
 * Checks the ANSI writer through a console test fixture: what each write sends out, the shadow
 * screen's characters and attributes, and the cursor and text attribute it leaves. The writer's
 * parser lives in globals, so SetUp puts them back to their start values and fixes an 80 x 25
 * terminal, and TearDown restores the terminal size. Files are written into a temporary directory
 * so that WriteAnsiFile reads real ones, while strings use "^" for ESC.
 */
#include "quire/AnsiStringWriter.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "console/zConsole.h"
#include "tests/support/NamedPipe.h"
#include "tests/support/TestConsole.h"
#include "util/RunTime.h"

namespace {

// "^" stands for ESC, so the expected bytes read like the sequences they are.
std::string E(std::string s) {
  // Every "^" turns into ESC, so an expected string cannot hold a literal caret.
  for (char& c : s)
    if (c == '^') c = '\x1b';
  return s;
}

class AnsiStringWriterTest : public ConsoleFixture {
 protected:
  void SetUp() override {
    ConsoleFixture::SetUp();
    // The writer's state as at program start, and an 80 x 25 terminal.
    AnsiInSeq = false;
    AnsiEscSeen = false;
    AnsiParamText.clear();
    AnsiParamIndex = 0;
    for (LongInt& p : AnsiParams) p = 0;
    AnsiSavedPos = 0;
    saved_ = {TermRows, TermMaxCol, TermMinCol};
    TermRows = 25;
    // Columns 0 to 79 make the right-move limit, TermMaxCol - TermMinCol + 1, come to 80.
    TermMaxCol = 79;
    TermMinCol = 0;
    char dir[] = "/tmp/quire-ansi-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    dir_ = dir;
  }

  void TearDown() override {
    TermRows = saved_[0];
    TermMaxCol = saved_[1];
    TermMinCol = saved_[2];
    RemoveDirTree(dir_.c_str());
    ConsoleFixture::TearDown();
  }

  std::string File(const std::string& name, const std::string& bytes) {
    const std::string path = dir_ + "/" + name;
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    EXPECT_GE(fd, 0);
    EXPECT_EQ(write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    close(fd);
    return path;
  }

  std::string WriteFile(const std::string& bytes) {
    const std::string path = File("screen.ans", bytes);
    return Out([&] { WriteAnsiFile(path); });
  }

  static Byte Attr(int x, int y) { return GetAttrAt(static_cast<Byte>(x), static_cast<Byte>(y)); }

  std::vector<Byte> saved_;
  std::string dir_;
};

TEST_F(AnsiStringWriterTest, PlainFileGoesOutLineByLine) {
  // "\n\n" is two empty lines, and only the first gets CR LF because nothing follows the second; a
  // lone CR ends a line just like LF.
  const std::pair<std::string, std::string> cases[] = {
      {"one\r\ntwo\nthree\rfour", "one\r\ntwo\r\nthree\r\nfour"},  // each line end
      {"a\nb\n", "a\r\nb"},                                        // none after the last line
      {"\n\n", "\r\n"},
      {"", ""},
  };
  for (const auto& [file, want] : cases) {
    SCOPED_TRACE(file);
    // Each case starts at home, and the move's own output is discarded.
    Out([] { MoveCursor(1, 1); });
    EXPECT_EQ(WriteFile(file), want);
  }
}

TEST_F(AnsiStringWriterTest, SmallAnsiFileLandsInTheShadowScreen) {
  const std::string sent = WriteFile(E("^[1;31mRed^[44m!\r\n^[0mab^[3;10Hxy^[2Cz^[1;1H"));
  // Bright red on black, then the background set to blue in two steps.
  EXPECT_EQ(sent, E("^[30m^[0;1m^[0;30m^[0;1;31mRed^[0;1;31;44m!\r\n"
                    "^[0mab^[3;10Hxy^[3;14Hz^[1;1H"));
  // 0x0C is bright red on black, and 0x1C adds the blue background in the high nibble.
  EXPECT_EQ(Chars(1, 1, 4), "Red!");
  for (int x = 1; x <= 3; ++x) EXPECT_EQ(Attr(x, 1), 0x0C);
  EXPECT_EQ(Attr(4, 1), 0x1C);
  EXPECT_EQ(Chars(2, 1, 3), "ab ");
  EXPECT_EQ(Attr(1, 2), 7);
  // After xy the cursor stands at column 12, and 2C moves it to 14, so cells 12 and 13 stay blank.
  EXPECT_EQ(Chars(3, 9, 15), " xy  z ");
  EXPECT_EQ(GetTextAttr(), 7);
  EXPECT_EQ(GetCursorX(), 1);
  EXPECT_EQ(GetCursorY(), 1);
}

TEST_F(AnsiStringWriterTest, SequenceCutByALineEndTakesTheCarriageReturn) {
  // The unfinished sequence takes the CR standing for the line end as its final character: 31 is
  // stored, nothing is carried out, and only the LF goes out.
  EXPECT_EQ(WriteFile(E("xy^[31\nab")), "xy\nab");
  EXPECT_EQ(AnsiParams[1], 31);
  EXPECT_EQ(GetTextAttr(), 7);  // CR is no colour command
  EXPECT_EQ(Chars(1, 1, 2), "xy");
  EXPECT_EQ(Chars(2, 3, 4), "ab");  // the LF alone: no return to column 1
}

TEST_F(AnsiStringWriterTest, LongLinesKeepTheir255Characters) {
  const std::string l254(254, 'a'), l300(300, 'b');
  // 254 a's plus CR LF make 256 characters, so the 255 kept end with the CR and lose the LF.
  EXPECT_EQ(WriteFile(l254 + "\n" + "z"), l254 + "\r" + "z");
  Out([] { MoveCursor(1, 1); });
  EXPECT_EQ(WriteFile(l300 + "\n" + "z"), std::string(255, 'b') + "z");
  // A final character starts a new run.
  Out([] { MoveCursor(1, 1); });
  // ESC[m resets to attribute 7, which is already set, so nothing shows between the two runs.
  EXPECT_EQ(WriteFile(l300 + E("^[m") + l254), std::string(255, 'b') + l254);
}

TEST_F(AnsiStringWriterTest, MissingFileOrDirectoryWritesNothing) {
  EXPECT_EQ(Out([&] { WriteAnsiFile(dir_ + "/none.ans"); }), "");
  EXPECT_EQ(Out([&] { WriteAnsiFile(dir_); }), "");
  EXPECT_EQ(Out([&] { WriteAnsiFile(""); }), "");
}

// A named pipe is there and no directory, but waiting for its writer would
// hang the program: it is no file to write.
TEST_F(AnsiStringWriterTest, NamedPipeWritesNothing) {
  TNamedPipe pipe(dir_ + "/pipe.ans", "drawn");
  ASSERT_TRUE(pipe.Made());
  EXPECT_EQ(Out([&] { WriteAnsiFile(dir_ + "/pipe.ans"); }), "");
}

struct StringCase {
  const char* name;
  Byte attr;                      // set before
  std::vector<std::string> text;  // written one string after another ('^' is ESC)
  std::string sent;
  Byte wantAttr;
  int x, y;
};

// Reverse from 0x9E moves foreground 6 to the background and background 1 to the foreground,
// giving 0x61 with bright and blink gone. In the tenth-parameter case, 31 lands in slot 10 and 44
// then overwrites it, leaving nine zeros and 44, which gives 0x17. The count 99999999999 passes
// INT32_MAX, reads as 0 and moves one row.
const StringCase kStrings[] = {
    {"private mode sequence does nothing", 7, {"^[?25h"}, "", 7, 1, 1},
    {"blank inside a sequence is skipped", 7, {"^[1 m"}, "^[30m^[0;1m", 15, 1, 1},
    {"bright red on grey", 7, {"^[1;31m"}, "^[30m^[0;1m^[0;30m^[0;1;31m", 12, 1, 1},
    {"red keeps bright", 0x0F, {"^[31m"}, "^[0;30m^[0;1;31m", 12, 1, 1},
    {"blue background drops blink", 0x8F, {"^[44m"}, "^[0;1m^[0;1;44m", 0x1F, 1, 1},
    {"reverse swaps colours, bright and blink off", 0x9E, {"^[7m"}, "^[0;34;43m", 0x61, 1, 1},
    {"concealed is black on black", 0x1F, {"^[8m"}, "^[0;30m", 0, 1, 1},
    {"no parameter resets", 0x1F, {"^[m"}, "^[0m", 7, 1, 1},
    {"unknown colour values do nothing", 7, {"^[4;22;38;90m"}, "", 7, 1, 1},
    {"after the tenth, each replaces the tenth", 7, {"^[0;0;0;0;0;0;0;0;0;31;44m"}, "^[0;44m", 0x17, 1, 1},
    {"sequence runs on into the next string", 7, {"^[3", "1mX"}, "^[30m^[0;31mX", 4, 2, 1},
    {"ESC arms a later bracket", 7, {"^", "abc[31m"}, "abc^[30m^[0;31m", 4, 4, 1},
    {"ESC inside a sequence abandons it", 7, {"^[31^X"}, "X", 7, 2, 1},
    {"down stops at the last row", 7, {"^[999B"}, "^[25;1H", 7, 1, 25},
    {"right stops at column 80", 7, {"^[999C"}, "^[1;80H", 7, 80, 1},
    {"up and left stop at 1", 7, {"^[5;5H^[9A^[9D"}, "^[5;5H^[1;5H^[1;1H", 7, 1, 1},
    {"moves count at least 1", 7, {"^[5;5H^[0A^[B^[C^[0D"}, "^[5;5H^[4;5H^[5;5H^[5;6H^[5;5H", 7, 5, 5},
    {"too long a count is 0", 7, {"^[3;3H^[99999999999B"}, "^[3;3H^[4;3H", 7, 3, 4},
    {"far rows and columns land on the edge", 7, {"^[300;270H"}, "^[25;80H", 7, 80, 25},
    {"parameters not given count 1", 7, {"^[5;5H^[H^[;7f"}, "^[5;5H^[1;1H^[1;7H", 7, 7, 1},
    {"restore before any save goes home", 7, {"^[9;9H^[u"}, "^[9;9H^[1;1H", 7, 1, 1},
    {"save and restore", 7, {"^[4;7H^[s^[1;1H", "^[u"}, "^[4;7H^[1;1H^[4;7H", 7, 7, 4},
    {"J without 2 does nothing", 7, {"ab^[J^[1J"}, "ab", 7, 3, 1},
    {"unknown final does nothing", 7, {"a^[5zb"}, "ab", 7, 3, 1},
};

TEST_F(AnsiStringWriterTest, StringsCarryOutTheirSequences) {
  for (const StringCase& c : kStrings) {
    SCOPED_TRACE(c.name);
    Out([&] {
      MoveCursor(1, 1);
      SetTextAttr(c.attr);
      // Flushed inside Out so that the setup's own output is not counted as sent.
      FlushOutput();
    });
    AnsiSavedPos = 0;
    // Reset for each case because a case that abandons its sequence leaves AnsiEscSeen set, and
    // the next case's first "[" would then start a sequence.
    AnsiInSeq = AnsiEscSeen = false;
    const std::string sent = Out([&] {
      for (const std::string& s : c.text) WriteAnsiString(E(s));
    });
    EXPECT_EQ(sent, E(c.sent));
    EXPECT_EQ(GetTextAttr(), c.wantAttr);
    EXPECT_EQ(GetCursorX(), c.x);
    EXPECT_EQ(GetCursorY(), c.y);
  }
}

TEST_F(AnsiStringWriterTest, ParametersStayAfterAnAbandonedSequence) {
  // 5 is stored at the ";", but 31 is still text when ESC arrives. Parameter 2 therefore keeps the
  // -1 that the bracket filled in, and the ESC stays armed.
  Out([] { WriteAnsiString(E("^[5;31^X")); });
  EXPECT_EQ(AnsiParams[1], 5);
  EXPECT_EQ(AnsiParams[2], -1);
  EXPECT_FALSE(AnsiInSeq);
  EXPECT_TRUE(AnsiEscSeen);
  Out([] { WriteAnsiString(E("^[1;2;3;4;5;6;7;8;9;10;11;12m")); });
  // The index stops at 10, so 11 and 12 each overwrite parameter 10.
  EXPECT_EQ(AnsiParams[10], 12);
  EXPECT_EQ(AnsiParamIndex, 10);
}

TEST_F(AnsiStringWriterTest, ClearScreenAndClearToLineEnd) {
  Out([] { WriteAnsiString("abc"); });
  EXPECT_EQ(Out([] { WriteAnsiString(E("^[1;2H^[K")); }), E("^[1;2H^[K"));
  EXPECT_EQ(Chars(1, 1, 3), "abc");  // the shadow keeps its cells
  // Clearing the screen also sends the cursor home.
  EXPECT_EQ(Out([] { WriteAnsiString(E("^[2J")); }), E("^[2J^[1;1H"));
  EXPECT_EQ(Chars(1, 1, 3), "   ");
}

TEST_F(AnsiStringWriterTest, DownMovesStopAtTheTerminalsRows) {
  // Down moves are capped by TermRows, not by a fixed 25.
  TermRows = 20;
  Out([] { WriteAnsiString(E("^[99B")); });
  EXPECT_EQ(GetCursorY(), 20);
}

}  // namespace
