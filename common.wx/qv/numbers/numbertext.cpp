/*
 * Turns number texts into values and values into texts. The integer parsers run one C runtime call
 * and store its outcome through a shared helper; the marker parsers first choose a base, pass the
 * bare digits to the plain parsers, then shift the consumed count back to the whole text. The
 * double parser tries words, then a fast decimal path, then the runtime, and looks last at what
 * stands behind the number. Printing goes through std::to_chars into a small buffer that is
 * widened afterwards. Decimal points follow the calling thread's locale, which the guard at the
 * end can switch to "C".
 */
#include "qv/numbers/numbertext.h"

#include <cerrno>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstring>
#include <cwchar>
#include <cwctype>
#include <limits>

#include "platform/syserror.h"
#include "qv/numbers/bits.h"

namespace qv {

namespace {

// The length must equal the length of the text, because the matchers compare and report exactly
// that many characters.
struct Word {
  const wchar_t* text;  // lower case
  uint32_t length;
};

// Tried in this order; the first word the text begins with wins.
constexpr Word kInfinityWords[] = {{L"infinity", 8}, {L"inf", 3}};
// The four-letter forms stand before "nan"; otherwise "nanq" would match as "nan" and leave the
// "q" unread.
constexpr Word kNaNWords[] = {{L"snan", 4}, {L"qnan", 4}, {L"nan%", 4}, {L"nanq", 4},
                              {L"nans", 4}, {L"nan", 3},  {L"ind", 3}};

// Folds A to Z and nothing else, so matching does not depend on the locale.
inline wchar_t LowerAscii(wchar_t c) {
  return (c >= L'A' && c <= L'Z') ? static_cast<wchar_t>(c + 32) : c;
}

template <typename Ch>
inline wchar_t Widen(Ch c) {
  if constexpr (sizeof(Ch) == 1) {
    // Going through unsigned char keeps bytes from 0x80 up in 0x80..0xFF; a signed char would be
    // sign-extended to a quite different wide character.
    return static_cast<wchar_t>(static_cast<unsigned char>(c));
  } else {
    return c;
  }
}

template <typename Ch>
inline bool IsDecimalDigit(Ch c) {
  return c >= '0' && c <= '9';
}

// Never reads past the end of the text: a NUL in the text against a letter of the word is a
// mismatch and ends the loop.
template <typename Ch>
bool StartsWithWord(const Ch* text, const wchar_t* word, uint32_t n) {
  for (uint32_t i = 0; i < n; ++i) {
    const wchar_t a = LowerAscii(Widen(text[i]));
    if (a != LowerAscii(word[i])) {
      return false;
    }
    // Both sides have ended before n characters, which counts as a match. It happens when the
    // caller's n is larger than the length of the word.
    if (a == 0) {
      return true;
    }
  }
  return true;
}

// Length of the first word of the list that the text begins with, 0 for
// none; numbers are turned away at their first character.
template <typename Ch, size_t N>
uint32_t MatchWords(const Ch* text, const Word (&words)[N]) {
  const wchar_t first = LowerAscii(Widen(text[0]));
  for (const Word& word : words) {
    if (word.text[0] == first && StartsWithWord(text, word.text, word.length)) {
      return word.length;
    }
  }
  return 0;
}

// What may follow a NaN word: a run of decimal digits ("1.#QNAN0"), or a
// group from "(" up to and including the next ")" ("nan(ind)").
template <typename Ch>
const Ch* SkipNaNTail(const Ch* p) {
  if (*p == '(') {
    ++p;
    while (*p != 0 && *p != ')') {
      ++p;
    }
    // Without a closing parenthesis the tail reaches to the end of the text, so "nan(ind" is taken
    // whole.
    return *p == ')' ? p + 1 : p;
  }
  while (IsDecimalDigit(*p)) {
    ++p;
  }
  return p;
}

uint32_t Distance(const wchar_t* from, const wchar_t* to) {
  return static_cast<uint32_t>(to - from);
}

// Negates in unsigned arithmetic because -INT64_MIN does not fit and would be undefined. The bit
// pattern 0x8000000000000000 comes out unchanged.
int64_t Negate(int64_t value) {
  return static_cast<int64_t>(uint64_t{0} - static_cast<uint64_t>(value));
}

bool IsValidBase(uint32_t base) { return base == 0 || (base >= 2 && base <= 36); }

struct MetricPrefix {
  wchar_t symbol;
  int exponent;
  double factor;
};

constexpr MetricPrefix kMetricPrefixes[] = {
    {L'Y', 24, 1e24},   {L'Z', 21, 1e21},      {L'E', 18, 1e18},   {L'P', 15, 1e15},
    {L'T', 12, 1e12},   {L'G', 9, 1e9},        {L'M', 6, 1e6},     {L'k', 3, 1e3},
    {L'h', 2, 1e2},     {L'd', -1, 1e-1},      {L'c', -2, 1e-2},   {L'm', -3, 1e-3},
    {L'u', -6, 1e-6},   {L'\u00B5', -6, 1e-6}, {L'n', -9, 1e-9},   {L'p', -12, 1e-12},
    {L'f', -15, 1e-15}, {L'a', -18, 1e-18},    {L'z', -21, 1e-21}, {L'y', -24, 1e-24},
};
// Found by its two letters in FindMetricPrefix, not through the table, where "a" means 1e-18.
constexpr MetricPrefix kDeca = {L'a', 1, 1e1};  // "da"

// Exact powers of ten up to 1e22; 1e23 and 1e24 are the nearest doubles.
constexpr double kPowersOf10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,
                                  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15, 1e16, 1e17,
                                  1e18, 1e19, 1e20, 1e21, 1e22, 1e23, 1e24};

const MetricPrefix* FindMetricPrefix(const wchar_t* text, uint32_t* length) {
  *length = 0;
  if (!text) {
    return nullptr;
  }
  // Must come before the table, whose "d" would match first: "5da" is 50, while "5d" is 0.5.
  if (text[0] == L'd' && text[1] == L'a') {
    *length = 2;
    return &kDeca;
  }
  for (const MetricPrefix& prefix : kMetricPrefixes) {
    if (text[0] == prefix.symbol) {
      *length = 1;
      return &prefix;
    }
  }
  return nullptr;
}

// Applies a metric prefix. Small prefixes divide by the exact power of ten
// so that "10u" gives the same double as "10e-6" (multiplying by the inexact
// 1e-6 would give 9.999999999999999e-06).
double ScaleByPrefix(double value, const MetricPrefix& prefix) {
  if (prefix.exponent >= 0) {
    return value * prefix.factor;
  }
  // The index is the positive exponent, so kPowersOf10 has to reach as far as the smallest prefix:
  // "y" with -24 uses the last entry.
  return value / kPowersOf10[-prefix.exponent];
}

// Plain decimal numbers ("-12.5e3") in "." convention are converted by
// std::from_chars, correctly rounded like wcstod and several times faster.
// Anything else (white space, hexadecimal, words, long texts, range
// errors) returns false and goes to the runtime.
bool FastDecimalToDouble(const wchar_t* text, double* value, const wchar_t** end) {
  constexpr size_t kMaxChars = 96;
  char buffer[kMaxChars];
  size_t n = 0;
  const wchar_t* p = text;
  // The sign is kept out of the buffer, since std::from_chars accepts no leading "+", and is
  // applied to the result at the end, so that "-0" still gives negative zero.
  const bool negative = *p == L'-';
  if (*p == L'-' || *p == L'+') {
    ++p;
  }
  bool nonZeroDigit = false;
  size_t digits = 0;
  // Copies a run of digits and advances p. It gives false when the buffer is full, so a long text
  // goes to the runtime instead of being cut off.
  auto copyDigits = [&]() {
    while (IsDecimalDigit(*p)) {
      if (n == kMaxChars) {
        return false;
      }
      nonZeroDigit |= *p != L'0';
      buffer[n++] = static_cast<char>(*p++);
      ++digits;
    }
    return true;
  };
  if (!copyDigits()) {
    return false;
  }
  // In "0x1p3" the digits stop after the "0"; without this test the text would read as 0 with the
  // "x" left over.
  if (*p == L'x' || *p == L'X') {
    return false;  // hexadecimal floating point
  }
  if (*p == L'.') {
    if (n == kMaxChars) {
      return false;
    }
    buffer[n++] = '.';
    ++p;
    if (!copyDigits()) {
      return false;
    }
  }
  // Covers texts such as "-", "." and "inf", and also leading white space, at which the digit loop
  // stops at once.
  if (digits == 0) {
    return false;
  }
  if (*p == L'e' || *p == L'E') {
    const wchar_t* q = p + 1;
    if (*q == L'+' || *q == L'-') {
      ++q;
    }
    // An "e" without digits behind it does not belong to the number: "5em" reads as 5 and ends
    // before the "e". This also leaves the "E" of "5E" to be read as a metric prefix.
    if (IsDecimalDigit(*q)) {
      // Room for "e-"; the digits check their own room in copyDigits.
      if (n + 2 > kMaxChars) {
        return false;
      }
      buffer[n++] = 'e';
      if (p[1] == L'-') {
        buffer[n++] = '-';
      }
      p = q;
      // Digits of the exponent must not count as non-zero digits of the number. Otherwise "0e5"
      // would look like an underflow to 0 in the test below and be refused.
      const bool mantissaNonZero = nonZeroDigit;
      if (!copyDigits()) {
        return false;
      }
      nonZeroDigit = mantissaNonZero;
    }
  }
  double result = 0.0;
  // The buffer holds nothing but the number, so the conversion has to use all of it. An infinite
  // result, or 0 from non-zero digits as "1e-400" may give, is left to the runtime, which reports
  // the range error.
  const std::from_chars_result r = std::from_chars(buffer, buffer + n, result);
  if (r.ec != std::errc() || r.ptr != buffer + n || std::isinf(result) ||
      (result == 0.0 && nonZeroDigit)) {
    return false;
  }
  *value = negative ? -result : result;
  *end = p;
  return true;
}

// Widens ASCII output of std::to_chars and puts the given decimal point in place of ".". N must
// cover the longest text, as characters beyond it are dropped.
template <size_t N>
std::wstring Widened(const char* begin, const char* end, char decimalPoint) {
  wchar_t buffer[N];
  size_t n = 0;
  for (const char* p = begin; p != end && n < N; ++p) {
    buffer[n++] = *p == '.' ? static_cast<wchar_t>(decimalPoint) : static_cast<wchar_t>(*p);
  }
  return std::wstring(buffer, n);
}

// "%.*g" of the value: std::to_chars gives exactly the printf text of the
// "C" locale, then the thread's decimal point goes in; a decimal point that
// is not one ASCII character leaves the work to swprintf.
std::wstring FormatGeneral(double value, int precision) {
  const char decimalPoint = platform::ThreadDecimalPoint();
  if (decimalPoint != 0) {
    char buffer[64];
    const std::to_chars_result r = std::to_chars(buffer, buffer + sizeof(buffer), value,
                                                 std::chars_format::general, precision);
    if (r.ec == std::errc()) {
      return Widened<64>(buffer, r.ptr, decimalPoint);
    }
  }
  wchar_t buffer[256];
  const int n = std::swprintf(buffer, 256, L"%.*g", precision, value);
  // swprintf returns a negative number on failure, which becomes an empty text.
  return n > 0 ? std::wstring(buffer, static_cast<size_t>(n)) : std::wstring();
}

template <typename T>
std::wstring IntegerText(T value) {
  // The longest texts, "-9223372036854775808" and "18446744073709551615", have 20 characters, so
  // the conversion cannot run out of room.
  char buffer[24];
  const std::to_chars_result r = std::to_chars(buffer, buffer + sizeof(buffer), value);
  return Widened<24>(buffer, r.ptr, '.');
}

// Steps through the characters without computing a value, for wide and 8-bit texts alike. It skips
// no white space, so " 5" is not a number. The end stays at the start of the text for every result
// of kNotANumber.
template <typename Ch>
int Classify(const Ch* text, Ch* separator, const Ch** end) {
  *end = text;
  if (!text) {
    return kNotANumber;
  }
  const Ch* p = text;
  const bool negative = *p == '-';
  if (*p == '-' || *p == '+') {
    ++p;
  }
  if (const uint32_t n = MatchWords(p, kInfinityWords)) {
    *end = p + n;
    return negative ? kNegativeInfinity : kPositiveInfinity;
  }
  if (const uint32_t n = MatchWords(p, kNaNWords)) {
    *end = SkipNaNTail(p + n);
    return negative ? kNegativeNaN : kNaN;
  }
  // Counts the digits on both sides of the separator together, so "5." and ".5" are numbers and
  // "." is not.
  size_t digits = 0;
  while (IsDecimalDigit(*p)) {
    ++p;
    ++digits;
  }
  // A given separator is the sole one accepted: with "," the text "1.5" ends after the "1". With a
  // null pointer or a NUL both "." and "," are accepted.
  const Ch wanted = separator ? *separator : Ch(0);
  Ch found = 0;
  if (wanted != 0 ? *p == wanted : (*p == '.' || *p == ',')) {
    found = *p++;
    while (IsDecimalDigit(*p)) {
      ++p;
      ++digits;
    }
  }
  if (digits == 0) {
    return kNotANumber;
  }
  if (*p == 'e' || *p == 'E') {
    const Ch* q = p + 1;
    if (*q == '+' || *q == '-') {
      ++q;
    }
    // Here an "e" without digits rejects the whole text, so "5em" is not a number, although
    // FastDecimalToDouble reads 5 from it.
    if (!IsDecimalDigit(*q)) {
      return kNotANumber;
    }
    while (IsDecimalDigit(*q)) {
      ++q;
    }
    p = q;
  }
  int result = negative ? kNegativeNumber : kNumber;
  // The hash forms replace the class but keep the sign of the number: "-1.#INF" is
  // kNegativeInfinity. A "#" without a known word behind it is not consumed, so "5#" is a number
  // of length 1.
  if (*p == '#') {
    if (const uint32_t n = MatchWords(p + 1, kInfinityWords)) {
      p += 1 + n;
      result = negative ? kNegativeInfinity : kPositiveInfinity;
    } else if (const uint32_t n = MatchWords(p + 1, kNaNWords)) {
      p += 1 + n;
      result = negative ? kNegativeNaN : kNaN;
    }
  }
  // Written back only when a separator was found, the caller passed a NUL to fill and the text
  // proved to be a number.
  if (found != 0 && separator && *separator == 0) {
    *separator = found;
  }
  *end = p;
  return result;
}

// Stores what a conversion gave: consumed counts from the start of the
// whole text; a runtime error leaves the default and the failed flag.
template <typename Result, typename Value>
Result StoreConversion(Result result, const wchar_t* text, const wchar_t* end, bool error,
                       Value value, Value defaultValue) {
  // The stopping point is stored even when the conversion failed: "99999999999999999999" has
  // consumed 20 and is complete, yet failed.
  result.consumed = Distance(text, end);
  result.complete = *end == 0;
  if (error) {
    result.value = defaultValue;
  } else {
    result.value = value;
    // The result structures start with failed set, so success has to clear it.
    result.failed = false;
  }
  return result;
}

// One runtime conversion with the caller's errno kept out of it.
template <typename Result, typename Value, typename Conversion>
Result RunConversion(Result result, const wchar_t* text, const wchar_t* start, Value defaultValue,
                     Conversion convert) {
  // Starts at the first character to convert, which may lie behind white space or a base mark,
  // while consumed is counted from text.
  wchar_t* end = const_cast<wchar_t*>(start);
  Value value{};
  int error = 0;
  {
    ErrnoScope errnoScope;
    value = convert(&end);
    // Read while the scope object still exists. An overflow gives the largest or smallest value,
    // which looks like an ordinary result, so errno alone tells the two apart.
    error = errnoScope.Error();
  }
  return StoreConversion(result, text, end, error != 0, value, defaultValue);
}

}  // namespace

// --- radix markers ---

RadixMarker::RadixMarker(const wchar_t* markerText, uint32_t markerBase, Position markerPosition) {
  // Each early return leaves the member defaults, and base 0 is what makes the marker empty.
  if (!markerText || markerText[0] == 0) {
    return;
  }
  const size_t n = std::wcslen(markerText);
  if (n > kMaxLength) {
    return;
  }
  // At most 15 characters are copied into a zeroed array of 16, so the text stays terminated.
  std::wmemcpy(text, markerText, n);
  length = static_cast<uint32_t>(n);
  base = markerBase;
  position = markerPosition;
}

RadixMarker::RadixMarker(wchar_t c, uint32_t markerBase, Position markerPosition) {
  // A NUL character makes an empty text and so the empty marker.
  const wchar_t markerText[2] = {c, 0};
  *this = RadixMarker(markerText, markerBase, markerPosition);
}

RadixMarker::RadixMarker(wchar_t c1, wchar_t c2, uint32_t markerBase, Position markerPosition) {
  // With NUL as second character this is a marker of one character; with NUL as first it is the
  // empty marker.
  const wchar_t markerText[3] = {c1, c2, 0};
  *this = RadixMarker(markerText, markerBase, markerPosition);
}

bool RadixMarker::Matches(const wchar_t* subject) const {
  return base != 0 && subject && StartsWithNoCase(subject, text, length);
}

RadixMarkers::RadixMarkers(int builtInSet) { AddBuiltIn(builtInSet); }

RadixMarkers::RadixMarkers(const RadixMarker& marker) { Add(marker); }

RadixMarkers& RadixMarkers::Add(const RadixMarker& marker) {
  // The order of adding is the order of searching, and for prefixes the first match wins.
  markers_.push_back(marker);
  return *this;
}

RadixMarkers& RadixMarkers::Add(const RadixMarkers& markers) {
  markers_.insert(markers_.end(), markers.markers_.begin(), markers.markers_.end());
  return *this;
}

RadixMarkers& RadixMarkers::AddBuiltIn(int builtInSet) {
  // Letters and bases go together by index. Upper case is enough because Matches ignores ASCII
  // case.
  static const wchar_t kLetters[] = {L'X', L'H', L'O', L'B'};
  static const uint32_t kBases[] = {16, 16, 8, 2};
  for (int i = 0; i < 4; ++i) {
    switch (builtInSet) {
      case kCPrefixes: Add(RadixMarker(L'0', kLetters[i], kBases[i], RadixMarker::kPrefix)); break;
      case kSuffixes: Add(RadixMarker(kLetters[i], kBases[i], RadixMarker::kSuffix)); break;
      case kHashPrefixes:
        Add(RadixMarker(L'#', kLetters[i], kBases[i], RadixMarker::kPrefix));
        break;
      default: return *this;
    }
  }
  return *this;
}

// --- integers ---

IntegerParseResult TextToInteger(const wchar_t* text, uint32_t base, int64_t defaultValue) {
  IntegerParseResult result;
  if (!text) {
    return result;
  }
  result.base = base;
  if (!IsValidBase(base)) {
    result.value = defaultValue;
    return result;
  }
  const wchar_t* start = SkipWhiteSpace(text);
  // Through wcstoll the sixteen digits FFFFFFFFFFFFFFFF would be out of range; wcstoull takes
  // them, and the cast gives -1.
  return RunConversion(result, text, start, defaultValue, [base, start](wchar_t** end) {
    // Base 16 reads the 64-bit pattern, unless the text asks for a negative number.
    return base == 16 && *start != L'-'
               ? static_cast<int64_t>(std::wcstoull(start, end, 16))
               : static_cast<int64_t>(std::wcstoll(start, end, static_cast<int>(base)));
  });
}

IntegerParseResult TextToInteger(const std::wstring& text, uint32_t base, int64_t defaultValue) {
  return TextToInteger(text.c_str(), base, defaultValue);
}

UnsignedParseResult TextToUnsigned(const wchar_t* text, uint32_t base, uint64_t defaultValue) {
  UnsignedParseResult result;
  if (!text) {
    return result;
  }
  const wchar_t* start = text;
  // Both marks may follow each other, as in "#0x1F", and either replaces the base the caller asked
  // for. No white space is skipped before this test, so " #1F" is not recognised here.
  if (*start == L'#') {
    base = 16;
    ++start;
  }
  if (start[0] == L'0' && (start[1] == L'x' || start[1] == L'X')) {
    base = 16;
    start += 2;
  }
  result.base = base;
  if (!IsValidBase(base)) {
    result.value = defaultValue;
    return result;
  }
  return RunConversion(result, text, start, defaultValue, [base, start](wchar_t** end) {
    return static_cast<uint64_t>(std::wcstoull(start, end, static_cast<int>(base)));
  });
}

UnsignedParseResult TextToUnsigned(const std::wstring& text, uint32_t base, uint64_t defaultValue) {
  return TextToUnsigned(text.c_str(), base, defaultValue);
}

namespace {

// Starts as "no marker": base 10 and length 0, so the later steps need no special case for plain
// decimal texts.
struct MarkerChoice {
  uint32_t base = 10;
  uint32_t markerLength = 0;
  uint32_t run = 0;  // digits before a suffix marker
  bool prefix = false;
  bool suffix = false;
};

// Prefix markers first, in list order; only without one the suffix marker
// behind the longest run of valid digits (ties keep the earlier marker).
MarkerChoice ChooseMarker(const wchar_t* digits, const RadixMarkers& markers) {
  MarkerChoice choice;
  for (const RadixMarker& marker : markers.Markers()) {
    if (marker.position == RadixMarker::kPrefix && marker.Matches(digits)) {
      choice.base = marker.base;
      choice.markerLength = marker.length;
      choice.prefix = true;
      return choice;
    }
  }
  for (const RadixMarker& marker : markers.Markers()) {
    // SkipDigits returns null for a base outside 2..36, and no distance could be taken from that.
    if (marker.position != RadixMarker::kSuffix || marker.IsEmpty() || marker.base < 2 ||
        marker.base > 36) {
      continue;
    }
    const wchar_t* behind = SkipDigits(marker.base, digits);
    const uint32_t run = Distance(digits, behind);
    // The run starts at 0 and has to grow, so a suffix without digits before it, as in "h", is no
    // marker.
    if (run > choice.run && marker.Matches(behind)) {
      choice.base = marker.base;
      choice.markerLength = marker.length;
      choice.run = run;
      choice.suffix = true;
    }
  }
  return choice;
}

// Completes a marker parse: the digits' result (consumed counted from
// `digits`) becomes relative to the whole text.
template <typename Result>
void FinishMarkerParse(Result& result, const MarkerChoice& choice, const wchar_t* text,
                       uint32_t offset, uint64_t defaultBits) {
  result.base = choice.base;
  if (choice.prefix) {
    // For "-0x1F" the digits give 2, the sign 1 and the marker 2, together 5. The complete flag of
    // the digits stays right, since they run to the end of the same text.
    result.consumed += offset + choice.markerLength;
    return;
  }
  const uint32_t whole = static_cast<uint32_t>(std::wcslen(text));
  // The conversion must stop exactly where the suffix begins. With the suffix "X", the text "0x1"
  // has the run "0", but the runtime reads all of "0x1" as hexadecimal and consumes 3 characters
  // instead of 1; such a text fails with the default.
  if (choice.suffix && result.consumed != choice.run) {
    result.failed = true;
    result.complete = false;
    result.value = static_cast<decltype(result.value)>(defaultBits);
    result.consumed = whole;
    return;
  }
  result.consumed += choice.markerLength + offset;
  // Computed anew because the digits' parse stopped before the suffix: "1Fh" consumes 2 plus 1,
  // which is the whole length.
  result.complete = result.consumed == whole;
}

}  // namespace

IntegerParseResult TextToIntegerWithMarkers(const wchar_t* text, const RadixMarkers& markers,
                                            uint32_t bits, int64_t defaultValue) {
  // A missing text gives the caller's default here, whereas TextToInteger leaves 0.
  IntegerParseResult result(defaultValue);
  if (!text) {
    return result;
  }
  const wchar_t* p = SkipWhiteSpace(text);
  const bool negative = *p == L'-';
  if (*p == L'-' || *p == L'+') {
    ++p;
  }
  const uint32_t offset = Distance(text, p);
  const MarkerChoice choice = ChooseMarker(p, markers);
  const wchar_t* digits = choice.prefix ? p + choice.markerLength : p;
  // The sign has been stepped over, so base 16 takes the 64-bit pattern and the sign is applied
  // below.
  result = TextToInteger(digits, choice.base, defaultValue);
  if (!result.failed) {
    if (negative) {
      result.value = Negate(result.value);
    }
    // The width concerns hexadecimal texts alone: with 8 bits "0xFF" becomes -1, but the decimal
    // "255" stays 255. This has to come after the negation, as the signed value is what gets
    // fitted.
    if (choice.base == 16 && bits != 0) {
      bool overflow = false;
      const int64_t fitted = FitSigned(static_cast<uint64_t>(result.value), bits, &overflow);
      if (overflow) {
        result.outOfWidth = true;
        result.failed = true;
        result.value = defaultValue;
      } else {
        result.value = fitted;
      }
    }
  }
  FinishMarkerParse(result, choice, text, offset, static_cast<uint64_t>(defaultValue));
  return result;
}

IntegerParseResult TextToIntegerWithMarkers(const std::wstring& text, const RadixMarkers& markers,
                                            uint32_t bits, int64_t defaultValue) {
  return TextToIntegerWithMarkers(text.c_str(), markers, bits, defaultValue);
}

UnsignedParseResult TextToUnsignedWithMarkers(const wchar_t* text, const RadixMarkers& markers,
                                              uint64_t defaultValue) {
  UnsignedParseResult result(defaultValue);
  if (!text) {
    return result;
  }
  const wchar_t* p = SkipWhiteSpace(text);
  // A "-" is left for wcstoull, which negates modulo 2^64: "-1" gives 18446744073709551615.
  if (*p == L'+') {
    ++p;
  }
  const uint32_t offset = Distance(text, p);
  const MarkerChoice choice = ChooseMarker(p, markers);
  const wchar_t* digits = choice.prefix ? p + choice.markerLength : p;
  result = TextToUnsigned(digits, choice.base, defaultValue);
  // Saved now because FinishMarkerParse overwrites the base with that of the marker choice, which
  // is 10 when no marker was found.
  const uint32_t base = result.base;  // "#" or "0x" among the digits may have chosen 16
  FinishMarkerParse(result, choice, text, offset, defaultValue);
  if (!choice.prefix && !choice.suffix) {
    result.base = base;
  }
  return result;
}

UnsignedParseResult TextToUnsignedWithMarkers(const std::wstring& text, const RadixMarkers& markers,
                                              uint64_t defaultValue) {
  return TextToUnsignedWithMarkers(text.c_str(), markers, defaultValue);
}

// --- doubles ---

DoubleParseResult TextToDouble(const wchar_t* text, uint32_t flags, double defaultValue) {
  DoubleParseResult result(defaultValue);
  if (!text) {
    return result;
  }
  if (flags & kDoubleSpecialWords) {
    const wchar_t* p = SkipWhiteSpace(text);
    const bool negative = *p == L'-';
    if (*p == L'-' || *p == L'+') {
      ++p;
    }
    // Stays null unless a word matches; then the text goes on to the number conversion below.
    const wchar_t* end = nullptr;
    double value = 0.0;
    if (const uint32_t n = MatchWords(p, kInfinityWords)) {
      value = negative ? -std::numeric_limits<double>::infinity()
                       : std::numeric_limits<double>::infinity();
      end = p + n;
    } else if (const uint32_t n = MatchWords(p, kNaNWords)) {
      value = std::numeric_limits<double>::quiet_NaN();
      end = SkipNaNTail(p + n);
    }
    if (end) {
      result.value = value;
      result.consumed = Distance(text, end);
      result.complete = *end == 0;
      result.failed = false;
      return result;
    }
  }

  double value = 0.0;
  const wchar_t* end = text;
  bool rangeError = false;
  // The fast path knows "." alone, so it is skipped when the thread's locale has another decimal
  // point.
  const bool dotConvention = (flags & kDoubleInCLocale) || platform::ThreadDecimalPoint() == '.';
  if (!dotConvention || !FastDecimalToDouble(text, &value, &end)) {
    wchar_t* runtimeEnd = const_cast<wchar_t*>(text);
    ErrnoScope errnoScope;
    value = (flags & kDoubleInCLocale) ? platform::WideToDoubleInCLocale(text, &runtimeEnd)
                                       : std::wcstod(text, &runtimeEnd);
    end = runtimeEnd;
    // The runtime flags subnormal results too; they are inside the double
    // range and read as they are. Overflow and underflow to 0 fail.
    const int error = errnoScope.Error();
    // "1e999" comes back infinite and "1e-400" as 0, and both fail; a subnormal such as 1e-310 is
    // finite and not 0, so its ERANGE is ignored.
    rangeError = error != 0 && !(error == ERANGE && value != 0.0 && std::isfinite(value));
  }

  // The number before "#" gives only the sign: "-1.#INF" first reads -1 and then becomes negative
  // infinity.
  if ((flags & kDoubleHashForms) && *end == L'#') {
    if (const uint32_t n = MatchWords(end + 1, kInfinityWords)) {
      value = value < 0 ? -std::numeric_limits<double>::infinity()
                        : std::numeric_limits<double>::infinity();
      end += 1 + n;
    } else if (const uint32_t n = MatchWords(end + 1, kNaNWords)) {
      value = std::numeric_limits<double>::quiet_NaN();
      end += 1 + n;
    }
  }
  // Without a number in front no prefix is looked for, so "k" alone consumes nothing. With one,
  // "4.7k" is 4700.
  if ((flags & kDoubleMetricPrefix) && end != text) {
    uint32_t length = 0;
    if (const MetricPrefix* prefix = FindMetricPrefix(end, &length)) {
      value = ScaleByPrefix(value, *prefix);
      end += length;
    }
  }

  return StoreConversion(result, text, end, rangeError, value, defaultValue);
}

DoubleParseResult TextToDouble(const std::wstring& text, uint32_t flags, double defaultValue) {
  return TextToDouble(text.c_str(), flags, defaultValue);
}

// --- classification and small utilities ---

int ClassifyNumberText(const wchar_t* text, wchar_t* separator, uint32_t* consumed) {
  const wchar_t* end = text;
  const int result = Classify(text, separator, &end);
  if (consumed) {
    *consumed = result == kNotANumber ? 0 : Distance(text, end);
  }
  return result;
}

int ClassifyNumberText(const char* text, char* separator, const char** end) {
  const char* stop = text;
  const int result = Classify(text, separator, &stop);
  if (end) {
    *end = result == kNotANumber ? text : stop;
  }
  return result;
}

double GetMetricPrefixFactor(const wchar_t* text, uint32_t* length) {
  uint32_t n = 0;
  // For small prefixes the factor is the nearest double, so multiplying by it can differ in the
  // last digit from the division in TextToDouble.
  const MetricPrefix* prefix = FindMetricPrefix(text, &n);
  if (length) {
    *length = n;
  }
  return prefix ? prefix->factor : 1.0;
}

double GetMetricPrefixFactor(const wchar_t* text) { return GetMetricPrefixFactor(text, nullptr); }

// Knows no base: "G" gives 16, and callers compare the value with their own base.
int DigitValue(wchar_t c) {
  if (c >= L'0' && c <= L'9') {
    return c - L'0';
  }
  if (c >= L'A' && c <= L'Z') {
    return c - L'A' + 10;
  }
  if (c >= L'a' && c <= L'z') {
    return c - L'a' + 10;
  }
  return -1;
}

uint8_t HexDigitValue(wchar_t c, uint8_t invalid) {
  const int value = DigitValue(c);
  return value >= 0 && value < 16 ? static_cast<uint8_t>(value) : invalid;
}

const wchar_t* SkipDigits(uint32_t base, const wchar_t* text) {
  if (!text || base < 2 || base > 36) {
    return nullptr;
  }
  while (true) {
    // The terminating NUL has the value -1, so the loop ends there at the latest.
    const int value = DigitValue(*text);
    if (value < 0 || static_cast<uint32_t>(value) >= base) {
      return text;
    }
    ++text;
  }
}

const wchar_t* SkipWhiteSpace(const wchar_t* text) {
  if (!text) {
    return nullptr;
  }
  while (true) {
    const wchar_t c = *text;
    // Printable ASCII is never white space; spare the locale lookup.
    if (c == 0 || (c > L' ' && c < 0x7F) || !std::iswspace(static_cast<wint_t>(c))) {
      return text;
    }
    ++text;
  }
}

uint32_t MatchWordList(const wchar_t* text, const wchar_t* const* words, uint32_t count) {
  if (!text || !words) {
    return 0;
  }
  // List order decides, so a longer word must stand before its own beginning: with "in" before
  // "inch" the text "inch" gives 2. Null and empty entries are passed over.
  for (uint32_t i = 0; i < count; ++i) {
    if (!words[i]) {
      continue;
    }
    const uint32_t n = static_cast<uint32_t>(std::wcslen(words[i]));
    if (n != 0 && StartsWithWord(text, words[i], n)) {
      return n;
    }
  }
  return 0;
}

bool StartsWithNoCase(const wchar_t* text, const wchar_t* prefix, uint32_t n) {
  if (!text || !prefix || n == 0) {
    return false;
  }
  return StartsWithWord(text, prefix, n);
}

// --- printing ---

std::wstring DoubleToText(double value) { return FormatGeneral(value, 16); }

// Writes no terminating NUL; the returned length is the only mark of the end.
size_t DoubleToExactChars(double value, char* out) {
  // The text of DoubleToText where that reads back the same, so that files
  // change only where a 17th digit is needed. The longest "%.17g" text
  // ("-1.2345678901234567e-308") fits the room.
  char* const end = out + kExactTextChars;
  std::to_chars_result r = std::to_chars(out, end, value, std::chars_format::general, 16);
  double back = 0.0;
  const std::from_chars_result parsed = std::from_chars(out, r.ptr, back);
  // 0.1 + 0.2 prints as "0.3" with 16 digits, which reads back as another double, so it becomes
  // "0.30000000000000004". The largest double rounds up beyond the range with 16 digits, hence the
  // test of the error code. Infinity and NaN keep the first text, as their bits need not survive
  // reading.
  if (std::isfinite(value) && (parsed.ec != std::errc() || std::memcmp(&back, &value, sizeof value) != 0)) {
    r = std::to_chars(out, end, value, std::chars_format::general, 17);
  }
  return static_cast<size_t>(r.ptr - out);
}

std::wstring DoubleToExactText(double value) {
  char buffer[kExactTextChars];
  const size_t n = DoubleToExactChars(value, buffer);
  return Widened<kExactTextChars>(buffer, buffer + n, '.');
}

// Widening to double is exact, and 7 digits hide the digits it brings to light: 0.1f prints as
// "0.1".
std::wstring FloatToText(float value) { return FormatGeneral(static_cast<double>(value), 7); }

std::wstring Int64ToText(int64_t value) { return IntegerText(value); }

std::wstring UInt64ToText(uint64_t value) { return IntegerText(value); }

// --- locale guard ---

CLocaleGuard::CLocaleGuard(int category) : category_(category) {
  const platform::LocaleCategories categories =
      (category == kNumberCategory || category == LC_NUMERIC) ? platform::LocaleCategories::kNumeric
                                                              : platform::LocaleCategories::kAll;
  active_ = platform::SwitchThreadToCLocale(categories, &switch_);
  // Restoring is the default, but only after a successful switch; otherwise the destructor has
  // nothing to undo.
  restore_ = active_;
}

CLocaleGuard::~CLocaleGuard() {
  if (!active_) {
    return;
  }
  // Either way the saved state in switch_ is handed back exactly once. Nested guards have to end
  // in reverse order, or an outer one's locale is put back too early.
  if (restore_) {
    platform::RestoreThreadLocale(&switch_);
  } else {
    platform::KeepThreadLocale(&switch_);
  }
}

bool CLocaleGuard::SetRestore(bool restore) {
  if (!active_) {
    return false;
  }
  restore_ = restore;
  return true;
}

}  // namespace qv
