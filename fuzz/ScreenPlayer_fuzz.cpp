// The screen player's emulator over any screen file: the cursor stays on the
// screen, and a file of plain printable text reaches the terminal unchanged.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz/FuzzConsole.h"
#include "quire/ScreenPlayer.h"

namespace {

// Printable ASCII without "|" (a pipe code) shows exactly as it stands.
bool PlainText(const uint8_t* data, size_t size) {
  for (size_t i = 0; i < size; ++i)
    if (data[i] < 0x20 || data[i] > 0x7E || data[i] == '|') return false;
  return true;
}

void NoPause(Word) {}

// A clock that moves one millisecond every 64 readings from the start of each
// input: a key check every 64 bytes, whatever the machine's speed.
int64_t g_clockReadings = 0;
int64_t CountingClock() { return ++g_clockReadings / 64; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static FuzzConsole console;
  PlayerPause = NoPause;
  PlayerClockMs = CountingClock;
  g_clockReadings = 0;
  console.Reset();
  const std::string path = console.File(data, size);
  PlayScreen(path, 1 + (size % 7));
  FuzzConsole::CheckCursor();
  if (PlainText(data, size) && console.Sent() != std::string(reinterpret_cast<const char*>(data), size))
    std::abort();
  return 0;
}
