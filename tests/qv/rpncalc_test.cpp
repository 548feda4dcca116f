/*
 * Compiles short stack programs from text, runs them and compares the value they leave, or the
 * error value, with the expected one. Compile parses and gathers the outcome with the error
 * position, Eval adds a fresh calculator and one run, and Printed turns a compiled program back
 * into text. TableVars plays the variable provider: it hands out indexes while a program is
 * parsed, so the same object has to be passed on to Evaluate and Print for those indexes to mean
 * anything. Registers and the error position belong to the calculator and outlast a single parse
 * or run.
 */
#include "qv/numbers/rpncalc.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "qv/numbers/numbertext.h"
#include "qv/numbers/spline.h"

namespace {

// Variables by name in a table; index i + 1 is the i-th name seen.
class TableVars : public qv::RPNCalcVar {
 public:
  // A linear search gives a repeated name its old index: "speed" gets 1, "out value" gets 2, and a
  // second "speed" gets 1 again. For a new name the size after push_back is already its one-based
  // index, so 0 is never handed out.
  uint32_t GetVariableIndex(const char* name) override {
    for (size_t i = 0; i < names.size(); ++i) {
      if (names[i] == name) return static_cast<uint32_t>(i + 1);
    }
    names.push_back(name);
    return static_cast<uint32_t>(names.size());
  }
  // operator[] inserts 0.0 for an index without a value, so reading a variable that was never set
  // gives zero.
  double GetVariable(uint32_t index) override { return values[index]; }
  bool SetVariable(uint32_t index, double value) override {
    if (readOnly) return false;
    values[index] = value;
    return true;
  }
  // The size must exceed the name's length by at least one for the closing zero: "speed" needs six
  // bytes. std::string::copy writes no terminator, hence the separate assignment after it.
  bool GetVariableName(uint32_t index, char* buffer, uint32_t size) override {
    if (index == 0 || index > names.size() || names[index - 1].size() >= size) return false;
    names[index - 1].copy(buffer, size);
    buffer[names[index - 1].size()] = 0;
    return true;
  }

  std::vector<std::string> names;
  std::map<uint32_t, double> values;
  bool readOnly = false;
};

// The outcome of one parse. The position describes this parse only when ok is false, because a
// success leaves the former one in place.
struct Compiled {
  bool ok;
  uint32_t column;
  uint32_t instruction;
};

Compiled Compile(qv::RPNCalc& calc, const char* text, qv::RPNCalcVar* vars = nullptr) {
  qv::CLocaleGuard guard;
  const bool ok = calc.Parse(text, vars);
  return {ok, calc.GetErrorColumn(), calc.GetErrorInstruction()};
}

// A failed compile is reported with the program text but does not stop here; whatever compiled
// before the error is still evaluated.
double Eval(const char* text, qv::RPNCalcVar* vars = nullptr, qv::SplineCurveSet* curves = nullptr) {
  qv::RPNCalc calc;
  EXPECT_TRUE(Compile(calc, text, vars).ok) << text;
  return calc.Evaluate(vars, curves);
}

// The buffer starts full of 'x', so the zero that ends the returned string can only come from
// Print.
std::string Printed(qv::RPNCalc& calc, qv::RPNCalcVar* vars = nullptr, const char* separator = "|",
                    uint32_t size = 512) {
  std::vector<char> buffer(size, 'x');
  EXPECT_TRUE(calc.Print(buffer.data(), size, vars, separator));
  return buffer.data();
}

TEST(RPNCalc, EvaluatesTheArithmeticOfTheKeywordTable) {
  struct Case {
    const char* program;
    double expected;
  };
  // Binary operators take the lower value as the left operand: "push 7|push 2|-" is 7 - 2 = 5, and
  // with swap before the minus it is 2 - 7 = -5. A run that fails or ends on an empty stack
  // answers with the error value, 0.0 unless errorvalue has set another.
  const Case cases[] = {
      {"", 0.0},
      {" \t\r\n ", 0.0},
      {"push 2|push 3|pow", 8.0},
      {"PUSH 2|Push 3|POW", 8.0},
      {"push2|push3|pow", 8.0},
      {"push 1|push 2", 2.0},
      {"push 7|push 2|-", 5.0},
      {"push 7|push 2|/", 3.5},
      {"push 7|push 2|swap|-", -5.0},
      {"push 3|push 4|*|push 1|+", 13.0},
      {"push -2.5|abs", 2.5},
      {"push 4|inv", 0.25},
      {"push 3|sqr", 9.0},
      {"push 16|sqrt", 4.0},
      {"push 1000|log", 3.0},
      {"e|ln", 1.0},
      {"push 0|exp", 1.0},
      {"pi|cos", -1.0},
      {"pi|push 2|/|sin", 1.0},
      {"push 0|tan", 0.0},
      {"push 1|push 2|clearstack|push 5", 5.0},
      {"push 0x10", 16.0},
      {"push 1e3|push 1.5E-1|*", 150.0},
      {"push 1||push 2||", 2.0},          // empty pieces
      {"; a comment|push 4|;another", 4.0},
      {"push 4 | ; x | push 5 |", 5.0},
      {"push", 0.0},                       // no number: operand 0.0
      {"errorvalue -1|pop", -1.0},         // pop on an empty stack
      {"push 7|pop", 0.0},                 // the stack is empty at the end
      {"errorvalue 9|push 1|/", 9.0},      // too few values
      {"errorvalue 9|push 1|pop|abs", 9.0},
      {"errorvalue 3|call 1|push 5", 3.0},  // no operation
      {"errorvalue 3|push 5|ret", 3.0},
  };
  for (const Case& c : cases) {
    const double value = Eval(c.program);
    // A tolerance is needed because pi and e are rounded, so cos, sin and ln of them need not hit
    // the whole number exactly.
    EXPECT_NEAR(value, c.expected, 1e-12) << c.program;
  }
}

// Arithmetic trouble is kept apart from failure: it leaves a NaN on the stack and the run goes on,
// while a failure ends the run with the error value. As a divisor, 1e-39 already counts as zero
// although a double can hold it.
TEST(RPNCalc, ArithmeticTroubleGivesNaNWithoutFailing) {
  for (const char* program : {"push 4|push 0|/", "push 0|inv", "push 1|push 1e-39|/", "push 0|ln",
                              "push -1|sqrt", "push 1000|exp", "push 0|log", "push 0|push -1|pow",
                              "push -8|push 0.5|pow", "push inf|sin"}) {
    // An arbitrary marker that log, sqrt, exp and pow do not set themselves, so an error code left
    // behind by one of them would show.
    errno = 1234;
    EXPECT_TRUE(std::isnan(Eval(program))) << program;
    EXPECT_EQ(errno, 1234) << program;  // the caller's errno is kept
  }
  // A NaN travels on; the next instruction still runs.
  EXPECT_EQ(Eval("push 0|inv|pop|push 2"), 2.0);
  // The smallest divisor that is not zero within the float tolerance.
  EXPECT_EQ(Eval("push 2|push 2.4e-38|/"), 2 / 2.4e-38);
  EXPECT_TRUE(std::isnan(Eval("push -0.0|abs|inv")));
  // -0.0 == 0.0 holds, so only the sign bit can show that abs removed the minus.
  EXPECT_FALSE(std::signbit(Eval("push -0.0|abs")));
}

TEST(RPNCalc, CompileErrorsGiveColumnAndInstruction) {
  struct Case {
    const char* program;
    uint32_t column;
    uint32_t instruction;
  };
  // Columns are one-based and start anew in each piece, while empty pieces and comments count as
  // instructions too. In "push 1 ;c" the operand is at column 6 and the semicolon at 8; in "push
  // 1|;c| foo" the bad word is at column 2 of the third piece.
  const Case cases[] = {
      {"push 1 | foo", 2, 2},
      {"push 1|;c| foo", 2, 3},
      {"push 1|| foo", 2, 3},
      {"push 1 ;c", 8, 1},      // a comment behind an operand
      {"push 1 2", 8, 1},
      {"  bogus", 3, 1},        // white space at the start counts
      {"pop|popreg 3 x", 10, 2},
      {"sqrtx", 5, 1},          // "sqrt", then "x" behind the instruction
  };
  for (const Case& c : cases) {
    qv::RPNCalc calc;
    const Compiled result = Compile(calc, c.program);
    EXPECT_FALSE(result.ok) << c.program;
    EXPECT_EQ(result.column, c.column) << c.program;
    EXPECT_EQ(result.instruction, c.instruction) << c.program;
  }

  qv::RPNCalc calc;
  // Zero means that nothing has been parsed yet; a null text is an error at the very first
  // position, 1 and 1.
  EXPECT_EQ(calc.GetErrorColumn(), 0u);
  EXPECT_EQ(calc.GetErrorInstruction(), 0u);
  EXPECT_FALSE(calc.Parse(nullptr, nullptr));
  EXPECT_EQ(calc.GetErrorColumn(), 1u);
  EXPECT_EQ(calc.GetErrorInstruction(), 1u);

  // What compiled before the error stays; a later success keeps the position.
  qv::RPNCalc partial;
  EXPECT_FALSE(Compile(partial, "push 4|push 5|nope").ok);
  EXPECT_EQ(partial.Evaluate(nullptr, nullptr), 5.0);
  EXPECT_TRUE(Compile(partial, "push 6").ok);
  EXPECT_EQ(partial.GetErrorInstruction(), 3u);
  EXPECT_EQ(partial.Evaluate(nullptr, nullptr), 6.0);
  // The column of 1 afterwards is still where "nope" began in its piece.
  partial.Clear();
  EXPECT_TRUE(partial.IsEmpty());
  EXPECT_EQ(partial.GetErrorColumn(), 1u);
}

TEST(RPNCalc, RegistersKeepTheirValuesBetweenRuns) {
  qv::RPNCalc calc;
  // popreg takes the value off the stack, so the pushreg is needed to leave a result. 31 is the
  // highest valid index; 32 makes GetRegister return the caller's default.
  ASSERT_TRUE(Compile(calc, "push 3|popreg 31|pushreg 31").ok);
  EXPECT_EQ(calc.Evaluate(nullptr, nullptr), 3.0);
  EXPECT_EQ(calc.GetRegister(31, -1), 3.0);
  EXPECT_EQ(calc.GetRegister(32, -1), -1.0);

  // A counter: register 1 grows by one per evaluation.
  qv::RPNCalc counter;
  // Registers start at 0.0, so the first run gives 0 + 1 = 1 and the second, reading the stored 1,
  // gives 2. Clear removes the program but not this count.
  ASSERT_TRUE(Compile(counter, "pushreg 1|push 1|+|popreg 1|pushreg 1").ok);
  EXPECT_EQ(counter.Evaluate(nullptr, nullptr), 1.0);
  EXPECT_EQ(counter.Evaluate(nullptr, nullptr), 2.0);
  counter.Clear();
  EXPECT_EQ(counter.GetRegister(1, 0), 2.0);

  qv::RPNCalc input;
  ASSERT_TRUE(Compile(input, "pushreg 0").ok);
  // The input is register 0, and setting it leaves the other registers at zero.
  EXPECT_TRUE(input.SetInput(2.5));
  EXPECT_EQ(input.Evaluate(nullptr, nullptr), 2.5);
  for (uint32_t i = 1; i < qv::RPNCalc::kRegisterCount; ++i) EXPECT_EQ(input.GetRegister(i, -1), 0.0);

  // Indexes of 32 and more fail the run; a minus wraps modulo 2^32 and
  // magnitudes beyond 32 bits do not wrap round to a valid register.
  for (const char* program : {"push 1|popreg 32", "pushreg 32", "push 1|popreg -1", "pushreg 4294967296",
                              "pushreg 18446744073709551616", "errorvalue 5|popreg 0"}) {
    qv::RPNCalc bad;
    ASSERT_TRUE(Compile(bad, program).ok) << program;
    bad.SetInput(7);  // a wrapped index would reach register 0
    const double value = bad.Evaluate(nullptr, nullptr);
    // The program that sets an error value must return 5; the others fail with the default of 0.0.
    EXPECT_EQ(value, std::string(program).find("errorvalue 5") == 0 ? 5.0 : 0.0) << program;
    EXPECT_EQ(bad.GetRegister(0, -1), 7.0) << program;
  }
  qv::RPNCalc wrapped;
  ASSERT_TRUE(Compile(wrapped, "push 8|popreg -4294967295|pushreg 1").ok);  // -x mod 2^32 = 1
  EXPECT_EQ(wrapped.Evaluate(nullptr, nullptr), 8.0);
}

TEST(RPNCalc, VariablesGoThroughTheProvider) {
  TableVars vars;
  qv::RPNCalc calc;
  // Spaces around a name are trimmed and those inside it kept, so "  out value  " and "out value"
  // share index 2.
  ASSERT_TRUE(Compile(calc, "pushvar speed | push 2|*|popvar  out value  |pushvar speed|pushvar out value",
                      &vars)
                  .ok);
  ASSERT_EQ(vars.names, (std::vector<std::string>{"speed", "out value"}));
  // Indexes exist only after parsing, so values are filled in between Compile and Evaluate. The
  // run stores 21 * 2 = 42 and then reads it back as the top value.
  vars.values[1] = 21;
  EXPECT_EQ(calc.Evaluate(&vars, nullptr), 42.0);
  EXPECT_EQ(vars.values[2], 42.0);

  std::vector<uint32_t> read;
  // The result counts the entries newly added to the list. "speed" is read twice but listed once,
  // and a second call with the same list adds nothing.
  EXPECT_EQ(calc.CollectReadVariables(read), 2u);
  EXPECT_EQ(read, (std::vector<uint32_t>{1, 2}));
  EXPECT_EQ(calc.CollectReadVariables(read), 0u);
  std::vector<uint32_t> written;
  EXPECT_EQ(calc.CollectWrittenVariables(written), 1u);
  EXPECT_EQ(written, (std::vector<uint32_t>{2}));

  // Without a provider, or when it refuses to store, the run fails.
  EXPECT_EQ(calc.Evaluate(nullptr, nullptr), 0.0);
  vars.readOnly = true;
  EXPECT_EQ(calc.Evaluate(&vars, nullptr), 0.0);

  // The empty name is handed to the provider like any other.
  TableVars empty;
  qv::RPNCalc unnamed;
  // Both spellings trim to the same empty name, hence a single entry.
  EXPECT_TRUE(Compile(unnamed, "pushvar|pushvar   ", &empty).ok);
  EXPECT_EQ(empty.names, (std::vector<std::string>{""}));
}

TEST(RPNCalc, RefusesVariableNamesBeyondTheNameBufferAndMissingProviders) {
  TableVars vars;
  // 255 characters are the longest name accepted, and trailing spaces do not count towards it. One
  // more is refused before the provider is asked, so its table keeps one name.
  const std::string longest(255, 'v');
  qv::RPNCalc fits;
  EXPECT_TRUE(Compile(fits, ("pushvar " + longest + "  ").c_str(), &vars).ok);
  ASSERT_EQ(vars.names.size(), 1u);
  EXPECT_EQ(vars.names[0], longest);

  qv::RPNCalc tooLong;
  const Compiled result = Compile(tooLong, ("push 1|popvar " + longest + "w|push 2").c_str(), &vars);
  EXPECT_FALSE(result.ok);
  EXPECT_EQ(result.column, 8u);  // at the name
  EXPECT_EQ(result.instruction, 2u);
  EXPECT_EQ(vars.names.size(), 1u);

  qv::RPNCalc noProvider;
  const Compiled orphan = Compile(noProvider, "pushvar x");
  EXPECT_FALSE(orphan.ok);
  EXPECT_EQ(orphan.column, 9u);
}

TEST(RPNCalc, SplineEvaluatesACurveOfTheSet) {
  qv::SplineCurveSet curves;
  // The points are (0, 0) and (10, 20), so the curve is a straight line and 2.5 gives 5.0.
  ASSERT_TRUE(curves.SetCurve(2, L"0;0|10;20"));
  EXPECT_DOUBLE_EQ(Eval("push 2.5|spline 2", nullptr, &curves), 5.0);
  EXPECT_EQ(Eval("push 0.5|spline 3", nullptr, &curves), 0.0);  // no points
  // With 7 as the error value the failures can be told from a result: no curve set, no value on
  // the stack, and a curve index of 10.
  EXPECT_EQ(Eval("errorvalue 7|push 0.5|spline 3", nullptr, nullptr), 7.0);
  EXPECT_EQ(Eval("errorvalue 7|spline 2", nullptr, &curves), 7.0);
  EXPECT_EQ(Eval("errorvalue 7|push 1|spline 10", nullptr, &curves), 7.0);
}

TEST(RPNCalc, PrintsEveryInstructionFollowedByTheSeparator) {
  qv::RPNCalc calc;
  ASSERT_TRUE(Compile(calc, "PUSH 2.5|popreg 3").ok);
  EXPECT_EQ(Printed(calc), "push 2.5|popreg 3|");
  EXPECT_EQ(Printed(calc, nullptr, "\n"), "push 2.5\npopreg 3\n");

  qv::RPNCalc all;
  // The operand 0.1234567 is printed as 0.123457, so printed text can lose digits when it is
  // parsed again.
  ASSERT_TRUE(Compile(all, "clearstack|abs|+|call 4|cos|/|errorvalue -1|exp|inv|log|ln|*|pop|pow|push "
                           "0.1234567|pushreg 2|pi|e|ret|-|sin|sqrt|sqr|swap|tan|spline 9")
                  .ok);
  EXPECT_EQ(Printed(all, nullptr, " "),
            "clearstack abs + call 4 cos / errorvalue -1 exp inv log ln * pop pow push 0.123457 "
            "pushreg 2 pi e ret - sin sqrt sqr swap tan spline 9 ");

  TableVars vars;
  qv::RPNCalc named;
  ASSERT_TRUE(Compile(named, "pushvar a b|popvar c", &vars).ok);
  EXPECT_EQ(Printed(named, &vars), "pushvar a b|popvar c|");
  // Without a provider the index cannot be turned into a name; a question mark takes its place and
  // Print still succeeds.
  EXPECT_EQ(Printed(named), "pushvar ?|popvar ?|");

  // Cut at the buffer's end, still terminated.
  EXPECT_EQ(Printed(calc, nullptr, "|", 8), "push 2.");
  char buffer[4];
  EXPECT_FALSE(calc.Print(nullptr, 4, nullptr, "|"));
  EXPECT_FALSE(calc.Print(buffer, 0, nullptr, "|"));
  EXPECT_FALSE(calc.Print(buffer, 4, nullptr, nullptr));
}

TEST(RPNCalc, MovedFromHandleAnswersWithoutAProgram) {
  qv::RPNCalc calc;
  ASSERT_TRUE(Compile(calc, "push 4").ok);
  qv::RPNCalc taken(std::move(calc));
  EXPECT_EQ(taken.Evaluate(nullptr, nullptr), 4.0);

  char buffer[16];
  std::vector<uint32_t> list;
  // Without a program there is no error value either, so the answer is NaN. The error position
  // reads 1 and 1, unlike the 0 and 0 of a new calculator.
  EXPECT_TRUE(std::isnan(calc.Evaluate(nullptr, nullptr)));  // NOLINT(bugprone-use-after-move)
  EXPECT_TRUE(calc.IsEmpty());
  EXPECT_FALSE(calc.Parse("push 1", nullptr));
  EXPECT_FALSE(calc.SetInput(1));
  EXPECT_FALSE(calc.Print(buffer, sizeof(buffer), nullptr, "|"));
  EXPECT_EQ(calc.GetRegister(0, -3), -3.0);
  EXPECT_EQ(calc.GetErrorColumn(), 1u);
  EXPECT_EQ(calc.GetErrorInstruction(), 1u);
  EXPECT_EQ(calc.CollectReadVariables(list), 0u);
  calc.Clear();
}

TEST(RPNStack, OperationsNeedTheirValues) {
  qv::RPNStack stack;
  double value = 0;
  EXPECT_TRUE(std::isnan(stack.Top()));
  // Top returns NaN for an empty stack as well, and TopIsNaN tells the two apart by answering
  // false here.
  EXPECT_FALSE(stack.TopIsNaN());
  EXPECT_FALSE(stack.Pop());
  EXPECT_FALSE(stack.Peek(0, value));
  EXPECT_FALSE(stack.Abs());
  // The false result reports that there was nothing to replace, yet the 3 is now on the stack. Add
  // and Swap then fail for want of a second value and leave it there.
  EXPECT_FALSE(stack.ReplaceTop(3));  // pushes on an empty stack
  EXPECT_EQ(stack.Size(), 1u);
  EXPECT_FALSE(stack.Add());
  EXPECT_FALSE(stack.Swap());
  EXPECT_EQ(stack.Size(), 1u);
  stack.Push(4);
  // Peek counts from the top: depth 0 is the 4, depth 1 the 3 below it, and depth 2 is beyond the
  // stack.
  ASSERT_TRUE(stack.Peek(1, value));
  EXPECT_EQ(value, 3.0);
  EXPECT_FALSE(stack.Peek(2, value));
  EXPECT_TRUE(stack.Swap());
  EXPECT_EQ(stack.Top(), 3.0);
  stack.PushNaN();
  EXPECT_TRUE(stack.TopIsNaN());
}

}  // namespace
