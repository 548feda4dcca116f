/*
 * Keeps integer codes and their labels in two parallel vectors, values_ and labels_, in which one
 * index means one entry. values_ stays ascending without duplicates, so LowerBound can find
 * matches and insertion points by binary search. Text comes in through ParseInto, which hands each
 * entry to Add or Remove or, without a table, only checks the syntax. Going out, ToString writes
 * the same text form, while GetText and GetTexts fill a display template through FormatEntry.
 */
#include "qvx/values/qvxvaluetable.h"

#include <algorithm>
#include <cwctype>

namespace qvx {

namespace {

const wxString kDefaultTemplate = wxS("#:_$");
// Has its removing effect only while parsing; Add called directly stores "-" like any other label.
const wxString kRemoveLabel = wxS("-");

// The whole of [begin, end) as a decimal signed 32-bit number: leading white
// space and one sign accepted, then at least one digit and nothing else.
bool ParseEntryValue(wxString::const_iterator begin, wxString::const_iterator end,
                     int32_t* value) {
  auto it = begin;
  while (it != end && std::iswspace(static_cast<wint_t>(*it))) ++it;
  bool negative = false;
  if (it != end && (*it == L'+' || *it == L'-')) {
    negative = *it == L'-';
    ++it;
  }
  // Catches an empty text, blanks alone and a bare sign, which would otherwise pass the digit loop
  // and yield 0.
  if (it == end) return false;
  // Accumulated as a magnitude, bounded by 2^31 (the magnitude of INT32_MIN).
  int64_t magnitude = 0;
  for (; it != end; ++it) {
    const wchar_t c = *it;
    if (c < L'0' || c > L'9') return false;
    magnitude = magnitude * 10 + (c - L'0');
    // Checked after each digit, so the magnitude never exceeds 2^31 before the next multiplication
    // and int64_t cannot overflow, however long the digit string.
    if (magnitude > int64_t{1} << 31) return false;
  }
  // 2^31 itself fits only with a minus sign: "-2147483648" passes, "2147483648" is refused here.
  if (!negative && magnitude > INT32_MAX) return false;
  *value = static_cast<int32_t>(negative ? -magnitude : magnitude);
  return true;
}

}  // namespace

ValueTable::ValueTable(const wxString& text) { Parse(text); }

ValueTable::ValueTable(int32_t lo, int32_t hi) {
  if (hi < lo) return;
  // Widened before the subtraction because hi - lo may not fit in 32 bits; -1 to 1 gives 3.
  const size_t count = static_cast<size_t>(int64_t{hi} - lo + 1);
  values_.reserve(count);
  labels_.resize(count);
  // The 64-bit counter lets the loop end when hi is INT32_MAX, where an int32_t could not step
  // past it. Pushing in ascending order needs no search.
  for (int64_t v = lo; v <= hi; ++v) values_.push_back(static_cast<int32_t>(v));
}

bool ValueTable::ParseInto(const wxString& text, ValueTable* table) {
  if (text.empty()) return true;
  const auto end = text.end();
  auto pos = text.begin();
  for (;;) {
    const auto colon = std::find(pos, end, L':');
    if (colon == end) return false;
    int32_t value = 0;
    // The search for ":" may run across a separator when an entry has none. "5", U+001F, "6:a"
    // then arrives here as one value text and fails, since the separator is no digit.
    if (!ParseEntryValue(pos, colon, &value)) return false;
    const auto labelBegin = colon + 1;
    if (labelBegin == end) {
      if (table) table->Add(value, wxString());
      return true;
    }
    const auto labelEnd = std::find(labelBegin, end, kSeparator);
    if (table) {
      const wxString label(labelBegin, labelEnd);
      if (label == kRemoveLabel) {
        table->Remove(value);
      } else {
        table->Add(value, label);
      }
    }
    if (labelEnd == end) return true;
    pos = labelEnd + 1;
    // A separator after the last entry is tolerated on reading, although ToString writes none
    // there.
    if (pos == end) return true;
  }
}

bool ValueTable::Parse(const wxString& text) {
  invalid_ = false;
  // Entries go straight into this table, so a failure does not roll back the earlier ones.
  if (!ParseInto(text, this)) {
    invalid_ = true;
    return false;
  }
  return true;
}

bool ValueTable::IsValidText(const wxString& text) { return ParseInto(text, nullptr); }

// The first position whose value is not less than the given one. It may be the end or a different
// value, so callers test both before treating it as a match.
size_t ValueTable::LowerBound(int32_t value) const {
  return static_cast<size_t>(std::lower_bound(values_.begin(), values_.end(), value) -
                             values_.begin());
}

bool ValueTable::Add(int32_t value, const wxString& label) {
  const size_t i = LowerBound(value);
  if (i < values_.size() && values_[i] == value) {
    labels_[i] = label;
    return false;
  }
  // Both vectors take the insertion at the same index; changing one alone would shift labels to
  // the wrong values.
  values_.insert(values_.begin() + static_cast<std::ptrdiff_t>(i), value);
  labels_.insert(labels_.begin() + static_cast<std::ptrdiff_t>(i), label);
  return true;
}

bool ValueTable::AddUnique(int32_t value, const wxString& label) {
  if (HasValue(value)) return false;
  return Add(value, label);
}

bool ValueTable::Remove(int32_t value) {
  const size_t i = LowerBound(value);
  if (i >= values_.size() || values_[i] != value) return false;
  values_.erase(values_.begin() + static_cast<std::ptrdiff_t>(i));
  labels_.erase(labels_.begin() + static_cast<std::ptrdiff_t>(i));
  return true;
}

size_t ValueTable::KeepRange(int32_t lo, int32_t hi) {
  if (hi < lo) return 0;
  const size_t first = LowerBound(lo);
  // One past the last value to keep. With values 1, 3, 5, 8 and the range 2 to 5, first is 1, last
  // is 3 and 4 - 2 = 2 entries go. The tail is erased before the head so that first still holds.
  const size_t last = static_cast<size_t>(
      std::upper_bound(values_.begin(), values_.end(), hi) - values_.begin());
  const size_t removed = values_.size() - (last - first);
  values_.erase(values_.begin() + static_cast<std::ptrdiff_t>(last), values_.end());
  labels_.erase(labels_.begin() + static_cast<std::ptrdiff_t>(last), labels_.end());
  values_.erase(values_.begin(), values_.begin() + static_cast<std::ptrdiff_t>(first));
  labels_.erase(labels_.begin(), labels_.begin() + static_cast<std::ptrdiff_t>(first));
  return removed;
}

void ValueTable::Clear() {
  values_.clear();
  labels_.clear();
  invalid_ = false;
}

bool ValueTable::HasValue(int32_t value) const {
  const size_t i = LowerBound(value);
  return i < values_.size() && values_[i] == value;
}

bool ValueTable::HasLabel(const wxString& label) const {
  return std::find(labels_.begin(), labels_.end(), label) != labels_.end();
}

size_t ValueTable::IndexOf(int32_t value) const {
  const size_t i = LowerBound(value);
  return (i < values_.size() && values_[i] == value) ? i : 0;
}

int32_t ValueTable::GetValueAt(size_t position) const {
  return position < values_.size() ? values_[position] : 0;
}

wxString ValueTable::GetLabelAt(size_t position, const wxString& defaultText) const {
  return position < labels_.size() ? labels_[position] : defaultText;
}

// The result points into labels_, so a later change of the table can invalidate it.
const wxString* ValueTable::FindLabel(int32_t value, const wxString* defaultText) const {
  const size_t i = LowerBound(value);
  return (i < values_.size() && values_[i] == value) ? &labels_[i] : defaultText;
}

// With the empty template, 5 and "On" go through "5:_$" and "5:_On" to "5: On"; an empty label
// leaves "5:".
wxString ValueTable::FormatEntry(int32_t value, const wxString& label,
                                 const wxString& displayTemplate) {
  wxString text = displayTemplate.empty() ? kDefaultTemplate : displayTemplate;
  // One pass per placeholder, in this order: a label that brings in "#" keeps
  // it, one that brings in "_" has it replaced.
  text.Replace(wxS("#"), wxString::Format(wxS("%d"), static_cast<int>(value)));
  text.Replace(wxS("$"), label);
  text.Replace(wxS("_"), label.empty() ? wxString() : wxString(wxS(" ")));
  return text;
}

wxString ValueTable::GetText(int32_t value, const wxString& displayTemplate) const {
  // Must outlive the FormatEntry call, because FindLabel may return its address.
  const wxString empty;
  return FormatEntry(value, *FindLabel(value, &empty), displayTemplate);
}

size_t ValueTable::GetTexts(wxArrayString& texts, const wxString& displayTemplate) const {
  for (size_t i = 0; i < values_.size(); ++i) {
    texts.Add(FormatEntry(values_[i], labels_[i], displayTemplate));
  }
  return values_.size();
}

wxString ValueTable::ToString() const {
  wxString text;
  for (size_t i = 0; i < values_.size(); ++i) {
    if (i > 0) text += kSeparator;
    text << static_cast<int>(values_[i]) << L':' << labels_[i];
  }
  return text;
}

}  // namespace qvx
