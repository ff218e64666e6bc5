// The translating pseudo-terminal as a terminal program: a terminal left
// non-blocking, input that is not a terminal, suspend and resume, the
// question it asks the terminal, signals, keys typed in UTF-8, the note
// on a window too small for the magazine, and its ways out.
#include <fcntl.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/TranslatorChecks.h"
#include "tests/VtHarness.h"
#include "tests/support/CaseName.h"

namespace vt {
namespace {

using named_cases::PrintTo;

constexpr std::string_view kFullBlockUtf8 = "\xe2\x96\x88";
constexpr std::string_view kQuestion = "\x1b[6n";
constexpr std::string_view kExitText = "thanks for reading kestrel magazine";

std::vector<std::string> Shell(const std::string& script) { return {"/bin/sh", "-c", script}; }

template <typename T>
std::vector<T> Join(std::vector<T> a, const std::vector<T>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// The size of Pid's terminal (its standard input), as "COLSxROWS".
std::string TerminalSizeOf(pid_t pid) {
  const int fd = open(("/proc/" + std::to_string(pid) + "/fd/0").c_str(), O_RDONLY | O_NOCTTY);
  winsize ws{};
  const bool read = fd >= 0 && ioctl(fd, TIOCGWINSZ, &ws) == 0;
  if (fd >= 0) close(fd);
  return read ? std::to_string(ws.ws_col) + "x" + std::to_string(ws.ws_row) : "unknown";
}

// A failed run leaves none of these behind, stopped or running for good.
struct KillOnFailure {
  std::vector<pid_t> Pids;  // a negative one is a process group
  ~KillOnFailure() {
    if (testing::Test::HasFailure())
      for (pid_t pid : Pids) kill(pid, SIGKILL);
  }
};

// The translator under the tests' shell and the program it runs, once both have started.
struct Job {
  pid_t Translator = -1;
  pid_t Program = -1;
};

Job JobOf(VtHarness& h) {
  Job j;
  h.WaitUntil([&] { return (j.Program = ChildOf(j.Translator = ChildOf(h.Pid()))) > 0; },
              "the translator and its program");
  return j;
}

// The shell's kill -TSTP of the translator: true once it and its program have stopped.
bool StopJob(VtHarness& h, const Job& job) {
  kill(job.Translator, SIGTSTP);
  return h.WaitUntil([&] { return StateOf(job.Translator) == 'T' && StateOf(job.Program) == 'T'; },
                     "the translator and the program stopped");
}

void WaitUntilGone(pid_t group) {
  for (int i = 0; i < 100 && kill(-group, 0) == 0; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_NE(kill(-group, 0), 0) << "processes of group " << group << " still run";
}

void WaitUntilEmpty(VtHarness& h) {
  for (int i = 0; i < 100 && !h.TmpDirEntries().empty(); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_EQ(h.TmpDirEntries(), std::vector<std::string>{});
}

// A terminal whose file description another process left non-blocking
// stalls: the translator waits until it takes the bytes, and loses none.
TEST(Cp437Pty, ANonBlockingTerminalThatStallsGetsEveryByte) {
  constexpr size_t kBytes = 300000;
  RunOptions o = Translated(Shell("head -c " + std::to_string(kBytes) +
                                  " /dev/zero | tr '\\0' x; echo; echo done"));
  o.NonBlocking = true;
  VtHarness h;
  ASSERT_TRUE(h.Start(CP437PTY, o));
  std::this_thread::sleep_for(std::chrono::milliseconds(500));  // nothing read: the line fills
  ASSERT_TRUE(h.WaitForText("done"));
  EXPECT_EQ(static_cast<size_t>(std::count(h.RawOutput().begin(), h.RawOutput().end(), 'x')), kBytes);
  ExpectCleanEnd(h, 0);
}

struct InputCase {
  const char* Name;
  std::vector<std::string> Args;
  const char* Input;   // standard input: a pipe carrying this
  const char* Locale;  // LANG
  const char* Shows;    // on the screen before the end; nullptr: the end alone
};

const InputCase kInputs[] = {
    {"EmptyInput", Shell("echo hi"), "", "C.UTF-8", "hi"},
    {"ALineRead", Shell("read x; echo got:$x"), "hello\n", "C.UTF-8", "got:hello"},
    {"ReadToItsEnd", Shell("cat; echo end"), "abc\n", "C.UTF-8", "end"},
    // the magazine ends by itself at the end of its input
    {"MagazineToItsEnd", Magazine(), "x", "C.UTF-8", nullptr},
    {"AutoUtf8Locale", Join({"--auto"}, Magazine()), "", "C.UTF-8", nullptr},
    {"AutoCLocale", Join({"--auto"}, Magazine()), "", "C", nullptr},
};

class Cp437PtyInput : public testing::TestWithParam<InputCase> {};

// Standard input that is not a terminal is the program's own: it reads it
// to its end and runs on to its own end; nothing hangs it up.
TEST_P(Cp437PtyInput, IsReadByTheProgramToItsEnd) {
  const InputCase& c = GetParam();
  RunOptions o = Translated(c.Args, c.Locale);
  o.Input = c.Input;
  VtHarness h;
  ASSERT_TRUE(h.Start(CP437PTY, o));
  if (c.Shows) {
    ASSERT_TRUE(h.WaitForText(c.Shows));
  }
  ExpectCleanEnd(h, 0);
}

INSTANTIATE_TEST_SUITE_P(Inputs, Cp437PtyInput, testing::ValuesIn(kInputs),
                         named_cases::CaseName);

struct StopCase {
  const char* Name;
  void (*Stop)(pid_t translator, pid_t program);
};

const StopCase kStops[] = {
    {"TranslatorSuspended", [](pid_t translator, pid_t) { kill(translator, SIGTSTP); }},
    {"ProgramStopsItself", [](pid_t, pid_t program) { kill(program, SIGSTOP); }},
};

class Cp437PtyJob : public testing::TestWithParam<StopCase> {};

// As a shell's job: stopped, the terminal is as it was found and the program
// stops too; continued, the terminal is raw again, the program goes on with
// the window's new size and its keys reach it without Enter.
TEST_P(Cp437PtyJob, StopsWithTheProgramAndResumesRaw) {
  VtHarness h;
  ASSERT_TRUE(h.Start(FIXTURE_SHELL, Translated(Join(CommandLine(CP437PTY), Magazine()))));
  ASSERT_TRUE(h.WaitUntil([&] { return MainMenuShows(h, 0); }, "the main menu"));
  const pid_t translator = ChildOf(h.Pid());
  const pid_t program = ChildOf(translator);
  ASSERT_GT(program, 0);
  const KillOnFailure leftovers{{translator, program}};
  GetParam().Stop(translator, program);
  ASSERT_TRUE(h.WaitUntil([&] { return StateOf(translator) == 'T' && StateOf(program) == 'T'; },
                          "the translator and the program stopped"));
  ExpectTerminalAsBefore(h);
  h.Resize(100, 30);
  kill(h.Pid(), SIGUSR1);  // the shell's fg
  ASSERT_TRUE(h.WaitUntil(
      [&] { return StateOf(translator) != 'T' && StateOf(program) != 'T' && h.TermiosIsRaw(); },
      "both going on, the terminal raw"));
  EXPECT_EQ(TerminalSizeOf(program), "100x30");
  h.Resize(80, 25);
  h.Send(keys::Down);
  ASSERT_TRUE(h.WaitUntil([&] { return MainMenuShows(h, 1); }, "the bar one down"));
  h.Send(keys::Esc);
  ASSERT_TRUE(h.WaitForText(kExitText));
  ExpectCleanEnd(h, 0);
}

INSTANTIATE_TEST_SUITE_P(Stops, Cp437PtyJob, testing::ValuesIn(kStops),
                         named_cases::CaseName);

// With no shell to continue it, a program that stops itself is continued.
TEST(Cp437Pty, AProgramThatStopsItselfIsContinuedWhenNoShellCan) {
  VtHarness h;
  ASSERT_TRUE(h.Start(CP437PTY, Translated(Shell("kill -STOP $$; echo resumed"))));
  ASSERT_TRUE(h.WaitForText("resumed"));
  ExpectCleanEnd(h, 0);
}

struct QuestionCase {
  const char* Name;
  const char* Locale;                 // LANG
  std::vector<std::string> Meanwhile;  // typed while it waits for the answer, piece by piece
  std::string Later;                   // typed once the program runs
  const char* Got;                     // the line the program read
  bool Translated;
};

const QuestionCase kQuestions[] = {
    {"KeysAroundTheAnswer", "C", {"ab", "\x1b[1;2R"}, "c\r", "got:abc", true},
    {"TypedRIsAKey", "C", {"R", "\x1b[1;2R"}, "\r", "got:R", true},
    {"AnswerByteByByte", "C", {"a", "\x1b", "[", "1", ";", "2", "R", "b"}, "\r", "got:ab", true},
    {"KeysOnATerminalShowingBytes", "C.UTF-8", {"ab", "\x1b[1;3R"}, "c\r", "got:abc", false},
    {"LateAnswerDropped", "C.UTF-8", {}, "\x1b[1;2Rok\r", "got:ok", true},
    {"LateAnswerDroppedUntranslated", "C", {}, "\x1b[1;2Rok\r", "got:ok", false},
};

class Cp437PtyQuestion : public testing::TestWithParam<QuestionCase> {};

RunOptions AutoShell(const char* locale) {
  RunOptions o = Translated(
      Join({"--auto"}, Shell("printf 'started \\333\\n'; read x; echo \"got:$x\"")), locale);
  o.AnswerQueries = false;  // the test answers, when and as it likes
  return o;
}

// Keys typed while --auto waits for the terminal's answer reach the program
// in order; only the answer is taken out, a late one too.
TEST_P(Cp437PtyQuestion, KeysReachTheProgramAndTheAnswerDoesNot) {
  const QuestionCase& c = GetParam();
  VtHarness h;
  ASSERT_TRUE(h.Start(CP437PTY, AutoShell(c.Locale)));
  ASSERT_TRUE(h.WaitForRawOutput(kQuestion));
  for (const std::string& piece : c.Meanwhile) {
    h.Send(piece);
    h.Pump(5);
  }
  ASSERT_TRUE(h.WaitForText("started"));
  h.Send(c.Later);
  ASSERT_TRUE(h.WaitForText(c.Got));
  EXPECT_EQ(h.RawOutput().find(";2R"), std::string::npos) << h.Dump();
  EXPECT_EQ(h.RawOutput().find(";3R"), std::string::npos) << h.Dump();
  EXPECT_EQ(h.RawOutput().find(kFullBlockUtf8) != std::string::npos, c.Translated);
  ExpectCleanEnd(h, 0);
}

INSTANTIATE_TEST_SUITE_P(Answers, Cp437PtyQuestion, testing::ValuesIn(kQuestions),
                         named_cases::CaseName);

// A terminal that sends a stray byte now and then, and never answers, holds
// the question no longer than one that sends nothing; the bytes are keys.
TEST(Cp437Pty, StrayBytesDoNotHoldTheQuestion) {
  VtHarness h;
  ASSERT_TRUE(h.Start(CP437PTY, AutoShell("C.UTF-8")));
  ASSERT_TRUE(h.WaitForRawOutput(kQuestion));
  std::string strays;
  while (!h.ScreenContains("started") && strays.size() < 40) {
    h.Send(".");
    strays += '.';
    h.Pump(200);
  }
  ASSERT_TRUE(h.WaitForText("started"));
  h.Send("\r");
  ASSERT_TRUE(h.WaitForText("got:" + strays));
  ExpectCleanEnd(h, 0);
}

struct SignalCase {
  const char* Name;
  int Signal;
  bool WhileAsking;  // else while the magazine runs
  int Code;          // the exit status; 0: ended by the signal itself
};

const SignalCase kSignals[] = {
    {"SigtermWhileAsking", SIGTERM, true, 128 + SIGTERM},
    {"SighupWhileAsking", SIGHUP, true, 128 + SIGHUP},
    {"SigintWhileAsking", SIGINT, true, 128 + SIGINT},
    {"SigquitWhileAsking", SIGQUIT, true, 128 + SIGQUIT},
    {"Sigusr1WhileAsking", SIGUSR1, true, 0},
    {"Sigusr1WhileRunning", SIGUSR1, false, 0},
    {"SigalrmWhileRunning", SIGALRM, false, 0},
};

class Cp437PtySignal : public testing::TestWithParam<SignalCase> {};

// Every signal that ends the translator leaves the terminal as it was; the
// magazine hears its terminal hang up and cleans up.
TEST_P(Cp437PtySignal, LeavesTheTerminalAsItWas) {
  const SignalCase& c = GetParam();
  RunOptions o = Translated(Join({"--auto"}, Magazine()));
  o.AnswerQueries = !c.WhileAsking;
  VtHarness h;
  ASSERT_TRUE(h.Start(CP437PTY, o));
  if (c.WhileAsking) {
    ASSERT_TRUE(h.WaitForRawOutput(kQuestion));
  } else {
    ASSERT_TRUE(h.WaitUntil([&] { return MainMenuShows(h, 0); }, "the main menu"));
  }
  EXPECT_TRUE(h.TermiosIsRaw());
  h.SendSignal(c.Signal);
  const ExitStatus s = h.WaitExit();
  if (c.Code) {
    EXPECT_TRUE(s.Exited && s.Code == c.Code) << s.Describe();
  } else {
    EXPECT_EQ(s.Signal, c.Signal) << s.Describe();
  }
  ExpectTerminalAsBefore(h);
  WaitUntilEmpty(h);
}

INSTANTIATE_TEST_SUITE_P(Signals, Cp437PtySignal, testing::ValuesIn(kSignals),
                         named_cases::CaseName);

struct KeysCase {
  const char* Name;
  std::vector<std::string> Typed;  // piece by piece, each read on its own
  const char* Field;               // what the dialog holds, in code page 437
};

const KeysCase kKeys[] = {
    {"Accent", {"caf\xc3\xa9"}, "caf\x82"},
    {"UmlautAndPound", {"\xc3\xbc" "ber \xc2\xa3" "5"}, "\x81" "ber \x9c" "5"},
    {"CutBetweenReads", {"caf\xc3", "\xa9"}, "caf\x82"},
    {"CharacterItLacks", {"5\xe2\x82\xac"}, "5?"},
};

class Cp437PtyKeys : public testing::TestWithParam<KeysCase> {};

// Keys typed in UTF-8 reach the find dialog as code page 437 characters.
TEST_P(Cp437PtyKeys, ReachTheDialogAsCp437) {
  VtHarness h;
  ASSERT_TRUE(h.Start(CP437PTY, Translated(CommandLine(DIALOG_DRIVER))));
  ASSERT_TRUE(h.WaitForText("Enter word to find:"));
  for (const std::string& piece : GetParam().Typed) {
    h.Send(piece);
    h.Pump(100);
  }
  h.Send("\ry");  // Enter on the field, then YES
  ASSERT_TRUE(h.WaitForRowText(25, std::string("yes:") + GetParam().Field));
  ExpectCleanEnd(h, 0);
}

INSTANTIATE_TEST_SUITE_P(Typed, Cp437PtyKeys, testing::ValuesIn(kKeys),
                         named_cases::CaseName);

struct WindowCase {
  const char* Name;
  int Cols, Rows;
  bool Terminal;   // standard input the terminal, else a pipe
  const char* Key;  // pressed at the note
  bool Note;
  int Code;
};

// The note as one line, naming Program.
std::string NoteText(const std::string& program, int cols, int rows) {
  return program + " needs a window of at least 80x25; this one is " + std::to_string(cols) + "x" +
         std::to_string(rows) +
         ". Resize it, or run it in: tmux new -x 80 -y 25. Press Enter to go on anyway, or Ctrl+C "
         "to stop.";
}

// The screen's lines from the top to the first blank one, without their
// trailing blanks.
std::vector<std::string> TopLines(const VtHarness& h) {
  std::vector<std::string> lines;
  for (int row = 1; row <= h.Rows(); ++row) {
    std::string text = h.RowText(row);
    text.erase(text.find_last_not_of(' ') + 1);
    if (text.empty()) break;
    lines.push_back(text);
  }
  return lines;
}

std::string JoinedBySpaces(const std::vector<std::string>& lines) {
  std::string all;
  for (const std::string& line : lines) all += (all.empty() ? "" : " ") + line;
  return all;
}

const WindowCase kWindows[] = {
    {"ShortEnterGoesOn", 80, 24, true, "\r", true, 0},
    {"NarrowEnterGoesOn", 79, 25, true, "\r", true, 0},
    {"ShortCtrlCStops", 80, 24, true, "\x03", true, 128 + SIGINT},
    {"FullSize", 80, 25, true, "", false, 0},
    {"Larger", 100, 30, true, "", false, 0},
    {"ShortInputNotATerminal", 80, 24, false, "", false, 0},
};

class Cp437PtyWindow : public testing::TestWithParam<WindowCase> {};

// --auto on a window smaller than 80 x 25 says so, in lines broken between
// words, and waits: Enter goes on, Ctrl+C stops before anything starts.
TEST_P(Cp437PtyWindow, SmallerThanTheScreenIsNoted) {
  const WindowCase& c = GetParam();
  RunOptions o = Translated(Join({"--auto"}, Shell("echo started")));
  o.Cols = c.Cols;
  o.Rows = c.Rows;
  if (!c.Terminal) o.Input = "";
  const std::string note = NoteText("sh", c.Cols, c.Rows);
  VtHarness h;
  ASSERT_TRUE(h.Start(CP437PTY, o));
  if (c.Note) {
    ASSERT_TRUE(h.WaitUntil([&] { return JoinedBySpaces(TopLines(h)) == note; }, "the note"));
    EXPECT_EQ(h.RawOutput().find(kQuestion), std::string::npos);  // nothing else yet
    h.Send(c.Key);
  }
  if (c.Code == 0) {
    ASSERT_TRUE(h.WaitForText("started"));
  }
  ExpectCleanEnd(h, c.Code);
  EXPECT_EQ(h.RawOutput().find(" needs a window") != std::string::npos, c.Note) << h.RawOutput();
  if (c.Code != 0) {
    EXPECT_EQ(h.RawOutput().find("started"), std::string::npos) << h.Dump();
  }
}

INSTANTIATE_TEST_SUITE_P(Sizes, Cp437PtyWindow, testing::ValuesIn(kWindows),
                         named_cases::CaseName);

struct PipedCase {
  const char* Name;
  std::vector<std::string> Args;
  const char* Runs;   // the command that runs before the keys are typed
  const char* Keys;
  const char* Shows;  // on the screen then; nullptr: the end alone
  int Code;
};

const PipedCase kPiped[] = {
    {"CtrlCInterrupts", Shell("exec sleep 60"), "sleep", "\x03", nullptr, 128 + SIGINT},
    {"KeysReachItsTerminal", Shell("read x </dev/tty; echo \"got:$x $(cat)\""), "sh",
     "caf\xc3\xa9\r", "got:caf\x82 piped", 0},
};

// The name of Pid's command.
std::string CommandOf(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/comm");
  std::string name;
  std::getline(in, name);
  return name;
}

class Cp437PtyPiped : public testing::TestWithParam<PipedCase> {};

// With standard input a pipe (the program's own) and output the terminal,
// the keys typed still reach the program's terminal, translated, and Ctrl+C
// interrupts it there.
TEST_P(Cp437PtyPiped, KeysComeFromTheTerminal) {
  const PipedCase& c = GetParam();
  RunOptions o = Translated(c.Args);
  o.Input = "piped\n";
  VtHarness h;
  ASSERT_TRUE(h.Start(CP437PTY, o));
  ASSERT_TRUE(h.WaitUntil(
      [&] { return h.TermiosIsRaw() && CommandOf(ChildOf(h.Pid())) == c.Runs; },
      std::string("the terminal raw, ") + c.Runs + " running"));
  h.Send(c.Keys);
  if (c.Shows) {
    ASSERT_TRUE(h.WaitForText(c.Shows));
  }
  ExpectCleanEnd(h, c.Code);
}

INSTANTIATE_TEST_SUITE_P(Input, Cp437PtyPiped, testing::ValuesIn(kPiped), named_cases::CaseName);

struct PassedOnCase {
  const char* Name;  // as the shell's trap names it
  int Signal;
};

const PassedOnCase kPassedOn[] = {
    {"TERM", SIGTERM}, {"HUP", SIGHUP}, {"INT", SIGINT}, {"QUIT", SIGQUIT}};

class Cp437PtyPassedOn : public testing::TestWithParam<PassedOnCase> {};

// A program that ignores the signal passed on to it is hung up after a
// moment, killed when it ignores that too: the translator ends by the
// signal, nothing of the program is left.
TEST_P(Cp437PtyPassedOn, EndsAProgramThatIgnoresIt) {
  const PassedOnCase& c = GetParam();
  VtHarness h;
  ASSERT_TRUE(h.Start(CP437PTY, Translated(Shell(std::string("trap '' ") + c.Name +
                                                 "; echo ready; while :; do sleep 60; done"))));
  ASSERT_TRUE(h.WaitForText("ready"));
  const pid_t program = ChildOf(h.Pid());
  ASSERT_GT(program, 0);
  const KillOnFailure leftovers{{-program}};
  h.SendSignal(c.Signal);
  ExpectCleanEnd(h, 128 + c.Signal);
  WaitUntilGone(program);
}

// One ignored when the translator starts (nohup) is ignored by it and by
// its program.
TEST_P(Cp437PtyPassedOn, IgnoredAtStartStaysIgnored) {
  const PassedOnCase& c = GetParam();
  RunOptions o = Translated(Shell("echo started; sleep 1; echo survived"));
  o.Ignored = {c.Signal};
  VtHarness h;
  ASSERT_TRUE(h.Start(CP437PTY, o));
  ASSERT_TRUE(h.WaitForText("started"));
  h.SendSignal(c.Signal);
  ASSERT_TRUE(h.WaitForText("survived"));
  ExpectCleanEnd(h, 0);
}

INSTANTIATE_TEST_SUITE_P(Signals, Cp437PtyPassedOn, testing::ValuesIn(kPassedOn),
                         named_cases::CaseName);

// Processes the program left holding its terminal do not hold the
// translator: it ends soon after the program, with its status, having shown
// what the program wrote.
TEST(Cp437Pty, EndsWithItsProgramThoughOthersHoldTheLine) {
  VtHarness h;
  // The writer goes on until its terminal is gone, every 20 ms.
  ASSERT_TRUE(h.Start(
      CP437PTY,
      Translated(Shell("trap '' HUP; perl -e '$|=1; select(undef, undef, undef, 0.02) "
                       "while print \"bg\\n\"' & echo last words; exit 4"))));
  ASSERT_TRUE(h.WaitForText("last words"));
  ExpectCleanEnd(h, 4);
}

// Output whose reader goes away ends the program as a pipe's writer ends:
// its terminal hangs up.
TEST(Cp437Pty, EndsWithItsProgramWhenTheOutputGoesAway) {
  RunOptions o = Translated({"yes"});
  o.StdoutToPipe = true;
  o.Input = "";
  VtHarness h;
  ASSERT_TRUE(h.Start(CP437PTY, o));
  ASSERT_TRUE(h.WaitUntil([&] { return !h.PipeOutput().empty(); }, "the first line"));
  h.ClosePipe();
  const ExitStatus s = h.WaitExit();
  EXPECT_TRUE(s.Exited && s.Code == 128 + SIGHUP) << s.Describe();
}

struct ClosedCase {
  const char* Name;
  std::vector<int> Fds;
};

const ClosedCase kClosed[] = {{"InputAndOutput", {0, 1}}, {"AllThree", {0, 1, 2}}};

class Cp437PtyClosed : public testing::TestWithParam<ClosedCase> {};

// Started with its standard descriptors closed, as daemons start programs,
// the translator's own pipe and pty take none of them.
TEST_P(Cp437PtyClosed, TheProgramRunsToItsStatus) {
  RunOptions o = Translated(Shell("printf 'a\\tb'; sleep 1; exit 3"));
  o.Closed = GetParam().Fds;
  VtHarness h;
  ASSERT_TRUE(h.Start(CP437PTY, o));
  const ExitStatus s = h.WaitExit();
  EXPECT_TRUE(s.Exited && s.Code == 3) << s.Describe();
}

INSTANTIATE_TEST_SUITE_P(Descriptors, Cp437PtyClosed, testing::ValuesIn(kClosed),
                         named_cases::CaseName);

// A signal the kernel sends (an alarm) ends it as one sent by a process.
TEST(Cp437Pty, ASignalFromTheKernelEndsItAsOneSent) {
  RunOptions o = Translated(Join({"--auto"}, Magazine()));
  o.AlarmSeconds = 3;
  VtHarness h;
  ASSERT_TRUE(h.Start(CP437PTY, o));
  const ExitStatus s = h.WaitExit();
  EXPECT_EQ(s.Signal, SIGALRM) << s.Describe();
  ExpectTerminalAsBefore(h);
  WaitUntilEmpty(h);
}

constexpr std::string_view kRegionReset = "\x1b" "7" "\x1b[r" "\x1b" "8";

struct RegionCase {
  const char* Name;
  int Cols, Rows;
  bool Stopped;  // else killed
  bool Reset;    // the translator resets the scroll region
};

const RegionCase kRegions[] = {
    {"KilledInATallWindow", 100, 40, false, true},
    {"KilledAt80x25", 80, 25, false, false},
    {"StoppedInATallWindow", 100, 40, true, true},
};

class Cp437PtyRegion : public testing::TestWithParam<RegionCase> {};

// The magazine killed, or stopped, without a word: in a window taller than
// its screen the shell scrolls the whole window again; at 80x25 nothing is
// added.
TEST_P(Cp437PtyRegion, TheWholeWindowScrollsForTheShell) {
  const RegionCase& c = GetParam();
  RunOptions o = Translated(Join(CommandLine(CP437PTY), Magazine()));
  o.Cols = c.Cols;
  o.Rows = c.Rows;
  VtHarness h;
  ASSERT_TRUE(h.Start(FIXTURE_SHELL, o));
  ASSERT_TRUE(h.WaitUntil([&] { return MainMenuShows(h, 0); }, "the main menu"));
  const Job job = JobOf(h);
  const KillOnFailure leftovers{{job.Translator, job.Program}};
  if (c.Stopped) {
    ASSERT_TRUE(StopJob(h, job));
    h.WaitQuiet(200);
  } else {
    kill(job.Program, SIGKILL);
    const ExitStatus s = h.WaitExit();
    EXPECT_TRUE(s.Exited && s.Code == 128 + SIGKILL) << s.Describe();
  }
  ExpectTerminalAsBefore(h);
  EXPECT_EQ(h.RawOutput().find(kRegionReset) != std::string::npos, c.Reset);
  EXPECT_TRUE(h.ScrollsWholeScreen());
  if (c.Stopped) {
    kill(h.Pid(), SIGUSR1);  // the shell's fg
    ASSERT_TRUE(h.WaitUntil([&] { return h.TermiosIsRaw(); }, "the terminal raw again"));
    h.Send(keys::Esc);
    ASSERT_TRUE(h.WaitForText(kExitText));
    ExpectCleanEnd(h, 0);
  }
}

INSTANTIATE_TEST_SUITE_P(Ends, Cp437PtyRegion, testing::ValuesIn(kRegions),
                         named_cases::CaseName);

// Suspended, the program is asked to stop as on Ctrl+Z: what it writes
// before it stops shows before the terminal goes back to the shell; after fg
// it is continued once the terminal is raw again.
TEST(Cp437Pty, AProgramThatCatchesTheStopWritesFirst) {
  VtHarness h;
  ASSERT_TRUE(h.Start(FIXTURE_SHELL,
                      Translated(Join(CommandLine(CP437PTY),
                                      Shell("trap 'echo saved; kill -STOP $$' TSTP; "
                                            "trap 'echo redrawn' CONT; echo ready; "
                                            "while :; do sleep 0.1; done")))));
  ASSERT_TRUE(h.WaitForText("ready"));
  const Job job = JobOf(h);
  const KillOnFailure leftovers{{job.Translator, -job.Program}};
  ASSERT_TRUE(StopJob(h, job));
  h.WaitQuiet(200);
  EXPECT_TRUE(h.ScreenContains("saved")) << h.Dump();
  EXPECT_FALSE(h.ScreenContains("redrawn")) << h.Dump();
  ExpectTerminalAsBefore(h);
  kill(h.Pid(), SIGUSR1);  // the shell's fg
  ASSERT_TRUE(h.WaitForText("redrawn"));
  EXPECT_TRUE(h.TermiosIsRaw());
  kill(job.Translator, SIGTERM);
  ExpectCleanEnd(h, 128 + SIGTERM);
}

// Stopped, it ends on the shell's kill (SIGTERM, then SIGCONT) with its
// program, from the background, the terminal as it was.
TEST(Cp437Pty, AStoppedOneEndsOnKill) {
  VtHarness h;
  ASSERT_TRUE(h.Start(FIXTURE_SHELL, Translated(Join(CommandLine(CP437PTY), {"cat"}))));
  const Job job = JobOf(h);
  const KillOnFailure leftovers{{job.Translator, job.Program}};
  ASSERT_TRUE(h.WaitUntil([&] { return h.TermiosIsRaw(); }, "the terminal raw"));
  ASSERT_TRUE(StopJob(h, job));
  kill(job.Translator, SIGTERM);
  kill(job.Translator, SIGCONT);
  ExpectCleanEnd(h, 128 + SIGTERM);
}

// Continued in the background (bg), it goes on with its program but leaves
// the terminal alone until it is in front again (fg); then the terminal is
// raw and the keys reach the program.
TEST(Cp437Pty, ContinuedInTheBackgroundItLeavesTheTerminalAlone) {
  VtHarness h;
  ASSERT_TRUE(h.Start(FIXTURE_SHELL, Translated(Join(CommandLine(CP437PTY), {"cat"}))));
  const Job job = JobOf(h);
  const KillOnFailure leftovers{{job.Translator, job.Program}};
  ASSERT_TRUE(h.WaitUntil([&] { return h.TermiosIsRaw(); }, "the terminal raw"));
  ASSERT_TRUE(StopJob(h, job));
  kill(job.Translator, SIGCONT);
  ASSERT_TRUE(h.WaitUntil([&] { return StateOf(job.Translator) != 'T'; }, "the translator going on"));
  std::this_thread::sleep_for(std::chrono::milliseconds(500));  // time to touch the terminal, were it to
  EXPECT_NE(StateOf(job.Translator), 'T');
  // What the program drew now would land on the shell's screen.
  EXPECT_EQ(StateOf(job.Program), 'T');
  ExpectTerminalAsBefore(h);
  kill(h.Pid(), SIGUSR1);  // the shell's fg
  ASSERT_TRUE(h.WaitUntil([&] { return h.TermiosIsRaw(); }, "the terminal raw"));
  ASSERT_TRUE(h.WaitUntil([&] { return StateOf(job.Program) != 'T'; }, "the program going on"));
  h.Send("typed\r");
  ASSERT_TRUE(h.WaitUntil([&] { return h.CountInRawOutput("typed") == 2; }, "the line echoed and read"));
  h.Send("\x04");  // end of its input
  ExpectCleanEnd(h, 0);
}

struct CommandCase {
  const char* Name;
  std::vector<std::string> Args;
  int Code;
  const char* Out;  // in standard output (a pipe); "": nothing there
  const char* Err;  // in standard error (the terminal); "": nothing from cp437pty
};

const CommandCase kCommands[] = {
    {"Directory", {"/"}, 126, "", "cp437pty: /: Is a directory"},
    {"NotRunnable", {"/etc/passwd"}, 126, "", "cp437pty: /etc/passwd: Permission denied"},
    {"Missing", {"/no/such/prog"}, 127, "", "cp437pty: /no/such/prog: No such file or directory"},
    {"MissingOnThePath", {"no-such-prog"}, 127, "", "cp437pty: no-such-prog: No such file"},
    {"AutoDirectory", {"--auto", "/"}, 126, "", "cp437pty: /: Is a directory"},
    {"AutoMissing", {"--auto", "/no/such/prog"}, 127, "", "cp437pty: /no/such/prog: No such file"},
    {"OptionsEnded", {"--", "/bin/sh", "-c", "echo ran"}, 0, "ran", ""},
    {"AutoOptionsEnded", {"--auto", "--", "/bin/sh", "-c", "echo ran"}, 0, "ran", ""},
    {"ADashProgramAfterTheEnd", {"--", "-x"}, 127, "", "cp437pty: -x: No such file"},
    {"Help", {"--help"}, 0, "usage: cp437pty [--auto] [--] PROGRAM", ""},
    {"WrongOption", {"--bogus", "/bin/sh"}, 2, "", "usage: cp437pty [--auto] [--] PROGRAM"},
    {"NothingAfterTheEnd", {"--auto", "--"}, 2, "", "usage: cp437pty"},
};

class Cp437PtyCommand : public testing::TestWithParam<CommandCase> {};

// A program that cannot be run gives the shells' status (126 found but not
// runnable, 127 not found) and says why on cp437pty's own standard error;
// "--" ends its options; the usage asked for goes to standard output.
TEST_P(Cp437PtyCommand, GivesTheShellsStatusAndMessages) {
  const CommandCase& c = GetParam();
  RunOptions o = Translated(c.Args);
  o.StdoutToPipe = true;
  VtHarness h;
  ASSERT_TRUE(h.Start(CP437PTY, o));
  ExpectCleanEnd(h, c.Code);
  if (*c.Out) {
    EXPECT_NE(h.PipeOutput().find(c.Out), std::string::npos) << h.PipeOutput();
  } else {
    EXPECT_EQ(h.PipeOutput(), "");
  }
  if (*c.Err) {
    EXPECT_NE(h.RawOutput().find(c.Err), std::string::npos) << h.RawOutput();
  } else {
    EXPECT_EQ(h.RawOutput().find("cp437pty"), std::string::npos) << h.RawOutput();
  }
}

INSTANTIATE_TEST_SUITE_P(Commands, Cp437PtyCommand, testing::ValuesIn(kCommands),
                         named_cases::CaseName);

// On a terminal that decodes UTF-8 the reason comes once, on the terminal as
// it was found (after the cleared question, when asked).
TEST(Cp437Pty, AProgramThatCannotRunIsReportedOnTheTerminalAsItWas) {
  for (bool automatic : {false, true}) {
    SCOPED_TRACE(automatic ? "--auto" : "translating");
    VtHarness h;
    const std::vector<std::string> directory = {"/"};
    ASSERT_TRUE(h.Start(CP437PTY, Translated(automatic ? Join({"--auto"}, directory) : directory)));
    ExpectCleanEnd(h, 126);
    const std::string said = "cp437pty: /: Is a directory\r\n";
    EXPECT_EQ(h.RawOutput(), automatic ? "\r\xc3\xa9\x1b[6n\r\x1b[K" + said : said);
  }
}

struct NoteCase {
  const char* Name;
  std::vector<std::string> Program;
  int Cols, Rows;
  std::vector<std::string> Lines;  // the note on the screen
};

const NoteCase kNotes[] = {
    {"MagazineAt60x40",
     {QUIRE_BINARY, "--silent"},
     60,
     40,
     {"quire needs a window of at least 80x25; this one is 60x40.",
      "Resize it, or run it in: tmux new -x 80 -y 25. Press Enter",
      "to go on anyway, or Ctrl+C to stop."}},
    {"ShellAt40x30",  // its third line fills the width
     {"/bin/sh", "-c", "echo started"},
     40,
     30,
     {"sh needs a window of at least 80x25;", "this one is 40x30. Resize it, or run it",
      "in: tmux new -x 80 -y 25. Press Enter to", "go on anyway, or Ctrl+C to stop."}},
    {"WideEnoughForOneLine",
     {QUIRE_BINARY, "--silent"},
     160,
     24,
     {NoteText("quire", 160, 24)}},
};

class Cp437PtyNote : public testing::TestWithParam<NoteCase> {};

// The note names the program started, by its file name, and breaks its
// lines between words at the window's edge; a window wide enough for all of
// it has it in one line. Ctrl+C there starts nothing.
TEST_P(Cp437PtyNote, NamesTheProgramAndBreaksBetweenWords) {
  const NoteCase& c = GetParam();
  RunOptions o = Translated(Join({"--auto"}, c.Program));
  o.Cols = c.Cols;
  o.Rows = c.Rows;
  VtHarness h;
  ASSERT_TRUE(h.Start(CP437PTY, o));
  ASSERT_TRUE(h.WaitUntil([&] { return TopLines(h).size() == c.Lines.size(); }, "the note"));
  h.Send(keys::CtrlC);
  ExpectCleanEnd(h, 128 + SIGINT);
  EXPECT_EQ(TopLines(h), c.Lines) << h.Dump();
  std::string bytes = c.Lines[0];
  for (size_t i = 1; i < c.Lines.size(); ++i) bytes += "\r\n" + c.Lines[i];
  EXPECT_EQ(h.RawOutput(), bytes + "\r\n");
}

INSTANTIATE_TEST_SUITE_P(Windows, Cp437PtyNote, testing::ValuesIn(kNotes), named_cases::CaseName);

struct ClearCase {
  const char* Name;
  int Signal;
};

const ClearCase kClears[] = {{"Sigterm", SIGTERM}, {"Sigusr1", SIGUSR1}, {"Sigalrm", SIGALRM}};

class Cp437PtyQuestionEnd : public testing::TestWithParam<ClearCase> {};

// A signal that ends cp437pty while it waits for the terminal's answer
// leaves the line clear of its test character.
TEST_P(Cp437PtyQuestionEnd, ClearsTheTestCharacter) {
  VtHarness h;
  ASSERT_TRUE(h.Start(CP437PTY, AutoShell("C.UTF-8")));
  ASSERT_TRUE(h.WaitForRawOutput(kQuestion));
  ASSERT_EQ(h.CodePointAt(1, 1), U'\u00e9') << h.Dump();
  h.SendSignal(GetParam().Signal);
  h.WaitExit();
  EXPECT_NE(h.CodePointAt(1, 1), U'\u00e9') << h.Dump();
  const size_t asked = h.RawOutput().find(kQuestion);
  EXPECT_NE(h.RawOutput().find("\r\x1b[K", asked), std::string::npos) << h.RawOutput();
  ExpectTerminalAsBefore(h);
}

INSTANTIATE_TEST_SUITE_P(Signals, Cp437PtyQuestionEnd, testing::ValuesIn(kClears),
                         named_cases::CaseName);

struct LateKeyCase {
  const char* Name;
  const char* Locale;
};

const LateKeyCase kLateKeys[] = {{"Translated", "C.UTF-8"}, {"Untranslated", "C"}};

class Cp437PtyLateKey : public testing::TestWithParam<LateKeyCase> {};

// Some seconds after the question, a key shaped like its answer (Shift+F3
// on some terminals) is a key: it reaches the program.
TEST_P(Cp437PtyLateKey, ShapedLikeTheAnswerReachesTheProgram) {
  VtHarness h;
  ASSERT_TRUE(h.Start(CP437PTY, AutoShell(GetParam().Locale)));
  ASSERT_TRUE(h.WaitForRawOutput(kQuestion));
  const auto asked = std::chrono::steady_clock::now();
  ASSERT_TRUE(h.WaitForText("started"));
  while (std::chrono::steady_clock::now() < asked + std::chrono::milliseconds(5200)) h.Pump(100);
  h.Send("\x1b[1;2Rok\r");
  ASSERT_TRUE(h.WaitForRawOutput("got:\x1b[1;2Rok"));
  ExpectCleanEnd(h, 0);
}

INSTANTIATE_TEST_SUITE_P(Locales, Cp437PtyLateKey, testing::ValuesIn(kLateKeys),
                         named_cases::CaseName);

struct TitleCase {
  const char* Name;
  const char* Script;
  const char* Sent;  // to the terminal
};

const TitleCase kTitles[] = {
    {"EndedByBel", "printf '\\033]0;caf\\202\\007'", "\x1b]0;caf\xc3\xa9\x07"},
    {"EndedByEscBackslash", "printf '\\033]2;\\333 t\\202\\033\\\\'",
     "\x1b]2;\xe2\x96\x88 t\xc3\xa9\x1b\\"},
};

class Cp437PtyTitle : public testing::TestWithParam<TitleCase> {};

// A window title written in code page 437 reaches the terminal in UTF-8,
// its introducer and its end as they were.
TEST_P(Cp437PtyTitle, IsTranslated) {
  VtHarness h;
  ASSERT_TRUE(h.Start(CP437PTY, Translated(Shell(std::string(GetParam().Script) + "; echo done"))));
  ASSERT_TRUE(h.WaitForText("done"));
  EXPECT_NE(h.RawOutput().find(GetParam().Sent), std::string::npos) << h.RawOutput();
  ExpectCleanEnd(h, 0);
}

INSTANTIATE_TEST_SUITE_P(Titles, Cp437PtyTitle, testing::ValuesIn(kTitles), named_cases::CaseName);

}  // namespace
}  // namespace vt
