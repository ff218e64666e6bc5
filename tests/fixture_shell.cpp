// A shell's job control in miniature: runs its arguments as a job of their
// own in the foreground of its terminal. When the job stops, the shell takes
// the terminal back; SIGUSR1 (the tests' "fg") gives it to the job again and
// continues it, unless it has ended meanwhile. The exit status is the job's.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  signal(SIGTTOU, SIG_IGN);  // handing the terminal over from the background
  sigset_t fg;
  sigemptyset(&fg);
  sigaddset(&fg, SIGUSR1);
  sigaddset(&fg, SIGCHLD);
  sigprocmask(SIG_BLOCK, &fg, nullptr);
  const pid_t job = fork();
  if (job < 0) return 1;
  if (job == 0) {
    setpgid(0, 0);
    tcsetpgrp(0, getpid());
    signal(SIGTTOU, SIG_DFL);
    sigprocmask(SIG_UNBLOCK, &fg, nullptr);
    execvp(argv[1], argv + 1);
    _exit(127);
  }
  setpgid(job, job);
  tcsetpgrp(0, job);
  auto code = [](int status) {
    return WIFEXITED(status) ? WEXITSTATUS(status) : WIFSIGNALED(status) ? 128 + WTERMSIG(status) : -1;
  };
  for (;;) {
    int status = 0;
    if (waitpid(job, &status, WUNTRACED) < 0) {
      if (errno == EINTR) continue;
      return 1;
    }
    if (code(status) >= 0) return code(status);
    tcsetpgrp(0, getpgrp());
    for (int sig = 0; sig != SIGUSR1;) {
      sigwait(&fg, &sig);
      if (sig == SIGCHLD && waitpid(job, &status, WNOHANG) == job && code(status) >= 0)
        return code(status);
    }
    tcsetpgrp(0, job);
    kill(-job, SIGCONT);
  }
}
