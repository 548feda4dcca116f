/*
 * Splits a call text once, when it is set, and keeps the pieces in one array whose item 0 is the
 * name; the getters then only convert these pieces and fall back to a default when a piece is
 * absent or not numeric.
 */
#include "qvx/values/qvxcallstring.h"

#include <cerrno>
#include <cstdint>
#include <cwchar>

namespace qvx {

void CallString::SetText(const wxString& text) {
  text_ = text;
  Parse();
}

void CallString::Parse() {
  items_.Clear();
  // The name ends at the last "(" but the arguments begin after the first, so nested parentheses
  // overlap: "f(a(b,c))" gives the name "f(a" and the arguments "a(b" and "c)".
  const int lastOpen = text_.Find('(', true);
  items_.Add(lastOpen == wxNOT_FOUND ? wxString() : text_.Left(size_t(lastOpen)));
  const int firstOpen = text_.Find('(');
  if (firstOpen == wxNOT_FOUND) return;
  const wxString rest = text_.Mid(size_t(firstOpen) + 1);
  const int close = rest.Find(')', true);
  if (close == wxNOT_FOUND) return;
  const wxString args = rest.Left(size_t(close));
  if (args.empty()) return;
  wxArrayString pieces;
  size_t start = 0;
  for (;;) {
    const size_t comma = args.find(',', start);
    pieces.Add(args.substr(start, comma == wxString::npos ? wxString::npos : comma - start));
    if (comma == wxString::npos) break;
    start = comma + 1;
  }
  // Empty pieces after trailing commas are no arguments.
  while (!pieces.empty() && pieces.Last().empty()) pieces.RemoveAt(pieces.size() - 1);
  for (const wxString& p : pieces) items_.Add(p);
}

wxString CallString::GetArg(const wxString& defaultText) const {
  return GetArgCount() >= 1 ? items_[1] : defaultText;
}

long CallString::GetArgAsLong() const {
  if (GetArgCount() != 1) return -1;
  const wchar_t* start = items_[1].wc_str();
  wchar_t* end = nullptr;
  // The conversion sets errno only on failure, so a value left by an earlier call would otherwise
  // look like a range error.
  errno = 0;
  const long value = std::wcstol(start, &end, 0);
  if (end == start || errno == ERANGE) return -1;
  // Senders print 32-bit numbers; a longer one is no number of theirs.
  return value < INT32_MIN || value > INT32_MAX ? -1 : value;
}

double CallString::GetArgAsDouble(int index, double defaultValue) const {
  if (index < 0 || index >= GetArgCount()) return defaultValue;
  const wchar_t* start = items_[size_t(index) + 1].wc_str();
  wchar_t* end = nullptr;
  const double value = std::wcstod(start, &end);
  return end == start ? defaultValue : value;
}

}  // namespace qvx
