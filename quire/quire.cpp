#include "quire/quire.h"

#include <unistd.h>

#include <string>

#include "console/m_Input_Linux.h"
#include "console/zConsole.h"
#include "quire/ExitProgram.h"
#include "quire/InputDialog.h"
#include "quire/MainMenu.h"
#include "quire/Music.h"
#include "quire/ProgramState.h"
#include "quire/Resources.h"
#include "util/RunTime.h"
#include "util/ShortString.h"
#include "util/zStrings.h"

namespace {

// The running executable's path; empty when the link cannot be read.
std::string OwnPath() {
  char buf[4096];
  ssize_t n = readlink("/proc/self/exe", buf, sizeof buf);
  if (n <= 0 || n >= static_cast<ssize_t>(sizeof buf)) return {};
  return std::string(buf, static_cast<size_t>(n));
}

// Everything up to and including the last "/"; empty when there is none.
std::string DirectoryPart(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

}  // namespace

void ScanSwitches(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    ShortString arg = LowerStr(ShortString(argv[i] ? argv[i] : ""));
    if (arg == "--ascii") {
      ScreenSuffix = "_asc";
    } else if (arg == "--silent") {
      Silent = true;
    } else if (arg == "--help" || arg == "/h" || arg == "-h" || arg == "help") {
      ShowUsage();
    }
  }
}

void ShowUsage() {
  WriteLine("[]  k e s t r e l   m a g a z i n e");
  NewLine();
  WriteLine("  use the following switches if you are having problem with music");
  WriteLine("  or ansi graphics display.");
  NewLine();
  WriteLine("  --help, /h, -h  : this screen... obviously.");
  WriteLine("  --silent        : no music for you :p");
  WriteLine("  --ascii         : no special chars for you, only ascii chars");
  NewLine();
  WriteLine("  copper kettle bbs - copperkettle.example:2323");
  NewLine();
  Halt(0);
}

void ProgramBody(int argc, char** argv) {
  ProgramArgc = argc;
  ProgramArgv = argv;
  ClearScreen();
  SelectPcCharset();
  // Kept whole: a short string would cut a long directory and lose its "/".
  BaseDir = DirectoryPart(OwnPath());
  if (BaseDir.empty()) BaseDir = "/";
  EditExitKeys = ShortString("\r");  // Enter ends an edit
  EditExtExitKeys = ShortString();
  EditChanged = false;
  ScanSwitches(argc, argv);
  // Extracted files live in a directory of this run's own, never beside the
  // executable or in the current directory, so two runs cannot clobber each other.
  CreateWorkDir();
  if (!Silent) BindMusicLibrary();
  ShowLogo();
  Delay(1000);
  MainMenu();  // returns when the reader leaves it
  ExitProgram();
}
