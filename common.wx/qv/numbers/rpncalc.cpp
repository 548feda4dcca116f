#include "qv/numbers/rpncalc.h"

#include <cerrno>
#include <cfloat>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "qv/text/bytetext.h"
#include "qv/numbers/numbercompare.h"
#include "qv/numbers/numbertext.h"
#include "qv/numbers/spline.h"

namespace qv {

namespace {

constexpr double kQuietNaN = std::numeric_limits<double>::quiet_NaN();

enum OperandKind : uint32_t { kNoOperand = 0, kNumberOperand = 1, kIndexOperand = 2, kVariableOperand = 3 };

struct Keyword {
  const char* text;
  uint32_t opcode;
  OperandKind operand;
};

// Matching takes the first row whose keyword the text begins with, so a
// longer keyword stands before its prefixes ("popreg" before "pop", "sqrt"
// before "sqr", "errorvalue" and "exp" before "e").
constexpr Keyword kKeywords[] = {
    {"clearstack", RPNCalc::kClearStack, kNoOperand},
    {"abs", RPNCalc::kAbs, kNoOperand},
    {"+", RPNCalc::kAdd, kNoOperand},
    {"call", RPNCalc::kCall, kIndexOperand},
    {"cos", RPNCalc::kCos, kNoOperand},
    {"/", RPNCalc::kDivide, kNoOperand},
    {"errorvalue", RPNCalc::kErrorValue, kNumberOperand},
    {"exp", RPNCalc::kExp, kNoOperand},
    {"inv", RPNCalc::kInv, kNoOperand},
    {"log", RPNCalc::kLog, kNoOperand},
    {"ln", RPNCalc::kLn, kNoOperand},
    {"*", RPNCalc::kMultiply, kNoOperand},
    {"popreg", RPNCalc::kPopReg, kIndexOperand},
    {"popvar", RPNCalc::kPopVar, kVariableOperand},
    {"pop", RPNCalc::kPop, kNoOperand},
    {"pow", RPNCalc::kPow, kNoOperand},
    {"pushvar", RPNCalc::kPushVar, kVariableOperand},
    {"pushreg", RPNCalc::kPushReg, kIndexOperand},
    {"push", RPNCalc::kPush, kNumberOperand},
    {"pi", RPNCalc::kPi, kNoOperand},
    {"e", RPNCalc::kE, kNoOperand},
    {"ret", RPNCalc::kRet, kNoOperand},
    {"-", RPNCalc::kSubtract, kNoOperand},
    {"sin", RPNCalc::kSin, kNoOperand},
    {"sqrt", RPNCalc::kSqrt, kNoOperand},
    {"sqr", RPNCalc::kSqr, kNoOperand},
    {"swap", RPNCalc::kSwap, kNoOperand},
    {"tan", RPNCalc::kTan, kNoOperand},
    {"spline", RPNCalc::kSpline, kIndexOperand},
};
const Keyword* FindOpcode(uint32_t opcode) {
  for (const Keyword& row : kKeywords) {
    if (row.opcode == opcode) return &row;
  }
  return nullptr;
}

// The first keyword row the text begins with (ignoring ASCII case), its
// length in *length; null when none.
const Keyword* MatchKeyword(const char* text, uint32_t* length) {
  for (const Keyword& row : kKeywords) {
    const uint32_t n = TextLength(row.text);
    if (StartsWithNoCase(text, row.text, n)) {
      *length = n;
      return &row;
    }
  }
  return nullptr;
}

// The C runtime's double at p; 0.0 and nothing consumed when none stands there.
double ReadNumber(const char*& p) {
  ErrnoScope errnoScope;
  char* end = nullptr;
  const double value = std::strtod(p, &end);
  if (end == p) return 0.0;
  p = end;
  return value;
}

// An unsigned decimal index as the formulas were written for: a 32-bit
// unsigned long conversion (a minus wraps modulo 2^32, a magnitude beyond 32
// bits gives all ones). No digits give 0 and consume nothing.
uint32_t ReadIndex(const char*& p) {
  ErrnoScope errnoScope;
  char* end = nullptr;
  const unsigned long long value = std::strtoull(p, &end, 10);
  if (end == p) return 0;
  const bool negative = *p == '-';
  p = end;
  const unsigned long long magnitude = negative ? 0ull - value : value;
  if (errnoScope.Error() == ERANGE || magnitude > std::numeric_limits<uint32_t>::max()) {
    return std::numeric_limits<uint32_t>::max();
  }
  const uint32_t low = static_cast<uint32_t>(magnitude);
  return negative ? 0u - low : low;
}

bool IsZeroDivisor(double x) { return IsZero(x, FLT_EPSILON, FLT_MIN); }

}  // namespace

// --- Variables ---------------------------------------------------------------

uint32_t RPNCalcVar::GetVariableIndex(const char*) { return 0; }
double RPNCalcVar::GetVariable(uint32_t) { return 0.0; }
bool RPNCalcVar::SetVariable(uint32_t, double) { return false; }
bool RPNCalcVar::GetVariableName(uint32_t, char*, uint32_t) { return false; }

// --- Stack ---------------------------------------------------------------------

void RPNStack::PushNaN() { values_.push_back(kQuietNaN); }

double RPNStack::Top() const { return values_.empty() ? kQuietNaN : values_.back(); }

bool RPNStack::Peek(uint32_t depth, double& value) const {
  if (depth >= values_.size()) return false;
  value = values_[values_.size() - 1 - depth];
  return true;
}

bool RPNStack::TopIsNaN() const { return !values_.empty() && std::isnan(values_.back()); }

bool RPNStack::Pop() {
  if (values_.empty()) return false;
  values_.pop_back();
  return true;
}

bool RPNStack::ReplaceTop(double value) {
  if (values_.empty()) {
    values_.push_back(value);
    return false;
  }
  values_.back() = value;
  return true;
}

template <typename F>
bool RPNStack::ApplyChecked(F f) {
  if (values_.empty()) return false;
  ErrnoScope errnoScope;
  const double result = f(values_.back());
  values_.back() = errnoScope.Error() != 0 ? kQuietNaN : result;
  return true;
}

template <typename F>
bool RPNStack::Combine(F f) {
  if (values_.size() < 2) return false;
  const double top = values_.back();
  values_.pop_back();
  values_.back() = f(values_.back(), top);
  return true;
}

bool RPNStack::Abs() {
  if (values_.empty()) return false;
  values_.back() = std::fabs(values_.back());
  return true;
}

bool RPNStack::Cos() {
  return ApplyChecked([](double x) { return std::cos(x); });
}
bool RPNStack::Exp() {
  return ApplyChecked([](double x) { return std::exp(x); });
}
bool RPNStack::Log() {
  return ApplyChecked([](double x) { return std::log10(x); });
}
bool RPNStack::Ln() {
  return ApplyChecked([](double x) { return std::log(x); });
}
bool RPNStack::Sin() {
  return ApplyChecked([](double x) { return std::sin(x); });
}
bool RPNStack::Sqrt() {
  return ApplyChecked([](double x) { return std::sqrt(x); });
}
bool RPNStack::Tan() {
  return ApplyChecked([](double x) { return std::tan(x); });
}

bool RPNStack::Inv() {
  if (values_.empty()) return false;
  const double x = values_.back();
  values_.back() = IsZeroDivisor(x) ? kQuietNaN : 1.0 / x;
  return true;
}

bool RPNStack::Sqr() {
  if (values_.empty()) return false;
  values_.back() *= values_.back();
  return true;
}

bool RPNStack::Add() {
  return Combine([](double a, double b) { return a + b; });
}
bool RPNStack::Subtract() {
  return Combine([](double a, double b) { return a - b; });
}
bool RPNStack::Multiply() {
  return Combine([](double a, double b) { return a * b; });
}
bool RPNStack::Divide() {
  return Combine([](double a, double b) { return IsZeroDivisor(b) ? kQuietNaN : a / b; });
}
bool RPNStack::Pow() {
  return Combine([](double a, double b) {
    ErrnoScope errnoScope;
    const double result = std::pow(a, b);
    return errnoScope.Error() != 0 ? kQuietNaN : result;
  });
}

bool RPNStack::Swap() {
  if (values_.size() < 2) return false;
  std::swap(values_[values_.size() - 1], values_[values_.size() - 2]);
  return true;
}

void RPNStack::Pi() { values_.push_back(3.141592653589793); }
void RPNStack::E() { values_.push_back(2.718281828459045); }

// --- Calculator ------------------------------------------------------------------

struct RPNCalc::Program {
  uint32_t errorColumn = 0;
  uint32_t errorInstruction = 0;
  std::vector<Instruction> instructions;
  double registers[kRegisterCount] = {};
};

RPNCalc::RPNCalc() : program_(std::make_unique<Program>()) {}
RPNCalc::~RPNCalc() = default;
RPNCalc::RPNCalc(RPNCalc&& other) noexcept = default;
RPNCalc& RPNCalc::operator=(RPNCalc&& other) noexcept = default;

bool RPNCalc::Parse(const char* text, RPNCalcVar* variables) {
  if (!program_) return false;
  Program& program = *program_;
  if (text == nullptr) {
    program.errorColumn = 1;
    program.errorInstruction = 1;
    return false;
  }
  uint32_t counter = 1;
  const char* start = text;  // of the current instruction
  const char* p = text;
  const auto fail = [&](const char* at) {
    program.errorColumn = static_cast<uint32_t>(at - start) + 1;
    program.errorInstruction = counter;
    return false;
  };

  while (true) {
    p = SkipToItem(p);
    if (*p == 0) return true;
    if (*p == '|') {
      ++p;  // an empty instruction
    } else if (*p == ';') {
      p = SkipPastSeparator(p);  // a comment runs to the next "|" or the end
    } else {
      uint32_t length = 0;
      const Keyword* row = MatchKeyword(p, &length);
      if (row == nullptr) return fail(p);
      p = SkipToItem(p + length);
      Instruction instruction;
      instruction.opcode = row->opcode;
      switch (row->operand) {
        case kNumberOperand:
          instruction.number = ReadNumber(p);
          break;
        case kIndexOperand:
          instruction.index = ReadIndex(p);
          break;
        case kVariableOperand: {
          // The name is the rest of the instruction; it must fit the
          // providers' name buffers, and resolving it needs a provider.
          char name[RPNCalcVar::kNameBufferSize];
          const char* behind = variables != nullptr ? CopyItem(name, p) : nullptr;
          if (behind == nullptr) return fail(p);
          instruction.index = variables->GetVariableIndex(name);
          p = behind;
          break;
        }
        case kNoOperand:
          break;
      }
      program.instructions.push_back(instruction);
      p = SkipToItem(p);
      if (*p == '|') {
        ++p;
      } else if (*p != 0) {
        return fail(p);
      }
    }
    ++counter;
    start = p;
  }
}

void RPNCalc::Clear() {
  if (program_) program_->instructions.clear();
}

bool RPNCalc::IsEmpty() const { return !program_ || program_->instructions.empty(); }

uint32_t RPNCalc::GetErrorColumn() const { return program_ ? program_->errorColumn : 1; }

uint32_t RPNCalc::GetErrorInstruction() const { return program_ ? program_->errorInstruction : 1; }

double RPNCalc::Evaluate(RPNCalcVar* variables, SplineCurveSet* curves) {
  if (!program_) return kQuietNaN;
  double* const registers = program_->registers;
  double errorValue = 0.0;
  RPNStack stack;
  for (const Instruction& in : program_->instructions) {
    bool ok = true;
    switch (in.opcode) {
      case kClearStack:
        stack.Clear();
        break;
      case kAbs:
        ok = stack.Abs();
        break;
      case kAdd:
        ok = stack.Add();
        break;
      case kCos:
        ok = stack.Cos();
        break;
      case kDivide:
        ok = stack.Divide();
        break;
      case kErrorValue:
        errorValue = in.number;
        break;
      case kExp:
        ok = stack.Exp();
        break;
      case kInv:
        ok = stack.Inv();
        break;
      case kLog:
        ok = stack.Log();
        break;
      case kLn:
        ok = stack.Ln();
        break;
      case kMultiply:
        ok = stack.Multiply();
        break;
      case kPop:
        ok = stack.Pop();
        break;
      case kPopReg:
        ok = in.index < kRegisterCount && stack.Size() > 0;
        if (ok) {
          registers[in.index] = stack.Top();
          stack.Pop();
        }
        break;
      case kPopVar:
        ok = variables != nullptr && stack.Size() > 0 && variables->SetVariable(in.index, stack.Top());
        if (ok) stack.Pop();
        break;
      case kPow:
        ok = stack.Pow();
        break;
      case kPush:
        stack.Push(in.number);
        break;
      case kPushVar:
        ok = variables != nullptr;
        if (ok) stack.Push(variables->GetVariable(in.index));
        break;
      case kPushReg:
        ok = in.index < kRegisterCount;
        if (ok) stack.Push(registers[in.index]);
        break;
      case kPi:
        stack.Pi();
        break;
      case kE:
        stack.E();
        break;
      case kSubtract:
        ok = stack.Subtract();
        break;
      case kSin:
        ok = stack.Sin();
        break;
      case kSqr:
        ok = stack.Sqr();
        break;
      case kSqrt:
        ok = stack.Sqrt();
        break;
      case kSwap:
        ok = stack.Swap();
        break;
      case kTan:
        ok = stack.Tan();
        break;
      case kSpline:
        ok = curves != nullptr && stack.Size() > 0 && in.index < SplineCurveSet::kCurveCount;
        if (ok) stack.ReplaceTop(curves->Evaluate(in.index, stack.Top(), 0.0));
        break;
      default:  // "call", "ret": part of the vocabulary, without an operation
        ok = false;
        break;
    }
    if (!ok) return errorValue;
  }
  return stack.Size() > 0 ? stack.Top() : errorValue;
}

double RPNCalc::GetRegister(uint32_t index, double defaultValue) const {
  return program_ && index < kRegisterCount ? program_->registers[index] : defaultValue;
}

bool RPNCalc::SetInput(double x) {
  if (!program_) return false;
  program_->registers[0] = x;
  return true;
}

namespace {

uint32_t CollectIndexes(const std::vector<RPNCalc::Instruction>& instructions, uint32_t opcode,
                        std::vector<uint32_t>& list) {
  uint32_t appended = 0;
  for (const RPNCalc::Instruction& in : instructions) {
    if (in.opcode != opcode) continue;
    bool known = false;
    for (uint32_t index : list) known = known || index == in.index;
    if (!known) {
      list.push_back(in.index);
      ++appended;
    }
  }
  return appended;
}

}  // namespace

uint32_t RPNCalc::CollectReadVariables(std::vector<uint32_t>& list) const {
  return program_ ? CollectIndexes(program_->instructions, kPushVar, list) : 0;
}

uint32_t RPNCalc::CollectWrittenVariables(std::vector<uint32_t>& list) const {
  return program_ ? CollectIndexes(program_->instructions, kPopVar, list) : 0;
}

bool RPNCalc::Print(char* buffer, uint32_t bufferSize, RPNCalcVar* variables,
                    const char* separator) const {
  if (!program_ || buffer == nullptr || bufferSize == 0 || separator == nullptr) return false;
  buffer[0] = 0;
  for (const Instruction& in : program_->instructions) {
    const Keyword* row = FindOpcode(in.opcode);
    AppendText(buffer, bufferSize, row ? row->text : "?");
    char operand[64] = "";
    switch (row ? row->operand : kNoOperand) {
      case kNumberOperand:
        std::snprintf(operand, sizeof(operand), " %g", in.number);
        break;
      case kIndexOperand:
        std::snprintf(operand, sizeof(operand), " %" PRIu32, in.index);
        break;
      case kVariableOperand: {
        char name[RPNCalcVar::kNameBufferSize] = "";
        if (variables != nullptr && variables->GetVariableName(in.index, name, sizeof(name))) {
          name[sizeof(name) - 1] = 0;
          AppendText(buffer, bufferSize, " ");
          AppendText(buffer, bufferSize, name);
        } else {
          AppendText(buffer, bufferSize, " ?");
        }
        break;
      }
      case kNoOperand:
        break;
    }
    AppendText(buffer, bufferSize, operand);
    AppendText(buffer, bufferSize, separator);
  }
  return true;
}

}  // namespace qv
