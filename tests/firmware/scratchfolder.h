#pragma once
// A temporary folder for one test, removed with everything in it.

#include <stdlib.h>

#include <cstdlib>
#include <string>

namespace firmwaretest {

class ScratchFolder {
 public:
  ScratchFolder() {
    char path[] = "/tmp/firmwaretestXXXXXX";
    path_ = mkdtemp(path) ? path : "";
  }
  ~ScratchFolder() {
    if (!path_.empty()) std::system(("rm -rf '" + path_ + "'").c_str());
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  const std::string& Path() const { return path_; }
  std::string File(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

}  // namespace firmwaretest
