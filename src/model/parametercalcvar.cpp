/*
 * Binds calculator variables to properties of one parameter vector. GetVariableIndex splits a name
 * at its first colon, parses the id before it and finds or appends an entry in variables_; the
 * other calls work with the index it returned. No value is stored here, so each read and write
 * goes through to the vector. Nothing removes entries, which keeps an index valid once given out.
 */
#include "model/parametercalcvar.h"

#include <cstring>

#include "model/parameterkeys.h"
#include "model/parameterobject.h"
#include "qv/text/unicode.h"

namespace qvx {

ParameterObjectRPNCalcVar::ParameterObjectRPNCalcVar(ParameterObjectVector& vector)
    : vector_(vector) {}

bool ParameterObjectRPNCalcVar::ParseVariableId(const wxString& text, uint32_t* id) {
  auto it = text.begin();
  const auto end = text.end();
  if (it == end) return false;
  uint32_t base = 10;
  if (*it == L'0') {
    ++it;
    if (it == end) {
      *id = 0;
      return true;
    }
    if (*it == L'x' || *it == L'X') {
      base = 16;
      ++it;
      if (it == end) return false;  // "0x" without digits
    } else {
      base = 8;
    }
  }
  uint64_t value = 0;
  for (; it != end; ++it) {
    const wchar_t c = *it;
    uint32_t digit;
    if (c >= L'0' && c <= L'9') {
      digit = static_cast<uint32_t>(c - L'0');
    } else if (c >= L'a' && c <= L'f') {
      digit = static_cast<uint32_t>(c - L'a' + 10);
    } else if (c >= L'A' && c <= L'F') {
      digit = static_cast<uint32_t>(c - L'A' + 10);
    } else {
      return false;
    }
    if (digit >= base) return false;
    // At most 0xFFFFFFFF before this step, times 16 plus 15 fits easily in 64 bits, so testing
    // after each digit stops a long text before it can wrap.
    value = value * base + digit;
    if (value > 0xFFFFFFFFu) return false;
  }
  *id = static_cast<uint32_t>(value);
  return true;
}

uint32_t ParameterObjectRPNCalcVar::GetVariableIndex(const char* name) {
  if (!name) return kInvalidIndex;
  const wxString text(qv::FromUtf8(std::string_view(name, std::strlen(name))));
  const size_t colon = text.find(L':');
  uint32_t id = 0;
  if (!ParseVariableId(colon == wxString::npos ? text : text.substr(0, colon), &id)) {
    return kInvalidIndex;
  }
  const auto found = indexOfId_.find(id);
  if (found != indexOfId_.end()) return found->second;
  const uint32_t index = static_cast<uint32_t>(variables_.size());
  // The index was taken before this append because it must equal the new entry's position. Only
  // the first colon splits: "0x10:a:b" gives the key "a:b", and "0x10:" gives an empty key, not
  // "value".
  variables_.push_back({id, colon == wxString::npos ? pkey::kValue : text.substr(colon + 1)});
  indexOfId_.emplace(id, index);
  return index;
}

double ParameterObjectRPNCalcVar::GetVariable(uint32_t index) {
  if (index >= variables_.size()) return 0.0;
  const Variable& variable = variables_[index];
  return vector_.GetDouble(variable.id, variable.key, 0.0);
}

bool ParameterObjectRPNCalcVar::SetVariable(uint32_t index, double value) {
  if (index >= variables_.size()) return false;
  const Variable& variable = variables_[index];
  return vector_.SetProperty(variable.id, variable.key, qv::TypedValue(value), kSetAssign, nullptr);
}

uint32_t ParameterObjectRPNCalcVar::GetVariableId(uint32_t index) const {
  return index < variables_.size() ? variables_[index].id : 0;
}

wxString ParameterObjectRPNCalcVar::GetVariableKey(uint32_t index) const {
  return index < variables_.size() ? variables_[index].key : wxString();
}

}  // namespace qvx
