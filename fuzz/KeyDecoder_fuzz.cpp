// The keyboard reader over any bytes a terminal may send: every byte is read
// exactly once, and the reader never waits for a key that is not coming.
#include <cstdint>
#include <cstdlib>

#include "console/m_Input_Linux.h"
#include "fuzz/FuzzConsole.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static FuzzConsole console;
  EscapePauseMs = 0;
  if (size > 4096) return -1;  // stays within one pipe's buffer
  console.Keys(data, size);
  // Each byte gives at most two key codes (an extended key), and the decoder
  // takes at least one byte per turn, so this bounds the loop.
  size_t keys = 0;
  while (ConsoleIn->KeyWaiting()) {
    ConsoleIn->GetKey();
    if (++keys > 2 * size + 2) std::abort();
  }
  if (ConsoleIn->InBufCount != 0 || ConsoleIn->InputWaiting()) std::abort();
  return 0;
}
