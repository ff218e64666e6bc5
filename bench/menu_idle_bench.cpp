// CPU time the magazine uses while it sits in the main menu with nobody at
// the keyboard, beside a pager idling on a file in the same run. The menu
// animates its highlighted entry the whole time; it must sleep between the
// letters, not spin.
//   menu_idle_bench [path of quire] [seconds]
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// One program on its own pseudo-terminal of 80 x 25.
class PtyChild {
 public:
  PtyChild(const std::string& program, const std::vector<std::string>& args, const std::string& dir) {
    master_ = posix_openpt(O_RDWR | O_NOCTTY);
    if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0) return;
    const std::string slaveName = ptsname(master_);
    winsize ws{};
    ws.ws_row = 25;
    ws.ws_col = 80;
    ioctl(master_, TIOCSWINSZ, &ws);
    std::vector<std::string> argv = {program};
    argv.insert(argv.end(), args.begin(), args.end());
    pid_ = fork();
    if (pid_ == 0) {
      setsid();
      const int slave = open(slaveName.c_str(), O_RDWR);
      ioctl(slave, TIOCSCTTY, 0);
      for (int fd = 0; fd <= 2; ++fd) dup2(slave, fd);
      if (slave > 2) close(slave);
      close(master_);
      if (!dir.empty() && chdir(dir.c_str()) != 0) _exit(126);
      setenv("TERM", "linux", 1);
      setenv("TMPDIR", dir.empty() ? "/tmp" : dir.c_str(), 1);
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

  // User plus system time of the child so far, in seconds.
  double CpuSeconds() const {
    std::ifstream stat("/proc/" + std::to_string(pid_) + "/stat");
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
  int master_ = -1;
  pid_t pid_ = -1;
  bool reaped_ = false;
  size_t answered_ = 0;
  std::string out_;
};

std::string OwnDir() {
  char buf[4096];
  const ssize_t n = readlink("/proc/self/exe", buf, sizeof buf);
  const std::string path(buf, n > 0 ? size_t(n) : 0);
  return path.substr(0, path.rfind('/') + 1);
}

std::string FindQuire(int argc, char** argv) {
  if (argc > 1) return argv[1];
  for (const std::string& p : {OwnDir() + "../quire", OwnDir() + "quire"})
    if (access(p.c_str(), X_OK) == 0) return p;
  return OwnDir() + "../quire";
}

void Report(const char* what, double cpu, double seconds) {
  std::printf("%-28s %7.3f s CPU in %4.1f s idle (%5.2f%% of one core)\n", what, cpu, seconds,
              100.0 * cpu / seconds);
}

}  // namespace

int main(int argc, char** argv) {
  const std::string quire = FindQuire(argc, argv);
  const int seconds = argc > 2 ? std::atoi(argv[2]) : 10;
  char dirTemplate[] = "/tmp/menu-idle-XXXXXX";
  if (!mkdtemp(dirTemplate)) return 1;
  const std::string dir = dirTemplate;
  const std::string page = dir + "/page.txt";
  {
    std::ofstream text(page);
    for (int i = 1; i <= 200; ++i) text << "line " << i << " of a page the pager sits on\n";
  }

  PtyChild menu(quire, {"--silent"}, dir);
  PtyChild pager("/usr/bin/less", {page}, dir);
  if (!menu.Started() || !pager.Started()) {
    std::fprintf(stderr, "cannot start the programs\n");
    return 1;
  }
  // The logo, its pause, a wipe and the menu screen come first; the bar's
  // first entry marks the menu as waiting for a key.
  if (!menu.WaitFor("e d i t o r i a l", 30000)) {
    std::fprintf(stderr, "%s never reached its main menu\n", quire.c_str());
    return 1;
  }
  pager.WaitFor("line 1 ", 5000);
  menu.Idle(500);

  const double menuStart = menu.CpuSeconds(), pagerStart = pager.CpuSeconds();
  const auto start = Clock::now();
  const auto end = start + std::chrono::seconds(seconds);
  while (Clock::now() < end) {
    menu.Pump(25);
    pager.Pump(25);
  }
  const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
  const double menuCpu = menu.CpuSeconds() - menuStart, pagerCpu = pager.CpuSeconds() - pagerStart;

  Report("quire --silent, main menu", menuCpu, elapsed);
  Report("less on a text file", pagerCpu, elapsed);

  menu.End("\x1b");
  pager.End("q");
  unlink(page.c_str());
  rmdir(dir.c_str());
  return 0;
}
