// What the music costs inside the program, beside the decoder's own cost and
// the xmp player's whole process on the same module, in one run. The program
// sits in its text viewer (or its main menu) twice, once with music into
// ALSA's file device and once --silent; the difference per second is the
// music's cost. Beside it, the decoder alone over the same seconds of the
// module, once as fast as it goes and once paced in real time as a player
// must (the floor for any player on this machine: short bursts after a sleep
// run slower than one long run). Each round measures all of it; the medians of
// the rounds come last. CPU time only.
//   music_cost_bench [path of quire] [seconds] [rounds] [viewer|menu]
#include "bench/DecoderSpan.h"
#include "bench/PtyChild.h"

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "modplay/Decoder.h"
#include "modplay/modplay.h"

namespace {

namespace fs = std::filesystem;
using bench::Clock;

constexpr int kRate = 44100;
// The module the program starts with, with the program's own flags but once through.
constexpr const char* kModule = MUSIC_DIR "/music1.xm";
constexpr int32_t kFlags = MODPLAY_MUSIC_SURROUND | MODPLAY_MUSIC_POSRESET | MODPLAY_MUSIC_RAMP;

struct Run {
  double msPerSecond = -1;
  long rssKb = -1;
  // Where the window lay in the module, in seconds from the program's start
  // (the music starts right after it).
  double from = 0, to = 0;
};

// The text viewer on the magazine's "about" text, reached from the main menu.
bool OpenViewer(bench::PtyChild& child) {
  for (int i = 0; i < 4; ++i) {
    child.Send("\x1b[B");
    child.Idle(300);
  }
  child.Send("\r");
  return child.WaitFor("a b o u t   k e s t r e l   m a g a z i n e", 20000);
}

// CPU milliseconds per second of the program in its viewer or menu, after it settled.
// Beside, when given, runs on a thread of the benchmark during the window.
Run Measure(const std::string& quire, const std::vector<std::string>& args, const std::string& dir,
            const std::string& conf, int seconds, bool viewer, const std::function<void()>& beside = {}) {
  Run run;
  const auto spawned = Clock::now();
  bench::PtyChild child(quire, args, dir, {"ALSA_CONFIG_PATH=" + conf});
  if (!child.Started() || !child.WaitFor("e d i t o r i a l", 30000)) return run;
  if (viewer && !OpenViewer(child)) return run;
  child.Idle(2000);  // the library and the module are loaded by now
  const double before = child.CpuSeconds();
  const auto start = Clock::now();
  std::thread besideThread;
  if (beside) besideThread = std::thread(beside);
  child.Idle(seconds * 1000);
  const double cpu = child.CpuSeconds() - before;
  const auto end = Clock::now();
  if (besideThread.joinable()) besideThread.join();
  run.rssKb = child.RssKb();
  child.End(viewer ? "\x1b\x1b" : "\x1b");
  const double elapsed = std::chrono::duration<double>(end - start).count();
  run.msPerSecond = 1000.0 * cpu / elapsed;
  run.from = std::chrono::duration<double>(start - spawned).count();
  run.to = std::chrono::duration<double>(end - spawned).count();
  return run;
}

// The decoder alone, as the library sets it up and at its chunk size, over the
// seconds from..to of the module (the part the program played while measured;
// the module is lighter in some places than in others) and over all of it.
struct DecoderRun {
  double span = -1, whole = -1;
};

DecoderRun DecoderCost(const std::vector<char>& data, double from, double to) {
  return {bench::DecoderSpanCost(data, kFlags, kRate, from, to, modplay::kMaxChunk, false),
          bench::DecoderSpanCost(data, kFlags, kRate, 0, 1e9, modplay::kMaxChunk, false)};
}

// The xmp player's whole process rendering the whole module to a file.
double XmpCost(const std::string& out) {
  std::fflush(stdout);  // or the child would write our pending output again
  const pid_t pid = fork();
  if (pid < 0) return -1;
  if (pid == 0) {
    std::freopen("/dev/null", "r", stdin);
    std::freopen("/dev/null", "w", stdout);
    std::freopen("/dev/null", "w", stderr);
    execlp("xmp", "xmp", "--norc", "--nocmd", "-q", "-f", "44100", "-d", "file", "-o", out.c_str(), kModule,
           static_cast<char*>(nullptr));
    _exit(127);
  }
  int status = 0;
  rusage u{};
  wait4(pid, &status, 0, &u);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
  std::error_code ec;
  const auto bytes = fs::file_size(out, ec);
  fs::remove(out, ec);
  if (bytes == 0) return -1;
  const double cpu = double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
                     double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) * 1e-6;
  return 1000.0 * cpu / (double(bytes) / (kRate * 4));
}

double Median(std::vector<double> v) {
  if (v.empty()) return -1;
  std::sort(v.begin(), v.end());
  const size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string quire = bench::FindQuire(argc, argv);
  const int seconds = argc > 2 ? std::atoi(argv[2]) : 20;
  const int rounds = argc > 3 ? std::max(1, std::atoi(argv[3])) : 5;
  const bool viewer = argc > 4 ? std::string(argv[4]) != "menu" : true;
  char dirTemplate[] = "/tmp/music-cost-XXXXXX";
  if (!mkdtemp(dirTemplate)) return 1;
  const std::string dir = dirTemplate;
  const std::string conf = dir + "/asound.conf";
  // The file plug-in truncates its file at each open: one file stays a few MB.
  std::ofstream(conf) << "pcm.!default { type file slave.pcm { type null } file \"" << dir
                      << "/out.raw\" format \"raw\" }\n";

  const std::vector<char> data = bench::FileData(kModule);
  std::printf("CPU ms per second of music1.xm at %d Hz, quire in its %s, %d s each, %d rounds\n", kRate,
              viewer ? "text viewer" : "main menu", seconds, rounds);
  const char* const names[] = {"music",   "silent",   "ours",  "decoder",  "ours/dec", "xmp",
                               "ours/xmp", "dec-all", "paced", "ours/pcd", "RSS m KB", "RSS s KB"};
  constexpr int kColumns = std::size(names);
  const auto print = [&](const char* first, const double* row) {
    std::printf("%5s", first);
    for (int i = 0; i < kColumns; ++i) std::printf(i < kColumns - 2 ? " %8.2f" : " %8.0f", row[i]);
    std::printf("\n");
    std::fflush(stdout);
  };
  std::printf("%5s", "round");
  for (const char* name : names) std::printf(" %8s", name);
  std::printf("\n");
  std::vector<double> col[kColumns];
  bool xmpRan = true;
  for (int round = 1; round <= rounds; ++round) {
    const Run music = Measure(quire, {}, dir, conf, seconds, viewer);
    // The paced floor runs while the program sits silent, which costs next to nothing.
    double paced = -1;
    const Run silent = Measure(quire, {"--silent"}, dir, conf, seconds, viewer, [&] {
      paced = bench::DecoderSpanCost(data, kFlags, kRate, music.from, music.to, modplay::kMaxChunk, true);
    });
    if (music.msPerSecond < 0 || silent.msPerSecond < 0) {
      std::fprintf(stderr, "%s did not run (music %.2f, silent %.2f)\n", quire.c_str(), music.msPerSecond,
                   silent.msPerSecond);
      fs::remove_all(dir);
      return 1;
    }
    const DecoderRun decoder = DecoderCost(data, music.from, music.to);
    const double xmp = XmpCost(dir + "/xmp.raw");
    xmpRan = xmpRan && xmp > 0;
    const double ours = music.msPerSecond - silent.msPerSecond;
    const double row[kColumns] = {music.msPerSecond, silent.msPerSecond, ours,         decoder.span,
                                  ours / decoder.span, xmp,                ours / xmp,   decoder.whole,
                                  paced,               ours / paced,       double(music.rssKb),
                                  double(silent.rssKb)};
    for (int i = 0; i < kColumns; ++i) col[i].push_back(row[i]);
    print(std::to_string(round).c_str(), row);
  }
  fs::remove_all(dir);
  double medians[kColumns];
  for (int i = 0; i < kColumns; ++i) medians[i] = Median(col[i]);
  print("med", medians);
  std::printf("ours = music - silent; decoder = the decoder alone over the same seconds of the module; "
              "dec-all = over all of it (parse excluded);\npaced = the decoder alone over the same seconds in real time, "
              "chunk by chunk (no device, no lock);\nxmp = its whole process rendering all of the module to a file");
  std::printf(xmpRan ? "\n" : " (xmp did not run in every round: its columns are not valid)\n");
  return 0;
}
