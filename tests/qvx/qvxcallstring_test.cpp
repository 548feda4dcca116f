/*
 * Pins down how CallString splits a text of the form name(a,b) and how it turns arguments into
 * numbers. A table drives the splitting and inline literals the number reading; the last test
 * reuses one object to show that SetText replaces the earlier result.
 */
#include "qvx/values/qvxcallstring.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using qvx::CallString;

TEST(CallStringTest, TakesApartNameAndArguments) {
  const struct {
    const char* text;
    const char* name;
    std::vector<const char*> args;
  } cases[] = {
      {"set(5)", "set", {"5"}},
      {"show(a,b)", "show", {"a", "b"}},
      {"show()", "show", {}},
      {"show", "", {}},
      {"show(a", "show", {}},
      {"f(a,,b)", "f", {"a", "", "b"}},
      {"f(a,)", "f", {"a"}},
      {"f(,)", "f", {}},
      {"f( a , b )", "f", {" a ", " b "}},
      {"f(g(1))", "f(g", {"g(1)"}},
  };
  // An empty argument counts between commas but not at the end: "f(a,,b)" yields three, "f(a,)"
  // one and "f(,)" none. Without the closing bracket the name is kept and the arguments are
  // dropped.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const CallString call(c.text);
    EXPECT_EQ(call.GetText(), c.text);
    EXPECT_EQ(call.GetName(), c.name);
    ASSERT_EQ(call.GetArgCount(), int(c.args.size()));
    // The argument of GetArg is the fallback, returned when no arguments were found.
    EXPECT_EQ(call.GetArg("none"), c.args.empty() ? "none" : c.args[0]);
  }
}

TEST(CallStringTest, ReadsNumbersFromTheLeadingPart) {
  EXPECT_EQ(CallString("set(5)").GetArgAsLong(), 5);
  EXPECT_EQ(CallString("f(0x10)").GetArgAsLong(), 16);
  EXPECT_EQ(CallString("f(010)").GetArgAsLong(), 8);
  EXPECT_EQ(CallString("f(12ab)").GetArgAsLong(), 12);
  EXPECT_EQ(CallString("f(ab)").GetArgAsLong(), -1);
  EXPECT_EQ(CallString("show(a,b)").GetArgAsLong(), -1);
  EXPECT_EQ(CallString("f()").GetArgAsLong(), -1);
  EXPECT_EQ(CallString("f(2147483647)").GetArgAsLong(), 2147483647);
  EXPECT_EQ(CallString("f(-2147483648)").GetArgAsLong(), -2147483648L);
  // One above the 32-bit maximum gives -1, like a text that is no number, and not a clipped value.
  EXPECT_EQ(CallString("f(2147483648)").GetArgAsLong(), -1);
  EXPECT_EQ(CallString("f(99999999999999999999)").GetArgAsLong(), -1);

  const CallString call("pos(1.5,x,-2e3)");
  EXPECT_DOUBLE_EQ(call.GetArgAsDouble(0, 9), 1.5);
  EXPECT_DOUBLE_EQ(call.GetArgAsDouble(1, 9), 9);
  EXPECT_DOUBLE_EQ(call.GetArgAsDouble(2, 9), -2000);
  EXPECT_DOUBLE_EQ(call.GetArgAsDouble(3, 9), 9);
  EXPECT_DOUBLE_EQ(call.GetArgAsDouble(-1, 9), 9);
}

TEST(CallStringTest, SetTextParsesAgain) {
  CallString call;
  EXPECT_EQ(call.GetArgCount(), 0);
  EXPECT_EQ(call.GetName(), "");
  call.SetText("a(1,2)");
  EXPECT_EQ(call.GetArgCount(), 2);
  call.SetText("b");
  EXPECT_EQ(call.GetArgCount(), 0);
}

}  // namespace
