#include "modplay/DeclaredSize.h"

#include <algorithm>
#include <cstring>

namespace modplay {

namespace {

// Little- and big-endian fields; the caller has checked they lie within the file.
uint32_t Le16(const unsigned char* p) { return p[0] | p[1] << 8; }
uint32_t Le32(const unsigned char* p) { return Le16(p) | Le16(p + 2) << 16; }
uint32_t Be16(const unsigned char* p) { return p[0] << 8 | p[1]; }

// FastTracker 2's layout (version 1.04): the file header, the patterns, then
// each instrument with its sample headers followed by their data. Every size
// is followed as the decoder follows it, so a damaged size field reads as a
// module that runs past its end.
std::optional<uint64_t> XmSize(const unsigned char* d, uint64_t size) {
  constexpr uint64_t kFileHeader = 80;  // up to the order table
  constexpr uint64_t kPatternHeader = 9;
  constexpr uint64_t kSampleHeader = 40;
  constexpr uint64_t kInstrumentHeader = 263;  // what a zero size field stands for
  if (size < 17 || std::memcmp(d, "Extended Module: ", 17) != 0) return std::nullopt;
  if (size < kFileHeader) return kFileHeader;
  if (Le16(d + 58) != 0x0104) return std::nullopt;  // older versions order their parts otherwise
  uint64_t pos = 60 + uint64_t{Le32(d + 60)};
  const uint32_t patterns = Le16(d + 70), instruments = Le16(d + 72);
  for (uint32_t i = 0; i < patterns; ++i) {
    if (pos + kPatternHeader > size) return pos + kPatternHeader;
    pos += uint64_t{Le32(d + pos)} + Le16(d + pos + 7);
  }
  for (uint32_t i = 0; i < instruments; ++i) {
    if (pos + 4 > size) return pos + 4;
    uint64_t header = Le32(d + pos);
    if (header == 0) header = kInstrumentHeader;
    if (pos + header > size) return pos + header;
    // A header too short to hold the count has no samples.
    const uint32_t samples = header >= 29 ? Le16(d + pos + 27) : header == 28 ? d[pos + 27] : 0;
    if (samples > 0 && (header < 33 || Le32(d + pos + 29) != kSampleHeader)) return std::nullopt;
    pos += header;
    uint64_t data = 0;
    for (uint32_t s = 0; s < samples; ++s) {
      if (pos + kSampleHeader > size) return pos + kSampleHeader;
      const uint64_t length = Le32(d + pos);
      const bool wide = (d[pos + 14] & 0x30) != 0;  // 16-bit or stereo
      if (d[pos + 17] == 0xAD) {
        // Packed 4-bit deltas: a 16-byte table, then two samples a byte.
        if (wide) return std::nullopt;
        data += 16 + (length + 1) / 2;
      } else {
        data += length;
      }
      pos += kSampleHeader;
    }
    pos += data;
  }
  return pos;
}

// Channels of a 31-sample MOD by the tag at offset 1080; 0 for a tag it does
// not know (15-sample files have none, FLT8 pairs its patterns).
uint32_t ModChannels(const unsigned char* tag) {
  const auto is = [&](const char* t) { return std::memcmp(tag, t, 4) == 0; };
  const auto digit = [](unsigned char c) { return c >= '0' && c <= '9'; };
  if (is("M.K.") || is("M!K!") || is("M&K!") || is("FLT4")) return 4;
  if (is("OKTA") || is("OCTA") || is("CD81")) return 8;
  if (digit(tag[0]) && tag[0] != '0' && std::memcmp(tag + 1, "CHN", 3) == 0) return tag[0] - '0';
  if (digit(tag[0]) && digit(tag[1]) && (std::memcmp(tag + 2, "CH", 2) == 0 || std::memcmp(tag + 2, "CN", 2) == 0))
    return (tag[0] - '0') * 10 + (tag[1] - '0');
  if (std::memcmp(tag, "TDZ", 3) == 0 && digit(tag[3]) && tag[3] != '0') return tag[3] - '0';
  return 0;
}

// ProTracker's layout: 1084 bytes of header, as many patterns as the highest
// entry of the 128-entry order table asks for, then the samples' data.
std::optional<uint64_t> ModSize(const unsigned char* d, uint64_t size) {
  constexpr uint64_t kHeader = 1084;
  if (size < kHeader) return std::nullopt;  // the tag is not there to tell the layout
  const uint64_t channels = ModChannels(d + 1080);
  if (channels == 0) return std::nullopt;
  uint64_t samples = 0;
  for (int i = 0; i < 31; ++i) samples += 2 * uint64_t{Be16(d + 20 + 30 * i + 22)};
  const unsigned char* orders = d + 952;
  const uint32_t songLength = std::clamp<uint32_t>(d[950], 1, 128);
  const uint64_t pattern = 64 * 4 * channels;
  const uint64_t full = kHeader + (*std::max_element(orders, orders + 128) + 1u) * pattern + samples;
  const uint64_t least = kHeader + (*std::max_element(orders, orders + songLength) + 1u) * pattern + samples;
  if (size >= full) return full;
  if (size < least) return least;
  // Some writers leave out the patterns that only entries past the song's end
  // name: such a file is complete too.
  return std::nullopt;
}

}  // namespace

std::optional<uint64_t> DeclaredSize(const void* data, size_t size, std::string_view type) {
  if (!data) return std::nullopt;
  const auto* d = static_cast<const unsigned char*>(data);
  if (type == "xm") return XmSize(d, size);
  if (type == "mod") return ModSize(d, size);
  return std::nullopt;
}

}  // namespace modplay
