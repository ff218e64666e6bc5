// CPU time per second of audio for each module: rendered as fast as it goes
// through the music library's own decoder set-up and chunk size, and beside it
// the same module rendered to a file by the xmp command-line player in the
// same run, when xmp is installed.
//
//   modplay_bench [module directory]      (default: the embedded modules)
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "modplay/Decoder.h"
#include "modplay/modplay.h"

namespace {

namespace fs = std::filesystem;

// Sample rate for both renderers; RenderXmp passes the same 44100 to xmp as a literal and divides
// its output by kRate * 4, so the two must agree.
constexpr int kRate = 44100;
// As the program asks for it, but once through: a looping module never ends.
constexpr int32_t kFlags = MODPLAY_MUSIC_SURROUND | MODPLAY_MUSIC_POSRESET | MODPLAY_MUSIC_RAMP;

// CPU time of every thread of this process, in seconds; it does not include children.
double ProcessCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// User plus system time of children that have already been waited for, so a child counts only
// after its waitpid; RenderXmp reads this before the fork and after the wait, and the difference
// is that one child.
double ChildrenCpuSeconds() {
  rusage u{};
  getrusage(RUSAGE_CHILDREN, &u);
  return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
         static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) * 1e-6;
}

struct Result {
  double audioSeconds = 0;
  double cpuSeconds = 0;
};

// The start time is taken before OpenModule, so parsing the module is counted in the CPU time,
// while reading the file is not. Audio seconds are frames / kRate: 441000 frames give 10 s.
std::optional<Result> RenderOurs(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  const std::vector<char> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const double start = ProcessCpuSeconds();
  openmpt_module* mod = modplay::OpenModule(data.data(), data.size(), kFlags);
  if (!mod) return std::nullopt;
  std::vector<int16_t> buf(modplay::kMaxChunk * 2);
  size_t frames = 0;
  // A read of 0 frames ends the loop; kFlags plays the module once through, so the loop stops at
  // its end. The buffer holds kMaxChunk frames of interleaved left and right samples.
  for (size_t got; (got = openmpt_module_read_interleaved_stereo(mod, kRate, modplay::kMaxChunk, buf.data())) > 0;) {
    frames += got;
  }
  openmpt_module_destroy(mod);
  return Result{static_cast<double>(frames) / kRate, ProcessCpuSeconds() - start};
}

// Walks PATH split at ':' and falls back to "/usr/bin:/bin" when it is unset. For "/a:/b": pos 0
// to end 2 tries "/a/xmp", then pos 3 to end 5 tries "/b/xmp", then pos 6 passes the size and the
// loop stops.
std::optional<std::string> FindXmp() {
  const char* path = std::getenv("PATH");
  std::string dirs = path ? path : "/usr/bin:/bin";
  for (size_t pos = 0; pos <= dirs.size();) {
    const size_t end = std::min(dirs.find(':', pos), dirs.size());
    const std::string candidate = dirs.substr(pos, end - pos) + "/xmp";
    if (access(candidate.c_str(), X_OK) == 0) return candidate;
    pos = end + 1;
  }
  return std::nullopt;
}

// Audio seconds come from the size of the raw output at four bytes per frame: 1764000 bytes give
// 10 s.
std::optional<Result> RenderXmp(const std::string& xmp, const fs::path& file, const fs::path& out) {
  const double before = ChildrenCpuSeconds();
  std::fflush(stdout);  // or the child would write our pending output again
  const pid_t pid = fork();
  if (pid < 0) return std::nullopt;
  if (pid == 0) {
    std::freopen("/dev/null", "r", stdin);
    std::freopen("/dev/null", "w", stdout);
    std::freopen("/dev/null", "w", stderr);
    execl(xmp.c_str(), "xmp", "--norc", "--nocmd", "-q", "-f", "44100", "-d", "file", "-o", out.c_str(),
          file.c_str(), static_cast<char*>(nullptr));
    // 127 is a nonzero exit, so a failed exec turns into nullopt in the parent below.
    _exit(127);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  // A signal or any nonzero exit gives no result.
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
  std::error_code ec;
  const auto bytes = fs::file_size(out, ec);
  if (ec) return std::nullopt;
  return Result{static_cast<double>(bytes) / (kRate * 4), ChildrenCpuSeconds() - before};
}

}  // namespace

int main(int argc, char** argv) {
  const fs::path dir = argc > 1 ? argv[1] : MUSIC_DIR;
  std::vector<fs::path> modules;
  for (const auto& entry : fs::directory_iterator(dir)) {
    const auto ext = entry.path().extension();
    if (ext == ".xm" || ext == ".mod") modules.push_back(entry.path());
  }
  // directory_iterator yields no set order; sorting keeps the rows in the same order from run to
  // run.
  std::sort(modules.begin(), modules.end());
  if (modules.empty()) {
    std::fprintf(stderr, "no modules in %s\n", dir.c_str());
    return 1;
  }

  const std::optional<std::string> xmp = FindXmp();
  char tmpl[] = "/tmp/modplay_bench.XXXXXX";
  // When mkdtemp fails, tmp is null and the xmp column is left out of every row without a message.
  const char* tmp = xmp ? mkdtemp(tmpl) : nullptr;
  if (!xmp) std::printf("xmp is not installed: its column is skipped\n");

  std::printf("CPU time per second of audio, rendered at %d Hz stereo\n", kRate);
  std::printf("%-12s %9s %12s %12s %12s\n", "module", "audio s", "modplay ms", "xmp ms", "modplay/xmp");
  for (const fs::path& file : modules) {
    const auto ours = RenderOurs(file);
    // A module that loads but yields no frames is reported as not loading, which also keeps the
    // division below from using zero.
    if (!ours || ours->audioSeconds <= 0) {
      std::printf("%-12s does not load\n", file.filename().c_str());
      continue;
    }
    // 0.5 CPU seconds over 100 audio seconds gives 5 ms.
    const double oursMs = 1000.0 * ours->cpuSeconds / ours->audioSeconds;
    std::printf("%-12s %9.1f %12.2f", file.filename().c_str(), ours->audioSeconds, oursMs);
    if (tmp) {
      const fs::path out = fs::path(tmp) / "out.raw";
      const auto theirs = RenderXmp(*xmp, file, out);
      // The output is removed after each module, so no more than one render sits on disk at a
      // time.
      fs::remove(out);
      if (theirs && theirs->audioSeconds > 0) {
        const double theirsMs = 1000.0 * theirs->cpuSeconds / theirs->audioSeconds;
        // A ratio below 1 means modplay used less CPU than xmp for the same module.
        std::printf(" %12.2f %12.2f", theirsMs, oursMs / theirsMs);
      } else {
        std::printf(" %12s", "failed");
      }
    }
    std::printf("\n");
  }
  if (tmp) fs::remove_all(tmp);
  return 0;
}
