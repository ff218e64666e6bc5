// The decoder alone over a stretch of a module, as the music library sets it
// up: as fast as it goes, or paced in real time as a player must go.
#pragma once

#include <time.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "modplay/Decoder.h"

namespace bench {

inline double CpuNow(clockid_t clock = CLOCK_PROCESS_CPUTIME_ID) {
  timespec t{};
  clock_gettime(clock, &t);
  return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

inline std::vector<char> FileData(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<char>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// CPU milliseconds of the calling thread per second of audio, decoding the
// seconds from..to of the module chunk frames at a time (what comes before is
// decoded first, uncounted). Paced: each chunk only once the one before has
// played, as the library paces a device that never blocks, with no device and
// no lock. Negative when it is no module or the stretch is empty.
inline double DecoderSpanCost(const std::vector<char>& data, int32_t flags, int rate, double from, double to,
                              size_t chunk, bool paced) {
  using Clock = std::chrono::steady_clock;
  openmpt_module* mod = modplay::OpenModule(data.data(), data.size(), flags);
  if (!mod) return -1;
  std::vector<int16_t> buf(chunk * 2);
  size_t skipped = 0;
  while (skipped < size_t(from * rate)) {
    const size_t got = openmpt_module_read_interleaved_stereo(mod, rate, chunk, buf.data());
    if (got == 0) break;
    skipped += got;
  }
  const double cpu = CpuNow(CLOCK_THREAD_CPUTIME_ID);
  const auto start = Clock::now();
  size_t frames = 0;
  while (frames < size_t((to - from) * rate)) {
    // Every chunk, the first too, comes after the sleep while the one before plays.
    if (paced)
      std::this_thread::sleep_until(start + std::chrono::duration_cast<Clock::duration>(
                                                std::chrono::duration<double>(double(frames + chunk) / rate)));
    const size_t got = openmpt_module_read_interleaved_stereo(mod, rate, chunk, buf.data());
    if (got == 0) break;
    frames += got;
  }
  const double used = CpuNow(CLOCK_THREAD_CPUTIME_ID) - cpu;
  openmpt_module_destroy(mod);
  return frames ? 1000.0 * used / (double(frames) / rate) : -1;
}

}  // namespace bench
