#pragma once
// The calls a scripted device or window saw, one line each, in order.

#include <string>
#include <vector>

namespace firmwaretest {

struct CallLog {
  std::vector<std::string> log;

  void Add(const std::string& line) { log.push_back(line); }
  // Every line since the last Take, joined by "; ".
  std::string Take() {
    std::string all;
    for (const auto& l : log) all += (all.empty() ? "" : "; ") + l;
    log.clear();
    return all;
  }
};

}  // namespace firmwaretest
