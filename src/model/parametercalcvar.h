#pragma once
// qvx::ParameterObjectRPNCalcVar, the calculator variables of formulas bound
// to properties of one parameter vector: a variable name is a parameter id,
// optionally followed by ":" and a property key ("value" when absent).
//
// Id texts are unsigned 32-bit numbers in C notation: "0x" hexadecimal, a
// leading "0" octal, else decimal; no sign, no blanks, nothing behind them.
// The first name of an id fixes the variable: a later name of the same id
// with another key gives the same variable.

#include <wx/string.h>

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "qv/numbers/rpncalc.h"

namespace qvx {

class ParameterObjectVector;

class ParameterObjectRPNCalcVar : public qv::RPNCalcVar {
 public:
  // The index of a name that does not start with a valid id (the -1 of the
  // signed interface); no variable has it.
  static constexpr uint32_t kInvalidIndex = 0xFFFFFFFF;

  // Reads and writes the vector (not owned); no variables at the start.
  explicit ParameterObjectRPNCalcVar(ParameterObjectVector& vector);

  // The index of the variable of the name's id, appended when new (names are
  // UTF-8); kInvalidIndex for an id text that is empty, malformed or above
  // 32 bits.
  uint32_t GetVariableIndex(const char* name) override;
  // GetDouble(id, key, 0.0) of the vector; 0.0 outside the list.
  double GetVariable(uint32_t index) override;
  // SetProperty(id, key, double, mode 3, no observer) of the vector: fails
  // on a missing object, a locked property, an empty key and a property of
  // another type that may not change its type; false outside the list.
  bool SetVariable(uint32_t index, double value) override;

  size_t GetVariableCount() const { return variables_.size(); }
  // The id and key of a variable; 0 and the empty key outside the list.
  uint32_t GetVariableId(uint32_t index) const;
  wxString GetVariableKey(uint32_t index) const;

  // The id of an id text as GetVariableIndex reads it; false when invalid.
  static bool ParseVariableId(const wxString& text, uint32_t* id);

 private:
  struct Variable {
    uint32_t id;
    wxString key;
  };

  ParameterObjectVector& vector_;
  std::vector<Variable> variables_;
  std::unordered_map<uint32_t, uint32_t> indexOfId_;
};

}  // namespace qvx
