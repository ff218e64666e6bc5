// For the program's unit tests: code that ends the program runs in a forked
// child with descriptor 1 on a pipe; the test gets its exact bytes, what it
// reported on a side channel, and its exit status, and can send it keys as
// its output comes in.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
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

// Called with all the child's descriptor-1 bytes so far each time more
// arrive; Keys is the write end of the child's descriptor 0.
using Watch = std::function<void(const std::string& Out, int Keys)>;

// Runs Code in a child. Without a watch its descriptor 0 is /dev/null; with
// one it is a pipe that stays open, so input never ends. A child that
// returns from Code exits with 99; one still running after 30 s is killed.
inline Child RunChild(const std::function<void()>& code, const Watch& watch = {}) {
  int out[2], err[2], trace[2], keys[2];
  if (pipe(out) != 0 || pipe(err) != 0 || pipe(trace) != 0 || pipe(keys) != 0) std::abort();
  std::fflush(nullptr);
  pid_t pid = fork();
  if (pid == 0) {
    close(out[0]);
    close(err[0]);
    close(trace[0]);
    close(keys[1]);
    dup2(out[1], 1);
    dup2(err[1], 2);
    if (watch) {
      dup2(keys[0], 0);
    } else {
      int null = open("/dev/null", O_RDWR);
      dup2(null, 0);
    }
    g_trace = trace[1];
    code();
    _exit(99);
  }
  close(out[1]);
  close(err[1]);
  close(trace[1]);
  close(keys[0]);
  Child c;
  std::string* into[3] = {&c.out, &c.err, &c.trace};
  pollfd fds[3] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}, {trace[0], POLLIN, 0}};
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  for (int open = 3; open > 0;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      kill(pid, SIGKILL);
      break;
    }
    if (poll(fds, 3, static_cast<int>(left.count())) < 0 && errno != EINTR) break;
    for (int i = 0; i < 3; ++i) {
      if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
      char buf[4096];
      const ssize_t n = read(fds[i].fd, buf, sizeof buf);
      if (n <= 0) {
        close(fds[i].fd);
        fds[i].fd = -1;
        --open;
        continue;
      }
      into[i]->append(buf, static_cast<size_t>(n));
      if (i == 0 && watch) watch(c.out, keys[1]);
    }
  }
  for (const pollfd& p : fds)
    if (p.fd >= 0) close(p.fd);
  close(keys[1]);
  waitpid(pid, &c.status, 0);
  return c;
}

}  // namespace testchild
