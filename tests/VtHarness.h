// Runs a program in a pseudo-terminal and reads its screen back through an
// independent terminal emulator, so end-to-end tests see what a user sees.
#pragma once

#include <termios.h>
#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tests/VtScreen.h"

namespace vt {

// Keys as the Linux console sends them (not xterm's codes).
namespace keys {
inline constexpr std::string_view Up = "\x1b[A";
inline constexpr std::string_view Down = "\x1b[B";
inline constexpr std::string_view Right = "\x1b[C";
inline constexpr std::string_view Left = "\x1b[D";
inline constexpr std::string_view Home = "\x1b[1~";
inline constexpr std::string_view Insert = "\x1b[2~";
inline constexpr std::string_view Delete = "\x1b[3~";
inline constexpr std::string_view End = "\x1b[4~";
inline constexpr std::string_view PgUp = "\x1b[5~";
inline constexpr std::string_view PgDn = "\x1b[6~";
inline constexpr std::string_view F1 = "\x1b[[A";
inline constexpr std::string_view F2 = "\x1b[[B";
inline constexpr std::string_view F3 = "\x1b[[C";
inline constexpr std::string_view F4 = "\x1b[[D";
inline constexpr std::string_view F5 = "\x1b[[E";
inline constexpr std::string_view F6 = "\x1b[17~";
inline constexpr std::string_view F7 = "\x1b[18~";
inline constexpr std::string_view F8 = "\x1b[19~";
inline constexpr std::string_view F9 = "\x1b[20~";
inline constexpr std::string_view F10 = "\x1b[21~";
inline constexpr std::string_view F11 = "\x1b[23~";
inline constexpr std::string_view F12 = "\x1b[24~";
inline constexpr std::string_view Enter = "\r";
inline constexpr std::string_view Esc = "\x1b";
inline constexpr std::string_view Tab = "\t";
inline constexpr std::string_view Backspace = "\x7f";
inline constexpr std::string_view CtrlC = "\x03";
// Alt+letter is ESC followed by the letter.
std::string Alt(char c);
}  // namespace keys

// Waits end as soon as what they wait for shows, so a long bound costs a
// passing test nothing; it has to outlast a loaded machine that stalls for
// seconds while dozens of these tests run side by side.
inline constexpr int kDefaultTimeoutMs = 60000;

struct ExitStatus {
  bool Exited = false;    // ended by exit(); Code is valid
  int Code = -1;
  int Signal = 0;         // ended by this signal
  bool TimedOut = false;  // still running at the deadline; it was killed
  std::string Describe() const;
};

struct RunOptions {
  std::vector<std::string> Args;                // argv[1..]
  std::vector<std::string> Env = {"TERM=linux"};  // TMPDIR is added unless given here
  std::string WorkDir;                          // empty: the run's fresh TMPDIR
  bool StdoutToPipe = false;                    // stdout a pipe; stdin and stderr stay on the pty
  bool AnswerQueries = true;                    // false: a terminal that never answers ESC [6n
  // A terminal emulator that decodes UTF-8, as most readers have: the bytes
  // reach the emulator as they are. Otherwise each byte is one character
  // and comes back exactly, as on a console that shows code page 437.
  bool Utf8 = false;
  // Standard input a pipe that carries these bytes (a few kilobytes at most)
  // and then ends, instead of the pty.
  std::optional<std::string> Input;
  // The pty's file description non-blocking, as a parent sharing the
  // terminal may leave it.
  bool NonBlocking = false;
  // The size of the pseudo-terminal and of the emulator reading it.
  int Cols = kCols;
  int Rows = kRows;
  // As a parent may start it: these signals ignored, these descriptors
  // closed, an alarm that the kernel sends after this many seconds.
  std::vector<int> Ignored;
  std::vector<int> Closed;
  unsigned AlarmSeconds = 0;
  // A program of this machine (a shell), not of the build: in a cross build
  // it starts without the emulator.
  bool Native = false;
};

bool SameTermios(const termios& a, const termios& b);
std::string TermiosDiff(const termios& before, const termios& after);

// The words that start Program: the build's emulator first, in a cross build.
std::vector<std::string> CommandLine(const std::string& program);

// The pids of Pid's children, oldest first.
std::vector<pid_t> ChildrenOf(pid_t pid);
// The pid of Pid's first child; -1 when it has none.
pid_t ChildOf(pid_t pid);

// The state letter of a process: 'T' stopped, 'S' sleeping...; '?' unknown.
char StateOf(pid_t pid);

// The names in Dir, sorted. A directory that cannot be read fails the test and
// lists as one "(unreadable ...)" entry, so a check for an empty one fails too.
std::vector<std::string> DirEntries(const std::string& dir);

class VtHarness {
 public:
  VtHarness();
  ~VtHarness();
  VtHarness(const VtHarness&) = delete;
  VtHarness& operator=(const VtHarness&) = delete;

  // Starts Program (a path) with argv[0] = Program. Returns false (and fails
  // the test) when the pseudo-terminal or the process cannot be created.
  bool Start(const std::string& program, const RunOptions& options = {});
  bool Start(const std::string& program, std::vector<std::string> args);

  // Reads what the child wrote, waiting at most TimeoutMs for the first byte.
  // Returns whether anything arrived.
  bool Pump(int timeoutMs = 0);
  // Reads until the child has written nothing for QuietMs: a screen that
  // waits for a key has finished drawing. False when it is still writing
  // after TimeoutMs.
  bool WaitQuiet(int quietMs, int timeoutMs = kDefaultTimeoutMs);

  // Pumps until Pred holds. On timeout (or when the child has ended and
  // Pred still fails) the test fails with What and a screen dump.
  bool WaitUntil(const std::function<bool()>& pred, const std::string& what,
                 int timeoutMs = kDefaultTimeoutMs);
  bool WaitForText(std::string_view text, int timeoutMs = kDefaultTimeoutMs);
  bool WaitForRowText(int row, std::string_view text, int timeoutMs = kDefaultTimeoutMs);
  bool WaitForRawOutput(std::string_view bytes, int timeoutMs = kDefaultTimeoutMs);

  // The screen as the emulator shows it (VtScreen).
  uint8_t CharAt(int col, int row) const { return screen_.CharAt(col, row); }
  char32_t CodePointAt(int col, int row) const { return screen_.CodePointAt(col, row); }
  uint8_t AttrAt(int col, int row) const { return screen_.AttrAt(col, row); }
  std::string RowText(int row) const { return screen_.RowText(row); }
  bool ScreenContains(std::string_view text) const { return screen_.ScreenContains(text); }
  int CursorCol() const { return screen_.CursorCol(); }
  int CursorRow() const { return screen_.CursorRow(); }
  std::string Dump() const { return screen_.Dump(); }
  int Cols() const { return screen_.Cols(); }
  int Rows() const { return screen_.Rows(); }

  // The screen now, and as it was when the first Bytes of RawOutput() had
  // arrived (played again into an emulator of the same size).
  Cells Screen() const { return screen_.Snapshot(); }
  Cells ScreenAfter(size_t bytes) const;
  // Whether, after everything written so far, the terminal scrolls its
  // whole screen (no scroll region is left in force). Asked of an emulator
  // that plays the output again, so the screen here is not touched.
  bool ScrollsWholeScreen() const;

  void Send(std::string_view bytes);
  void HangUp();  // closes our side of the pty: the child's terminal hangs up
  void ClosePipe();  // the reader of StdoutToPipe goes away
  void SendSignal(int sig);
  // Changes the size the pty reports (the emulator keeps its own); the
  // kernel tells the child's foreground process group with SIGWINCH.
  void Resize(int cols, int rows);
  ExitStatus WaitExit(int timeoutMs = kDefaultTimeoutMs);
  bool Running();

  // Terminal settings of the pty as they were before the child started, and
  // as they are now (readable after the child is gone; false after HangUp).
  const termios& TermiosBefore() const { return before_; }
  bool ReadTermios(termios& out) const;
  // True when the settings are raw as the console sets them.
  bool TermiosIsRaw() const;

  const std::string& RawOutput() const { return raw_; }   // every byte written to the pty
  const std::string& PipeOutput() const { return pipe_; }  // stdout with StdoutToPipe
  size_t CountInRawOutput(std::string_view bytes) const;

  const std::string& TmpDir() const { return tmpDir_; }
  std::vector<std::string> TmpDirEntries() const;  // names, sorted
  pid_t Pid() const { return pid_; }

 private:
  void Feed(const char* data, size_t len);
  bool Reap(int options);
  void Drain();
  ExitStatus ReapedStatus() const;

  VtScreen screen_;
  int master_ = -1;
  int slave_ = -1;
  int pipeRead_ = -1;
  pid_t pid_ = -1;
  bool reaped_ = false;
  bool answerQueries_ = true;
  int waitStatus_ = 0;
  termios before_{};
  std::string raw_;
  std::string pipe_;
  std::string tmpDir_;
};

// The terminal's settings after the run are those from before it.
void ExpectTerminalAsBefore(const VtHarness& h);

}  // namespace vt
