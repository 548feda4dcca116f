#include "platform/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <limits.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "platform/linux/writeall.h"

namespace qv::platform {

namespace {

std::string FolderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

// Makes the rename durable: a crash right after the rename must not bring
// back the old directory entry.
void SyncFolder(const std::string& folder) {
  const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
}

}  // namespace

AtomicFileWriter::~AtomicFileWriter() { Abort(); }

bool AtomicFileWriter::Open(const std::string& path) {
  Abort();
  error_ = 0;
  target_ = path;
  std::vector<char> name(path.begin(), path.end());
  static const char kSuffix[] = ".tmp-XXXXXX";
  name.insert(name.end(), kSuffix, kSuffix + sizeof(kSuffix));
  fd_ = ::mkostemp(name.data(), O_CLOEXEC);
  if (fd_ < 0) {
    error_ = errno;
    return false;
  }
  temp_.assign(name.data());
  // mkostemp creates the file 0600: a replaced file keeps its own rights, a
  // new one gets the usual 0644 (umask is process-wide and not safe to probe
  // while other threads run).
  struct stat old {};
  ::fchmod(fd_, ::stat(path.c_str(), &old) == 0 ? (old.st_mode & 07777) : 0644);
  return true;
}

bool AtomicFileWriter::Write(const void* data, size_t size) {
  if (fd_ < 0) return false;
  return linux_impl::WriteAll(fd_, data, size, &error_);
}

bool AtomicFileWriter::Commit() {
  if (fd_ < 0) return false;
  if (error_ == 0 && ::fsync(fd_) != 0) error_ = errno;
  if (::close(fd_) != 0 && error_ == 0) error_ = errno;
  fd_ = -1;
  if (error_ == 0 && ::rename(temp_.c_str(), target_.c_str()) != 0) error_ = errno;
  if (error_ != 0) {
    ::unlink(temp_.c_str());
    temp_.clear();
    return false;
  }
  temp_.clear();
  SyncFolder(FolderOf(target_));
  return true;
}

void AtomicFileWriter::Abort() {
  if (fd_ >= 0) {
    ::close(fd_);
    fd_ = -1;
  }
  if (!temp_.empty()) {
    ::unlink(temp_.c_str());
    temp_.clear();
  }
}

bool WriteFileReplacing(const std::string& path, const void* data, size_t size, int* errorNumber) {
  AtomicFileWriter writer;
  const bool ok = writer.Open(path) && writer.Write(data, size) && writer.Commit();
  if (!ok && errorNumber) *errorNumber = writer.Error();
  return ok;
}

bool ReadFileWhole(const std::string& path, std::vector<uint8_t>* bytes, int* errorNumber) {
  const auto fail = [errorNumber](int fd, int error) {
    if (fd >= 0) ::close(fd);
    if (errorNumber) *errorNumber = error;
    return false;
  };
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return fail(-1, errno);
  struct stat status {};
  if (::fstat(fd, &status) != 0) return fail(fd, errno);
  if (!S_ISREG(status.st_mode)) return fail(fd, S_ISDIR(status.st_mode) ? EISDIR : EINVAL);
  bytes->clear();
  bytes->reserve(static_cast<size_t>(status.st_size));
  uint8_t buffer[65536];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof(buffer));
    if (n < 0) {
      if (errno == EINTR) continue;
      return fail(fd, errno);
    }
    if (n == 0) break;
    bytes->insert(bytes->end(), buffer, buffer + n);
  }
  ::close(fd);
  return true;
}

std::string ProgramFile() {
  char buffer[PATH_MAX];
  const ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof(buffer) - 1);
  if (n <= 0) return std::string();
  return std::string(buffer, static_cast<size_t>(n));
}

std::string ProgramFolder() { return FolderOf(ProgramFile()); }

bool IsWritableByOthers(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && (info.st_mode & (S_IWGRP | S_IWOTH)) != 0;
}

}  // namespace qv::platform
