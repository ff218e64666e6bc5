// Writing a whole buffer to a descriptor that may have been left non-blocking.
#pragma once

#include <cstddef>
#include <string>

// Writes everything to Fd; false when it is gone (EIO, EPIPE, EBADF...).
// While a non-blocking descriptor is full (EAGAIN), waits until it takes
// bytes again.
bool WriteAll(int Fd, const char* Data, size_t Len);
bool WriteAll(int Fd, const std::string& Data);
