/*
 * Keeps a fixed list of library files and hands each out to one user at a time. The constructor
 * finds the files; after that only the handles in the list change, and a null handle marks a free
 * copy. Loading fills the first free entry and unloading clears it again, both under the lock that
 * also guards the error text. A free function at the end loads a single library outside any such
 * list.
 */
#include "qvx/ports/qvxdllinstanceset.h"

#include <string>

#include "platform/files.h"

namespace qvx {

namespace {

std::string FileSystemPath(const wxString& path) { return std::string(path.fn_str()); }

wxString FromFileSystem(const std::string& text) { return wxString(text.c_str(), *wxConvFileName); }

}  // namespace

DllInstanceSet::DllInstanceSet(const wxFileName& library) {
  if (!library.IsOk() || !library.HasName() || !library.DirExists() || !library.FileExists()) return;
  const wxString firstPath = library.GetFullPath();
  qv::platform::FileIdentity firstIdentity;
  if (!qv::platform::GetFileIdentity(FileSystemPath(firstPath), &firstIdentity)) return;
  std::vector<qv::platform::FileIdentity> seen{firstIdentity};
  instances_.push_back({firstPath, nullptr});

  // Numbers must run without a gap: with x.so, x.1.so and x.3.so the loop stops at 2, and the list
  // holds two entries.
  for (unsigned long n = 1;; ++n) {
    wxFileName copy(library);
    copy.SetName(library.GetName() + wxString::Format(".%lu", n));
    if (!copy.FileExists()) break;
    const wxString path = copy.GetFullPath();
    qv::platform::FileIdentity identity;
    if (!qv::platform::GetFileIdentity(FileSystemPath(path), &identity)) break;
    bool sameFile = false;
    // Comparing with every file seen so far, not just the first, also catches a copy that links to
    // another copy.
    for (const auto& other : seen) sameFile = sameFile || other == identity;
    if (sameFile) break;
    seen.push_back(identity);
    instances_.push_back({path, nullptr});
  }
}

DllInstanceSet::~DllInstanceSet() {
  std::lock_guard<std::mutex> guard(lock_);
  for (Instance& instance : instances_) {
    if (instance.module) qv::platform::CloseLibrary(instance.module, nullptr);
    instance.module = nullptr;
  }
}

ModuleHandle DllInstanceSet::LoadNext() {
  // The load runs under the lock, so that two threads never take one copy.
  std::lock_guard<std::mutex> guard(lock_);
  for (Instance& instance : instances_) {
    if (instance.module) continue;
    std::string error;
    ModuleHandle module = qv::platform::OpenLibrary(FileSystemPath(instance.path), &error);
    if (!module) {
      lastError_ = FromFileSystem(error);
      // A failed load ends the call; later free copies are not tried, so the error text belongs to
      // this path.
      return nullptr;
    }
    // The same handle as another copy's means the file was replaced by a
    // link to it since the list was made: that is no instance of its own.
    for (const Instance& other : instances_) {
      // The new handle is not null, so free entries, this one included, never match.
      if (other.module == module) {
        qv::platform::CloseLibrary(module, nullptr);
        lastError_ = "'" + instance.path + "' is the same file as '" + other.path + "'";
        return nullptr;
      }
    }
    instance.module = module;
    lastError_.clear();
    return module;
  }
  lastError_ = instances_.empty() ? wxString("library not found") : wxString("every copy of the library is in use");
  return nullptr;
}

bool DllInstanceSet::Unload(ModuleHandle module) {
  if (!module) return false;
  std::lock_guard<std::mutex> guard(lock_);
  for (Instance& instance : instances_) {
    if (instance.module != module) continue;
    std::string error;
    if (qv::platform::CloseLibrary(module, &error)) {
      instance.module = nullptr;
      lastError_.clear();
      return true;
    }
    // The handle stays in its entry, so a copy that could not be closed still counts as in use and
    // is not handed out again.
    lastError_ = FromFileSystem(error);
  }
  return false;
}

uint32_t DllInstanceSet::CountFree() const {
  std::lock_guard<std::mutex> guard(lock_);
  uint32_t count = 0;
  for (const Instance& instance : instances_) {
    if (!instance.module) ++count;
  }
  return count;
}

// No lock is needed: the list keeps its length once the constructor is done.
uint32_t DllInstanceSet::Count() const { return static_cast<uint32_t>(instances_.size()); }

bool DllInstanceSet::IsLoaded(const wxString& fullPath) const {
  std::lock_guard<std::mutex> guard(lock_);
  for (const Instance& instance : instances_) {
    if (instance.path == fullPath) return instance.module != nullptr;
  }
  return false;
}

wxString DllInstanceSet::GetLastError() const {
  std::lock_guard<std::mutex> guard(lock_);
  return lastError_;
}

ModuleHandle LoadLibrary(const wxString& fileName) {
  wxFileName name(fileName);
  // Done before opening, so that a relative name does not depend on the current working directory.
  if (!name.IsAbsolute()) name.MakeAbsolute(FromFileSystem(qv::platform::ProgramFolder()));
  return qv::platform::OpenLibrary(FileSystemPath(name.GetFullPath()), nullptr);
}

}  // namespace qvx
