// Reads requests from stdin, one per line, and answers each on one line of
// stdout, so that a script can hold our number texts against another
// implementation:
//   "p <16 hex digits>"  -> DoubleToText of the double with these bits
//   "s <text>"           -> "<16 hex digits of the value> <failed> <complete>"
//                           of TextToDouble in the "C" convention
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>

#include "qv/numbers/numbertext.h"

namespace {

std::string Narrow(const std::wstring& text) { return std::string(text.begin(), text.end()); }

std::wstring Widen(const std::string& text) { return std::wstring(text.begin(), text.end()); }

}  // namespace

int main() {
  std::ios::sync_with_stdio(false);
  std::string line;
  std::string out;
  while (std::getline(std::cin, line)) {
    if (line.size() < 2 || line[1] != ' ') {
      out += "?\n";
      continue;
    }
    const std::string argument = line.substr(2);
    if (line[0] == 'p') {
      const uint64_t bits = std::strtoull(argument.c_str(), nullptr, 16);
      double value = 0;
      std::memcpy(&value, &bits, sizeof value);
      out += Narrow(qv::DoubleToText(value));
    } else if (line[0] == 's') {
      const qv::DoubleParseResult r = qv::TextToDouble(Widen(argument), qv::kDoubleInCLocale);
      uint64_t bits = 0;
      std::memcpy(&bits, &r.value, sizeof bits);
      char buffer[64];
      std::snprintf(buffer, sizeof buffer, "%016" PRIx64 " %d %d", bits, r.failed ? 1 : 0,
                    r.complete ? 1 : 0);
      out += buffer;
    } else {
      out += "?";
    }
    out += '\n';
  }
  std::cout << out;
  return 0;
}
