#pragma once
// The drive emulator's write log (its option --write-log): one line per
// table write, "<table> <status> <hex payload>"; a parameter or
// operator-panel record begins with its index, little-endian.

#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace qvtest {

struct LoggedWrite {
  unsigned table = 0;
  unsigned status = 0;
  std::vector<uint8_t> data;  // the payload
  unsigned index = 0;  // of the payload's first two bytes, below 1024
};

// The writes of the log at the path, in order; lines without a table and a
// status are left out, as is a payload's odd last digit.
inline std::vector<LoggedWrite> ReadWriteLog(const std::string& path) {
  const auto digit = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  std::vector<LoggedWrite> writes;
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);) {
    std::istringstream fields(line);
    LoggedWrite w;
    if (!(fields >> w.table >> w.status)) continue;
    std::string hex;
    fields >> hex;
    for (size_t i = 0; i + 1 < hex.size(); i += 2) {
      const int high = digit(hex[i]);
      const int low = digit(hex[i + 1]);
      if (high < 0 || low < 0) break;
      w.data.push_back(static_cast<uint8_t>(high << 4 | low));
    }
    if (w.data.size() >= 2) w.index = (w.data[0] | w.data[1] << 8) & 0x3FF;
    writes.push_back(w);
  }
  return writes;
}

}  // namespace qvtest
