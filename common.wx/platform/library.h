#pragma once
// Outside (shared) libraries loaded at run time.
//
// Only files in the program's own folder are loaded, named by absolute path,
// so that no search path, working directory or environment variable can put
// another file in their place.

#include <cstdint>
#include <string>

namespace qv::platform {

// A loaded library; null when none.
using LibraryHandle = void*;

// Loads the library file at `path`, which must be absolute and lie directly in
// ProgramFolder() (files.h). Loading a file that is loaded already gives the
// same handle again (and counts one more reference): only a separate file is
// a separate instance with state of its own. Null on failure, with the reason
// in `error` (may be null).
LibraryHandle OpenLibrary(const std::string& path, std::string* error);

// Drops one reference; the library is unloaded with its last one. False on
// failure, with the reason in `error` (may be null).
bool CloseLibrary(LibraryHandle handle, std::string* error);

// Address of an exported symbol; null when the library has none of that name.
void* LibrarySymbol(LibraryHandle handle, const char* name);

// Identity of a file on disk, the same for every name (link) of one file.
struct FileIdentity {
  uint64_t device = 0;
  uint64_t inode = 0;
  bool operator==(const FileIdentity& other) const { return device == other.device && inode == other.inode; }
  bool operator!=(const FileIdentity& other) const { return !(*this == other); }
};

// False when the file cannot be examined. Links are followed.
bool GetFileIdentity(const std::string& path, FileIdentity* identity);

}  // namespace qv::platform
