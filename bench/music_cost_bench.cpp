// What the music costs inside the program, beside the decoder's own cost and
// the xmp player's whole process on the same module, in one run. The program
// sits in its main menu twice, once with music into ALSA's file device and once
// --silent; the difference per second is the music's cost. CPU time only.
//   music_cost_bench [path of quire] [seconds]
#include "bench/PtyChild.h"

#include <sys/resource.h>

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
// The module the main menu plays, with the program's own flags but once through.
constexpr const char* kModule = MUSIC_DIR "/music1.xm";
constexpr int32_t kFlags = MODPLAY_MUSIC_SURROUND | MODPLAY_MUSIC_POSRESET | MODPLAY_MUSIC_RAMP;

// CPU milliseconds per second of the program in its main menu, after it settled.
double MenuCost(const std::string& quire, const std::vector<std::string>& args, const std::string& dir,
                const std::string& conf, int seconds, long* rssKb) {
  bench::PtyChild child(quire, args, dir, {"ALSA_CONFIG_PATH=" + conf});
  if (!child.Started() || !child.WaitFor("e d i t o r i a l", 30000)) return -1;
  child.Idle(2000);  // the library and the module are loaded by now
  const double before = child.CpuSeconds();
  const auto start = Clock::now();
  child.Idle(seconds * 1000);
  const double cpu = child.CpuSeconds() - before;
  const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
  *rssKb = child.RssKb();
  child.End("\x1b");
  return 1000.0 * cpu / elapsed;
}

double DecoderCost() {
  std::ifstream in(kModule, std::ios::binary);
  const std::vector<char> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  timespec a{}, b{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &a);
  openmpt_module* mod = modplay::OpenModule(data.data(), data.size(), kFlags);
  if (!mod) return -1;
  std::vector<int16_t> buf(modplay::kMaxChunk * 2);
  size_t frames = 0;
  for (size_t got; (got = openmpt_module_read_interleaved_stereo(mod, kRate, modplay::kMaxChunk, buf.data())) > 0;)
    frames += got;
  openmpt_module_destroy(mod);
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &b);
  const double cpu = double(b.tv_sec - a.tv_sec) + double(b.tv_nsec - a.tv_nsec) * 1e-9;
  return 1000.0 * cpu / (double(frames) / kRate);
}

// The xmp player's whole process rendering the module to a file.
double XmpCost(const std::string& out) {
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
  if (ec || bytes == 0) return -1;
  const double cpu = double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
                     double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) * 1e-6;
  return 1000.0 * cpu / (double(bytes) / (kRate * 4));
}

}  // namespace

int main(int argc, char** argv) {
  const std::string quire = bench::FindQuire(argc, argv);
  const int seconds = argc > 2 ? std::atoi(argv[2]) : 15;
  char dirTemplate[] = "/tmp/music-cost-XXXXXX";
  if (!mkdtemp(dirTemplate)) return 1;
  const std::string dir = dirTemplate;
  const std::string conf = dir + "/asound.conf";
  std::ofstream(conf) << "pcm.!default { type file slave.pcm { type null } file \"" << dir
                      << "/out.raw\" format \"raw\" }\n";

  long musicRss = 0, silentRss = 0;
  const double music = MenuCost(quire, {}, dir, conf, seconds, &musicRss);
  const double silent = MenuCost(quire, {"--silent"}, dir, conf, seconds, &silentRss);
  const double decoder = DecoderCost();
  const double xmp = XmpCost(dir + "/xmp.raw");
  fs::remove_all(dir);
  if (music < 0 || silent < 0 || decoder <= 0) {
    std::fprintf(stderr, "%s did not run (music %.2f, silent %.2f, decoder %.2f)\n", quire.c_str(), music, silent,
                 decoder);
    return 1;
  }
  const double ours = music - silent;
  std::printf("CPU ms per second of music1.xm at %d Hz (main menu, %d s each)\n", kRate, seconds);
  std::printf("quire with music            %7.2f   RSS %6ld KB\n", music, musicRss);
  std::printf("quire --silent              %7.2f   RSS %6ld KB\n", silent, silentRss);
  std::printf("music in quire (difference) %7.2f\n", ours);
  std::printf("decoder alone               %7.2f   ours/decoder %5.2f\n", decoder, ours / decoder);
  if (xmp > 0)
    std::printf("xmp whole process to a file %7.2f   ours/xmp     %5.2f\n", xmp, ours / xmp);
  else
    std::printf("xmp did not run: its line is skipped\n");
  return 0;
}
