// The magazine as a job of a real interactive shell: stopped over the tracks
// menu and brought back with fg, every cell comes back as it was drawn, in
// the terminal's default colours or in colours a code set. Grey on black set
// by 37;40 and the default grey on black look alike here, but not on a
// terminal whose defaults are dark on light.
#include <signal.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/MenuChecks.h"
#include "tests/TranslatorChecks.h"
#include "tests/VtHarness.h"

namespace vt {
namespace {

// The cells where two screens differ as a reader sees them (letters in
// either case, since the bar's animation goes on; a cell never written as a
// blank), and the first of them. Colours count whole: the attribute and
// whether each colour is the default.
struct Differences {
  int Cells = 0;
  std::string First;
};

Differences Compare(const Cells& a, const Cells& b, bool defaults) {
  auto lower = [](char32_t c) -> char32_t { return c == 0 ? ' ' : c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c; };
  auto describe = [](const Cells& s, int col, int row) {
    return "U+" + std::to_string(s.CharAt(col, row)) + " attr " + std::to_string(s.AttrAt(col, row)) +
           (s.DefaultFgAt(col, row) ? " default" : " set") + " fg" +
           (s.DefaultBgAt(col, row) ? " default" : " set") + " bg";
  };
  Differences d;
  for (int row = 1; row <= a.Rows; ++row)
    for (int col = 1; col <= a.Cols; ++col) {
      const bool same = lower(a.CharAt(col, row)) == lower(b.CharAt(col, row)) &&
                        a.AttrAt(col, row) == b.AttrAt(col, row) &&
                        (!defaults || (a.DefaultFgAt(col, row) == b.DefaultFgAt(col, row) &&
                                       a.DefaultBgAt(col, row) == b.DefaultBgAt(col, row)));
      if (same) continue;
      if (d.Cells++ == 0)
        d.First = "(" + std::to_string(col) + ", " + std::to_string(row) + "): " + describe(a, col, row) +
                  ", then " + describe(b, col, row);
    }
  return d;
}

// The words of a command line as the shell reads them back.
std::string ShellWords(const std::vector<std::string>& words) {
  std::string line;
  for (const std::string& w : words) line += (line.empty() ? "'" : " '") + w + "'";
  return line;
}

TEST(RedrawColours, StoppedAndBroughtBackWithFgEachCellHasTheColoursItWasDrawnIn) {
  VtHarness h;
  RunOptions o;
  o.Args = {"--norc", "--noprofile", "+o", "history", "-i"};
  o.Env = {"TERM=linux", "PS1=$ ", "HOME=/nonexistent"};
  o.Native = true;
  ASSERT_TRUE(h.Start("/bin/bash", o));
  ASSERT_TRUE(h.WaitForText("$ "));
  h.Send(ShellWords(Magazine()) + "\r");
  ASSERT_TRUE(h.WaitUntil([&] { return MainMenuShows(h, 0); }, "the main menu"));
  h.Send("t");
  ASSERT_TRUE(h.WaitUntil([&] { return TracksMenuShows(h, 0); }, "the tracks menu"));
  h.Pump(300);
  const pid_t quire = ChildOf(h.Pid());
  ASSERT_GT(quire, 0);
  struct Leftover {
    pid_t Pid;
    ~Leftover() {
      if (testing::Test::HasFailure()) kill(Pid, SIGKILL);
    }
  } leftover{quire};
  const Cells before = h.Screen();

  kill(quire, SIGTSTP);
  ASSERT_TRUE(h.WaitForText("Stopped"));
  ASSERT_EQ(StateOf(quire), 'T');
  h.Send("fg\r");
  ASSERT_TRUE(h.WaitUntil([&] { return Compare(before, h.Screen(), false).Cells == 0; },
                          "the screen from before the stop"))
      << Compare(before, h.Screen(), false).First;
  // The rest of the redraw may still be on its way.
  EXPECT_TRUE(h.WaitUntil([&] { return Compare(before, h.Screen(), true).Cells == 0; },
                          "each cell in its default or set colours from before the stop"))
      << Compare(before, h.Screen(), true).Cells << " cells differ, the first at "
      << Compare(before, h.Screen(), true).First;

  h.Send("x");
  // The shell reads again once the magazine is gone, which leaves nothing typed before.
  ASSERT_TRUE(h.WaitUntil([&] { return ChildOf(h.Pid()) < 0 && h.RowText(h.CursorRow()).starts_with("$ "); },
                          "the shell's prompt after the magazine"));
  h.Send("exit\r");
  const ExitStatus s = h.WaitExit();
  EXPECT_TRUE(s.Exited && s.Code == 0) << s.Describe() << "\n" << h.Dump();
  EXPECT_NE(h.RawOutput().find("thanks for reading kestrel magazine"), std::string::npos);
  EXPECT_EQ(h.TmpDirEntries(), std::vector<std::string>{});
}

}  // namespace
}  // namespace vt
