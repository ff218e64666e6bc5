// How the music library sets the decoder up for a module: shared by the
// library and its benchmark, so the benchmark measures the very same work.
#pragma once

#include <libopenmpt/libopenmpt.h>

#include <cstddef>
#include <cstdint>

namespace modplay {

// Frames rendered per turn of the render thread, at most: bounds how long it
// holds the lock the program's calls need.
constexpr size_t kMaxChunk = 8192;

// A module decoded from size bytes at data, set up for the MODPLAY_MUSIC_*
// flags; nullptr when it is no module, or one cut short of what its headers
// declare. The decoder stays silent throughout.
openmpt_module* OpenModule(const void* data, size_t size, int32_t flags);

}  // namespace modplay
