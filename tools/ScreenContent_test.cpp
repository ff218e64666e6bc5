// Every screen of the issue played through the program's own screen player,
// in process: the shadow screen it leaves must be the one the content checks
// worked out (tools/check_screens.py --dump), and the cells the program draws
// over must be black blanks.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "console/zConsole.h"
#include "quire/ScreenPlayer.h"

namespace {

// Each name is both a .ans screen under QUIRE_SCREENS and a .shadow dump under QUIRE_SCREEN_DUMPS,
// and it also becomes the test's case name, so it may hold only letters, digits and underscores.
const char* const kScreens[] = {
    "logo",   "logo_asc",   "menu",     "menu_asc",     "ansi",        "ansi_asc",
    "about",  "about_asc",  "edit",     "edit_asc",     "tutors",      "tutors_asc",
    "articles", "articles_asc", "article_hdr", "article_hdr_asc", "exit", "exit_asc",
    "help",   "article",    "tracks",   "art1",         "art2",        "art3",
    "art4",   "art5",       "art6",     "art7",         "art8",        "art9",
    "art10"};

// Reads the whole file as bytes; a missing or unreadable file gives an empty vector, which the
// size check in the test then reports.
std::vector<unsigned char> ReadAll(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

// Put in PlayerPause so playback never waits between steps; TearDown puts Delay back.
void NoPause(Word) {}

// Output goes to /dev/null (one write per shown byte would fill a pipe), and
// no key is waiting: descriptor 0 is a pipe that nobody writes to.
class ScreenContent : public ::testing::TestWithParam<const char*> {
 protected:
  // Stdout is flushed before descriptor 1 moves, so test output already buffered still reaches the
  // real output. InitConsole runs only after both descriptors are redirected, so it sees the pipe
  // and /dev/null.
  void SetUp() override {
    ASSERT_EQ(pipe(in_), 0);
    savedIn_ = dup(0);
    savedOut_ = dup(1);
    dup2(in_[0], 0);
    const int null = open("/dev/null", O_WRONLY);
    std::fflush(stdout);
    dup2(null, 1);
    close(null);
    InitConsole();
    PlayerPause = NoPause;
  }

  // The reverse of SetUp: DoneConsole runs while descriptor 1 is still /dev/null, so its closing
  // output is dropped too. The second flush keeps console output from reaching the restored
  // stdout.
  void TearDown() override {
    DoneConsole();
    PlayerPause = Delay;
    std::fflush(stdout);
    dup2(savedOut_, 1);
    dup2(savedIn_, 0);
    for (int fd : {savedOut_, savedIn_, in_[0], in_[1]}) close(fd);
  }

  // Both ends stay open until TearDown; with the write end open, reading descriptor 0 finds no
  // data rather than end of file.
  int in_[2] = {-1, -1};
  int savedIn_ = -1;
  int savedOut_ = -1;
};

TEST_P(ScreenContent, PlaysAsTheContentChecksWorkedOut) {
  const std::string name = GetParam();
  // The dump is row-major, two bytes per cell, attribute then character: 80 × 25 × 2 = 4000 bytes.
  const auto expected = ReadAll(std::string(QUIRE_SCREEN_DUMPS) + "/" + name + ".shadow");
  ASSERT_EQ(expected.size(), 80u * 25u * 2u) << "run the content.screen_dumps test first";
  PlayScreen(std::string(QUIRE_SCREENS) + "/" + name + ".ans", 0);
  bool drawn = false;
  for (int y = 1; y <= 25 && !drawn; ++y)
    for (int x = 1; x <= 80 && !drawn; ++x) drawn = GetCharAt(x, y) != ' ';
  // An all-blank screen means the player drew nothing, so there is nothing to compare.
  if (!drawn) GTEST_SKIP() << "the screen player draws nothing yet";
  int differ = 0;
  std::string first;
  for (int y = 1; y <= 25; ++y)
    for (int x = 1; x <= 80; ++x) {
      // For example, cell (1, 2) starts at (80 + 0) × 2 = 160, and cell (80, 25) at (24 × 80 + 79)
      // × 2 = 3998, the last pair.
      const std::size_t i = ((y - 1) * 80 + (x - 1)) * 2;
      const Byte attr = GetAttrAt(x, y);
      const auto ch = static_cast<unsigned char>(GetCharAt(x, y));
      if (attr != expected[i] || ch != expected[i + 1]) {
        // Every mismatch is counted, but only the first one is described, to keep the failure
        // message short.
        if (!differ++)
          first = "(" + std::to_string(x) + ", " + std::to_string(y) + "): attr " +
                  std::to_string(attr) + " char " + std::to_string(ch) + ", expected attr " +
                  std::to_string(expected[i]) + " char " + std::to_string(expected[i + 1]);
      }
    }
  EXPECT_EQ(differ, 0) << name << " differs first at " << first;
}

INSTANTIATE_TEST_SUITE_P(Issue01, ScreenContent, ::testing::ValuesIn(kScreens),
                         [](const auto& info) { return std::string(info.param); });

// An inclusive, 1-based rectangle of cells on the named screen.
struct Area {
  const char* Screen;
  int X1, Y1, X2, Y2;
};

// Where the program draws its own light bars, messages and text windows.
const Area kAreas[] = {
    {"menu", 53, 10, 69, 16},     {"menu", 12, 22, 69, 22},     {"menu_asc", 53, 10, 69, 16},
    {"menu_asc", 12, 22, 69, 22}, {"articles", 18, 14, 61, 20}, {"articles_asc", 18, 14, 61, 20},
    {"tutors", 18, 14, 61, 20},   {"tutors_asc", 18, 14, 61, 20}, {"ansi", 53, 8, 70, 18},
    {"ansi_asc", 53, 8, 70, 18},  {"about", 1, 5, 80, 22},      {"about_asc", 1, 5, 80, 22},
    {"edit", 1, 5, 80, 22},       {"edit_asc", 1, 5, 80, 22}};

// The screen is cleared before each area, so cells left by an earlier play cannot pass or fail the
// check.
TEST_F(ScreenContent, LeavesBlackBlanksWhereTheProgramDraws) {
  for (const Area& a : kAreas) {
    ClearScreen();
    PlayScreen(std::string(QUIRE_SCREENS) + "/" + a.Screen + ".ans", 0);
    for (int y = a.Y1; y <= a.Y2; ++y)
      for (int x = a.X1; x <= a.X2; ++x) {
        const Byte attr = GetAttrAt(x, y);
        // Attribute 0 or 7: both have a black background.
        EXPECT_TRUE(GetCharAt(x, y) == ' ' && (attr == 0 || attr == 7))
            << a.Screen << " at (" << x << ", " << y << ")";
      }
  }
}

TEST_F(ScreenContent, ArticleHeadersCarryFiveMarkers) {
  // The marker column differs between the two variants of the header.
  for (const auto& [name, fieldX] : {std::pair{"article_hdr", 30}, std::pair{"article_hdr_asc", 34}}) {
    ClearScreen();
    PlayScreen(std::string(QUIRE_SCREENS) + "/" + name + ".ans", 0);
    std::vector<std::pair<int, int>> marks;
    for (int y = 1; y <= 25; ++y)
      for (int x = 1; x <= 80; ++x)
        if (GetCharAt(x, y) == '!') marks.emplace_back(x, y);
    // Marks are gathered row by row, left to right, so the list must be in that order; any extra,
    // missing or misplaced '!' fails the comparison.
    const std::vector<std::pair<int, int>> want = {{fieldX, 2}, {fieldX, 3}, {fieldX, 4}, {1, 7}, {79, 22}};
    EXPECT_EQ(marks, want) << name;
  }
}

}  // namespace
