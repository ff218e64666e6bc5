// Every parser over 1 MB inputs built to be its worst case: many parameters,
// pipe codes, ESC bytes, line ends or form feeds, or one long line. Two
// measures of growth, neither a time limit on a normal path:
// - the comparisons the instrumented code makes per input byte, counted
//   through the fuzz build's comparison hooks: a parser that reads its input
//   once makes a few dozen (a few thousand where one byte clears the screen),
//   whatever the machine's load; one that goes over what it has read again
//   for every parameter, code or line makes hundreds of thousands;
// - the processor time of a byte of the 1 MB input against one of the same
//   shape at 16 KB, both run here, for work that compares nothing: moving,
//   copying or allocating what was read again for every parameter, code or
//   line, inside the standard library, which the fuzz build does not
//   instrument. It costs about as much a byte at both sizes if linear and
//   64 times as much at 1 MB if quadratic. The thread's own processor time,
//   so that other work on the machine counts for little.
//   worst_case_linear PARSER   (screen-player, ansi-string, ansi-file, viewer-load, keys)
#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "console/m_Input_Linux.h"
#include "console/zConsole.h"
#include "fuzz/AnsiWriterModel.h"
#include "fuzz/FuzzConsole.h"
#include "quire/AnsiStringWriter.h"
#include "quire/ScreenPlayer.h"
#include "quire/TextViewer.h"

namespace {

constexpr size_t kSize = 1 << 20;
constexpr size_t kSmallSize = kSize / 64;
// A form feed clears the whole shadow screen, 4000 cells: the most work one
// byte asks for. Going over the input again costs some 500 000 a byte.
constexpr uint64_t kComparisonsPerByte = 20000;
// How many times a byte of the 1 MB input may cost a byte of the small one:
// well above what a loaded machine's caches make of a linear parser, well
// below the 64 of a quadratic one.
constexpr double kGrowth = 8;
// Any quadratic work over 1 MB takes seconds; below this much processor time
// what differs between the sizes is the machine, not the parser.
constexpr double kFloorSeconds = 1;
// The small input runs a few times and counts its cheapest, which leaves out
// a first run's page faults and the odd stall.
constexpr int kSmallRuns = 3;
// A run that stalls without using the processor, such as a read that never
// returns.
constexpr unsigned kLimitSeconds = 120;

uint64_t g_comparisons = 0;
uint64_t g_budget = UINT64_MAX;  // the count at which the running input is over its limit

// A worst case of any size: Head, then Unit over and over, then Tail.
struct TInputCase {
  const char* Name;
  std::string Head, Unit, Tail;

  std::string Bytes(size_t size) const {
    std::string s = Head;
    while (s.size() + Unit.size() + Tail.size() <= size) s += Unit;
    return s + Tail;
  }
};

// Inputs for the parsers of text and screens.
std::vector<TInputCase> TextCases() {
  return {
      {"parameters", "\x1b[", "1;", "m"},
      {"empty parameters", "\x1b[", ";", "H"},
      {"long parameter", "\x1b[", "9", "m"},
      {"sequences", "", "\x1b[1;31m", ""},
      {"escapes", "", "\x1b", ""},
      {"pipe codes", "", "|07", ""},
      {"bars", "", "|", ""},
      {"long line", "", "A", ""},
      {"LF", "", "\n", ""},
      {"CR LF", "", "\r\n", ""},
      {"CR", "", "\r", ""},
      {"form feeds", "", "\f", ""},
  };
}

// Inputs for the key decoder.
std::vector<TInputCase> KeyCases() {
  return {
      {"escapes", "", "\x1b", ""},
      {"open sequences", "", "\x1b[", ""},
      {"modified keys", "", "\x1b[1;5A", ""},
      {"function keys", "", "\x1b[21~", ""},
      {"typing", "", "a", ""},
  };
}

FuzzConsole* g_console = nullptr;
const char* g_running = "";

// Says which input went over which limit and stops there.
void Stop(const char* why) {
  const char head[] = "worst_case_linear: ";
  (void)!write(2, head, sizeof head - 1);
  (void)!write(2, why, std::strlen(why));
  (void)!write(2, g_running, std::strlen(g_running));
  (void)!write(2, "\n", 1);
  std::abort();
}
void OverLimit(int) { Stop("over the limit on "); }
void OverGrowth(int) { Stop("processor time grows faster than the input on "); }

double CpuSeconds() {
  timespec t;
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// Stops the run once this thread has used Seconds more processor time
// (0: never).
timer_t g_cpuTimer;
void CpuLimit(double seconds) {
  itimerspec limit{};
  limit.it_value.tv_sec = static_cast<time_t>(seconds);
  limit.it_value.tv_nsec = static_cast<long>((seconds - static_cast<double>(limit.it_value.tv_sec)) * 1e9);
  timer_settime(g_cpuTimer, 0, &limit, nullptr);
}

void NoPause(Word) {}

void Play(const std::string& bytes) {
  PlayScreen(g_console->File(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()), 0);
}

void AnsiString(const std::string& bytes) {
  oracle::StartAnsiWriter();
  WriteAnsiString(bytes);
}

void AnsiFile(const std::string& bytes) {
  oracle::StartAnsiWriter();
  WriteAnsiFile(g_console->File(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
}

void ViewerLoad(const std::string& bytes) {
  ttextviewer viewer;
  viewer.Load(g_console->File(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
}

// The bytes go through the pipe a block at a time, each read to the end.
void Keys(const std::string& bytes) {
  for (size_t at = 0; at < bytes.size(); at += 4096) {
    g_console->Keys(bytes.data() + at, std::min<size_t>(4096, bytes.size() - at));
    while (ConsoleIn->KeyWaiting()) ConsoleIn->GetKey();
  }
}

}  // namespace

// The fuzz build calls these before every comparison of its own code; here
// they count, and stop the run the moment an input goes over its budget.
#define QUIRE_COUNT __attribute__((no_sanitize("coverage"))) { if (++g_comparisons == g_budget) OverLimit(0); }
extern "C" {
void __sanitizer_cov_trace_cmp1(uint8_t, uint8_t) QUIRE_COUNT
void __sanitizer_cov_trace_cmp2(uint16_t, uint16_t) QUIRE_COUNT
void __sanitizer_cov_trace_cmp4(uint32_t, uint32_t) QUIRE_COUNT
void __sanitizer_cov_trace_cmp8(uint64_t, uint64_t) QUIRE_COUNT
void __sanitizer_cov_trace_const_cmp1(uint8_t, uint8_t) QUIRE_COUNT
void __sanitizer_cov_trace_const_cmp2(uint16_t, uint16_t) QUIRE_COUNT
void __sanitizer_cov_trace_const_cmp4(uint32_t, uint32_t) QUIRE_COUNT
void __sanitizer_cov_trace_const_cmp8(uint64_t, uint64_t) QUIRE_COUNT
void __sanitizer_cov_trace_switch(uint64_t, uint64_t*) QUIRE_COUNT
}

int main(int argc, char** argv) {
  static FuzzConsole console;
  g_console = &console;
  PlayerPause = NoPause;
  PlayerClockMs = FuzzConsole::Clock;  // the key checks, and the count, the same on every run
  EscapePauseMs = 0;
  signal(SIGALRM, OverLimit);
  signal(SIGVTALRM, OverGrowth);
  sigevent event{};
  event.sigev_notify = SIGEV_SIGNAL;
  event.sigev_signo = SIGVTALRM;
  if (timer_create(CLOCK_THREAD_CPUTIME_ID, &event, &g_cpuTimer) != 0) return 2;

  struct TParser {
    const char* Name;
    std::function<void(const std::string&)> Run;
    std::vector<TInputCase> (*Cases)();
  };
  const std::vector<TParser> parsers = {
      {"screen-player", Play, TextCases},
      {"ansi-string", AnsiString, TextCases},
      {"ansi-file", AnsiFile, TextCases},
      {"viewer-load", ViewerLoad, TextCases},
      {"keys", Keys, KeyCases},
  };
  bool found = false;
  for (const TParser& p : parsers) {
    if (argc > 1 && std::strcmp(argv[1], p.Name) != 0) continue;
    found = true;
    for (const TInputCase& c : p.Cases()) {
      const std::string name = std::string(p.Name) + ", " + c.Name;
      g_running = name.c_str();
      // One run of Bytes within its budget of comparisons; its processor time.
      auto run = [&](const std::string& bytes) {
        console.Reset();
        alarm(kLimitSeconds);
        const double start = CpuSeconds();
        g_budget = g_comparisons + kComparisonsPerByte * bytes.size();
        p.Run(bytes);
        g_budget = UINT64_MAX;
        const double took = CpuSeconds() - start;
        alarm(0);
        return took;
      };
      const std::string small = c.Bytes(kSmallSize);
      double smallTook = run(small);
      for (int i = 1; i < kSmallRuns; ++i) smallTook = std::min(smallTook, run(small));
      const std::string bytes = c.Bytes(kSize);
      const double perSmallByte = smallTook / static_cast<double>(small.size());
      CpuLimit(std::max(kGrowth * perSmallByte * static_cast<double>(bytes.size()), kFloorSeconds));
      const uint64_t before = g_comparisons;
      const double took = run(bytes);
      CpuLimit(0);
      const uint64_t perByte = (g_comparisons - before) / bytes.size();
      // Descriptor 1 is the fuzz console's screen.
      std::fprintf(stderr,
                   "%-32s %6llu comparisons a byte (at most %llu), %.2f s CPU, "
                   "%.1f times a small byte (at most %.0f)\n",
                   g_running, static_cast<unsigned long long>(perByte),
                   static_cast<unsigned long long>(kComparisonsPerByte), took,
                   took / static_cast<double>(bytes.size()) / perSmallByte, kGrowth);
    }
  }
  return found ? 0 : 1;
}
