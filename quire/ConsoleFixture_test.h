// The console layer on real descriptors for the program's unit tests: a pipe
// in place of descriptor 1 takes what is drawn (only while Out runs its code,
// so that test failures still print), and a pipe in place of descriptor 0
// carries the keys. Reading past the keys given fails the test instead of
// blocking.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "console/m_Input_Linux.h"
#include "console/zConsole.h"

class ConsoleFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(pipe(out_), 0);
    ASSERT_EQ(pipe(in_), 0);
    fcntl(out_[0], F_SETFL, O_NONBLOCK);
    fcntl(out_[1], F_SETPIPE_SZ, 1 << 20);  // a whole played screen fits
    savedIn_ = dup(0);
    dup2(in_[0], 0);
    savedEnded_ = OnInputEnded;
    OnInputEnded = [] { throw std::runtime_error("the keys of the test ran out"); };
    Out(InitConsole);
  }

  void TearDown() override {
    Out(DoneConsole);
    OnInputEnded = savedEnded_;
    dup2(savedIn_, 0);
    close(savedIn_);
    for (int fd : {out_[0], out_[1], in_[0], in_[1]})
      if (fd >= 0) close(fd);
  }

  // Runs code with descriptor 1 on the pipe; returns every byte it sent.
  std::string Out(const std::function<void()>& code) {
    std::fflush(stdout);
    const int saved = dup(1);
    dup2(out_[1], 1);
    try {
      code();
    } catch (...) {
      dup2(saved, 1);
      close(saved);
      throw;
    }
    dup2(saved, 1);
    close(saved);
    std::string all;
    char buf[4096];
    ssize_t n;
    while ((n = read(out_[0], buf, sizeof buf)) > 0) all.append(buf, static_cast<size_t>(n));
    return all;
  }

  // The keys as a terminal sends them, then the end of input. Each call
  // puts a fresh pipe on descriptor 0.
  void Keys(std::string_view bytes) {
    for (int fd : in_)
      if (fd >= 0) close(fd);
    ASSERT_EQ(pipe(in_), 0);
    dup2(in_[0], 0);
    ASSERT_EQ(write(in_[1], bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    close(in_[1]);
    in_[1] = -1;
  }

  // Characters of row Y, columns X1..X2, from the shadow screen.
  static std::string Chars(int y, int x1, int x2) {
    std::string s;
    for (int x = x1; x <= x2; ++x) s += GetCharAt(static_cast<Byte>(x), static_cast<Byte>(y));
    return s;
  }

  int out_[2] = {-1, -1};
  int in_[2] = {-1, -1};
  int savedIn_ = -1;
  InputEndedProc savedEnded_ = nullptr;
};
