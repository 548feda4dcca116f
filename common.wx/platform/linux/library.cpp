/*
 * Loads shared libraries from the program's own folder only, and looks up their symbols. A handle
 * from OpenLibrary serves LibrarySymbol until CloseLibrary ends it. Opening and closing put the
 * reason for a failure into an optional string. GetFileIdentity works on paths alone, without a
 * handle.
 */
#include "platform/library.h"

#include <dlfcn.h>
#include <sys/stat.h>

#include <climits>
#include <cstdlib>

#include "platform/files.h"

namespace qv::platform {

namespace {

// The canonical form of a folder (links and "." / ".." resolved); empty when
// it does not exist.
std::string CanonicalFolder(const std::string& folder) {
  // With a null buffer realpath allocates the result, hence the free below.
  char* resolved = ::realpath(folder.c_str(), nullptr);
  if (!resolved) return std::string();
  std::string result(resolved);
  std::free(resolved);
  return result;
}

void SetError(std::string* error, const std::string& text) {
  if (error) *error = text;
}

// dlerror hands out a message once and then forgets it, so the text is copied at once.
std::string LastDlError(const char* fallback) {
  const char* text = ::dlerror();
  return text ? std::string(text) : std::string(fallback);
}

}  // namespace

LibraryHandle OpenLibrary(const std::string& path, std::string* error) {
  if (path.empty() || path[0] != kPathSeparator) {
    SetError(error, "library path is not absolute: '" + path + "'");
    return nullptr;
  }
  const size_t slash = path.rfind(kPathSeparator);
  // "/opt/app/" has its last slash at 8 and size 9, so it is refused.
  if (slash + 1 >= path.size()) {
    SetError(error, "library path names no file: '" + path + "'");
    return nullptr;
  }
  const std::string folder = CanonicalFolder(slash == 0 ? std::string(1, kPathSeparator) : path.substr(0, slash));
  const std::string programFolder = CanonicalFolder(ProgramFolder());
  // Two folders that fail to resolve would compare equal as empty strings, so emptiness is tested
  // first.
  if (folder.empty() || programFolder.empty() || folder != programFolder) {
    SetError(error, "library is not in the program's folder: '" + path + "'");
    return nullptr;
  }
  // RTLD_LOCAL: each copy keeps its symbols to itself, so two copies of one
  // library never bind to each other's globals.
  ::dlerror();
  LibraryHandle handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) SetError(error, LastDlError("cannot load library"));
  return handle;
}

bool CloseLibrary(LibraryHandle handle, std::string* error) {
  if (!handle) {
    SetError(error, "no library");
    return false;
  }
  ::dlerror();
  if (::dlclose(handle) != 0) {
    SetError(error, LastDlError("cannot unload library"));
    return false;
  }
  return true;
}

void* LibrarySymbol(LibraryHandle handle, const char* name) {
  // In glibc a null handle is RTLD_DEFAULT, which would search the global scope instead of one
  // library.
  if (!handle || !name) return nullptr;
  return ::dlsym(handle, name);
}

// stat follows links, so a link and its target give the same identity.
bool GetFileIdentity(const std::string& path, FileIdentity* identity) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return false;
  if (identity) {
    identity->device = static_cast<uint64_t>(info.st_dev);
    identity->inode = static_cast<uint64_t>(info.st_ino);
  }
  return true;
}

}  // namespace qv::platform
