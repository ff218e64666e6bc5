#include "modplay/Decoder.h"

#include "modplay/DeclaredSize.h"
#include "modplay/modplay.h"

#include <string>

namespace modplay {

namespace {
// The screen is in raw mode: the decoder may print nothing.
int SilentDecoderError(int, void*) { return OPENMPT_ERROR_FUNC_RESULT_NONE; }

// The decoder plays what there is of a cut module and says nothing of it:
// shorter than its headers declare, it is refused.
bool CutShort(openmpt_module* mod, const void* data, size_t size) {
  const char* type = openmpt_module_get_metadata(mod, "type");
  const std::string format = type ? type : "";
  openmpt_free_string(type);
  const auto declared = DeclaredSize(data, size, format);
  return declared && *declared > size;
}
}  // namespace

openmpt_module* OpenModule(const void* data, size_t size, int32_t flags) {
  if (!data || size == 0) return nullptr;
  openmpt_module* mod = openmpt_module_create_from_memory2(data, size, openmpt_log_func_silent, nullptr,
                                                           SilentDecoderError, nullptr, nullptr, nullptr, nullptr);
  if (!mod) return nullptr;
  if (CutShort(mod, data, size)) {
    openmpt_module_destroy(mod);
    return nullptr;
  }
  openmpt_module_set_repeat_count(mod, (flags & MODPLAY_MUSIC_LOOP) ? -1 : 0);
  openmpt_module_set_render_param(mod, OPENMPT_MODULE_RENDER_VOLUMERAMPING_STRENGTH,
                                  (flags & MODPLAY_MUSIC_RAMP) ? -1 : 0);
  openmpt_module_set_render_param(mod, OPENMPT_MODULE_RENDER_STEREOSEPARATION_PERCENT,
                                  (flags & MODPLAY_MUSIC_SURROUND) ? 150 : 100);
  return mod;
}

}  // namespace modplay
