// The console for a fuzz target: descriptor 1 on a memory file that is
// emptied before every input, descriptor 0 on a pipe that never delivers a
// key (its write end stays open, so the reader never sees end of input).
#pragma once

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "console/zConsole.h"

class FuzzConsole {
 public:
  FuzzConsole() {
    out_ = memfd_create("fuzz-screen", MFD_CLOEXEC);
    dup2(out_, 1);
    if (pipe(keys_) == 0) dup2(keys_[0], 0);
    ConsoleOut = new TOutput(true);
    ConsoleIn = new TInput();
  }

  // The input's file and its directory go when the run ends.
  ~FuzzConsole() {
    if (dir_.empty()) return;
    std::remove((dir_ + "/input").c_str());
    rmdir(dir_.c_str());
  }

  // Empties the terminal's record and puts the console back to its start,
  // so that every input starts alike and a crash reproduces on its own: no
  // escape sequence half-way through the writer, no key left over. Wide: the
  // terminal has more than 80 columns, and the writer wraps by hand.
  void Reset(bool Wide = false) {
    while (ConsoleIn->KeyWaiting()) ConsoleIn->GetKey();
    // A fresh reader: its ring starts at the front, so keys sent together
    // arrive in one read whatever the inputs before left.
    delete ConsoleIn;
    ConsoleIn = new TInput();
    ConsoleOut->FlushBuffer();
    ConsoleOut->WiderTerminal = Wide;
    ConsoleOut->EscState = 0;
    ConsoleOut->EscParams = ShortString();
    (void)!ftruncate(out_, 0);
    lseek(out_, 0, SEEK_SET);
    ConsoleOut->ChangeAttr(7);
    ConsoleOut->ClearWindow();
    ConsoleOut->FlushBuffer();
    (void)!ftruncate(out_, 0);
    lseek(out_, 0, SEEK_SET);
    clockReadings_ = 0;
  }

  // A clock for the player's pacing that moves one millisecond every 64
  // readings from the last Reset: a key check every 64 bytes, whatever the
  // machine's speed.
  static int64_t Clock() { return ++clockReadings_ / 64; }

  // Every byte sent to the terminal since the last Reset, from byte From on.
  std::string Sent(off_t From = 0) const {
    ConsoleOut->FlushBuffer();
    std::string s;
    char buf[4096];
    off_t at = From;
    for (ssize_t n; (n = pread(out_, buf, sizeof buf, at)) > 0; at += n) s.append(buf, static_cast<size_t>(n));
    return s;
  }

  // Keys the reader gets next.
  void Keys(const void* data, size_t size) { (void)!write(keys_[1], data, size); }

  // A file of the fuzz input under a fixed name in a private directory.
  std::string File(const uint8_t* data, size_t size) {
    if (dir_.empty()) {
      char dir[] = "/tmp/quire-fuzz-XXXXXX";
      if (!mkdtemp(dir)) std::abort();
      dir_ = dir;
    }
    const std::string path = dir_ + "/input";
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) std::abort();
    if (size) std::fwrite(data, 1, size, f);
    std::fclose(f);
    return path;
  }

  // The cursor and the current attribute are always where a screen can have them.
  static void CheckCursor() {
    if (ConsoleOut->CursorX < 1 || ConsoleOut->CursorX > kConsoleCols) std::abort();
    if (ConsoleOut->CursorY < 1 || ConsoleOut->CursorY > ConsoleOut->ScreenRows) std::abort();
  }

 private:
  int out_ = -1;
  int keys_[2] = {-1, -1};
  std::string dir_;
  inline static int64_t clockReadings_ = 0;
};
