// The start of every test driver: the run-time, then Body on the real
// console, which is given back to the terminal however the program ends.
#pragma once

#include "console/zConsole.h"
#include "util/RunTime.h"

inline int RunDriver(int argc, char** argv, void (*Body)(int, char**)) {
  static void (*body)(int, char**) = nullptr;
  body = Body;
  RunTimeStart();
  return RunProgram(
      [](int c, char** v) {
        InitConsole();
        AddExitStep(DoneConsole);
        body(c, v);
      },
      argc, argv);
}
