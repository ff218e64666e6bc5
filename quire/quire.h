// The program unit: the start-up body, the switches and the usage text. Its
// global state is in ProgramState.h, its exit procedure in ExitProgram.h.
#pragma once

// The program body: runs once the console layer has the terminal. Ends the
// program with exit code 0 (through the run-time's end-of-run path).
void ProgramBody(int argc, char** argv);

// The switch scan over argv[1..argc-1]; a help switch ends the program.
void ScanSwitches(int argc, char** argv);

// Writes the usage text and ends the program with exit code 0.
[[noreturn]] void ShowUsage();
