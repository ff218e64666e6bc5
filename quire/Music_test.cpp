// The tracks header byte for byte, the music library binding when the
// library cannot be used, and every call the binding makes, as a stand-in
// library writes them down (the working library is heard in tests/Music_test).
#include "quire/Music.h"

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "console/zConsole.h"
#include "quire/ExitProgram.h"
#include "quire/ProgramState.h"
#include "tests/support/TestConsole.h"
#include "util/RunTime.h"

namespace {

// The header in the notation of the artist's notes: ESC, "text", a byte in
// hex, or N×HH for N such bytes, with nothing between the items.
std::string Decode(const std::string& notation) {
  // Items are split on whitespace, so quoted text cannot contain spaces. "×" is two bytes in
  // UTF-8, which is why the hex count starts two bytes after its position. For example, "2×DB"
  // gives two bytes of value 0xDB.
  std::string out;
  std::istringstream in(notation);
  for (std::string item; in >> item;) {
    if (item == "ESC") {
      out += '\x1b';
    } else if (item.front() == '"') {
      out += item.substr(1, item.size() - 2);
    } else if (size_t times = item.find("×"); times != std::string::npos) {
      out += std::string(std::stoul(item.substr(0, times)), char(std::stoul(item.substr(times + 2), nullptr, 16)));
    } else {
      out += char(std::stoul(item, nullptr, 16));
    }
  }
  return out;
}

struct HeaderLine {
  size_t Bytes;
  const char* Notation;
};

// Bytes is the expected length of each line. It checks the notation itself before TracksHeader is
// compared with it.
const HeaderLine kHeader[10] = {
    {147, R"(ESC "[31m" 2×DB ESC "[1;41m" 3×DB B2 B1 B0 ESC "[0;30;41m" 2×20 ESC "[1;31m" "Tracks..." ESC "[0;30;41m" 21×20 ESC "[31m" 2×DC DB DC ESC "[1;37m" B0 ESC "[0;31;41m" 5×20 ESC "[1m" B2 DF ESC "[0;31;40m" DB ESC "[37m" 20 B0 ESC "[31m" 20 ESC "[37m" 20)"},
    {112, R"(ESC "[31m" B2 DB ESC "[1;41m" DB ESC "[0;31;40m" 17×DB ESC "[41m" 2×DB DC DB 9×DC 2×20 9×DB ESC "[30m" 20 ESC "[31m" 4×DB 20 ESC "[1m" B2 ESC "[0;31;40m" 2×DB ESC "[37m" 20 B2 B0)"},
    {120, R"(ESC "[31m" B2 DB ESC "[1;41m" DB ESC "[0;31;40m" 8×DB ESC "[30;41m" 9×20 ESC "[31m" 24×DB ESC "[30m" 20 ESC "[31m" 4×DB DC ESC "[1m" B0 ESC "[0;31;40m" 2×DB ESC "[37m" 20 DB B2)"},
    {82, R"(ESC "[31m" B1 4×DB ESC "[30;41m" 46×20 ESC "[31;40m" 2×DB ESC "[37m" 20 DF DB)"},
    {99, R"(ESC "[31m" B0 5×DB ESC "[30;41m" 28×20 ESC "[31;40m" 18×DB DF ESC "[37m" 20 DB ESC "[1;47m" B0 ESC "[40m" B0 ESC "[0m")"},
    {99, R"(ESC "[31m" B0 33×DB ESC "[30;41m" 20 ESC "[31;40m" 15×DB ESC "[1;41m" DB ESC "[0;31;40m" DB ESC "[37m" 20 3×DB)"},
    {102, R"(ESC "[1;31m" 20 ESC "[0;30;41m" 34×20 ESC "[31;40m" 11×DB ESC "[1;41m" B0 B1 B2 DB DF ESC "[0;31;40m" DB ESC "[37m" 20 2×DB)"},
    {85, R"(ESC "[1;31m" 20 ESC "[0;30;41m" 13×20 ESC "[31;40m" 33×DB 4×DF ESC "[37m" 20 DC 2×DB)"},
    {107, R"(ESC "[31m" 20 ESC "[37m" 4×DC ESC "[1m" DC ESC "[0;37;40m" 4×DC ESC "[1m" 2×DC ESC "[0;37;40m" 2×DC ESC "[1m" DC ESC "[0;37;40m" 33×DC 4×DB 2×DF 20)"},
    {89, R"(8×DF ESC "[1m" 2×DF ESC "[0;37;40m" 3×DF ESC "[1m" DF ESC "[0;37;40m" 34×DF 7×20 ESC "[23C" 20)"},
};

TEST(TracksHeader, EveryLineByteForByte) {
  for (int i = 0; i < 10; ++i) {
    const std::string want = Decode(kHeader[i].Notation);
    // ASSERT stops the loop if the notes are wrong. A mismatch here then points at the notation
    // rather than at TracksHeader.
    ASSERT_EQ(want.size(), kHeader[i].Bytes) << "the notes of line " << i + 1;
    EXPECT_EQ(TracksHeader[i].size(), kHeader[i].Bytes) << "line " << i + 1;
    EXPECT_EQ(TracksHeader[i], want) << "line " << i + 1;
  }
}

TEST(TracksMenuEntries, FiveTracksAndClose) {
  const char* const want[6] = {"k e s t r e l   t h e m e", "n i g h t   c a r r i e r",
                               "b l o c k   s h a d o w s", "d i a l   t o n e",
                               "l a s t   c a l l e r",     "[ c l o s e ]"};
  for (int i = 0; i < 6; ++i) EXPECT_STREQ(TracksMenuEntries[i], want[i]);
}

class UnusableLibrary : public testing::Test {
 protected:
  void SetUp() override { WorkDir = console.Dir(); }
  // Resets every global a bind can change, so the next test starts unbound.
  void TearDown() override {
    WorkDir.clear();
    MusicLibFile.clear();
    ModuleFile.clear();
    MusicUnavailable = false;
    MusicPlaying = false;
    MusicLibHandle = nullptr;
  }

  // Binds LibFile; what it wrote on the screen.
  std::string Bind(const std::string& LibFile) {
    // Mark and Sent together return only what the bind wrote.
    console.Mark();
    LoadMusicLibrary(LibFile);
    return console.Sent();
  }

  // After a failed binding nothing is called or written any more: no module
  // is written.
  void ExpectMusicOff() {
    EXPECT_TRUE(MusicUnavailable);
    EXPECT_EQ(MusicLibHandle, nullptr);
    EXPECT_EQ(MusicLib::MODPLAY_MusicLoad, nullptr);
    // After a failed bind, both calls must return at their guards.
    EXPECT_NO_THROW(PlayMusic("music1"));
    EXPECT_NO_THROW(ToggleMusic());
    EXPECT_FALSE(MusicPlaying);
    // The working directory must still exist, so the missing music.mod shows that nothing was
    // written, not that the directory was removed.
    EXPECT_NE(access(WorkDir.c_str(), F_OK), -1);
    EXPECT_EQ(access(WorkFile("music.mod").c_str(), F_OK), -1);
  }

  TestConsole console;
};

TEST_F(UnusableLibrary, MissingFileWritesTheLoadersMessage) {
  const std::string lib = WorkFile("modplay.so");
  const std::string screen = Bind(lib);
  EXPECT_EQ(screen, "Error loading DLL\r\n" + lib + ": cannot open shared object file: No such file or directory\r\n");
  EXPECT_EQ(MusicLibFile, lib);
  ExpectMusicOff();
}

TEST_F(UnusableLibrary, NotASharedObject) {
  const std::string screen = Bind(console.File("modplay.so", std::string(512, 'x')));
  EXPECT_EQ(screen.rfind("Error loading DLL\r\n", 0), 0u) << screen;
  EXPECT_NE(screen.find("invalid ELF header"), std::string::npos) << screen;
  ExpectMusicOff();
}

TEST_F(UnusableLibrary, ASharedObjectWithoutTheEntriesCountsAsNotLoaded) {
  // libm loads but has none of the MODPLAY_ entries. The missing-entry path must then report
  // dlerror's text.
  const std::string screen = Bind("libm.so.6");
  EXPECT_EQ(screen.rfind("Error loading DLL\r\n", 0), 0u) << screen;
  EXPECT_NE(screen.find("undefined symbol: MODPLAY_"), std::string::npos) << screen;
  ExpectMusicOff();
}

TEST_F(UnusableLibrary, TheLoadersMessageIsCutAt255Characters) {
  // A 240-character directory name pushes the loader's message past 255 characters. Only the first
  // 255 are expected on screen.
  const std::string lib = WorkDir + std::string(240, 'd') + "/modplay.so";
  const std::string screen = Bind(lib);
  const std::string message = lib + ": cannot open shared object file: No such file or directory";
  EXPECT_EQ(screen, "Error loading DLL\r\n" + message.substr(0, 255));
  ExpectMusicOff();
}

// Each run binds the stand-in in a child of its own, as the program binds the
// library it wrote: copied to "modplay.so" in the working directory.
class StandInLibrary : public testing::Test {
 protected:
  // Each test gets its own directory under /tmp, so the copied library and the calls log never
  // meet another run's files.
  void SetUp() override {
    char dir[] = "/tmp/quire-standin-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    dir_ = std::string(dir) + "/";
  }
  void TearDown() override { RemoveDirTree(dir_.c_str()); }

  // Binds the stand-in (its Init answering InitResult), runs Code, and
  // returns the library's calls, "(unloaded)" where it was unloaded, and
  // "(end)" where the child ended, with the library still loaded or not.
  std::vector<std::string> Calls(int InitResult, const std::function<void()>& Code) {
    const std::string log = dir_ + "calls";
    // MODPLAY_STANDIN is copied to the name the program uses. The library is then loaded from the
    // working directory, as in a real run.
    std::filesystem::copy_file(MODPLAY_STANDIN, dir_ + "modplay.so",
                               std::filesystem::copy_options::overwrite_existing);
    child_ = testchild::RunChild([&] {
      // The library reads these variables to find where to log its calls and what its Init should
      // return.
      setenv("QUIRE_STANDIN_LOG", log.c_str(), 1);
      setenv("QUIRE_STANDIN_INIT", std::to_string(InitResult).c_str(), 1);
      WorkDir = dir_;
      InitConsole();
      LoadMusicLibrary(WorkFile("modplay.so"));
      Code();
      ConsoleOut->FlushBuffer();
      // Appended after Code. An "(unloaded)" line before it shows the library was closed inside
      // Code, and its absence shows it was not.
      std::ofstream(log, std::ios::app) << "(end)\n";
    }, [](const std::string&, int) {});  // a watch, so that input never ends
    // Any other exit status or a crash fails the test, with the status and stderr shown.
    EXPECT_TRUE(child_.ExitedWith(99)) << child_.status << " " << child_.err;
    std::vector<std::string> lines;
    std::ifstream in(log);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }

  // The quoted path as the log records it. Inside the fixture this name hides the global
  // ModuleFile.
  std::string ModuleFile() const { return "\"" + dir_ + "music.mod\""; }
  std::string Load() const { return "MODPLAY_MusicLoad(0, " + ModuleFile() + ", 0, 0, 774)"; }

  std::string dir_;
  testchild::Child child_;
};

TEST_F(StandInLibrary, ModulesAreLoadedFromTheirFileWithFlags774) {
  const std::vector<std::string> calls = Calls(1, [] {
    ToggleMusic();  // P: off
    ToggleMusic();  // P: the same file loaded anew
    PlayMusic("music1");
  });
  // Trace: bind gives Init, Free, Load, Play. The first P gives Free. The second P gives Load and
  // Play without a Free. PlayMusic gives Free, Load, Play.
  EXPECT_EQ(calls, (std::vector<std::string>{
                       "MODPLAY_Init(-1, 44100, 0)", "MODPLAY_MusicFree()", Load(), "MODPLAY_MusicPlay()",
                       "MODPLAY_MusicFree()", Load(), "MODPLAY_MusicPlay()", "MODPLAY_MusicFree()", Load(),
                       "MODPLAY_MusicPlay()", "(end)"}));
  EXPECT_EQ(child_.out.find("Init failed"), std::string::npos);
}

TEST_F(StandInLibrary, AFailedInitFreesAndUnloadsTheLibraryOnceAndCallsNothingMore) {
  const std::vector<std::string> calls = Calls(0, [] {
    PlayMusic("music1");
    ToggleMusic();
    ExitProgram();
  });
  // Init returns 0, so the bind frees and unloads the library. PlayMusic, ToggleMusic and
  // ExitProgram then add nothing, because the handle is null.
  EXPECT_EQ(calls, (std::vector<std::string>{"MODPLAY_Init(-1, 44100, 0)", "MODPLAY_Free()", "(unloaded)", "(end)"}));
  EXPECT_NE(child_.out.find("Init failed\r\n"), std::string::npos) << child_.out;
}

// At exit the library is released only while music plays: switched off with
// P, it is neither called nor unloaded.
TEST_F(StandInLibrary, TheExitReleasesTheLibraryOnlyWhileMusicPlays) {
  const std::vector<std::string> start = {"MODPLAY_Init(-1, 44100, 0)", "MODPLAY_MusicFree()", Load(),
                                          "MODPLAY_MusicPlay()"};
  const std::vector<std::string> off = {"MODPLAY_MusicFree()"};
  const std::vector<std::string> on = {Load(), "MODPLAY_MusicPlay()"};
  const std::vector<std::string> release = {"MODPLAY_MusicFree()", "MODPLAY_Free()", "(unloaded)"};
  const struct {
    const char* name;
    int presses;
    std::vector<std::vector<std::string>> then;
  } rows[] = {
      {"playing", 0, {release}},
      {"after P", 1, {off}},
      {"after P, P", 2, {off, on, release}},
  };
  for (const auto& r : rows) {
    const std::vector<std::string> calls = Calls(1, [&] {
      for (int i = 0; i < r.presses; ++i) ToggleMusic();
      ExitProgram();
    });
    std::vector<std::string> want = start;
    for (const auto& part : r.then) want.insert(want.end(), part.begin(), part.end());
    want.push_back("(end)");
    EXPECT_EQ(calls, want) << r.name;
    // The log is opened for appending, so each row removes it before the next child runs.
    std::filesystem::remove(dir_ + "calls");
  }
}

TEST(Silent, NoMusicOperationDoesAnything) {
  Silent = true;
  EXPECT_NO_THROW(PlayMusic("music1"));
  EXPECT_NO_THROW(ToggleMusic());
  EXPECT_FALSE(MusicPlaying);
  EXPECT_TRUE(ModuleFile.empty());
  // Restored by hand, because Silent is global and later tests expect it false.
  Silent = false;
}

}  // namespace
