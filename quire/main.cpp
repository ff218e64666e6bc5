// quire: the reader of one issue of kestrel magazine.
#include "console/zConsole.h"
#include "quire/quire.h"
#include "util/RunTime.h"

namespace {

void Run(int argc, char** argv) {
  InitConsole();
  AddExitStep(DoneConsole);
  ProgramBody(argc, argv);
}

}  // namespace

int main(int argc, char** argv) {
  RunTimeStart();
  return RunProgram(Run, argc, argv);
}
