// How many bytes a module's own headers say it takes. The decoder plays what
// is there of a cut or damaged XM or MOD without a word (patterns and samples
// simply end early), so the library asks the headers instead.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace modplay {

// The size, in bytes, of the complete module whose first size bytes are at
// data, as its headers declare it: at least size + 1 when a header it needs
// lies past the end. Type is the decoder's name of the format ("xm", "mod").
// Nothing (std::nullopt) for a format or a variant it does not walk, whose
// size is then left to the decoder. A file may be longer than declared
// (trailing data is harmless); one shorter is cut or damaged.
std::optional<uint64_t> DeclaredSize(const void* data, size_t size, std::string_view type);

}  // namespace modplay
