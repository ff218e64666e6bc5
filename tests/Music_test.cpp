// The music as the reader hears it: the real program with ALSA's default
// device pointed at a file, so the test reads what would reach the speakers;
// the files the binding writes, and what is left when the program ends.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/VtHarness.h"

namespace vt {
namespace {

namespace fs = std::filesystem;

const fs::path kMusicDir = fs::path(__FILE__).parent_path().parent_path() / "resources" / "music";

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

class Music : public testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/quire-music-test.XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
    out_ = dir_ / "out.raw";
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Runs the program with ALSA's default device defined as Definition.
  bool Start(const std::string& definition, std::vector<std::string> args = {}) {
    const fs::path conf = dir_ / "asound.conf";
    std::ofstream(conf) << "pcm.!default " << definition << "\n";
    RunOptions options;
    options.Args = std::move(args);
    options.Env = {"TERM=linux", "ALSA_CONFIG_PATH=" + conf.string()};
    return h.Start(QUIRE_BINARY, options);
  }
  // The default device writes what it is given to out_, a null device under it.
  bool StartIntoFile(std::vector<std::string> args = {}) {
    return Start("{ type file slave.pcm { type null } file \"" + out_.string() + "\" format \"raw\" }",
                 std::move(args));
  }

  // The main menu's bar is up and reads keys.
  bool WaitMenu() {
    return h.WaitUntil([&] { return h.CountInRawOutput("e x i t") > 0 && h.RowText(15).substr(52, 7) == "e x i t"; },
                       "the main menu");
  }

  // The files in the run's working directory (the only entry of its TMPDIR).
  std::vector<std::string> WorkFiles() const {
    std::vector<std::string> names;
    for (const auto& dir : fs::directory_iterator(h.TmpDir()))
      for (const auto& f : fs::directory_iterator(dir.path())) names.push_back(f.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
  fs::path WorkPath(const std::string& name) const {
    for (const auto& dir : fs::directory_iterator(h.TmpDir())) return dir.path() / name;
    return {};
  }

  uintmax_t OutSize() const { return fs::exists(out_) ? fs::file_size(out_) : 0; }

  // Some sample past Offset is not silence.
  bool SoundAfter(uintmax_t offset) const {
    const std::string raw = ReadFile(out_);
    for (size_t i = size_t(offset) & ~size_t(1); i + 1 < raw.size(); i += 2)
      if (int16_t(uint8_t(raw[i]) | uint8_t(raw[i + 1]) << 8) > 256) return true;
    return false;
  }

  // Pumps until the device file stops growing: nothing more is being played.
  bool WaitForQuiet() {
    for (int i = 0; i < 40; ++i) {
      const uintmax_t before = OutSize();
      h.Pump(500);
      if (OutSize() == before) return true;
    }
    ADD_FAILURE() << "the music did not stop";
    return false;
  }

  void ExpectCleanExit() {
    const ExitStatus s = h.WaitExit();
    EXPECT_TRUE(s.Exited && s.Code == 0) << s.Describe() << "\n" << h.Dump();
    EXPECT_EQ(h.TmpDirEntries(), std::vector<std::string>{});
  }

  fs::path dir_, out_;
  VtHarness h;
};

TEST_F(Music, TheFirstTrackPlaysAndATrackChosenReplacesItAndXClearsUp) {
  ASSERT_TRUE(StartIntoFile());
  ASSERT_TRUE(WaitMenu());
  EXPECT_TRUE(h.WaitUntil([&] { return SoundAfter(0); }, "music in the device's file"));
  EXPECT_EQ(WorkFiles(), (std::vector<std::string>{"menu1.ans", "modplay.so", "music.mod"}));
  EXPECT_TRUE(ReadFile(WorkPath("music.mod")) == ReadFile(kMusicDir / "music1.xm"));
  EXPECT_EQ(h.RawOutput().find("Error loading DLL"), std::string::npos);
  EXPECT_EQ(h.RawOutput().find("Init failed"), std::string::npos);

  // "d i a l   t o n e" from the tracks menu: its module is written and heard.
  h.Send("t");
  ASSERT_TRUE(h.WaitForRowText(1, "Tracks..."));
  for (int i = 0; i < 3; ++i) h.Send(keys::Down);
  h.Send(keys::Enter);
  const std::string mod = ReadFile(kMusicDir / "music4.mod");
  ASSERT_TRUE(h.WaitUntil([&] { return ReadFile(WorkPath("music.mod")) == mod; }, "music4 in music.mod"));
  const uintmax_t before = OutSize();
  EXPECT_TRUE(h.WaitUntil([&] { return SoundAfter(before); }, "the new track in the device's file"));

  h.Send("X");  // from inside the tracks menu, with the music playing
  ExpectCleanExit();
}

TEST_F(Music, PStopsTheMusicAndStartsItAgain) {
  ASSERT_TRUE(StartIntoFile());
  ASSERT_TRUE(WaitMenu());
  ASSERT_TRUE(h.WaitUntil([&] { return SoundAfter(0); }, "music in the device's file"));
  h.Send("p");
  ASSERT_TRUE(WaitForQuiet());
  const uintmax_t stopped = OutSize();
  h.Send("P");
  EXPECT_TRUE(h.WaitUntil([&] { return SoundAfter(stopped); }, "the music again"));
  // Off again when the program is left: the library stays loaded to the end.
  h.Send("p");
  ASSERT_TRUE(WaitForQuiet());
  h.Send("x");
  ExpectCleanExit();
}

TEST_F(Music, SilentWritesAndLoadsNothing) {
  ASSERT_TRUE(StartIntoFile({"--silent"}));
  ASSERT_TRUE(WaitMenu());
  EXPECT_EQ(WorkFiles(), std::vector<std::string>{"menu1.ans"});
  h.Send("p");
  h.Send("t");
  ASSERT_TRUE(h.WaitForRowText(1, "Tracks..."));
  h.Send(keys::Enter);  // "k e s t r e l   t h e m e": nothing happens
  h.Pump(500);
  EXPECT_EQ(WorkFiles(), std::vector<std::string>{"menu1.ans"});
  EXPECT_FALSE(fs::exists(out_));
  h.Send("x");
  ExpectCleanExit();
}

TEST_F(Music, ADeviceThatCannotOpenMeansInitFailedAndTheMagazineGoesOn) {
  ASSERT_TRUE(Start("{ type hw card 99 }"));
  ASSERT_TRUE(WaitMenu());
  EXPECT_NE(h.RawOutput().find("Init failed\r\n"), std::string::npos);
  EXPECT_EQ(WorkFiles(), (std::vector<std::string>{"menu1.ans", "modplay.so"}));
  h.Send("p");  // nothing to switch on
  h.Send("t");
  ASSERT_TRUE(h.WaitForRowText(1, "Tracks..."));
  h.Send(keys::Enter);
  h.Pump(500);
  EXPECT_EQ(WorkFiles(), (std::vector<std::string>{"menu1.ans", "modplay.so"}));
  h.Send("x");
  ExpectCleanExit();
}

}  // namespace
}  // namespace vt
