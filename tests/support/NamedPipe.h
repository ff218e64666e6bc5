// A named pipe with a writer standing by: the moment anything opens it for
// reading, the writer opens the other end, writes its text and closes. A
// reader that waits for a writer therefore gets one and goes on, so a test
// sees what it read instead of hanging.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <string>
#include <thread>

class TNamedPipe {
 public:
  TNamedPipe(const std::string& path, const std::string& text) : path_(path) {
    made_ = mkfifo(path.c_str(), 0600) == 0;
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGPIPE, &ignore, &savedPipe_);  // a reader that closes at once
    writer_ = std::thread([this, text] {
      while (!done_) {
        const int fd = open(path_.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd >= 0) {
          (void)!write(fd, text.data(), text.size());
          close(fd);
          return;
        }
        std::this_thread::yield();
      }
    });
  }
  ~TNamedPipe() {
    done_ = true;
    writer_.join();
    sigaction(SIGPIPE, &savedPipe_, nullptr);
    unlink(path_.c_str());
  }
  TNamedPipe(const TNamedPipe&) = delete;
  TNamedPipe& operator=(const TNamedPipe&) = delete;

  bool Made() const { return made_; }

 private:
  std::string path_;
  bool made_ = false;
  std::atomic<bool> done_{false};
  struct sigaction savedPipe_ {};
  std::thread writer_;
};
