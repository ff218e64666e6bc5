// CPU time the magazine uses while it sits in the main menu with nobody at
// the keyboard, beside a pager idling on a file in the same run. The menu
// animates its highlighted entry the whole time; it must sleep between the
// letters, not spin.
//   menu_idle_bench [path of quire] [seconds]
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include "bench/PtyChild.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using bench::Clock;
using bench::FindQuire;
using bench::PtyChild;

void Report(const char* what, double cpu, double seconds) {
  std::printf("%-28s %7.3f s CPU in %4.1f s idle (%5.2f%% of one core)\n", what, cpu, seconds,
              100.0 * cpu / seconds);
}

}  // namespace

int main(int argc, char** argv) {
  const std::string quire = FindQuire(argc, argv);
  const int seconds = argc > 2 ? std::atoi(argv[2]) : 10;
  char dirTemplate[] = "/tmp/menu-idle-XXXXXX";
  if (!mkdtemp(dirTemplate)) return 1;
  const std::string dir = dirTemplate;
  const std::string page = dir + "/page.txt";
  {
    std::ofstream text(page);
    for (int i = 1; i <= 200; ++i) text << "line " << i << " of a page the pager sits on\n";
  }

  PtyChild menu(quire, {"--silent"}, dir);
  PtyChild pager("/usr/bin/less", {page}, dir);
  if (!menu.Started() || !pager.Started()) {
    std::fprintf(stderr, "cannot start the programs\n");
    return 1;
  }
  // The logo, its pause, a wipe and the menu screen come first; the bar's
  // first entry marks the menu as waiting for a key.
  if (!menu.WaitFor("e d i t o r i a l", 30000)) {
    std::fprintf(stderr, "%s never reached its main menu\n", quire.c_str());
    return 1;
  }
  pager.WaitFor("line 1 ", 5000);
  menu.Idle(500);

  const double menuStart = menu.CpuSeconds(), pagerStart = pager.CpuSeconds();
  const auto start = Clock::now();
  const auto end = start + std::chrono::seconds(seconds);
  while (Clock::now() < end) {
    menu.Pump(25);
    pager.Pump(25);
  }
  const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
  const double menuCpu = menu.CpuSeconds() - menuStart, pagerCpu = pager.CpuSeconds() - pagerStart;

  Report("quire --silent, main menu", menuCpu, elapsed);
  Report("less on a text file", pagerCpu, elapsed);

  menu.End("\x1b");
  pager.End("q");
  unlink(page.c_str());
  rmdir(dir.c_str());
  return 0;
}
