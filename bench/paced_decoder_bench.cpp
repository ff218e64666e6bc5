// What playing in real time costs on this machine: the decoder alone over the
// same seconds of a module, once as fast as it goes and once paced (each chunk
// when the one before has played, a sleep in between), for several chunk
// sizes; medians of the rounds. The same instructions run slower in short
// bursts after a sleep than in one long run; the longer the chunk, the less.
//   paced_decoder_bench [module] [seconds] [rounds]
#include "bench/DecoderSpan.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <string>
#include <vector>

#include "modplay/modplay.h"

namespace {

constexpr int kRate = 44100;
constexpr int32_t kFlags = MODPLAY_MUSIC_SURROUND | MODPLAY_MUSIC_POSRESET | MODPLAY_MUSIC_RAMP;
// Where the stretch starts: past the module's light opening.
constexpr double kFrom = 10;
constexpr size_t kChunks[] = {2048, 8192, 16384, 32768, 65536, 220500};  // 46 ms to 5 s

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string module = argc > 1 ? argv[1] : MUSIC_DIR "/music1.xm";
  const int seconds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 15;
  const int rounds = argc > 3 ? std::max(1, std::atoi(argv[3])) : 5;
  const std::vector<char> data = bench::FileData(module);
  const double to = kFrom + seconds;
  if (bench::DecoderSpanCost(data, kFlags, kRate, kFrom, to, kChunks[0], false) < 0) {
    std::fprintf(stderr, "%s: no module, or shorter than %.0f s\n", module.c_str(), to);
    return 1;
  }
  std::printf("CPU ms per second of audio, seconds %.0f-%.0f of %s at %d Hz, medians of %d rounds\n", kFrom, to,
              module.c_str(), kRate, rounds);
  std::printf("%8s %8s %8s %8s %8s\n", "chunk", "ms", "fast", "paced", "ratio");
  std::vector<double> fast[std::size(kChunks)], paced[std::size(kChunks)], ratio[std::size(kChunks)];
  for (int round = 0; round < rounds; ++round) {
    for (size_t i = 0; i < std::size(kChunks); ++i) {
      const double f = bench::DecoderSpanCost(data, kFlags, kRate, kFrom, to, kChunks[i], false);
      const double p = bench::DecoderSpanCost(data, kFlags, kRate, kFrom, to, kChunks[i], true);
      fast[i].push_back(f);
      paced[i].push_back(p);
      ratio[i].push_back(p / f);
    }
  }
  for (size_t i = 0; i < std::size(kChunks); ++i)
    std::printf("%8zu %8.0f %8.2f %8.2f %8.2f\n", kChunks[i], 1000.0 * double(kChunks[i]) / kRate, Median(fast[i]),
                Median(paced[i]), Median(ratio[i]));
  return 0;
}
