#include "quire/MainMenu.h"

const char* const MainMenuEntries[6] = {"e d i t o r i a l", "a r t i c l e s", "a n s i   a r t",
                                        "t u t o r s     ",  "a b o u t",       "e x i t"};
const char* const AsciiArtMessage = "even if you access the menu, you can't see the ansi art :p";

void MainMenu() {}

void GlobalHotKey(char, LongInt) {}
