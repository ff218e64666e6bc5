// Every screen the executable carries, played through the program's own
// screen player into the shadow screen (descriptor 1 on a memory file), and
// checked the way the menus, the marker scan and the reader depend on.
#include <gtest/gtest.h>
#include <unistd.h>

#include <sstream>
#include <string>
#include <vector>

#include "console/zConsole.h"
#include "quire/ScreenPlayer.h"
#include "quire/ScreenWipes.h"
#include "resources/ResourceTable.h"
#include "tests/support/TestConsole.h"

namespace {

bool IsGallery(const std::string& name) {
  return name.size() > 3 && name.rfind("ART", 0) == 0 &&
         name.find_first_not_of("0123456789", 3) == std::string::npos;
}

bool IsAscii(const std::string& name) {
  return name.size() > 4 && name.compare(name.size() - 4, 4, "_ASC") == 0;
}

// The screens of resources/screens whose names pass Keep.
std::vector<std::string> ScreenNames(bool (*Keep)(const std::string&)) {
  std::vector<std::string> names;
  std::stringstream list(SCREEN_NAMES);
  for (std::string name; std::getline(list, name, ',');)
    if (!name.empty() && Keep(name)) names.push_back(name);
  return names;
}

// The resource's bytes, up to the Ctrl-Z that ends what is shown.
std::string Shown(const EmbeddedResource& r) {
  std::string s(reinterpret_cast<const char*>(r.Data), r.Size);
  return s.substr(0, s.find('\x1a'));
}

TestConsole* g_console;
bool g_overflow;

// The cursor below row 25: a wrap off column 80 of row 25 is still on the
// screen (a terminal holds it back), a line feed from row 25 or anything
// drawn further down is not.
void CheckRow() {
  const Byte y = ConsoleOut->CursorY;
  if (y < 26) return;
  const std::string sent = g_console->Sent(false);
  if (y > 26 || ConsoleOut->CursorX > 1 || (!sent.empty() && sent.back() == '\n')) g_overflow = true;
}

class Screen : public testing::TestWithParam<std::string> {
 protected:
  void SetUp() override {
    res = FindEmbeddedResource(GetParam());
    ASSERT_NE(res, nullptr) << GetParam() << " is not embedded";
    path = console.File("screen.ans", std::string(reinterpret_cast<const char*>(res->Data), res->Size));
  }
  void TearDown() override { PlayerPause = Delay; }

  // Plays the screen on a cleared screen, as the program shows it.
  void Play() {
    SetForeground(7);
    ClearScreen();
    console.Mark();
    PlayScreen(path, 0);
  }

  int CountOnScreen(char c) const {
    int n = 0;
    for (int y = 1; y <= 25; ++y)
      for (int x = 1; x <= 80; ++x) n += GetCharAt(static_cast<Byte>(x), static_cast<Byte>(y)) == c;
    return n;
  }

  TestConsole console;
  const EmbeddedResource* res = nullptr;
  std::string path;
};

// Gallery pictures may scroll; every other screen must not.
class FitsTheScreen : public Screen {};

TEST_P(FitsTheScreen, EndsWithinRowsOneTo25) {
  // The writer's window opened down to row 50 lets the cursor show where the
  // drawing would go; at speed 1 it is looked at before every byte.
  g_console = &console;
  g_overflow = false;
  PlayerPause = [](Word) { CheckRow(); };
  ConsoleOut->WindowBottom = 50;
  SetForeground(7);
  ClearScreen();
  console.Mark();
  PlayScreen(path, 1);
  CheckRow();
  ConsoleOut->WindowBottom = 25;
  EXPECT_FALSE(g_overflow) << GetParam() << " draws past row 25";
}

struct Area {
  const char* Screen;
  int X, Y, W, H;
};

// The menus draw their bars there, in ASCII mode too.
const Area kAreas[] = {{"MENU", 53, 10, 17, 7},       {"ARTICLES", 18, 14, 44, 7},
                       {"TUTORS", 18, 14, 44, 7},     {"ANSI", 53, 8, 18, 11},
                       {"MENU_ASC", 53, 10, 17, 7},   {"ARTICLES_ASC", 18, 14, 44, 7},
                       {"TUTORS_ASC", 18, 14, 44, 7}, {"ANSI_ASC", 53, 8, 18, 11}};

bool HasMenuBar(const std::string& name) {
  for (const Area& a : kAreas)
    if (name == a.Screen) return true;
  return false;
}

class MenuScreen : public Screen {};

TEST_P(MenuScreen, BarAreaIsBlackBlanks) {
  const Area* area = nullptr;
  for (const Area& a : kAreas)
    if (GetParam() == a.Screen) area = &a;
  Play();
  int bad = 0;
  for (int y = area->Y; y < area->Y + area->H; ++y)
    for (int x = area->X; x < area->X + area->W; ++x) {
      const char c = GetCharAt(static_cast<Byte>(x), static_cast<Byte>(y));
      const Byte a = GetAttrAt(static_cast<Byte>(x), static_cast<Byte>(y));
      if (c != ' ' || (a != 0 && a != 7)) {
        if (++bad <= 5) ADD_FAILURE() << GetParam() << " (" << x << "," << y << "): char " << int(Byte(c)) << " attr " << int(a);
      }
    }
  EXPECT_EQ(bad, 0) << GetParam() << ": cells under the menu bar that are not black blanks";
}

// A menu's screen follows a wipe that may leave the cursor where the last
// screen ended; the screen must draw the same from there as on a cleared one.
TEST_P(MenuScreen, DrawsTheSameAfterAWipeThatKeepsTheCursor) {
  Play();
  std::vector<std::pair<char, Byte>> clean;
  for (int y = 1; y <= 25; ++y)
    for (int x = 1; x <= 80; ++x)
      clean.emplace_back(GetCharAt(Byte(x), Byte(y)), GetAttrAt(Byte(x), Byte(y)));
  MoveCursor(70, 24);
  WipeQuadrants();
  PlayScreen(path, 0);
  int bad = 0;
  for (int y = 1; y <= 25; ++y)
    for (int x = 1; x <= 80; ++x) {
      const auto& want = clean[size_t((y - 1) * 80 + x - 1)];
      if (GetCharAt(Byte(x), Byte(y)) != want.first || GetAttrAt(Byte(x), Byte(y)) != want.second)
        if (++bad <= 3) ADD_FAILURE() << GetParam() << " differs at (" << x << "," << y << ")";
    }
  EXPECT_EQ(bad, 0) << GetParam() << ": cells that differ from the screen played on a cleared screen";
}

bool IsHeader(const std::string& name) { return name == "ARTICLE_HDR" || name == "ARTICLE_HDR_ASC"; }

class HeaderScreen : public Screen {};

TEST_P(HeaderScreen, HoldsExactlyTheFiveMarkers) {
  const int col = GetParam() == "ARTICLE_HDR" ? 30 : 34;
  Play();
  EXPECT_EQ(CountOnScreen('!'), 5) << GetParam();
  const int at[5][2] = {{col, 2}, {col, 3}, {col, 4}, {1, 7}, {79, 22}};
  for (const auto& p : at)
    EXPECT_EQ(GetCharAt(static_cast<Byte>(p[0]), static_cast<Byte>(p[1])), '!')
        << GetParam() << " (" << p[0] << "," << p[1] << ")";
}

class AsciiScreen : public Screen {};

TEST_P(AsciiScreen, IsPlainAscii) {
  // The opening colour codes and a form feed that clears and homes.
  const std::string shown = Shown(*res);
  ASSERT_EQ(shown.substr(0, 7), "|07|16\f") << GetParam();
  for (size_t i = 7; i < shown.size(); ++i) {
    const auto b = static_cast<unsigned char>(shown[i]);
    const bool ok = (b >= 0x20 && b < 0x7F) || b == '\r' || b == '\n';
    ASSERT_TRUE(ok) << GetParam() << ": byte " << int(b) << " at offset " << i;
  }
  Play();
  for (int y = 1; y <= 25; ++y)
    for (int x = 1; x <= 80; ++x)
      ASSERT_LT(static_cast<unsigned char>(GetCharAt(static_cast<Byte>(x), static_cast<Byte>(y))), 0x80)
          << GetParam() << " (" << x << "," << y << ")";
}

std::string NameOf(const testing::TestParamInfo<std::string>& info) { return info.param; }

INSTANTIATE_TEST_SUITE_P(Embedded, FitsTheScreen,
                         testing::ValuesIn(ScreenNames([](const std::string& n) { return !IsGallery(n); })), NameOf);
INSTANTIATE_TEST_SUITE_P(Embedded, MenuScreen, testing::ValuesIn(ScreenNames(HasMenuBar)), NameOf);
INSTANTIATE_TEST_SUITE_P(Embedded, HeaderScreen, testing::ValuesIn(ScreenNames(IsHeader)), NameOf);
INSTANTIATE_TEST_SUITE_P(Embedded, AsciiScreen, testing::ValuesIn(ScreenNames(IsAscii)), NameOf);

TEST(Screens, EveryScreenTheProgramShowsIsEmbedded) {
  std::vector<std::string> wanted = {"LOGO",   "LOGO_ASC",   "HELP",     "EXIT",         "EXIT_ASC",
                                     "MENU",   "MENU_ASC",   "ANSI",     "ANSI_ASC",     "ABOUT",
                                     "ABOUT_ASC", "EDIT",    "EDIT_ASC", "TUTORS",       "TUTORS_ASC",
                                     "ARTICLES", "ARTICLES_ASC", "ARTICLE_HDR", "ARTICLE_HDR_ASC"};
  for (int i = 1; i <= 10; ++i) wanted.push_back("ART" + std::to_string(i));
  for (const auto& name : wanted) EXPECT_NE(FindEmbeddedResource(name), nullptr) << name;
}

}  // namespace
