/*
 * Defines the program's shared globals and its working directory. Extracted files go through
 * WorkFile into WorkDir, which CreateWorkDir makes once per run.
 */
#include "quire/ProgramState.h"

#include <cstdlib>

#include "util/RunTime.h"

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
int ProgramArgc = 0;
char** ProgramArgv = nullptr;

std::string WorkFile(const std::string& name) { return WorkDir + name; }

void CreateWorkDir() {
  if (!WorkDir.empty()) return;  // one per run
  const char* tmp = std::getenv("TMPDIR");
  std::string base = (tmp && *tmp) ? tmp : "/tmp";
  while (base.size() > 1 && base.back() == '/') base.pop_back();
  std::string pattern = (base == "/" ? "" : base) + "/quire-XXXXXX";
  WorkDir = CreateDirRemovedOnExit(pattern) + "/";
}
