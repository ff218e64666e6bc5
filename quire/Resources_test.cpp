// The embedded resources (the fixtures of resources/fixtures), the files
// written from them, and the screens shown through them.
#include "quire/Resources.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "console/zConsole.h"
#include "quire/ProgramState.h"
#include "quire/ScreenPlayer.h"
#include "tests/support/TestConsole.h"
#include "util/RunTime.h"

namespace {

// The bytes of the "logo" fixture resource. The player stops at the Ctrl-Z, so the text after it
// is never drawn, but Size and Read still cover it.
const std::string kLogo("\x1b[1;33mLOGO\x1b[0m fixture\r\n\x1a SAUCE after the end");

// Gives "<missing>" when the file cannot be opened, so a comparison with the expected bytes fails
// instead of breaking off the test.
std::string ReadFile(const std::string& path) {
  std::string s;
  int fd = open(path.c_str(), O_RDONLY);
  if (fd < 0) return "<missing>";
  s = testchild::ReadAll(fd);
  close(fd);
  return s;
}

bool Exists(const std::string& path) { return access(path.c_str(), F_OK) == 0; }

// Counts the calls to PlayerPause that SetUp puts in, so pauses are counted rather than timed.
int g_pauses = 0;

class ResourceTest : public testing::Test {
 protected:
  // WorkDir is pointed at the console's directory, the same directory the tests later check for a
  // leftover "tmp.ans".
  void SetUp() override {
    WorkDir = console.Dir();
    PlayerPause = [](Word) { ++g_pauses; };
    g_pauses = 0;
  }
  // Puts back the globals the tests change, DisplaySpeed 30 and PlayerPause Delay, so the next
  // test starts from the defaults.
  void TearDown() override {
    WorkDir.clear();
    ScreenSuffix.clear();
    MenuScreenFile.clear();
    DisplaySpeed = 30;
    PlayerPause = Delay;
  }
  TestConsole console;
};

// Any mix of case finds the same resource. A first read of 7 bytes and a second read of the rest
// join to the whole resource, and a read past the end gives 0.
TEST(ResourceStream, ReadsTheWholeResourceFoundWithoutRegardToCase) {
  for (const char* name : {"logo", "LOGO", "LoGo"}) {
    TResourceStream s(name);
    EXPECT_EQ(s.Size(), kLogo.size());
    char buf[100];
    const std::size_t first = s.Read(buf, 7);
    EXPECT_EQ(first, 7u);
    const std::size_t rest = s.Read(buf + first, sizeof buf - first);
    EXPECT_EQ(std::string(buf, first + rest), kLogo) << name;
    EXPECT_EQ(s.Position(), kLogo.size());
    char more;
    EXPECT_EQ(s.Read(&more, 1), 0u);
  }
  // The lookup is by resource name only: a file-style name or an empty name is not found.
  EXPECT_THROW(TResourceStream("logo.ans"), EResNotFound);
  EXPECT_THROW(TResourceStream(""), EResNotFound);
}

TEST_F(ResourceTest, WriteResourceLeavesExactlyTheResourceBytes) {
  // The file starts longer than the resource, so any leftover 'x' would show that the old contents
  // were not emptied.
  const std::string path = console.File("logo.ans", std::string(5000, 'x'));  // longer than the resource
  WriteResource("logo", path);
  EXPECT_EQ(ReadFile(path), kLogo);
  WriteResource("logo_asc", path);
  EXPECT_EQ(ReadFile(path), "logo ascii fixture\r\n");
}

TEST_F(ResourceTest, AMissingResourceRaisesAndCreatesNothing) {
  const std::string path = console.Dir() + "nothing.ans";
  try {
    WriteResource("nosuchscreen", path);
    FAIL() << "no exception";
  } catch (const EResNotFound& e) {
    EXPECT_STREQ(e.ClassName(), "EResNotFound");
    EXPECT_NE(std::string(e.what()).find("nosuchscreen"), std::string::npos) << e.what();
  }
  EXPECT_FALSE(Exists(path));
}

TEST_F(ResourceTest, AFileThatCannotBeCreatedRaises) {
  EXPECT_THROW(WriteResource("logo", console.Dir() + "no/such/dir/logo.ans"), EFCreateError);
  // A directory cannot be created as a file either.
  EXPECT_THROW(WriteResource("logo", console.Dir()), EFCreateError);  // a directory
}

TEST_F(ResourceTest, ShowResourcePlaysThroughTmpAnsAndDeletesIt) {
  // 0x1C has a blue background. "\x1b[1;33m" then gives bright yellow on blue, 0x1E, at (1,1), and
  // "\x1b[0m" gives 7 at (6,1).
  ConsoleOut->ChangeAttr(0x1C);
  DisplaySpeed = 1;
  console.Mark();
  ShowResource("logo");
  // Grey foreground on the background found, then the clear, then the screen.
  EXPECT_EQ(console.Sent(), "\x1b[0;30;44m\x1b[0;44m\x1b[2J\x1b[1;1H"
                            "\x1b[1m\x1b[0;1;33;44mLOGO\x1b[0m fixture\r\n");
  EXPECT_EQ(TestConsole::Text(1, 1, 13), "LOGO fixture ");
  EXPECT_EQ(GetAttrAt(1, 1), 0x1E);
  EXPECT_EQ(GetAttrAt(6, 1), 7);
  // The bytes before the Ctrl-Z number 7+4+4+8+2 = 25. The Ctrl-Z itself is byte 26, and it still
  // gets its pause before the play ends.
  EXPECT_EQ(g_pauses, 26) << "at DisplaySpeed 1, up to the Ctrl-Z";
  EXPECT_FALSE(Exists(console.Dir() + "tmp.ans"));
}

TEST_F(ResourceTest, ShowLogoPicksTheAlternateInAsciiMode) {
  ShowLogo();
  EXPECT_EQ(TestConsole::Text(1, 1, 5), "LOGO ");
  // In ASCII mode ShowLogo picks the resource "logo_asc".
  ScreenSuffix = "_asc";
  ShowLogo();
  EXPECT_EQ(TestConsole::Text(1, 1, 19), "logo ascii fixture ");
}

TEST_F(ResourceTest, ShowHelpWaitsForAKeyThenRedrawsTheMenuScreen) {
  ScreenSuffix = "_asc";  // the help screen has no alternate
  MenuScreenFile = console.File("menu1.ans", "\x1b[5;1HMENU SCREEN");
  // The help screen's play takes a key for each byte it draws; what is left
  // over ends the wait.
  console.Keys(std::string(40, 'q'));
  console.Mark();
  ShowHelp();
  const std::string sent = console.Sent();
  EXPECT_NE(sent.find("HELP"), std::string::npos);
  EXPECT_LT(sent.find("HELP"), sent.find("MENU SCREEN"));
  EXPECT_EQ(TestConsole::Text(1, 1, 4), "    ") << "cleared before the menu screen";
  EXPECT_EQ(TestConsole::Text(1, 5, 11), "MENU SCREEN");
  EXPECT_FALSE(Exists(console.Dir() + "tmp.ans"));
}

TEST_F(ResourceTest, ShowScreenFilePlaysAtDisplaySpeedAndWaitsForAKey) {
  // At speed 2 the four bytes of "abcd" pause after positions 2 and 4. The end-of-file Ctrl-Z has
  // position 0 and takes no pause.
  DisplaySpeed = 2;
  console.Keys(std::string(10, 'q'));
  ShowScreenFile(console.File("screen.ans", "abcd"));
  EXPECT_EQ(TestConsole::Text(1, 1, 5), "abcd ");
  EXPECT_EQ(g_pauses, 2);
  console.Mark();
  ShowScreenFile(console.Dir() + "none.ans");
  // A missing file still gets the grey and the clear, then the player's "not found" line.
  EXPECT_EQ(console.Sent(), "\x1b[30m\x1b[0m\x1b[2J\x1b[1;1HFile " + console.Dir() + "none.ans not found.\r\n");
}

// End to end through the run-time: the error ends the run with 217, the
// terminal settings are given back and the working directory is removed.
TEST(ResourceFailure, EndsTheRunWith217AndRemovesTheWorkingDirectory) {
  // One way of failing, with the exception class its message must start with on the error output.
  struct Way {
    const char* What;
    void (*Fail)();
    const char* Class;
  };
  const Way ways[] = {
      {"missing resource", [] { ShowResource("nosuchscreen"); }, "EResNotFound: "},
      {"file not created", [] { WriteResource("logo", WorkFile("no/dir/logo.ans")); }, "EFCreateError: "},
  };
  for (const Way& way : ways) {
    // The temporary directory becomes the child's TMPDIR. The rmdir at the end succeeds only if
    // the run removed everything it made there.
    char tmp[] = "/tmp/quire-res-XXXXXX";
    ASSERT_NE(mkdtemp(tmp), nullptr);
    testchild::Child c = testchild::RunChild([&] {
      setenv("TMPDIR", tmp, 1);
      InitConsole();
      AddExitStep(DoneConsole);
      // The lambda passed to RunProgram captures nothing, so it reaches the chosen failure through
      // this static.
      static void (*fail)() = way.Fail;
      RunProgram(
          [](int, char**) {
            CreateWorkDir();
            WriteResource("logo", WorkFile("logo.ans"));  // something extracted before the failure
            // The working directory goes to the trace, and the test checks that it lies inside
            // tmp.
            testchild::Say(WorkDir);
            fail();
          },
          0, nullptr);
    });
    EXPECT_TRUE(c.ExitedWith(217)) << way.What << ": " << c.status;
    // rfind with position 0 is a starts-with test.
    EXPECT_EQ(c.err.rfind(way.Class, 0), 0u) << way.What << ": " << c.err;
    EXPECT_EQ(c.trace.rfind(tmp, 0), 0u) << c.trace;
    EXPECT_EQ(rmdir(tmp), 0) << way.What << ": something was left in " << tmp;
  }
}

}  // namespace
