#include "platform/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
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

// The temporary files of a target are its name followed by this and six
// characters of mkostemp's set.
constexpr char kTempInfix[] = ".tmp-";
constexpr size_t kTempRandom = 6;

bool IsTempOf(const std::string& entry, const std::string& targetName) {
  const std::string prefix = targetName + kTempInfix;
  if (entry.size() != prefix.size() + kTempRandom || entry.compare(0, prefix.size(), prefix) != 0) return false;
  for (size_t i = prefix.size(); i < entry.size(); ++i) {
    const char c = entry[i];
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) return false;
  }
  return true;
}

// Removes the temporary files a save of the target left when it was killed
// before its rename. A writer holds a lock on its temporary file while it
// writes, so the file of a save still running (in this process or another)
// is left alone; a killed process holds no lock.
void RemoveLeftoverTemps(const std::string& target) {
  const std::string folder = FolderOf(target);
  const size_t slash = target.rfind('/');
  const std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
  if (name.empty()) return;
  const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0) return;
  DIR* list = ::fdopendir(dir);
  if (list == nullptr) {
    ::close(dir);
    return;
  }
  std::vector<std::string> leftovers;
  while (const dirent* entry = ::readdir(list)) {
    if (IsTempOf(entry->d_name, name)) leftovers.emplace_back(entry->d_name);
  }
  for (const std::string& leftover : leftovers) {
    const int fd = ::openat(dir, leftover.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0) continue;
    struct stat held {}, named {};
    if (::fstat(fd, &held) == 0 && S_ISREG(held.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
        ::fstatat(dir, leftover.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 && named.st_dev == held.st_dev &&
        named.st_ino == held.st_ino) {
      ::unlinkat(dir, leftover.c_str(), 0);
    }
    ::close(fd);
  }
  ::closedir(list);
}

// The file a path names at the end of its symbolic links: a save through a
// link replaces the file the link names and leaves the link as it is (a
// settings file kept in another folder, a site's file under a second name),
// as a write into the path would. A link to a file not yet there names
// where the new file goes. False with ELOOP for a chain that does not end.
bool FollowLinks(const std::string& path, std::string* file) {
  *file = path;
  // The system's own limit on links followed while resolving a path.
  constexpr int kMostLinks = 40;
  for (int followed = 0; followed <= kMostLinks; ++followed) {
    struct stat info {};
    if (::lstat(file->c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return true;
    std::string target(PATH_MAX, '\0');
    const ssize_t n = ::readlink(file->c_str(), target.data(), target.size());
    if (n <= 0 || static_cast<size_t>(n) >= target.size()) return true;  // left to the save to fail on
    target.resize(static_cast<size_t>(n));
    *file = target[0] == '/' ? target : FolderOf(*file) + "/" + target;
  }
  errno = ELOOP;
  return false;
}

}  // namespace

AtomicFileWriter::~AtomicFileWriter() { Abort(); }

bool AtomicFileWriter::Open(const std::string& path) {
  Abort();
  error_ = 0;
  if (!FollowLinks(path, &target_)) {
    error_ = errno;
    return false;
  }
  RemoveLeftoverTemps(target_);
  // The lock marks the file as in use; a file that another save's clean-up
  // removed between its creation and the lock is made again.
  for (int attempt = 0;; ++attempt) {
    std::string name = target_ + kTempInfix + std::string(kTempRandom, 'X');
    fd_ = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd_ < 0) {
      error_ = errno;
      return false;
    }
    struct stat made {};
    if (::flock(fd_, LOCK_EX) == 0 && ::fstat(fd_, &made) == 0 && made.st_nlink > 0) {
      temp_ = name;
      break;
    }
    ::close(fd_);
    fd_ = -1;
    if (attempt == 2) {
      error_ = EAGAIN;
      return false;
    }
  }
  // mkostemp creates the file 0600: a replaced file keeps its own rights, a
  // new one gets the usual 0644 (umask is process-wide and not safe to probe
  // while other threads run).
  struct stat old {};
  ::fchmod(fd_, ::stat(target_.c_str(), &old) == 0 ? (old.st_mode & 07777) : 0644);
  return true;
}

bool AtomicFileWriter::Write(const void* data, size_t size) {
  if (fd_ < 0) return false;
  return linux_impl::WriteAll(fd_, data, size, &error_);
}

bool AtomicFileWriter::WriteAt(uint64_t offset, const void* data, size_t size) {
  if (fd_ < 0) return false;
  const auto* p = static_cast<const uint8_t*>(data);
  while (size > 0) {
    const ssize_t n = ::pwrite(fd_, p, size, static_cast<off_t>(offset));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      error_ = n < 0 ? errno : EIO;
      return false;
    }
    p += n;
    offset += static_cast<uint64_t>(n);
    size -= static_cast<size_t>(n);
  }
  return true;
}

bool AtomicFileWriter::Commit(Durability durability) {
  if (fd_ < 0) return false;
  const bool onDisk = durability == Durability::kOnDisk;
  if (error_ == 0 && onDisk && ::fsync(fd_) != 0) error_ = errno;
  if (::close(fd_) != 0 && error_ == 0) error_ = errno;
  fd_ = -1;
  if (error_ == 0 && ::rename(temp_.c_str(), target_.c_str()) != 0) error_ = errno;
  if (error_ != 0) {
    ::unlink(temp_.c_str());
    temp_.clear();
    return false;
  }
  temp_.clear();
  if (onDisk) SyncFolder(FolderOf(target_));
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
