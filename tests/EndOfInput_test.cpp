// Standard input that ends while the program waits for a key: the program
// must end by itself, cleanly, instead of spinning on a reader with nothing to read.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "tests/VtHarness.h"

extern char** environ;

namespace {

// Runs quire with the given file as standard input and output; the exit status, or -1 on a hang.
int RunWithInput(const char* input, const std::string& tmpDir) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, input, O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) {
    if (std::string(*e).rfind("TMPDIR=", 0) != 0) env.emplace_back(*e);
  }
  env.push_back("TMPDIR=" + tmpDir);
  std::vector<char*> envp;
  for (auto& s : env) envp.push_back(s.data());
  envp.push_back(nullptr);
  std::vector<std::string> words = vt::CommandLine(QUIRE_BINARY);
  words.push_back("--silent");
  std::vector<char*> argv;
  for (auto& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  pid_t pid = -1;
  const int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) return -2;
  int status = 0;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (waitpid(pid, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      return -1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

}  // namespace

TEST(EndOfInput, EmptyInputEndsTheProgramCleanly) {
  char pattern[] = "/tmp/quire-eoi-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const std::string tmpDir = pattern;
  EXPECT_EQ(RunWithInput("/dev/null", tmpDir), 0);
  EXPECT_EQ(vt::DirEntries(tmpDir), std::vector<std::string>{}) << "the run left its working files behind";
  rmdir(tmpDir.c_str());
}
