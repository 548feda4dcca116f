#pragma once
// A small stack calculator for formulas stored as text ("push 2|pushreg 0|pow"):
// a program compiles once into instructions and is evaluated as often as
// needed, with 32 registers of its own, variables supplied by a provider and
// the ten curves of a spline curve set.
//
// Nothing throws. Compiling reports a bool and the place of the error;
// evaluating returns the program's error value (0.0 unless "errorvalue" set
// another) when a run fails. Arithmetic trouble (division by zero, domain and
// range errors of the C library) gives NaN, which is no failure.

#include <cstdint>
#include <memory>
#include <vector>

namespace qv {

class SplineCurveSet;

// Maps variable names of a program to outside values. Indexes mean nothing
// to the calculator: it stores what GetVariableIndex returned and hands it
// back to the other operations. Each operation has a default body; a
// provider overrides what it supports.
class RPNCalcVar {
 public:
  // Capacity of a variable name buffer, its NUL included: names have at
  // most 255 characters.
  static constexpr uint32_t kNameBufferSize = 256;

  virtual ~RPNCalcVar() = default;
  // Default 0.
  virtual uint32_t GetVariableIndex(const char* name);
  // Default 0.0.
  virtual double GetVariable(uint32_t index);
  // True when the value was stored; default false.
  virtual bool SetVariable(uint32_t index, double value);
  // Writes the name (NUL-terminated, within bufferSize) and returns true;
  // default false.
  virtual bool GetVariableName(uint32_t index, char* buffer, uint32_t bufferSize);
};

// The evaluation stack: a list of doubles whose last element is the top.
// Operations that need more values than the stack holds return false and
// change nothing.
class RPNStack {
 public:
  void Push(double value) { values_.push_back(value); }
  void PushNaN();
  // The top, NaN when empty; not removed.
  double Top() const;
  // The value `depth` places below the top (0 is the top).
  bool Peek(uint32_t depth, double& value) const;
  // False when empty, else whether the top is NaN.
  bool TopIsNaN() const;
  bool Pop();
  // Replaces the top; on an empty stack pushes the value and returns false.
  bool ReplaceTop(double value);
  void Clear() { values_.clear(); }
  size_t Size() const { return values_.size(); }

  // One value.
  bool Abs();
  bool Cos();
  bool Exp();
  bool Inv();
  bool Log();
  bool Ln();
  bool Sin();
  bool Sqrt();
  bool Sqr();
  bool Tan();
  // Two values: the top and the one below it.
  bool Add();
  bool Subtract();
  bool Multiply();
  bool Divide();
  bool Pow();
  bool Swap();
  // Push and cannot fail.
  void Pi();
  void E();

 private:
  // Replaces the top by f(top) under the C library's errno check.
  template <typename F>
  bool ApplyChecked(F f);
  // Replaces the top two by f(below, top).
  template <typename F>
  bool Combine(F f);

  std::vector<double> values_;
};

class RPNCalc {
 public:
  static constexpr uint32_t kRegisterCount = 32;

  // Opcodes of the instruction records; they do not follow the keyword order.
  enum Opcode : uint32_t {
    kClearStack = 0,
    kAbs = 1,
    kAdd = 2,
    kCall = 3,
    kCos = 4,
    kDivide = 5,
    kErrorValue = 6,
    kExp = 7,
    kInv = 8,
    kLog = 9,
    kLn = 10,
    kMultiply = 11,
    kPop = 12,
    kPopReg = 13,
    kPopVar = 14,
    kPow = 15,
    kPush = 16,
    kPushVar = 17,
    kPushReg = 18,
    kPi = 19,
    kE = 20,
    kRet = 21,
    kSubtract = 22,
    kSin = 23,
    kSqr = 24,
    kSqrt = 25,
    kSwap = 26,
    kTan = 27,
    kSpline = 28,
  };

  struct Instruction {
    uint32_t opcode = 0;
    uint32_t index = 0;    // register, curve or variable index
    double number = 0.0;   // of "push" and "errorvalue"
  };

  RPNCalc();
  ~RPNCalc();
  // A moved-from calculator has no program: it evaluates to NaN and
  // compiles nothing.
  RPNCalc(RPNCalc&& other) noexcept;
  RPNCalc& operator=(RPNCalc&& other) noexcept;
  RPNCalc(const RPNCalc&) = delete;
  RPNCalc& operator=(const RPNCalc&) = delete;

  // Compiles the text and appends its instructions to those held; on
  // failure stores the error position (kept by later successful compiles)
  // and keeps the instructions compiled before it. Numbers are read in the
  // C runtime's locale: callers hold a CLocaleGuard. The provider resolves
  // the names of "pushvar" and "popvar"; a program that uses them compiles
  // only with one. Names longer than 255 characters fail at the name.
  bool Parse(const char* text, RPNCalcVar* variables);
  // Removes the instructions; registers and error position stay.
  void Clear();
  bool IsEmpty() const;
  // 1-based column within the instruction, and 1-based instruction number,
  // of the last compile error; 0 until one occurs.
  uint32_t GetErrorColumn() const;
  uint32_t GetErrorInstruction() const;

  // Runs the program on a fresh stack; the top of the stack, or the error
  // value when the stack is empty or the run fails. Both pointers may be
  // null.
  double Evaluate(RPNCalcVar* variables, SplineCurveSet* curves);

  // register[index] for an index below 32, else the default.
  double GetRegister(uint32_t index, double defaultValue) const;
  // Register 0 := x, the formula's input.
  bool SetInput(double x);

  // Appends the variable index of every "pushvar" (or "popvar") in program
  // order unless the list holds it already; the number appended.
  uint32_t CollectReadVariables(std::vector<uint32_t>& list) const;
  uint32_t CollectWrittenVariables(std::vector<uint32_t>& list) const;

  // The program as text, every instruction followed by the separator;
  // numbers with six significant digits ("%g" in the current locale). Cut
  // silently at the buffer's end. False for a missing buffer or separator.
  bool Print(char* buffer, uint32_t bufferSize, RPNCalcVar* variables,
             const char* separator) const;

 private:
  struct Program;
  std::unique_ptr<Program> program_;
};

}  // namespace qv
