// Windows bigger than 80 x 25: the magazine sits in the top-left 80 x 25
// corner and shows there, cell for cell, what an 80 x 25 terminal shows;
// the rest of the window stays blank; and every way out gives the terminal
// back scrolling its whole screen, with its settings as before.
#include <signal.h>
#include <stdlib.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "cp437pty/Cp437Utf8.h"
#include "quire/TextSections.h"
#include "tests/MenuChecks.h"
#include "tests/TranslatorChecks.h"
#include "tests/VtHarness.h"
#include "tests/support/CaseName.h"

namespace vt {
namespace {

using named_cases::PrintTo;

struct Size {
  const char* Name;
  int Cols, Rows;
};

constexpr Size k100x30{"100x30", 100, 30};
constexpr Size k132x43{"132x43", 132, 43};

const Bar kArticlesBar{18, 14, 44, {ArticleEntries[0].Label}};

enum MainEntry { kEditorial = 0, kArticles, kAnsiArt, kTutors, kAbout };

char32_t Folded(char32_t c) { return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c; }
bool Blank(char32_t c) { return c == 0 || c == ' '; }

std::string Cell(const Cells& s, int col, int row) {
  char codePoint[16];
  std::snprintf(codePoint, sizeof codePoint, "U+%04X", static_cast<unsigned>(s.CharAt(col, row)));
  return "(" + std::to_string(col) + ", " + std::to_string(row) + ") " + codePoint + " attr " +
         std::to_string(s.AttrAt(col, row));
}

// What differs between the 80 x 25 screen and the top-left corner of the big
// one, and what is not blank outside that corner; empty when nothing. A menu
// bar animates its highlighted entry by changing the case of its letters, so
// Animated compares letters without their case.
std::string Differences(const Cells& small, const Cells& big, bool animated) {
  std::string out;
  int count = 0;
  auto note = [&](const std::string& what) {
    if (++count <= 8) out += what + "\n";
  };
  for (int row = 1; row <= big.Rows; ++row)
    for (int col = 1; col <= big.Cols; ++col) {
      if (col <= kCols && row <= kRows) {
        char32_t a = small.CharAt(col, row), b = big.CharAt(col, row);
        if (animated) a = Folded(a), b = Folded(b);
        if (!(a == b || (Blank(a) && Blank(b))) || small.AttrAt(col, row) != big.AttrAt(col, row))
          note("80x25 " + Cell(small, col, row) + " but " + Cell(big, col, row));
      } else if (!Blank(big.CharAt(col, row))) {
        note("outside the corner: " + Cell(big, col, row));
      }
    }
  if (count > 8) out += "... " + std::to_string(count) + " cells in all\n";
  return out;
}

// The same walk through the magazine on an 80 x 25 terminal and on a bigger
// one, side by side: every key goes to both.
class SideBySide {
 public:
  SideBySide(const Size& size, bool ascii) : size_(size), ascii_(ascii) {
    RunOptions options;
    options.Args = {"--silent"};
    if (ascii) options.Args.push_back("--ascii");
    started = small.Start(QUIRE_BINARY, options);
    options.Cols = size.Cols;
    options.Rows = size.Rows;
    started = started && big.Start(QUIRE_BINARY, options);
  }

  void Send(std::string_view keys) {
    small.Send(keys);
    big.Send(keys);
  }

  bool Wait(const std::function<bool(const VtHarness&)>& pred, const std::string& what) {
    return small.WaitUntil([&] { return pred(small); }, what + " at 80x25") &&
           big.WaitUntil([&] { return pred(big); }, what + " at " + size_.Name);
  }
  bool WaitBar(const Bar& bar, int high, Colours ansi, const std::string& what) {
    const Colours colours = ascii_ ? kAsciiColours : ansi;
    return Wait([&](const VtHarness& h) { return BarShows(h, bar, high, colours); }, what);
  }
  bool WaitMain(int high) { return WaitBar(kMainBar, high, kMainAnsi, "the main menu"); }
  // Sends Keys, then waits until Label was drawn once more: the menu it
  // belongs to is up again (keys sent while a screen plays are taken by it).
  bool SendAndWaitForDraw(std::string_view keys, const std::string& label) {
    const size_t smallBefore = small.CountInRawOutput(label), bigBefore = big.CountInRawOutput(label);
    Send(keys);
    return small.WaitUntil([&] { return small.CountInRawOutput(label) > smallBefore; }, label + " again at 80x25") &&
           big.WaitUntil([&] { return big.CountInRawOutput(label) > bigBefore; }, label + " again at " + size_.Name);
  }

  // Once Pred holds and neither program writes any more, the screens agree.
  // A loaded machine may pause a program in mid-drawing for longer than the
  // quiet spell: a difference is looked at again after the next one.
  void ExpectSame(const std::string& what, const std::function<bool(const VtHarness&)>& pred) {
    ASSERT_TRUE(Wait(pred, what));
    std::string d;
    for (int attempt = 0; attempt < 3; ++attempt) {
      ASSERT_TRUE(small.WaitQuiet(300) && big.WaitQuiet(300)) << what << " never stops drawing";
      d = Differences(small.Screen(), big.Screen(), false);
      if (d.empty()) break;
    }
    EXPECT_EQ(d, "") << what << "\n" << small.Dump() << big.Dump();
  }
  // A menu never stops animating its bar: it is compared once its bar is up.
  void ExpectSameMenu(const std::string& what, const Bar& bar, int high, Colours ansi) {
    ASSERT_TRUE(WaitBar(bar, high, ansi, what));
    const std::string d = Differences(small.Screen(), big.Screen(), true);
    EXPECT_EQ(d, "") << what << "\n" << small.Dump() << big.Dump();
  }

  // The run ended by Keys from a menu: the exit screen as it stood before
  // the last clear, then a blank screen, the scroll region and the terminal
  // settings as before.
  void ExpectSameExit(std::string_view keys) {
    Send(keys);
    for (VtHarness* h : {&small, &big}) {
      const ExitStatus s = h->WaitExit();
      EXPECT_TRUE(s.Exited && s.Code == 0) << s.Describe() << "\n" << h->Dump();
    }
    const auto beforeLastClear = [](const VtHarness& h) {
      return h.ScreenAfter(h.RawOutput().rfind("\x1b[2J"));
    };
    const Cells exitScreen = beforeLastClear(small);
    int drawn = 0;
    for (char32_t c : exitScreen.Chars) drawn += !Blank(c);
    EXPECT_GT(drawn, 100) << "no exit screen";
    EXPECT_EQ(Differences(exitScreen, beforeLastClear(big), false), "") << "the exit screen";
    EXPECT_EQ(Differences(small.Screen(), big.Screen(), false), "") << "after the end";
    for (VtHarness* h : {&small, &big}) {
      EXPECT_TRUE(h->ScrollsWholeScreen());
      termios after{};
      ASSERT_TRUE(h->ReadTermios(after));
      EXPECT_TRUE(SameTermios(h->TermiosBefore(), after)) << TermiosDiff(h->TermiosBefore(), after);
    }
  }

  VtHarness small;
  VtHarness big;
  bool started = false;

 private:
  Size size_;
  bool ascii_;
};

struct Mode {
  const char* Name;
  bool Ascii;
};
const Mode kModes[] = {{"Ansi", false}, {"Ascii", true}};

struct Walk {
  Size At;
  Mode In;
};
void PrintTo(const Walk& w, std::ostream* os) { *os << w.At.Name << w.In.Name; }
std::vector<Walk> Walks(std::initializer_list<Size> sizes) {
  std::vector<Walk> walks;
  for (const Size& size : sizes)
    for (const Mode& mode : kModes) walks.push_back({size, mode});
  return walks;
}
constexpr auto WalkName = [](const testing::TestParamInfo<Walk>& info) {
  return std::string(info.param.At.Name) + info.param.In.Name;
};

// The main menu, the help screen, the editorial and about pages, in ASCII
// mode the gallery's refusal, and the exit screen.
class MenusAtSize : public testing::TestWithParam<Walk> {};

TEST_P(MenusAtSize, LookAsAt80x25) {
  SideBySide w(GetParam().At, GetParam().In.Ascii);
  ASSERT_TRUE(w.started);
  w.ExpectSameMenu("the main menu", kMainBar, 0, kMainAnsi);
  w.Send("--");  // the display speed to 0: no pauses
  w.Send("h");
  w.ExpectSame("the help screen", [](const VtHarness& h) { return h.ScreenContains("the keys, in every menu"); });
  w.Send(" ");
  ASSERT_TRUE(w.WaitMain(0));
  // The editorial and about pages: their text over their screen.
  const auto barGone = [](const VtHarness& h) { return h.RowText(kMainBar.Y).find("e d i t o r i a l") == std::string::npos; };
  w.Send(keys::Enter);
  w.ExpectSame("the editorial", barGone);
  ASSERT_TRUE(w.SendAndWaitForDraw(keys::Esc, "e x i t"));
  ASSERT_TRUE(w.WaitMain(kEditorial));
  for (int i = 0; i < kAbout; ++i) w.Send(keys::Down);
  w.Send(keys::Enter);
  w.ExpectSame("the about page", barGone);
  ASSERT_TRUE(w.SendAndWaitForDraw(keys::Esc, "e x i t"));
  ASSERT_TRUE(w.WaitMain(kAbout));
  if (GetParam().In.Ascii) {
    for (int i = kAbout; i > kAnsiArt; --i) w.Send(keys::Up);
    w.Send(keys::Enter);
    w.ExpectSame("the gallery's refusal",
                 [](const VtHarness& h) { return h.ScreenContains("you can't see the ansi art :p"); });
    // The bar stays on the screen under the message: wait for it to be drawn again.
    ASSERT_TRUE(w.SendAndWaitForDraw(" ", "e x i t"));
    ASSERT_TRUE(w.WaitMain(kAnsiArt));
  }
  w.ExpectSameExit(keys::Esc);
}

INSTANTIATE_TEST_SUITE_P(Bigger, MenusAtSize, testing::ValuesIn(Walks({k100x30})), WalkName);

// An article under its header in the viewer, the find dialog over it, the
// viewer's full screen, and the way out with X from the articles menu.
class ArticleAtSize : public testing::TestWithParam<Walk> {};

TEST_P(ArticleAtSize, LooksAsAt80x25) {
  SideBySide w(GetParam().At, GetParam().In.Ascii);
  ASSERT_TRUE(w.started);
  ASSERT_TRUE(w.WaitMain(0));
  w.Send("--");
  w.Send(keys::Down);
  w.Send(keys::Enter);
  w.ExpectSameMenu("the articles menu", kArticlesBar, 0, kArticlesAnsi);
  w.Send(keys::Enter);
  const std::string category = ArticleEntries[0].Category;
  w.ExpectSame("the article", [&](const VtHarness& h) { return h.ScreenContains(category); });
  w.Send("\x06");
  w.ExpectSame("the find dialog", [](const VtHarness& h) { return h.ScreenContains("Enter word to find:"); });
  w.Send("\rn");
  ASSERT_TRUE(w.small.WaitQuiet(300) && w.big.WaitQuiet(300));
  w.Send(keys::F10);
  // The text covers the header in full-screen mode, and the header is back after.
  w.ExpectSame("the viewer's full screen", [&](const VtHarness& h) { return !h.ScreenContains(category); });
  w.Send(keys::F10);
  w.ExpectSame("the viewer's window again", [&](const VtHarness& h) { return h.ScreenContains(category); });
  w.Send(keys::Esc);
  w.ExpectSameMenu("the articles menu again", kArticlesBar, 0, kArticlesAnsi);
  w.ExpectSameExit("x");
}

INSTANTIATE_TEST_SUITE_P(Bigger, ArticleAtSize, testing::ValuesIn(Walks({k100x30})), WalkName);

// The gallery menu and pictures First to Last (1-based), each once it has
// finished drawing and the prompt is under it; the tall ones have scrolled.
struct Pictures {
  Size At;
  int First, Last;
};
void PrintTo(const Pictures& p, std::ostream* os) { *os << p.At.Name << " " << p.First << "-" << p.Last; }

class GalleryAtSize : public testing::TestWithParam<Pictures> {};

TEST_P(GalleryAtSize, LooksAsAt80x25) {
  const Pictures& p = GetParam();
  SideBySide w(p.At, false);
  ASSERT_TRUE(w.started);
  ASSERT_TRUE(w.WaitMain(0));
  w.Send("--");  // the display speed to 0: the pictures play at once
  for (int i = 0; i < kAnsiArt; ++i) w.Send(keys::Down);
  w.Send(keys::Enter);
  w.ExpectSameMenu("the gallery menu", kGalleryBar, 0, kGalleryAnsi);
  int at = 0;
  for (int n = p.First; n <= p.Last; ++n) {
    for (; at < n - 1; ++at) w.Send(keys::Down);
    w.Send(keys::Enter);
    w.ExpectSame("picture " + std::to_string(n), [](const VtHarness& h) {
      return h.RowText(25).find("p r e s s  e  t o  e x t r a c t") != std::string::npos;
    });
    w.Send("q");
    ASSERT_TRUE(w.WaitBar(kGalleryBar, at, kGalleryAnsi, "the gallery menu"));
  }
  w.ExpectSameExit("x");
}

INSTANTIATE_TEST_SUITE_P(Bigger, GalleryAtSize,
                         testing::Values(Pictures{k100x30, 1, 5}, Pictures{k100x30, 6, 10},
                                         Pictures{k132x43, 1, 10}),
                         [](const testing::TestParamInfo<Pictures>& info) {
                           return std::string(info.param.At.Name) + "Pictures" +
                                  std::to_string(info.param.First) + "To" + std::to_string(info.param.Last);
                         });

// Every way out of a run in a 100 x 30 window gives the terminal back
// scrolling its whole screen, with its settings as before.
struct WayOut {
  const char* Name;
  std::vector<std::string> Env;
  bool InputEnds;  // standard input a pipe that ends at once
  std::function<void(VtHarness&)> End;  // from the main menu; null: the run ends by itself
  int Code;
};

const WayOut kWaysOut[] = {
    {"EscInTheMainMenu", {}, false, [](VtHarness& h) { h.Send(keys::Esc); }, 0},
    {"XInTheMainMenu", {}, false, [](VtHarness& h) { h.Send("x"); }, 0},
    // No working directory can be made: the run-time's error end.
    {"ErrorExit", {"TMPDIR=/nonexistent/quire"}, false, nullptr, 217},
    {"EndOfInput", {}, true, nullptr, 0},
    {"Sigterm", {}, false, [](VtHarness& h) { h.SendSignal(SIGTERM); }, 128 + SIGTERM},
    {"Sigint", {}, false, [](VtHarness& h) { h.SendSignal(SIGINT); }, 128 + SIGINT},
};

class WaysOutAtSize : public testing::TestWithParam<WayOut> {};

TEST_P(WaysOutAtSize, GiveTheWholeScreenBack) {
  const WayOut& way = GetParam();
  VtHarness h;
  RunOptions options;
  options.Args = {"--silent"};
  options.Cols = 100;
  options.Rows = 30;
  options.Env.insert(options.Env.end(), way.Env.begin(), way.Env.end());
  if (way.InputEnds) options.Input = "";
  ASSERT_TRUE(h.Start(QUIRE_BINARY, options));
  if (way.End) {
    ASSERT_TRUE(h.WaitUntil([&] { return BarShows(h, kMainBar, 0, kMainAnsi); }, "the main menu"));
    way.End(h);
  }
  const ExitStatus s = h.WaitExit();
  EXPECT_TRUE(s.Exited && s.Code == way.Code) << s.Describe() << "\n" << h.Dump();
  EXPECT_EQ(h.CountInRawOutput("\x1b[1;25r"), 1u);  // it was limited
  EXPECT_TRUE(h.ScrollsWholeScreen());
  termios after{};
  if (h.ReadTermios(after)) {  // not after a hang-up
    EXPECT_TRUE(SameTermios(h.TermiosBefore(), after)) << TermiosDiff(h.TermiosBefore(), after);
  }
  EXPECT_EQ(h.TmpDirEntries(), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Ends, WaysOutAtSize, testing::ValuesIn(kWaysOut), named_cases::CaseName);

// Output that is no terminal: nothing is limited and nothing wraps by hand.
TEST(WindowSize, OutputToAPipeIsLeftAsItIs) {
  VtHarness h;
  RunOptions options;
  options.Args = {"--silent"};
  options.Cols = 100;
  options.Rows = 30;
  options.StdoutToPipe = true;
  ASSERT_TRUE(h.Start(QUIRE_BINARY, options));
  ASSERT_TRUE(h.WaitUntil([&] { return h.PipeOutput().find("e x i t") != std::string::npos; }, "the main menu"));
  h.SendSignal(SIGTERM);
  h.WaitExit();
  EXPECT_EQ(h.PipeOutput().find("\x1b[1;25r"), std::string::npos);
  EXPECT_EQ(h.PipeOutput().find("\b\r\n"), std::string::npos);
  EXPECT_EQ(h.RawOutput(), "");
}

// The PC's glyphs below 0x20 (faces, suits, arrows, notes) are cells like
// any letter: each comes straight after a full row, so at 80 x 25 it wraps
// to column 1 of the next row, and must in a bigger window too, whether the
// terminal shows code page 437 itself or through the translator.
constexpr unsigned char kLowGlyphs[] = {0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x10, 0x11, 0x12, 0x13,
                                        0x14, 0x15, 0x16, 0x17, 0x19, 0x1C, 0x1D, 0x1E, 0x1F};

// 80 letters, then rows of a glyph and 79 letters, the last row a glyph and "B".
std::string GlyphsAfterFullRows() {
  std::string screen(80, 'A');
  for (unsigned char g : kLowGlyphs)
    screen += static_cast<char>(g) + (g == kLowGlyphs[std::size(kLowGlyphs) - 1] ? std::string("B") : std::string(79, 'a'));
  return screen;
}

struct Terminal {
  const char* Name;
  bool Translated;
};

class GlyphScreenAtSize : public testing::TestWithParam<Terminal> {};

TEST_P(GlyphScreenAtSize, WrapsEveryGlyphAsAt80x25) {
  char pattern[] = "/tmp/quire-glyphs-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const std::string file = std::string(pattern) + "/glyphs.ans";
  std::ofstream(file, std::ios::binary) << GlyphsAfterFullRows();
  VtHarness small, big;
  for (VtHarness* h : {&small, &big}) {
    RunOptions options;
    if (GetParam().Translated) {
      std::vector<std::string> words = CommandLine(SCREEN_DRIVER);
      words.push_back(file);
      options = Translated(words);
    } else {
      options.Args = {file};
    }
    if (h == &big) {
      options.Cols = k100x30.Cols;
      options.Rows = k100x30.Rows;
    }
    ASSERT_TRUE(h->Start(GetParam().Translated ? CP437PTY : SCREEN_DRIVER, options));
    ASSERT_TRUE(h->WaitForRowText(25, "screen done"));
    const ExitStatus s = h->WaitExit();
    EXPECT_TRUE(s.Exited && s.Code == 0) << s.Describe() << "\n" << h->Dump();
  }
  // At 80 x 25 every glyph starts its own row.
  for (size_t i = 0; i < std::size(kLowGlyphs); ++i) {
    const int row = int(i) + 2;
    if (GetParam().Translated)
      EXPECT_EQ(small.CodePointAt(1, row), Cp437CodePoint(kLowGlyphs[i])) << small.Dump();
    else
      EXPECT_EQ(small.CharAt(1, row), kLowGlyphs[i]) << small.Dump();
  }
  EXPECT_EQ(small.CharAt(2, int(std::size(kLowGlyphs)) + 1), 'B');
  EXPECT_EQ(Differences(small.Screen(), big.Screen(), false), "") << small.Dump() << big.Dump();
  std::error_code ec;
  std::filesystem::remove_all(pattern, ec);
}

INSTANTIATE_TEST_SUITE_P(Bigger, GlyphScreenAtSize,
                         testing::Values(Terminal{"Cp437Console", false}, Terminal{"ThroughTheTranslator", true}),
                         [](const testing::TestParamInfo<Terminal>& info) { return std::string(info.param.Name); });

}  // namespace
}  // namespace vt
