/*
 * Carries out one key pressed in any menu, upper-casing it first so that letters work in either
 * case. The tracks menu is handed this same function, and TracksMenuOpen stops T, M and H from
 * opening a second tracks menu or help while it is up.
 */
#include "quire/HotKeys.h"

#include "quire/ExitProgram.h"
#include "quire/Music.h"
#include "quire/ProgramState.h"
#include "quire/Resources.h"
#include "util/RunTime.h"
#include "util/ShortString.h"
#include "util/zStrings.h"

void GlobalHotKey(char Key, LongInt /*Index*/) {
  switch (UpperStr(ShortString(Key))[1]) {
    case 'X':
      ExitProgram();
      Halt(0);
    case 'T':
    case 'M':
      if (!TracksMenuOpen) TracksMenu(GlobalHotKey);
      break;
    case 'P':
      ToggleMusic();
      break;
    case 'H':
      if (!TracksMenuOpen) ShowHelp();
      break;
    case 'A':
      ScreenSuffix = ScreenSuffix.empty() ? "_asc" : "";
      break;
    case '-':
      // Clamps at zero: from 10, one press gives 0 rather than -10.
      DisplaySpeed = DisplaySpeed - 20 < 0 ? 0 : DisplaySpeed - 20;
      break;
    case '+':
      DisplaySpeed += 20;
      break;
    default:
      break;
  }
}
