/*
 * Drives an interactive bash through the harness's terminal. Start launches it with a fixed
 * environment and prompt, and the other calls then work only from the screen and the process tree.
 * Value tags each echo with a numbered name so its answer can be picked off the screen. The
 * destructor kills every descendant bash left behind.
 */
#include "tests/BashShell.h"

#include <signal.h>

#include <gtest/gtest.h>

namespace vt {

namespace {

constexpr std::string_view kPrompt = "bash$ ";

// Pid's descendants, children before theirs.
void AddDescendants(pid_t pid, std::vector<pid_t>& all) {
  for (pid_t child : ChildrenOf(pid)) {
    all.push_back(child);
    AddDescendants(child, all);
  }
}

}  // namespace

std::string TrimRight(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

std::string Words(const std::vector<std::string>& commandLine) {
  std::string words;
  for (const std::string& w : commandLine) words += (words.empty() ? "" : " ") + w;
  return words;
}

BashShell::~BashShell() {
  if (h_.Pid() <= 0) return;
  std::vector<pid_t> left;
  AddDescendants(h_.Pid(), left);
  for (pid_t pid : left) {
    kill(pid, SIGKILL);
    kill(pid, SIGCONT);
  }
}

bool BashShell::Start(RunOptions terminal, const std::vector<std::string>& vars) {
  // Args are replaced, not appended; --norc and --noprofile keep start-up files away from the
  // prompt and keys.
  terminal.Args = {"--norc", "--noprofile", "-i"};
  terminal.Native = true;
  for (const char* var : {"PATH=/usr/local/bin:/usr/bin:/bin", "HISTFILE=", "INPUTRC=/dev/null",
                          "HOME=/nonexistent"})
    terminal.Env.push_back(var);
  terminal.Env.push_back("PS1=" + std::string(kPrompt));
  terminal.Env.insert(terminal.Env.end(), vars.begin(), vars.end());
  return h_.Start("/bin/bash", terminal) && WaitForPrompt();
}

void BashShell::Type(const std::string& line) {
  h_.Send(line);
  h_.Send(keys::Enter);
}

bool BashShell::WaitForPrompt(int timeoutMs) {
  return h_.WaitUntil(
      [&] {
        // Columns are 1-based, so with the six-character "bash$ " the cursor must stand at column
        // 7, just after it, with nothing typed.
        return TrimRight(h_.RowText(h_.CursorRow())) == TrimRight(std::string(kPrompt)) &&
               h_.CursorCol() == static_cast<int>(kPrompt.size()) + 1;
      },
      "bash's prompt", timeoutMs);
}

pid_t BashShell::Job() {
  pid_t job = -1;
  h_.WaitUntil(
      [&] {
        const std::vector<pid_t> children = ChildrenOf(h_.Pid());
        // The last pid ChildrenOf returns is taken as the newest job; -1 while bash has none.
        job = children.empty() ? -1 : children.back();
        return job > 0;
      },
      "a job of bash's");
  return job;
}

std::string BashShell::Value(const std::string& expression) {
  // A fresh name per call (value1=, value2=...) means an older answer still on screen never
  // matches.
  const std::string name = "value" + std::to_string(++asked_) + "=";
  Type("echo " + name + expression);
  std::string value;
  h_.WaitUntil(
      [&] {
        for (int row = 1; row <= h_.Rows(); ++row) {
          const std::string text = TrimRight(h_.RowText(row));
          // A prefix test; the echoed command row begins with "bash$ echo", so only bash's output
          // row matches.
          if (text.rfind(name, 0) == 0) {
            value = text.substr(name.size());
            return true;
          }
        }
        return false;
      },
      "the value of " + expression);
  // Waits for the prompt so the next Type does not land while the echo is still finishing.
  WaitForPrompt();
  return value;
}

}  // namespace vt
