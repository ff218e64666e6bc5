/*
 * Checks WriteAll on pipes. A non-blocking pipe filled before a delayed reader drains it must
 * still deliver every byte in order. One with its read end closed must give false.
 */
#include "cp437pty/WriteAll.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

namespace {

// A non-blocking pipe that fills up and is read slowly gets every byte.
TEST(WriteAll, WaitsWhileANonBlockingDescriptorIsFull) {
  int p[2];
  ASSERT_EQ(pipe(p), 0);
  fcntl(p[1], F_SETFL, fcntl(p[1], F_GETFL) | O_NONBLOCK);
  std::string data(1 << 20, '\0');
  // The bytes vary with position, so lost or reordered chunks would make the comparison fail.
  for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<char>(i * 7 + i / 4096);
  std::string got;
  std::thread reader([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));  // the pipe fills meanwhile
    char buf[8192];
    for (ssize_t n; (n = read(p[0], buf, sizeof buf)) > 0;) got.append(buf, static_cast<size_t>(n));
  });
  EXPECT_TRUE(WriteAll(p[1], data));
  close(p[1]);
  reader.join();
  close(p[0]);
  EXPECT_TRUE(got == data) << got.size() << " of " << data.size() << " bytes";
}

TEST(WriteAll, ADescriptorGoneIsFalse) {
  // Ignoring SIGPIPE makes the write fail with EPIPE instead of ending the test process.
  signal(SIGPIPE, SIG_IGN);
  int p[2];
  ASSERT_EQ(pipe(p), 0);
  close(p[0]);
  EXPECT_FALSE(WriteAll(p[1], "x", 1));
  close(p[1]);
  // p[1] is already closed here, so this write fails on the descriptor itself.
  EXPECT_FALSE(WriteAll(p[1], std::string("x")));
  // Len of 0 never enters the loop, so the closed descriptor is never touched.
  EXPECT_TRUE(WriteAll(p[1], "", 0));  // nothing to write
}

}  // namespace
