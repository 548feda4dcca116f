#include "qvx/scope/qvxscopenumbers.h"

#include <charconv>
#include <cmath>
#include <string>

namespace qvx {

wxString FormatScopeDouble(double value) {
  if (std::isnan(value)) return wxS("nan");
  char buffer[40];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 17);
  return wxString::FromAscii(buffer, static_cast<size_t>(result.ptr - buffer));
}

bool ParseScopeDouble(const wxString& text, double* value) {
  // A number is ASCII. Anything else is none: also a character UTF-8 cannot
  // hold, which a damaged configuration file may give and whose conversion
  // the toolkit would stop at with an assertion.
  std::string s;
  s.reserve(text.length());
  for (const wxUniChar c : text) {
    if (!c.IsAscii()) return false;
    s.push_back(static_cast<char>(c.GetValue()));
  }
  size_t begin = s.find_first_not_of(" \t");
  size_t end = s.find_last_not_of(" \t");
  if (begin == std::string::npos) return false;
  s = s.substr(begin, end - begin + 1);
  // Older files carry the decimal comma of the locale they were written in;
  // a number has at most one separator, so a comma is that separator.
  for (char& c : s) {
    if (c == ',') c = '.';
  }
  const char* first = s.data();
  if (*first == '+') ++first;
  double parsed = 0;
  const auto result = std::from_chars(first, s.data() + s.size(), parsed);
  if (result.ec != std::errc() || result.ptr != s.data() + s.size()) return false;
  *value = parsed;
  return true;
}

}  // namespace qvx
