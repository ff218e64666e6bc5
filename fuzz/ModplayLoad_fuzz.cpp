// The music library's load from memory over any bytes: a module that opens
// renders its first seconds without fault.
#include <libopenmpt/libopenmpt.h>

#include <cstdint>
#include <cstdlib>

#include "modplay/Decoder.h"
#include "modplay/modplay.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  openmpt_module* mod = modplay::OpenModule(data, size, MODPLAY_MUSIC_SURROUND | MODPLAY_MUSIC_LOOP |
                                                            MODPLAY_MUSIC_POSRESET | MODPLAY_MUSIC_RAMP);
  if (!mod) return 0;
  static int16_t frames[2 * modplay::kMaxChunk];
  // A few turns of the render thread, as the program plays the start of it.
  for (int turn = 0; turn < 2; ++turn)
    if (openmpt_module_read_interleaved_stereo(mod, 44100, modplay::kMaxChunk, frames) == 0) break;
  openmpt_module_destroy(mod);
  return 0;
}
