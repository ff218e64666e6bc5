#include "modplay/Decoder.h"

#include "modplay/modplay.h"

namespace modplay {

namespace {
// The screen is in raw mode: the decoder may print nothing.
int SilentDecoderError(int, void*) { return OPENMPT_ERROR_FUNC_RESULT_NONE; }
}  // namespace

openmpt_module* OpenModule(const void* data, size_t size, int32_t flags) {
  if (!data || size == 0) return nullptr;
  openmpt_module* mod = openmpt_module_create_from_memory2(data, size, openmpt_log_func_silent, nullptr,
                                                           SilentDecoderError, nullptr, nullptr, nullptr, nullptr);
  if (!mod) return nullptr;
  openmpt_module_set_repeat_count(mod, (flags & MODPLAY_MUSIC_LOOP) ? -1 : 0);
  openmpt_module_set_render_param(mod, OPENMPT_MODULE_RENDER_VOLUMERAMPING_STRENGTH,
                                  (flags & MODPLAY_MUSIC_RAMP) ? -1 : 0);
  openmpt_module_set_render_param(mod, OPENMPT_MODULE_RENDER_STEREOSEPARATION_PERCENT,
                                  (flags & MODPLAY_MUSIC_SURROUND) ? 150 : 100);
  return mod;
}

}  // namespace modplay
