// The logo as the reader sees it: the real binary in a pseudo-terminal, its
// screen compared cell by cell with the shadow screen that the same resource
// leaves when the program's own player draws it here in-process.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/zConsole.h"
#include "quire/ProgramState.h"
#include "quire/Resources.h"
#include "quire/ScreenPlayer.h"
#include "tests/VtHarness.h"
#include "tests/support/TestConsole.h"

namespace vt {
namespace {

struct Cells {
  uint8_t Ch[kRows][kCols];
  uint8_t Attr[kRows][kCols];
};

// The shadow screen after the resource is played on a cleared screen.
Cells PlayedHere(const std::string& name) {
  Cells c{};
  TestConsole console;
  WorkDir = console.Dir();
  PlayerPause = [](Word) {};
  SetForeground(7);
  ClearScreen();
  WriteResource(name, WorkFile("screen.ans"));
  PlayScreen(WorkFile("screen.ans"), 0);
  for (int y = 1; y <= kRows; ++y)
    for (int x = 1; x <= kCols; ++x) {
      c.Ch[y - 1][x - 1] = static_cast<uint8_t>(GetCharAt(static_cast<Byte>(x), static_cast<Byte>(y)));
      c.Attr[y - 1][x - 1] = GetAttrAt(static_cast<Byte>(x), static_cast<Byte>(y));
    }
  PlayerPause = Delay;
  WorkDir.clear();
  return c;
}

// The first cell where the terminal differs, or empty when none does.
std::string FirstDifference(const VtHarness& h, const Cells& want) {
  for (int y = 1; y <= kRows; ++y)
    for (int x = 1; x <= kCols; ++x) {
      const uint8_t ch = want.Ch[y - 1][x - 1];
      const uint8_t attr = want.Attr[y - 1][x - 1];
      if (h.CharAt(x, y) != ch || h.AttrAt(x, y) != attr)
        return "(" + std::to_string(x) + "," + std::to_string(y) + "): terminal " + std::to_string(h.CharAt(x, y)) +
               "/" + std::to_string(h.AttrAt(x, y)) + ", shadow " + std::to_string(ch) + "/" + std::to_string(attr);
    }
  return {};
}

struct LogoCase {
  std::vector<std::string> Args;
  const char* Resource;
};

void PrintTo(const LogoCase& c, std::ostream* os) { *os << c.Resource; }

class Logo : public testing::TestWithParam<LogoCase> {};

TEST_P(Logo, LandsOnTheTerminalAsTheShadowScreenSaysAndLeavesNothingBehind) {
  const Cells want = PlayedHere(GetParam().Resource);
  VtHarness h;
  ASSERT_TRUE(h.Start(QUIRE_BINARY, GetParam().Args));
  std::string diff;
  EXPECT_TRUE(h.WaitUntil([&] { return (diff = FirstDifference(h, want)).empty(); },
                          std::string("the ") + GetParam().Resource + " screen"))
      << diff;
  // Esc until the program has gone: it stops a screen being drawn, and
  // leaves a menu.
  for (int i = 0; i < 40 && h.Running(); ++i) {
    h.Send(keys::Esc);
    h.Pump(250);
  }
  ExitStatus s = h.WaitExit();
  EXPECT_TRUE(s.Exited && s.Code == 0) << s.Describe();
  ExpectTerminalAsBefore(h);
  EXPECT_EQ(h.TmpDirEntries(), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Modes, Logo,
                         testing::Values(LogoCase{{"--silent"}, "LOGO"}, LogoCase{{"--silent", "--ascii"}, "LOGO_ASC"}),
                         [](const testing::TestParamInfo<LogoCase>& info) {
                           return std::string(info.param.Args.size() == 1 ? "Ansi" : "Ascii");
                         });

}  // namespace
}  // namespace vt
