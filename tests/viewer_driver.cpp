// Opens the text viewer on the real console over one file, for the
// end-to-end tests of the viewer.
//   viewer_driver FILE [X Y W H]
// The window defaults to the about text's: columns 1 to 80, rows 5 to 22.
// When the viewer is left, row 25 reads "viewer done" and the program ends.
#include <cstdlib>

#include "console/zConsole.h"
#include "quire/InputDialog.h"
#include "quire/TextViewer.h"
#include "tests/DriverMain.h"
#include "util/RunTime.h"

namespace {

void Body(int argc, char** argv) {
  if (argc != 2 && argc != 6) {
    WriteLine("usage: viewer_driver FILE [X Y W H]");
    Halt(2);
  }
  EditExitKeys = ShortString("\r");  // as the program body sets it
  LongInt box[4] = {1, 5, 80, 17};
  if (argc == 6)
    for (int i = 0; i < 4; ++i) box[i] = std::atoi(argv[i + 2]);
  ViewTextFile(argv[1], box[0], box[1], box[2], box[3]);
  WriteAt(1, 25, 7, "viewer done");
}

}  // namespace

int main(int argc, char** argv) { return RunDriver(argc, argv, Body); }
