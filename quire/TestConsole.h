// For the program's unit tests: the global console on real descriptors.
// Descriptor 1 is a memory file whose bytes the test reads back exactly,
// descriptor 0 a pipe the test writes keys into; both are put back, and the
// console freed, when the rig goes. Also a private directory for files.
#pragma once

#include <fcntl.h>
#include <stdlib.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <string_view>

#include "console/zConsole.h"
#include "util/RunTime.h"

class TestConsole {
 public:
  TestConsole() {
    std::fflush(nullptr);
    savedOut_ = dup(1);
    savedIn_ = dup(0);
    out_ = memfd_create("screen", MFD_CLOEXEC);
    dup2(out_, 1);
    // The test framework's own reports keep going where descriptor 1 went.
    realStdout_ = stdout;
    reports_ = fdopen(dup(savedOut_), "w");
    if (reports_) stdout = reports_;
    if (pipe(keys_) == 0) dup2(keys_[0], 0);
    ConsoleOut = new TOutput(true);
    ConsoleIn = new TInput();
    char dir[] = "/tmp/quire-unit-XXXXXX";
    if (mkdtemp(dir)) dir_ = std::string(dir) + "/";
    Mark();
  }

  ~TestConsole() {
    DoneConsole();
    if (reports_) {
      std::fflush(reports_);
      stdout = realStdout_;
      std::fclose(reports_);
    }
    dup2(savedOut_, 1);
    dup2(savedIn_, 0);
    for (int fd : {savedOut_, savedIn_, out_, keys_[0], keys_[1]}) close(fd);
    if (!dir_.empty()) RemoveDirTree(dir_.c_str());
  }

  TestConsole(const TestConsole&) = delete;
  TestConsole& operator=(const TestConsole&) = delete;

  // Keys the program reads next, as the terminal sends them.
  void Keys(std::string_view bytes) { (void)!write(keys_[1], bytes.data(), bytes.size()); }

  // From here on Sent() starts.
  void Mark() {
    ConsoleOut->FlushBuffer();
    mark_ = lseek(out_, 0, SEEK_END);
  }

  // Every byte written to the terminal since the last Mark; Flush first sends
  // what waits in the console's buffer.
  std::string Sent(bool Flush = true) const {
    if (Flush) ConsoleOut->FlushBuffer();
    std::string s;
    char buf[4096];
    off_t at = mark_;
    for (ssize_t n; (n = pread(out_, buf, sizeof buf, at)) > 0; at += n) s.append(buf, static_cast<size_t>(n));
    return s;
  }

  // The shadow screen's characters of row Y, columns X to X + Len - 1.
  static std::string Text(int X, int Y, int Len) {
    std::string s;
    for (int x = X; x < X + Len; ++x) s += GetCharAt(static_cast<Byte>(x), static_cast<Byte>(Y));
    return s;
  }

  const std::string& Dir() const { return dir_; }

  // Writes Bytes to a file of that name in the private directory; its path.
  std::string File(const std::string& name, std::string_view bytes) const {
    const std::string path = dir_ + name;
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    (void)!write(fd, bytes.data(), bytes.size());
    close(fd);
    return path;
  }

 private:
  int savedOut_ = -1;
  int savedIn_ = -1;
  int out_ = -1;
  int keys_[2] = {-1, -1};
  off_t mark_ = 0;
  FILE* realStdout_ = nullptr;
  FILE* reports_ = nullptr;
  std::string dir_;
};
