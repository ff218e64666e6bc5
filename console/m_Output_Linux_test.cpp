// The writer runs against real descriptors put in place of descriptor 1: a
// SOCK_SEQPACKET socket pair keeps every write() as one message, so the flush
// points can be checked write by write; a pseudo-terminal checks raw mode.
#include "console/m_Output_Linux.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "console/m_Output.h"

namespace {

using Chunks = std::vector<std::string>;

// "^" stands for ESC in expected output.
std::string E(std::string s) {
  for (char& c : s)
    if (c == '^') c = '\x1b';
  return s;
}

std::string Join(const Chunks& chunks) {
  std::string all;
  for (const std::string& c : chunks) all += c;
  return all;
}

// Runs code with descriptor 1 on a socket and hands back each write it made.
// Descriptor 1 is put back before anything is checked, so test failures print
// where they should.
class Capture {
 public:
  Capture() {
    if (::socketpair(AF_UNIX, SOCK_SEQPACKET, 0, sv_) != 0) std::abort();
    int big = 8 << 20;
    if (::setsockopt(sv_[0], SOL_SOCKET, SO_SNDBUFFORCE, &big, sizeof big) != 0)
      ::setsockopt(sv_[0], SOL_SOCKET, SO_SNDBUF, &big, sizeof big);
  }
  ~Capture() {
    ::close(sv_[0]);
    ::close(sv_[1]);
  }

  Chunks Run(const std::function<void()>& body) {
    RunOn(sv_[0], body);
    return Drain();
  }

  // Runs code with any descriptor in place of descriptor 1.
  static void RunOn(int fd, const std::function<void()>& body) {
    std::fflush(stdout);
    const int saved = ::dup(STDOUT_FILENO);
    ::dup2(fd, STDOUT_FILENO);
    body();
    ::dup2(saved, STDOUT_FILENO);
    ::close(saved);
  }

 private:
  Chunks Drain() {
    Chunks out;
    char buf[65536];
    for (;;) {
      const ssize_t n = ::recv(sv_[1], buf, sizeof buf, MSG_DONTWAIT);
      if (n <= 0) break;
      out.emplace_back(buf, static_cast<size_t>(n));
    }
    return out;
  }

  int sv_[2] = {-1, -1};
};

class OutputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    created_ = cap_.Run([this] { out_ = std::make_unique<TOutput>(true); });
  }
  void TearDown() override {
    cap_.Run([this] { out_.reset(); });
  }
  Chunks Do(const std::function<void()>& body) { return cap_.Run(body); }

  std::string Row(int y) const {
    std::string s;
    for (int x = 1; x <= 80; ++x) s += out_->CharAt(static_cast<Byte>(x), static_cast<Byte>(y));
    return s;
  }

  // Every cell of rows from..to is a space in attr.
  void ExpectBlank(Byte attr, int from = 1, int to = 50) const {
    for (int y = from; y <= to; ++y)
      for (int x = 1; x <= 80; ++x) {
        ASSERT_EQ(out_->CharAt(Byte(x), Byte(y)), ' ') << x << "," << y;
        ASSERT_EQ(out_->AttrAt(Byte(x), Byte(y)), attr) << x << "," << y;
      }
  }
  void ExpectCursor(int x, int y) const {
    EXPECT_EQ(out_->CursorX, x);
    EXPECT_EQ(out_->CursorY, y);
  }

  Capture cap_;
  std::unique_ptr<TOutput> out_;
  Chunks created_;
};

// SavedX, SavedY, SavedAttr, X1, X2, Y1, Y2.
std::array<int, 7> Fields(const TConsoleImageRec& i) {
  return {i.SavedX, i.SavedY, i.SavedAttr, i.X1, i.X2, i.Y1, i.Y2};
}

bool AllZero(const TConsoleScreenRec& cells) {
  static const TConsoleScreenRec zero{};
  return std::memcmp(&cells, &zero, sizeof zero) == 0;
}

TEST_F(OutputTest, CreateSelectsCharsetAndClearsInOneWriteEach) {
  EXPECT_EQ(created_, (Chunks{E("^(U^[0m"), E("^[2J^[1;1H")}));
  EXPECT_EQ(out_->TextAttr, 7);
  ExpectCursor(1, 1);
  EXPECT_EQ(out_->WindowTop, 1);
  EXPECT_EQ(out_->WindowBottom, 25);
  EXPECT_EQ(out_->ScreenRows, 25);
  EXPECT_EQ(out_->OutBufLen, 0);
  ExpectBlank(7);
}

TEST_F(OutputTest, DestroyFlushesWhatIsWaiting) {
  EXPECT_TRUE(Do([this] { out_->ChangeAttr(0x1F); }).empty());
  EXPECT_EQ(Do([this] { out_.reset(); }), (Chunks{E("^[1;44m")}));
}

TEST_F(OutputTest, AnsiColorWorkedExamples) {
  struct Case {
    Byte from, to;
    const char* seq;
  };
  const Case cases[] = {
      {0x07, 0x1F, "^[1;44m"},    {0x1F, 0x07, "^[0m"},      {0x07, 0x0F, "^[1m"},
      {0x07, 0x70, "^[30;47m"},   {0x70, 0x07, "^[0m"},      {0x07, 0x17, "^[0;44m"},
      {0x07, 0x4E, "^[1;33;41m"}, {0x4E, 0x1F, "^[0;1;44m"}, {0x0F, 0x0E, "^[0;1;33m"},
      {0x17, 0x1E, "^[1;33m"},    {0x1E, 0x17, "^[0;44m"},   {0x17, 0x71, "^[34;47m"},
      {0x07, 0x00, "^[30m"},      {0x07, 0x87, "^[0;5m"},    {0x07, 0xCE, "^[1;5;33;41m"},
      {0x1F, 0x9F, "^[0;1;5;44m"},
  };
  for (const Case& c : cases) {
    out_->TextAttr = c.from;
    EXPECT_EQ(out_->AnsiColor(c.to).Str(), E(c.seq)) << std::hex << int(c.from) << " -> " << int(c.to);
    EXPECT_EQ(out_->TextAttr, c.from);
  }
  EXPECT_EQ(PcToAnsiDigit, "04261537");
}

TEST_F(OutputTest, ChangeAttrWaitsInTheBufferAndSkipsTheCurrentAttribute) {
  EXPECT_TRUE(out_->AnsiColor(7).Empty());
  EXPECT_TRUE(Do([this] { out_->ChangeAttr(7); }).empty());
  EXPECT_EQ(out_->OutBufLen, 0);
  EXPECT_TRUE(Do([this] { out_->ChangeAttr(0x4E); }).empty());
  EXPECT_EQ(out_->TextAttr, 0x4E);
  EXPECT_EQ(std::string(out_->OutBuf, out_->OutBufLen), E("^[1;33;41m"));
}

TEST_F(OutputTest, PlaceCursorClampsAndFlushes) {
  EXPECT_EQ(Do([this] { out_->PlaceCursor(0, 0); }), (Chunks{E("^[1;1H")}));
  EXPECT_EQ(Do([this] { out_->PlaceCursor(200, 40); }), (Chunks{E("^[25;80H")}));
  ExpectCursor(80, 25);
}

TEST_F(OutputTest, PutCharWrapsAtColumn80AndFlushes) {
  Do([this] { out_->PlaceCursor(80, 3); });
  EXPECT_EQ(Do([this] { out_->PutChar('z'); }), (Chunks{"z"}));
  EXPECT_EQ(out_->CharAt(80, 3), 'z');
  ExpectCursor(1, 4);

  // On the bottom row the model stays there and the next byte overwrites column 1.
  Do([this] { out_->PlaceCursor(80, 25); });
  EXPECT_EQ(Do([this] { out_->PutChar('z'); }), (Chunks{"z"}));
  ExpectCursor(1, 25);
  EXPECT_TRUE(Do([this] { out_->PutChar('q'); }).empty());
  EXPECT_EQ(out_->CharAt(1, 25), 'q');
  EXPECT_EQ(out_->CursorX, 2);
}

// On a terminal wider than 80 columns the writer makes the wrap at column 80
// itself, where an 80-column terminal would make it: back onto column 80
// after the 80th cell, then on to the next row only before the next
// character the terminal shows as a cell.
TEST_F(OutputTest, PutCharWrapsByHandOnAWiderTerminal) {
  struct Case {
    std::string after;  // what follows 80 cells from column 1
    int row;
    Chunks sent;        // the writes from the 80th cell on
  };
  const std::string cells(80, 'a');
  std::vector<Case> cases = {
      {"x", 3, {"a\b", "\r\nx"}},
      {"x", 25, {"a\b", "\r\nx"}},  // at the bottom CR LF scrolls, as the wrap would
      {"\r\nx", 3, {"a\b", "\r\n", "x"}},
      {"\nx", 3, {"a\b", "\n", "x"}},
      {"\bx", 3, {"a\b", "\bx"}},
      {"^[1;33mx", 3, {"a\b", E("^[1;33m\r\nx")}},  // a colour keeps the wrap waiting
      {"^[2Cx", 3, {"a\b", E("^[2Cx")}},              // a cursor move drops it
      {"\ax", 3, {"a\b", "\a\r\nx"}},
      {"\x7fx", 3, {"a\b", "\x7f\r\nx"}},  // DEL is dropped by the terminal: no cell
      {std::string("\0x", 2), 3, {"a\b", std::string("\0\r\nx", 4)}},
      {"\xb0", 3, {"a\b", "\r\n\xb0"}},
  };
  // The PC's glyphs below 0x20 are cells like any letter: faces, suits,
  // arrows, notes.
  for (int b : {0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x10, 0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0x17, 0x19, 0x1C,
                0x1D, 0x1E, 0x1F}) {
    const std::string glyph(1, static_cast<char>(b));
    cases.push_back({glyph + "x", 3, {"a\b", "\r\n" + glyph + "x"}});
  }
  out_->WiderTerminal = true;
  for (const Case& c : cases) {
    Do([&] { out_->PlaceCursor(1, Byte(c.row)); });
    const Chunks sent = Do([&] { out_->PutString(cells + E(c.after)); });
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent.front().substr(0, 79), cells.substr(0, 79)) << c.after;
    Chunks tail = sent;
    tail.front() = tail.front().substr(79);
    EXPECT_EQ(tail, c.sent) << c.after;
    EXPECT_EQ(out_->CharAt(80, Byte(c.row)), 'a');
    EXPECT_FALSE(out_->WrapPending) << c.after;
  }
  // A placement drops a waiting wrap.
  Do([&] {
    out_->ChangeAttr(7);
    out_->PlaceCursor(1, 3);
  });
  EXPECT_EQ(Do([&] { out_->PutString(cells); }), (Chunks{cells + "\b"}));
  EXPECT_TRUE(out_->WrapPending);
  EXPECT_EQ(Do([&] { out_->PutStringAt(1, 10, 7, "x"); }), (Chunks{E("^[10;1H"), "x", E("^[4;1H")}));
  EXPECT_EQ(Do([&] { out_->PutString("y"); }), (Chunks{"y"}));
  EXPECT_EQ(out_->CharAt(1, 4), 'y');

  // On 80 columns the terminal wraps by itself: nothing is added.
  out_->WiderTerminal = false;
  Do([&] { out_->PlaceCursor(1, 3); });
  EXPECT_EQ(Do([&] { out_->PutString(cells + "x"); }), (Chunks{cells, "x"}));
}

TEST_F(OutputTest, PutCharLineFeedAndBackspace) {
  Do([this] { out_->PlaceCursor(3, 25); });
  EXPECT_EQ(Do([this] { out_->PutChar('\n'); }), (Chunks{"\n"}));
  ExpectCursor(3, 25);

  Do([this] { out_->PlaceCursor(1, 4); });
  EXPECT_TRUE(Do([this] {
                out_->PutChar('\b');
                out_->PutChar('\r');
              }).empty());
  EXPECT_EQ(out_->CursorX, 1);
  EXPECT_EQ(Row(4), std::string(80, ' '));
  EXPECT_EQ(Do([this] { out_->FlushBuffer(); }), (Chunks{"\b\r"}));
}

// Escape sequences reach the terminal unchanged and take no cells; the
// shadow, cursor and attribute follow what the terminal makes of colour
// changes and one-column skips, so the shadow holds what the screen shows.
TEST_F(OutputTest, PutStringFollowsEscapeSequencesWithoutCells) {
  const std::string seq = E("^(U^[0m");
  EXPECT_EQ(Do([&] { out_->PutString(seq); }), (Chunks{seq}));
  EXPECT_EQ(Row(1).substr(0, 8), std::string(8, ' '));
  ExpectCursor(1, 1);

  out_->PutStringAt(1, 2, 7, "abcdef");
  out_->PlaceCursor(1, 2);
  const std::string frame = E("^[1;37mx^[1Cy^[0;30;47mz^[37;40m^[2Cw^[0m");
  EXPECT_EQ(Do([&] { out_->PutString(frame); }), (Chunks{frame}));
  EXPECT_EQ(Row(2).substr(0, 7), "xbyzefw");
  const Byte attrs[7] = {0x0F, 7, 0x0F, 0x70, 7, 7, 7};
  for (int x = 1; x <= 7; ++x) EXPECT_EQ(out_->Shadow[2][x].Attr, attrs[x - 1]) << x;
  EXPECT_EQ(out_->TextAttr, 7);
  ExpectCursor(8, 2);
}

TEST_F(OutputTest, PutStringOfNothingOnlyFlushes) {
  EXPECT_TRUE(Do([this] { out_->PutString(""); }).empty());
  EXPECT_EQ(Do([this] {
              out_->ChangeAttr(0x1F);
              out_->PutString("");
            }),
            (Chunks{E("^[1;44m")}));
  EXPECT_EQ(out_->CursorX, 1);
}

TEST_F(OutputTest, PutLineEndsWithCrLfUnlessTheTextIsTooLong) {
  EXPECT_EQ(Do([this] { out_->PutLine("ab"); }), (Chunks{"ab\r\n"}));
  ExpectCursor(1, 2);

  // 254 characters keep room for CR only: three wraps flush, the rest waits.
  Do([this] { out_->PlaceCursor(1, 5); });
  const std::string text254(254, 'b');
  const Chunks w = Do([&] { out_->PutLine(text254); });
  EXPECT_EQ(w, (Chunks{std::string(80, 'b'), std::string(80, 'b'), std::string(80, 'b')}));
  EXPECT_EQ(std::string(out_->OutBuf, out_->OutBufLen), std::string(14, 'b') + "\r");
  ExpectCursor(1, 8);

  Do([this] { out_->PlaceCursor(1, 5); });
  Do([&] { out_->PutLine(std::string(255, 'c')); });
  EXPECT_EQ(std::string(out_->OutBuf, out_->OutBufLen), std::string(15, 'c'));
  EXPECT_EQ(out_->CursorX, 16);
}

TEST_F(OutputTest, AppendRawWritesFullBuffersOnly) {
  const Chunks w = Do([this] {
    for (int i = 0; i < 4; ++i) out_->AppendRaw(std::string(255, 'r'));
    out_->AppendRaw(std::string(10, 's'));
  });
  EXPECT_EQ(w, (Chunks{std::string(1020, 'r') + "ssss"}));
  EXPECT_EQ(out_->OutBufLen, 6);
  EXPECT_EQ(out_->CursorX, 1);
  EXPECT_EQ(Row(1), std::string(80, ' '));
}

TEST_F(OutputTest, ClearWindowFullFormFlushesFirstAndBlanksAllRows) {
  Do([this] { out_->PutStringAt(1, 30, 7, "deep"); });
  const Chunks w = Do([this] {
    out_->ChangeAttr(0x1F);
    out_->ClearWindow();
  });
  EXPECT_EQ(w, (Chunks{E("^[1;44m"), E("^[2J^[1;1H")}));
  ExpectBlank(0x1F);
}

TEST_F(OutputTest, ClearWindowWindowFormClearsItsRowsOnly) {
  for (Byte y = 4; y <= 8; ++y) Do([&] { out_->PutStringAt(1, y, 7, std::string(80, 'X')); });
  EXPECT_EQ(Do([this] { out_->SetWindow(1, 5, 80, 7, false); }), (Chunks{E("^[5;7r^[5;1H")}));
  EXPECT_EQ(Do([this] { out_->ClearWindow(); }), (Chunks{E("^[5;1H^[K^[6;1H^[K^[7;1H^[K^[5;1H")}));
  EXPECT_EQ(Row(4), std::string(80, 'X'));
  for (int y = 5; y <= 7; ++y) EXPECT_EQ(Row(y), std::string(80, ' '));
  EXPECT_EQ(Row(8), std::string(80, 'X'));
}

TEST_F(OutputTest, SetWindowMovesTheCursorOnlyWhenOutside) {
  Do([this] { out_->PlaceCursor(4, 5); });
  EXPECT_TRUE(Do([this] { out_->SetWindow(1, 3, 80, 10, false); }).empty());
  EXPECT_EQ(std::string(out_->OutBuf, out_->OutBufLen), E("^[3;10r"));
  ExpectCursor(4, 5);
  EXPECT_EQ(out_->WindowTop, 3);
  EXPECT_EQ(out_->WindowBottom, 10);

  Do([this] { out_->PlaceCursor(4, 2); });
  EXPECT_EQ(Do([this] { out_->SetWindow(1, 3, 80, 10, false); }), (Chunks{E("^[3;10r^[3;1H")}));
  ExpectCursor(1, 3);
}

TEST_F(OutputTest, SetScreenRowsResizesDirectlyAndKeepsTheWindowSequenceWaiting) {
  const Chunks w = Do([this] {
    out_->ChangeAttr(0x1F);
    out_->SetScreenRows(30);
  });
  EXPECT_EQ(w, (Chunks{E("^[1;44m"), E("^[8;30;80t")}));
  EXPECT_EQ(std::string(out_->OutBuf, out_->OutBufLen), E("^[1;30r"));
  EXPECT_EQ(out_->ScreenRows, 30);
  EXPECT_EQ(out_->WindowBottom, 30);
}

TEST_F(OutputTest, EraseLineEndWaitsAndLeavesTheShadow) {
  Do([this] { out_->PutString("abc"); });
  EXPECT_TRUE(Do([this] { out_->EraseLineEnd(); }).empty());
  EXPECT_EQ(std::string(out_->OutBuf, out_->OutBufLen), E("^[K"));
  EXPECT_EQ(Row(1).substr(0, 3), "abc");
}

TEST_F(OutputTest, PutStringAtPutsAttributeAndCursorBack) {
  Do([this] { out_->PlaceCursor(5, 6); });
  EXPECT_EQ(Do([this] { out_->PutStringAt(10, 3, 0x1F, "Hi"); }),
            (Chunks{E("^[3;10H"), E("^[1;44mHi"), E("^[0m^[6;5H")}));
  EXPECT_EQ(out_->CharAt(10, 3), 'H');
  EXPECT_EQ(out_->AttrAt(11, 3), 0x1F);
  EXPECT_EQ(out_->TextAttr, 7);
  ExpectCursor(5, 6);
}

TEST_F(OutputTest, PutPipeTakesItsCodesAndShowsTheRest) {
  struct Case {
    Byte attr;
    const char* text;
    const char* sent;
    const char* shown;
    Byte endAttr;
  };
  const Case cases[] = {
      {0x17, "|04Hello", "^[31mHello", "Hello", 0x14},
      {0x07, "|17x", "^[0;44mx", "x", 0x17},
      {0x07, "a|b", "a|b", "a|b", 0x07},
      {0x07, "|$1", "|$1", "|$1", 0x07},
      {0x07, "|24", "|24", "|24", 0x07},
      {0x07, "|-1", "|-1", "|-1", 0x07},
      {0x07, "|&7", "|&7", "|&7", 0x07},
      {0x17, "| 5+", "^[35m+", "+", 0x15},
      {0x1E, "|00a", "^[0;30;44ma", "a", 0x10},
      {0x07, "x|", "x|", "x|", 0x07},
  };
  for (const Case& c : cases) {
    Do([&] {
      out_->ClearWindow();
      out_->PlaceCursor(3, 2);
      out_->ChangeAttr(c.attr);
      out_->FlushBuffer();
    });
    const Chunks w = Do([&] { out_->PutPipe(c.text); });
    const std::string shown = c.shown;
    EXPECT_EQ(w, (Chunks{E(c.sent)})) << c.text;
    EXPECT_EQ(Row(2).substr(2, shown.size() + 1), shown + " ") << c.text;
    EXPECT_EQ(out_->AttrAt(3, 2), c.endAttr) << c.text;
    EXPECT_EQ(out_->TextAttr, c.endAttr) << c.text;
    EXPECT_EQ(out_->CursorX, 3 + static_cast<int>(shown.size())) << c.text;
  }
}

TEST_F(OutputTest, PutPipeOfFullTextEndingInCodeStopsThere) {
  const std::string text = std::string(252, 'a') + "|07";
  Do([this] {
    out_->ChangeAttr(0x1E);
    out_->FlushBuffer();
  });
  const Chunks w = Do([&] { out_->PutPipe(text); });
  EXPECT_EQ(w, (Chunks{std::string(80, 'a'), std::string(80, 'a'), std::string(80, 'a'),
                       std::string(12, 'a') + E("^[0;44m")}));
  EXPECT_EQ(out_->TextAttr, 0x17);
  ExpectCursor(13, 4);
  EXPECT_EQ(Row(4).substr(10, 3), "aa ");
}

TEST_F(OutputTest, PutPipeAtLimitsAndPadsWithoutTouchingTheModel) {
  struct Case {
    Byte attr;
    LongInt pad;
    const char* text;
    const char* sent;  // between the two cursor placements
  };
  const Case cases[] = {
      {7, 2, "abc", "ab"},
      {7, 5, "abc", "abc  "},
      {7, 4, "abc", "abc"},  // one left over sends no space
      {7, 0, "abc", "abc"},  // below zero: no limit
      {7, -1, "abc", "abc"},
      {7, INT32_MIN, "abc", "abc"},  // the lowest Pad is no limit too, and no padding
      {7, 0, "|07abc", ""},
      {7, 1, "|24x", "^[0;5mx^[0m"},
      {0x1F, 3, "abc", "^[1;44mabc^[0m"},
      {7, 4, "|xyz", "|xyz"},
      {7, 3, "|$1|-1", "^[34m^[0;5;34;47m   ^[0m"},  // "-1" is 255 here
      {7, 3, "|07a", "a  "},
  };
  Do([this] { out_->PlaceCursor(5, 6); });
  for (const Case& c : cases) {
    const Chunks w = Do([&] { out_->PutPipeAt(10, 3, c.attr, c.pad, c.text); });
    EXPECT_EQ(w, (Chunks{E("^[3;10H"), E(c.sent) + E("^[6;5H")})) << c.text << " pad " << c.pad;
    EXPECT_EQ(out_->TextAttr, 7);
    ExpectCursor(5, 6);
    EXPECT_EQ(Row(3), std::string(80, ' '));
  }
}

TEST_F(OutputTest, ShadowReadsOutsideTheScreenGiveNothing) {
  Do([this] { out_->PutStringAt(80, 25, 0x1F, "!"); });
  EXPECT_EQ(out_->CharAt(80, 25), '!');
  EXPECT_EQ(out_->AttrAt(80, 25), 0x1F);
  EXPECT_EQ(out_->CharAt(80, 50), ' ');
  for (auto [x, y] : {std::pair{0, 5}, {81, 5}, {5, 0}, {5, 51}, {255, 255}}) {
    EXPECT_EQ(out_->CharAt(static_cast<Byte>(x), static_cast<Byte>(y)), '\0');
    EXPECT_EQ(out_->AttrAt(static_cast<Byte>(x), static_cast<Byte>(y)), 0);
  }
}

std::vector<int> g_outputEndings;
void NoteOutputEnded(int err) { g_outputEndings.push_back(err); }

// The end of the program is told once, with the error, and the model goes
// on while every later byte is dropped.
TEST_F(OutputTest, OutputThatIsGoneDropsTheBytes) {
  int p[2];
  ASSERT_EQ(::pipe(p), 0);
  ::close(p[0]);
  struct sigaction ignore {}, old{};
  ignore.sa_handler = SIG_IGN;
  ::sigaction(SIGPIPE, &ignore, &old);
  const OutputEndedProc saved = OnOutputEnded;
  OnOutputEnded = NoteOutputEnded;
  g_outputEndings.clear();
  Capture::RunOn(p[1], [this] {
    out_->PutString("lost");
    out_->WriteDirect("lost too");
  });
  OnOutputEnded = saved;
  ::sigaction(SIGPIPE, &old, nullptr);
  ::close(p[1]);
  EXPECT_EQ(g_outputEndings, std::vector<int>{EPIPE});
  EXPECT_TRUE(out_->OutputGone);
  EXPECT_EQ(out_->OutBufLen, 0);
  EXPECT_EQ(out_->CursorX, 5);
  EXPECT_EQ(Row(1).substr(0, 4), "lost");
}

// Another process on the same terminal may have made it non-blocking: a
// full terminal then refuses writes for a moment, and the writer waits
// instead of losing the rest.
TEST_F(OutputTest, NonBlockingOutputToASlowReaderLosesNothing) {
  int p[2];
  ASSERT_EQ(::pipe(p), 0);
  ASSERT_GT(::fcntl(p[1], F_SETPIPE_SZ, 4096), 0);
  ASSERT_EQ(::fcntl(p[1], F_SETFL, ::fcntl(p[1], F_GETFL) | O_NONBLOCK), 0);
  std::string got;
  std::atomic<bool> written{false};
  std::thread reader([&] {
    // Not a byte read before the pipe is nearly full (no room for another
    // write) or everything was written, then small reads to the end.
    int queued = 0;
    while (!written && ::ioctl(p[0], FIONREAD, &queued) == 0 && queued <= 4096 - 256)
      std::this_thread::yield();
    char buf[100];
    ssize_t n;
    while ((n = ::read(p[0], buf, sizeof buf)) > 0) got.append(buf, static_cast<size_t>(n));
  });
  std::string sent;
  Capture::RunOn(p[1], [&] {
    for (int i = 0; i < 80; ++i) {
      const std::string line = std::to_string(i) + ":" + std::string(246, static_cast<char>('a' + i % 26)) + "\r\n";
      const ShortString s(line.substr(0, 250));
      for (int k = 1; k <= s.Length(); ++k) sent += s[k];
      out_->PutString(s);
    }
  });
  written = true;
  ::close(p[1]);
  reader.join();
  ::close(p[0]);
  EXPECT_EQ(sent.size(), 20000u);
  EXPECT_EQ(got.size(), sent.size());
  EXPECT_TRUE(got == sent) << "bytes lost or out of order";
}

// Screen images.

TEST_F(OutputTest, GetImageThenPutImageRedrawsTheScreenFromTheShadow) {
  Do([this] {
    out_->PutStringAt(1, 1, 0x1F, "Hi");
    out_->PlaceCursor(7, 9);
    out_->ChangeAttr(0x4E);
    out_->FlushBuffer();
  });
  auto image = std::make_unique<TConsoleImageRec>();
  EXPECT_TRUE(Do([&] { out_->GetImage(1, 1, 80, 25, *image); }).empty());
  EXPECT_EQ(image->SavedX, 7);
  EXPECT_EQ(image->SavedY, 9);
  EXPECT_EQ(image->SavedAttr, 0x4E);
  const auto shadow = std::make_unique<TConsoleScreenRec>(out_->Shadow);

  Do([this] {
    out_->ChangeAttr(7);
    out_->PlaceCursor(1, 1);
  });
  const Chunks w = Do([&] { out_->PutImage(*image); });

  std::string expected = E("^[1;1H^[1;44mHi^[0m") + std::string(78, ' ');
  for (int y = 2; y <= 25; ++y) expected += E("^[" + std::to_string(y) + ";1H") + std::string(80, ' ');
  expected += E("^[1;33;41m^[9;7H");
  EXPECT_EQ(Join(w), expected);
  EXPECT_EQ(w.size(), 26u);  // one write per row placement, plus the last
  EXPECT_EQ(w.front(), E("^[1;1H"));
  EXPECT_EQ(std::memcmp(shadow.get(), &out_->Shadow, sizeof(TConsoleScreenRec)), 0);
  EXPECT_EQ(out_->TextAttr, 0x4E);
  ExpectCursor(7, 9);
}

TEST_F(OutputTest, RegionImageKeepsItsCellsFromTheFirstRow) {
  Do([this] {
    out_->PutStringAt(9, 5, 0x21, "ZabcY");
    out_->PutStringAt(10, 6, 0x32, "def");
    out_->PlaceCursor(2, 3);
  });
  auto image = std::make_unique<TConsoleImageRec>();
  out_->GetImage(10, 5, 12, 6, *image);
  EXPECT_EQ(Fields(*image), (std::array{2, 3, 7, 10, 12, 5, 6}));
  for (int r = 1; r <= 50; ++r)
    for (int c = 1; c <= 80; ++c) {
      const TCharInfo cell = image->Cells[r][c];
      if (r <= 2 && c <= 3) {
        EXPECT_EQ(cell.Ch, (r == 1 ? "abc" : "def")[c - 1]);
        EXPECT_EQ(cell.Attr, r == 1 ? 0x21 : 0x32);
      } else {
        EXPECT_EQ(cell.Ch, '\0') << r << "," << c;
        EXPECT_EQ(cell.Attr, 0) << r << "," << c;
      }
    }

  Do([this] { out_->PutStringAt(10, 5, 7, "xyz"); });
  EXPECT_EQ(Do([&] { out_->PutImage(*image); }),
            (Chunks{E("^[5;10H"), E("^[34;42mabc^[6;10H"), E("^[0;32;46mdef^[0m^[3;2H")}));
  EXPECT_EQ(Row(5).substr(8, 5), "ZabcY");
  EXPECT_EQ(out_->AttrAt(10, 5), 0x21);

  auto copy = std::make_unique<TConsoleImageRec>();
  out_->CopyImage(*image, *copy);
  EXPECT_EQ(std::memcmp(copy.get(), image.get(), sizeof(TConsoleImageRec)), 0);
}

TEST_F(OutputTest, EmptyImagesDrawNoCell) {
  auto image = std::make_unique<TConsoleImageRec>();
  Do([this] { out_->PlaceCursor(4, 4); });
  EXPECT_EQ(Do([&] { out_->PutImage(*image); }), (Chunks{E("^[30m^[1;1H")}));
  EXPECT_EQ(out_->TextAttr, 0);
  ExpectCursor(1, 1);
  EXPECT_EQ(Row(1), std::string(80, ' '));

  Do([this] { out_->PlaceCursor(3, 8); });
  out_->GetImage(1, 6, 80, 5, *image);
  EXPECT_TRUE(AllZero(image->Cells));
  EXPECT_EQ(Fields(*image), (std::array{3, 8, 0, 1, 80, 6, 5}));
}

// What the writer keeps after its 50 shadow rows is untouched: nothing
// meant for a row or column off the shadow lands there.
void ExpectNothingPastTheShadow(const TOutputLinux& out) {
  EXPECT_TRUE(out.Active);
  EXPECT_EQ(out.EscState, 0);
  EXPECT_TRUE(out.EscParams.Empty());
}

TEST_F(OutputTest, RowsPastTheFiftiethNeverReachTheShadow) {
  // A scroll window reaching row 60: clearing it blanks the 50 shadow rows only.
  Do([&] {
    out_->SetWindow(1, 1, 80, 60, true);
    out_->ClearWindow();
  });
  ExpectNothingPastTheShadow(*out_);
  // Line ends take the cursor down the window, past the shadow's last row.
  for (int row : {51, 59}) {
    Do([&] {
      while (out_->CursorY < row) out_->PutChar('\n');
      out_->PutString("row past fifty");
    });
    EXPECT_EQ(out_->CursorY, row);
    ExpectNothingPastTheShadow(*out_);
  }
  out_->SetWindow(1, 1, 80, 25, true);
  out_->PutStringAt(1, 1, 7, "ok");
  EXPECT_EQ(Row(1).substr(0, 3), "ok ");
}

TEST_F(OutputTest, ImageRegionsFromColumnOrRowZeroKeepToTheirCells) {
  for (int y = 1; y <= 25; ++y) out_->PutStringAt(1, Byte(y), 7, std::string(80, char('a' + y % 26)));
  // Room after the image shows a row copied past its last one.
  struct {
    TConsoleImageRec image;
    char after[256];
  } guarded{};
  std::memset(guarded.after, 'Z', sizeof guarded.after);
  // Column 0 is off the screen: its cells stay empty, and no row's last
  // cell runs into the next row's first.
  out_->GetImage(0, 1, 80, 25, guarded.image);
  for (int r = 1; r <= 25; ++r) {
    EXPECT_EQ(guarded.image.Cells[r][1].Ch, '\0') << r;
    EXPECT_EQ(guarded.image.Cells[r][2].Ch, char('a' + r % 26)) << r;
  }
  // From row 0 to 50: the shadow's rows 1 to 49 fill image rows 2 to 50.
  out_->GetImage(1, 0, 80, 50, guarded.image);
  EXPECT_EQ(guarded.image.Cells[2][1].Ch, 'b');
  EXPECT_EQ(std::string(guarded.after, sizeof guarded.after), std::string(sizeof guarded.after, 'Z'));

  // Drawing a region from column 0: screen column 80 would need a 81st cell.
  TConsoleImageRec image{};
  image.X1 = 0;
  image.X2 = 80;
  image.Y1 = 1;
  image.Y2 = 1;
  for (int c = 1; c <= 80; ++c) image.Cells[1][c] = {7, 'i'};
  image.Cells[2][1] = {0x4F, 'Q'};
  Do([&] { out_->PutImage(image); });
  EXPECT_EQ(Row(1), std::string(79, 'i') + 'b');
}

TEST_F(OutputTest, UnpackScreenCellsOffTheShadowAreDropped) {
  // A row of 85 cells: the last five are off the screen, not on the next row.
  std::vector<Byte> data(80, 'A');
  data.insert(data.end(), 5, 'B');
  data.push_back(24);
  data.push_back('C');
  Do([&] { out_->UnpackScreen(data.data(), LongInt(data.size()), 80, 1, 1); });
  EXPECT_EQ(Row(1), std::string(80, 'A'));
  EXPECT_EQ(Row(2).substr(0, 2), std::string("C") + '\0');
  // Rows past the 50th are dropped too.
  std::vector<Byte> deep(60, 24);
  deep.insert(deep.end(), 80, 'D');
  Do([&] { out_->UnpackScreen(deep.data(), LongInt(deep.size()), 80, 1, 1); });
  EXPECT_EQ(out_->CursorY, 25);
  ExpectNothingPastTheShadow(*out_);
}

TEST_F(OutputTest, UnpackScreenDecodesAndDraws) {
  const Byte data[] = {14, 65, 24, 25, 2, 26, 1, 66};
  const Chunks w = Do([&] { out_->UnpackScreen(data, sizeof data, 80, 1, 1); });
  const std::string nul(80, '\0');
  EXPECT_EQ(Join(w), E("^[1;1H^[1;33mA^[0;30m") + nul.substr(0, 79) + E("^[2;1H^[0;1;33m   BB^[0;30m") +
                         nul.substr(0, 75) + E("^[0;1;33m^[2;6H"));
  EXPECT_EQ(w.size(), 3u);
  EXPECT_EQ(out_->CharAt(1, 1), 'A');
  EXPECT_EQ(out_->AttrAt(1, 1), 14);
  EXPECT_EQ(out_->CharAt(2, 1), '\0');
  EXPECT_EQ(out_->AttrAt(2, 1), 0);
  EXPECT_EQ(Row(2).substr(0, 6), std::string("   BB") + '\0');
  EXPECT_EQ(out_->AttrAt(5, 2), 14);
  EXPECT_EQ(out_->AttrAt(6, 2), 0);
  EXPECT_EQ(Row(3), std::string(80, ' '));
  ExpectCursor(6, 2);
  EXPECT_EQ(out_->TextAttr, 14);
}

TEST_F(OutputTest, UnpackScreenWithoutCellsStillDrawsItsRow) {
  const Byte data[] = {20, 7};
  EXPECT_EQ(Join(Do([&] { out_->UnpackScreen(data, 2, 80, 1, 1); })),
            E("^[1;1H^[30m") + std::string(80, '\0') + E("^[0;41m^[1;1H"));
  EXPECT_EQ(out_->TextAttr, 0x47);
  ExpectCursor(1, 1);
}

TEST_F(OutputTest, UnpackScreenEdges) {
  // A run whose character lies past the end stops the decoding.
  const Byte cut[] = {65, 26, 3};
  Do([&] { out_->UnpackScreen(cut, sizeof cut, 2, 1, 1); });
  EXPECT_EQ(Row(1).substr(0, 3), std::string("A") + '\0' + ' ');
  EXPECT_EQ(out_->CursorX, 2);

  // A final row break counts; rows past the screen are limited to its height.
  const Byte rows[] = {24, 24, 66, 24};
  Do([&] { out_->UnpackScreen(rows, sizeof rows, 80, 1, 1); });
  EXPECT_EQ(out_->CharAt(1, 3), 'B');
  ExpectCursor(1, 4);

  std::vector<Byte> tall(40, 24);
  Do([&] { out_->UnpackScreen(tall.data(), static_cast<LongInt>(tall.size()), 80, 1, 1); });
  EXPECT_EQ(out_->CursorY, 25);

  // Drawn at another place: decoded row 1 at Top, decoded column c at Left + c - 1.
  const Byte moved[] = {67, 68, 24};
  Do([&] { out_->UnpackScreen(moved, sizeof moved, 12, 11, 2); });
  EXPECT_EQ(out_->CharAt(11, 2), 'C');
  EXPECT_EQ(out_->CharAt(12, 2), 'D');
  EXPECT_EQ(out_->CursorY, 2);
}

TEST_F(OutputTest, ImageEditorsWorkOnTheImageOnly) {
  auto image = std::make_unique<TConsoleImageRec>();
  EXPECT_TRUE(Do([&] { out_->ImagePutStringAt(*image, 5, 3, 7, "ab"); }).empty());
  EXPECT_EQ(image->Cells[3][6].Ch, 'a');
  EXPECT_EQ(image->Cells[3][7].Ch, 'b');
  EXPECT_EQ(image->Cells[3][5].Ch, '\0');
  EXPECT_EQ(image->SavedX, 8);
  EXPECT_EQ(image->SavedY, 3);

  EXPECT_TRUE(Do([&] {
                out_->ImagePlaceCursor(*image, 1, 1);
                out_->ImagePutString(*image, 15, "Hi");
                out_->ImageSetAttr(*image, 0x30);
              }).empty());
  EXPECT_EQ(image->Cells[1][1].Ch, 'H');
  EXPECT_EQ(image->Cells[1][1].Attr, 15);
  EXPECT_EQ(image->Cells[1][2].Ch, 'i');
  EXPECT_EQ(image->SavedX, 3);
  EXPECT_EQ(image->SavedY, 1);
  EXPECT_EQ(image->SavedAttr, 0x30);

  // Outside the cells nothing is stored but the cursor still moves, modulo 256.
  const auto before = std::make_unique<TConsoleScreenRec>(image->Cells);
  out_->ImagePutCharAt(*image, 81, 51, 9, 'x');
  out_->ImagePutCharAt(*image, 255, 0, 9, 'x');
  out_->ImagePutLine(image->Cells[1], *image, 0);
  out_->ImagePutLine(image->Cells[1], *image, 51);
  EXPECT_EQ(std::memcmp(before.get(), &image->Cells, sizeof(TConsoleScreenRec)), 0);
  EXPECT_EQ(image->SavedX, 0);
  EXPECT_EQ(image->SavedAttr, 9);

  out_->ImagePutLine(image->Cells[1], *image, 4);
  EXPECT_EQ(image->Cells[4][2].Ch, 'i');
  EXPECT_EQ(Row(1), std::string(80, ' '));
}

TEST_F(OutputTest, ImageClearBlanksTheShadowNotTheImage) {
  Do([this] { out_->PutString("text"); });
  auto image = std::make_unique<TConsoleImageRec>();
  out_->ImagePutStringAt(*image, 0, 1, 7, "old");
  const Chunks w = Do([&] {
    out_->ChangeAttr(0x1F);
    out_->ImageClear(*image);
  });
  EXPECT_TRUE(w.empty());
  EXPECT_TRUE(AllZero(image->Cells));
  EXPECT_EQ(Fields(*image), (std::array{1, 1, 7, 1, 80, 1, 25}));
  ExpectBlank(0x1F);
}

TEST_F(OutputTest, PokeImageLineSetsOneShadowRowSilently) {
  auto image = std::make_unique<TConsoleImageRec>();
  for (int c = 1; c <= 80; ++c) image->Cells[3][c] = {0x2A, 'Q'};
  EXPECT_TRUE(Do([&] {
                out_->PokeImageLine(*image, 3);
                out_->PokeImageLine(*image, 0);
                out_->PokeImageLine(*image, 51);
              }).empty());
  EXPECT_EQ(Row(3), std::string(80, 'Q'));
  EXPECT_EQ(out_->AttrAt(80, 3), 0x2A);
  EXPECT_EQ(Row(2), std::string(80, ' '));
  EXPECT_EQ(out_->OutBufLen, 0);
}

// Raw mode, on a pseudo-terminal.

class Pty {
 public:
  Pty() {
    master_ = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (master_ < 0 || ::grantpt(master_) != 0 || ::unlockpt(master_) != 0) std::abort();
    slave_ = ::open(::ptsname(master_), O_RDWR | O_NOCTTY);
    if (slave_ < 0) std::abort();
  }
  ~Pty() {
    ::close(slave_);
    ::close(master_);
  }
  int slave() const { return slave_; }
  termios Settings() const {
    termios t{};
    ::tcgetattr(slave_, &t);
    return t;
  }
  // Everything the slave side sent, up to and including the end marker.
  std::string ReadUntil(char marker) const {
    std::string got;
    while (got.empty() || got.back() != marker) {
      pollfd p{master_, POLLIN, 0};
      if (::poll(&p, 1, 5000) <= 0) break;
      char buf[4096];
      const ssize_t n = ::read(master_, buf, sizeof buf);
      if (n <= 0) break;
      got.append(buf, static_cast<size_t>(n));
    }
    return got;
  }
  void Mark(char marker) const { (void)!::write(slave_, &marker, 1); }

 private:
  int master_ = -1;
  int slave_ = -1;
};

bool SameSettings(const termios& a, const termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag && a.c_lflag == b.c_lflag &&
         std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0;
}

TEST(OutputRawModeTest, RawWhileAliveAndTheFoundSettingsBackAfterwards) {
  Pty pty;
  const termios cooked = pty.Settings();
  ASSERT_NE(cooked.c_lflag & ICANON, 0u);
  std::unique_ptr<TOutput> out;
  termios raw{};
  Capture::RunOn(pty.slave(), [&] {
    out = std::make_unique<TOutput>(true);
    raw = pty.Settings();
    out.reset();
  });
  pty.Mark('#');
  EXPECT_EQ(pty.ReadUntil('#'), E("^(U^[0m^[2J^[1;1H#"));
  EXPECT_EQ(raw.c_iflag & (IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON), 0u);
  EXPECT_EQ(raw.c_oflag & OPOST, 0u);
  EXPECT_EQ(raw.c_lflag & (ECHO | ECHONL | ICANON | ISIG | IEXTEN), 0u);
  EXPECT_EQ(raw.c_cflag & (CSIZE | PARENB), static_cast<tcflag_t>(CS8));
  EXPECT_EQ(raw.c_cc[VMIN], 1);
  EXPECT_EQ(raw.c_cc[VTIME], 0);
  EXPECT_TRUE(SameSettings(pty.Settings(), cooked));
}

TEST(OutputRawModeTest, RecordsWhetherTheFoundSettingsWereRaw) {
  Pty pty;
  std::unique_ptr<TOutput> cooked, raw;
  Capture::RunOn(pty.slave(), [&] {
    cooked = std::make_unique<TOutput>(true);
    raw = std::make_unique<TOutput>(true);  // finds the settings the first one made
  });
  EXPECT_FALSE(cooked->RawIn);
  EXPECT_FALSE(cooked->RawOut);
  EXPECT_NE(cooked->SavedTermios.c_lflag & ICANON, 0u);
  EXPECT_TRUE(raw->RawIn);
  EXPECT_TRUE(raw->RawOut);
  Capture::RunOn(pty.slave(), [&] {
    raw.reset();
    cooked.reset();
  });
}

TEST(OutputRawModeTest, InactiveWriterSendsOnlyTheCharsetSelection) {
  Pty pty;
  termios raw{};
  Capture::RunOn(pty.slave(), [&] {
    TOutput out(false);
    raw = pty.Settings();
    out.PutString("hidden");
    out.PlaceCursor(5, 5);
    out.PutPipeAt(1, 1, 0x1F, 3, "|04abc");
    for (int i = 0; i < 5; ++i) out.AppendRaw(std::string(255, 'h'));
    out.ChangeAttr(0x4E);
  });
  EXPECT_EQ(raw.c_lflag & ICANON, 0u);
  pty.Mark('#');
  EXPECT_EQ(pty.ReadUntil('#'), E("^(U^[0m#"));
}

TEST(OutputRawModeTest, NoTerminalMeansNoSettingsTouched) {
  Pty pty;
  const termios cooked = pty.Settings();
  Capture cap;
  std::unique_ptr<TOutput> out;
  cap.Run([&] { out = std::make_unique<TOutput>(true); });
  EXPECT_FALSE(out->RawIn);
  EXPECT_EQ(out->SavedTermios.c_cflag, 0u);
  // Destroyed with a terminal on descriptor 1: settings never read are not applied.
  Capture::RunOn(pty.slave(), [&] { out.reset(); });
  EXPECT_TRUE(SameSettings(pty.Settings(), cooked));
}

}  // namespace

namespace {

std::string SeenRow(const TOutput& out, int y) {
  std::string s;
  for (int x = 1; x <= 80; ++x) s += out.Seen[y][x].Ch;
  return s;
}

// The screen as seen keeps what reaches the terminal: the pipe-coded rows the
// shadow leaves out, and the scroll at the window's bottom; the redraw sends
// it whole from a cleared screen in known colours and leaves the model (the
// shadow, the cursor, the colour) as it was.
TEST_F(OutputTest, RedrawSendsTheScreenAsSeenAndLeavesTheModel) {
  Do([this] {
    out_->PutStringAt(1, 24, 7, "above");
    out_->PutStringAt(1, 25, 7, "last");
    out_->PutPipeAt(53, 10, 7, 5, "|15bar");
    out_->PlaceCursor(1, 25);
    out_->PutString("\r\n");  // the terminal scrolls
    out_->PlaceCursor(20, 5);
    out_->ChangeAttr(0x1E);
    out_->EraseLineEnd();
    out_->FlushBuffer();
  });
  EXPECT_EQ(SeenRow(*out_, 23).substr(0, 5), "above");
  EXPECT_EQ(SeenRow(*out_, 24).substr(0, 4), "last");
  EXPECT_EQ(SeenRow(*out_, 25), std::string(80, ' '));
  EXPECT_EQ(SeenRow(*out_, 9).substr(52, 5), "bar  ");  // scrolled up from row 10
  EXPECT_EQ(out_->Seen[9][53].Attr, 15);
  EXPECT_EQ(Row(10), std::string(80, ' '));  // the shadow has no pipe-coded cells

  const auto shadow = std::make_unique<TConsoleScreenRec>(out_->Shadow);
  const std::string sent = Join(Do([this] { out_->Redraw(); }));
  EXPECT_EQ(sent.rfind(E("^(U^[0m^[2J^[1;1H"), 0), 0u) << testing::PrintToString(sent.substr(0, 40));
  EXPECT_NE(sent.find(E("^[9;1H")), std::string::npos);
  EXPECT_NE(sent.find(E("^[0;1mbar")), std::string::npos);
  EXPECT_EQ(sent.size() - sent.rfind(E("^[25;1H")), 7u + 80u + std::string(E("^[0;1;33;44m^[5;20H")).size())
      << sent.substr(sent.rfind(E("^[25;1H")));
  EXPECT_EQ(std::memcmp(shadow.get(), &out_->Shadow, sizeof(TConsoleScreenRec)), 0);
  ExpectCursor(20, 5);
  EXPECT_EQ(out_->TextAttr, 0x1E);
}

// Grey on black set by 37;40 is not the terminal's default grey on black,
// which may be dark on light: the redraw gives each cell back in the colours
// it was drawn in, a cleared one in those it was cleared in, each change
// whole from the reset. It ends in the colours it found, so a second redraw
// sends the same again.
TEST_F(OutputTest, RedrawGivesEachCellItsDefaultOrSetColours) {
  const std::string blanks(80, ' ');
  struct Case {
    const char* Name;
    std::function<void(TOutput&)> Draw;
    std::string Row;   // the cursor placement of the row the case drew on
    std::string Sent;  // what the redraw sends after it
    TDefaultColours After;
    std::string Tail;  // the colour the redraw leaves and the cursor's placement
  };
  auto put = [](const char* s) { return [s](TOutput& out) { out.PutString(E(s)); }; };
  const Case cases[] = {
      {"SetGreyOnBlack", put("^[0;37;40mX"), "^[3;1H", "^[0;37;40mX^[0m ", {false, false}, "^[0;37;40m^[3;2H"},
      {"DefaultGreyOnBlack", put("^[0mX"), "^[3;1H", "X ", {true, true}, "^[3;2H"},
      {"SetForegroundOnTheDefaultBackground", put("^[0;33mX"), "^[3;1H", "^[0;33mX^[0m ", {false, true},
       "^[0;33m^[3;2H"},
      {"DefaultForegroundAgain", put("^[0;31;44m^[39mX"), "^[3;1H", "^[0;44mX^[0m ", {true, false},
       "^[0;44m^[3;2H"},
      {"ChangeAttrSetsTheBackgroundOnly",
       [](TOutput& out) {
         out.ChangeAttr(0x1F);
         out.PutString("X");
       },
       "^[3;1H", "^[0;1;44mX^[0m ", {true, false}, "^[0;1;44m^[3;2H"},
      {"ErasedInSetColours",
       [](TOutput& out) {
         out.PutString(E("^[0;37;44m"));
         out.EraseLineEnd();
       },
       "^[3;1H", "^[0;37;44m" + blanks + "^[4;1H^[0m ", {false, false}, "^[0;37;44m^[3;1H"},
      {"ScrolledInSetColours",
       [](TOutput& out) {
         out.PlaceCursor(1, 25);
         out.PutString(E("^[0;30;47m\n"));
       },
       "^[25;1H", "^[0;30;47m" + blanks, {false, false}, blanks + "^[25;1H"},
      {"WindowClearedInSetColours",
       [](TOutput& out) {
         out.SetWindow(1, 5, 80, 6, true);
         out.ChangeAttr(0x70);
         out.ClearWindow();
       },
       "^[5;1H", "^[0;30;47m" + blanks + "^[6;1H" + blanks + "^[7;1H^[0m ", {false, false}, "^[0;30;47m^[5;1H"},
      {"ScreenClearedInSetColours",
       [](TOutput& out) {
         out.ChangeAttr(0x70);
         out.ClearWindow();
       },
       "^[2J^[1;1H", "^[0;30;47m" + blanks + "^[2;1H" + blanks, {false, false}, blanks + "^[1;1H"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Do([&] {
      out_ = std::make_unique<TOutput>(true);
      out_->PlaceCursor(1, 3);
      c.Draw(*out_);
      out_->FlushBuffer();
    });
    EXPECT_EQ(out_->Defaults, c.After);
    const Byte attr = out_->TextAttr;
    const std::string sent = Join(Do([this] { out_->Redraw(); }));
    const std::string row = E(c.Row);
    const size_t at = sent.find(row);
    ASSERT_NE(at, std::string::npos) << testing::PrintToString(sent);
    EXPECT_EQ(sent.substr(at + row.size(), c.Sent.size()), E(c.Sent));
    EXPECT_TRUE(sent.ends_with(E(c.Tail))) << testing::PrintToString(sent.substr(sent.size() - 100));
    EXPECT_EQ(out_->Defaults, c.After);
    EXPECT_EQ(out_->TextAttr, attr);
    EXPECT_EQ(Join(Do([this] { out_->Redraw(); })), sent);
  }
}

}  // namespace
