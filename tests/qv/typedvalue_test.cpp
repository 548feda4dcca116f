/*
 * Pins the behaviour of TypedValue, a 24-byte tagged value that holds null, a number or a text
 * together with a word of flags. The tests mostly run tables of rows: a row builds a value, a loop
 * converts, assigns or compares it, and the result code, type, text and flags are checked against
 * the row. Several blocks instead work one value through a sequence of calls, so their order
 * matters, because the flags left by one call are the starting point of the next. Many
 * expectations separate the returned result code from what is stored or returned, since a failed
 * conversion can still leave a value behind. The last test checks a clock function of the library
 * against the system time.
 */
#include "qv/numbers/typedvalue.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <ctime>
#include <limits>
#include <string>
#include <vector>

#include "qv/numbers/numbercompare.h"

namespace {

using qv::TypedValue;
using Type = TypedValue::Type;

// Breaks the build as soon as a new or wider member makes the value grow, so that a change in size
// is a deliberate decision.
static_assert(sizeof(TypedValue) == 24, "payload, text, type and flags");

// What an assignment leaves in a value without other flags when the content differs but the type
// stays the same.
constexpr uint32_t kChangedBits = TypedValue::kFlagModified | TypedValue::kFlagValueChanged;
// The same for an assignment that also switches the type, such as the first SetInt64 on a null
// value.
constexpr uint32_t kTypeChangedBits = kChangedBits | TypedValue::kFlagTypeChanged;

// Shows which type each C++ argument type selects. The negative and large numbers would print
// differently if a constructor picked the wrong width or sign; 4000000000, for instance, does not
// fit a signed 32-bit integer.
TEST(TypedValue, ConstructorsChooseTypesByWidth) {
  struct Case {
    TypedValue value;
    Type type;
    // Expected text, which also names the row in failure messages. The null row expects the
    // fallback passed to ToString, because null has no text of its own.
    const wchar_t* text;
  } cases[] = {
      {TypedValue(true), TypedValue::kBool, L"1"},
      {TypedValue(static_cast<signed char>(-5)), TypedValue::kInt8, L"-5"},
      {TypedValue(static_cast<short>(-300)), TypedValue::kInt16, L"-300"},
      {TypedValue(int32_t{-70000}), TypedValue::kLong, L"-70000"},
      {TypedValue(int64_t{-5000000000}), TypedValue::kInt64, L"-5000000000"},
      {TypedValue(-5000000000LL), TypedValue::kInt64, L"-5000000000"},
      {TypedValue(static_cast<unsigned char>(200)), TypedValue::kUInt8, L"200"},
      {TypedValue(static_cast<unsigned short>(60000)), TypedValue::kUInt16, L"60000"},
      {TypedValue(uint32_t{4000000000u}), TypedValue::kULong, L"4000000000"},
      {TypedValue(uint64_t{UINT64_MAX}), TypedValue::kUInt64, L"18446744073709551615"},
      {TypedValue(10000000000ULL), TypedValue::kUInt64, L"10000000000"},
      {TypedValue(0.1f), TypedValue::kFloat, L"0.1000000014901161"},  // the widened float
      {TypedValue(0.1), TypedValue::kDouble, L"0.1"},
      {TypedValue(L"abc"), TypedValue::kString, L"abc"},
      {TypedValue(std::wstring(L"x")), TypedValue::kString, L"x"},
      {TypedValue(static_cast<const wchar_t*>(nullptr)), TypedValue::kString, L""},
      {TypedValue(), TypedValue::kNull, L"(default)"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.value.GetType(), c.type) << c.text;
    EXPECT_EQ(c.value.ToString(L"(default)"), c.text);
    // Construction is not an assignment: a new value starts without the modified and changed bits.
    EXPECT_EQ(c.value.GetFlagsWord(), 0u) << c.text;
  }
  EXPECT_TRUE(TypedValue(L"").IsEmptyText());
  EXPECT_EQ(TypedValue(L"abc").GetTextLength(), 3u);
}

TEST(TypedValue, TypeNamesAndMetadata) {
  const Type all[] = {TypedValue::kNull,   TypedValue::kInt64,  TypedValue::kUInt64,
                      TypedValue::kDouble, TypedValue::kString, TypedValue::kBool,
                      TypedValue::kInt8,   TypedValue::kUInt8,  TypedValue::kInt16,
                      TypedValue::kUInt16, TypedValue::kLong,   TypedValue::kULong,
                      TypedValue::kFloat,  TypedValue::kError};
  // Round trip from type to name and back. A type added to the enumeration has to be added to this
  // list by hand to be covered.
  for (Type type : all) {
    bool notFound = false;
    EXPECT_EQ(TypedValue::GetTypeFromName(TypedValue::GetTypeName(type), &notFound), type);
    EXPECT_FALSE(notFound) << type;
  }
  EXPECT_EQ(TypedValue::GetTypeName(TypedValue::kULong), L"ulong");
  bool notFound = false;
  // Names are matched without regard to case.
  EXPECT_EQ(TypedValue::GetTypeFromName(L"UINT16", &notFound), TypedValue::kUInt16);
  // An unknown name also yields kNull, which is a valid answer for the name of the null type, so
  // notFound is what tells the two apart.
  EXPECT_EQ(TypedValue::GetTypeFromName(L"", &notFound), TypedValue::kNull);
  EXPECT_TRUE(notFound);
  // 0x0503 is not one of the types listed above. It gets an empty name, yet still a type bit,
  // 0x0001.
  EXPECT_EQ(TypedValue::GetTypeName(static_cast<Type>(0x0503)), L"");
  EXPECT_EQ(TypedValue::GetTypeBit(static_cast<Type>(0x0503)), 0x0001u);
  EXPECT_EQ(TypedValue::GetBitCount(TypedValue::kLong), 32u);
  // 19 is the number of decimal digits that always fit. The largest value, 18446744073709551615,
  // has 20 digits, but not every 20-digit number fits.
  EXPECT_EQ(TypedValue::GetDigits10(TypedValue::kUInt64), 19u);
  EXPECT_EQ(TypedValue::GetHexDigits(TypedValue::kInt16), 4u);
  // The second argument is a mask of type bits, so one call can test for several types at once.
  EXPECT_TRUE(TypedValue::IsTypeInSet(TypedValue::kFloat, 0x1000 | 0x2000));
  EXPECT_FALSE(TypedValue::IsTypeInSet(TypedValue::kDouble, 0x1000));
  EXPECT_EQ(TypedValue::GetEpsilon(TypedValue::kFloat), FLT_EPSILON);
  // An integer type has no epsilon of its own and gets that of double.
  EXPECT_EQ(TypedValue::GetEpsilon(TypedValue::kInt8), DBL_EPSILON);
  EXPECT_EQ(TypedValue::GetSmallestNormal(TypedValue::kFloat), FLT_MIN);

  // The limits come back as values of the type asked for, not as plain 64-bit integers. Types
  // without limits, such as string and error, give null.
  EXPECT_EQ(TypedValue::GetMinValue(TypedValue::kInt8).ToString(), L"-128");
  EXPECT_EQ(TypedValue::GetMinValue(TypedValue::kInt8).GetType(), TypedValue::kInt8);
  EXPECT_EQ(TypedValue::GetMaxValue(TypedValue::kULong).ToString(), L"4294967295");
  EXPECT_EQ(TypedValue::GetMinValue(TypedValue::kLong).ToString(), L"-2147483648");
  EXPECT_EQ(TypedValue::GetMaxValue(TypedValue::kFloat).GetDouble(0), FLT_MAX);
  EXPECT_EQ(TypedValue::GetMinValue(TypedValue::kInt64).GetInt64(0), INT64_MIN);
  EXPECT_TRUE(TypedValue::GetMaxValue(TypedValue::kString).IsNull());
  EXPECT_TRUE(TypedValue::GetMinValue(TypedValue::kError).IsNull());
}

// A getter has no result code, so a failure shows just as the caller's default. The defaults -9
// and true are picked to make that visible: in the "12abc" row both getters fall back.
TEST(TypedValue, GettersReturnTheDefaultOnAnyFailure) {
  struct Case {
    TypedValue value;
    // The rounding rows match adding 0.5 and cutting towards zero: 2.5 becomes 3, -2.5 becomes
    // -2.0 and so -2, and -1.7 becomes -1.2 and so -1. 2147483647.6 becomes 2147483648.1, one past
    // the int32 range, and gives the default.
    int32_t asInt;
    bool asBool;
  } cases[] = {
      {TypedValue(L"12abc"), -9, true},  // strict: trailing text
      {TypedValue(L"true"), -9, true},   // no number
      {TypedValue(L"1"), 1, true},
      {TypedValue(L"0"), 0, false},
      {TypedValue(L" 7"), 7, true},
      {TypedValue(L""), -9, true},
      {TypedValue(2147483647.6), -9, true},  // rounds to 2^31
      {TypedValue(-0.4), 0, true},           // GetBool does not round
      {TypedValue(-1.7), -1, true},
      {TypedValue(2.5), 3, true},
      {TypedValue(-2.5), -2, true},
      {TypedValue(DBL_MIN), 0, false},       // within the absolute tolerance of zero
      {TypedValue(std::nan("")), -9, true},  // NaN is not zero
      {TypedValue(uint64_t{UINT64_MAX}), -9, true},
      {TypedValue(), -9, true},
  };
  for (size_t i = 0; i < sizeof(cases) / sizeof(cases[0]); ++i) {
    EXPECT_EQ(cases[i].value.GetInt(-9), cases[i].asInt) << "case " << i;
    EXPECT_EQ(cases[i].value.GetBool(true), cases[i].asBool) << "case " << i;
  }
  // In the table this value gave true, which could have been the default or a real answer. Asking
  // again with false settles it: the getter fails for a number beyond the int64 range.
  EXPECT_EQ(TypedValue(uint64_t{UINT64_MAX}).GetBool(false), false)
      << "the default, not 'not zero'";
  TypedValue boolean(true);
  // The bool type keeps the integer it is given. The text shows 5, and GetBool treats it as not
  // zero.
  EXPECT_EQ(boolean.SetInt64(5, TypedValue::kBool), TypedValue::kOk);
  EXPECT_EQ(boolean.ToString(), L"5");
  EXPECT_TRUE(boolean.GetBool(false));

  // The narrow getters check the range rather than cut off bits: 300 would become 44 in eight
  // bits, but the default 7 comes back.
  EXPECT_EQ(TypedValue(300).GetUInt8(7), 7);
  EXPECT_EQ(TypedValue(-1).GetUInt(7), 7u);
  EXPECT_EQ(TypedValue(int64_t{1} << 40).GetLong(7), 7);
  // The unsigned getters accept hexadecimal texts, with either # or 0x in front.
  EXPECT_EQ(TypedValue(L"#FF").GetUInt16(0), 255);
  EXPECT_EQ(TypedValue(L"0x10").GetUInt64(0), 16u);
  EXPECT_EQ(TypedValue(L"-128").GetInt8(0), -128);
  EXPECT_EQ(TypedValue(L"32768").GetInt16(0), 0);
  // 1e39 is finite but above FLT_MAX, about 3.4e38, so the default is returned. Infinity has a
  // float counterpart and passes through on the next line.
  EXPECT_EQ(TypedValue(1e39).GetFloat(2.0f), 2.0f);
  EXPECT_EQ(TypedValue(HUGE_VAL).GetFloat(2.0f), std::numeric_limits<float>::infinity());
  EXPECT_EQ(TypedValue(L"-inf").GetDouble(0), -HUGE_VAL);
  EXPECT_EQ(TypedValue(L"1.#INF").GetDouble(0), HUGE_VAL);
  EXPECT_EQ(TypedValue(L"1e400").GetDouble(3.0), 3.0);
  EXPECT_EQ(TypedValue(-3.0).Sign(9), -1);
  // Sign uses the same tolerance around zero as GetBool, so a tiny positive number counts as zero.
  // NaN and texts have no sign and give the default, even the text "5".
  EXPECT_EQ(TypedValue(DBL_MIN / 2).Sign(9), 0);
  EXPECT_EQ(TypedValue(std::nan("")).Sign(9), 9);
  EXPECT_EQ(TypedValue(L"5").Sign(9), 9);
  EXPECT_EQ(TypedValue(uint64_t{3}).Sign(9), 1);
}

TEST(TypedValue, ConversionsReportResults) {
  using R = TypedValue::Result;
  struct Case {
    const char* what;
    R result;
    R expected;
  };
  // Shared by all rows of the table: each conversion writes its result here.
  R r = TypedValue::kOk;
  // The argument, and with it the conversion, is evaluated before the body reads r. Rows in a
  // braced list are initialised in order, so each row copies its own result before the next
  // conversion overwrites r.
  auto result = [&r](auto) { return r; };
  // The limits are exact. As doubles, -2^63 still fits int64 while 2^63 does not, and 2^64 is the
  // first power of two beyond uint64. A negative number is refused for uint64, even -0.3, whereas
  // the text "-1" is accepted.
  const Case cases[] = {
      {"null to double", result(TypedValue().ToDouble(&r, true)), TypedValue::kNullSource},
      {"empty strict", result(TypedValue(L"").ToDouble(&r, true)), TypedValue::kEmptyText},
      {"empty lax", result(TypedValue(L"").ToDouble(&r, false)), TypedValue::kOk},
      {"abc strict", result(TypedValue(L"abc").ToInt64(&r, true)), TypedValue::kTrailingText},
      {"blank after number", result(TypedValue(L"5 ").ToInt64(&r, true)),
       TypedValue::kTrailingText},
      {"beyond int64", result(TypedValue(L"9223372036854775808").ToInt64(&r, true)),
       TypedValue::kNumberError},
      {"beyond double", result(TypedValue(L"1e400").ToDouble(&r, true)), TypedValue::kNumberError},
      {"uint64 above int64", result(TypedValue(uint64_t{1} << 63).ToInt64(&r, true)),
       TypedValue::kOutOfRange},
      {"2^63 as double", result(TypedValue(9223372036854775808.0).ToInt64(&r, true)),
       TypedValue::kOutOfRange},
      {"NaN to int64", result(TypedValue(std::nan("")).ToInt64(&r, true)), TypedValue::kOutOfRange},
      {"-2^63 as double", result(TypedValue(-9223372036854775808.0).ToInt64(&r, true)),
       TypedValue::kOk},
      {"negative to uint64", result(TypedValue(-1).ToUInt64(&r, true)), TypedValue::kOutOfRange},
      {"-0.3 to uint64", result(TypedValue(-0.3).ToUInt64(&r, true)), TypedValue::kOutOfRange},
      {"2^64 to uint64", result(TypedValue(18446744073709551616.0).ToUInt64(&r, true)),
       TypedValue::kOutOfRange},
      {"string to uint64", result(TypedValue(L"-1").ToUInt64(&r, true)), TypedValue::kOk},
      {"range", result(TypedValue(L"300").ToInt64InRange(&r, 0, 255)), TypedValue::kOutOfRange},
      {"range of unsigned", result(TypedValue(256).ToUInt64InRange(&r, 255)),
       TypedValue::kOutOfRange},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.result, c.expected) << c.what;
  }
  // The result pointer is optional. These lines look at the returned number instead of the code.
  EXPECT_EQ(TypedValue(-9223372036854775808.0).ToInt64(nullptr, true), INT64_MIN);
  EXPECT_EQ(TypedValue(9223372036854775808.0).ToUInt64(nullptr, true), uint64_t{1} << 63);
  // This is 2^64 - 2048, the largest double below 2^64. The next line uses 2^63 - 1024, the
  // largest double below 2^63, so both sides of the int64 limit are covered for doubles.
  EXPECT_EQ(TypedValue(18446744073709549568.0).ToUInt64(nullptr, true), 18446744073709549568u);
  EXPECT_EQ(TypedValue(9223372036854774784.0).ToUInt64(nullptr, true), 9223372036854774784u);
  EXPECT_EQ(TypedValue(2.5).ToUInt64(nullptr, true), 3u);
  EXPECT_EQ(TypedValue(L"12abc").ToInt64(nullptr, false), 12);
  // This conversion reports kOutOfRange in the table above and still returns a number, so a caller
  // who passes no result pointer cannot notice the failure.
  EXPECT_EQ(TypedValue(uint64_t{1} << 63).ToInt64(nullptr, true), INT64_MIN) << "the same 64 bits";
}

// The output variable starts at 9 so that any write on a failed parse would show.
TEST(TypedValue, ParsersWriteOnlyOnSuccess) {
  double d = 9.0;
  EXPECT_EQ(TypedValue::ParseDouble(nullptr, &d, true), TypedValue::kEmptyText);
  // Without the strict flag an empty text is accepted, but nothing is written either. A caller
  // must therefore set the variable beforehand even if it checks for kOk.
  EXPECT_EQ(TypedValue::ParseDouble(L"", &d, false), TypedValue::kOk);
  EXPECT_EQ(TypedValue::ParseDouble(L"1.5 ", &d, true), TypedValue::kTrailingText);
  EXPECT_EQ(TypedValue::ParseDouble(L"-1e999", &d, false), TypedValue::kNumberError);
  // Still the starting value after four calls, one of which returned kOk.
  EXPECT_EQ(d, 9.0);
  EXPECT_EQ(TypedValue::ParseDouble(L"1.5 ", &d, false), TypedValue::kOk);
  EXPECT_EQ(d, 1.5);
  EXPECT_EQ(TypedValue::ParseDouble(L"-1.#IND", &d, true), TypedValue::kOk);
  EXPECT_TRUE(std::isnan(d));
  int64_t i = 9;
  // Parsing stops after the 0 and finds "x10" left over. The unsigned parser below does take
  // hexadecimal, even with both prefixes at once.
  EXPECT_EQ(TypedValue::ParseInt64(L"0x10", &i, true), TypedValue::kTrailingText) << "base 10 only";
  EXPECT_EQ(i, 9);
  uint64_t u = 9;
  EXPECT_EQ(TypedValue::ParseUInt64(L"#0x10", &u, true), TypedValue::kOk);
  EXPECT_EQ(u, 16u);
}

// One value is carried through the whole test, so each expected flags word depends on the calls
// before it.
TEST(TypedValue, AssignmentFlagsRecordTheLastChange) {
  TypedValue v;
  EXPECT_EQ(v.SetInt64(5), TypedValue::kOk);
  EXPECT_EQ(v.GetFlagsWord(), kTypeChangedBits);
  EXPECT_TRUE(v.HasTypeChanged());
  // The modified bit seen here was set by the first assignment. Assigning an equal value drops the
  // two changed bits but leaves that one in place.
  v.SetInt64(5);
  EXPECT_EQ(v.GetFlagsWord(), uint32_t{TypedValue::kFlagModified})
      << "same value: only 'modified' stays";
  v.SetInt64(6);
  EXPECT_EQ(v.GetFlagsWord(), kChangedBits);
  // GetFlags hides the changed bits, which are visible through GetFlagsWord.
  EXPECT_EQ(v.GetFlags(), uint32_t{TypedValue::kFlagModified});
  v.ClearChangeFlags();
  EXPECT_FALSE(v.HasChanged());

  // Bits of the owner persist through assignments and copies.
  EXPECT_TRUE(v.SetFlags(0x10001));
  // The return value tells whether the flags word became different. Bit 0x1 is already set, so
  // there is nothing to do.
  EXPECT_FALSE(v.SetFlags(0x1));
  v.SetText(L"a");
  // 0x10001 from the owner plus 0x100, the modified bit. The type went from int64 to string, but
  // GetFlags does not show that.
  EXPECT_EQ(v.GetFlags(), 0x10101u);
  EXPECT_EQ(TypedValue(v).GetFlagsWord(), v.GetFlagsWord());
  EXPECT_TRUE(v.ClearFlags(0x10000));
  EXPECT_FALSE(v.ClearFlags(0x10000));
  EXPECT_TRUE(v.ToggleFlags(0x2));
  EXPECT_EQ(v.GetFlags() & 0x2, 0x2u);
  EXPECT_FALSE(v.ToggleFlags(0));
  EXPECT_TRUE(v.ClearAllFlags());
  EXPECT_FALSE(v.ClearAllFlags());

  // Texts.
  v.SetText(L"a");
  // With the flags cleared beforehand, an equal text leaves the word at zero: the modified bit is
  // not set unless something really changes.
  EXPECT_EQ(v.GetFlagsWord(), 0u) << "equal text";
  v.SetText(L"b");
  EXPECT_EQ(v.GetFlagsWord(), kChangedBits);
  v.ClearAllFlags();
  EXPECT_TRUE(v.ClearText());
  EXPECT_TRUE(v.IsEmptyText());
  EXPECT_EQ(v.GetFlagsWord(), kChangedBits);
  v.ClearAllFlags();
  EXPECT_FALSE(v.ClearText()) << "already empty";
  v.SetText(L"");
  EXPECT_EQ(v.GetFlagsWord(), 0u) << "no text equals the empty text";
  EXPECT_TRUE(v.TextEquals(L""));
  EXPECT_TRUE(v.TextEqualsNoCase(L""));
  v.SetText(L"prefix-suffix");
  // The argument points into the buffer that is about to be replaced, seven characters in, just
  // behind "prefix-". SetText has to copy it before it releases or overwrites the old text.
  v.SetText(v.GetTextPointer() + 7);  // a part of its own text
  EXPECT_TRUE(v.TextEquals(L"suffix"));
  v.SetText(L"MiXed");
  EXPECT_TRUE(v.TextEqualsNoCase(L"mixed"));
  EXPECT_FALSE(v.TextEquals(L"mixed"));
  // A number is not turned into text for this comparison, although ToString would give "5".
  EXPECT_FALSE(TypedValue(5).TextEquals(L"5"));

  v.ClearAllFlags();
  EXPECT_EQ(v.SetNull(), TypedValue::kOk);
  EXPECT_EQ(v.GetFlagsWord(), kTypeChangedBits);
  EXPECT_FALSE(TypedValue(5).ClearText());
}

TEST(TypedValue, DoublesChangeOnlyBeyondTheTolerance) {
  TypedValue v(1.0);
  // One step of 2^-52 above 1.0, which is within the tolerance. The next value lies four such
  // steps above the stored one and counts as a change.
  v.SetDouble(1.0000000000000002);
  EXPECT_FALSE(v.HasChanged());
  EXPECT_EQ(v.GetDouble(0), 1.0000000000000002) << "the payload takes the new value anyway";
  v.SetDouble(1.000000000000001);
  EXPECT_TRUE(v.HasChanged());
  v.SetDouble(std::nan(""));
  EXPECT_TRUE(v.HasChanged());
  // NaN has just been stored, and the type moves from double to float, which is what this block
  // checks.
  EXPECT_EQ(v.SetDouble(1.0, TypedValue::kFloat), TypedValue::kOk);
  EXPECT_TRUE(v.HasTypeChanged());
  // SetInt64 takes integer types, so a floating-point type is refused and the value stays as it
  // was, still a float.
  EXPECT_EQ(v.SetInt64(1, TypedValue::kDouble), TypedValue::kNotConvertible) << "kind must match";
  EXPECT_EQ(v.GetType(), TypedValue::kFloat);
}

// The setters store first and judge afterwards: the caller gets the number back together with an
// out-of-range mark instead of losing it. The rows sit on the limits, such as 127 and -129 for
// int8.
TEST(TypedValue, RangeCheckKeepsTheValueAndFlagsIt) {
  struct Case {
    Type type;
    int64_t value;
    TypedValue::Result expected;
  } cases[] = {
      {TypedValue::kInt8, -129, TypedValue::kOutOfRange},
      {TypedValue::kInt8, 127, TypedValue::kOk},
      {TypedValue::kInt16, 32768, TypedValue::kOutOfRange},
      {TypedValue::kLong, INT32_MIN, TypedValue::kOk},
      {TypedValue::kLong, int64_t{INT32_MAX} + 1, TypedValue::kOutOfRange},
      {TypedValue::kBool, 7, TypedValue::kOk},  // "bool" keeps any integer
      {TypedValue::kInt64, INT64_MIN, TypedValue::kOk},
  };
  for (const Case& c : cases) {
    TypedValue v;
    EXPECT_EQ(v.SetInt64(c.value, c.type), c.expected) << c.type << " " << c.value;
    EXPECT_EQ(v.IsOutOfRange(), c.expected == TypedValue::kOutOfRange);
    EXPECT_EQ(v.GetInt64(0), c.value) << "stored anyway";
  }
  TypedValue u;
  // 65536 is one more than a 16-bit unsigned integer can hold.
  EXPECT_EQ(u.SetUInt64(65536, TypedValue::kUInt16), TypedValue::kOutOfRange);
  EXPECT_EQ(u.SetUInt64(4294967295u, TypedValue::kULong), TypedValue::kOk);
  EXPECT_FALSE(u.IsOutOfRange()) << "cleared by the next assignment";
  TypedValue f;
  // The setter counts infinity as out of range for float, while GetFloat hands an infinity on. NaN
  // is accepted.
  EXPECT_EQ(f.SetDouble(HUGE_VAL, TypedValue::kFloat), TypedValue::kOutOfRange);
  EXPECT_EQ(f.SetDouble(std::nan(""), TypedValue::kFloat), TypedValue::kOk);
  EXPECT_EQ(f.SetDouble(-FLT_MAX, TypedValue::kFloat), TypedValue::kOk);
}

// Except for an unknown target type, the type changes even when the conversion reports an error.
// The value then holds whatever the conversion returned: 0 for "abc" and for null, but the full
// 300 for a uint8.
TEST(TypedValue, ChangeTypeStoresWhatTheConversionYields) {
  struct Case {
    TypedValue value;
    Type target;
    TypedValue::Result result;
    const wchar_t* text;
  } cases[] = {
      {TypedValue(L"abc"), TypedValue::kInt64, TypedValue::kTrailingText, L"0"},
      {TypedValue(300.0), TypedValue::kUInt8, TypedValue::kOutOfRange, L"300"},
      {TypedValue(), TypedValue::kLong, TypedValue::kNullSource, L"0"},
      {TypedValue(L"2.5"), TypedValue::kFloat, TypedValue::kOk, L"2.5"},
      {TypedValue(2.5), TypedValue::kLong, TypedValue::kOk, L"3"},
      {TypedValue(-7), TypedValue::kString, TypedValue::kOk, L"-7"},
      {TypedValue(0.1f), TypedValue::kString, TypedValue::kOk, L"0.1000000014901161"},
      {TypedValue(5), TypedValue::kNull, TypedValue::kOk, L"(null)"},
      {TypedValue(L"x"), static_cast<Type>(0x0005), TypedValue::kNotConvertible, L"x"},
  };
  for (Case& c : cases) {
    const Type before = c.value.GetType();
    EXPECT_EQ(c.value.ChangeType(c.target), c.result) << c.text;
    EXPECT_EQ(c.value.ToString(L"(null)"), c.text);
    // An unknown target type leaves type and content untouched, so these two checks do not apply
    // to it.
    if (c.result != TypedValue::kNotConvertible) {
      EXPECT_EQ(c.value.GetType(), c.target) << c.text;
      EXPECT_EQ(c.value.HasTypeChanged(), before != c.target) << c.text;
    }
  }
  TypedValue same(5);
  // Sets the changed bits on purpose, so that the following ChangeType to the same type has
  // something to clear.
  same.SetInt64(6, TypedValue::kLong);
  EXPECT_EQ(same.ChangeType(TypedValue::kLong), TypedValue::kOk);
  EXPECT_FALSE(same.HasChanged()) << "change bits are cleared first";
  TypedValue overflow(300.0);
  overflow.ChangeType(TypedValue::kUInt8);
  EXPECT_TRUE(overflow.IsOutOfRange());
  // The payload holds 300, but the getter checks the range again and returns its default.
  EXPECT_EQ(overflow.GetUInt8(9), 9);
}

TEST(TypedValue, AssignConvertedAndSetFromText) {
  TypedValue v(0);
  EXPECT_EQ(v.AssignConverted(TypedValue::kInt64, TypedValue(L"12abc"), false), TypedValue::kOk);
  EXPECT_EQ(v.GetInt64(0), 12);
  // A strict failure does not keep the earlier 12. It stores 0, and the default -1 on the next
  // check proves that a real zero is there.
  EXPECT_EQ(v.AssignConverted(TypedValue::kInt64, TypedValue(L"12abc"), true),
            TypedValue::kTrailingText);
  EXPECT_EQ(v.GetInt64(-1), 0);
  EXPECT_EQ(v.AssignAsSourceType(TypedValue(L"s")), TypedValue::kOk);
  EXPECT_TRUE(v.IsString());
  TypedValue l(7);
  // The target keeps its own type: 2.4 is rounded to 2 and stored as long, the type that the int
  // constructor chose.
  EXPECT_EQ(l.AssignAsOwnType(TypedValue(2.4), true), TypedValue::kOk);
  EXPECT_EQ(l.GetType(), TypedValue::kLong);
  EXPECT_EQ(l.GetInt(0), 2);
  // Source and target are the same object, so the value must not be cleared before it has been
  // read.
  EXPECT_EQ(l.AssignConverted(TypedValue::kString, l, false), TypedValue::kOk)
      << "itself: ChangeType";
  EXPECT_EQ(l.ToString(), L"2");

  struct Case {
    Type type;
    const wchar_t* text;
    TypedValue::Result result;
    const wchar_t* stored;
  } cases[] = {
      {TypedValue::kInt16, L"40000", TypedValue::kOutOfRange, L"40000"},
      {TypedValue::kInt16, L"x", TypedValue::kTrailingText, L"0"},
      {TypedValue::kDouble, L"", TypedValue::kEmptyText, L"0"},
      {TypedValue::kError, L"-5", TypedValue::kOk, L"-5"},
      {TypedValue::kULong, L"#FFFFFFFF", TypedValue::kOk, L"4294967295"},
      {TypedValue::kDouble, L"-1.#INF", TypedValue::kOk, L"-inf"},
      {TypedValue::kString, L"t", TypedValue::kOk, L"t"},
      {TypedValue::kNull, L"5", TypedValue::kOk, L"(null)"},
      {static_cast<Type>(0x0007), L"5", TypedValue::kNotConvertible, L"(null)"},
  };
  for (const Case& c : cases) {
    // Starts as 1.5 so that a value left untouched would be noticed. The unknown type 0x0007 gives
    // null here, unlike ChangeType, which keeps the old content.
    TypedValue t(1.5);
    EXPECT_EQ(t.SetFromText(c.type, c.text), c.result) << c.text;
    EXPECT_EQ(t.ToString(L"(null)"), c.stored) << c.text;
  }
}

TEST(TypedValue, ConstructsFromTypeNameAndTextWithFlagsCleared) {
  // 99999999999 is above the long maximum of 2147483647. The number is kept, but a constructor has
  // no result code and the flags are cleared, so nothing on the object shows the failed check.
  const TypedValue tooLong(L"long", L"99999999999");
  EXPECT_EQ(tooLong.GetType(), TypedValue::kLong);
  EXPECT_EQ(tooLong.GetInt64(0), 99999999999);
  EXPECT_EQ(tooLong.GetFlagsWord(), 0u) << "even though the range check failed";
  const TypedValue unknown(L"decimal", L"1");
  EXPECT_TRUE(unknown.IsNull());
  const TypedValue bad(L"Double", L"abc");
  EXPECT_EQ(bad.GetType(), TypedValue::kDouble);
  // The default is -1, so 0.0 shows that a zero was stored for the unreadable text and that the
  // value is not null.
  EXPECT_EQ(bad.GetDouble(-1), 0.0);
  EXPECT_EQ(TypedValue(L"STRING", L" a ").ToString(), L" a ");
}

// Files' UTF-16 texts give the value the wide texts give, where the type
// name stands as the table has it; other names and texts are left to the
// wide constructor.
TEST(TypedValue, Utf16TextsGiveWhatWideTextsGive) {
  struct Case {
    const char16_t* type;
    const char16_t* text;
    // Whether FromUtf16 accepts the row. It declines type names in another case or unknown, a text
    // with an embedded zero and a very long run of digits, while unreadable or overflowing numbers
    // such as "2x" and "1e400" are still taken.
    bool taken;
  };
  const Case cases[] = {
      {u"double", u"0.1", true},     {u"double", u"-1.25e-300", true}, {u"double", u"1e400", true},
      {u"double", u"4.9e-324", true}, {u"double", u"inf", true},       {u"double", u"1.#INF", true},
      {u"double", u"", true},        {u"double", u" 2", true},         {u"double", u"2x", true},
      {u"float", u"1e39", true},     {u"long", u"-7", true},           {u"long", u"99999999999", true},
      {u"long", u"0x10", true},      {u"bool", u"1", true},            {u"int8", u"300", true},
      {u"error", u"-5", true},       {u"uint64", u"18446744073709551615", true},
      {u"uint64", u"18446744073709551616", true}, {u"ulong", u"#FF", true}, {u"ulong", u"-1", true},
      {u"string", u"", true},        {u"string", u"\u00e4 <x> \u20ac", true}, {u"null", u"5", true},
      {u"Double", u"1", false},      {u"LONG", u"1", false},           {u"", u"1", false},
      {u"number", u"1", false},      {u"string", u"a\0b", false},
      {u"double", u"1000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000",
       false},
  };
  for (const Case& c : cases) {
    // The pointer alone would end the text at the embedded zero of "a\0b", so that row gets its
    // length of 3 explicitly. It is recognised by its first letter, which means that any new row
    // starting with "a" would also be read as three characters.
    const std::u16string_view type = c.type, text = c.text[0] == u'a' ? std::u16string_view(c.text, 3) : c.text;
    const std::string label(type.begin(), type.end());
    TypedValue fromUtf16(7);
    EXPECT_EQ(TypedValue::FromUtf16(type, text, &fromUtf16), c.taken) << label;
    // For a declined row there is no result to hold against the wide constructor.
    if (!c.taken) continue;
    // Copying unit by unit into wide characters is correct as long as the rows contain no
    // surrogate pairs, which holds for the texts above.
    const TypedValue wide(std::wstring(type.begin(), type.end()), std::wstring(text.begin(), text.end()));
    EXPECT_EQ(fromUtf16.GetType(), wide.GetType()) << label;
    EXPECT_EQ(fromUtf16.GetFlagsWord(), wide.GetFlagsWord()) << label;
    EXPECT_EQ(fromUtf16.ToString(L"(null)"), wide.ToString(L"(null)")) << label;
    EXPECT_EQ(TypedValue::PayloadInt64(&fromUtf16), TypedValue::PayloadInt64(&wide)) << label;
  }
}

TEST(TypedValue, AssignFollowsTheModeWord) {
  // "12x" makes the modes distinguishable: a copy gives the text, a lax conversion gives 12 and a
  // strict one fails with 0. The flag 0x10000 is for the last check.
  const TypedValue source(L"12x", 0x10000);
  struct Case {
    // As the rows show, 0x100 accepts the call but leaves the target alone, 0x300 and 0x400 take
    // over the source's type, and 0x500 converts to the target's type. Adding 0x4000 makes the
    // conversion strict, and adding 0x2000 refuses a change of type.
    uint32_t mode;
    TypedValue::Result result;
    Type type;
    const wchar_t* text;
  } cases[] = {
      {0x100, TypedValue::kOk, TypedValue::kLong, L"5"},
      {0x200, TypedValue::kRefused, TypedValue::kLong, L"5"},
      {0x600, TypedValue::kRefused, TypedValue::kLong, L"5"},
      {0x000, TypedValue::kRefused, TypedValue::kLong, L"5"},
      {0x700, TypedValue::kRefused, TypedValue::kLong, L"5"},
      {0x300, TypedValue::kOk, TypedValue::kString, L"12x"},
      {0x400, TypedValue::kOk, TypedValue::kString, L"12x"},
      {0x500, TypedValue::kOk, TypedValue::kLong, L"12"},
      {0x500 | 0x4000, TypedValue::kTrailingText, TypedValue::kLong, L"0"},
      {0x300 | 0x2000, TypedValue::kNotConvertible, TypedValue::kLong, L"5"},
      {0x100 | 0x2000, TypedValue::kOk, TypedValue::kLong, L"5"},
  };
  for (const Case& c : cases) {
    TypedValue target(5);
    EXPECT_EQ(target.Assign(source, c.mode), c.result) << std::hex << c.mode;
    EXPECT_EQ(target.GetType(), c.type) << std::hex << c.mode;
    EXPECT_EQ(target.ToString(), c.text) << std::hex << c.mode;
  }
  TypedValue target(5);
  // Bit 0x8000 hands over the source's flags word, so the target does not end up with the usual
  // modified and changed bits.
  EXPECT_EQ(target.Assign(source, 0x300 | 0x8000), TypedValue::kOk);
  EXPECT_EQ(target.GetFlagsWord(), 0x10000u) << "the source's flags word";
}

TEST(TypedValue, TheNullValueRefusesEveryChange) {
  // One shared object reached through a non-const reference, so the protection has to work at run
  // time in every call that changes a value.
  TypedValue& null = TypedValue::NullValue;
  const TypedValue other(5);
  TypedValue movable(L"moved");
  EXPECT_EQ(null.SetInt64(1), TypedValue::kRefused);
  EXPECT_EQ(null.SetUInt64(1), TypedValue::kRefused);
  EXPECT_EQ(null.SetDouble(1), TypedValue::kRefused);
  EXPECT_EQ(null.SetText(L"x"), TypedValue::kRefused);
  EXPECT_EQ(null.SetNull(), TypedValue::kRefused);
  EXPECT_EQ(null.ChangeType(TypedValue::kLong), TypedValue::kRefused);
  EXPECT_EQ(null.AssignConverted(TypedValue::kLong, other, false), TypedValue::kRefused);
  EXPECT_EQ(null.SetFromText(TypedValue::kLong, L"1"), TypedValue::kRefused);
  EXPECT_EQ(null.Assign(other, 0x300), TypedValue::kRefused);
  EXPECT_FALSE(null.Clear());
  EXPECT_FALSE(null.SetFlags(1));
  EXPECT_FALSE(null.ClearAllFlags());
  EXPECT_FALSE(null.Swap(movable));
  EXPECT_FALSE(null.MoveFrom(movable));
  // Refused in this direction as well, and the intended target keeps its text, as the check on
  // movable further down confirms.
  EXPECT_FALSE(movable.MoveFrom(null));
  // The assignment operators give no result code to check, so the refusal shows in the IsNull
  // check below.
  null = other;
  null = TypedValue(7);
  int variable = 3;
  EXPECT_FALSE(null.UpdateVariable(variable));
  EXPECT_EQ(variable, 3);
  EXPECT_TRUE(null.IsNull());
  EXPECT_EQ(null.GetFlagsWord(), 0u);
  EXPECT_TRUE(null.IsNullValue());
  EXPECT_EQ(movable.ToString(), L"moved");
  // A copy is an ordinary null that can change.
  TypedValue copy(null);
  // The protection belongs to the one shared object and is not copied along with its content.
  EXPECT_FALSE(copy.IsNullValue());
  EXPECT_EQ(copy.SetInt64(1), TypedValue::kOk);
}

TEST(TypedValue, CopiesOwnTheirTextAndMovesLeaveTheSourceNull) {
  TypedValue a(L"first", 0x20000);
  TypedValue b(a);
  // If the copy shared its buffer with the original, this would alter the text of a too.
  b.SetText(L"second");
  EXPECT_EQ(a.ToString(), L"first");
  a = b;
  EXPECT_EQ(a.ToString(), L"second");
  EXPECT_EQ(a.GetFlagsWord(), b.GetFlagsWord());
  // Assigns through a reference, which keeps the self-assignment from being obvious to the
  // compiler.
  TypedValue& self = a;
  a = self;  // self-assignment leaves the value alone
  EXPECT_EQ(a.ToString(), L"second");

  TypedValue c(42);
  EXPECT_TRUE(a.Swap(c));
  EXPECT_EQ(a.GetInt(0), 42);
  EXPECT_EQ(c.ToString(), L"second");
  EXPECT_TRUE(a.Swap(a));

  TypedValue target;
  // The second argument becomes the target's entire flags word, replacing the bits an assignment
  // would set. The source ends up as a plain null without flags.
  EXPECT_TRUE(target.MoveFrom(c, 0x5));
  EXPECT_EQ(target.ToString(), L"second");
  EXPECT_EQ(target.GetFlagsWord(), 0x5u);
  EXPECT_TRUE(c.IsNull());
  EXPECT_EQ(c.GetFlagsWord(), 0u);

  TypedValue moved(std::move(target));
  EXPECT_EQ(moved.ToString(), L"second");
  EXPECT_TRUE(target.IsNull());  // NOLINT(bugprone-use-after-move): the contract
  std::vector<TypedValue> values;
  // The vector outgrows its storage several times and has to transfer its elements. The check on
  // element 57 fails if a text is lost or mixed up on the way.
  for (int i = 0; i < 100; ++i) {
    values.emplace_back(std::to_wstring(i));
  }
  EXPECT_EQ(values[57].ToString(), L"57");
  EXPECT_TRUE(moved.Clear());
  EXPECT_TRUE(moved.IsNull());

  // The static accessors accept a null pointer and answer with fixed substitutes: INT64_MIN, 0.0
  // and no text.
  EXPECT_EQ(TypedValue::PayloadInt64(nullptr), INT64_MIN);
  EXPECT_EQ(TypedValue::PayloadDouble(nullptr), 0.0);
  EXPECT_EQ(TypedValue::TextOf(nullptr), nullptr);
  const TypedValue five(5);
  EXPECT_EQ(TypedValue::PayloadInt64(&five), 5);
  EXPECT_EQ(std::wstring(TypedValue::TextOf(&values[3])), L"3");
}

TEST(TypedValue, ComparesAcrossNumberKindsWithTolerance) {
  // The next float after 1.0. Compared with another float it counts as equal, but against the
  // double 1.0 the finer tolerance of double applies and it is greater.
  const float justAboveOne = 1.0f + 0x1p-23f;
  struct Case {
    TypedValue a;
    TypedValue b;
    // Either -1, 0, 1 or kNotComparable. In the surrogate row, U+1F600 starts with the unit D83D,
    // which is below FFFD, although its code point is higher.
    int expected;
  } cases[] = {
      {TypedValue(L"10"), TypedValue(10), qv::kNotComparable},
      {TypedValue(int64_t{-1}), TypedValue(uint64_t{UINT64_MAX}), -1},
      {TypedValue(1.0f), TypedValue(justAboveOne), 0},
      {TypedValue(1.0), TypedValue(justAboveOne), -1},
      {TypedValue(5), TypedValue(5.0), 0},
      {TypedValue(uint32_t{7}), TypedValue(static_cast<signed char>(7)), 0},
      {TypedValue(std::nan("")), TypedValue(1.0), qv::kNotComparable},
      {TypedValue(), TypedValue(), 0},
      {TypedValue(), TypedValue(0), qv::kNotComparable},
      {TypedValue(L"abc"), TypedValue(L"abd"), -1},
      {TypedValue(L"ab"), TypedValue(L"abc"), -1},
      {TypedValue(L""), TypedValue(static_cast<const wchar_t*>(nullptr)), 0},
      // UTF-16 order: the lead surrogate of U+1F600 sorts below U+FFFD.
      {TypedValue(L"\U0001F600"), TypedValue(L"\uFFFD"), -1},
      {TypedValue(L"\u00E9"), TypedValue(L"e"), 1},
  };
  for (size_t i = 0; i < sizeof(cases) / sizeof(cases[0]); ++i) {
    const Case& c = cases[i];
    EXPECT_EQ(c.a.Compare(c.b), c.expected) << "case " << i;
    EXPECT_EQ(c.a == c.b, c.expected == 0) << "case " << i;
    // A pair that cannot be compared is unequal, and both < and >= are false for it. Code must
    // therefore not derive one operator by negating another.
    EXPECT_EQ(c.a != c.b, c.expected != 0) << "case " << i;
    EXPECT_EQ(c.a < c.b, c.expected == -1) << "case " << i;
    EXPECT_EQ(c.a >= c.b, c.expected == 0 || c.expected == 1) << "case " << i;
  }
  EXPECT_TRUE(TypedValue(5).IsIdentical(TypedValue(5)));
  // IsIdentical is stricter than ==, which treats 5 and 5.0 as equal. Type and flags have to match
  // as well.
  EXPECT_FALSE(TypedValue(5).IsIdentical(TypedValue(5.0)));
  TypedValue flagged(5);
  flagged.SetFlags(0x1);
  EXPECT_FALSE(flagged.IsIdentical(TypedValue(5)));
}

// Returns whether the variable received a different value. The optional flag is set on a change
// and otherwise left alone, so one flag can collect the outcome of many calls.
TEST(TypedValue, UpdateVariableReportsChanges) {
  bool any = false;
  int i = 3;
  EXPECT_FALSE(TypedValue(3).UpdateVariable(i, &any));
  EXPECT_FALSE(any);
  EXPECT_TRUE(TypedValue(L"4").UpdateVariable(i, &any));
  EXPECT_EQ(i, 4);
  EXPECT_TRUE(any);
  EXPECT_FALSE(TypedValue(L"oops").UpdateVariable(i, &any)) << "the default is the old content";
  EXPECT_TRUE(any) << "never reset";

  long wide = 0;  // 64 bits here
  EXPECT_TRUE(TypedValue(int64_t{1} << 40).UpdateVariable(wide));
  EXPECT_EQ(wide, int64_t{1} << 40);
  unsigned char small = 1;
  // 300 does not fit an unsigned char, so the old content 1 serves as the default and nothing
  // changes.
  EXPECT_FALSE(TypedValue(300).UpdateVariable(small));
  EXPECT_EQ(small, 1);
  double d = std::nan("");
  EXPECT_TRUE(TypedValue(std::nan("")).UpdateVariable(d)) << "NaN always counts as a change";
  float f = 0.5f;
  EXPECT_TRUE(TypedValue(0.25).UpdateVariable(f));
  EXPECT_EQ(f, 0.25f);
  std::wstring text = L"old";
  EXPECT_TRUE(TypedValue(1.5).UpdateVariable(text));
  EXPECT_EQ(text, L"1.5");
  // Null has no text to offer, so the string keeps its content instead of becoming empty.
  EXPECT_FALSE(TypedValue().UpdateVariable(text));
  EXPECT_EQ(text, L"1.5");
}

TEST(TypedValue, TimeStampCountsHundredNanosecondsSince1601) {
  const int64_t seconds1601To1970 = 11644473600;
  const int64_t stamp = qv::GetTimeStamp();
  // A stamp has 10000000 units per second. From 1601 to 1970 there are 134774 days of 86400
  // seconds, which gives the 11644473600 subtracted here.
  const int64_t unixSeconds = stamp / 10000000 - seconds1601To1970;
  // The two clocks are read one after the other and the stamp is cut to whole seconds, so a small
  // difference is allowed.
  EXPECT_LE(std::llabs(unixSeconds - static_cast<int64_t>(std::time(nullptr))), 2);
}

}  // namespace
