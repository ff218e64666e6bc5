/*
 * Tests DeclaredSize on modules shipped in MUSIC_DIR and on XM files built byte by byte by TinyXm,
 * whose fields can be changed one at a time to reach each branch of the XM walk. Complete files
 * must declare exactly their size, trailing bytes must not change it, and cut or damaged files
 * must declare more than they hold. Layouts the walk does not follow must give std::nullopt. The
 * MOD tests rewrite the tag at offset 1080 or an order entry of a shipped file.
 */
#include "modplay/DeclaredSize.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

namespace modplay {
namespace {

std::string Shipped(const std::string& name) {
  std::ifstream in(std::string(MUSIC_DIR) + "/" + name, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Appends the low bytes of v, least significant first, the order Le16 and Le32 read back.
void PutLe(std::string& s, uint64_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) s += static_cast<char>(v >> (8 * i) & 0xFF);
}

std::optional<uint64_t> Declared(const std::string& s, const char* type) {
  return DeclaredSize(s.data(), s.size(), type);
}

// The smallest XM of one empty pattern and one instrument with one sample.
struct TinyXm {
  uint16_t version = 0x0104;
  uint32_t instrumentHeader = 263;
  uint32_t sampleHeader = 40;
  uint32_t sampleLength = 100;
  uint8_t sampleType = 0;
  uint8_t reserved = 0;
  // Kept apart from sampleLength so that a test can make the declared length and the stored data
  // disagree.
  size_t sampleBytes = 100;  // what follows the sample header

  // The 58-byte text part puts the version at 58 and the header size 276 at 60, so the one pattern
  // starts at 336. The pattern count lands at 70 and the instrument count at 72. The instrument's
  // sample count is at 27 and its sample header size at 29.
  std::string Bytes() const {
    std::string s = "Extended Module: " + std::string(20, 't') + "\x1a" + std::string(20, 'w');
    PutLe(s, version, 2);
    PutLe(s, 276, 4);
    for (uint64_t v : {1, 0, 2, 1, 1, 1, 6, 125}) PutLe(s, v, 2);  // length .. bpm: 1 pattern, 1 instrument
    s += std::string(256, '\0');
    PutLe(s, 9, 4);
    PutLe(s, 0, 1);
    PutLe(s, 64, 2);
    PutLe(s, 128, 2);
    s += std::string(128, '\x80');  // 64 empty rows of two channels
    const size_t instrument = s.size();
    PutLe(s, instrumentHeader, 4);
    s += std::string(23, 'i');
    PutLe(s, 1, 2);
    PutLe(s, sampleHeader, 4);
    // A zero header size still pads to 263 bytes, the size XmSize takes a zero to mean.
    s.resize(instrument + (instrumentHeader ? instrumentHeader : 263), '\0');
    PutLe(s, sampleLength, 4);
    s += std::string(8, '\0');  // loop
    // sampleType lands at offset 14 of the sample header and reserved at 17: the two bytes XmSize
    // reads for width and for 0xAD packing.
    s += std::string{'\x40', '\0', static_cast<char>(sampleType), '\x80', '\0', static_cast<char>(reserved)};
    s += std::string(22, 's');
    return s + std::string(sampleBytes, '\x01');
  }
};

TEST(DeclaredSize, EveryShippedModuleDeclaresExactlyItsSize) {
  for (const char* name : {"music1.xm", "music2.xm", "music3.xm", "music4.mod", "music5.mod"}) {
    const std::string data = Shipped(name);
    ASSERT_GT(data.size(), 1084u) << name;
    const char* type = std::string(name).ends_with(".xm") ? "xm" : "mod";
    EXPECT_EQ(Declared(data, type), data.size()) << name;
    EXPECT_EQ(Declared(data + std::string(300, '\0'), type), data.size()) << name << " with trailing bytes";
    // Even one missing byte must declare more than the file holds.
    EXPECT_GT(Declared(data.substr(0, data.size() - 1), type).value_or(0), data.size() - 1) << name;
  }
}

TEST(DeclaredSize, FollowsTheXmSampleLayouts) {
  const TinyXm plain;
  EXPECT_EQ(Declared(plain.Bytes(), "xm"), plain.Bytes().size());

  TinyXm zeroHeader;  // a zero header size stands for the full 263 bytes
  zeroHeader.instrumentHeader = 0;
  EXPECT_EQ(Declared(zeroHeader.Bytes(), "xm"), zeroHeader.Bytes().size());

  TinyXm packed;  // 4-bit deltas: a 16-byte table and half a byte a sample
  packed.reserved = 0xAD;
  packed.sampleLength = 101;
  // A length of 101 gives 16 + (101 + 1) / 2 = 67 bytes.
  packed.sampleBytes = 16 + 51;
  EXPECT_EQ(Declared(packed.Bytes(), "xm"), packed.Bytes().size());

  TinyXm wide;  // 16-bit: the length counts bytes
  wide.sampleType = 0x10;
  // The length is unchanged at 100, so this passes only if width does not change how the data size
  // is counted.
  EXPECT_EQ(Declared(wide.Bytes(), "xm"), wide.Bytes().size());

  TinyXm longer;  // a sample longer than the data behind it
  longer.sampleLength = 4000;
  EXPECT_GT(Declared(longer.Bytes(), "xm").value_or(0), longer.Bytes().size());

  std::string damaged = plain.Bytes();
  // Offset 344 is the high byte of the pattern's packed size, at 336 + 7. Setting it to 0x7f adds
  // 0x7f00 bytes.
  damaged[60 + 276 + 8] = '\x7f';  // the pattern said to hold 32 KB more than it does
  EXPECT_GT(Declared(damaged, "xm").value_or(0), damaged.size());

  // 70 bytes is short of the 80-byte file header, so 80 comes back.
  EXPECT_GT(Declared(plain.Bytes().substr(0, 70), "xm").value_or(0), 70u) << "cut inside the file header";
}

TEST(DeclaredSize, LeavesLayoutsItDoesNotWalkToTheDecoder) {
  TinyXm older;
  older.version = 0x0103;
  TinyXm oddSampleHeader;
  oddSampleHeader.sampleHeader = 38;
  TinyXm packedWide;
  packedWide.reserved = 0xAD;
  packedWide.sampleType = 0x10;
  const std::string mod = Shipped("music4.mod");
  std::string untagged = mod;
  untagged.replace(1080, 4, "ABCD");
  const struct {
    const char* name;
    std::string data;
    const char* type;
  } rows[] = {
      {"an older XM", older.Bytes(), "xm"},
      {"sample headers of another size", oddSampleHeader.Bytes(), "xm"},
      {"a packed 16-bit sample", packedWide.Bytes(), "xm"},
      {"an XM without its signature", "Extended Module? " + older.Bytes().substr(17), "xm"},
      {"a MOD with an unknown tag", untagged, "mod"},
      {"a MOD too short to show its tag", mod.substr(0, 1000), "mod"},
      {"another format", Shipped("music1.xm"), "it"},
  };
  // Each row reaches a different std::nullopt return: the version, the sample header size, packed
  // width, the signature, the MOD tag, the 1084-byte minimum and the format name.
  for (const auto& r : rows) EXPECT_EQ(Declared(r.data, r.type), std::nullopt) << r.name;
  EXPECT_EQ(DeclaredSize(nullptr, 0, "xm"), std::nullopt);
}

TEST(DeclaredSize, AModMayLeaveOutPatternsNamedOnlyPastTheSongsEnd) {
  std::string mod = Shipped("music4.mod");
  const size_t songLength = static_cast<unsigned char>(mod[950]);
  ASSERT_LT(songLength, 128u);
  // Keeping songLength below 128 keeps the write inside the order table. The file now lies between
  // the song's least size and the full size.
  mod[952 + songLength] = 60;  // an entry past the end names pattern 60, never stored
  EXPECT_EQ(Declared(mod, "mod"), std::nullopt);
  EXPECT_GT(Declared(mod.substr(0, mod.size() - 1), "mod").value_or(0), mod.size() - 1);
  // A 4-channel pattern is 64 rows × 4 channels × 4 bytes = 1024 bytes.
  const uint64_t withAll = mod.size() + (60 - 13) * 1024;  // patterns 14 to 60
  EXPECT_EQ(Declared(mod + std::string(withAll - mod.size(), '\0'), "mod"), withAll);
}

TEST(DeclaredSize, ReadsTheMultiChannelTags) {
  std::string mod = Shipped("music4.mod");
  // Assumes the shipped file holds 14 four-channel patterns, so whatever follows them is sample
  // data.
  const uint64_t samples = mod.size() - 1084 - 14 * 1024;
  const struct {
    const char* tag;
    uint64_t channels;
  } rows[] = {{"M!K!", 4}, {"FLT4", 4}, {"6CHN", 6}, {"8CHN", 8}, {"OCTA", 8}, {"CD81", 8}, {"12CH", 12}, {"32CN", 32},
              {"TDZ3", 3}};
  for (const auto& r : rows) {
    mod.replace(1080, 4, r.tag);
    // Only the pattern size follows the tag. For example, 6CHN gives 1084 + 14 × 1536 + samples.
    EXPECT_EQ(Declared(mod, "mod"), 1084 + 14 * 64 * 4 * r.channels + samples) << r.tag;
  }
}

}  // namespace
}  // namespace modplay
