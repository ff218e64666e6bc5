// What the music costs inside the program, beside the decoder's own cost and
// the xmp player's whole process on the same module, in one run. The program
// sits in its text viewer (or its main menu) twice, once with music into
// ALSA's file device and once --silent; the difference per second is the
// music's cost. Each round measures all of it; the medians of the rounds come
// last. CPU time only.
//   music_cost_bench [path of quire] [seconds] [rounds] [viewer|menu]
#include "bench/PtyChild.h"

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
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
Run Measure(const std::string& quire, const std::vector<std::string>& args, const std::string& dir,
            const std::string& conf, int seconds, bool viewer) {
  Run run;
  const auto spawned = Clock::now();
  bench::PtyChild child(quire, args, dir, {"ALSA_CONFIG_PATH=" + conf});
  if (!child.Started() || !child.WaitFor("e d i t o r i a l", 30000)) return run;
  if (viewer && !OpenViewer(child)) return run;
  child.Idle(2000);  // the library and the module are loaded by now
  const double before = child.CpuSeconds();
  const auto start = Clock::now();
  child.Idle(seconds * 1000);
  const double cpu = child.CpuSeconds() - before;
  const auto end = Clock::now();
  run.rssKb = child.RssKb();
  child.End(viewer ? "\x1b\x1b" : "\x1b");
  const double elapsed = std::chrono::duration<double>(end - start).count();
  run.msPerSecond = 1000.0 * cpu / elapsed;
  run.from = std::chrono::duration<double>(start - spawned).count();
  run.to = std::chrono::duration<double>(end - spawned).count();
  return run;
}

double CpuNow() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// The decoder alone, as the library sets it up and at its chunk size, over the
// seconds from..to of the module (the part the program played while measured;
// the module is lighter in some places than in others) and over all of it.
struct DecoderRun {
  double span = -1, whole = -1;
};

DecoderRun DecoderCost(double from, double to) {
  std::ifstream in(kModule, std::ios::binary);
  const std::vector<char> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  DecoderRun r;
  const double start = CpuNow();
  openmpt_module* mod = modplay::OpenModule(data.data(), data.size(), kFlags);
  if (!mod) return r;
  const size_t first = size_t(from * kRate), last = size_t(to * kRate);
  std::vector<int16_t> buf(modplay::kMaxChunk * 2);
  size_t frames = 0;
  double spanStart = -1;
  for (size_t got; (got = openmpt_module_read_interleaved_stereo(mod, kRate, modplay::kMaxChunk, buf.data())) > 0;) {
    if (frames <= first && frames + got > first) spanStart = CpuNow();
    frames += got;
    if (spanStart >= 0 && r.span < 0 && frames >= last) r.span = 1000.0 * (CpuNow() - spanStart) / (to - from);
  }
  openmpt_module_destroy(mod);
  r.whole = 1000.0 * (CpuNow() - start) / (double(frames) / kRate);
  return r;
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

  std::printf("CPU ms per second of music1.xm at %d Hz, quire in its %s, %d s each, %d rounds\n", kRate,
              viewer ? "text viewer" : "main menu", seconds, rounds);
  std::printf("%5s %8s %8s %8s %8s %8s %8s %8s %8s %8s %8s\n", "round", "music", "silent", "ours", "decoder",
              "ours/dec", "xmp", "ours/xmp", "dec-all", "RSS m KB", "RSS s KB");
  std::vector<double> col[10];
  bool xmpRan = true;
  for (int round = 1; round <= rounds; ++round) {
    const Run music = Measure(quire, {}, dir, conf, seconds, viewer);
    const Run silent = Measure(quire, {"--silent"}, dir, conf, seconds, viewer);
    if (music.msPerSecond < 0 || silent.msPerSecond < 0) {
      std::fprintf(stderr, "%s did not run (music %.2f, silent %.2f)\n", quire.c_str(), music.msPerSecond,
                   silent.msPerSecond);
      fs::remove_all(dir);
      return 1;
    }
    const DecoderRun decoder = DecoderCost(music.from, music.to);
    const double xmp = XmpCost(dir + "/xmp.raw");
    xmpRan = xmpRan && xmp > 0;
    const double ours = music.msPerSecond - silent.msPerSecond;
    const double row[10] = {music.msPerSecond, silent.msPerSecond, ours,       decoder.span,
                            ours / decoder.span, xmp,              ours / xmp, decoder.whole,
                            double(music.rssKb), double(silent.rssKb)};
    for (int i = 0; i < 10; ++i) col[i].push_back(row[i]);
    std::printf("%5d %8.2f %8.2f %8.2f %8.2f %8.2f %8.2f %8.2f %8.2f %8.0f %8.0f\n", round, row[0], row[1], row[2],
                row[3], row[4], row[5], row[6], row[7], row[8], row[9]);
    std::fflush(stdout);
  }
  fs::remove_all(dir);
  std::printf("%5s %8.2f %8.2f %8.2f %8.2f %8.2f %8.2f %8.2f %8.2f %8.0f %8.0f\n", "med", Median(col[0]),
              Median(col[1]), Median(col[2]), Median(col[3]), Median(col[4]), Median(col[5]), Median(col[6]),
              Median(col[7]), Median(col[8]), Median(col[9]));
  std::printf("ours = music - silent; decoder = the decoder alone over the same seconds of the module; "
              "dec-all = over all of it;\nxmp = its whole process rendering all of the module to a file");
  std::printf(xmpRan ? "\n" : " (xmp did not run in every round: its columns are not valid)\n");
  return 0;
}
