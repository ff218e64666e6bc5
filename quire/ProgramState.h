// The program's global state, which most of the program reads or changes, and
// the run's private directory for extracted files. It depends on nothing else
// of the program, so every unit may include it.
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
