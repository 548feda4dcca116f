#pragma once
// A file that grows by whole records, such as a log: it replaces an older
// file of the same name atomically when it is created, then appends.

#include <cstddef>
#include <string>
#include <string_view>

namespace qv::platform {

// A file that only ever grows cannot be rewritten through a temporary file
// on every record (each record would copy the whole file), so the rule of
// AtomicFileWriter applies to its creation: the first bytes go to a
// temporary file renamed over the old one, so an older file is replaced only
// by a complete new one. Every later record is one append (O_APPEND), so a
// crash loses at most the records not yet written; Close() flushes to disk.
class AppendFile {
 public:
  AppendFile() = default;
  ~AppendFile() { Close(); }
  AppendFile(const AppendFile&) = delete;
  AppendFile& operator=(const AppendFile&) = delete;

  // Replaces the file at `path` (UTF-8) with one holding `first` and keeps it
  // open for appending; false (errno in Error()) when that fails.
  bool Create(const std::string& path, std::string_view first);
  // Appends the bytes; false when the file is not open or the write failed.
  bool Append(std::string_view bytes);
  // Flushes to disk and closes. False when the file was not open, or when a
  // write, the flush or the close failed since Create.
  bool Close();

  bool IsOpen() const { return fd_ >= 0; }
  int Error() const { return error_; }

 private:
  int fd_ = -1;
  int error_ = 0;
};

}  // namespace qv::platform
