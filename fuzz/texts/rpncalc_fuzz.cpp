// Formulas come from description and schematic files: any text must compile
// or fail with a position inside it, and every compiled program must
// evaluate and print within its buffer.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "qv/numbers/numbertext.h"
#include "qv/numbers/rpncalc.h"
#include "qv/numbers/spline.h"

namespace {

// Names map to their length; values live in a small table.
class Vars : public qv::RPNCalcVar {
 public:
  uint32_t GetVariableIndex(const char* name) override {
    const size_t n = std::strlen(name);
    if (n >= kNameBufferSize) __builtin_trap();  // the compiler's name limit
    return static_cast<uint32_t>(n);
  }
  double GetVariable(uint32_t index) override { return values_[index % 8]; }
  bool SetVariable(uint32_t index, double value) override {
    values_[index % 8] = value;
    return index % 3 != 0;
  }
  bool GetVariableName(uint32_t index, char* buffer, uint32_t size) override {
    if (size < 2) return false;
    buffer[0] = static_cast<char>('a' + index % 26);
    buffer[1] = 0;
    return true;
  }

 private:
  double values_[8] = {};
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);  // cut at an inner NUL
  Vars vars;
  qv::RPNCalc calc;
  bool ok = false;
  {
    qv::CLocaleGuard guard;
    ok = calc.Parse(text.c_str(), &vars);
  }
  if (!ok && (calc.GetErrorColumn() == 0 || calc.GetErrorColumn() > size + 1 ||
              calc.GetErrorInstruction() == 0 || calc.GetErrorInstruction() > size + 1)) {
    __builtin_trap();
  }
  qv::SplineCurveSet curves;
  curves.SetCurve(1, L"0;0|1;2|3;1");
  calc.SetInput(0.5);
  for (int i = 0; i < 3; ++i) calc.Evaluate(&vars, i == 1 ? nullptr : &curves);
  char buffer[64];
  std::memset(buffer, 'x', sizeof(buffer));
  if (!calc.Print(buffer, sizeof(buffer), size % 2 ? nullptr : &vars, "|")) __builtin_trap();
  if (std::memchr(buffer, 0, sizeof(buffer)) == nullptr) __builtin_trap();
  return 0;
}
