// Plays one screen file with the program's player on the real console, for
// the end-to-end tests of what a screen looks like on the terminal.
//   screen_driver FILE
// The screen plays without pauses; then row 25 reads "screen done" and the
// program ends.
#include "console/zConsole.h"
#include "quire/ScreenPlayer.h"
#include "tests/DriverMain.h"
#include "util/RunTime.h"

namespace {

void Body(int argc, char** argv) {
  if (argc != 2) {
    WriteLine("usage: screen_driver FILE");
    Halt(2);
  }
  PlayScreenNoPause(argv[1]);
  WriteAt(1, 25, 7, "screen done");
}

}  // namespace

int main(int argc, char** argv) { return RunDriver(argc, argv, Body); }
