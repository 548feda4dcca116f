#pragma once
// Scratch folders and raw file access for the qvx tests.

#include "qv/text/unicode.h"

#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>
#include <cstdio>

#include <wx/string.h>

namespace qvtest {

namespace fs = std::filesystem;

// A fresh folder under QV_TEST_TMP, removed on destruction.
class ScratchDir {
 public:
  explicit ScratchDir(const std::string& name) {
    static std::atomic<int> counter{0};
    const char* base = std::getenv("QV_TEST_TMP");
    path_ = fs::path(base ? base : "/tmp") /
            (name + "-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    fs::remove_all(path_);
    fs::create_directories(path_);
  }
  ~ScratchDir() {
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  const fs::path& path() const { return path_; }
  wxString wx() const { return wxString::FromUTF8(path_.string()); }
  wxString File(const std::string& name) const { return wxString::FromUTF8((path_ / name).string()); }

 private:
  fs::path path_;
};

inline std::string ReadBytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

inline void WriteBytes(const fs::path& p, const std::string& bytes) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out << bytes;
}

// A text file as the language tables are stored: UTF-16LE with byte-order mark.
inline void WriteUtf16Table(const fs::path& p, const std::wstring& text) {
  WriteBytes(p, std::string(qv::kUtf16LEBom, 2) + qv::ToUtf16LE(text));
}

inline std::string Utf16(const std::wstring& text) { return qv::ToUtf16LE(text); }

// The notation of csv_python.py: a record per line, fields as hex UTF-8
// joined by ",".
inline std::string HexRecord(const std::vector<wxString>& fields) {
  static const char digits[] = "0123456789abcdef";
  std::string line;
  for (size_t i = 0; i < fields.size(); ++i) {
    if (i > 0) line += ',';
    for (unsigned char c : std::string(fields[i].utf8_str().data())) {
      line += digits[c >> 4];
      line += digits[c & 15];
    }
  }
  return line;
}

// Runs python3 with csv_python.py; the output, or "FAILED" with the exit code.
inline std::string RunCsvPython(const std::string& args, const std::string& input = std::string(),
                                const fs::path& inputFile = fs::path()) {
  std::string command = "python3 '" QV_TEST_SOURCE_DIR "/csv_python.py' " + args;
  if (!inputFile.empty()) {
    WriteBytes(inputFile, input);
    command += " < '" + inputFile.string() + "'";
  }
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) return "FAILED to start";
  std::string out;
  char buffer[4096];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof(buffer), pipe)) > 0) out.append(buffer, n);
  const int status = ::pclose(pipe);
  if (status != 0) return "FAILED " + std::to_string(status) + ": " + out;
  return out;
}

}  // namespace qvtest
