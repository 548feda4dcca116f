#pragma once
// The drive emulator's write log (its option --write-log): one line per
// table write, "<table> <status> <hex payload>"; a parameter or
// operator-panel record begins with its index, little-endian.

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace mftest {

constexpr unsigned kParameterTable = 9;
constexpr unsigned kOperatorPanelTable = 90;

struct LoggedWrite {
  unsigned table = 0;
  unsigned status = 0;
  unsigned index = 0;  // of a record's first bytes, below 1024
};

inline std::vector<LoggedWrite> ReadWriteLog(const std::string& path) {
  std::vector<LoggedWrite> writes;
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);) {
    LoggedWrite w;
    char hex[5] = {};
    const int fields = std::sscanf(line.c_str(), "%u %u %4s", &w.table, &w.status, hex);
    if (fields < 2) continue;
    if (fields == 3 && hex[3] != 0) {
      const unsigned bytes = static_cast<unsigned>(std::stoul(hex, nullptr, 16));
      w.index = ((bytes & 0xFF) << 8 | bytes >> 8) & 0x3FF;
    }
    writes.push_back(w);
  }
  return writes;
}

}  // namespace mftest
