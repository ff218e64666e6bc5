/*
 * Runs the main menu: a light bar over the menu screen, looping until the reader chooses "e x i t"
 * or presses Esc. Each pass redraws the screen, opens the bar on the entry chosen last, and hands
 * the choice to its section. The menu screen is written once to a working file. Sections may point
 * MenuScreenFile elsewhere, so it is reset on every pass. That file is removed when the menu ends.
 */
#include "quire/MainMenu.h"

#include <unistd.h>

#include <memory>

#include "console/zConsole.h"
#include "quire/ArtGallery.h"
#include "quire/HotKeys.h"
#include "quire/LightBar.h"
#include "quire/ProgramState.h"
#include "quire/Resources.h"
#include "quire/ScreenPlayer.h"
#include "quire/ScreenWipes.h"
#include "quire/TextSections.h"

const char* const MainMenuEntries[6] = {"e d i t o r i a l", "a r t i c l e s", "a n s i   a r t",
                                        "t u t o r s     ",  "a b o u t",       "e x i t"};
const char* const AsciiArtMessage = "even if you access the menu, you can't see the ansi art :p";

namespace {

// Bar results in entry order. kExit must stay the last entry, because the range check on the
// reopening entry relies on it.
enum : LongInt { kEditorial = 0, kArticles, kAnsiArt, kTutors, kAbout, kExit };

}  // namespace

void MainMenu() {
  // ScreenSuffix is non-empty only in ASCII mode. In that mode the bar gets lighter colours and
  // the gallery is refused.
  const bool ascii = !ScreenSuffix.empty();
  auto bar = std::make_unique<TBar>();
  for (const char* entry : MainMenuEntries) bar->Add(entry);
  bar->HighColor = "|15|16";
  bar->NormalColor = ascii ? "|07|16" : "|08|16";
  bar->ScrollTrackAttr = 0;
  bar->ScrollThumbAttr = ascii ? 7 : 8;
  bar->OnKey = GlobalHotKey;

  // Written once: the menu keeps the mode it opened in, whatever A does later.
  const std::string screen = WorkFile("menu1.ans");
  WriteResource("menu" + ScreenSuffix, screen);

  Byte start = 0;
  for (bool done = false; !done;) {
    MenuScreenFile = screen;  // the sections point it at their own screens
    RandomWipe();
    PlayScreen(screen, 1000);
    const LongInt r = bar->Open(53, 10, 17, 7, start);
    // On return, the bar reopens on the entry just chosen. Any other result, such as Left or
    // Right, reopens it on the first entry.
    start = (r >= kEditorial && r <= kExit) ? static_cast<Byte>(r) : 0;
    switch (r) {
      case kBarEsc:
      case kExit:
        done = true;
        break;
      case kEditorial:
        ShowEditorial();
        break;
      case kArticles:
        ArticlesMenu();
        break;
      case kAnsiArt:
        // The mode is checked on each choice, not only when the menu opened, so switching to ASCII
        // later still keeps the gallery closed.
        if (!ScreenSuffix.empty()) {
          WriteAt(12, 22, 7, AsciiArtMessage);
          ReadKey();
        } else {
          ArtGallery();
        }
        break;
      case kTutors:
        TutorsMenu();
        break;
      case kAbout:
        ShowAbout();
        break;
      default:  // Left, Right: the screen drawn anew
        break;
    }
  }
  // The bar is destroyed before its screen file is unlinked.
  bar.reset();
  unlink(screen.c_str());
}
