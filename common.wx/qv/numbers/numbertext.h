#pragma once
// Wide texts to numbers and numbers to wide texts: integer, unsigned and
// double parsers with radix markers, infinity and NaN words and metric
// prefixes, a classifier of number texts, the printers of typed values, and
// the scope object that gives a thread the "C" number conventions.
//
// The parsers take NUL-terminated wide texts (a null pointer is a missing
// text), never throw, and leave the caller's errno as it was. A range error
// (beyond 64 bits, beyond the double range) is the only failure besides a
// missing text; a text without a number is no failure but reads as 0 and
// is not complete.

#include <cerrno>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/locale.h"
#include "platform/syserror.h"

namespace qv {

// Result of an integer parse. consumed counts characters from the start of
// the given text; complete means the conversion stopped at the text's end.
struct IntegerParseResult {
  IntegerParseResult() = default;
  explicit IntegerParseResult(int64_t defaultValue) : value(defaultValue) {}

  int64_t value = 0;
  uint32_t consumed = 0;
  uint32_t base = 10;
  bool failed = true;
  bool complete = false;
  bool outOfWidth = false;  // the value did not fit the requested bit width
};

struct UnsignedParseResult {
  UnsignedParseResult() = default;
  explicit UnsignedParseResult(uint64_t defaultValue) : value(defaultValue) {}

  uint64_t value = 0;
  uint32_t consumed = 0;
  uint32_t base = 10;
  bool failed = true;
  bool complete = false;
};

struct DoubleParseResult {
  explicit DoubleParseResult(double defaultValue = 0.0) : value(defaultValue) {}

  double value;
  uint32_t consumed = 0;
  bool failed = true;
  bool complete = false;
};

// A text that marks the base of the digits before it (suffix, "1Fh") or
// after it (prefix, "0x1F"); matched ignoring ASCII letter case. An empty
// marker (base 0) is skipped by every search.
struct RadixMarker {
  enum Position : uint32_t { kPrefix = 0, kSuffix = 1 };
  static constexpr uint32_t kMaxLength = 15;

  RadixMarker() = default;
  // Texts that are empty, longer than 15 characters or start with NUL give
  // the empty marker.
  RadixMarker(const wchar_t* text, uint32_t base, Position position);
  RadixMarker(wchar_t c, uint32_t base, Position position);
  RadixMarker(wchar_t c1, wchar_t c2, uint32_t base, Position position);

  bool IsEmpty() const { return base == 0; }
  // The text begins with the marker.
  bool Matches(const wchar_t* text) const;

  wchar_t text[kMaxLength + 1] = {};
  uint32_t length = 0;
  uint32_t base = 0;
  Position position = kPrefix;
};

// Ordered list of radix markers. Built-in sets:
//   0: prefixes 0X 16, 0H 16, 0O 8, 0B 2
//   1: suffixes X 16, H 16, O 8, B 2
//   2: prefixes #X 16, #H 16, #O 8, #B 2
class RadixMarkers {
 public:
  enum BuiltIn : int { kCPrefixes = 0, kSuffixes = 1, kHashPrefixes = 2 };

  RadixMarkers() = default;
  explicit RadixMarkers(int builtInSet);
  explicit RadixMarkers(const RadixMarker& marker);

  RadixMarkers& Add(const RadixMarker& marker);
  RadixMarkers& Add(const RadixMarkers& markers);
  // Unknown set numbers add nothing.
  RadixMarkers& AddBuiltIn(int builtInSet);

  const std::vector<RadixMarker>& Markers() const { return markers_; }
  bool IsEmpty() const { return markers_.empty(); }

 private:
  std::vector<RadixMarker> markers_;
};

// Flags of TextToDouble.
enum DoubleTextFlags : uint32_t {
  kDoubleInCLocale = 0x1,  // "." as decimal point whatever the thread's locale
  kDoubleSpecialWords =
      0x2,  // leading infinity and NaN words ("inf", "-Infinity", "nan(ind)", "qnan", ...)
  kDoubleHashForms = 0x4,     // the old run-time forms behind a number: 1.#INF, -1.#IND, 1.#QNAN
  kDoubleMetricPrefix = 0x8,  // an SI prefix right behind the number scales it: 4.7k, 10u, 3m
};

// Signed integer in the base (0: the C prefixes decide). Base 16 without a
// "-" reads the 64-bit pattern (16 F give -1). Leading white space counts in
// consumed. A missing text gives value 0, failed; a range error the default,
// failed.
IntegerParseResult TextToInteger(const wchar_t* text, uint32_t base, int64_t defaultValue = 0);
IntegerParseResult TextToInteger(const std::wstring& text, uint32_t base, int64_t defaultValue = 0);

// Unsigned integer; a leading "#" and/or "0x" selects base 16 (consumed
// counts from behind them). A "-" negates modulo 2^64, as wcstoull does.
UnsignedParseResult TextToUnsigned(const wchar_t* text, uint32_t base, uint64_t defaultValue = 0);
UnsignedParseResult TextToUnsigned(const std::wstring& text, uint32_t base,
                                   uint64_t defaultValue = 0);

// Integer whose base follows from a prefix or suffix marker of the list (base
// 10 without one). With bits 2..63, hexadecimal values are two's complement
// of that width: with 8 bits 0xFF is -1 and 0x1FF fails (outOfWidth).
IntegerParseResult TextToIntegerWithMarkers(const wchar_t* text, const RadixMarkers& markers,
                                            uint32_t bits, int64_t defaultValue = 0);
IntegerParseResult TextToIntegerWithMarkers(const std::wstring& text, const RadixMarkers& markers,
                                            uint32_t bits, int64_t defaultValue = 0);
UnsignedParseResult TextToUnsignedWithMarkers(const wchar_t* text, const RadixMarkers& markers,
                                              uint64_t defaultValue = 0);
UnsignedParseResult TextToUnsignedWithMarkers(const std::wstring& text, const RadixMarkers& markers,
                                              uint64_t defaultValue = 0);

// Double with the flags above; without kDoubleInCLocale in the calling
// thread's locale. Subnormal numbers are read; numbers beyond the double
// range and non-zero numbers below its smallest subnormal fail with the
// default.
DoubleParseResult TextToDouble(const wchar_t* text, uint32_t flags, double defaultValue = 0.0);
DoubleParseResult TextToDouble(const std::wstring& text, uint32_t flags, double defaultValue = 0.0);

// Classes of ClassifyNumberText.
enum NumberTextClass : int {
  kNotANumber = 0,
  kPositiveInfinity = 1,
  kNegativeInfinity = 2,
  kNaN = 3,
  kNegativeNaN = 4,
  kNumber = 5,
  kNegativeNumber = 6,
};

// What kind of number the text begins with. separator (may be null) gives
// the decimal separator; when it points at NUL, a "." or "," found after the
// digits is accepted and written back. consumed (may be null) receives the
// length of the number (0 for class 0). The 8-bit form gives the end instead.
int ClassifyNumberText(const wchar_t* text, wchar_t* separator, uint32_t* consumed);
int ClassifyNumberText(const char* text, char* separator, const char** end);

// Factor of the SI prefix the text begins with ("k" 1e3, "u" or U+00B5
// 1e-6, "da" 1e1, ...; letter case matters); 1.0 and length 0 for none.
double GetMetricPrefixFactor(const wchar_t* text, uint32_t* length);
double GetMetricPrefixFactor(const wchar_t* text);

// 0-9 for digits, 10-35 for A-Z and a-z, -1 otherwise.
int DigitValue(wchar_t c);
// 0-15 for hexadecimal digits, `invalid` otherwise.
uint8_t HexDigitValue(wchar_t c, uint8_t invalid);
// First character that is not a digit of the base; null for a missing text
// or a base outside 2..36.
const wchar_t* SkipDigits(uint32_t base, const wchar_t* text);
// First character that is not white space (iswspace); null stays null.
const wchar_t* SkipWhiteSpace(const wchar_t* text);
// Length of the first word of the list that the text begins with, ignoring
// ASCII case; 0 when none.
uint32_t MatchWordList(const wchar_t* text, const wchar_t* const* words, uint32_t count);
// The first n characters are equal ignoring ASCII case (a text that ends
// together with the prefix matches); false for a missing text or n = 0.
bool StartsWithNoCase(const wchar_t* text, const wchar_t* prefix, uint32_t n);

// "%.16g" of the value: 16 significant digits, trailing zeros dropped, the
// exponent form below 1e-4 and from 1e16; "inf", "-inf", "nan". The decimal
// point is the calling thread's.
std::wstring DoubleToText(double value);
// A text that reads back as the same double: "%.16g" where that does,
// else "%.17g"; "." whatever the locale; "inf", "-inf", "nan". For files
// that keep values.
std::wstring DoubleToExactText(double value);
// The same text in ASCII into `out`, which has room for kExactTextChars;
// its length.
constexpr size_t kExactTextChars = 32;
size_t DoubleToExactChars(double value, char* out);
// "%.7g" of the value.
std::wstring FloatToText(float value);
std::wstring Int64ToText(int64_t value);
std::wstring UInt64ToText(uint64_t value);

// Keeps the caller's errno out of a C runtime conversion or math call.
using ErrnoScope = platform::ErrnoScope;

// Scope object that gives the calling thread the "C" conventions (decimal
// point ".") while files with numbers are read or written. Only the calling
// thread is switched: other threads convert with their own locale
// meanwhile. Guards nest; each restores what was in force at its start.
class CLocaleGuard {
 public:
  // The category codes of the callers: 0 all categories, 4 the conventions
  // of numbers. LC_ALL and LC_NUMERIC of <clocale> mean the same; any other
  // code switches all categories.
  static constexpr int kAllCategories = 0;
  static constexpr int kNumberCategory = 4;

  explicit CLocaleGuard(int category = kAllCategories);
  ~CLocaleGuard();
  CLocaleGuard(const CLocaleGuard&) = delete;
  CLocaleGuard& operator=(const CLocaleGuard&) = delete;

  // With restore off the thread keeps "C" after the guard ends. Possible
  // (true) only when the switch took place.
  bool SetRestore(bool restore);
  int GetCategory() const { return category_; }
  bool IsActive() const { return active_; }

 private:
  int category_;
  platform::ThreadLocaleSwitch switch_;
  bool active_ = false;
  bool restore_ = false;
};

}  // namespace qv
