// Every parser over 1 MB inputs built to be its worst case: many parameters,
// pipe codes, ESC bytes, line ends or form feeds, or one long line. The
// measure is the number of comparisons the instrumented code makes per input
// byte, counted through the fuzz build's comparison hooks: a parser that reads
// its input once makes a few dozen (a few thousand where one byte clears the
// screen), whatever the machine's load; one that goes over what it has read
// again for every parameter, code or line makes hundreds of thousands. A time limit well beyond any linear run catches what
// compares nothing (a loop of copies).
//   worst_case_linear PARSER   (screen-player, ansi-string, ansi-file, viewer-load, keys)
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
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
// A form feed clears the whole shadow screen, 4000 cells: the most work one
// byte asks for. Going over the input again costs some 500 000 a byte.
constexpr uint64_t kComparisonsPerByte = 20000;
constexpr unsigned kLimitSeconds = 120;

uint64_t g_comparisons = 0;
uint64_t g_budget = UINT64_MAX;  // the count at which the running input is over its limit

// Head, then Unit over and over up to 1 MB, then Tail.
std::string Fill(const std::string& head, const std::string& unit, const std::string& tail = "") {
  std::string s = head;
  while (s.size() + unit.size() + tail.size() <= kSize) s += unit;
  return s + tail;
}

struct TInputCase {
  const char* Name;
  std::string Bytes;
};

// Inputs for the parsers of text and screens.
std::vector<TInputCase> TextCases() {
  return {
      {"parameters", Fill("\x1b[", "1;", "m")},
      {"empty parameters", Fill("\x1b[", ";", "H")},
      {"long parameter", Fill("\x1b[", "9", "m")},
      {"sequences", Fill("", "\x1b[1;31m")},
      {"escapes", Fill("", "\x1b")},
      {"pipe codes", Fill("", "|07")},
      {"bars", Fill("", "|")},
      {"long line", Fill("", "A")},
      {"LF", Fill("", "\n")},
      {"CR LF", Fill("", "\r\n")},
      {"CR", Fill("", "\r")},
      {"form feeds", Fill("", "\f")},
  };
}

// Inputs for the key decoder.
std::vector<TInputCase> KeyCases() {
  return {
      {"escapes", Fill("", "\x1b")},
      {"open sequences", Fill("", "\x1b[")},
      {"modified keys", Fill("", "\x1b[1;5A")},
      {"function keys", Fill("", "\x1b[21~")},
      {"typing", Fill("", "a")},
  };
}

FuzzConsole* g_console = nullptr;
const char* g_running = "";

// Says which input went over and stops there.
void OverLimit(int) {
  const char head[] = "worst_case_linear: over the limit on ";
  (void)!write(2, head, sizeof head - 1);
  (void)!write(2, g_running, std::strlen(g_running));
  (void)!write(2, "\n", 1);
  std::abort();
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
      console.Reset();
      const auto start = std::chrono::steady_clock::now();
      alarm(kLimitSeconds);
      const uint64_t before = g_comparisons;
      g_budget = before + kComparisonsPerByte * c.Bytes.size();
      p.Run(c.Bytes);
      g_budget = UINT64_MAX;
      const uint64_t perByte = (g_comparisons - before) / c.Bytes.size();
      alarm(0);
      const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
      // Descriptor 1 is the fuzz console's screen.
      std::fprintf(stderr, "%-32s %6llu comparisons a byte (at most %llu), %.2f s\n", g_running,
                   static_cast<unsigned long long>(perByte), static_cast<unsigned long long>(kComparisonsPerByte),
                   took.count());
    }
  }
  return found ? 0 : 1;
}
