#pragma once
// Files: reading and replacing a file safely, and where the program lives.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace qv::platform {

// Writes a file so that a failure never destroys the file it replaces: the
// bytes go to a temporary file beside the target, which is flushed to disk and
// then renamed over the target. Until Commit() nothing is visible; destroying
// the writer without a successful Commit() removes the temporary file only.
// A path that is a symbolic link is written through: the file at the end of
// its links is replaced and the link stays. Paths are in the file system's
// encoding (UTF-8).
class AtomicFileWriter {
 public:
  AtomicFileWriter() = default;
  ~AtomicFileWriter();
  AtomicFileWriter(const AtomicFileWriter&) = delete;
  AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

  // Creates the temporary file for `path`; false (and errno in Error()) when
  // the folder cannot take it.
  bool Open(const std::string& path);
  bool Write(const void* data, size_t size);
  // Overwrites bytes written before, from `offset` of the file (a header
  // whose fields are known only at the end); the next Write goes on at the
  // end all the same.
  bool WriteAt(uint64_t offset, const void* data, size_t size);
  // How far a commit goes: to the disk (the rename is flushed too, so that
  // a crash of the system brings back neither the old file nor a part of
  // the new one), or only as far as the other processes see (the file
  // appears whole or not at all, but a crash of the system may lose it): for
  // a file made again anyway whose writer must not wait for a busy disk.
  enum class Durability { kOnDisk, kVisible };
  // Flushes, closes and renames into place; false when any step failed, in
  // which case the old file is untouched.
  bool Commit(Durability durability = Durability::kOnDisk);
  // Drops the temporary file.
  void Abort();

  bool IsOpen() const { return fd_ >= 0; }
  int Error() const { return error_; }
  // The file replaced: the path given, or the file its links name.
  const std::string& TargetPath() const { return target_; }

 private:
  int fd_ = -1;
  int error_ = 0;
  std::string target_;
  std::string temp_;
};

// The whole file in one call; errorNumber (may be null) receives errno on failure.
bool WriteFileReplacing(const std::string& path, const void* data, size_t size, int* errorNumber);

// The whole file's bytes in one call (what it holds at the time it is read,
// up to its end); false, with errno in errorNumber (may be null), when it
// cannot be opened or read, or is no regular file.
bool ReadFileWhole(const std::string& path, std::vector<uint8_t>* bytes, int* errorNumber);

// Absolute path of the running executable, and the folder that holds it
// (no trailing separator). The program's data folders ("resources",
// "schematics", "files") live beside it.
std::string ProgramFile();
std::string ProgramFolder();

// True when the file exists and users other than its owner may change it
// (its group or others write bit is set): a file whose contents choose
// programs to run must not be.
bool IsWritableByOthers(const std::string& path);

// The path separator of this system.
constexpr char kPathSeparator = '/';

}  // namespace qv::platform
