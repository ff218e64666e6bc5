// The section menus as the reader sees them: each menu's entries over its
// screen, and a chosen entry's header fields and text, read back from the
// bytes the console sent. The menus run in a child on the fixture screens
// and texts; keys go in as what they wait for comes out.
#include "quire/TextSections.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "quire/ProgramState.h"
#include "tests/support/TestConsole.h"
#include "tests/support/TestScreen.h"

namespace {

using testchild::Child;
using testchild::RunChild;
using testchild::Say;

// One entry as the reader is to see it: its label in the menu, then the
// title and category in the header of the text it opens.
struct Shown {
  const char* Label;
  const char* Text;  // the text resource
  const char* Title;
  const char* Category;
};

const Shown kArticleRows[6] = {
    {"d a   n e w s", "news", "news from the scene", "info/gossip"},
    {"the fall of hacker groups - [lowbaud]", "article1", "the fall of hacker groups", "community/groups"},
    {"ansi art is back...", "article2", "ansi art is back", "ansi/ascii"},
    {"programmer or googler?", "article3", "programmer or googler", "programming/ethics"},
    {"remembering bbs life at 2400bps", "article7", "remembering bbs life at 2400bps", "bbs/history"},
    {"the rise of retrocomputing", "article8", "the rise of retrocomputing", "retro/computing"},
};

const Shown kTutorRows[6] = {
    {"[bgn] hexeditors", "article4", "hex editor [basic]", "cracking/programming"},
    {"[bgn] assembly", "article5", "assembly x01 [basic]", "programming"},
    {"[avg] free pascal installation", "article6", "free pascal installation", "programming"},
    {"[avg] record terminal connection", "tutor1", "record terminal connection", "script/terminal/bbs"},
    {"[adv] send sms msg, from your bbs", "tutor2", "send sms msg, from your bbs", "script/terminal/bbs"},
    {"[adv] 3d programming algorithm", "tutor3", "3d programming algorithm", "programming/algorithm"},
};

const char kBack[] = "[ b a c k ]";

struct Colours {
  Byte High, Normal;
};
constexpr Colours kAsciiColours{0x0F, 0x07};

struct Menu {
  const char* Name;
  void (*Run)();
  const Shown* Rows;
  const TArticleEntry* Entries;  // the program's table, for the authors it chose
  Colours Ansi;
  const char* ScreenFile;
  const char* Screen[2];  // the first row of its ANSI and ASCII screens
};

const Menu kArticles{"Articles", ArticlesMenu, kArticleRows, ArticleEntries, {0x0A, 0x02}, "articles.ans",
                      {"ARTICLES fixture", "articles ascii fixture"}};
const Menu kTutors{"Tutors", TutorsMenu, kTutorRows, TutorEntries, {0x0C, 0x04}, "tutors.ans",
                    {"TUTORS fixture", "tutors ascii fixture"}};

constexpr int kBarX = 18, kBarY = 14, kBarWidth = 44;

std::string Lower(std::string s) {
  for (char& c : s) c = char(tolower(static_cast<unsigned char>(c)));
  return s;
}

// How the bar differs from the menu's seven labels padded to its width,
// entry High in the high colour on every cell and the others in the normal
// one; empty when it does not. The highlighted letters may be in either case
// (the animation).
std::string BarDiff(const TestScreen& screen, const Menu& menu, int high, Colours colours) {
  for (int i = 0; i < 7; ++i) {
    std::string want = i < 6 ? menu.Rows[i].Label : kBack;
    want.resize(kBarWidth, ' ');
    const std::string row = Lower(screen.Text(kBarX, kBarY + i, kBarWidth));
    if (row != want) return "row " + std::to_string(kBarY + i) + " shows \"" + row + "\"";
    const Byte attr = i == high ? colours.High : colours.Normal;
    for (int x = kBarX; x < kBarX + kBarWidth; ++x)
      if (screen.Attr(x, kBarY + i) != attr)
        return "(" + std::to_string(x) + ", " + std::to_string(kBarY + i) + ") in colour " +
               std::to_string(screen.Attr(x, kBarY + i)) + ", not " + std::to_string(attr);
  }
  return "";
}

std::string Rows(const TestScreen& screen) {
  std::string all;
  for (int y = 1; y <= 25; ++y) all += screen.Text(1, y, 80) + "\n";
  return all;
}

const char kDown[] = "\x1b[B";

std::string Downs(int n) {
  std::string keys;
  for (int i = 0; i < n; ++i) keys += kDown;
  return keys;
}

// The viewer draws its scroll bar after the rows: the thumb's cell at the top
// of the window's last column, in grey, comes last.
constexpr int kThumbX = 79, kThumbY = 7;
constexpr Byte kThumbAttr = 0x70;

// One visit of entry Entry: the menu on entry 0, the entry's article, Esc,
// the menu again on that entry, then "[ b a c k ]". Fed the child's output
// as it comes; each stage waits until its drawing is done, keeps the output
// of that moment and keys the program on.
struct Visit {
  Visit(const Menu& Menu, int Entry, bool Ascii)
      : menu(Menu), entry(Entry), colours(Ascii ? kAsciiColours : Menu.Ansi) {}

  const Menu& menu;
  const int entry;
  const Colours colours;

  enum Stage { kMenu, kArticle, kMenuAgain, kDone };
  int stage = kMenu;
  size_t from = 0;           // the output of this stage starts here
  std::string shown[kDone];  // the output at the end of each stage

  // What the stage waits for.
  std::string Awaited() const {
    if (stage == kArticle) return "the article's text and the viewer's scroll bar";
    return "the menu with entry " + std::to_string(stage == kMenu ? 0 : entry) + " highlighted";
  }

  std::string Line(int n) const { return std::string(menu.Rows[entry].Text) + " line " + std::to_string(n); }

  void operator()(const std::string& out, int keys) {
    if (stage == kDone) return;
    // Nothing to look at before the stage's last text has come.
    if (out.find(stage == kArticle ? Line(16) : kBack, from) == std::string::npos) return;
    const TestScreen screen(out);
    const int high = stage == kMenu ? 0 : entry;
    bool done = true;
    if (stage == kArticle) {
      done = screen.Attr(kThumbX, kThumbY) == kThumbAttr;
    } else {
      for (int x = kBarX; x < kBarX + kBarWidth; ++x) done = done && screen.Attr(x, kBarY + high) == colours.High;
    }
    if (!done) return;
    const std::string next = stage == kMenu ? Downs(entry) + "\r" : stage == kArticle ? "\x1b" : Downs(6 - entry) + "\r";
    shown[stage++] = out;
    from = out.size();
    EXPECT_EQ(write(keys, next.data(), next.size()), ssize_t(next.size()));
  }
};

struct Case {
  const Menu* M;
  int Entry;
  bool Ascii;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.M->Name << c.Entry << (c.Ascii ? " ascii" : ""); }

class SectionEntry : public testing::TestWithParam<Case> {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/quire-sections-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = std::string(pattern) + "/";
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  std::vector<std::string> Files() const {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir_)) names.push_back(e.path().filename());
    std::sort(names.begin(), names.end());
    return names;
  }

  std::string dir_;
};

TEST_P(SectionEntry, ShowsItsLabelThenItsHeaderAndTextThenTheMenuOnItAgain) {
  const Case& c = GetParam();
  const Menu& menu = *c.M;
  Visit visit(menu, c.Entry, c.Ascii);
  const Child child = RunChild(
      [&] {
        InitConsole();
        WorkDir = dir_;
        ScreenSuffix = c.Ascii ? "_asc" : "";
        Silent = true;
        menu.Run();
        Say("returned");
      },
      [&](const std::string& out, int keys) { visit(out, keys); });

  ASSERT_EQ(visit.stage, Visit::kDone) << "no " << visit.Awaited() << " on the screen\n"
                                       << Rows(TestScreen(child.out));
  EXPECT_TRUE(child.ExitedWith(99)) << child.status << " " << child.err;
  EXPECT_EQ(child.trace, "returned");

  // The menu's seven rows over its screen, on entry 0 at first.
  const TestScreen first(visit.shown[Visit::kMenu]);
  EXPECT_EQ(BarDiff(first, menu, 0, visit.colours), "") << Rows(first);
  const std::string screenRow = menu.Screen[c.Ascii];
  EXPECT_EQ(first.Text(1, 1, int(screenRow.size()) + 1), screenRow + " ");

  // The header: the title, the author and the category each at its mark,
  // followed by the header's own blank cells.
  const TestScreen screen(visit.shown[Visit::kArticle]);
  const Shown& row = menu.Rows[c.Entry];
  const std::string author = menu.Entries[c.Entry].Author;
  const int field = c.Ascii ? 34 : 30;
  EXPECT_EQ(screen.Text(1, 1, 14), c.Ascii ? "article header" : "ARTICLE HEADER") << Rows(screen);
  EXPECT_EQ(screen.Text(1, 2, field - 1), std::string("title:").append(size_t(field - 7), ' '));
  EXPECT_EQ(screen.Text(field, 2, int(strlen(row.Title)) + 1), row.Title + std::string(" "));
  EXPECT_EQ(screen.Text(field, 4, int(strlen(row.Category)) + 1), row.Category + std::string(" "));
  // Every article names its author but the first tutorial.
  EXPECT_EQ(author.empty(), &menu == &kTutors && c.Entry == 0);
  EXPECT_EQ(screen.Text(field, 3, 81 - field), author + std::string(size_t(81 - field) - author.size(), ' '));
  // The text in the window the last two marks span: rows 7 to 22, from column 1.
  EXPECT_EQ(screen.Text(1, 6, 80), std::string(80, ' '));
  for (int n = 1; n <= 16; ++n) EXPECT_EQ(screen.Text(1, 6 + n, int(visit.Line(n).size())), visit.Line(n));
  EXPECT_EQ(screen.Text(1, 23, 80), std::string(80, ' '));

  // Back from the article: the menu again, on its entry.
  const TestScreen again(visit.shown[Visit::kMenuAgain]);
  EXPECT_EQ(BarDiff(again, menu, c.Entry, visit.colours), "") << Rows(again);

  // Only the menu's screen is left, for the program's end to remove.
  EXPECT_EQ(Files(), std::vector<std::string>{menu.ScreenFile});
}

std::vector<Case> Cases() {
  std::vector<Case> all;
  for (const Menu* m : {&kArticles, &kTutors})
    for (int i = 0; i < 6; ++i) all.push_back({m, i, false});
  all.push_back({&kArticles, 1, true});
  all.push_back({&kTutors, 0, true});
  return all;
}

INSTANTIATE_TEST_SUITE_P(Menus, SectionEntry, testing::ValuesIn(Cases()), [](const auto& info) {
  return std::string(info.param.M->Name) + std::to_string(info.param.Entry) + (info.param.Ascii ? "Ascii" : "");
});

}  // namespace
