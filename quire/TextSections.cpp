/*
 * Provides the magazine's text pages and its two section menus. A page or article writes its
 * resources to work files, plays the screen, views the text in a window and then unlinks both
 * files. Both menus share one loop that wipes, plays the menu screen and opens an eight-row light
 * bar until the back entry is chosen. The menu's screen file is kept and its path is stored in
 * MenuScreenFile.
 */
#include "quire/TextSections.h"

#include <unistd.h>

#include "console/zConsole.h"
#include "quire/FieldMarkers.h"
#include "quire/HotKeys.h"
#include "quire/LightBar.h"
#include "quire/ProgramState.h"
#include "quire/Resources.h"
#include "quire/ScreenPlayer.h"
#include "quire/ScreenWipes.h"
#include "quire/TextViewer.h"

// Name is both the text resource and the stem of the work files Name.txt and Name_hdr.ans. Title,
// Author and Category go into header marks 0 to 2.
const TArticleEntry ArticleEntries[6] = {
    {"d a   n e w s", "news", "news from the scene", "hobby", "info/gossip"},
    {"the fall of hacker groups - [lowbaud]", "article1", "the fall of hacker groups",
     "rook (lowbaud #07)", "community/groups"},
    {"ansi art is back...", "article2", "ansi art is back", "lanner", "ansi/ascii"},
    {"programmer or googler?", "article3", "programmer or googler", "kite", "programming/ethics"},
    {"remembering bbs life at 2400bps", "article7", "remembering bbs life at 2400bps", "wren",
     "bbs/history"},
    {"the rise of retrocomputing", "article8", "the rise of retrocomputing", "nightjar",
     "retro/computing"},
};

// Entry 0 has an empty Author, so FillMarker is given an empty string for that mark.
const TArticleEntry TutorEntries[6] = {
    {"[bgn] hexeditors", "article4", "hex editor [basic]", "", "cracking/programming"},
    {"[bgn] assembly", "article5", "assembly x01 [basic]", "kite", "programming"},
    {"[avg] free pascal installation", "article6", "free pascal installation", "kite",
     "programming"},
    {"[avg] record terminal connection", "tutor1", "record terminal connection", "hobby",
     "script/terminal/bbs"},
    {"[adv] send sms msg, from your bbs", "tutor2", "send sms msg, from your bbs", "kite",
     "script/terminal/bbs"},
    {"[adv] 3d programming algorithm", "tutor3", "3d programming algorithm", "kite",
     "programming/algorithm"},
};

const char* const BackLabel = "[ b a c k ]";

namespace {

// This is the bar index of BackLabel, which is added after the six entries. Results 0 to 5 open an
// article.
constexpr LongInt kBackEntry = 6;

// A page: its screen on a cleared screen, its text viewed on rows 5 to 22
// under the screen's first rows. Both files live only while it is shown.
void ShowPage(const std::string& ScreenRes, const char* ScreenFile, const char* TextRes,
              const char* TextFile) {
  // Both work files exist before any drawing, and they are removed only after the viewer returns.
  const std::string screen = WorkFile(ScreenFile);
  const std::string text = WorkFile(TextFile);
  WriteResource(ScreenRes, screen);
  WriteResource(TextRes, text);
  SetForeground(7);
  ClearScreen();
  PlayScreen(screen, DisplaySpeed);
  // The last argument is the row span, 22 − 5 = 17, which is how ShowArticle passes it too.
  ViewTextFile(text, 1, 5, 80, 17);
  unlink(screen.c_str());
  unlink(text.c_str());
}

struct TBarColours {
  const char* High;
  const char* Normal;
  TTextAttr Thumb;
  TTextAttr Anim;
};

// These colours are used whenever ScreenSuffix is non-empty. Otherwise the caller's ANSI colours
// apply.
constexpr TBarColours kAsciiColours{"|15|16", "|07|16", 7, 15};

// The loop both section menus share; the menu's screen file stays behind for
// ExitProgram.
void SectionMenu(const TArticleEntry (&Entries)[6], const char* ScreenRes, const char* ScreenFile,
                 const TBarColours& AnsiColours) {
  const TBarColours& colours = ScreenSuffix.empty() ? AnsiColours : kAsciiColours;
  TBar bar;
  for (const TArticleEntry& entry : Entries) bar.Add(entry.Label);
  bar.Add(BackLabel);
  bar.HighColor = colours.High;
  bar.NormalColor = colours.Normal;
  bar.ScrollTrackAttr = 0;
  bar.ScrollThumbAttr = colours.Thumb;
  bar.AnimLowerAttr = colours.Anim;
  bar.AnimUpperAttr = colours.Anim;
  bar.OnKey = GlobalHotKey;

  const std::string screen = WorkFile(ScreenFile);
  WriteResource(ScreenRes + ScreenSuffix, screen);
  // The file is not unlinked here, so the path stays valid for ExitProgram.
  MenuScreenFile = screen;

  LongInt start = 0;
  for (bool done = false; !done;) {
    // Every pass, including each return from an article, wipes and replays the menu screen before
    // the bar is reopened.
    RandomWipe();
    PlayScreen(screen, 500);
    // A negative result from Open is stored in start and reset here, so the bar restarts on entry
    // 0. Any other result keeps the highlight on the entry last chosen.
    if (start < 0) start = 0;
    const LongInt r = bar.Open(18, 14, 44, 7, start);
    start = r;
    // A result below 0 or above 6 neither opens an article nor leaves. The loop just redraws.
    if (r >= 0 && r < kBackEntry) {
      const TArticleEntry& e = Entries[r];
      ShowArticle(e.Name, e.Title, e.Author, e.Category);
    } else if (r == kBackEntry) {
      done = true;
    }
  }
}

}  // namespace

void ShowAbout() { ShowPage("about" + ScreenSuffix, "about.ans", "abouttxt", "about.txt"); }

void ShowEditorial() {
  ShowPage("edit" + ScreenSuffix, "edit.ans", "editorial", "editorial.txt");
}

void ArticlesMenu() {
  // ArticlesMenu uses high "|10|16", normal "|02|16", thumb 8 and animation 10. Of the two menus,
  // only ArticlesMenu resets the foreground afterwards.
  SectionMenu(ArticleEntries, "articles", "articles.ans", {"|10|16", "|02|16", 8, 10});
  SetForeground(7);
}

void TutorsMenu() { SectionMenu(TutorEntries, "tutors", "tutors.ans", {"|12|16", "|04|16", 8, 12}); }

void ShowArticle(const std::string& Name, const std::string& Title, const std::string& Author,
                 const std::string& Category) {
  const std::string text = WorkFile(Name + ".txt");
  const std::string header = WorkFile(Name + "_hdr.ans");
  WriteResource(Name, text);
  WriteResource("article_hdr" + ScreenSuffix, header);
  SetForeground(7);
  ClearScreen();
  PlayScreen(header, 1000);
  // The marks are indexed in the order ScanMarkers finds them, so the first three take the title,
  // author and category.
  ScanMarkers('!', ' ');
  FillMarker(0, Title);
  FillMarker(1, Author);
  FillMarker(2, Category);
  // The window spans the fourth and fifth marks; a header missing them
  // (stopped with Esc while it played) gets the window they stand for.
  TCoord top{1, 7, 0, 1};
  // The fallback window runs from column 1, row 7 to column 79, row 22, giving a span of 22 − 7 =
  // 15.
  TCoord bottom{79, 22, 0, 1};
  if (Markers.size() >= 5) {
    top = Markers[3];
    bottom = Markers[4];
  }
  ViewTextFile(text, top.X, top.Y, bottom.X, bottom.Y - top.Y);
  // Only this article's two work files are removed. The menu's screen file stays.
  unlink(text.c_str());
  unlink(header.c_str());
}
