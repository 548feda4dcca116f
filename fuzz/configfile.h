#pragma once
// For targets that read the user's configuration file: the input written to
// a file of the target's own, read as the program reads its own
// (CreateConfiguration); the file is rewritten for every input and removed
// at the end.
#include <unistd.h>

#include <wx/config.h>
#include <wx/filename.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "qvx/config/qvxconfig.h"

namespace fuzzsupport {

// The file's path in the temporary folder, named after the target (the
// name of the first call holds for the process).
inline const std::string& ConfigPath(const char* target) {
  static const std::string* const path = new std::string(std::string(wxFileName::GetTempDir().utf8_str()) + "/" +
                                                         target + "." + std::to_string(::getpid()) + ".conf");
  static const bool removed = std::atexit([] { ::unlink(path->c_str()); }) == 0;
  (void)removed;
  return *path;
}

inline wxConfigBase* ReadConfiguration(const char* target, const uint8_t* data, size_t size) {
  const std::string& path = ConfigPath(target);
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr || std::fwrite(data, 1, size, file) != size || std::fclose(file) != 0) std::abort();
  return qvx::CreateConfiguration(wxT("fuzz"), wxT("fuzz"), wxString::FromUTF8(path.c_str()), wxString());
}

}  // namespace fuzzsupport
