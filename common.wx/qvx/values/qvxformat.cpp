/*
 * Turns numbers, durations, limits and bytes into display text, and parses such text back.
 * Formatting prints plain digits through PrintWide first and then reworks the finished string:
 * zeros are stripped, digits grouped, and an exponent or unit added last. Parsing removes a base
 * marker, then accepts a number only if the conversion consumes the whole text. Printing,
 * stripping and grouping must see the same decimal separator, so the calling thread's locale must
 * not change between these steps.
 */
#include "qvx/values/qvxformat.h"

#include <wx/tokenzr.h>

#include <cerrno>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <cwctype>
#include <string>
#include <vector>

#include "platform/syserror.h"
#include "qv/bytes/bytebuffer.h"
#include "qv/numbers/numbertext.h"
#include "qv/text/stringutil.h"
#include "qvx/text/qvxstocktexts.h"

namespace qvx {

namespace {

// Precisions, widths and digit counts come from description tables and
// drives; beyond these bounds printf would only add zeros or blanks, but the
// text could grow without limit. 1100 decimals hold the exact expansion of
// the smallest double.
constexpr int32_t kMaxPrecision = 1100;
constexpr int32_t kMaxWidth = 1100;

// Limits only from above; a negative value passes through, so callers deal with the sign before
// they call it.
int32_t Clamp(int32_t value, int32_t limit) { return value > limit ? limit : value; }

using qv::platform::ErrnoScope;

// vswprintf into a buffer that grows until the text fits; the calling
// thread's locale gives the decimal separator.
std::wstring PrintWide(size_t estimate, const wchar_t* format, ...) {
  std::vector<wchar_t> buffer(estimate < 64 ? 64 : estimate);
  while (true) {
    va_list args;
    // The argument list is used up by each print attempt, so it has to be started anew for every
    // round of the loop.
    va_start(args, format);
    const int n = std::vswprintf(buffer.data(), buffer.size(), format, args);
    va_end(args);
    if (n >= 0 && static_cast<size_t>(n) < buffer.size()) {
      return std::wstring(buffer.data(), static_cast<size_t>(n));
    }
    // A negative result means either that the buffer was too small or that the text cannot be
    // converted at all. The second case would never succeed, so growth ends once a buffer of more
    // than 2^20 characters has failed, and the result is then empty.
    if (buffer.size() > (size_t(1) << 20)) {
      return std::wstring();
    }
    buffer.resize(buffer.size() * 2);
  }
}

// The double as MakeFloatFormat (precision, width) prints it.
std::wstring PrintFloat(int32_t precision, int32_t width, double value) {
  // Without a precision, the number of decimals depends on the width, as in the format strings of
  // MakeFloatFormat: a width of 8 alone corresponds to "%8.f" and prints no decimals, while
  // neither value corresponds to "%f" and its six decimals.
  const int p = precision >= 0 ? Clamp(precision, kMaxPrecision) : (width >= 0 ? 0 : 6);
  const int w = width >= 0 ? Clamp(width, kMaxWidth) : 0;
  // The integer part of a double has at most 309 digits.
  return PrintWide(static_cast<size_t>(p + w) + 320, L"%*.*f", w, p, value);
}

bool IsAsciiDigit(wchar_t c) { return c >= L'0' && c <= L'9'; }

// Digit groups of one-character separators, as the display shows them:
// left of the decimal separator every n digits from it, stopping at the
// first non-digit (sign, padding); right of it every n digits from it.
void InsertGroups(std::wstring& text, const std::wstring& integerSeparator,
                  const std::wstring& fractionSeparator, size_t n, const std::wstring& point) {
  // The separator may equal the decimal point: its place is fixed first.
  size_t q = point.empty() ? std::wstring::npos : text.find(point);
  if (!integerSeparator.empty()) {
    size_t p = q == std::wstring::npos ? text.size() : q;
    // For "-1234567.5" with n = 3 the point is at 8. The first separator goes in at 5 and the next
    // at 2, giving "-1 234 567.5" with a blank as separator; then p = 2 is not above n and the
    // loop ends. An n of 0 would never end, so callers must pass at least 1.
    while (p > n) {
      p -= n;
      if (!IsAsciiDigit(text[p - 1])) break;
      text.insert(p, integerSeparator);
      // The point moves right with every insertion before it; the fraction loop below counts from
      // this corrected place.
      if (q != std::wstring::npos) q += integerSeparator.size();
    }
  }
  if (!fractionSeparator.empty() && q != std::wstring::npos) {
    // Each step skips n digits plus the separator just inserted: ".1234567" is split at 4 and then
    // at 8 into ".123 456 7". The strict comparison with the size keeps a separator from being
    // added after a last full group.
    for (size_t p = q + point.size() + n; p < text.size(); p += n + fractionSeparator.size()) {
      text.insert(p, fractionSeparator);
    }
  }
}

// Trailing zeros behind the decimal separator, then a bare separator (or,
// with keepOneZero, the separator and one zero).
void StripZeros(std::wstring& text, const std::wstring& point, bool keepOneZero) {
  const size_t q = point.empty() ? std::wstring::npos : text.find(point);
  // Without a decimal separator the zeros belong to the integer part and must stay, so "100" is
  // left as it is.
  if (q == std::wstring::npos) return;
  size_t end = text.size();
  while (end > q + point.size() && text[end - 1] == L'0') --end;
  // "2.500" becomes "2.5" here. For "2.000" no digit is left behind the point, so the result is
  // "2", or "2.0" with keepOneZero.
  if (end > q + point.size()) {
    text.erase(end);
  } else if (!keepOneZero) {
    text.erase(q);
  } else {
    text.erase(end);
    text += L'0';
  }
}

std::wstring Wide(const wxString& text) { return text.ToStdWstring(); }

// Conversion of a whole text in a base by the C runtime's rules (leading
// white space and a sign accepted). False unless at least one character was
// consumed, the conversion stopped at the end and reported no range error.
bool ConvertUnsigned(const wxString& text, int base, unsigned long long* value) {
  const wchar_t* start = text.wc_str();
  wchar_t* end = const_cast<wchar_t*>(start);
  ErrnoScope errnoScope;
  *value = std::wcstoull(start, &end, base);
  // Comparing the end with the full length rejects trailing characters, as in "12x", and also a
  // text with an embedded null character, where the conversion stops early. The value is written
  // even when the result is false, so callers must test the result first.
  return end != start && end == start + text.length() && errnoScope.Error() != ERANGE;
}

bool ConvertSigned(const wxString& text, int base, long long* value) {
  const wchar_t* start = text.wc_str();
  wchar_t* end = const_cast<wchar_t*>(start);
  ErrnoScope errnoScope;
  *value = std::wcstoll(start, &end, base);
  return end != start && end == start + text.length() && errnoScope.Error() != ERANGE;
}

// An unsigned 32-bit conversion: the magnitude must fit 32 bits, and a "-"
// negates modulo 2^32.
bool ConvertULong(const wxString& text, int base, uint32_t* value) {
  unsigned long long converted = 0;
  if (!ConvertUnsigned(text, base, &converted)) return false;
  const wchar_t* p = text.wc_str();
  while (std::iswspace(static_cast<wint_t>(*p))) ++p;
  // The C runtime applies a "-" by negating in 64 bits, so "-1" arrives as 2^64 - 1. Negating
  // again gives the magnitude 1, which fits, and the low 32 bits give 0xFFFFFFFF. "-4294967296"
  // has the magnitude 2^32 and is refused.
  const unsigned long long magnitude = *p == L'-' ? 0ULL - converted : converted;
  if (magnitude > 0xFFFFFFFFULL) return false;
  *value = static_cast<uint32_t>(converted);
  return true;
}

// The whole text as a double in the calling thread's locale.
bool ConvertDouble(const wxString& text, double* value) {
  const qv::DoubleParseResult r = qv::TextToDouble(text.wc_str(), 0, 0.0);
  // A number followed by other text counts as a failure, and the value is then left untouched.
  if (r.failed || r.consumed == 0 || r.consumed != text.length()) return false;
  *value = r.value;
  return true;
}

double DoubleFromBits(uint64_t bits) {
  double value;
  // Copying the bytes is the defined way to reinterpret the bits; reading them through a cast
  // pointer would break the aliasing rules.
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

float FloatFromBits(uint32_t bits) {
  float value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

constexpr uint64_t kQuietNaNBits = 0x7FF8000000000000ULL;
// This pattern differs from the one above only in its lowest bit. Both compare as NaN, so only the
// raw bits tell them apart.
constexpr uint64_t kSignalingNaNBits = 0x7FF8000000000001ULL;
constexpr uint64_t kDoubleSignBit = 0x8000000000000000ULL;

// The old runtime forms, upper-cased: 0 infinity, 1 "#SNAN", 2 other NaN.
int ClassifyHashForm(const wxString& upper) {
  if (upper.Find(wxS("#INF")) != wxNOT_FOUND) return 0;
  if (upper.Find(wxS("#SNAN")) != wxNOT_FOUND) return 1;
  // Any other text lands here, such as "1.#IND" or "1.#QNAN"; callers have already found a "#" in
  // it.
  return 2;
}

wxString LimitsHint(bool showMinimum, bool showMaximum, bool showTolerable, const wxString& minimum,
                    const wxString& maximum, const wxString& tolerable, const wxString& unit) {
  wxString text;
  if (showMinimum) {
    text += stock::EditMinimum.Format(minimum + unit);
  }
  if (showMaximum) {
    // The line break is added only when an earlier line exists, so a hint with just a maximum does
    // not begin with an empty line.
    AppendIfNotEmpty(text, wxS("\n"));
    text += stock::EditMaximum.Format(maximum + unit);
  }
  if (showTolerable) {
    AppendIfNotEmpty(text, wxS("\n"));
    text += stock::EditTolerable.Format(tolerable + unit);
  }
  return text;
}

// The long duration form of a magnitude in `unitsPerSecond`: [h:]m:ss, then
// `decimals` digits of the second.
std::wstring LongDuration(uint64_t magnitude, uint64_t unitsPerSecond, uint32_t decimals,
                          uint32_t maxDecimals, const std::wstring& separator) {
  // The step is the number of units in the last digit shown, which requires unitsPerSecond to be
  // 10 to the power of maxDecimals. Half a step is added before the split so that rounding carries
  // upwards: 59.996 s at 10000000 units and two decimals is 599960000 + 50000, which divides into
  // 60 seconds and a fraction of 0, and is shown as 1:00.00.
  uint64_t step = 1;
  for (uint32_t i = decimals; i < maxDecimals; ++i) step *= 10;
  magnitude += step / 2;
  const uint64_t fraction = magnitude % unitsPerSecond;
  uint64_t seconds = magnitude / unitsPerSecond;
  uint64_t minutes = seconds / 60;
  seconds %= 60;
  const uint64_t hours = minutes / 60;
  minutes %= 60;
  std::wstring text;
  // Minutes are padded to two digits only behind an hour: 3725 seconds give "1:02:05", but 125
  // seconds give "2:05".
  if (hours != 0) {
    text += PrintWide(48, L"%llu", static_cast<unsigned long long>(hours)) + separator +
            PrintWide(24, L"%02llu", static_cast<unsigned long long>(minutes));
  } else {
    text += PrintWide(24, L"%llu", static_cast<unsigned long long>(minutes));
  }
  text += separator + PrintWide(24, L"%02llu", static_cast<unsigned long long>(seconds));
  if (decimals > 0) {
    text += qv::GetDecimalPoint() + PrintWide(24, L"%0*llu", static_cast<int>(decimals),
                                              static_cast<unsigned long long>(fraction / step));
  }
  return text;
}

// Seconds with decimals of a magnitude in `unitsPerSecond`.
std::wstring SecondsDecimal(bool negative, uint64_t magnitude, uint64_t unitsPerSecond,
                            uint32_t decimals, uint32_t maxDecimals, bool leadingZero) {
  uint64_t step = 1;
  for (uint32_t i = decimals; i < maxDecimals; ++i) step *= 10;
  // Rounding happens on the magnitude, so halves move away from zero for both signs, and a carry
  // reaches the seconds before they are split off.
  magnitude += step / 2;
  const uint64_t seconds = magnitude / unitsPerSecond;
  const uint64_t rest = (magnitude % unitsPerSecond) / step;
  std::wstring text = negative ? L"-" : L"";
  if (seconds != 0) {
    text += PrintWide(48, L"%llu", static_cast<unsigned long long>(seconds));
  } else {
    // With 1000 units per second and two decimals, -4 becomes 4 + 5 = 9 and rest 0, so the sign is
    // dropped; -5 becomes 10 and rest 1, which keeps it as "-0.01". Without leadingZero the text
    // starts at the decimal separator, and a zero without decimals gives an empty text.
    if (decimals == 0 || rest == 0) text.clear();  // no "-" before a zero
    if (leadingZero) text += L'0';
  }
  if (decimals > 0) {
    text += qv::GetDecimalPoint() + PrintWide(24, L"%0*llu", static_cast<int>(decimals),
                                              static_cast<unsigned long long>(rest));
  }
  return text;
}

// Decimals taken as unsigned and limited, so that a negative count gives
// the most.
uint32_t LimitDecimals(int32_t decimals, uint32_t maxDecimals) {
  const uint32_t d = static_cast<uint32_t>(decimals);
  return d > maxDecimals ? maxDecimals : d;
}

}  // namespace

// --- Floating-point values ----------------------------------------------------

wxString MakeFloatFormat(int32_t precision, int32_t width) {
  // The doubled percent signs leave one literal "%" in the result, and the conversion letter is
  // passed as a character. Precision 2 and width 8 give "%8.2f"; a negative value leaves its part
  // out.
  if (precision >= 0 && width >= 0)
    return wxString::Format(wxS("%%%d.%d%c"), width, precision, 'f');
  if (precision >= 0) return wxString::Format(wxS("%%.%d%c"), precision, 'f');
  if (width >= 0) return wxString::Format(wxS("%%%d.%c"), width, 'f');
  return wxString::Format(wxS("%%%c"), 'f');
}

wxString FormatDoubleFixed(int32_t precision, int32_t width, const wxString& unit,
                           const wxString& before, const wxString& after, double value) {
  // NaN is shown as an empty text, without its unit as well.
  if (std::isnan(value)) return wxString();
  // No "-0.00" for values that print as zero at this precision.
  if (std::pow(10.0, -static_cast<double>(precision) - 1.0) > std::fabs(value)) value = 0.0;
  wxString text(PrintFloat(precision, width, value));
  if (!unit.empty()) text += FormatUnit(unit, before, after);
  return text;
}

wxString FormatDoubleAuto(int32_t width, const wxString& groupSeparator, double value) {
  // Zero has no logarithm, so it must leave before the digit count is computed; the width is not
  // applied to it.
  if (value == 0.0) return wxS("0");
  int exponent = 0;
  int decimals = 0;
  const bool finite = std::isfinite(value);
  if (finite) {
    const int e = static_cast<int>(std::floor(std::log10(std::fabs(value))));
    // From 10^10 on, the value is scaled by a power of 1000: for 12345678901 e is 10, exponent
    // becomes 9 and the value about 12.346. Smaller numbers, however tiny, are printed without an
    // exponent.
    if (e >= 10) {
      exponent = 3 * (e / 3);
      value /= std::pow(10.0, exponent);
    }
    // This leaves about seven significant digits: 1234.5 gets floor(7 - 3.09) = 3 decimals and
    // 0.00012345 gets 10. From 10^8 on the count falls below 1 and no decimals remain.
    decimals = static_cast<int>(std::floor(7.0 - std::log10(std::fabs(value))));
    if (decimals < 1) decimals = 0;
    // A scaled value above 10 is cut to three decimals, while one between 1 and 10 keeps its six
    // or seven.
    if (exponent != 0 && decimals < 6) decimals = 3;
  }
  std::wstring text = PrintFloat(decimals, width, value);
  if (finite) {
    const std::wstring point = qv::GetDecimalPoint();
    // Stripping has to come before grouping, since separators between the zeros would stop it. The
    // exponent is added after both, so its digits are neither stripped nor grouped. The width was
    // applied by the print, so the final text can be shorter or longer than it.
    StripZeros(text, point, false);
    const std::wstring separator = Wide(groupSeparator);
    InsertGroups(text, separator, separator, 3, point);
  }
  if (exponent != 0) {
    text += Wide(groupSeparator) + PrintWide(16, L"E%+04d", exponent);
  }
  return wxString(text);
}

wxString FormatDouble(const wxString& unit, int32_t precision, int32_t width,
                      const wxString& groupSeparator, const wxString& before, const wxString& after,
                      double value) {
  // The group separator takes effect only in the automatic form; a fixed precision ignores it.
  if (precision >= 0) return FormatDoubleFixed(precision, width, unit, before, after, value);
  wxString text = FormatDoubleAuto(width, groupSeparator, value);
  if (!unit.empty()) text += FormatUnit(unit, before, after);
  return text;
}

wxString FormatDoublePlain(int32_t precision, int32_t width, double value) {
  // FormatDoubleAuto, used for a negative precision, would print the C runtime's word for NaN, so
  // NaN is caught here for both forms.
  if (std::isnan(value)) return wxString();
  return FormatDouble(wxString(), precision, width, wxString(), Blank, wxString(), value);
}

wxString FormatUnit(const wxString& unit, const wxString& before, const wxString& after) {
  // The brackets keep a unit that begins with a digit apart from the number: 5 with the unit
  // "1/min" and a blank before it reads "5 [1/min]".
  if (StartsWithDigit(unit)) return before + wxS("[") + unit + wxS("]") + after;
  return before + unit + after;
}

wxString FormatLimitsHint(double minimum, double maximum, double tolerable, const wxString& unit,
                          int32_t precision) {
  auto number = [precision](double v) {
    return FormatDouble(wxString(), precision, -1, Blank, Blank, wxString(), v);
  };
  // The extreme values of the type stand for "no limit" and get no line. The tolerable value is
  // shown only when it lies outside the range: with limits 0 and 100, 120 is shown and 50 is not.
  // Comparisons with NaN are false, so a NaN limit is left out too.
  const bool showMinimum = minimum > -DBL_MAX;
  const bool showMaximum = maximum < DBL_MAX;
  const bool showTolerable = tolerable < minimum || tolerable > maximum;
  return LimitsHint(showMinimum, showMaximum, showTolerable,
                    showMinimum ? number(minimum) : wxString(),
                    showMaximum ? number(maximum) : wxString(),
                    showTolerable ? number(tolerable) : wxString(), unit);
}

wxString FormatLimitsHint(int32_t minimum, int32_t maximum, int32_t tolerable,
                          const wxString& unit) {
  return LimitsHint(minimum > INT32_MIN, maximum < INT32_MAX,
                    tolerable < minimum || tolerable > maximum, FormatInt64(minimum),
                    FormatInt64(maximum), FormatInt64(tolerable), unit);
}

wxString FormatLimitsHint(uint32_t minimum, uint32_t maximum, uint32_t tolerable,
                          const wxString& unit) {
  // An unsigned value cannot go below 0, so a minimum of 0 is no restriction and is not mentioned.
  return LimitsHint(minimum != 0, maximum < UINT32_MAX, tolerable < minimum || tolerable > maximum,
                    FormatUInt64(minimum), FormatUInt64(maximum), FormatUInt64(tolerable), unit);
}

// --- Integers -------------------------------------------------------------------

wxString FormatInt64(int64_t value) { return wxString(qv::Int64ToText(value)); }

wxString FormatUInt64(uint64_t value) { return wxString(qv::UInt64ToText(value)); }

wxString FormatHex(int32_t digits, uint64_t value, const wxString& prefix, const wxString& suffix) {
  // A negative precision counts as none: no leading zeros.
  const int precision = digits < 0 ? -1 : Clamp(digits, kMaxWidth);
  // The digit count is a minimum and never cuts: 0x1A3 gives "01A3" for 4 digits and "1A3" for 2.
  // A count of 0 prints no digit at all for the value 0.
  return prefix +
         wxString(PrintWide(static_cast<size_t>(precision < 0 ? 0 : precision) + 32, L"%.*llX",
                            precision, static_cast<unsigned long long>(value))) +
         suffix;
}

wxString FormatHex(int32_t digits, int64_t value, const wxString& prefix, const wxString& suffix) {
  // A negative value is shown in 64-bit two's complement, so -1 gives sixteen "F" whatever digits
  // asks for.
  return FormatHex(digits, static_cast<uint64_t>(value), prefix, suffix);
}

int DetectNumberBase(wxString& text) {
  if (text.empty()) return 10;
  // The text is changed only when a marker is found: "0x1f" and "1fh" both become "1F" with base
  // 16, while an unmarked "1f" stays as it is and later fails as decimal. The marker must come
  // first, so "-0x10" is also taken as decimal and fails.
  const wxString upper = text.Upper();
  if (upper.StartsWith(wxS("#"))) {
    text = upper.Mid(1);
    return 16;
  }
  if (upper.StartsWith(wxS("0X"))) {
    text = upper.Mid(2);
    return 16;
  }
  if (upper.EndsWith(wxS("H"))) {
    text = upper.Left(upper.length() - 1);
    return 16;
  }
  return 10;
}

uint32_t ParseULong(const wxString& text, uint32_t defaultValue, bool* error) {
  wxString digits = text;
  const int base = DetectNumberBase(digits);
  uint32_t value = 0;
  if (ConvertULong(digits, base, &value)) return value;
  // The flag is only ever set, not cleared, so callers must set it to false beforehand, as
  // ParseUInt16 does with its local one.
  if (error) *error = true;
  return defaultValue;
}

int32_t ParseLong(const wxString& text) {
  wxString digits = text;
  const int base = DetectNumberBase(digits);
  long long value = 0;
  // Failure and a real zero give the same result. Hexadecimal text is not wrapped into the
  // negative range: "0xFFFFFFFF" is 4294967295, above the maximum, and returns 0.
  if (!ConvertSigned(digits, base, &value) || value < INT32_MIN || value > INT32_MAX) return 0;
  return static_cast<int32_t>(value);
}

uint32_t ParseUInt16(const wxString& text, bool* error) {
  bool failed = false;
  const uint32_t value = ParseULong(text, 0, &failed);
  // "-1" arrives here as 4294967295 and is refused by the range test.
  if (!failed && value < 65536) return value;
  if (error) *error = true;
  return 0;
}

uint8_t HexDigitValue(wchar_t character, uint8_t defaultValue) {
  return qv::HexDigitValue(character, defaultValue);
}

// --- Floating-point parsing -------------------------------------------------------

double ToDouble(const wxString& text, double defaultValue) {
  double value = defaultValue;
  return ConvertDouble(text, &value) ? value : defaultValue;
}

double ParseDoubleSpecial(const wxString& text, bool* ok) {
  if (ok) *ok = true;
  const double quietNaN = DoubleFromBits(kQuietNaNBits);
  // An empty text is a valid way to write NaN, so ok stays true; only unreadable text without a
  // "#" clears it.
  if (text.empty()) return quietNaN;
  if (text.Find(wxS('#')) == wxNOT_FOUND) {
    double value = quietNaN;
    if (ConvertDouble(text, &value)) return value;
    if (ok) *ok = false;
    return quietNaN;
  }
  const wxString upper = text.Upper();
  const bool negative = upper.StartsWith(wxS("-"));
  switch (ClassifyHashForm(upper)) {
    case 0:
      return negative ? -HUGE_VAL : HUGE_VAL;
    case 1:
      return DoubleFromBits(kSignalingNaNBits | (negative ? kDoubleSignBit : 0));
    default:
      return DoubleFromBits(kQuietNaNBits | (negative ? kDoubleSignBit : 0));
  }
}

double ParseDoubleSpecial(const wxString& text) { return ParseDoubleSpecial(text, nullptr); }

float ParseFloatSpecial(const wxString& text, bool* ok) {
  if (ok) *ok = true;
  const float quietNaN = FloatFromBits(0x7FC00000u);
  if (text.empty()) return quietNaN;
  if (text.Find(wxS('#')) == wxNOT_FOUND) {
    // The local flag is needed because ok may be null, yet the result decides which value is
    // returned.
    bool converted = true;
    const double value = ParseDoubleSpecial(text, &converted);
    if (ok) *ok = converted;
    return converted ? static_cast<float>(value) : quietNaN;
  }
  const wxString upper = text.Upper();
  const uint32_t sign = upper.StartsWith(wxS("-")) ? 0x80000000u : 0u;
  switch (ClassifyHashForm(upper)) {
    case 0:
      return sign ? -HUGE_VALF : HUGE_VALF;
    case 1:
      return FloatFromBits(0x7FC00001u | sign);
    default:
      return FloatFromBits(0x7FC00000u | sign);
  }
}

// --- Durations ----------------------------------------------------------------------

wxString DurationFormat::Format(int64_t value, int32_t* styleUsed) const {
  int32_t used = style;
  if (used == 0) {
    // The limits are in milliseconds and the value in units of 100 ns, hence the factor 10000;
    // widening first keeps the product from overflowing 32 bits. Both limits are exclusive: with
    // an upper limit of 60000, the value 600000000 already takes the long form.
    const int64_t lower = static_cast<int64_t>(shortLowerLimit) * 10000;
    const int64_t upper = static_cast<int64_t>(shortUpperLimit) * 10000;
    used = lower < value && value < upper ? 1 : 2;
  }
  if (styleUsed) *styleUsed = used;
  if (used == 1) return FormatSecondsDecimal(value, shortDecimals, true) + unit;
  const uint64_t magnitude =
      value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
  return wxString(value < 0 ? L"-" : L"") +
         wxString(
             LongDuration(magnitude, 10000000, LimitDecimals(longDecimals, 7), 7, Wide(separator)));
}

wxString DurationFormat::Format(int32_t milliseconds, int32_t* styleUsed) const {
  int32_t used = style;
  // Value and limits are both in milliseconds here, so they compare directly. Any style other than
  // 0 and 1 selects the long form.
  if (used == 0) used = shortLowerLimit < milliseconds && milliseconds < shortUpperLimit ? 1 : 2;
  if (styleUsed) *styleUsed = used;
  if (used == 1) return FormatSecondsDecimal(milliseconds, shortDecimals, true) + unit;
  const uint32_t magnitude = milliseconds < 0 ? 0u - static_cast<uint32_t>(milliseconds)
                                              : static_cast<uint32_t>(milliseconds);
  return wxString(milliseconds < 0 ? L"-" : L"") +
         wxString(
             LongDuration(magnitude, 1000, LimitDecimals(longDecimals, 3), 3, Wide(separator)));
}

wxString FormatSecondsDecimal(int64_t value, int32_t decimals, bool leadingZero) {
  const uint64_t magnitude =
      value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
  return wxString(
      SecondsDecimal(value < 0, magnitude, 10000000, LimitDecimals(decimals, 7), 7, leadingZero));
}

wxString FormatSecondsDecimal(int32_t milliseconds, int32_t decimals, bool leadingZero) {
  const uint32_t magnitude = milliseconds < 0 ? 0u - static_cast<uint32_t>(milliseconds)
                                              : static_cast<uint32_t>(milliseconds);
  return wxString(SecondsDecimal(milliseconds < 0, magnitude, 1000, LimitDecimals(decimals, 3), 3,
                                 leadingZero));
}

// --- Other helpers ------------------------------------------------------------------

wxString GetSystemErrorText(uint32_t errorNumber) {
  // A larger number would change its value in the conversion to int below, and so fetch the text
  // of another error.
  if (errorNumber > static_cast<uint32_t>(INT_MAX)) return wxString();
  const std::string text = qv::platform::SystemErrorText(static_cast<int>(errorNumber));
  // The text is in the locale's character set; UTF-8 and Latin-1 as fallbacks.
  wxString result(text.c_str(), wxConvLibc);
  // A failed conversion shows up as an empty result for a non-empty text. Latin-1 comes last
  // because it has a character for every byte and cannot fail.
  if (result.empty() && !text.empty()) result = wxString::FromUTF8(text.c_str());
  if (result.empty() && !text.empty()) result = wxString(text.c_str(), wxConvISO8859_1);
  result.Trim(true);
  return result;
}

wxString GetDecimalPoint() { return wxString(qv::GetDecimalPoint()); }

// Only the first "." is replaced, as the last argument says, so the text should hold a single
// number.
void ToLocaleDecimalPoint(wxString& text) { text.Replace(wxS("."), GetDecimalPoint(), false); }

void ToCDecimalPoint(wxString& text) {
  const wxString point = GetDecimalPoint();
  if (!point.empty()) text.Replace(point, wxS("."), false);
}

bool AppendIfNotEmpty(wxString& text, const wxString& separator) {
  if (text.empty()) return false;
  text += separator;
  return true;
}

bool AppendIfNotEmpty(wxString& text, wchar_t character, uint32_t count) {
  if (text.empty()) return false;
  text.Append(character, count);
  return true;
}

bool IsDigitAt(const wxString& text, uint32_t index) {
  // The length test comes first, so an index past the end, or an empty text, gives false without
  // reading a character.
  return index < text.length() && IsAsciiDigit(text[index]);
}

bool StartsWithDigit(const wxString& text) { return IsDigitAt(text, 0); }

uint32_t HashString(const wxString& text) {
  uint32_t h = 0;
  const wchar_t* p = text.wc_str();
  const wchar_t* end = p + text.length();
  for (; p != end; ++p) {
    const uint32_t c = static_cast<uint32_t>(*p);
    // Hashing UTF-16 units makes the result the same whether wchar_t has 16 or 32 bits: U+1F600 is
    // hashed as 0xD83D and then 0xDE00. The sum wraps modulo 2^32.
    if (c <= 0xFFFF) {
      h = h * 65599u + c;
    } else {
      // A character beyond the BMP is the two UTF-16 code units of its pair.
      const uint32_t v = c - 0x10000;
      h = h * 65599u + (0xD800u + (v >> 10));
      h = h * 65599u + (0xDC00u + (v & 0x3FF));
    }
  }
  return h;
}

wxString BoolToText(bool value) { return value ? wxS("1") : wxS("0"); }

wxString RandomText(uint32_t length) { return wxString(qv::RandomText(length, 32, 127)); }

wxString BytesToHex(const qv::ByteBuffer& bytes) {
  static const wchar_t kDigits[] = L"0123456789ABCDEF";
  std::wstring text;
  text.reserve(static_cast<size_t>(bytes.Length()) * 2);
  for (int32_t i = 0; i < bytes.Length(); ++i) {
    const uint8_t b = bytes.Data()[i];
    text += kDigits[b >> 4];
    text += kDigits[b & 15];
  }
  return wxString(text);
}

bool HexToBytes(const wxString& text, qv::ByteBuffer& bytes) {
  if (text.length() % 2 != 0) return false;
  for (size_t i = 0; i < text.length(); i += 2) {
    unsigned long long value = 0;
    // Bytes are appended to what the buffer already holds, and those added before a bad pair stay:
    // "0AZZ" adds 0x0A and then returns false.
    if (!ConvertUnsigned(text.Mid(i, 2), 16, &value)) return false;
    const uint8_t byte = static_cast<uint8_t>(value & 0xFF);
    bytes.Append(&byte, 1);
  }
  return true;
}

int32_t FindMiddleBlank(const wxString& text) {
  const std::wstring wide = Wide(text);
  const uint32_t index = qv::FindNearestOf(wide, static_cast<uint32_t>(wide.size() / 2), L" ");
  return index == qv::kNoIndex ? -1 : static_cast<int32_t>(index);
}

void SplitAtMiddleBlank(const wxString& text, wxString& first, wxString& second) {
  const int32_t index = FindMiddleBlank(text);
  if (index < 0) {
    first = text;
    second.clear();
    return;
  }
  // The tail is copied before first is written, so text and first may be the same object; second
  // must be a different one. The blank itself goes to neither part.
  second = text.Mid(static_cast<size_t>(index) + 1);
  first = text.Left(static_cast<size_t>(index));
}

void ReplaceDigitsWith8(wxString& text) {
  for (wxString::iterator it = text.begin(); it != text.end(); ++it) {
    if (IsAsciiDigit(*it)) *it = wxS('8');
  }
}

wxString JoinStrings(const wxArrayString& items, const wxString& separator) {
  wxString text;
  for (size_t i = 0; i < items.size(); ++i) {
    if (i > 0) text += separator;
    text += items[i];
  }
  return text;
}

size_t SplitString(const wxString& text, wxArrayString& pieces, const wxString& delimiters) {
  // Each character of delimiters separates on its own, and empty pieces are kept, trailing ones
  // too: "a,,b," split at "," gives four pieces. They are added behind existing ones, and only the
  // new ones are counted.
  wxStringTokenizer tokenizer(text, delimiters, wxTOKEN_RET_EMPTY_ALL);
  size_t count = 0;
  while (tokenizer.HasMoreTokens()) {
    pieces.Add(tokenizer.GetNextToken());
    ++count;
  }
  return count;
}

size_t CountEqualStrings(const wxArrayString& items, const wxString& text, bool caseSensitive) {
  size_t count = 0;
  for (const wxString& item : items) {
    if (item.length() == text.length() && item.IsSameAs(text, caseSensitive)) ++count;
  }
  return count;
}

wxString PopLastString(wxArrayString& items) {
  if (items.empty()) return wxString();
  // The string must be copied before the removal, which destroys the array's own element.
  const wxString last = items.Last();
  items.RemoveAt(items.size() - 1);
  return last;
}

wxString RemovePrefix(const wxString& text, const wxString& prefix, bool caseSensitive) {
  if (prefix.empty() || prefix.length() > text.length()) return text;
  const bool begins = caseSensitive ? text.StartsWith(prefix)
                                    : text.Left(prefix.length()).Upper() == prefix.Upper();
  return begins ? text.Mid(prefix.length()) : text;
}

wxString GroupDigits(const wxString& text, const wxString& integerSeparator,
                     const wxString& fractionSeparator, uint32_t groupSize) {
  const std::wstring point = qv::GetDecimalPoint();
  const std::wstring integer = Wide(integerSeparator);
  // A group size of 0 would keep InsertGroups looping without end, and a separator equal to the
  // decimal point would make the number ambiguous; the text is returned ungrouped in both cases.
  if (groupSize == 0 || integer == point) return text;
  std::wstring result = Wide(text);
  InsertGroups(result, integer, Wide(fractionSeparator), groupSize, point);
  return wxString(result);
}

wxString StripTrailingZeros(const wxString& text, bool keepOneZero) {
  std::wstring result = Wide(text);
  StripZeros(result, qv::GetDecimalPoint(), keepOneZero);
  return wxString(result);
}

}  // namespace qvx
