// A real interactive bash with job control on the harness's terminal, as a
// reader has it: command lines typed at its prompt, bash's own fg and bg,
// its own reports of the jobs.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

#include "tests/VtHarness.h"

namespace vt {

class BashShell {
 public:
  BashShell() = default;
  // Whatever it started and left behind is killed, stopped or not.
  ~BashShell();
  BashShell(const BashShell&) = delete;
  BashShell& operator=(const BashShell&) = delete;

  // Starts bash on a terminal as Terminal describes it (size, UTF-8, signals
  // ignored...), its environment Terminal's plus Vars ("NAME=value"), and
  // waits for its first prompt, "bash$ ".
  bool Start(RunOptions terminal, const std::vector<std::string>& vars = {});

  VtHarness& Term() { return h_; }
  pid_t Pid() const { return h_.Pid(); }

  // Types Line and Enter.
  void Type(const std::string& line);
  // Waits for a prompt with nothing typed after it on the cursor's row.
  bool WaitForPrompt(int timeoutMs = kDefaultTimeoutMs);
  // The first process of the job bash started last, once there is one.
  pid_t Job();
  // Types a command that prints Expression's value and returns the value
  // (at the prompt; the prompt is back afterwards).
  std::string Value(const std::string& expression);
  // The terminal's settings as a command bash runs gets them, as a checksum.
  std::string Settings() { return Value("$(stty -g | cksum)"); }

 private:
  VtHarness h_;
  int asked_ = 0;
};

// S without the blanks at its end (a row of the screen as bash left it).
std::string TrimRight(std::string s);

// The words of CommandLine as one, to be put in a variable and typed as
// an unquoted $NAME: the build's emulator first, in a cross build.
std::string Words(const std::vector<std::string>& commandLine);

}  // namespace vt
