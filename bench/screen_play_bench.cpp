// Time of a screen played at speed 0 beside the floor its design allows: one
// write() per shown byte. The floor is a C loop that reads the same file in
// the same blocks and writes it one byte per write() to the same kind of
// pseudo-terminal. Each play runs in a child of its own on a fresh
// pseudo-terminal, which this program drains as fast as it can; the two are
// run in turn, so that both see the same load, and the ratio is the median of
// the ratios of the pairs. A small screen is played
// several times in one run (256 KB in all), and the time of one play is
// reported, so that the machine's noise does not swamp a few milliseconds.
//   screen_play_bench [runs]        4 KB, 64 KB and 1 MB, the median of runs (5)
//   screen_play_bench --play BYTES  one play of that size alone, for
//                                   strace -c -f (the parent only reads)
//   screen_play_bench --floor BYTES the floor's loop alone, likewise
#include <fcntl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bench/PtyChild.h"
#include "console/zConsole.h"
#include "quire/ScreenPlayer.h"

namespace {

using bench::Clock;

// A screen of Bytes bytes that shows every one of them: lines of 78
// characters (block art and letters) ended by CR LF, with no escape, pipe
// code or control byte that the player would carry out instead of showing.
std::string ScreenText(size_t bytes) {
  std::string line;
  for (int i = 0; i < 78; ++i) line += static_cast<char>(i % 3 == 0 ? 0xB0 + i % 4 : 'a' + i % 26);
  line += "\r\n";
  std::string text;
  while (text.size() < bytes) text += line;
  text.resize(bytes);
  return text;
}

std::string WriteScreen(const std::string& dir, size_t bytes) {
  const std::string path = dir + "/screen-" + std::to_string(bytes) + ".ans";
  const std::string text = ScreenText(bytes);
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f || std::fwrite(text.data(), 1, text.size(), f) != text.size() || std::fclose(f) != 0) std::exit(1);
  return path;
}

double Seconds(Clock::time_point from) { return std::chrono::duration<double>(Clock::now() - from).count(); }

// How often one run plays the screen, and so divides its time by.
int g_plays = 1;

// The player in this child: the console set up on the terminal as the
// program does it, then the plays alone timed.
double PlayHere(const std::string& path) {
  InitConsole();
  const auto start = Clock::now();
  for (int i = 0; i < g_plays; ++i) PlayScreen(path, 0);
  const double s = Seconds(start);
  DoneConsole();
  return s / g_plays;
}

// The floor in this child: raw mode as the console sets it, the file read in
// blocks of 4096 bytes and written one byte per write().
double FloorHere(const std::string& path) {
  termios t{};
  tcgetattr(1, &t);
  cfmakeraw(&t);
  tcsetattr(1, TCSANOW, &t);
  const auto start = Clock::now();
  for (int p = 0; p < g_plays; ++p) {
    const int fd = open(path.c_str(), O_RDONLY);
    if (fd < 0) std::exit(1);
    char block[4096];
    ssize_t n;
    while ((n = read(fd, block, sizeof block)) > 0)
      for (ssize_t i = 0; i < n; ++i)
        if (write(1, block + i, 1) != 1) std::exit(1);
    close(fd);
  }
  return Seconds(start) / g_plays;
}

// Runs Body(path) in a child on a new 80 x 25 pseudo-terminal, reading all it
// writes; returns the seconds the child measured, or -1.
double OnPty(double (*body)(const std::string&), const std::string& path) {
  std::string slaveName;
  const int master = bench::OpenPtyMaster(slaveName);
  if (master < 0) return -1;
  int timing[2];
  if (pipe(timing) != 0) return -1;
  const pid_t pid = fork();
  if (pid == 0) {
    bench::TakeTerminal(slaveName, master);
    close(timing[0]);
    const double s = body(path);
    if (write(timing[1], &s, sizeof s) != sizeof s) _exit(1);
    _exit(0);
  }
  close(timing[1]);
  // Until the child has gone and its terminal with it (EIO).
  static char sink[1 << 16];
  while (read(master, sink, sizeof sink) > 0) {
  }
  double s = -1;
  if (read(timing[0], &s, sizeof s) != sizeof s) s = -1;
  close(timing[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  close(master);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? s : -1;
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

std::string TempDir() {
  char dirTemplate[] = "/tmp/screen-play-XXXXXX";
  if (!mkdtemp(dirTemplate)) std::exit(1);
  return dirTemplate;
}

int One(double (*body)(const std::string&), size_t bytes) {
  const std::string dir = TempDir();
  const std::string path = WriteScreen(dir, bytes);
  const double s = OnPty(body, path);
  unlink(path.c_str());
  rmdir(dir.c_str());
  if (s < 0) return 1;
  std::printf("%zu bytes in %.2f ms\n", bytes, s * 1000);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 2 && std::strcmp(argv[1], "--play") == 0) return One(PlayHere, std::strtoul(argv[2], nullptr, 10));
  if (argc > 2 && std::strcmp(argv[1], "--floor") == 0) return One(FloorHere, std::strtoul(argv[2], nullptr, 10));
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
  const std::string dir = TempDir();
  std::printf("screen at speed 0 beside one write() per byte, median of %d runs\n", runs);
  std::printf("%8s %6s %12s %12s %7s\n", "size", "plays", "ours ms", "floor ms", "ratio");
  int failed = 0;
  for (size_t bytes : {size_t(4) << 10, size_t(64) << 10, size_t(1) << 20}) {
    const std::string path = WriteScreen(dir, bytes);
    g_plays = static_cast<int>(std::max<size_t>(1, (size_t(256) << 10) / bytes));
    std::vector<double> ours, floor, ratio;
    for (int r = 0; r < runs; ++r) {
      // Each run is a pair, taken in turn in either order.
      double o, f;
      if (r % 2 == 0) {
        o = OnPty(PlayHere, path);
        f = OnPty(FloorHere, path);
      } else {
        f = OnPty(FloorHere, path);
        o = OnPty(PlayHere, path);
      }
      if (o <= 0 || f <= 0) {
        ++failed;
        continue;
      }
      ours.push_back(o);
      floor.push_back(f);
      ratio.push_back(o / f);
    }
    unlink(path.c_str());
    if (ours.empty()) continue;
    std::printf("%6zu KB %6d %12.2f %12.2f %7.2f\n", bytes >> 10, g_plays, Median(ours) * 1000, Median(floor) * 1000,
                Median(ratio));
  }
  rmdir(dir.c_str());
  if (failed) std::fprintf(stderr, "%d runs failed\n", failed);
  return failed ? 1 : 0;
}
