// A program on its own pseudo-terminal for the benchmarks, and its CPU time.
#pragma once

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace bench {

using Clock = std::chrono::steady_clock;

// A new pseudo-terminal of 80 x 25: its master, or -1; SlaveName gets the
// name of the other end.
inline int OpenPtyMaster(std::string& slaveName) {
  const int master = posix_openpt(O_RDWR | O_NOCTTY);
  if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) {
    if (master >= 0) close(master);
    return -1;
  }
  slaveName = ptsname(master);
  winsize ws{};
  ws.ws_row = 25;
  ws.ws_col = 80;
  ioctl(master, TIOCSWINSZ, &ws);
  return master;
}

// In a new child: the slave end becomes its controlling terminal and its
// descriptors 0 to 2; the master is closed.
inline void TakeTerminal(const std::string& slaveName, int master) {
  setsid();
  const int slave = open(slaveName.c_str(), O_RDWR);
  ioctl(slave, TIOCSCTTY, 0);
  for (int fd = 0; fd <= 2; ++fd) dup2(slave, fd);
  if (slave > 2) close(slave);
  close(master);
}

// One program on its own pseudo-terminal of 80 x 25.
class PtyChild {
 public:
  PtyChild(const std::string& program, const std::vector<std::string>& args, const std::string& dir,
           const std::vector<std::string>& env = {}) {
    std::string slaveName;
    master_ = OpenPtyMaster(slaveName);
    if (master_ < 0) return;
    std::vector<std::string> argv = {program};
    argv.insert(argv.end(), args.begin(), args.end());
    pid_ = fork();
    if (pid_ == 0) {
      TakeTerminal(slaveName, master_);
      if (!dir.empty() && chdir(dir.c_str()) != 0) _exit(126);
      setenv("TERM", "linux", 1);
      setenv("TMPDIR", dir.empty() ? "/tmp" : dir.c_str(), 1);
      for (const auto& e : env) putenv(const_cast<char*>(e.c_str()));
      std::vector<char*> cargv;
      for (auto& a : argv) cargv.push_back(a.data());
      cargv.push_back(nullptr);
      execv(program.c_str(), cargv.data());
      _exit(127);
    }
    fcntl(master_, F_SETFL, O_NONBLOCK);
  }

  ~PtyChild() {
    if (pid_ > 0 && !reaped_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    if (master_ >= 0) close(master_);
  }

  bool Started() const { return pid_ > 0; }

  // Reads what the child wrote within Ms; answers its cursor-position
  // questions as a terminal would.
  void Pump(int ms) {
    pollfd p{master_, POLLIN, 0};
    if (poll(&p, 1, ms) <= 0) return;
    char buf[4096];
    ssize_t n;
    while ((n = read(master_, buf, sizeof buf)) > 0) {
      out_.append(buf, size_t(n));
      for (size_t at = out_.find("\x1b[6n", answered_); at != std::string::npos; at = out_.find("\x1b[6n", at + 1)) {
        Send("\x1b[1;1R");
        answered_ = at + 1;
      }
    }
  }

  bool WaitFor(const std::string& text, int ms) {
    const auto end = Clock::now() + std::chrono::milliseconds(ms);
    while (Clock::now() < end) {
      if (out_.find(text) != std::string::npos) return true;
      Pump(50);
    }
    return out_.find(text) != std::string::npos;
  }

  // Keeps reading (the terminal must not block the child) for Ms.
  void Idle(int ms) {
    const auto end = Clock::now() + std::chrono::milliseconds(ms);
    while (Clock::now() < end) Pump(50);
  }

  void Send(const std::string& bytes) { (void)!write(master_, bytes.data(), bytes.size()); }

  // CPU time of the child so far, in seconds: the scheduler's nanosecond
  // count summed over its threads (the tick counts of /proc/<pid>/stat are
  // 10 ms coarse, too coarse for a few ms per second). A thread that ended
  // is no longer counted; the benchmarks measure between two steady states.
  double CpuSeconds() const {
    const std::string proc = "/proc/" + std::to_string(pid_);
    unsigned long long ns = 0;
    bool any = false;
    if (DIR* tasks = opendir((proc + "/task").c_str())) {
      while (const dirent* e = readdir(tasks)) {
        if (e->d_name[0] == '.') continue;
        std::ifstream stat(proc + "/task/" + e->d_name + "/schedstat");
        unsigned long long run = 0;
        if (stat >> run) {
          ns += run;
          any = true;
        }
      }
      closedir(tasks);
    }
    if (any) return double(ns) * 1e-9;
    std::ifstream stat(proc + "/stat");
    std::string all((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    const size_t paren = all.rfind(')');
    if (paren == std::string::npos) return -1;
    std::istringstream fields(all.substr(paren + 2));
    std::string skip;
    for (int i = 3; i <= 13; ++i) fields >> skip;  // state .. cmajflt
    unsigned long long utime = 0, stime = 0;
    fields >> utime >> stime;
    return double(utime + stime) / double(sysconf(_SC_CLK_TCK));
  }

  // Resident set size of the child now, in KB.
  long RssKb() const { return ProcField("status", "VmRSS:"); }

  // The child's write() calls so far.
  long WriteCalls() const { return ProcField("io", "syscw:"); }

  // How often the child has gone to sleep of its own accord (a wait that
  // blocked) and so been woken again.
  long Sleeps() const { return ProcField("status", "voluntary_ctxt_switches:"); }

  // Sends the keys that end it and waits a little; kills it otherwise.
  void End(const std::string& keys) {
    Send(keys);
    const auto end = Clock::now() + std::chrono::seconds(10);
    while (Clock::now() < end) {
      Pump(50);
      if (waitpid(pid_, nullptr, WNOHANG) == pid_) {
        reaped_ = true;
        return;
      }
    }
  }

  const std::string& Output() const { return out_; }

 private:
  // The number after Name in the child's /proc file File; -1 when not there.
  long ProcField(const char* file, const std::string& name) const {
    std::ifstream in("/proc/" + std::to_string(pid_) + "/" + file);
    for (std::string line; std::getline(in, line);)
      if (line.rfind(name, 0) == 0) return std::atol(line.c_str() + name.size());
    return -1;
  }

  int master_ = -1;
  pid_t pid_ = -1;
  bool reaped_ = false;
  size_t answered_ = 0;
  std::string out_;
};

inline std::string OwnDir() {
  char buf[4096];
  const ssize_t n = readlink("/proc/self/exe", buf, sizeof buf);
  const std::string path(buf, n > 0 ? size_t(n) : 0);
  return path.substr(0, path.rfind('/') + 1);
}

// The child starts in a directory of its own: a relative path would not find it.
inline std::string FindQuire(int argc, char** argv) {
  if (argc > 1) {
    char* full = realpath(argv[1], nullptr);
    const std::string path = full ? full : argv[1];
    std::free(full);
    return path;
  }
  for (const std::string& p : {OwnDir() + "../quire", OwnDir() + "quire"})
    if (access(p.c_str(), X_OK) == 0) return p;
  return OwnDir() + "../quire";
}

}  // namespace bench
