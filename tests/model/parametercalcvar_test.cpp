// Calculator variables over parameter properties: names from formula texts
// (outside input), the first-name-wins rule of an id, reads and writes
// through the vector, and a formula run by the calculator.

#include "model/parametercalcvar.h"

#include <gtest/gtest.h>

#include "model/parameterkeys.h"
#include "model/parameterobject.h"
#include "qv/numbers/rpncalc.h"

namespace {

using qv::TypedValue;
using qvx::ParameterObjectRPNCalcVar;
namespace pkey = qvx::pkey;

// The index returned for a name that is rejected. Reading a variable with it gives 0.0, as with
// any index out of range.
constexpr uint32_t kInvalid = ParameterObjectRPNCalcVar::kInvalidIndex;

// The id before the colon must be a complete number in C notation: decimal, octal after a leading
// 0, or hex after 0x. Signs, blanks and trailing characters are refused, and so is 09, since 9 is
// no octal digit. 4294967296 is 2^32, one more than an id can hold.
TEST(ParameterCalcVar, RejectsNamesThatDoNotStartWithAWholeUnsigned32BitId) {
  qvx::ParameterObjectVector vector;
  ParameterObjectRPNCalcVar vars(vector);
  for (const char* name : {"abc", "", ":value", "12x", "-1", "+5", " 5", "5 ", "0x", "0x:value",
                           "09", "4294967296", "0x100000000", "037777777777777", "1e3"}) {
    EXPECT_EQ(vars.GetVariableIndex(name), kInvalid) << name;
  }
  EXPECT_EQ(vars.GetVariableIndex(nullptr), kInvalid);
  // Rejected names must leave no entry behind, or the indices of later names would shift.
  EXPECT_EQ(vars.GetVariableCount(), 0u);

  struct Case {
    const char* name;
    uint32_t id;
  };
  const Case ids[] = {{"0", 0},          {"010", 8},          {"0X1f", 0x1F},
                      {"4294967295", 0xFFFFFFFF}, {"0xFFFFFFFF:x", 0xFFFFFFFF},
                      {"037777777777", 0xFFFFFFFF}};
  for (const Case& c : ids) {
    // Starts at 1, which no case expects, so the name "0" passes only if the parser really writes
    // its result.
    uint32_t id = 1;
    const wxString name(c.name);
    ASSERT_TRUE(ParameterObjectRPNCalcVar::ParseVariableId(name.BeforeFirst(L':'), &id)) << c.name;
    EXPECT_EQ(id, c.id) << c.name;
  }
}

// Variables are identified by id alone. The first name that mentions an id also fixes the property
// key; later names get the same index, whatever key they carry.
TEST(ParameterCalcVar, TheFirstNameOfAnIdFixesItsVariable) {
  qvx::ParameterObjectVector vector;
  ParameterObjectRPNCalcVar vars(vector);
  EXPECT_EQ(vars.GetVariableIndex("0x2000A:limit_lo"), 0u);
  EXPECT_EQ(vars.GetVariableIndex("0x2000B"), 1u);
  EXPECT_EQ(vars.GetVariableIndex("0x2000A"), 0u);
  // 131082 is 0x2000A in decimal, so this name meets the first entry again and its label key is
  // ignored.
  EXPECT_EQ(vars.GetVariableIndex("131082:label"), 0u);
  EXPECT_EQ(vars.GetVariableIndex("0x20005:phys slop"), 2u);
  // A colon with nothing after it gives an empty key. The default key value applies only when the
  // colon is missing.
  EXPECT_EQ(vars.GetVariableIndex("0x20006:"), 3u);
  EXPECT_EQ(vars.GetVariableCount(), 4u);
  EXPECT_EQ(vars.GetVariableId(0), 0x2000Au);
  EXPECT_EQ(vars.GetVariableKey(0), pkey::kLimitLo);
  EXPECT_EQ(vars.GetVariableKey(1), pkey::kValue);
  EXPECT_EQ(vars.GetVariableKey(2), pkey::kPhysSlop);
  EXPECT_EQ(vars.GetVariableKey(3), wxString());
  // The indices 0 to 3 are in use; asking beyond them gives id 0 instead of failing.
  EXPECT_EQ(vars.GetVariableId(4), 0u);
}

TEST(ParameterCalcVar, ReadsAndWritesPropertiesThroughTheVector) {
  qvx::ParameterObjectVector vector;
  vector.CreateObjectAndSetProperty(0x20001, pkey::kValue, TypedValue(2.5), qvx::kSetAssign,
                                    nullptr);
  vector.CreateObjectAndSetProperty(0x20002, pkey::kValue, TypedValue(int32_t{7}),
                                    qvx::kSetAssign, nullptr);
  ParameterObjectRPNCalcVar vars(vector);
  const uint32_t value = vars.GetVariableIndex("0x20001");
  const uint32_t limit = vars.GetVariableIndex("0x20001:limit_hi");  // same id: "value"
  const uint32_t integer = vars.GetVariableIndex("0x20002");
  const uint32_t missing = vars.GetVariableIndex("0x20003");
  // A variable can be registered before its object exists. The object is created on the next line,
  // so the later failures come from the empty key and not from a missing object.
  const uint32_t emptyKey = vars.GetVariableIndex("0x20004:");
  vector.CreateObject(0x20004, nullptr);
  EXPECT_EQ(limit, value);

  EXPECT_EQ(vars.GetVariable(value), 2.5);
  EXPECT_EQ(vars.GetVariable(integer), 7.0);
  EXPECT_EQ(vars.GetVariable(missing), 0.0);
  EXPECT_EQ(vars.GetVariable(emptyKey), 0.0);
  EXPECT_EQ(vars.GetVariable(5), 0.0);
  EXPECT_EQ(vars.GetVariable(kInvalid), 0.0);

  EXPECT_TRUE(vars.SetVariable(value, 4.0));
  EXPECT_EQ(vector.GetDouble(0x20001, pkey::kValue, 0.0), 4.0);
  // A write by a formula marks the property as modified.
  EXPECT_TRUE(vector.IsPropertyModified(0x20001, pkey::kValue));
  // Variables are written as doubles. The property holds a 32-bit integer and its type is fixed,
  // so the write is refused and 7 stays. Once the type change is allowed below, the same write
  // succeeds and the property becomes a double.
  EXPECT_FALSE(vars.SetVariable(integer, 8.0));
  EXPECT_EQ(vector.GetValue(0x20002, pkey::kValue, TypedValue()), TypedValue(int32_t{7}));
  vector.FindObject(0x20002)->SetTypeChangeAllowed(pkey::kValue, true);
  EXPECT_TRUE(vars.SetVariable(integer, 8.0));
  EXPECT_TRUE(vector.PropertyTypeIs(0x20002, pkey::kValue, TypedValue::kDouble));
  EXPECT_FALSE(vars.SetVariable(missing, 1.0));
  EXPECT_FALSE(vars.SetVariable(emptyKey, 1.0));
  EXPECT_FALSE(vars.SetVariable(5, 1.0));
  // The refused write to the missing id must not have created an object.
  EXPECT_FALSE(vector.HasObject(0x20003));
}

TEST(ParameterCalcVar, AFormulaComputesOneParameterFromAnother) {
  qvx::ParameterObjectVector vector;
  vector.CreateObjectAndSetProperty(0x20010, pkey::kValue, TypedValue(3.0), qvx::kSetAssign,
                                    nullptr);
  // The target object has to exist beforehand, because writing a variable creates none. Its upper
  // limit may still be absent.
  vector.CreateObject(0x20011, nullptr);
  ParameterObjectRPNCalcVar vars(vector);
  qv::RPNCalc calc;
  ASSERT_TRUE(calc.Parse("pushvar 0x20010|push 2|*|popvar 131089:limit_hi", &vars));
  std::vector<uint32_t> read;
  // Only pushvar counts as reading. The target of popvar, 131089 or 0x20011, is not in the list.
  EXPECT_EQ(calc.CollectReadVariables(read), 1u);
  ASSERT_EQ(read.size(), 1u);
  EXPECT_EQ(vars.GetVariableId(read[0]), 0x20010u);
  calc.Evaluate(&vars, nullptr);
  // 3.0 from 0x20010 times 2 gives the 6.0 stored as the upper limit.
  EXPECT_EQ(vector.GetDouble(0x20011, pkey::kLimitHi, 0.0), 6.0);
}

}  // namespace
