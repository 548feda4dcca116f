#pragma once
// A call text, a name followed by arguments in parentheses separated by
// commas ("set(5)", "show(a,b)"), taken apart into its name and arguments.

#include <wx/arrstr.h>
#include <wx/string.h>

namespace qvx {

class CallString {
 public:
  CallString() = default;
  explicit CallString(const wxString& text) { SetText(text); }

  // Replaces the text and takes it apart again.
  void SetText(const wxString& text);
  const wxString& GetText() const { return text_; }

  // The part before the last "("; empty without "(".
  wxString GetName() const { return items_.empty() ? wxString() : items_[0]; }
  int GetArgCount() const { return items_.empty() ? 0 : int(items_.size()) - 1; }
  // The first argument, or `defaultText` when there is none.
  wxString GetArg(const wxString& defaultText = wxString()) const;
  // The only argument as a whole number (decimal, "0x" hexadecimal, leading
  // "0" octal; a leading number part counts); -1 when there is not exactly
  // one argument, it holds no number or one outside the signed 32-bit range.
  long GetArgAsLong() const;
  // Argument `index` (from 0) as a number in the current locale's notation;
  // `defaultValue` when there is no such argument or it holds no number.
  double GetArgAsDouble(int index, double defaultValue) const;

 private:
  void Parse();

  wxString text_;
  wxArrayString items_;  // item 0 the name, then the arguments
};

}  // namespace qvx
