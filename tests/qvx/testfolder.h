/*
 * Names a directory after the prefix, the process id and the running test, empties and creates it
 * on construction, and deletes it on destruction.
 */
#pragma once
// A scratch folder of its own for each test, below QV_TEST_TMP, removed when
// the test ends.

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace qvtest {

class ScratchFolder {
 public:
  explicit ScratchFolder(const char* prefix) {
    const char* base = std::getenv("QV_TEST_TMP");
    // current_test_info() is null outside a running test, so create the object within one.
    path_ = std::filesystem::path(base ? base : "/tmp") /
            (std::string(prefix) + "-" + std::to_string(::getpid()) + "-" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
  }
  ~ScratchFolder() {
    // The error_code overload keeps a failed removal from throwing out of the destructor, which
    // would end the program.
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  const std::filesystem::path& Path() const { return path_; }
  std::string File(const std::string& name) const { return (path_ / name).string(); }

 private:
  std::filesystem::path path_;
};

}  // namespace qvtest
