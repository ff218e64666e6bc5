#include "quire/quire.h"

#include <cstdlib>

std::string BaseDir;
std::string ScreenSuffix;
std::string MenuScreenFile;
int32_t DisplaySpeed = 30;
bool Silent = false;
bool MusicPlaying = false;
bool MusicUnavailable = false;
bool TracksMenuOpen = false;
std::string ModuleFile;
std::string MusicLibFile;
void* MusicLibHandle = nullptr;
std::string WorkDir;

std::string WorkFile(const std::string& name) { return WorkDir + name; }
void CreateWorkDir() {}
void ProgramBody(int, char**) {}
void ScanSwitches(int, char**) {}
void ShowUsage() { std::exit(0); }
void ExitProgram() {}
