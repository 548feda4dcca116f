#pragma once
// qv::TypedValue, the value type of the whole program (parameter values and
// properties, control-item settings, typed file attributes): null, a signed
// or unsigned integer of 1 to 64 bits, a float or double, an error code or a
// wide text, with its type code and a flags word that records what the last
// assignment did. Conversions are range-checked and report Result codes;
// numbers of any kind compare with the tolerances of qv/numbercompare.h.
// Also the program's time stamp, qv::GetTimeStamp.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace qv {

class TypedValue {
 public:
  // Type codes as files store them by name ("int64", "long", ...). The low
  // byte is the kind, bits 8-11 the size class, bit 12 the error type.
  enum Type : uint32_t {
    kNull = 0x0000,    // "null"
    kInt64 = 0x0001,   // "int64"
    kUInt64 = 0x0002,  // "uint64"
    kDouble = 0x0003,  // "double"
    kString = 0x0004,  // "string"
    kBool = 0x0101,    // "bool", 1 bit
    kInt8 = 0x0201,    // "int8"
    kUInt8 = 0x0202,   // "uint8"
    kInt16 = 0x0301,   // "int16"
    kUInt16 = 0x0302,  // "uint16"
    kLong = 0x0401,    // "long", 32 bits
    kULong = 0x0402,   // "ulong", 32 bits
    kFloat = 0x0403,   // "float", held widened to double
    kError = 0x1001,   // "error", a signed 64-bit code
  };

  enum Kind : uint32_t {
    kKindNone = 0,
    kKindSigned = 1,
    kKindUnsigned = 2,
    kKindFloating = 3,
    kKindText = 4
  };

  // Result of a conversion or assignment.
  enum Result : int {
    kOk = 0,
    kTrailingText = 1,    // strict parse stopped before the end (also a text without a number)
    kEmptyText = 2,       // strict parse of an empty or missing text
    kNotConvertible = 3,  // type or kind cannot be converted, or required equal types differ
    kNullSource = 4,      // the source value is null
    kOutOfRange = 5,      // outside the target type's range
    kNumberError = 6,     // the number does not fit 64 bits or the double range
    kRefused = 7,         // the target is NullValue, or the assignment mode forbids it
  };

  // Flags word. Every assignment clears the three last-assignment bits
  // first. kFlagModified and the bits outside 0xF00 persist and travel with
  // copies; the bits outside 0xF00 belong to the value's owner.
  enum Flags : uint32_t {
    kFlagModified = 0x100,      // set with kFlagValueChanged; never cleared by assignments
    kFlagOutOfRange = 0x200,    // the last assignment stored a value outside the type's range
    kFlagValueChanged = 0x400,  // the last assignment changed the value
    kFlagTypeChanged = 0x800,   // the last assignment changed the type
    kLastAssignmentFlags = kFlagOutOfRange | kFlagValueChanged | kFlagTypeChanged,
  };

  // Mode word of Assign; bits 8-11 choose: 0x100 nothing, 0x300 and 0x400
  // the source's type and value, 0x500 the own type with the source's value
  // converted; every other choice is refused.
  enum AssignMode : uint32_t {
    kAssignNothing = 0x100,
    kAssignSourceType = 0x300,
    kAssignOwnType = 0x500,
    kAssignModeMask = 0xF00,
    kAssignRequireSameType = 0x2000,
    kAssignStrict = 0x4000,     // with kAssignOwnType: strict text parsing
    kAssignCopyFlags = 0x8000,  // after success the source's flags word is taken over
  };

  // The shared read-only null that lookups hand out when nothing is found;
  // every mutating operation refuses it (kRefused or false).
  static TypedValue NullValue;

  constexpr TypedValue() = default;
  TypedValue(const TypedValue& other);
  TypedValue(const TypedValue& other, uint32_t flags);
  // Moves leave the source null (a move from NullValue copies it).
  TypedValue(TypedValue&& other) noexcept;

  // Integer constructors by width: int and unsigned int are the 32-bit
  // "long" and "ulong"; long and long long (64 bits here) are "int64",
  // unsigned long and unsigned long long "uint64".
  TypedValue(bool value);
  TypedValue(signed char value);
  TypedValue(short value);
  TypedValue(int value);
  TypedValue(long value);
  TypedValue(long long value);
  TypedValue(unsigned char value);
  TypedValue(unsigned short value);
  TypedValue(unsigned int value);
  TypedValue(unsigned long value);
  TypedValue(unsigned long long value);
  TypedValue(float value);
  TypedValue(double value);
  // Texts; a null pointer gives the empty string.
  TypedValue(const std::wstring& text);
  TypedValue(const std::wstring& text, uint32_t flags);
  TypedValue(const wchar_t* text);
  TypedValue(const wchar_t* text, uint32_t flags);
  // Narrow texts would silently become "bool"; convert them to wide first.
  TypedValue(const char*) = delete;
  // From a type name and a value text, as file readers do: an unknown name
  // gives null; a known one is filled by SetFromText. All flags are cleared
  // afterwards, whatever the parse reported.
  TypedValue(const std::wstring& typeName, const std::wstring& text);
  // The same value from UTF-16 texts as files hold them, without building
  // wide texts for them, where the type name is a name of the table as it
  // stands (lower case) and the text holds no NUL (a number text at most 96
  // units); false otherwise, and the caller takes the constructor above.
  static bool FromUtf16(std::u16string_view typeName, std::u16string_view text, TypedValue* value);

  ~TypedValue() = default;

  // Copies type, flags, payload and text; no effect on itself or NullValue.
  TypedValue& operator=(const TypedValue& other);
  // As MoveFrom(other); no effect on NullValue.
  TypedValue& operator=(TypedValue&& other) noexcept;

  // --- type names and metadata ---
  static std::wstring GetTypeName(Type type);  // empty for codes outside the table
  // Ignores ASCII case; unknown names give kNull and set *notFound (when
  // given) to true; a match leaves it untouched.
  static Type GetTypeFromName(const std::wstring& name, bool* notFound);
  static Kind GetKind(Type type) { return static_cast<Kind>(type & 0xFF); }
  static uint32_t GetBitCount(Type type);
  static uint32_t GetDigits10(Type type);
  static uint32_t GetHexDigits(Type type);
  static double GetEpsilon(Type type);
  static double GetSmallestNormal(Type type);
  // A value of the type holding its bound; a copy of NullValue for null,
  // string, error and codes outside the table.
  static TypedValue GetMinValue(Type type);
  static TypedValue GetMaxValue(Type type);
  static uint32_t GetTypeBit(Type type);
  static bool IsTypeInSet(Type type, uint32_t mask) { return (GetTypeBit(type) & mask) != 0; }

  Type GetType() const { return type_; }
  Kind GetKind() const { return GetKind(type_); }
  bool IsNull() const { return type_ == kNull; }
  bool IsNullValue() const { return this == &NullValue; }

  // --- flags ---
  // Without the three last-assignment bits.
  uint32_t GetFlags() const { return flags_ & ~uint32_t{kLastAssignmentFlags}; }
  // The whole word, last-assignment bits included.
  uint32_t GetFlagsWord() const { return flags_; }
  bool HasChanged() const { return (flags_ & kFlagValueChanged) != 0; }
  bool HasTypeChanged() const { return (flags_ & kFlagTypeChanged) != 0; }
  bool IsOutOfRange() const { return (flags_ & kFlagOutOfRange) != 0; }
  void ClearChangeFlags();
  // True when the word changed; false on NullValue.
  bool SetFlags(uint32_t mask);
  bool ClearFlags(uint32_t mask);
  bool ToggleFlags(uint32_t mask);  // true when mask is not 0
  bool ClearAllFlags();             // true when the word was not 0

  // --- text access ---
  bool IsString() const { return type_ == kString; }
  uint32_t GetTextLength() const;
  bool IsEmptyText() const;
  // The text, or none (null) for other types and the empty string.
  const wchar_t* GetTextPointer() const { return text_.get(); }
  // Empties a string (kFlagModified | kFlagValueChanged when it was not
  // empty); true when the flags word changed.
  bool ClearText();
  bool TextEquals(const std::wstring& text) const;
  bool TextEqualsNoCase(const std::wstring& text) const;  // ASCII case

  // --- typed getters: the default on any failure ---
  bool GetBool(bool defaultValue) const;
  double GetDouble(double defaultValue) const;
  float GetFloat(float defaultValue) const;
  int8_t GetInt8(int8_t defaultValue) const;
  int16_t GetInt16(int16_t defaultValue) const;
  int32_t GetInt(int32_t defaultValue) const;
  int32_t GetLong(int32_t defaultValue) const;  // "long" is 32 bits
  int64_t GetInt64(int64_t defaultValue) const;
  uint8_t GetUInt8(uint8_t defaultValue) const;
  uint16_t GetUInt16(uint16_t defaultValue) const;
  uint32_t GetUInt(uint32_t defaultValue) const;
  uint32_t GetULong(uint32_t defaultValue) const;  // "ulong" is 32 bits
  uint64_t GetUInt64(uint64_t defaultValue) const;
  // Numbers in decimal, floating values with 16 significant digits and the
  // calling thread's decimal point, strings their text; the default for null.
  std::wstring ToString(const std::wstring& defaultValue = std::wstring()) const;
  // -1, 0 or 1 (floating values within the process-wide absolute double
  // tolerance count as 0); the default for NaN, null and strings.
  int Sign(int defaultValue) const;

  // --- conversions with a result code (result may be null) ---
  double ToDouble(Result* result, bool strict) const;
  // Floating values round as value + 0.5 truncated toward zero (2.5 gives 3,
  // -1.7 gives -1); NaN and values beyond the range give kOutOfRange and 0.
  int64_t ToInt64(Result* result, bool strict) const;
  uint64_t ToUInt64(Result* result, bool strict) const;
  // Strict; kOutOfRange when the value lies outside [lo, hi]; the unbounded
  // value is returned.
  int64_t ToInt64InRange(Result* result, int64_t lo, int64_t hi) const;
  uint64_t ToUInt64InRange(Result* result, uint64_t hi) const;

  // Text parsers of the conversions. A missing or empty text gives
  // kEmptyText when strict, kOk when lax; kNumberError beyond the range;
  // kTrailingText when strict and the number does not end the text. The
  // value is written only on kOk. Doubles take infinity and NaN words and
  // the 1.#INF forms, in the calling thread's locale (hold a CLocaleGuard
  // for files); ParseUInt64 takes a leading "#" or "0x" as hexadecimal.
  static Result ParseDouble(const wchar_t* text, double* value, bool strict);
  static Result ParseInt64(const wchar_t* text, int64_t* value, bool strict);
  static Result ParseUInt64(const wchar_t* text, uint64_t* value, bool strict);

  // --- setters; NullValue gives kRefused ---
  Result SetNull();
  Result SetText(const wchar_t* text);
  Result SetText(const std::wstring& text);
  // For signed, unsigned and floating types respectively (kNotConvertible
  // for another kind); the range of narrow types is checked after storing:
  // kOutOfRange and kFlagOutOfRange, the value stays stored.
  Result SetInt64(int64_t value, Type type = kInt64);
  Result SetUInt64(uint64_t value, Type type = kUInt64);
  // The value counts as unchanged when equal within the process-wide double
  // tolerance; the payload takes the new value in any case.
  Result SetDouble(double value, Type type = kDouble);

  // --- conversion assignments ---
  // Converts in place (strict for texts). The converted value is stored
  // even when the conversion failed: "abc" to int64 becomes 0 with
  // kTrailingText.
  Result ChangeType(Type type);
  Result AssignConverted(Type type, const TypedValue& source, bool strict);
  Result AssignAsSourceType(const TypedValue& source) {
    return AssignConverted(source.type_, source, false);
  }
  Result AssignAsOwnType(const TypedValue& source, bool strict) {
    return AssignConverted(type_, source, strict);
  }
  Result SetFromText(Type type, const std::wstring& text);
  Result SetFromText(Type type, const wchar_t* text);  // up to the first NUL
  Result Assign(const TypedValue& source, uint32_t mode);

  // --- copy and move ---
  bool Clear();  // null with flags 0; false on NullValue
  bool Swap(TypedValue& other);
  // Takes type, payload and text of source with the given flags word and
  // leaves source null with flags 0; false when either is NullValue.
  bool MoveFrom(TypedValue& source, uint32_t flags);
  bool MoveFrom(TypedValue& source);  // keeps the source's flags word

  // --- comparison ---
  // Null with null 0; strings by code units; numbers by the tolerance
  // rules; anything else (null with non-null, text with number, NaN)
  // kNotComparable.
  int Compare(const TypedValue& other) const;
  bool IsIdentical(const TypedValue& other) const;  // same type, same flags word, Compare 0

  // Readers that accept a missing value: the smallest int64, 0.0 and none.
  static int64_t PayloadInt64(const TypedValue* value);
  static double PayloadDouble(const TypedValue* value);
  static const wchar_t* TextOf(const TypedValue* value);

  // --- update of plain variables ---
  // The variable receives the matching getter's result with its current
  // content as default; true when that changed it (floating values compared
  // exactly, so NaN always counts), which also sets *anyChanged (never
  // cleared). NullValue leaves the variable alone and gives false.
  bool UpdateVariable(bool& variable, bool* anyChanged = nullptr) const;
  bool UpdateVariable(signed char& variable, bool* anyChanged = nullptr) const;
  bool UpdateVariable(short& variable, bool* anyChanged = nullptr) const;
  bool UpdateVariable(int& variable, bool* anyChanged = nullptr) const;
  bool UpdateVariable(long& variable, bool* anyChanged = nullptr) const;
  bool UpdateVariable(long long& variable, bool* anyChanged = nullptr) const;
  bool UpdateVariable(unsigned char& variable, bool* anyChanged = nullptr) const;
  bool UpdateVariable(unsigned short& variable, bool* anyChanged = nullptr) const;
  bool UpdateVariable(unsigned int& variable, bool* anyChanged = nullptr) const;
  bool UpdateVariable(unsigned long& variable, bool* anyChanged = nullptr) const;
  bool UpdateVariable(unsigned long long& variable, bool* anyChanged = nullptr) const;
  bool UpdateVariable(float& variable, bool* anyChanged = nullptr) const;
  bool UpdateVariable(double& variable, bool* anyChanged = nullptr) const;
  bool UpdateVariable(std::wstring& variable, bool* anyChanged = nullptr) const;

 private:
  union Payload {
    int64_t i;
    uint64_t u;
    double d;
  };

  void TakeText(const wchar_t* text, size_t length);
  Result CheckRange();
  Result ConvertFrom(Type type, const TypedValue& source, bool strict);

  Payload payload_{0};
  std::unique_ptr<wchar_t[]> text_;  // strings only; none is the empty text
  Type type_ = kNull;
  uint32_t flags_ = 0;
};

bool operator==(const TypedValue& a, const TypedValue& b);
bool operator!=(const TypedValue& a, const TypedValue& b);
bool operator<(const TypedValue& a, const TypedValue& b);
bool operator>(const TypedValue& a, const TypedValue& b);
bool operator<=(const TypedValue& a, const TypedValue& b);
bool operator>=(const TypedValue& a, const TypedValue& b);

// Current UTC time as 100-ns intervals since 1601-01-01, the time base of
// the communication threads and the oscilloscope sample store.
int64_t GetTimeStamp();

}  // namespace qv
