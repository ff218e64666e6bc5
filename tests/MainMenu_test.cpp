// The main menu and the hot keys as the reader meets them: the real program
// with --silent in a pseudo-terminal, its screen read back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/MenuChecks.h"
#include "tests/VtHarness.h"

namespace vt {
namespace {

class Magazine {
 public:
  explicit Magazine(std::vector<std::string> args = {"--silent"}) { started = h.Start(QUIRE_BINARY, args); }

  bool MenuShows(int high, Colours colours = kMainAnsi) const {
    const Bar& b = kMainBar;
    if (!BarShows(h, b, high, colours)) return false;
    // The seventh row of the bar stays blank.
    return h.RowText(b.Y + 6).substr(size_t(b.X - 1), size_t(b.Width)) == std::string(size_t(b.Width), ' ');
  }

  bool WaitMenu(int high, Colours colours = kMainAnsi) {
    return h.WaitUntil([&] { return MenuShows(high, colours); },
                       "the main menu with entry " + std::to_string(high) + " highlighted");
  }

  bool TracksShow(int high) const { return TracksMenuShows(h, high); }

  bool WaitTracks(int high) {
    return h.WaitUntil([&] { return TracksShow(high); },
                       "the tracks menu with entry " + std::to_string(high) + " highlighted");
  }

  // Every draw of a bar's rows writes each entry's text once more.
  size_t Draws(const std::string& entry) const { return h.CountInRawOutput(entry); }

  // Sends Keys, then waits until the main menu's rows were drawn N more
  // times: a screen being played would swallow the next keys.
  bool SendAndWaitForMenuDraws(std::string_view keys, size_t n) {
    const size_t before = Draws("e x i t");
    h.Send(keys);
    return h.WaitUntil([&] { return Draws("e x i t") >= before + n; }, "the main menu drawn again");
  }

  void ExpectCleanExit() {
    const ExitStatus s = h.WaitExit();
    EXPECT_TRUE(s.Exited && s.Code == 0) << s.Describe() << "\n" << h.Dump();
    ExpectTerminalAsBefore(h);
    EXPECT_EQ(h.TmpDirEntries(), std::vector<std::string>{});
  }

  VtHarness h;
  bool started = false;
};

TEST(MainMenu, OpensOverItsScreenOnTheFirstEntry) {
  Magazine m;
  ASSERT_TRUE(m.started);
  ASSERT_TRUE(m.WaitMenu(0));
  // The menu screen is behind the bar.
  int drawn = 0;
  for (int row = 1; row <= kRows; ++row)
    for (int col = 1; col < kMainBar.X; ++col) drawn += m.h.CharAt(col, row) != ' ';
  EXPECT_GT(drawn, 100) << m.h.Dump();
  m.h.Send("x");
  m.ExpectCleanExit();
}

TEST(MainMenu, AsciiModeColours) {
  Magazine m({"--silent", "--ascii"});
  ASSERT_TRUE(m.WaitMenu(0, kAsciiColours));
  m.h.Send("X");
  m.ExpectCleanExit();
}

TEST(MainMenu, DownMovesTheBarAndEscLeavesThroughTheExitScreen) {
  Magazine m;
  ASSERT_TRUE(m.WaitMenu(0));
  m.h.Send(keys::Down);
  ASSERT_TRUE(m.WaitMenu(1));
  m.h.Send(keys::Down);
  ASSERT_TRUE(m.WaitMenu(2));
  m.h.Send(keys::Esc);
  m.ExpectCleanExit();
  EXPECT_EQ(m.h.CountInRawOutput("thanks for reading kestrel magazine"), 1u);
}

TEST(MainMenu, AnEntryChosenIsWhereTheNextPassStarts) {
  Magazine m;
  ASSERT_TRUE(m.WaitMenu(0));
  for (int i = 0; i < 4; ++i) m.h.Send(keys::Down);
  ASSERT_TRUE(m.WaitMenu(4));
  m.h.Send(keys::Enter);  // "a b o u t": its text in the viewer, which Esc leaves
  ASSERT_TRUE(m.h.WaitForText("a b o u t   k e s t r e l   m a g a z i n e"));
  ASSERT_TRUE(m.SendAndWaitForMenuDraws(keys::Esc, 1));
  ASSERT_TRUE(m.WaitMenu(4));
  m.h.Send(keys::Down);
  ASSERT_TRUE(m.WaitMenu(5));
  // Right (like Left) starts the menu again on the first entry.
  m.h.Send(keys::Right);
  ASSERT_TRUE(m.WaitMenu(0));
  m.h.Send(keys::Down);
  ASSERT_TRUE(m.WaitMenu(1));
  m.h.Send(keys::Left);
  ASSERT_TRUE(m.WaitMenu(0));
  m.h.Send("x");
  m.ExpectCleanExit();
}

TEST(MainMenu, ExitEntryLeaves) {
  Magazine m;
  ASSERT_TRUE(m.WaitMenu(0));
  for (int i = 0; i < 5; ++i) m.h.Send(keys::Down);
  ASSERT_TRUE(m.WaitMenu(5));
  m.h.Send(keys::Enter);
  m.ExpectCleanExit();
  EXPECT_EQ(m.h.CountInRawOutput("thanks for reading kestrel magazine"), 1u);
}

TEST(MainMenu, AnsiArtInAsciiModeShowsTheMessageAndWaitsForAKey) {
  Magazine m;
  ASSERT_TRUE(m.WaitMenu(0));
  m.h.Send("a");  // ASCII mode from now on; the menu keeps its ANSI screen and colours
  m.h.Send(keys::Down);
  m.h.Send(keys::Down);
  ASSERT_TRUE(m.WaitMenu(2));
  m.h.Send(keys::Enter);
  const std::string message = "even if you access the menu, you can't see the ansi art :p";
  ASSERT_TRUE(m.h.WaitUntil(
      [&] {
        return m.h.RowText(22).substr(11, message.size()) == message && m.h.AttrAt(12, 22) == 0x07 &&
               m.h.AttrAt(12 + int(message.size()) - 1, 22) == 0x07;
      },
      "the message at (12, 22) in light grey"));
  // It waits: still there a moment later, then a key brings the menu back.
  m.h.Pump(300);
  EXPECT_EQ(m.h.RowText(22).substr(11, message.size()), message);
  ASSERT_TRUE(m.SendAndWaitForMenuDraws(" ", 1));
  ASSERT_TRUE(m.WaitMenu(2));
  m.h.Send("x");
  m.ExpectCleanExit();
}

TEST(MainMenu, TracksMenuOverTheMenuThenBackToIt) {
  Magazine m;
  ASSERT_TRUE(m.WaitMenu(0));
  m.h.Send("t");
  ASSERT_TRUE(m.WaitTracks(0));
  EXPECT_EQ(m.h.CountInRawOutput("Tracks..."), 1u);
  // T, M and H do nothing inside it: no second header, no help screen.
  const size_t before = m.Draws("[ c l o s e ]");
  m.h.Send("T");
  m.h.Send("m");
  m.h.Send("h");
  m.h.Send(keys::Down);
  ASSERT_TRUE(m.WaitTracks(1));
  ASSERT_TRUE(m.h.WaitUntil([&] { return m.Draws("[ c l o s e ]") >= before + 3; }, "three keys handled"));
  m.h.Pump(300);
  EXPECT_TRUE(m.TracksShow(1)) << m.h.Dump();
  EXPECT_EQ(m.h.CountInRawOutput("Tracks..."), 1u);
  // Esc does not close it: the bar comes back on the first entry.
  m.h.Send(keys::Esc);
  ASSERT_TRUE(m.WaitTracks(0));
  // Choosing a track with --silent does nothing but show the bar again there.
  m.h.Send(keys::Down);
  m.h.Send(keys::Enter);
  ASSERT_TRUE(m.WaitTracks(1));
  for (int i = 0; i < 4; ++i) m.h.Send(keys::Down);
  ASSERT_TRUE(m.WaitTracks(5));
  // The menu screen at once, then the main menu's bar on it.
  ASSERT_TRUE(m.SendAndWaitForMenuDraws(keys::Enter, 1));
  ASSERT_TRUE(m.WaitMenu(0));
  EXPECT_NE(m.h.RowText(1).substr(10, 9), "Tracks...");
  m.h.Send("M");
  ASSERT_TRUE(m.WaitTracks(0));
  m.h.Send("x");
  m.ExpectCleanExit();
}

}  // namespace
}  // namespace vt
