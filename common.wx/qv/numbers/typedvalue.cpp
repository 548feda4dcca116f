/*
 * Holds a value whose type is chosen at run time, keeps flags about its changes, and converts,
 * compares, parses and prints it. The type's kind decides where the value lies: payload_.i for
 * signed, payload_.u for unsigned, payload_.d for floating, text_ for strings. Getters go through
 * the To... conversions and turn a bad result into the caller's default. Assignments from another
 * value or a text run through ConvertFrom or SetFromText into SetNull, SetText, SetInt64,
 * SetUInt64 or SetDouble, which set the change flags and report range errors. The shared NullValue
 * refuses changes, so code that writes tests for it first.
 */
#include "qv/numbers/typedvalue.h"

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstring>
#include <cwchar>
#include <utility>

#include "platform/clock.h"
#include "qv/numbers/bits.h"
#include "qv/numbers/numbercompare.h"
#include "qv/numbers/numbertext.h"

namespace qv {

// One shared null that can be handed out by reference. It is not const, so its protection lies in
// the IsNullValue and address tests of the methods that write; a new method that changes members
// needs such a test too.
TypedValue TypedValue::NullValue;

namespace {

// One row of facts per type; the static Get... functions below read their answers from here.
struct TypeInfo {
  TypedValue::Type type;
  const wchar_t* name;
  // Width of the value in bits; 0 where the type has no fixed width, as for null and string.
  uint32_t bits;
  // Decimal digits the type holds in full. An int8 has 2, since 99 fits but 999 does not; for
  // float and double it is the number of digits that survive a trip from text to value and back.
  uint32_t digits10;
  // Digits needed to write the whole bit pattern in base 16, so bits / 4 for the integers (16 bits
  // give 4); 0 for the types not written that way.
  uint32_t hexDigits;
  // A different single bit per type, so that a set of types can be kept as one mask.
  uint32_t typeBit;
};

// In the order in which names are looked up.
constexpr TypeInfo kTypes[] = {
    {TypedValue::kBool, L"bool", 1, 0, 0, 0x0008},
    {TypedValue::kDouble, L"double", 64, 15, 0, 0x2000},
    {TypedValue::kError, L"error", 64, 19, 16, 0x4000},
    {TypedValue::kFloat, L"float", 32, 6, 0, 0x1000},
    {TypedValue::kInt8, L"int8", 8, 2, 2, 0x0010},
    {TypedValue::kInt16, L"int16", 16, 4, 4, 0x0020},
    {TypedValue::kLong, L"long", 32, 9, 8, 0x0040},
    {TypedValue::kInt64, L"int64", 64, 18, 16, 0x0080},
    {TypedValue::kNull, L"null", 0, 0, 0, 0x0002},
    {TypedValue::kString, L"string", 0, 0, 0, 0x0004},
    {TypedValue::kUInt8, L"uint8", 8, 2, 2, 0x0100},
    {TypedValue::kUInt16, L"uint16", 16, 4, 4, 0x0200},
    {TypedValue::kULong, L"ulong", 32, 9, 8, 0x0400},
    {TypedValue::kUInt64, L"uint64", 64, 19, 16, 0x0800},
};

// Codes outside the table: no name, no bits, type bit 0x0001.
constexpr TypeInfo kUnknownType = {TypedValue::kNull, L"", 0, 0, 0, 0x0001};

// Falls back to a row that also says kNull, but with type bit 0x0001 instead of the 0x0002 of the
// real null; the type bit is what tells an unknown code from null.
const TypeInfo& InfoOf(TypedValue::Type type) {
  for (const TypeInfo& info : kTypes) {
    if (info.type == type) {
      return info;
    }
  }
  return kUnknownType;
}

// Equal ignoring ASCII case; b holds no NUL before its end.
bool EqualsNoCase(const wchar_t* a, size_t aLength, const wchar_t* b, size_t bLength) {
  // With equal lengths a prefix match over the whole of a is a full match. Two empty texts are
  // equal without the call.
  return aLength == bLength &&
         (aLength == 0 || StartsWithNoCase(a, b, static_cast<uint32_t>(aLength)));
}

// Order of a character as its UTF-16 code units sort: the characters
// U+E000..U+FFFF come after every supplementary character, whose lead
// surrogate (0xD800..0xDBFF) is below them.
inline uint32_t Utf16SortKey(wchar_t c) {
  // Needed where wchar_t holds whole code points. U+1F600 starts with the unit 0xD83D in UTF-16
  // and so sorts before U+FFFD; here U+FFFD gets the key 0x11FFFD, which is above 0x1F600 and
  // above the highest code point 0x10FFFF.
  const uint32_t u = static_cast<uint32_t>(c);
  return (u >= 0xE000 && u <= 0xFFFF) ? u + 0x110000 : u;
}

// Gives -1, 0 or 1 from the first differing character. A null pointer counts as an empty text,
// which matters because empty strings are held without a buffer.
int CompareTexts(const wchar_t* a, const wchar_t* b) {
  if (!a) {
    a = L"";
  }
  if (!b) {
    b = L"";
  }
  for (;; ++a, ++b) {
    if (*a != *b) {
      // A text that ends first sorts first: "ab" comes before "abc".
      if (*a == 0) {
        return -1;
      }
      if (*b == 0) {
        return 1;
      }
      return Utf16SortKey(*a) < Utf16SortKey(*b) ? -1 : 1;
    }
    if (*a == 0) {
      return 0;
    }
  }
}

// Both powers of two are exact as doubles. INT64_MAX and UINT64_MAX are not and would round up to
// these same numbers, so range tests have to use "less than" against them.
constexpr double kTwoTo63 = 9223372036854775808.0;
constexpr double kTwoTo64 = 18446744073709551616.0;

// Stores the value and tells whether it differed. anyChanged is set to true but not back to false,
// so one flag can gather the outcome of a series of calls; the caller has to start it at false.
template <typename T>
bool UpdateFrom(T& variable, const T& value, bool* anyChanged) {
  const bool changed = !(value == variable);
  variable = value;
  if (changed && anyChanged) {
    *anyChanged = true;
  }
  return changed;
}

// Lets callers of the conversions pass null when they do not need the result code.
void SetResult(TypedValue::Result* out, TypedValue::Result result) {
  if (out) {
    *out = result;
  }
}

}  // namespace

// --- construction ---

TypedValue::TypedValue(const TypedValue& other)
    : payload_(other.payload_), type_(other.type_), flags_(other.flags_) {
  // The buffer has a single owner, so the copy gets its own. A source without a buffer is an empty
  // string or not a string, and text_ then stays null.
  if (other.text_) {
    TakeText(other.text_.get(), std::wcslen(other.text_.get()));
  }
}

TypedValue::TypedValue(const TypedValue& other, uint32_t flags) : TypedValue(other) {
  flags_ = flags;
}

TypedValue::TypedValue(TypedValue&& other) noexcept
    : payload_(other.payload_), type_(other.type_), flags_(other.flags_) {
  // NullValue is shared and must not be emptied or altered, not even by a move. Other sources are
  // left as null values without flags.
  if (&other == &NullValue) {
    return;  // null, nothing to take
  }
  text_ = std::move(other.text_);
  other.payload_.i = 0;
  other.type_ = kNull;
  other.flags_ = 0;
}

TypedValue::TypedValue(bool value) : type_(kBool) { payload_.i = value ? 1 : 0; }
TypedValue::TypedValue(signed char value) : type_(kInt8) { payload_.i = value; }
TypedValue::TypedValue(short value) : type_(kInt16) { payload_.i = value; }
TypedValue::TypedValue(int value) : type_(kLong) { payload_.i = value; }
// The C++ long goes to the 64-bit type because it has 64 bits on some platforms. kLong is the
// 32-bit type and belongs to int.
TypedValue::TypedValue(long value) : type_(kInt64) { payload_.i = value; }
TypedValue::TypedValue(long long value) : type_(kInt64) { payload_.i = value; }
TypedValue::TypedValue(unsigned char value) : type_(kUInt8) { payload_.u = value; }
TypedValue::TypedValue(unsigned short value) : type_(kUInt16) { payload_.u = value; }
TypedValue::TypedValue(unsigned int value) : type_(kULong) { payload_.u = value; }
TypedValue::TypedValue(unsigned long value) : type_(kUInt64) { payload_.u = value; }
TypedValue::TypedValue(unsigned long long value) : type_(kUInt64) { payload_.u = value; }
// Widening a float to double is exact, so both floating types can share payload_.d.
TypedValue::TypedValue(float value) : type_(kFloat) { payload_.d = value; }
TypedValue::TypedValue(double value) : type_(kDouble) { payload_.d = value; }

// Texts end at their first NUL, here and in the other setters: a string of "ab", a NUL and "cd" is
// held as "ab".
TypedValue::TypedValue(const std::wstring& text) : type_(kString) {
  TakeText(text.c_str(), std::wcslen(text.c_str()));
}

TypedValue::TypedValue(const std::wstring& text, uint32_t flags) : TypedValue(text) {
  flags_ = flags;
}

// A null pointer gives an empty string value, not a null value.
TypedValue::TypedValue(const wchar_t* text) : type_(kString) {
  if (text) {
    TakeText(text, std::wcslen(text));
  }
}

TypedValue::TypedValue(const wchar_t* text, uint32_t flags) : TypedValue(text) { flags_ = flags; }

// An unknown type name leaves the value as default construction made it. A number text that does
// not parse gives 0 of the named type, because SetFromText stores 0 in that case and its result is
// not passed on.
TypedValue::TypedValue(const std::wstring& typeName, const std::wstring& text) {
  bool notFound = false;
  const Type type = GetTypeFromName(typeName, &notFound);
  if (!notFound) {
    SetFromText(type, text);
  }
  // SetFromText has just recorded its work as a change; a newly made value starts without flags.
  flags_ = 0;
}

TypedValue& TypedValue::operator=(const TypedValue& other) {
  // The self test is needed because the text is released before the source's text is copied. An
  // assignment to NullValue is silently ignored.
  if (this == &other || this == &NullValue) {
    return *this;
  }
  text_.reset();
  payload_ = other.payload_;
  type_ = other.type_;
  flags_ = other.flags_;
  if (other.text_) {
    TakeText(other.text_.get(), std::wcslen(other.text_.get()));
  }
  return *this;
}

TypedValue& TypedValue::operator=(TypedValue&& other) noexcept {
  // MoveFrom refuses NullValue as a source and would leave this object with its old value; the
  // copy makes it null as the caller expects.
  if (&other == &NullValue) {
    return *this = static_cast<const TypedValue&>(other);
  }
  MoveFrom(other);
  return *this;
}

// Replaces the held text by a copy of length characters, the terminator not counted. Empty text is
// stored as no buffer at all, so readers of text_ must treat null as "".
void TypedValue::TakeText(const wchar_t* text, size_t length) {
  if (length == 0) {
    text_.reset();
    return;
  }
  // Copied before the old text goes: `text` may point into it.
  std::unique_ptr<wchar_t[]> copy(new wchar_t[length + 1]);
  std::wmemcpy(copy.get(), text, length);
  copy[length] = 0;
  text_ = std::move(copy);
}

// --- names and metadata ---

std::wstring TypedValue::GetTypeName(Type type) { return InfoOf(type).name; }

// The first match in table order wins, ignoring ASCII case. kNull is also the answer for the name
// "null", so only notFound tells an unknown name apart; it is set to true but not reset, and the
// caller has to start it at false.
TypedValue::Type TypedValue::GetTypeFromName(const std::wstring& name, bool* notFound) {
  for (const TypeInfo& info : kTypes) {
    if (EqualsNoCase(name.c_str(), name.size(), info.name, std::wcslen(info.name))) {
      return info.type;
    }
  }
  if (notFound) {
    *notFound = true;
  }
  return kNull;
}

uint32_t TypedValue::GetBitCount(Type type) { return InfoOf(type).bits; }
uint32_t TypedValue::GetDigits10(Type type) { return InfoOf(type).digits10; }
uint32_t TypedValue::GetHexDigits(Type type) { return InfoOf(type).hexDigits; }
uint32_t TypedValue::GetTypeBit(Type type) { return InfoOf(type).typeBit; }
double TypedValue::GetEpsilon(Type type) { return type == kFloat ? FLT_EPSILON : DBL_EPSILON; }
double TypedValue::GetSmallestNormal(Type type) { return type == kFloat ? FLT_MIN : DBL_MIN; }

// Strings, null, errors and unknown codes have no range and give a null value. The result is a new
// object that can be changed, unlike NullValue itself.
TypedValue TypedValue::GetMinValue(Type type) {
  switch (type) {
    case kInt64: return TypedValue(int64_t{INT64_MIN});
    case kUInt64: return TypedValue(uint64_t{0});
    // The lower end is the negated maximum; DBL_MIN is the smallest positive normal number, not
    // the most negative one. The same holds for float.
    case kDouble: return TypedValue(-DBL_MAX);
    case kBool: return TypedValue(false);
    // The casts pick the constructor and with it the type: a bare -128 is an int and would make a
    // kLong value.
    case kInt8: return TypedValue(static_cast<signed char>(-128));
    case kUInt8: return TypedValue(static_cast<unsigned char>(0));
    case kInt16: return TypedValue(static_cast<short>(-32768));
    case kUInt16: return TypedValue(static_cast<unsigned short>(0));
    case kLong: return TypedValue(int32_t{INT32_MIN});
    case kULong: return TypedValue(uint32_t{0});
    case kFloat: return TypedValue(-FLT_MAX);
    default: return TypedValue(NullValue);
  }
}

TypedValue TypedValue::GetMaxValue(Type type) {
  switch (type) {
    case kInt64: return TypedValue(int64_t{INT64_MAX});
    case kUInt64: return TypedValue(uint64_t{UINT64_MAX});
    case kDouble: return TypedValue(DBL_MAX);
    case kBool: return TypedValue(true);
    case kInt8: return TypedValue(static_cast<signed char>(127));
    case kUInt8: return TypedValue(static_cast<unsigned char>(255));
    case kInt16: return TypedValue(static_cast<short>(32767));
    case kUInt16: return TypedValue(static_cast<unsigned short>(65535));
    case kLong: return TypedValue(int32_t{INT32_MAX});
    case kULong: return TypedValue(uint32_t{UINT32_MAX});
    case kFloat: return TypedValue(FLT_MAX);
    default: return TypedValue(NullValue);
  }
}

// --- flags ---

void TypedValue::ClearChangeFlags() {
  if (!IsNullValue()) {
    flags_ &= ~uint32_t{kFlagValueChanged | kFlagTypeChanged};
  }
}

// Tells whether a bit was really added, so setting flags that are already set gives false.
bool TypedValue::SetFlags(uint32_t mask) {
  if (IsNullValue()) {
    return false;
  }
  const uint32_t old = flags_;
  flags_ |= mask;
  return flags_ != old;
}

bool TypedValue::ClearFlags(uint32_t mask) {
  if (IsNullValue()) {
    return false;
  }
  const uint32_t old = flags_;
  flags_ &= ~mask;
  return flags_ != old;
}

bool TypedValue::ToggleFlags(uint32_t mask) {
  if (IsNullValue()) {
    return false;
  }
  flags_ ^= mask;
  // A toggle with at least one bit in the mask changes flags_, so no comparison with the old flags
  // is needed.
  return mask != 0;
}

bool TypedValue::ClearAllFlags() {
  if (IsNullValue()) {
    return false;
  }
  const bool wasSet = flags_ != 0;
  flags_ = 0;
  return wasSet;
}

// --- text access ---

uint32_t TypedValue::GetTextLength() const {
  return text_ ? static_cast<uint32_t>(std::wcslen(text_.get())) : 0;
}

bool TypedValue::IsEmptyText() const { return IsString() && (!text_ || text_[0] == 0); }

// Empties a string but keeps its type, in contrast to Clear and SetNull. The change flags are set
// only if there was text to remove.
bool TypedValue::ClearText() {
  if (!IsString() || IsNullValue()) {
    return false;
  }
  const uint32_t old = flags_;
  if (text_ && text_[0] != 0) {
    flags_ |= kFlagModified | kFlagValueChanged;
  }
  text_.reset();
  return flags_ != old;
}

// The size is compared as well, so an argument with a NUL inside does not equal a held text that
// stops at that place.
bool TypedValue::TextEquals(const std::wstring& text) const {
  if (!IsString()) {
    return false;
  }
  const wchar_t* own = text_ ? text_.get() : L"";
  const size_t n = std::wcslen(own);
  return n == text.size() && std::wmemcmp(own, text.data(), n) == 0;
}

bool TypedValue::TextEqualsNoCase(const std::wstring& text) const {
  if (!IsString()) {
    return false;
  }
  const wchar_t* own = text_ ? text_.get() : L"";
  // The held text is passed second because EqualsNoCase wants the text without inner NULs there;
  // the argument may contain some.
  return EqualsNoCase(text.c_str(), text.size(), own, std::wcslen(own));
}

// --- getters ---

bool TypedValue::GetBool(bool defaultValue) const {
  switch (GetKind()) {
    case kKindSigned: return payload_.i != 0;
    // Tested directly instead of through ToInt64, which would turn 0.25 into 0 and so into false.
    case kKindFloating: return !IsZero(payload_.d);  // NaN is not zero
    default: {
      Result result = kOk;
      const int64_t value = ToInt64(&result, true);
      return result == kOk ? value != 0 : defaultValue;
    }
  }
}

double TypedValue::GetDouble(double defaultValue) const {
  Result result = kOk;
  // Strict, so that an empty text, or a number followed by other characters, gives the default
  // instead of a partial value.
  const double value = ToDouble(&result, true);
  return result == kOk ? value : defaultValue;
}

float TypedValue::GetFloat(float defaultValue) const {
  Result result = kOk;
  const double value = ToDouble(&result, true);
  if (result != kOk) {
    return defaultValue;
  }
  bool outOfRange = false;
  // A double may lie outside the float range; the caller then gets the default and not the
  // narrowed number.
  const float narrowed = DoubleToFloat(value, &outOfRange);
  return outOfRange ? defaultValue : narrowed;
}

int8_t TypedValue::GetInt8(int8_t defaultValue) const {
  Result result = kOk;
  // The range is tested on the 64-bit value before narrowing. A held 200 gives the default, where
  // a plain cast to int8 would give -56. The other narrow getters work the same way.
  const int64_t value = ToInt64InRange(&result, INT8_MIN, INT8_MAX);
  return result == kOk ? static_cast<int8_t>(value) : defaultValue;
}

int16_t TypedValue::GetInt16(int16_t defaultValue) const {
  Result result = kOk;
  const int64_t value = ToInt64InRange(&result, INT16_MIN, INT16_MAX);
  return result == kOk ? static_cast<int16_t>(value) : defaultValue;
}

int32_t TypedValue::GetInt(int32_t defaultValue) const {
  Result result = kOk;
  const int64_t value = ToInt64InRange(&result, INT32_MIN, INT32_MAX);
  return result == kOk ? static_cast<int32_t>(value) : defaultValue;
}

int32_t TypedValue::GetLong(int32_t defaultValue) const { return GetInt(defaultValue); }

int64_t TypedValue::GetInt64(int64_t defaultValue) const {
  Result result = kOk;
  const int64_t value = ToInt64(&result, true);
  return result == kOk ? value : defaultValue;
}

uint8_t TypedValue::GetUInt8(uint8_t defaultValue) const {
  Result result = kOk;
  const uint64_t value = ToUInt64InRange(&result, UINT8_MAX);
  return result == kOk ? static_cast<uint8_t>(value) : defaultValue;
}

uint16_t TypedValue::GetUInt16(uint16_t defaultValue) const {
  Result result = kOk;
  const uint64_t value = ToUInt64InRange(&result, UINT16_MAX);
  return result == kOk ? static_cast<uint16_t>(value) : defaultValue;
}

uint32_t TypedValue::GetUInt(uint32_t defaultValue) const {
  Result result = kOk;
  const uint64_t value = ToUInt64InRange(&result, UINT32_MAX);
  return result == kOk ? static_cast<uint32_t>(value) : defaultValue;
}

uint32_t TypedValue::GetULong(uint32_t defaultValue) const { return GetUInt(defaultValue); }

uint64_t TypedValue::GetUInt64(uint64_t defaultValue) const {
  Result result = kOk;
  const uint64_t value = ToUInt64(&result, true);
  return result == kOk ? value : defaultValue;
}

// The default is for values that have no text form, such as null. An empty string returns an empty
// text, not the default.
std::wstring TypedValue::ToString(const std::wstring& defaultValue) const {
  switch (GetKind()) {
    case kKindSigned: return Int64ToText(payload_.i);
    case kKindUnsigned: return UInt64ToText(payload_.u);
    case kKindFloating: return DoubleToText(payload_.d);
    case kKindText: return text_ ? std::wstring(text_.get()) : std::wstring();
    default: return defaultValue;
  }
}

int TypedValue::Sign(int defaultValue) const {
  switch (GetKind()) {
    case kKindSigned: return qv::Sign(payload_.i);
    case kKindUnsigned: return payload_.u != 0 ? 1 : 0;
    case kKindFloating:
      // NaN has no sign and gives the default. The other numbers go through DoubleTolerance
      // instead of a plain comparison with 0.
      return std::isnan(payload_.d) ? defaultValue : DoubleTolerance.Sign(payload_.d);
    default: return defaultValue;
  }
}

// --- conversions ---

double TypedValue::ToDouble(Result* result, bool strict) const {
  switch (GetKind()) {
    case kKindNone: SetResult(result, kNullSource); return 0.0;
    case kKindFloating: SetResult(result, kOk); return payload_.d;
    // A double has 53 bits for the number, so large integers are rounded without an error code:
    // 9007199254740993 becomes 9007199254740992. Code that needs them exact has to use ToInt64 or
    // ToUInt64.
    case kKindSigned: SetResult(result, kOk); return static_cast<double>(payload_.i);
    case kKindUnsigned: SetResult(result, kOk); return static_cast<double>(payload_.u);
    case kKindText: {
      double value = 0.0;
      // A failed parse does not touch value, so the 0.0 above is returned next to the error code.
      SetResult(result, ParseDouble(text_.get(), &value, strict));
      return value;
    }
    default: SetResult(result, kNotConvertible); return 0.0;
  }
}

int64_t TypedValue::ToInt64(Result* result, bool strict) const {
  switch (GetKind()) {
    case kKindNone: SetResult(result, kNullSource); return 0;
    case kKindSigned: SetResult(result, kOk); return payload_.i;
    case kKindUnsigned:
      // Above INT64_MAX the same 64 bits are returned as a negative number together with
      // kOutOfRange: UINT64_MAX comes back as -1. The result code has to be looked at before the
      // number is used.
      SetResult(result, payload_.u > static_cast<uint64_t>(INT64_MAX) ? kOutOfRange : kOk);
      return static_cast<int64_t>(payload_.u);
    case kKindFloating: {
      // C++ leaves the conversion of a double outside the target range undefined, so the range is
      // tested before the cast. The lower bound -2^63 itself still fits.
      const double d = payload_.d;
      // 2^63 itself does not fit; NaN fits nowhere.
      if (!(d >= -kTwoTo63 && d < kTwoTo63)) {
        SetResult(result, kOutOfRange);
        return 0;
      }
      SetResult(result, kOk);
      return static_cast<int64_t>(d + 0.5);
    }
    case kKindText: {
      int64_t value = 0;
      SetResult(result, ParseInt64(text_.get(), &value, strict));
      return value;
    }
    default: SetResult(result, kNotConvertible); return 0;
  }
}

uint64_t TypedValue::ToUInt64(Result* result, bool strict) const {
  switch (GetKind()) {
    case kKindNone: SetResult(result, kNullSource); return 0;
    case kKindUnsigned: SetResult(result, kOk); return payload_.u;
    case kKindSigned:
      // A negative number wraps, -1 to 2^64 - 1, and is marked by kOutOfRange.
      SetResult(result, payload_.i < 0 ? kOutOfRange : kOk);
      return static_cast<uint64_t>(payload_.i);
    case kKindFloating: {
      const double d = payload_.d;
      // The negated form also catches NaN, for which both comparisons are false. Numbers below
      // zero are refused before rounding, -0.25 included.
      if (!(d >= 0.0 && d < kTwoTo64)) {
        SetResult(result, kOutOfRange);
        return 0;
      }
      SetResult(result, kOk);
      // From 2^63 up the double is an integer; the top bit goes apart so
      // that the conversion stays within int64.
      const double rounded = d + 0.5;
      // For 2^63 + 2048 the added half is lost in rounding, the subtraction leaves 2048, and the
      // top bit puts 2^63 back.
      if (rounded >= kTwoTo63) {
        return static_cast<uint64_t>(static_cast<int64_t>(rounded - kTwoTo63)) |
               (uint64_t{1} << 63);
      }
      return static_cast<uint64_t>(static_cast<int64_t>(rounded));
    }
    case kKindText: {
      uint64_t value = 0;
      SetResult(result, ParseUInt64(text_.get(), &value, strict));
      return value;
    }
    default: SetResult(result, kNotConvertible); return 0;
  }
}

// Returns the value unclipped: 300 against the int8 range comes back as 300 with kOutOfRange, so
// callers test the result before they narrow. An earlier conversion error is kept and not replaced
// by a range error.
int64_t TypedValue::ToInt64InRange(Result* result, int64_t lo, int64_t hi) const {
  Result r = kOk;
  const int64_t value = ToInt64(&r, true);
  if ((r == kOk || r == kTrailingText) && (value < lo || value > hi)) {
    r = kOutOfRange;
  }
  SetResult(result, r);
  return value;
}

uint64_t TypedValue::ToUInt64InRange(Result* result, uint64_t hi) const {
  Result r = kOk;
  const uint64_t value = ToUInt64(&r, true);
  if ((r == kOk || r == kTrailingText) && value > hi) {
    r = kOutOfRange;
  }
  SetResult(result, r);
  return value;
}

// --- parsers ---

TypedValue::Result TypedValue::ParseDouble(const wchar_t* text, double* value, bool strict) {
  if (!text || *text == 0) {
    return strict ? kEmptyText : kOk;
  }
  const DoubleParseResult r = TextToDouble(text, kDoubleSpecialWords | kDoubleHashForms);
  if (r.failed) {
    return kNumberError;
  }
  // Without strict the leading number is taken and the rest of the text ignored. With strict
  // *value stays untouched, so a caller does not see the partial number.
  if (strict && !r.complete) {
    return kTrailingText;
  }
  *value = r.value;
  return kOk;
}

TypedValue::Result TypedValue::ParseInt64(const wchar_t* text, int64_t* value, bool strict) {
  if (!text || *text == 0) {
    return strict ? kEmptyText : kOk;
  }
  const IntegerParseResult r = TextToInteger(text, 10);
  if (r.failed) {
    return kNumberError;
  }
  if (strict && !r.complete) {
    return kTrailingText;
  }
  *value = r.value;
  return kOk;
}

TypedValue::Result TypedValue::ParseUInt64(const wchar_t* text, uint64_t* value, bool strict) {
  if (!text || *text == 0) {
    return strict ? kEmptyText : kOk;
  }
  const UnsignedParseResult r = TextToUnsigned(text, 10);
  if (r.failed) {
    return kNumberError;
  }
  if (strict && !r.complete) {
    return kTrailingText;
  }
  *value = r.value;
  return kOk;
}

// --- setters ---

TypedValue::Result TypedValue::SetNull() {
  if (IsNullValue()) {
    return kRefused;
  }
  flags_ &= ~uint32_t{kLastAssignmentFlags};
  if (type_ != kNull) {
    text_.reset();
    payload_.i = 0;
    type_ = kNull;
    flags_ |= kFlagModified | kFlagValueChanged | kFlagTypeChanged;
  }
  return kOk;
}

TypedValue::Result TypedValue::SetText(const wchar_t* text) {
  if (IsNullValue()) {
    return kRefused;
  }
  flags_ &= ~uint32_t{kLastAssignmentFlags};
  const size_t length = text ? std::wcslen(text) : 0;
  if (type_ != kString) {
    // On a change of type both change flags are set, even if the new text is empty. The payload is
    // zeroed since a string does not use it.
    TakeText(text, length);
    payload_.i = 0;
    type_ = kString;
    flags_ |= kFlagModified | kFlagValueChanged | kFlagTypeChanged;
    return kOk;
  }
  // Without a buffer the held text is "", so null and "" both count as equal to it and set no
  // change flags.
  const bool equal = text_ ? (text && std::wcscmp(text_.get(), text) == 0) : length == 0;
  if (!equal) {
    TakeText(text, length);
    flags_ |= kFlagModified | kFlagValueChanged;
  }
  return kOk;
}

TypedValue::Result TypedValue::SetText(const std::wstring& text) { return SetText(text.c_str()); }

TypedValue::Result TypedValue::SetInt64(int64_t value, Type type) {
  if (IsNullValue()) {
    return kRefused;
  }
  flags_ &= ~uint32_t{kLastAssignmentFlags};
  // A type of another kind is refused with the old value kept, but the flags of the last
  // assignment are already cleared by then.
  if (GetKind(type) != kKindSigned) {
    return kNotConvertible;
  }
  if (type_ != type) {
    text_.reset();
    type_ = type;
    payload_.i = value;
    flags_ |= kFlagModified | kFlagValueChanged | kFlagTypeChanged;
  } else if (payload_.i != value) {
    payload_.i = value;
    flags_ |= kFlagModified | kFlagValueChanged;
  }
  // The value is stored before its range is checked and stays stored if it fails: 300 as kInt8 is
  // held as 300, flagged and answered with kOutOfRange. The check runs for an unchanged value too,
  // so the answer does not depend on what was held before.
  return CheckRange();
}

TypedValue::Result TypedValue::SetUInt64(uint64_t value, Type type) {
  if (IsNullValue()) {
    return kRefused;
  }
  flags_ &= ~uint32_t{kLastAssignmentFlags};
  if (GetKind(type) != kKindUnsigned) {
    return kNotConvertible;
  }
  if (type_ != type) {
    text_.reset();
    type_ = type;
    payload_.u = value;
    flags_ |= kFlagModified | kFlagValueChanged | kFlagTypeChanged;
  } else if (payload_.u != value) {
    payload_.u = value;
    flags_ |= kFlagModified | kFlagValueChanged;
  }
  return CheckRange();
}

TypedValue::Result TypedValue::SetDouble(double value, Type type) {
  if (IsNullValue()) {
    return kRefused;
  }
  flags_ &= ~uint32_t{kLastAssignmentFlags};
  if (GetKind(type) != kKindFloating) {
    return kNotConvertible;
  }
  if (type_ != type) {
    text_.reset();
    type_ = type;
    flags_ |= kFlagModified | kFlagValueChanged | kFlagTypeChanged;
  } else if (!IsEqualDouble(payload_.d, value)) {
    flags_ |= kFlagModified | kFlagValueChanged;
  }
  // Stored even when IsEqualDouble sees no difference, so the payload is exactly the number given
  // though no change is flagged. For kFloat the double is kept as it is, not rounded to float.
  payload_.d = value;
  return CheckRange();
}

// Flags a payload outside the range of its type but does not correct it. Types not listed, among
// them the 64-bit integers and double, pass.
TypedValue::Result TypedValue::CheckRange() {
  bool inRange = true;
  switch (type_) {
    case kInt8: inRange = payload_.i >= INT8_MIN && payload_.i <= INT8_MAX; break;
    case kUInt8: inRange = payload_.u <= UINT8_MAX; break;
    case kInt16: inRange = payload_.i >= INT16_MIN && payload_.i <= INT16_MAX; break;
    case kUInt16: inRange = payload_.u <= UINT16_MAX; break;
    case kLong: inRange = payload_.i >= INT32_MIN && payload_.i <= INT32_MAX; break;
    case kULong: inRange = payload_.u <= UINT32_MAX; break;
    case kFloat:  // infinities fail, NaN passes
      inRange = std::isnan(payload_.d) || (payload_.d >= -FLT_MAX && payload_.d <= FLT_MAX);
      break;
    default: break;
  }
  if (inRange) {
    return kOk;
  }
  flags_ |= kFlagOutOfRange;
  return kOutOfRange;
}

// --- conversion assignments ---

TypedValue::Result TypedValue::ConvertFrom(Type type, const TypedValue& source, bool strict) {
  Result conversion = kOk;
  Result setter = kOk;
  switch (GetKind(type)) {
    case kKindNone: setter = SetNull(); break;
    // A null source becomes an empty string here with kOk, while for a number type it gives 0 and
    // kNullSource.
    case kKindText: setter = SetText(source.ToString(std::wstring())); break;
    case kKindSigned: {
      const int64_t value = source.ToInt64(&conversion, strict);
      setter = SetInt64(value, type);
      break;
    }
    case kKindUnsigned: {
      const uint64_t value = source.ToUInt64(&conversion, strict);
      setter = SetUInt64(value, type);
      break;
    }
    case kKindFloating: {
      const double value = source.ToDouble(&conversion, strict);
      setter = SetDouble(value, type);
      break;
    }
    default: return kNotConvertible;
  }
  // A conversion error takes precedence over the setter's answer, yet the converted value has been
  // stored by then: 1e300 to kInt64 leaves 0 and returns kOutOfRange. An int 300 to kInt8 converts
  // well and gets kOutOfRange from the setter.
  return conversion != kOk ? conversion : setter;
}

TypedValue::Result TypedValue::ChangeType(Type type) {
  if (IsNullValue()) {
    return kRefused;
  }
  flags_ &= ~uint32_t{kFlagValueChanged | kFlagTypeChanged};
  if (type == type_) {
    return kOk;
  }
  // The old value is not restored on failure: an empty string changed to kLong becomes 0 and the
  // call returns kEmptyText.
  return ConvertFrom(type, *this, true);
}

TypedValue::Result TypedValue::AssignConverted(Type type, const TypedValue& source, bool strict) {
  // A value assigned to itself is a change of type in place, and that is strict whatever the
  // caller passed.
  if (&source == this) {
    return ChangeType(type);
  }
  if (IsNullValue()) {
    return kRefused;
  }
  flags_ &= ~uint32_t{kFlagValueChanged | kFlagTypeChanged};
  return ConvertFrom(type, source, strict);
}

// Writes *value only when it returns true. Unlike GetTypeFromName it compares type names exactly,
// so "Int8" is not found.
bool TypedValue::FromUtf16(std::u16string_view typeName, std::u16string_view text, TypedValue* value) {
  const TypeInfo* found = nullptr;
  for (const TypeInfo& info : kTypes) {
    size_t i = 0;
    while (i < typeName.size() && info.name[i] != 0 && static_cast<wchar_t>(typeName[i]) == info.name[i]) ++i;
    // Both names have to end at the same place; otherwise "int" would match "int8".
    if (i == typeName.size() && info.name[i] == 0) {
      found = &info;
      break;
    }
  }
  // Limits the texts of types other than string so that they fit the stack buffer below; strings
  // may have any length.
  constexpr size_t kLongestNumber = 96;
  // A NUL inside the text is refused, since the value would be cut off there without notice.
  if (!found || text.find(u'\0') != std::u16string_view::npos ||
      (GetKind(found->type) != kKindText && text.size() > kLongestNumber)) {
    return false;
  }
  TypedValue made;
  if (GetKind(found->type) == kKindText) {
    // As SetText does, without the wide copy in between.
    made.type_ = kString;
    if (!text.empty()) {
      made.text_.reset(new wchar_t[text.size() + 1]);
      for (size_t i = 0; i < text.size(); ++i) made.text_[i] = static_cast<wchar_t>(text[i]);
      made.text_[text.size()] = 0;
    }
  } else {
    wchar_t wide[kLongestNumber + 1];
    for (size_t i = 0; i < text.size(); ++i) wide[i] = static_cast<wchar_t>(text[i]);
    wide[text.size()] = 0;
    // The parse result is dropped. True therefore means that the type name was known and the text
    // acceptable in form; a number that does not parse gives 0 of that type.
    made.SetFromText(found->type, wide);
  }
  made.flags_ = 0;
  *value = std::move(made);
  return true;
}

TypedValue::Result TypedValue::SetFromText(Type type, const std::wstring& text) { return SetFromText(type, text.c_str()); }

TypedValue::Result TypedValue::SetFromText(Type type, const wchar_t* text) {
  if (IsNullValue()) {
    return kRefused;
  }
  flags_ &= ~uint32_t{kFlagValueChanged | kFlagTypeChanged};
  Result parse = kOk;
  Result setter = kOk;
  switch (GetKind(type)) {
    case kKindNone: return SetNull();
    case kKindText: return SetText(text);
    case kKindFloating: {
      double value = 0.0;
      // Parsed before the setter runs, because text may point into this value's own buffer, which
      // the setter releases on a change of type. If the parse fails, 0 is stored in the new type
      // and the parse error returned.
      parse = ParseDouble(text, &value, true);
      setter = SetDouble(parse == kOk ? value : 0.0, type);
      break;
    }
    case kKindSigned: {
      int64_t value = 0;
      parse = ParseInt64(text, &value, true);
      setter = SetInt64(parse == kOk ? value : 0, type);
      break;
    }
    case kKindUnsigned: {
      uint64_t value = 0;
      parse = ParseUInt64(text, &value, true);
      setter = SetUInt64(parse == kOk ? value : 0, type);
      break;
    }
    // For a type that cannot be read from text the value becomes null, so that no old content
    // remains next to the error.
    default: SetNull(); return kNotConvertible;
  }
  return parse != kOk ? parse : setter;
}

TypedValue::Result TypedValue::Assign(const TypedValue& source, uint32_t mode) {
  if (IsNullValue()) {
    return kRefused;
  }
  flags_ &= ~uint32_t{kFlagValueChanged | kFlagTypeChanged};
  // The bits of this mask choose what is assigned; the remaining bits of mode are separate options
  // tested one by one.
  const uint32_t choice = mode & kAssignModeMask;
  if (choice == kAssignNothing) {
    return kOk;
  }
  if (choice == 0x200 || choice == 0x600) {
    return kRefused;
  }
  // Only the types are compared here. The held value stays, but its change flags are already
  // cleared.
  if ((mode & kAssignRequireSameType) && source.type_ != type_) {
    return kNotConvertible;
  }
  Result result = kRefused;
  // The target takes the source's type, so no text has to be parsed and strictness would make no
  // difference.
  if (choice == kAssignSourceType || choice == 0x400) {
    result = AssignConverted(source.type_, source, false);
  } else if (choice == kAssignOwnType) {
    // The target keeps its own type and the source is converted to it; this is the one choice that
    // heeds kAssignStrict.
    result = AssignConverted(type_, source, (mode & kAssignStrict) != 0);
  } else {
    return kRefused;
  }
  // Replaces the flags as a whole, including the change flags this assignment has just set. After
  // an error the own flags stay, so that they still describe what happened.
  if (result == kOk && (mode & kAssignCopyFlags)) {
    flags_ = source.flags_;
  }
  return result;
}

// --- copy and move ---

bool TypedValue::Clear() {
  if (IsNullValue()) {
    return false;
  }
  text_.reset();
  payload_.i = 0;
  type_ = kNull;
  flags_ = 0;
  return true;
}

// Flags travel with their values and no change is recorded. A swap with itself succeeds and does
// nothing.
bool TypedValue::Swap(TypedValue& other) {
  if (IsNullValue() || other.IsNullValue()) {
    return false;
  }
  if (&other != this) {
    std::swap(payload_, other.payload_);
    std::swap(text_, other.text_);
    std::swap(type_, other.type_);
    std::swap(flags_, other.flags_);
  }
  return true;
}

bool TypedValue::MoveFrom(TypedValue& source, uint32_t flags) {
  if (IsNullValue() || source.IsNullValue()) {
    return false;
  }
  // Without this test the clean-up below would wipe the value that was just moved.
  if (&source == this) {
    return true;
  }
  text_ = std::move(source.text_);
  payload_ = source.payload_;
  type_ = source.type_;
  flags_ = flags;
  // The source ends as a plain null value without flags, so it can be used again at once.
  source.payload_.i = 0;
  source.type_ = kNull;
  source.flags_ = 0;
  return true;
}

// The flags are passed by value and thus read before the source's are cleared.
bool TypedValue::MoveFrom(TypedValue& source) { return MoveFrom(source, source.flags_); }

// --- comparison ---

int TypedValue::Compare(const TypedValue& other) const {
  const Kind mine = GetKind();
  const Kind theirs = other.GetKind();
  if (mine == kKindNone || theirs == kKindNone) {
    return mine == theirs ? 0 : kNotComparable;
  }
  if (mine == kKindText || theirs == kKindText) {
    return mine == theirs ? CompareTexts(text_.get(), other.text_.get()) : kNotComparable;
  }
  // Chooses the right operand's number type while held already has the left one's. CompareNumbers
  // thus gets both in their own types, and an int64 against a uint64 does not pass through a
  // common type here.
  auto against = [&other, theirs](auto held) -> int {
    if (other.type_ == kFloat) {
      return CompareNumbers(held, static_cast<float>(other.payload_.d));
    }
    switch (theirs) {
      case kKindSigned: return CompareNumbers(held, other.payload_.i);
      case kKindUnsigned: return CompareNumbers(held, other.payload_.u);
      case kKindFloating: return CompareNumbers(held, other.payload_.d);
      default: return kNotComparable;
    }
  };
  // SetDouble may have left a double in a float value that is not rounded to float, so both
  // operands are narrowed first. The type has to be asked before the kind, because float and
  // double share one kind.
  if (type_ == kFloat) {
    return against(static_cast<float>(payload_.d));
  }
  switch (mine) {
    case kKindSigned: return against(payload_.i);
    case kKindUnsigned: return against(payload_.u);
    case kKindFloating: return against(payload_.d);
    default: return kNotComparable;
  }
}

// Stricter than ==, which ignores type and flags.
bool TypedValue::IsIdentical(const TypedValue& other) const {
  return type_ == other.type_ && flags_ == other.flags_ && Compare(other) == 0;
}

bool operator==(const TypedValue& a, const TypedValue& b) { return a.Compare(b) == 0; }
bool operator!=(const TypedValue& a, const TypedValue& b) { return a.Compare(b) != 0; }
// Testing for exactly -1 keeps kNotComparable out: for such a pair !=  is true and the other five
// operators are false. A list that mixes texts and numbers therefore has no usable sort order: 1
// and 2 are ordered, but neither is ordered against "a".
bool operator<(const TypedValue& a, const TypedValue& b) { return a.Compare(b) == -1; }
bool operator>(const TypedValue& a, const TypedValue& b) { return a.Compare(b) == 1; }

bool operator<=(const TypedValue& a, const TypedValue& b) {
  // Two explicit tests instead of c <= 0, so that the outcome does not hang on the sign of
  // kNotComparable.
  const int c = a.Compare(b);
  return c == -1 || c == 0;
}

bool operator>=(const TypedValue& a, const TypedValue& b) {
  const int c = a.Compare(b);
  return c == 1 || c == 0;
}

// Reads the signed member without asking for the type, so the caller must know that the value
// holds a signed number. A null pointer gives INT64_MIN, which a real value may hold as well.
int64_t TypedValue::PayloadInt64(const TypedValue* value) {
  return value ? value->payload_.i : INT64_MIN;
}
double TypedValue::PayloadDouble(const TypedValue* value) {
  return value ? value->payload_.d : 0.0;
}
// Null for a null pointer, but also for an empty string and for values that are not strings. The
// buffer belongs to the value, so the pointer ends with the next change of its text.
const wchar_t* TypedValue::TextOf(const TypedValue* value) {
  return value ? value->text_.get() : nullptr;
}

// --- update of plain variables ---

bool TypedValue::UpdateVariable(bool& variable, bool* anyChanged) const {
  return !IsNullValue() && UpdateFrom(variable, GetBool(variable), anyChanged);
}
bool TypedValue::UpdateVariable(signed char& variable, bool* anyChanged) const {
  return !IsNullValue() &&
         UpdateFrom(variable, static_cast<signed char>(GetInt8(variable)), anyChanged);
}
bool TypedValue::UpdateVariable(short& variable, bool* anyChanged) const {
  return !IsNullValue() && UpdateFrom(variable, static_cast<short>(GetInt16(variable)), anyChanged);
}
bool TypedValue::UpdateVariable(int& variable, bool* anyChanged) const {
  return !IsNullValue() && UpdateFrom(variable, static_cast<int>(GetInt(variable)), anyChanged);
}
bool TypedValue::UpdateVariable(long& variable, bool* anyChanged) const {
  return !IsNullValue() && UpdateFrom(variable, static_cast<long>(GetInt64(variable)), anyChanged);
}
bool TypedValue::UpdateVariable(long long& variable, bool* anyChanged) const {
  return !IsNullValue() &&
         UpdateFrom(variable, static_cast<long long>(GetInt64(variable)), anyChanged);
}
bool TypedValue::UpdateVariable(unsigned char& variable, bool* anyChanged) const {
  return !IsNullValue() &&
         UpdateFrom(variable, static_cast<unsigned char>(GetUInt8(variable)), anyChanged);
}
bool TypedValue::UpdateVariable(unsigned short& variable, bool* anyChanged) const {
  return !IsNullValue() &&
         UpdateFrom(variable, static_cast<unsigned short>(GetUInt16(variable)), anyChanged);
}
bool TypedValue::UpdateVariable(unsigned int& variable, bool* anyChanged) const {
  return !IsNullValue() &&
         UpdateFrom(variable, static_cast<unsigned int>(GetUInt(variable)), anyChanged);
}
bool TypedValue::UpdateVariable(unsigned long& variable, bool* anyChanged) const {
  return !IsNullValue() &&
         UpdateFrom(variable, static_cast<unsigned long>(GetUInt64(variable)), anyChanged);
}
bool TypedValue::UpdateVariable(unsigned long long& variable, bool* anyChanged) const {
  return !IsNullValue() &&
         UpdateFrom(variable, static_cast<unsigned long long>(GetUInt64(variable)), anyChanged);
}
bool TypedValue::UpdateVariable(float& variable, bool* anyChanged) const {
  return !IsNullValue() && UpdateFrom(variable, GetFloat(variable), anyChanged);
}
bool TypedValue::UpdateVariable(double& variable, bool* anyChanged) const {
  return !IsNullValue() && UpdateFrom(variable, GetDouble(variable), anyChanged);
}
bool TypedValue::UpdateVariable(std::wstring& variable, bool* anyChanged) const {
  // Numbers are written into the variable as text and an empty string empties it, while a null
  // value leaves it alone through ToString's default.
  return !IsNullValue() && UpdateFrom(variable, ToString(variable), anyChanged);
}

int64_t GetTimeStamp() { return platform::SystemTime100ns(); }

}  // namespace qv
