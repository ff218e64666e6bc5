// The magazine as a shell's job: stopped, the shell has the terminal as it
// was before the magazine and writes its own lines; continued, the terminal
// is raw again and the screen is the one from before the stop, cell for
// cell. Run directly and through the translating pseudo-terminal.
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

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
// blank. Empty when none does.
std::string FirstDifference(const Cells& a, const Cells& b) {
  if (a.Cols != b.Cols || a.Rows != b.Rows) return "another size";
  auto lower = [](char32_t c) -> char32_t { return c == 0 ? ' ' : c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c; };
  for (int row = 1; row <= a.Rows; ++row)
    for (int col = 1; col <= a.Cols; ++col)
      if (lower(a.CharAt(col, row)) != lower(b.CharAt(col, row)) || a.AttrAt(col, row) != b.AttrAt(col, row))
        return "(" + std::to_string(col) + ", " + std::to_string(row) + "): U+" +
               std::to_string(a.CharAt(col, row)) + " attr " + std::to_string(a.AttrAt(col, row)) +
               " then U+" + std::to_string(b.CharAt(col, row)) + " attr " +
               std::to_string(b.AttrAt(col, row));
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
    // Going on behind the shell, it neither changes nor draws on the terminal.
    const size_t written = h.RawOutput().size();
    kill(job, SIGCONT);
    ASSERT_TRUE(h.WaitUntil([&] { return StateOf(program) != 'T'; }, "going on behind"));
    h.WaitQuiet(500);
    EXPECT_EQ(h.RawOutput().size(), written);
    ExpectTerminalAsBefore(h);
    EXPECT_NE(StateOf(program), 'T');  // it did not touch the terminal and stop for it
  }
  kill(h.Pid(), SIGUSR1);  // the shell's fg
  ASSERT_TRUE(h.WaitUntil(
      [&] { return StateOf(program) != 'T' && h.TermiosIsRaw() && FirstDifference(before, h.Screen()).empty(); },
      "going on, raw, with the screen from before the stop"))
      << FirstDifference(before, h.Screen());
  EXPECT_EQ(h.ScrollsWholeScreen(), c.Rows <= 25);

  h.Send(keys::Down);
  ASSERT_TRUE(h.WaitUntil([&] { return MainMenuShows(h, 1); }, "the bar one down"));
  h.Send(keys::Esc);
  ASSERT_TRUE(h.WaitForText("thanks for reading kestrel magazine"));
  ExpectCleanEnd(h, 0);
}

INSTANTIATE_TEST_SUITE_P(Jobs, MagazineJob, testing::ValuesIn(kJobs), named_cases::CaseName);

}  // namespace
}  // namespace vt
