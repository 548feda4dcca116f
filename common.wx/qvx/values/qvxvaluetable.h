#pragma once
// qvx::ValueTable, the (value, label) pairs behind every selection of codes
// (a parameter's "value_table", a choice field, a group selection), and the
// reader and writer of its text form.
//
// Text form: each entry is the value as a signed decimal number, ":" and the
// label; entries are joined by U+001F (unit separator) with none before the
// first or after the last. A label may hold ":" (only the first ":" of an
// entry separates) but not U+001F. The empty text is the empty table.
//
// Values are signed 32 bits, kept in ascending order, each at most once.
// Tables are small (tens of entries) and built for one lookup at a time.

#include <wx/arrstr.h>
#include <wx/string.h>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace qvx {

class ValueTable {
 public:
  // The character between two entries of the text form.
  static constexpr wchar_t kSeparator = L'\x1F';

  ValueTable() = default;
  // An empty table, then Parse of the text.
  explicit ValueTable(const wxString& text);
  // One entry with an empty label for every value from lo to hi inclusive
  // (none when hi < lo).
  ValueTable(int32_t lo, int32_t hi);

  // Merges the entries of the text into the table: an entry replaces the
  // label of a value already present; the label "-" removes the value.
  // False, with the invalid flag set, at the first malformed entry (no ":",
  // a value that is no whole decimal 32-bit number); entries merged before
  // it stay. The invalid flag is cleared at the start.
  bool Parse(const wxString& text);
  // The syntax check of Parse, storing nothing.
  static bool IsValidText(const wxString& text);
  bool IsInvalid() const { return invalid_; }

  // Inserts in ascending order; a value already present gets the new label
  // and the result is false.
  bool Add(int32_t value, const wxString& label);
  // False and no change when the value is present.
  bool AddUnique(int32_t value, const wxString& label);
  bool Remove(int32_t value);
  // Removes the entries below lo and above hi; the number removed (0 and no
  // change when hi < lo).
  size_t KeepRange(int32_t lo, int32_t hi);
  // Removes every entry and clears the invalid flag.
  void Clear();

  bool HasValue(int32_t value) const;
  // Some entry has exactly this label (letter case counts).
  bool HasLabel(const wxString& label) const;
  size_t GetCount() const { return values_.size(); }
  // The position of the value's entry; 0 when absent (HasValue tells apart).
  size_t IndexOf(int32_t value) const;
  // 0 outside the table.
  int32_t GetValueAt(size_t position) const;
  // The default outside the table.
  wxString GetLabelAt(size_t position, const wxString& defaultText) const;
  // The stored label of the value, or the given default pointer (no copy).
  const wxString* FindLabel(int32_t value, const wxString* defaultText) const;

  // Display texts through a template in which "#" stands for the value, "$"
  // for the label and "_" for one blank when the label is not empty
  // (nothing otherwise); the empty template is "#:_$". GetText uses the
  // empty label for an absent value.
  wxString GetText(int32_t value, const wxString& displayTemplate) const;
  // Appends the display text of every entry in table order; their number.
  size_t GetTexts(wxArrayString& texts, const wxString& displayTemplate) const;
  static wxString FormatEntry(int32_t value, const wxString& label,
                              const wxString& displayTemplate);

  // The text form, entries in ascending order of value.
  wxString ToString() const;

 private:
  // Parse into the table, or only check when table is null.
  static bool ParseInto(const wxString& text, ValueTable* table);
  size_t LowerBound(int32_t value) const;

  std::vector<int32_t> values_;
  std::vector<wxString> labels_;
  bool invalid_ = false;
};

}  // namespace qvx
