// The global hot keys that change the reader's settings, and the keys that
// stay quiet where they must (the menus themselves: tests/MainMenu_test).
#include "quire/HotKeys.h"

#include <gtest/gtest.h>

#include <string>

#include "quire/ProgramState.h"
#include "tests/support/TestConsole.h"

namespace {

class HotKeys : public testing::Test {
 protected:
  void TearDown() override {
    DisplaySpeed = 30;
    ScreenSuffix.clear();
    TracksMenuOpen = false;
    Silent = false;
  }

  // Presses the keys; what they drew.
  std::string Press(const std::string& keys) {
    console.Mark();
    for (char k : keys) GlobalHotKey(k, 0);
    return console.Sent();
  }

  TestConsole console;
};

TEST_F(HotKeys, DisplaySpeedBy20NeverBelow0) {
  struct Case {
    const char* Keys;
    int32_t Speed;
  };
  for (const Case& c : {Case{"-", 10}, Case{"--", 0}, Case{"---", 0}, Case{"+", 50}, Case{"++-", 50},
                        Case{"---+", 20}}) {
    DisplaySpeed = 30;
    Press(c.Keys);
    EXPECT_EQ(DisplaySpeed, c.Speed) << c.Keys;
  }
}

TEST_F(HotKeys, AsciiModeOnAndOffInEitherCase) {
  EXPECT_EQ(Press("a"), "");
  EXPECT_EQ(ScreenSuffix, "_asc");
  Press("A");
  EXPECT_EQ(ScreenSuffix, "");
  Press("aA a");
  EXPECT_EQ(ScreenSuffix, "_asc");
}

TEST_F(HotKeys, TracksAndHelpStayShutWhileTheTracksMenuIsOpen) {
  TracksMenuOpen = true;
  EXPECT_EQ(Press("tTmMhH"), "");
  EXPECT_TRUE(TracksMenuOpen);
}

TEST_F(HotKeys, OtherKeysAndTheMusicKeyWithoutMusicDoNothing) {
  Silent = true;
  EXPECT_EQ(Press("pP\r\x1b qz1=*/\x08"), "");
  EXPECT_EQ(DisplaySpeed, 30);
  EXPECT_EQ(ScreenSuffix, "");
}

}  // namespace
