// The magazine as a shell's job: stopped, the shell has the terminal as it
// was before the magazine and writes its own lines; continued, the terminal
// is raw again and the screen is the one from before the stop, cell for
// cell. Run directly and through the translating pseudo-terminal, under the
// tests' model of a shell and under a real bash.
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/BashShell.h"
#include "tests/TranslatorChecks.h"
#include "tests/VtHarness.h"
#include "tests/support/CaseName.h"

namespace vt {
namespace {

using named_cases::PrintTo;

struct JobCase {
  const char* Name;
  bool Translated;  // through the translator, as the README starts it
  int Cols, Rows;
  bool Behind;  // continued in the background first (bg), then brought to the front
};

const JobCase kJobs[] = {
    {"Direct", false, 80, 25, false},
    {"DirectTallerWindow", false, 100, 40, false},
    {"DirectBehindFirst", false, 80, 25, true},
    {"Translated", true, 80, 25, false},
    {"TranslatedTallerWindow", true, 100, 40, false},
};

RunOptions JobOptions(const JobCase& c) {
  std::vector<std::string> job = Magazine();
  if (c.Translated) job.insert(job.begin(), "--auto");
  RunOptions o;
  if (c.Translated) {
    const std::vector<std::string> translator = CommandLine(CP437PTY);
    job.insert(job.begin(), translator.begin(), translator.end());
    o = Translated(job);
  } else {
    o.Args = job;
  }
  o.Cols = c.Cols;
  o.Rows = c.Rows;
  return o;
}

// The first cell where two screens differ as a reader sees them: letters in
// either case (the bar's animation goes on), a cell never written as a
// blank, colours whole: the attribute and whether each colour is the
// terminal's default (grey on black set by 37;40 and the default grey on
// black look alike here, but not on a terminal that is dark on light).
// Empty when none does.
std::string FirstDifference(const Cells& a, const Cells& b) {
  if (a.Cols != b.Cols || a.Rows != b.Rows) return "another size";
  auto lower = [](char32_t c) -> char32_t { return c == 0 ? ' ' : c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c; };
  auto describe = [](const Cells& s, int col, int row) {
    return "U+" + std::to_string(s.CharAt(col, row)) + " attr " + std::to_string(s.AttrAt(col, row)) +
           (s.DefaultFgAt(col, row) ? " default" : " set") + " fg" +
           (s.DefaultBgAt(col, row) ? " default" : " set") + " bg";
  };
  for (int row = 1; row <= a.Rows; ++row)
    for (int col = 1; col <= a.Cols; ++col)
      if (lower(a.CharAt(col, row)) != lower(b.CharAt(col, row)) || a.AttrAt(col, row) != b.AttrAt(col, row) ||
          a.DefaultFgAt(col, row) != b.DefaultFgAt(col, row) || a.DefaultBgAt(col, row) != b.DefaultBgAt(col, row))
        return "(" + std::to_string(col) + ", " + std::to_string(row) + "): " + describe(a, col, row) + " then " +
               describe(b, col, row);
  return "";
}

// What the shell writes on the terminal while the job is stopped: more
// lines than the window has, so the whole window scrolls.
void ShellWrites(pid_t job, int rows) {
  const int fd = open(("/proc/" + std::to_string(job) + "/fd/1").c_str(), O_WRONLY | O_NOCTTY);
  ASSERT_GE(fd, 0);
  std::string lines;
  for (int i = 1; i <= rows + 5; ++i) lines += "junk " + std::to_string(i) + "\n";
  EXPECT_EQ(write(fd, lines.data(), lines.size()), static_cast<ssize_t>(lines.size()));
  close(fd);
}

class MagazineJob : public testing::TestWithParam<JobCase> {};

TEST_P(MagazineJob, GivesTheTerminalBackAndComesBackAfterFg) {
  const JobCase& c = GetParam();
  VtHarness h;
  ASSERT_TRUE(h.Start(FIXTURE_SHELL, JobOptions(c)));
  ASSERT_TRUE(h.WaitUntil([&] { return MainMenuShows(h, 0); }, "the main menu"));
  const pid_t job = ChildOf(h.Pid());
  const pid_t program = c.Translated ? ChildOf(job) : job;
  ASSERT_GT(program, 0);
  struct Leftovers {
    pid_t Pids[2];
    ~Leftovers() {
      if (testing::Test::HasFailure())
        for (pid_t pid : Pids) kill(pid, SIGKILL);
    }
  } leftovers{{job, program}};

  kill(job, SIGTSTP);
  ASSERT_TRUE(h.WaitUntil([&] { return StateOf(job) == 'T' && StateOf(program) == 'T'; },
                          "the job stopped"));
  h.WaitQuiet(200);
  ExpectTerminalAsBefore(h);
  EXPECT_TRUE(h.ScrollsWholeScreen());
  const Cells before = h.Screen();

  ShellWrites(job, c.Rows);
  ASSERT_TRUE(h.WaitForText("junk " + std::to_string(c.Rows + 5)));
  if (c.Behind) {
    // Continued behind the shell, it stops again, having neither changed
    // nor drawn on the terminal.
    const size_t written = h.RawOutput().size();
    kill(job, SIGCONT);
    h.WaitQuiet(500);
    EXPECT_EQ(h.RawOutput().size(), written);
    ExpectTerminalAsBefore(h);
    EXPECT_EQ(StateOf(program), 'T');
  }
  kill(h.Pid(), SIGUSR1);  // the shell's fg
  ASSERT_TRUE(h.WaitUntil(
      [&] { return StateOf(program) != 'T' && h.TermiosIsRaw() && FirstDifference(before, h.Screen()).empty(); },
      "going on, raw, with the screen from before the stop"))
      << FirstDifference(before, h.Screen());
  EXPECT_EQ(h.ScrollsWholeScreen(), c.Rows <= 25);

  ASSERT_NO_FATAL_FAILURE(MenuMovesAndLeaves(h));
  ExpectCleanEnd(h, 0);
}

INSTANTIATE_TEST_SUITE_P(Jobs, MagazineJob, testing::ValuesIn(kJobs), named_cases::CaseName);

// Under a real bash: $Q is the magazine, $T the translator.
std::vector<std::string> MagazineVars() {
  return {"Q=" + Words(Magazine()), "T=" + Words(CommandLine(CP437PTY))};
}

struct BashCase {
  const char* Name;
  bool Translated;
  int Cols, Rows;
};

RunOptions BashTerminal(const BashCase& c) {
  RunOptions o = c.Translated ? Translated({}) : RunOptions{};
  o.Cols = c.Cols;
  o.Rows = c.Rows;
  return o;
}

std::string MagazineCommand(const BashCase& c) { return c.Translated ? "$T --auto $Q" : "$Q"; }

// Whether the output from Offset on moves the cursor to a place on the
// screen, as the magazine's drawing does and bash's lines do not.
bool PlacesTheCursor(const VtHarness& h, size_t offset) {
  const std::string& out = h.RawOutput();
  for (size_t at = out.find("\x1b[", offset); at != std::string::npos; at = out.find("\x1b[", at + 1)) {
    size_t end = at + 2;
    while (end < out.size() && ((out[end] >= '0' && out[end] <= '9') || out[end] == ';')) ++end;
    if (end < out.size() && (out[end] == 'H' || out[end] == 'J')) return true;
  }
  return false;
}

// The row whose text starts with Start; 0 when none does.
int RowStartingWith(VtHarness& h, const std::string& start) {
  for (int row = h.Rows(); row >= 1; --row)
    if (h.RowText(row).rfind(start, 0) == 0) return row;
  return 0;
}

class MagazineUnderBash : public testing::TestWithParam<BashCase> {};

const BashCase kBashJobs[] = {
    {"Direct", false, 80, 25},
    {"DirectTallerWindow", false, 100, 40},
    {"Translated", true, 80, 25},
};

// Stopped, sent on behind the shell with bg and brought back with fg, it is
// the magazine from before the stop and takes keys; behind the shell it
// draws nothing there. bash's fg continues only a stopped job.
TEST_P(MagazineUnderBash, ComesBackAfterBgAndFg) {
  const BashCase& c = GetParam();
  BashShell sh;
  ASSERT_TRUE(sh.Start(BashTerminal(c), MagazineVars()));
  VtHarness& h = sh.Term();
  const std::string settings = sh.Settings();
  sh.Type(MagazineCommand(c));
  ASSERT_TRUE(h.WaitUntil([&] { return MainMenuShows(h, 0); }, "the main menu"));
  const pid_t job = sh.Job();
  const Cells before = h.Screen();

  kill(job, SIGTSTP);
  ASSERT_TRUE(h.WaitForText("Stopped"));
  ASSERT_TRUE(sh.WaitForPrompt());
  const size_t behind = h.RawOutput().size();
  sh.Type("bg");
  ASSERT_TRUE(sh.WaitForPrompt());
  h.WaitQuiet(500, 3000);
  EXPECT_FALSE(PlacesTheCursor(h, behind)) << "drawn behind the shell";
  sh.Type("fg");
  ASSERT_TRUE(h.WaitUntil([&] { return h.TermiosIsRaw() && FirstDifference(before, h.Screen()).empty(); },
                          "raw, with the screen from before the stop"))
      << FirstDifference(before, h.Screen());
  EXPECT_EQ(h.ScrollsWholeScreen(), c.Rows <= 25);

  ASSERT_NO_FATAL_FAILURE(MenuMovesAndLeaves(h));
  ASSERT_TRUE(sh.WaitForPrompt());
  EXPECT_EQ(sh.Value("$?"), "0");
  EXPECT_EQ(sh.Settings(), settings);
  EXPECT_TRUE(h.ScrollsWholeScreen());
  EXPECT_EQ(h.TmpDirEntries(), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Jobs, MagazineUnderBash, testing::ValuesIn(kBashJobs), named_cases::CaseName);

// Over the tracks menu, whose cells are drawn in set colours and in the
// terminal's defaults side by side, each cell comes back after fg in the
// colours it was drawn in.
TEST(MagazineUnderBash, ComesBackInTheColoursItWasDrawnIn) {
  BashShell sh;
  ASSERT_TRUE(sh.Start(RunOptions{}, MagazineVars()));
  VtHarness& h = sh.Term();
  sh.Type("$Q");
  ASSERT_TRUE(h.WaitUntil([&] { return MainMenuShows(h, 0); }, "the main menu"));
  h.Send("t");
  ASSERT_TRUE(h.WaitUntil([&] { return TracksMenuShows(h, 0); }, "the tracks menu"));
  h.WaitQuiet(300, 1000);
  const pid_t job = sh.Job();
  const Cells before = h.Screen();
  kill(job, SIGTSTP);
  ASSERT_TRUE(h.WaitForText("Stopped"));
  ASSERT_TRUE(sh.WaitForPrompt());
  sh.Type("fg");
  ASSERT_TRUE(h.WaitUntil([&] { return FirstDifference(before, h.Screen()).empty(); },
                          "each cell as before the stop, in its default or set colours"))
      << FirstDifference(before, h.Screen());
  h.Send("x");
  ASSERT_TRUE(h.WaitForRawOutput("thanks for reading kestrel magazine"));
  ASSERT_TRUE(sh.WaitForPrompt());
  EXPECT_EQ(sh.Value("$?"), "0");
  EXPECT_EQ(h.TmpDirEntries(), std::vector<std::string>{});
}

struct StartBehindCase {
  const char* Name;
  const char* Command;
};

const StartBehindCase kStartsBehind[] = {
    {"Translated", "$T $Q &"},
    {"TranslatedAuto", "$T --auto $Q &"},
    {"Direct", "$Q &"},
};

class MagazineStartedBehind : public testing::TestWithParam<StartBehindCase> {};

// Started behind the shell, nothing of it reaches the terminal (no screen,
// no question to the terminal, whose answer would be typed into the shell's
// line) until fg, and then it is the magazine.
TEST_P(MagazineStartedBehind, WaitsForFg) {
  BashShell sh;
  ASSERT_TRUE(sh.Start(Translated({}), MagazineVars()));
  VtHarness& h = sh.Term();
  const size_t start = h.RawOutput().size();
  sh.Type(GetParam().Command);
  ASSERT_TRUE(sh.WaitForPrompt());
  const pid_t job = sh.Job();
  ASSERT_TRUE(h.WaitUntil([&] { return StateOf(job) == 'T'; }, "the job stopped"));
  h.WaitQuiet(1000, 3000);
  EXPECT_FALSE(PlacesTheCursor(h, start)) << "drawn behind the shell";
  EXPECT_EQ(h.RawOutput().find("\x1b[6n", start), std::string::npos);
  sh.Type("echo typed-$((6*7))");
  ASSERT_TRUE(h.WaitUntil([&] { return RowStartingWith(h, "typed-42") > 0; }, "the shell's own line"));
  EXPECT_FALSE(h.ScreenContains("command not found")) << h.Dump();
  sh.Type("fg");
  ASSERT_TRUE(h.WaitUntil([&] { return MainMenuShows(h, 0); }, "the main menu"));
  ASSERT_NO_FATAL_FAILURE(MenuMovesAndLeaves(h));
  ASSERT_TRUE(sh.WaitForPrompt());
  EXPECT_EQ(sh.Value("$?"), "0");
  EXPECT_EQ(h.TmpDirEntries(), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Starts, MagazineStartedBehind, testing::ValuesIn(kStartsBehind),
                         named_cases::CaseName);

struct OwnLineCase {
  const char* Name;
  bool AtAPicture;  // else at the main menu
  int Rows;
};

const OwnLineCase kOwnLines[] = {
    {"AtThePicturesPrompt", true, 25},
    {"AtTheMainMenu", false, 25},
    {"InATallerWindow", true, 40},
};

class ShellWords : public testing::TestWithParam<OwnLineCase> {};

// Where the magazine gives the terminal back, to a stop and to an ending
// signal, bash's report and the next command typed stand on rows of their
// own, with nothing of the magazine in them.
TEST_P(ShellWords, StartOnALineOfTheirOwn) {
  const OwnLineCase& c = GetParam();
  BashShell sh;
  RunOptions terminal;
  terminal.Rows = c.Rows;
  ASSERT_TRUE(sh.Start(terminal, MagazineVars()));
  VtHarness& h = sh.Term();
  sh.Type("$Q");
  ASSERT_TRUE(h.WaitUntil([&] { return MainMenuShows(h, 0); }, "the main menu"));
  const pid_t job = sh.Job();
  if (c.AtAPicture) {
    h.Send("--");  // no pauses while the pictures play
    h.Send(keys::Down);
    h.Send(keys::Down);
    h.Send(keys::Enter);
    ASSERT_TRUE(h.WaitUntil([&] { return BarShows(h, kGalleryBar, 0, kGalleryAnsi); }, "the gallery"));
    h.Send(keys::Enter);
    ASSERT_TRUE(h.WaitUntil([&] { return h.RowText(25).find("a n y  o t h e r  k e y") != std::string::npos; },
                            "the picture's prompt"));
  }
  h.WaitQuiet(300, 1000);  // the menu's bar is never quiet

  kill(job, SIGTSTP);
  ASSERT_TRUE(h.WaitForText("Stopped"));
  ASSERT_TRUE(sh.WaitForPrompt());
  const int report = RowStartingWith(h, "[1]+");
  ASSERT_GT(report, 0) << h.Dump();
  EXPECT_EQ(TrimRight(h.RowText(report)), "[1]+  Stopped                 $Q") << h.Dump();

  sh.Type("fg");
  ASSERT_TRUE(h.WaitUntil([&] { return h.TermiosIsRaw() && !h.ScreenContains("Stopped"); }, "back in front"));
  h.WaitQuiet(300, 1000);
  kill(job, SIGTERM);
  ASSERT_TRUE(sh.WaitForPrompt());
  sh.Type("echo marker-$((6*7)) $?");
  ASSERT_TRUE(h.WaitUntil([&] { return RowStartingWith(h, "marker-42") > 0; }, "the marker"));
  const int marker = RowStartingWith(h, "marker-42");
  EXPECT_EQ(TrimRight(h.RowText(marker)), "marker-42 " + std::to_string(128 + SIGTERM)) << h.Dump();
  EXPECT_EQ(TrimRight(h.RowText(marker - 1)), "bash$ echo marker-$((6*7)) $?") << h.Dump();
  EXPECT_EQ(h.TmpDirEntries(), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Ends, ShellWords, testing::ValuesIn(kOwnLines), named_cases::CaseName);

}  // namespace
}  // namespace vt
