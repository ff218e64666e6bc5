#include "util/RunTime.h"

#include <cstdlib>

void AddExitStep(ExitStep) {}
void Halt(int code) { std::_Exit(code); }
void InputEnded() { Halt(0); }
void RunTimeStart() {}
void RemoveDirOnExit(const std::string&) {}
void RemoveDirTree(const char*) {}
int RunProgram(void (*body)(int, char**), int argc, char** argv) {
  body(argc, argv);
  Halt(0);
}
EInOutError EInOutError::FromErrno(int err) { return EInOutError(err, "I/O error"); }
