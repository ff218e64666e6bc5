// CPU time the magazine uses while it sits in the main menu with nobody at
// the keyboard, beside a pager idling on a file in the same run. The menu
// animates its highlighted entry the whole time; it must sleep between the
// letters, not spin. Each round also counts the animation steps (two cursor
// placements each, as nothing else is drawn meanwhile), the write() calls
// and the sleeps, so that the cost of one step shows.
//   menu_idle_bench [path of quire] [seconds per round (10)] [rounds (5)]
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include "bench/PtyChild.h"

#include <algorithm>
#include <cctype>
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

// Cursor placements (ESC "[" row ";" column "H") in Text from At on.
long CursorPlacements(const std::string& text, size_t at) {
  long n = 0;
  for (size_t p = text.find("\x1b[", at); p != std::string::npos; p = text.find("\x1b[", p + 2)) {
    size_t q = p + 2;
    while (q < text.size() && (std::isdigit(static_cast<unsigned char>(text[q])) || text[q] == ';')) ++q;
    if (q < text.size() && text[q] == 'H' && q > p + 2) ++n;
  }
  return n;
}

struct Round {
  double menuCpu, pagerCpu, seconds;
  long steps, writes, sleeps;
};

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  const std::string quire = FindQuire(argc, argv);
  const int seconds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 10;
  const int rounds = argc > 3 ? std::max(1, std::atoi(argv[3])) : 5;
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

  std::vector<Round> all;
  for (int r = 0; r < rounds; ++r) {
    const double menuStart = menu.CpuSeconds(), pagerStart = pager.CpuSeconds();
    const long writesStart = menu.WriteCalls(), sleepsStart = menu.Sleeps();
    const size_t outStart = menu.Output().size();
    const auto start = Clock::now();
    const auto end = start + std::chrono::seconds(seconds);
    while (Clock::now() < end) {
      menu.Pump(25);
      pager.Pump(25);
    }
    Round round{};
    round.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    round.menuCpu = menu.CpuSeconds() - menuStart;
    round.pagerCpu = pager.CpuSeconds() - pagerStart;
    round.writes = menu.WriteCalls() - writesStart;
    round.sleeps = menu.Sleeps() - sleepsStart;
    round.steps = CursorPlacements(menu.Output(), outStart) / 2;
    all.push_back(round);
  }

  // Everything per 10 s, the median of the rounds.
  auto median = [&all](auto field) {
    std::vector<double> v;
    for (const Round& r : all) v.push_back(field(r));
    return Median(v);
  };
  const double menuMs = median([](const Round& r) { return 1e4 * r.menuCpu / r.seconds; });
  const double pagerMs = median([](const Round& r) { return 1e4 * r.pagerCpu / r.seconds; });
  const double steps = median([](const Round& r) { return 1e1 * double(r.steps) / r.seconds; });
  const double writes = median([](const Round& r) { return r.steps ? double(r.writes) / double(r.steps) : 0.0; });
  const double sleeps = median([](const Round& r) { return r.steps ? double(r.sleeps) / double(r.steps) : 0.0; });
  std::printf("idle main menu, median of %d rounds of %d s, per 10 s\n", rounds, seconds);
  std::printf("%-28s %7.1f ms CPU\n", "quire --silent, main menu", menuMs);
  std::printf("%-28s %7.1f ms CPU\n", "less on a text file", pagerMs);
  std::printf("%-28s %7.0f steps, %.2f write() and %.2f sleeps a step\n", "the menu's animation", steps, writes, sleeps);

  menu.End("\x1b");
  pager.End("q");
  unlink(page.c_str());
  rmdir(dir.c_str());
  return 0;
}
