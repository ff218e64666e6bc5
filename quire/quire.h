// The program unit: its global state, the start-up body, the switches, the
// usage text and the exit procedure.
#pragma once

#include <cstdint>
#include <string>

// Directory of the running executable with a trailing "/" (at most 255
// characters); saved gallery pictures go there.
extern std::string BaseDir;
// Empty, or "_asc" while ASCII mode is on.
extern std::string ScreenSuffix;
// Path of the screen file of the menu now shown.
extern std::string MenuScreenFile;
// The speed at which the resource screens are played.
extern int32_t DisplaySpeed;
extern bool Silent;            // --silent: the music library is never touched
extern bool MusicPlaying;      // a module is loaded and playing
extern bool MusicUnavailable;  // the music library failed to load or initialise
extern bool TracksMenuOpen;
extern std::string ModuleFile;    // the module file last written
extern std::string MusicLibFile;  // the extracted music library; empty with --silent
extern void* MusicLibHandle;      // the loaded music library, or null

// The command line as the body got it; the screen player's "/" key reads
// argument 2. Zero and null until the body runs.
extern int ProgramArgc;
extern char** ProgramArgv;

// This run's private directory for extracted files (mode 0700, with a
// trailing "/"), removed with everything in it on every way out, so that two
// runs never share or clobber each other's files.
extern std::string WorkDir;
// The path of an extracted file of that name in WorkDir.
std::string WorkFile(const std::string& name);
// Creates WorkDir under $TMPDIR (or /tmp), once per run, and arranges its
// removal; raises EInOutError when it cannot be created.
void CreateWorkDir();

// The program body: runs once the console layer has the terminal. Ends the
// program with exit code 0 (through the run-time's end-of-run path).
void ProgramBody(int argc, char** argv);

// The switch scan over argv[1..argc-1]; a help switch ends the program.
void ScanSwitches(int argc, char** argv);

// Writes the usage text and ends the program with exit code 0.
[[noreturn]] void ShowUsage();

// The exit procedure every way out of the magazine passes through; returns to
// its caller, which ends the program.
void ExitProgram();
