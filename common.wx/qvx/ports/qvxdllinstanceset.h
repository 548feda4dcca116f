#pragma once
// qvx::DllInstanceSet: the copies of one outside library that can be loaded
// side by side, one per connection: the library file itself and its numbered
// copies beside it ("name.1.ext", "name.2.ext", ...), each a file of its own
// and so an instance with state of its own. Each copy is handed to one user
// at a time, also when several threads load and unload at once.

#include <cstdint>
#include <mutex>
#include <vector>

#include <wx/filename.h>
#include <wx/string.h>

#include "platform/library.h"

namespace qvx {

using ModuleHandle = qv::platform::LibraryHandle;

class DllInstanceSet {
 public:
  // Lists the library and its numbered copies, looked for once, here: copy n
  // is taken while it exists as a regular file that is not the same file as
  // one listed before (a link would load the same instance); the first n
  // that fails ends the list. No entries when the library file itself is
  // missing.
  explicit DllInstanceSet(const wxFileName& library);
  // Unloads every copy still loaded.
  ~DllInstanceSet();
  DllInstanceSet(const DllInstanceSet&) = delete;
  DllInstanceSet& operator=(const DllInstanceSet&) = delete;

  // Loads the first copy not in use and returns its handle; null when every
  // copy is in use, there are none, or the load failed (the copy then stays
  // free and is tried again by a later call; GetLastError tells why).
  ModuleHandle LoadNext();
  // Unloads the copy holding `module` and frees it for the next LoadNext;
  // false for a null or unknown handle or when unloading failed.
  bool Unload(ModuleHandle module);
  // Copies not in use.
  uint32_t CountFree() const;
  // Copies listed.
  uint32_t Count() const;
  // Whether the copy with exactly this full path is loaded.
  bool IsLoaded(const wxString& fullPath) const;
  // Why the last LoadNext or Unload failed; empty after a success.
  wxString GetLastError() const;

 private:
  struct Instance {
    wxString path;
    ModuleHandle module = nullptr;
  };

  mutable std::mutex lock_;  // guards instances_' handles and lastError_
  std::vector<Instance> instances_;
  wxString lastError_;
};

// The exported function `name` of a loaded copy as the pointer type Fn;
// null when the copy has none of that name.
template <typename Fn>
Fn ResolveFunction(ModuleHandle module, const char* name) {
  return reinterpret_cast<Fn>(qv::platform::LibrarySymbol(module, name));
}

// Loads one library by file name: a relative name is taken from the
// program's folder, an absolute path must lie there. Null on failure.
ModuleHandle LoadLibrary(const wxString& fileName);

}  // namespace qvx
