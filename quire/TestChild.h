// For the program's unit tests: code that ends the program runs in a forked
// child with descriptor 1 on a pipe; the test gets its exact bytes, what it
// reported on a side channel, and its exit status.
#pragma once

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

namespace testchild {

inline int g_trace = -1;

// Reports S to the test from inside the child.
inline void Say(const std::string& s) { (void)!write(g_trace, s.data(), s.size()); }

struct Child {
  int status = 0;
  std::string out;    // descriptor 1
  std::string err;    // descriptor 2
  std::string trace;  // what the child reported
  bool ExitedWith(int code) const { return WIFEXITED(status) && WEXITSTATUS(status) == code; }
};

inline std::string ReadAll(int fd) {
  std::string all;
  char buf[4096];
  ssize_t n;
  while ((n = read(fd, buf, sizeof buf)) > 0) all.append(buf, static_cast<size_t>(n));
  return all;
}

// Runs Code in a child whose descriptor 0 is /dev/null. A child that returns
// from Code exits with 99.
inline Child RunChild(const std::function<void()>& code) {
  int out[2], err[2], trace[2];
  if (pipe(out) != 0 || pipe(err) != 0 || pipe(trace) != 0) std::abort();
  std::fflush(nullptr);
  pid_t pid = fork();
  if (pid == 0) {
    close(out[0]);
    close(err[0]);
    close(trace[0]);
    dup2(out[1], 1);
    dup2(err[1], 2);
    int null = open("/dev/null", O_RDWR);
    dup2(null, 0);
    g_trace = trace[1];
    code();
    _exit(99);
  }
  close(out[1]);
  close(err[1]);
  close(trace[1]);
  Child c;
  // The output pipes are read in turn; the children here write little to stderr.
  c.out = ReadAll(out[0]);
  c.err = ReadAll(err[0]);
  c.trace = ReadAll(trace[0]);
  waitpid(pid, &c.status, 0);
  close(out[0]);
  close(err[0]);
  close(trace[0]);
  return c;
}

}  // namespace testchild
