/*
 * Create puts the first bytes in place through AtomicFileWriter, then reopens the finished file by
 * its path with O_APPEND, so that Append's writes land at its end.
 */
#include "platform/appendfile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "platform/files.h"
#include "platform/linux/writeall.h"

namespace qv::platform {

bool AppendFile::Create(const std::string& path, std::string_view first) {
  Close();
  error_ = 0;
  AtomicFileWriter writer;
  if (!writer.Open(path) || !writer.Write(first.data(), first.size()) || !writer.Commit()) {
    error_ = writer.Error();
    return false;
  }
  fd_ = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
  if (fd_ < 0) {
    error_ = errno;
    return false;
  }
  return true;
}

bool AppendFile::Append(std::string_view bytes) {
  if (fd_ < 0) return false;
  return linux_impl::WriteAll(fd_, bytes.data(), bytes.size(), &error_);
}

bool AppendFile::Close() {
  if (fd_ < 0) return false;
  // An error number already held is kept, and the descriptor is given up even when fsync or close
  // fails.
  if (::fsync(fd_) != 0 && error_ == 0) error_ = errno;
  if (::close(fd_) != 0 && error_ == 0) error_ = errno;
  fd_ = -1;
  return error_ == 0;
}

}  // namespace qv::platform
