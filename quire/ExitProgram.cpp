#include "quire/ExitProgram.h"

#include <unistd.h>

#include <string>

#include "console/zConsole.h"
#include "quire/FieldMarkers.h"
#include "quire/Music.h"
#include "quire/ProgramState.h"
#include "quire/Resources.h"
#include "util/RunTime.h"

namespace {

void DeleteIfPresent(const std::string& path) {
  if (!path.empty()) unlink(path.c_str());  // a missing file or a failed deletion is no matter
}

}  // namespace

void ExitProgram() {
  SetForeground(7);
  ClearScreen();
  ShowResource("exit" + ScreenSuffix);
  SleepMs(1000);
  SetForeground(7);
  ClearScreen();
  if (MusicPlaying) ReleaseMusicLibrary();  // switched off with P: left loaded
  try {
    ClearMarkers();
  } catch (...) {
  }  // a failure here must not stop the exit
  DeleteIfPresent(MusicLibFile);
  for (const char* name : {"music.mod", "articles.ans", "tutors.ans", "menu1.ans"}) {
    DeleteIfPresent(WorkFile(name));
  }
}
