// The music library as the program uses it: loaded with dlopen, entries found
// by name, ALSA's default device pointed at a file so the test hears what it
// plays. And the magazine's own modules, checked in the decoder directly.
#include "modplay/modplay.h"

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <libopenmpt/libopenmpt.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// 774 is 2 + 4 + 256 + 512, the four MODPLAY_MUSIC_* bits: wide stereo, looping, position reset
// and ramping. Every load here therefore runs as the program's does.
constexpr int32_t kProgramFlags = 774;  // what the program passes to MusicLoad

// Returns the whole file as bytes; a file that cannot be opened gives an empty string.
std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

void WriteFile(const fs::path& path, const std::string& data) {
  std::ofstream(path, std::ios::binary) << data;
}

// Reads the raw capture as native 16-bit samples, left and right interleaved; an odd last byte is
// dropped, so 5 bytes give 2 samples.
std::vector<int16_t> Samples(const fs::path& raw) {
  const std::string bytes = ReadFile(raw);
  std::vector<int16_t> s(bytes.size() / 2);
  std::copy_n(bytes.data(), s.size() * 2, reinterpret_cast<char*>(s.data()));
  return s;
}

// Root mean square of the samples, and 0 for none instead of a division by zero; for {3, -4} it is
// sqrt((9 + 16) / 2), about 3.54.
double Rms(const std::vector<int16_t>& s) {
  double sum = 0;
  for (int16_t v : s) sum += static_cast<double>(v) * v;
  return s.empty() ? 0 : std::sqrt(sum / static_cast<double>(s.size()));
}

// Runs f with stdout and stderr sent to a file and returns what landed there.
std::string CapturedOutput(const std::function<void()>& f) {
  // Flushed first so that text buffered before the call is not caught in the capture.
  std::fflush(stdout);
  std::fflush(stderr);
  FILE* sink = std::tmpfile();
  // The real descriptors are kept aside, to be put back once f has run.
  const int saved1 = dup(1), saved2 = dup(2);
  dup2(fileno(sink), 1);
  dup2(fileno(sink), 2);
  f();
  // Flushed again so that what f left in the stdio buffers reaches the file before the descriptors
  // are restored.
  std::fflush(stdout);
  std::fflush(stderr);
  dup2(saved1, 1);
  dup2(saved2, 2);
  close(saved1);
  close(saved2);
  std::string out;
  std::rewind(sink);
  for (int c; (c = std::fgetc(sink)) != EOF;) out += static_cast<char>(c);
  std::fclose(sink);
  return out;
}

// Each test gets its own temporary directory, an ALSA default device that writes to out.raw there,
// and a fresh dlopen of the library with its seven entries looked up by name, as the program does.
class ModplayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/modplay_test.XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
    out_ = dir_ / "out.raw";
    // A file device over a null one: what would go to the card lands in out_.
    UseDefaultDevice("{ type file slave.pcm { type null } file \"" + out_.string() + "\" format \"raw\" }");
    // ALSA_CONFIG_PATH is already set when the library is opened, so any device it opens is the
    // file one.
    lib_ = dlopen(MODPLAY_SO, RTLD_LAZY);
    ASSERT_NE(lib_, nullptr) << dlerror();
    Init = Entry<MODPLAY_InitProc>("MODPLAY_Init");
    Free = Entry<MODPLAY_FreeProc>("MODPLAY_Free");
    MusicLoad = Entry<MODPLAY_MusicLoadProc>("MODPLAY_MusicLoad");
    MusicPlay = Entry<MODPLAY_MusicPlayProc>("MODPLAY_MusicPlay");
    MusicFree = Entry<MODPLAY_MusicFreeProc>("MODPLAY_MusicFree");
    SetVolume = Entry<MODPLAY_SetVolumeProc>("MODPLAY_SetVolume");
    GetVolume = Entry<MODPLAY_GetVolumeProc>("MODPLAY_GetVolume");
  }

  void TearDown() override {
    if (lib_) {
      // Free runs while the entries are still mapped. The volume is then put back to 100 by hand,
      // because it holds across Free and Init, and a test that lowered it might otherwise mute the
      // next.
      Free();
      SetVolume(100);
      dlclose(lib_);
    }
    unsetenv("ALSA_CONFIG_PATH");
    fs::remove_all(dir_);
  }

  // pcm.!default replaces ALSA's own default definition instead of merging with it. The overwrite
  // argument 1 lets a test redefine the device after SetUp.
  void UseDefaultDevice(const std::string& definition) {
    const fs::path conf = dir_ / "asound.conf";
    WriteFile(conf, "pcm.!default " + definition + "\n");
    setenv("ALSA_CONFIG_PATH", conf.c_str(), 1);
  }

  // Looks up one entry by name; a missing one is reported under its name as a failure and comes
  // back null.
  template <typename F>
  F Entry(const char* name) {
    void* p = dlsym(lib_, name);
    EXPECT_NE(p, nullptr) << name;
    return reinterpret_cast<F>(p);
  }

  uintmax_t OutSize() const { return fs::exists(out_) ? fs::file_size(out_) : 0; }

  // After MusicFree the render thread still writes the block it holds and the
  // fade, then drains the device: some two buffers' time, longer on a slow or
  // busy machine. True once the file has stopped growing, false if it still
  // grows after Limit.
  bool OutputSettles(std::chrono::milliseconds limit) const {
    constexpr auto kQuiet = 300ms;  // longer than the file plug-in's gap between writes
    uintmax_t last = OutSize();
    // With a 3 s limit the size is sampled at most ten times, 300 ms apart; two equal sizes in a
    // row count as settled.
    for (auto waited = 0ms; waited < limit; waited += kQuiet) {
      std::this_thread::sleep_for(kQuiet);
      const uintmax_t now = OutSize();
      if (now == last) return true;
      last = now;
    }
    return false;
  }

  static std::string Module(const std::string& name) { return std::string(MUSIC_DIR) + "/" + name; }

  fs::path dir_, out_;
  void* lib_ = nullptr;
  MODPLAY_InitProc Init = nullptr;
  MODPLAY_FreeProc Free = nullptr;
  MODPLAY_MusicLoadProc MusicLoad = nullptr;
  MODPLAY_MusicPlayProc MusicPlay = nullptr;
  MODPLAY_MusicFreeProc MusicFree = nullptr;
  MODPLAY_SetVolumeProc SetVolume = nullptr;
  MODPLAY_GetVolumeProc GetVolume = nullptr;
};

TEST_F(ModplayTest, ExportsExactlyTheSevenEntries) {
  // Lists the library's defined dynamic symbols; each line reads as address, type and name, and a
  // line with fewer fields is skipped.
  FILE* nm = popen(NM_PROGRAM " -D --defined-only " MODPLAY_SO, "r");
  ASSERT_NE(nm, nullptr);
  std::set<std::string> names;
  char line[512];
  while (std::fgets(line, sizeof line, nm)) {
    std::istringstream fields(line);
    std::string address, type, name;
    if (fields >> address >> type >> name) names.insert(name);
  }
  // A non-zero status means nm failed, and then an empty set would prove nothing.
  ASSERT_EQ(pclose(nm), 0);
  // This is a set comparison, so any extra exported symbol fails as surely as a missing entry.
  EXPECT_EQ(names, (std::set<std::string>{"MODPLAY_Init", "MODPLAY_Free", "MODPLAY_MusicLoad", "MODPLAY_MusicPlay",
                                          "MODPLAY_MusicFree", "MODPLAY_SetVolume", "MODPLAY_GetVolume"}));
}

class PlayEachModule : public ModplayTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(PlayEachModule, PlaysAboutASecondOfSoundAndStopsCleanly) {
  ASSERT_NE(Init(-1, 44100, 0), 0);
  ASSERT_NE(MusicLoad(0, Module(GetParam()).c_str(), 0, 0, kProgramFlags), 0);
  MusicPlay();
  std::this_thread::sleep_for(1s);
  MusicFree();
  EXPECT_TRUE(OutputSettles(3s)) << "data still growing after MusicFree";

  const std::vector<int16_t> s = Samples(out_);
  // There are two samples per stereo frame, so 88200 samples are 1.0 s at 44100 Hz.
  const double seconds = static_cast<double>(s.size()) / 2 / 44100;
  EXPECT_GT(seconds, 0.4);
  EXPECT_LT(seconds, 3.0);  // paced: a device that never blocks gets no more than real time and a buffer
  EXPECT_GT(Rms(s), 300.0);
  ASSERT_GE(s.size(), 2u);
  // Faded out, not cut off mid-wave.
  EXPECT_LT(std::abs(s[s.size() - 1]) + std::abs(s[s.size() - 2]), 200);
}

// Test names take the first six characters, music1 to music5, which drops the dot that a test name
// may not hold.
INSTANTIATE_TEST_SUITE_P(Modules, PlayEachModule,
                         ::testing::Values("music1.xm", "music2.xm", "music3.xm", "music4.mod", "music5.mod"),
                         [](const auto& info) { return std::string(info.param).substr(0, 6); });

// Every refusal here must stay silent, because the screen is in raw mode, and none of the calls
// may reach the device.
TEST_F(ModplayTest, RejectsWhatIsNoModuleWithoutAWord) {
  const std::string xm = ReadFile(Module("music1.xm"));
  const std::string mod = ReadFile(Module("music4.mod"));
  WriteFile(dir_ / "empty.xm", "");
  WriteFile(dir_ / "garbage.xm", "\x13\x37garbage!");
  WriteFile(dir_ / "cut.xm", xm.substr(0, 60));
  WriteFile(dir_ / "cut.mod", mod.substr(0, 600));
  WriteFile(dir_ / "text.mod", std::string(3000, 'k'));
  const std::string output = CapturedOutput([&] {
    EXPECT_EQ(MusicLoad(0, Module("music4.mod").c_str(), 0, 0, kProgramFlags), 0) << "loaded before Init";
    ASSERT_NE(Init(-1, 44100, 0), 0);
    // The empty name makes dir_ / "" the temporary directory itself, with a trailing separator.
    for (const char* name : {"missing.xm", "empty.xm", "garbage.xm", "cut.xm", "cut.mod", "text.mod", ""}) {
      EXPECT_EQ(MusicLoad(0, (dir_ / name).c_str(), 0, 0, kProgramFlags), 0) << name;
    }
    EXPECT_EQ(MusicLoad(0, nullptr, 0, 0, kProgramFlags), 0);
    EXPECT_EQ(MusicLoad(1, mod.data(), 0, 0, kProgramFlags), 0) << "empty block";
    // The first 600 bytes of a whole MOD, given from memory, fail just as cut.mod does from a
    // file.
    EXPECT_EQ(MusicLoad(1, mod.data(), 0, 600, kProgramFlags), 0) << "cut block";
    MusicPlay();  // nothing loaded: nothing happens
    MusicFree();
    MusicFree();
  });
  EXPECT_EQ(output, "");
  EXPECT_EQ(OutSize(), 0u);
}

// A shipped module cut short loads as nothing, from a file as from memory,
// and leaves the device silent; the whole one beside it still plays.
TEST_P(PlayEachModule, RefusesItselfCutShort) {
  const std::string whole = ReadFile(Module(GetParam()));
  // For a 100000-byte module the cuts are 10000, 50000, 99000 and 99999 bytes.
  const struct {
    const char* name;
    size_t size;
  } cuts[] = {
      {"10 %", whole.size() / 10},
      {"50 %", whole.size() / 2},
      {"99 %", whole.size() * 99 / 100},
      {"one byte short", whole.size() - 1},
  };
  ASSERT_NE(Init(-1, 44100, 0), 0);
  const std::string output = CapturedOutput([&] {
    for (const auto& cut : cuts) {
      const fs::path file = dir_ / "cut";
      WriteFile(file, whole.substr(0, cut.size));
      EXPECT_EQ(MusicLoad(0, file.c_str(), 0, 0, kProgramFlags), 0) << cut.name;
      // The whole module's buffer is passed, but with the cut length, so only the length keeps the
      // decoder from reading the rest.
      EXPECT_EQ(MusicLoad(1, whole.data(), 0, static_cast<int32_t>(cut.size), kProgramFlags), 0) << cut.name;
      MusicPlay();
    }
  });
  EXPECT_EQ(output, "");
  // The short wait gives the render thread time to write anything it would have played.
  std::this_thread::sleep_for(200ms);
  EXPECT_EQ(OutSize(), 0u) << "a cut module played";
  // Loading the whole module now shows that the refusals above left the library able to play.
  ASSERT_NE(MusicLoad(0, Module(GetParam()).c_str(), 0, 0, kProgramFlags), 0) << "the whole module";
  MusicPlay();
  std::this_thread::sleep_for(300ms);
  MusicFree();
  EXPECT_GT(Rms(Samples(out_)), 300.0);
}

// A damaged size field reads as a module that runs past its end.
TEST_F(ModplayTest, RefusesAModWhoseSampleIsLongerThanTheFile) {
  std::string mod = ReadFile(Module("music4.mod"));
  // Byte 42 is the high byte of the first sample's length. MOD counts that length in two-byte
  // words, after a 20-byte title and the sample's 22-byte name, so adding 1 adds 256 words.
  mod[20 + 22] = static_cast<char>(mod[20 + 22] + 1);  // the first sample 512 bytes longer
  ASSERT_NE(Init(-1, 44100, 0), 0);
  EXPECT_EQ(MusicLoad(1, mod.data(), 0, static_cast<int32_t>(mod.size()), kProgramFlags), 0);
  // Appending the 512 bytes that the header now claims makes the same data load.
  mod += std::string(512, '\0');
  EXPECT_NE(MusicLoad(1, mod.data(), 0, static_cast<int32_t>(mod.size()), kProgramFlags), 0) << "with its data";
}

TEST_F(ModplayTest, LoadsFromMemoryAtAnOffset) {
  const std::string block = "junk" + ReadFile(Module("music4.mod"));
  ASSERT_NE(Init(-1, 44100, 0), 0);
  // Offset 4 and length size - 4 cover exactly the module after "junk".
  EXPECT_NE(MusicLoad(1, block.data(), 4, static_cast<int32_t>(block.size() - 4), kProgramFlags), 0);
  // At offset 1 the block starts inside "junk", so no module is found there.
  EXPECT_EQ(MusicLoad(1, block.data(), 1, 600, kProgramFlags), 0);
}

TEST_F(ModplayTest, InitFailsQuietlyWithoutAUsableDevice) {
  // hw card 99 names a card that is not there, so the default device cannot open.
  UseDefaultDevice("{ type hw card 99 }");
  const std::string output = CapturedOutput([&] {
    EXPECT_EQ(Init(-1, 44100, 0), 0);
    Free();
    EXPECT_EQ(Init(3, 44100, 0), 0);  // no card 3 here either
    EXPECT_EQ(Init(-2, 44100, 0), 0);
    // No Init has succeeded, so loading fails just as it does before Init.
    EXPECT_EQ(MusicLoad(0, Module("music4.mod").c_str(), 0, 0, kProgramFlags), 0);
    Free();
  });
  EXPECT_EQ(output, "");
}

TEST_F(ModplayTest, FreeIsHarmlessWithoutInitAndTwice) {
  Free();
  Free();
  ASSERT_NE(Init(-1, 44100, 0), 0);
  EXPECT_NE(Init(-1, 44100, 0), 0) << "a second Init keeps the device";
  Free();
  Free();
  ASSERT_NE(Init(-1, 44100, 0), 0) << "Init again after Free";
  ASSERT_NE(MusicLoad(0, Module("music5.mod").c_str(), 0, 0, kProgramFlags), 0);
  MusicPlay();
  Free();  // with a module playing
  Free();
}

TEST_F(ModplayTest, VolumeIsClampedAndApplied) {
  SetVolume(150);
  EXPECT_EQ(GetVolume(), 100);
  SetVolume(-5);
  EXPECT_EQ(GetVolume(), 0);
  SetVolume(40);
  EXPECT_EQ(GetVolume(), 40);
  // A volume of 0 set before Init still holds once the module plays.
  SetVolume(0);
  ASSERT_NE(Init(-1, 44100, 0), 0);
  ASSERT_NE(MusicLoad(0, Module("music2.xm").c_str(), 0, 0, kProgramFlags), 0);
  MusicPlay();
  std::this_thread::sleep_for(300ms);
  Free();
  const std::vector<int16_t> s = Samples(out_);
  // Samples are written even at volume 0, so a zero RMS shows silence rather than a device that
  // never ran.
  EXPECT_FALSE(s.empty());
  EXPECT_EQ(Rms(s), 0.0);
}

// The modules the program embeds, straight in the decoder.
struct ModuleFacts {
  const char* file;
  const char* type;
  const char* title;
};

// Prints a case by its file name in test output rather than as raw bytes.
void PrintTo(const ModuleFacts& facts, std::ostream* os) { *os << facts.file; }

// These tests use libopenmpt alone, without the library or any device, so they need no fixture.
class EmbeddedModule : public ::testing::TestWithParam<ModuleFacts> {};

TEST_P(EmbeddedModule, HasItsFormatTitleAndPlaysNinetySecondsBeforeItLoops) {
  const ModuleFacts& facts = GetParam();
  const std::string data = ReadFile(std::string(MUSIC_DIR) + "/" + facts.file);
  const bool xm = std::string(facts.type) == "xm";
  // Each module must be at least 30 KiB, and at most 400 KiB for XM or 300 KiB for MOD.
  EXPECT_GE(data.size(), 30u * 1024);
  EXPECT_LE(data.size(), (xm ? 400u : 300u) * 1024);
  // The silent log keeps the decoder's messages off the screen; a null result means the data is no
  // module it knows.
  openmpt_module* mod = openmpt_module_create_from_memory2(data.data(), data.size(), openmpt_log_func_silent,
                                                           nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(mod, nullptr);
  // Each metadata string from libopenmpt is copied and then freed with openmpt_free_string; a null
  // answer becomes an empty string.
  const auto meta = [&](const char* key) {
    const char* v = openmpt_module_get_metadata(mod, key);
    std::string s = v ? v : "";
    openmpt_free_string(v);
    return s;
  };
  EXPECT_EQ(meta("type"), facts.type);
  EXPECT_EQ(meta("title"), facts.title);
  if (!xm) {
    EXPECT_EQ(openmpt_module_get_num_channels(mod), 4);
  }
  // The duration covers one pass through the module, so it must reach 90 s before playing starts
  // over.
  EXPECT_GE(openmpt_module_get_duration_seconds(mod), 90.0);
  openmpt_module_destroy(mod);
}

INSTANTIATE_TEST_SUITE_P(Music, EmbeddedModule,
                         ::testing::Values(ModuleFacts{"music1.xm", "xm", "kestrel theme"},
                                           ModuleFacts{"music2.xm", "xm", "night carrier"},
                                           ModuleFacts{"music3.xm", "xm", "block shadows"},
                                           ModuleFacts{"music4.mod", "mod", "dial tone"},
                                           ModuleFacts{"music5.mod", "mod", "last caller"}),
                         [](const auto& info) { return std::string(info.param.file).substr(0, 6); });

}  // namespace
