// The ways out of the program. Every end of the run, ordinary or not, passes
// through here, so that the terminal is given back as it was found and the
// private working directory does not outlive the run.
#pragma once

#include <stdexcept>
#include <string>

using ExitStep = void (*)();

// Clean-up steps, run once, last added first, on every way out but a signal
// (a signal runs only the async-signal-safe part: the terminal settings and
// the working directory).
void AddExitStep(ExitStep step);

// Runs the exit steps, then ends the process with that code.
[[noreturn]] void Halt(int code);

// Standard input is gone (end of file, EIO, hang-up): a clean Halt(0).
[[noreturn]] void InputEnded();

// Standard output is gone (a write failed: EPIPE, EIO...): lost output is no
// success, so the run ends through Halt with 141 for a closed pipe, as
// SIGPIPE would end it, and 129 otherwise, as a hang-up. On the way out
// already, it returns and that Halt ends with this code instead.
void OutputEnded(int err);

// Start of the run, before anything touches the terminal: SIGPIPE ignored,
// every signal whose default ends the process caught, unless it was ignored
// at start, the terminal support started (its restore is the first exit
// step, so it runs last). On a terminal it made raw, a stop (SIGTSTP) gives
// the terminal back before the process stops, unless stops were ignored at
// start, and the continue takes it again (TakeResumed); continued behind the
// shell, the process stops again (SIGTTOU) until it is in front.
void RunTimeStart();

// Whether the terminal was taken back after a stop since the last call: the
// screen may show anything since, and is to be drawn again.
bool TakeResumed();

// The directory whose files, and then itself, are removed on every way out,
// signals included. The path is copied; an exit step removing it is added.
void RemoveDirOnExit(const std::string& dir);

// Creates a private directory (mode 0700) from a mkdtemp pattern ending in
// "XXXXXX" and has it removed on every way out, with no ending signal able to
// fall between the two. Returns its path; raises EInOutError on failure,
// naming the directory it was to be made in and the system's reason.
std::string CreateDirRemovedOnExit(const std::string& pattern);

// Removes the files of dir and then dir itself; async-signal-safe.
void RemoveDirTree(const char* dir);

// Runs body; an exception that escapes it ends the program as the run-time's
// default handler does: exit steps, then one line "Class: message" on
// standard error, exit code 217. An ordinary end of body is Halt(0). Never
// returns.
int RunProgram(void (*body)(int, char**), int argc, char** argv);

// The run-time's errors. ClassName is what the default handler writes.
class Exception : public std::runtime_error {
 public:
  explicit Exception(const std::string& message) : std::runtime_error(message) {}
  virtual const char* ClassName() const { return "Exception"; }
};

// A file operation failed; Code is the classic I/O result number
// (2 not found, 3 path not found, 5 access denied, 101 write error, ...).
class EInOutError : public Exception {
 public:
  EInOutError(int code, const std::string& message) : Exception(message), Code(code) {}
  const char* ClassName() const override { return "EInOutError"; }
  // The error for the errno value err.
  static EInOutError FromErrno(int err);
  int Code;
};

// A named resource that the executable does not carry.
class EResNotFound : public Exception {
 public:
  using Exception::Exception;
  const char* ClassName() const override { return "EResNotFound"; }
};

// A file that cannot be created.
class EFCreateError : public Exception {
 public:
  using Exception::Exception;
  const char* ClassName() const override { return "EFCreateError"; }
};
