/*
 * Keeps calling write until every byte is out, waiting in poll while a non-blocking descriptor
 * reports EAGAIN and retrying after EINTR.
 */
#include "cp437pty/WriteAll.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>

bool WriteAll(int Fd, const char* Data, size_t Len) {
  while (Len > 0) {
    const ssize_t n = write(Fd, Data, Len);
    if (n > 0) {
      Data += n;
      Len -= static_cast<size_t>(n);
    } else if (n < 0 && errno == EAGAIN) {
      pollfd p{Fd, POLLOUT, 0};
      poll(&p, 1, -1);
    } else if (!(n < 0 && errno == EINTR)) {
      return false;
    }
  }
  return true;
}

bool WriteAll(int Fd, const std::string& Data) { return WriteAll(Fd, Data.data(), Data.size()); }
