#pragma once
// Shared by the Linux implementations: writing a whole buffer to a file
// descriptor.

#include <unistd.h>

#include <cerrno>
#include <cstddef>

namespace qv::platform::linux_impl {

// Writes all bytes, retrying partial writes and EINTR; on failure false with
// errno in *error (may be null).
inline bool WriteAll(int fd, const void* data, size_t size, int* error) {
  const char* p = static_cast<const char*>(data);
  while (size > 0) {
    const ssize_t n = ::write(fd, p, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      if (error != nullptr) *error = errno;
      return false;
    }
    p += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

}  // namespace qv::platform::linux_impl
