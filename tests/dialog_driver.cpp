// Opens the input dialog on the real console, where the program's callers
// open it, over a screen of ":" cells, for the end-to-end tests of the dialog.
//   dialog_driver [VALUE]
// When the dialog ends, row 25 reads "yes:" or "no:" and the text, and the
// program ends.
#include <string>

#include "console/zConsole.h"
#include "quire/InputDialog.h"
#include "tests/DriverMain.h"
#include "util/RunTime.h"

namespace {

void Body(int argc, char** argv) {
  EditExitKeys = ShortString("\r");  // as the program body sets it
  for (int y = 1; y <= 24; ++y) WriteAt(1, Byte(y), 0x02, ShortString(std::string(80, ':')));
  std::string value = argc > 1 ? argv[1] : "";
  const bool yes = InputDialog(15, 12, 67, 17, " Find... ", "Enter word to find:", value);
  WriteAt(1, 25, 7, ShortString((yes ? "yes:" : "no:") + value));
}

}  // namespace

int main(int argc, char** argv) { return RunDriver(argc, argv, Body); }
