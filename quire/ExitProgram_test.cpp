// The exit procedure: the exit screen, then the files left behind deleted.
#include "quire/ExitProgram.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "console/zConsole.h"
#include "quire/ProgramState.h"
#include "tests/support/TestConsole.h"

namespace {

// The work directory gets the five files ExitProgram deletes, plus about.ans, which it must leave.
TEST(ExitProgram, ShowsTheExitScreenAndDeletesTheFilesLeftBehind) {
  TestConsole console;
  WorkDir = console.Dir();
  const std::vector<std::string> gone = {"modplay.so", "music.mod", "articles.ans", "tutors.ans", "menu1.ans"};
  for (const auto& name : gone) console.File(name, "x");
  console.File("about.ans", "x");  // the sections delete their own files
  MusicLibFile = WorkFile("modplay.so");
  // Starting from 0x4E, SetForeground(7) must keep background 4 and give 0x47.
  ConsoleOut->ChangeAttr(0x4E);
  console.Mark();
  ExitProgram();
  const std::string sent = console.Sent();
  // The exit screen follows a clear and a move home. The final ten bytes are the second clear, so
  // nothing is drawn after it.
  const size_t exit = sent.find("\x1b[2J\x1b[1;1HEXIT fixture");
  EXPECT_NE(exit, std::string::npos) << sent;
  EXPECT_EQ(sent.find("SAUCE"), std::string::npos);
  EXPECT_EQ(sent.substr(sent.size() - 10), "\x1b[2J\x1b[1;1H");
  EXPECT_EQ(ConsoleOut->TextAttr, 0x47) << "grey on the background found";
  EXPECT_EQ(GetCharAt(1, 1), ' ');
  for (const auto& name : gone) EXPECT_NE(access(WorkFile(name).c_str(), F_OK), 0) << name;
  EXPECT_EQ(access(WorkFile("about.ans").c_str(), F_OK), 0);
  // tmp.ans is never created here; the check shows the exit leaves no such file behind.
  EXPECT_NE(access(WorkFile("tmp.ans").c_str(), F_OK), 0);
  // The globals are reset so that later tests do not see this work directory.
  MusicLibFile.clear();
  WorkDir.clear();
}

}  // namespace
