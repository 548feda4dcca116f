/*
 * Turns integers, doubles, durations and dates into wide text, and finds the parts of a number in
 * existing text. Integers go through WriteDigits; doubles go through FormatNumber, which settles
 * the number of decimals, to WriteFixedDigits, which scales to one 64-bit integer and prints its
 * digits. The time formatters answer NaN and infinity first, round to the shown decimals, then
 * split into days, hours, minutes and seconds and pass the parts back to the number formatters.
 * Signs are written before digits, and padding comes last because it depends on the finished
 * length. The functions keep no state between calls.
 */
#include "qv/numbers/engtext.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <ctime>
#include <iomanip>
#include <sstream>

#include "qv/text/stringutil.h"

namespace qv {

namespace {

// Entry i is 10^i. 10^19 is the largest power of ten a uint64 holds, so the twenty entries cover
// each possible digit count. DigitCount bisects the table, WriteDigits and WriteFixedDigits pick
// digits with it, and the rounding code uses it as a scale.
constexpr uint64_t kPowersOf10[20] = {1ull,
                                      10ull,
                                      100ull,
                                      1000ull,
                                      10000ull,
                                      100000ull,
                                      1000000ull,
                                      10000000ull,
                                      100000000ull,
                                      1000000000ull,
                                      10000000000ull,
                                      100000000000ull,
                                      1000000000000ull,
                                      10000000000000ull,
                                      100000000000000ull,
                                      1000000000000000ull,
                                      10000000000000000ull,
                                      100000000000000000ull,
                                      1000000000000000000ull,
                                      10000000000000000000ull};

// Entry i is 16^i, one for each of the sixteen hex digits of a 64-bit value.
constexpr uint64_t kPowersOf16[16] = {
    0x1ull,         0x10ull,         0x100ull,         0x1000ull,
    0x10000ull,     0x100000ull,     0x1000000ull,     0x10000000ull,
    0x100000000ull, 0x1000000000ull, 0x10000000000ull, 0x100000000000ull,
    0x1000000000000ull, 0x10000000000000ull, 0x100000000000000ull, 0x1000000000000000ull};

constexpr double kSecondsPerDay = 86400.0;
// Largest whole number of seconds split into hours and days (fits int64).
constexpr double kMaxWholeSeconds = 9.2e18;

const wchar_t* Text(const wchar_t* text) { return text ? text : L""; }

// The group size is used as a divisor by the callers, so a size of 0 has to count as no grouping.
bool HasGroups(uint32_t groupSize, const wchar_t* separator) {
  return groupSize > 0 && separator != nullptr && *separator != 0;
}

// Number of digits of the value (1 for 0), by bisection of the power tables.
int32_t DigitCount(uint64_t value, uint32_t base) {
  const uint64_t* first = base == 16 ? kPowersOf16 : kPowersOf10;
  const uint64_t* last = first + (base == 16 ? 16 : 20);
  // The index of the first power above the value equals its digit count: 999 stops at 1000, index
  // 3, while 1000 itself moves on to index 4. Zero lies before the first entry and gives index 0,
  // which is raised to one digit.
  const int32_t n = static_cast<int32_t>(std::upper_bound(first, last, value) - first);
  return n < 1 ? 1 : n;
}

// The digits of the value in base 10 or 16: at least minDigits, zero fill up
// to the width (the text written so far counted), digit groups.
void WriteDigits(std::wstring& out, uint64_t value, uint32_t base, int32_t minDigits,
                 int32_t width, bool zeroFill, bool upperCase, uint32_t groupSize,
                 const wchar_t* separator) {
  const int64_t n = DigitCount(value, base);
  const bool groups = HasGroups(groupSize, separator);
  // Characters already in out, such as a sign, use up part of the width, so they have to be
  // written before this call. Without zero fill the width plays no part here and padding is left
  // to the caller.
  int64_t room = width > 0 && zeroFill ? width - static_cast<int64_t>(out.size()) : 0;
  int64_t counter = -1;  // never runs out without groups
  if (groups) {
    const int64_t g = groupSize;
    // A full group takes g digits and one separator. Width 11 in threes gives 11 / 4 * 3 + 11 % 4
    // = 9 digits, which with two separators fill the 11 characters. Width 12 also gives 9 digits,
    // since a tenth would need another separator as well; the remaining column is left to the
    // caller.
    if (room > 0) room = (room / (g + 1)) * g + room % (g + 1);  // characters to digits
    room = std::max({room, n, static_cast<int64_t>(minDigits)});
    // The leading group may be short: seven digits in threes start the counter at 1, which gives
    // 1,234,567.
    counter = room % g == 0 ? g : room % g;
  }
  room = std::max(room, static_cast<int64_t>(minDigits));
  const int64_t total = std::max(room, n);
  const wchar_t* digitChars = upperCase ? L"0123456789ABCDEF" : L"0123456789abcdef";
  for (int64_t i = total - 1; i >= 0; --i) {
    uint64_t digit = 0;
    // Positions from n upwards are leading zeros. The test also keeps the index inside the power
    // table when minDigits or the width asks for more digits than the table has entries.
    if (i < n) {
      const uint64_t power = base == 16 ? kPowersOf16[i] : kPowersOf10[i];
      digit = value / power % base;
    }
    out += digitChars[digit];
    if (counter > 0 && --counter == 0) {
      // No separator follows the last digit.
      if (i > 0) out += separator;
      counter = groupSize;
    }
  }
}

// The caller's text for an infinity or NaN, or false for a finite value.
bool SpecialNumberText(double value, uint32_t options, const wchar_t* nanText,
                       const wchar_t* infText, std::wstring& out) {
  // The text is assigned, not appended, so this has to be asked before anything else is written to
  // out. The same holds for SpecialFieldText.
  if (std::isnan(value)) {
    out = Text(nanText);
  } else if (std::isinf(value)) {
    out = value < 0 ? L"-" : ((options & kEngPlusSign) ? L"+" : L"");
    out += Text(infText);
  } else {
    return false;
  }
  return true;
}

// The same, filled to the width.
bool SpecialFieldText(double value, uint32_t options, const wchar_t* nanText,
                      const wchar_t* infText, int32_t width, std::wstring& out) {
  if (std::isnan(value)) {
    out = MakeSpecialText(Text(nanText), nullptr, false, width);
  } else if (std::isinf(value)) {
    out = value < 0 ? MakeSpecialText(Text(infText), L"-", true, width)
                    : MakeSpecialText(Text(infText), L"+", (options & kEngPlusSign) != 0, width);
  } else {
    return false;
  }
  return true;
}

// 0.5 x 10^-decimals is greater than the magnitude: the value rounds to 0.
bool RoundsToZero(double magnitude, int32_t decimals) {
  // The comparison is strict because halves round up: with 0 decimals 0.4 counts as zero, but 0.5
  // does not and prints as 1.
  return 0.5 * std::pow(10.0, -static_cast<double>(decimals)) > magnitude;
}

// The magnitude on a grid of 10^-decimals, for decimals 0-15, so that a
// fraction that rounds up carries into the seconds, minutes and hours.
double RoundToDecimals(double magnitude, int32_t decimals) {
  if (decimals < 0 || decimals > 15) return magnitude;
  const double scale = static_cast<double>(kPowersOf10[decimals]);
  // At three decimals 59.9996 becomes floor(59999.6 + 0.5) / 1000 = 60. Split without this step,
  // it would show 60.000 in the seconds field instead of moving the minute on.
  return std::floor(magnitude * scale + 0.5) / scale;
}

// Writes the sign of a time value ("-", or "+" under kEngPlusSign; none for
// a value that rounds to 0), removes kEngPlusSign from the options and
// returns the magnitude rounded to the decimals.
double WriteTimeSign(double value, int32_t decimals, uint32_t& options, std::wstring& out) {
  double magnitude = std::fabs(value);
  // Checked before the sign is written, so -0.0001 at three decimals gives a plain zero time.
  if (RoundsToZero(magnitude, decimals)) {
    magnitude = 0;
  } else if (value < 0) {
    out += L'-';
  } else if (options & kEngPlusSign) {
    out += L'+';
  }
  // The flag is cleared in the caller's own options, because the same options go on to the calls
  // that print days, hours and seconds, and each of those would add another plus.
  options &= ~kEngPlusSign;
  // The cap keeps the later conversions to 64-bit integers in range; converting a larger double
  // would be undefined.
  return std::min(RoundToDecimals(magnitude, decimals), kMaxWholeSeconds);
}

void WriteTwoDigits(std::wstring& out, uint64_t value) {
  out += static_cast<wchar_t>(L'0' + value / 10 % 10);
  out += static_cast<wchar_t>(L'0' + value % 10);
}

// A local calendar date as "%Y-%m-%d".
std::wstring DateText(const std::tm& local) {
  std::wostringstream stream;
  stream << std::put_time(&local, L"%Y-%m-%d");
  return stream.str();
}

// The local calendar time of whole seconds; false when the C library cannot
// convert them.
bool ToLocalTime(double wholeSeconds, std::tm& local) {
  // Written as a negation so that NaN fails too. The limit has to be tested before the cast, since
  // converting a double outside the integer's range is undefined.
  if (!(std::fabs(wholeSeconds) < kMaxWholeSeconds)) return false;
  const std::time_t time = static_cast<std::time_t>(wholeSeconds);
  // localtime_r fills the caller's struct instead of a shared static one, and returns null when
  // the year does not fit.
  if (localtime_r(&time, &local) == nullptr) return false;
  return local.tm_mon >= 0 && local.tm_mon <= 11;
}

}  // namespace

// --- Integers -------------------------------------------------------------------

std::wstring FormatSignedDecimal(int64_t value, uint32_t options, uint32_t groupSize,
                                 const wchar_t* groupSeparator) {
  std::wstring out;
  uint64_t magnitude = static_cast<uint64_t>(value);
  if (value < 0) {
    out += L'-';
    magnitude = 0 - magnitude;  // also for the most negative value
  } else if (value > 0 && (options & kEngPlusSign)) {
    out += L'+';
  }
  // The two -1 arguments switch off minimum digits and width. Zero arrives here without a sign
  // even under kEngPlusSign.
  WriteDigits(out, magnitude, 10, -1, -1, false, false, groupSize, groupSeparator);
  return out;
}

std::wstring FormatUnsignedDecimal(uint64_t value) {
  std::wstring out;
  WriteDigits(out, value, 10, -1, -1, false, false, 0, nullptr);
  return out;
}

std::wstring FormatHexNumber(int32_t digits, uint64_t value, int32_t width, uint32_t options,
                             uint32_t groupSize, const wchar_t* groupSeparator) {
  std::wstring out;
  if (options & kEngPlusSign) out += L'+';
  // The minus form applies when no digit count is given: -31 prints as -1f instead of sixteen
  // digits. FitToHexDigits leaves values alone for negative counts, so the two treatments do not
  // meet.
  if (digits < 0 && (options & kEngHexMinus) && static_cast<int64_t>(value) < 0) {
    out += L'-';
    value = 0 - value;
  }
  if (options & kEngHexFit) value = FitToHexDigits(digits, value);
  // digits serves as the minimum, not as a limit: 0x1F with 4 digits gives 001f, while 0x12345
  // keeps its five.
  WriteDigits(out, value, 16, digits, width, (options & kEngZeroFill) != 0,
              (options & kEngUpperCase) != 0, groupSize, groupSeparator);
  // Blanks take the columns zero filling did not use, either because it was not asked for or
  // because a whole digit and separator did not fit.
  if (width >= 0 && out.size() < static_cast<size_t>(width)) {
    out.insert(0, static_cast<size_t>(width) - out.size(), L' ');
  }
  return out;
}

std::wstring FormatUnsignedHex(int32_t digits, uint64_t value, int32_t width, uint32_t options,
                               uint32_t groupSize, const wchar_t* groupSeparator) {
  // Masking out the minus and fit flags keeps the value unsigned: a value with all 64 bits set
  // prints as sixteen f digits whatever options the caller passes.
  const uint32_t read = kEngPlusSign | kEngZeroFill | kEngUpperCase;
  return FormatHexNumber(digits, value, width, options & read, groupSize, groupSeparator);
}

std::wstring FormatHexC(int32_t digits, uint64_t value, bool fit) {
  if (fit) value = FitToHexDigits(digits, value);
  // Sizes other than 2, 4 and 8 show the full sixteen digits. A value that needs more digits than
  // its size is still printed whole, so 0x1FF with 2 digits gives 0x1ff.
  const int32_t shown = digits == 2 || digits == 4 || digits == 8 ? digits : 16;
  std::wstring out = L"0x";
  WriteDigits(out, value, 16, shown, -1, false, false, 0, nullptr);
  return out;
}

std::wstring FormatSignedWithHex(int32_t digits, int64_t value) {
  // For digits 2 and value -1 this gives "-1 (0xff)". The value -200 does not fit two signed hex
  // digits, so its hex part keeps all sixteen.
  return FormatSignedDecimal(value, 0, 0, nullptr) + L" (" +
         FormatHexC(digits, static_cast<uint64_t>(value), true) + L")";
}

std::wstring FormatUnsignedWithHex(int32_t digits, uint64_t value) {
  // Fitting is off because the high bits of an unsigned value are part of its magnitude and not a
  // sign extension.
  return FormatUnsignedDecimal(value) + L" (" + FormatHexC(digits, value, false) + L")";
}

uint64_t FitToHexDigits(int32_t digits, uint64_t value) {
  // Counts 1 to 15 keep the shifts below at 3 to 60 bits. Sixteen digits already hold the whole
  // value, so there is nothing to cut.
  if (digits < 1 || digits > 15) return value;
  const int32_t bits = 4 * digits;
  const int64_t lowest = -(int64_t{1} << (bits - 1));
  const int64_t signedValue = static_cast<int64_t>(value);
  // Cuts the sign extension only from negatives that fit the signed range. With 2 digits, -128
  // becomes 0x80, while -129 passes unchanged and so stays recognizable as too large.
  if (signedValue >= lowest && signedValue <= -1) return value & ((uint64_t{1} << bits) - 1);
  return value;
}

uint64_t RoundToUInt64(double value) {
  const double r = std::floor(value + 0.5);
  // The negated test catches NaN as well as negative values.
  if (!(r >= 0)) return 0;
  // The constant is 2^64. UINT64_MAX has no exact double, and from 2^64 on the cast would be
  // undefined, so the result saturates.
  if (r >= 18446744073709551616.0) return UINT64_MAX;
  return static_cast<uint64_t>(r);
}

// --- Numbers with decimals ------------------------------------------------------------

std::wstring WriteFixedDigits(double value, int32_t decimals, bool plus, bool keepPoint,
                              wchar_t decimalChar, bool trim, uint32_t groupSize,
                              const wchar_t* groupSeparator, wchar_t marker) {
  const int32_t p = std::clamp(decimals, 0, 15);
  std::wstring out;
  double magnitude = value;
  // The sign is chosen from the unrounded value. A caller that wants no "-0" has to pass 0 for
  // values that round to it, as FormatNumber does.
  if (value < 0) {
    out += L'-';
    magnitude = -value;
  } else if (value > 0 && plus) {
    out += L'+';
  }
  // Integer and fraction digits come from one rounded integer, so a carry crosses the point by
  // itself: 9.996 with two decimals gives n = 1000 and prints as 10.00.
  const uint64_t n = RoundToUInt64(magnitude * static_cast<double>(kPowersOf10[p]));
  // At least one integer digit is kept: 0.05 with two decimals has n = 5, and the loop starts at
  // position 2 to write the 0 before the point.
  const int32_t integerDigits = std::max(DigitCount(n, 10) - p, 1);
  const bool groups = HasGroups(groupSize, groupSeparator);
  uint32_t counter = 0;
  if (groups) {
    counter = integerDigits % groupSize == 0 ? groupSize : integerDigits % groupSize;
  }
  for (int32_t k = p - 1 + integerDigits; k >= 0; --k) {
    // Whether the digits at positions k..0 are all zero.
    const bool restZero = k >= 19 ? n == 0 : n % kPowersOf10[k + 1] == 0;
    if (k == p - 1) {
      // The marker goes where the decimal point belongs, even when trimming then leaves the point
      // out.
      if (marker != 0) out += marker;
      if (keepPoint || !restZero || !trim) out += decimalChar;
    }
    // With trimming, 1.50 stops after the 5, because the digits from there on are zero. Integer
    // positions, k >= p, are exempt, so 100 keeps its zeros.
    if (restZero && k < p && trim) break;
    const uint64_t digit = k >= 20 ? 0 : n / kPowersOf10[k] % 10;
    out += static_cast<wchar_t>(L'0' + digit);
    if (groups && --counter == 0) {
      // The counter runs on through the fraction, where groups are counted from the point:
      // 1234.56789 in threes gives 1,234.567,89. The test on p keeps a separator from landing
      // directly before the point.
      if (k != p && k != 0) out += groupSeparator;
      counter = groupSize;
    }
  }
  return out;
}

std::wstring FormatNumber(int32_t precision, double value, uint32_t options, uint32_t groupSize,
                          const wchar_t* groupSeparator, const wchar_t* nanText,
                          const wchar_t* infText, wchar_t marker) {
  std::wstring out;
  if (SpecialNumberText(value, options, nanText, infText, out)) return out;
  const bool trim = (options & kEngTrimZeros) != 0 || precision < 0;
  // Precision has three ranges: 0 to 100 is a number of decimals, above 100 means precision - 100
  // significant digits, and a negative one means 15 significant digits with trailing zeros
  // trimmed.
  const bool automatic = precision > 100 || precision < 0;
  const int32_t significant = precision > 100 ? precision - 100 : 15;
  int32_t decimals = precision;
  // Handled before the logarithm below, which is minus infinity for 0 and would give no usable
  // number of decimals.
  if (IsBelowNormal(value)) {
    value = 0;
    if (automatic) decimals = (options & kEngSIPrefix) ? 3 : 1;
  } else if (automatic) {
    // For precision 106 and value 123.4 this is floor(6 - 2.09) = 3, printed as 123.400 when
    // nothing is trimmed. Large values would go negative and are held at 0 decimals.
    decimals = static_cast<int32_t>(
        std::max(std::floor(significant - std::log10(std::fabs(value))), 0.0));
  }
  // Against the decimals the digit engine really writes, so that no tiny
  // negative value prints as "-0".
  if (RoundsToZero(std::fabs(value), std::min(decimals, 15))) value = 0;
  out = WriteFixedDigits(value, decimals, (options & kEngPlusSign) != 0,
                         (options & kEngKeepPoint) != 0, GetCDecimalPoint(), trim, groupSize,
                         groupSeparator, marker);
  if (options & kEngExponent) {
    if (options & kEngBlankBeforeExponent) out += L' ';
    // The SI prefix of 10^0 is empty, so the exponent text stands in any case.
    if (options & kEngTimesTenPower) {
      out += L"\u00B710^";
    } else {
      out += (options & kEngUpperCase) ? L'E' : L'e';
    }
    // The value is printed unscaled, so the exponent is 0: 1.5 ends up as 1.5e+000, or as 1.5e0 in
    // the short form.
    out += FormatExponent(0, (options & kEngShortExponent) != 0);
  }
  return out;
}

std::wstring FormatExponent(int32_t exponent, bool shortForm) {
  std::wstring out;
  // Widened so that negating the smallest int32 does not overflow.
  int64_t e = exponent;
  if (e < 0) {
    out += L'-';
    e = -e;
  } else if (!shortForm) {
    out += L'+';
  }
  // Thousands and above are written as one number and the last three digits singly: 12345 gives
  // 12, then 3, 4 and 5. The long form keeps a sign and at least three digits, so 5 is +005 there
  // and 5 in the short form.
  if (e > 999) out += FormatUnsignedDecimal(static_cast<uint64_t>(e / 1000));
  if (e > 99 || !shortForm) out += static_cast<wchar_t>(L'0' + e / 100 % 10);
  if (e > 9 || !shortForm) out += static_cast<wchar_t>(L'0' + e / 10 % 10);
  out += static_cast<wchar_t>(L'0' + e % 10);
  return out;
}

std::wstring SIPrefix(int32_t exponent, bool microSign) {
  switch (exponent) {
    case -24: return L"y";
    case -21: return L"z";
    case -18: return L"a";
    case -15: return L"f";
    case -12: return L"p";
    case -9: return L"n";
    case -6: return microSign ? L"\u00B5" : L"u";
    case -3: return L"m";
    case -2: return L"c";
    case -1: return L"d";
    case 2: return L"h";
    case 3: return L"k";
    case 6: return L"M";
    case 9: return L"G";
    case 12: return L"T";
    case 15: return L"P";
    case 18: return L"E";
    case 21: return L"Z";
    case 24: return L"Y";
    // Exponents without an entry, 0 and 1 among them, give an empty text.
    default: return L"";
  }
}

// --- Times and dates ------------------------------------------------------------------

std::wstring FormatHoursMinutesSeconds(int32_t precision, double value, uint32_t options,
                                       uint32_t groupSize, const wchar_t* groupSeparator,
                                       const wchar_t* nanText, const wchar_t* infText,
                                       wchar_t marker) {
  std::wstring out;
  if (SpecialNumberText(value, options, nanText, infText, out)) return out;
  int32_t decimals = precision;
  // Precision -1 stands for up to six decimals with trailing zeros dropped.
  if (precision == -1) {
    decimals = 6;
    options |= kEngTrimZeros;
  }
  // Rounding comes before the split, so a fraction that rounds up carries into minutes and hours.
  // From here on the value is nonnegative and its sign is already in out.
  const double magnitude = WriteTimeSign(value, decimals, options, out);
  const double whole = std::floor(magnitude);
  const uint64_t seconds = static_cast<uint64_t>(whole);
  // 3725.5 splits into 1 hour, 2 minutes and 5 + 0.5 seconds, giving 1:02:05.5 with trimming.
  const double secondsInMinute = static_cast<double>(seconds % 60) + (magnitude - whole);
  out += FormatSignedDecimal(static_cast<int64_t>(seconds / 3600), options, groupSize,
                             groupSeparator);
  out += L':';
  WriteTwoDigits(out, seconds % 3600 / 60);
  out += L':';
  // The comparison can rely on the rounding done above: 9.9996 at three decimals has already
  // become 10 and gets no extra zero.
  if (secondsInMinute < 10) out += L'0';
  out += FormatNumber(decimals, secondsInMinute, options, groupSize, groupSeparator, nanText,
                      infText, marker);
  return out;
}

std::wstring FormatDays(int32_t width, uint32_t options, uint32_t groupSize,
                        const wchar_t* groupSeparator, const wchar_t* nanText,
                        const wchar_t* infText, wchar_t marker, double value) {
  std::wstring out;
  if (SpecialFieldText(value, options, nanText, infText, width, out)) return out;
  // Truncation counts completed days in either direction: -100000 seconds is -1 day, and 86399
  // seconds is 0 days, which is written without a sign.
  const double days = std::min(std::trunc(std::fabs(value) / kSecondsPerDay), kMaxWholeSeconds);
  if (days != 0) {
    if (value < 0) {
      out += L'-';
    } else if (options & kEngPlusSign) {
      out += L'+';
    }
  }
  // The sign is already written, so the magnitude is passed and the plus flag removed.
  out += FormatSignedDecimal(static_cast<int64_t>(days), options & ~kEngPlusSign, groupSize,
                             groupSeparator);
  PadToWidth(width, marker, out);
  return out;
}

std::wstring FormatDaysTime(int32_t precision, int32_t width, uint32_t options,
                            uint32_t groupSize, const wchar_t* groupSeparator,
                            const wchar_t* nanText, const wchar_t* infText, wchar_t marker,
                            double value) {
  std::wstring out;
  if (SpecialFieldText(value, options, nanText, infText, width, out)) return out;
  // The -1 is resolved here for rounding only. The original precision is handed on below, so that
  // FormatHoursMinutesSeconds still trims the zeros.
  const int32_t decimals = precision == -1 ? 6 : precision;
  // The sign stays with a time below one day ("-0d 0:01:00").
  const double magnitude = WriteTimeSign(value, decimals, options, out);
  // Taken from the rounded magnitude: 86399.9999 at three decimals has become 86400 and prints as
  // 1d 0:00:00.000.
  const double days = std::floor(magnitude / kSecondsPerDay);
  out += FormatSignedDecimal(static_cast<int64_t>(days), options, groupSize, groupSeparator);
  out += L"d ";
  // The remainder is nonnegative and the plus flag has been cleared by WriteTimeSign, so the time
  // part brings no second sign: -90061.5 gives -1d 1:01:01.5 with trimming.
  out += FormatHoursMinutesSeconds(precision, std::fmod(magnitude, kSecondsPerDay), options,
                                   groupSize, groupSeparator, nanText, infText, marker);
  PadToWidth(width, marker, out);
  return out;
}

std::wstring FormatDate(double value) {
  // This function takes no texts for special values and uses fixed ones; a time the C library
  // cannot convert gives "invalid".
  if (std::isnan(value)) return L"NaN";
  if (std::isinf(value)) return value < 0 ? L"-Inf" : L"Inf";
  std::tm local{};
  if (!ToLocalTime(std::trunc(value), local)) return L"invalid";
  return DateText(local);
}

std::wstring FormatDateTime(int32_t precision, int32_t width, uint32_t options,
                            uint32_t groupSize, const wchar_t* groupSeparator,
                            const wchar_t* nanText, const wchar_t* infText, wchar_t marker,
                            double value) {
  std::wstring out;
  if (SpecialFieldText(value, options, nanText, infText, width, out)) return out;
  // Rounded first, so that a time of day that rounds up to a full day moves
  // the date on; date and time of day then come from one local conversion.
  const int32_t decimals = precision == -1 ? 6 : precision;
  // The magnitude is rounded and the sign put back, so halves move away from zero on both sides.
  const double rounded = std::copysign(RoundToDecimals(std::fabs(value), decimals), value);
  // Floor keeps the fraction nonnegative for times before the epoch: -0.25 becomes second -1 plus
  // 0.75.
  const double whole = std::floor(rounded);
  std::tm local{};
  double timeOfDay = 0;
  if (ToLocalTime(whole, local)) {
    out = DateText(local);
    // Built from the converted local fields, not from the seconds modulo one day, so that time
    // zone and daylight saving time are respected.
    timeOfDay = local.tm_hour * 3600.0 + local.tm_min * 60.0 + local.tm_sec + (rounded - whole);
  } else {
    out = L"invalid";
    // Without a calendar conversion the time is the remainder of the day count. fmod keeps the
    // sign of its operand, so a negative remainder is moved up by one day.
    timeOfDay = std::fmod(rounded, kSecondsPerDay);
    if (timeOfDay < 0) timeOfDay += kSecondsPerDay;
  }
  out += L' ';
  // 36000 seconds are ten hours. FormatHoursMinutesSeconds does not pad the hours, so the leading
  // zero is added here.
  if (timeOfDay < 36000) out += L'0';
  out += FormatHoursMinutesSeconds(precision, timeOfDay, options & ~kEngPlusSign, groupSize,
                                   groupSeparator, nanText, infText, marker);
  PadToWidth(width, marker, out);
  return out;
}

// --- Text analysis and small helpers --------------------------------------------------

void LocateNumber(const std::wstring& text, int32_t& firstDigit, int32_t& decimalSeparator,
                  int32_t& lastFractionDigit) {
  // A part that is not found stays at -1. With a point as separator, "x=12.50 m" gives 2, 4 and 6,
  // while ".5" leaves firstDigit at -1.
  firstDigit = decimalSeparator = lastFractionDigit = -1;
  const wchar_t point = GetCDecimalPoint();
  enum { kBefore, kInteger, kFraction } state = kBefore;
  size_t i = 0;
  for (; i < text.size(); ++i) {
    const wchar_t c = text[i];
    if (state == kBefore) {
      if (IsDecimalDigit(c)) {
        firstDigit = static_cast<int32_t>(i);
        state = kInteger;
      } else if (c == point) {
        decimalSeparator = static_cast<int32_t>(i);
        state = kFraction;
      }
    } else if (state == kInteger) {
      if (c == point) {
        decimalSeparator = static_cast<int32_t>(i);
        state = kFraction;
      } else if (!IsDecimalDigit(c)) {
        break;
      }
    } else if (!IsDecimalDigit(c)) {
      break;
    }
  }
  // i stands just behind the last fraction digit. The test demands at least one digit after the
  // separator, so "12." reports no fraction digit.
  if (state == kFraction && i > static_cast<size_t>(decimalSeparator) + 1) {
    lastFractionDigit = static_cast<int32_t>(i) - 1;
  }
}

void SplitNumberText(const std::wstring& text, std::wstring& lead, std::wstring& integerDigits,
                     std::wstring& separator, std::wstring& fractionDigits, std::wstring& rest) {
  const wchar_t point = GetCDecimalPoint();
  // Only separator and rest are reset here. The other three outputs are appended to and have to be
  // empty on entry if the five parts are to join up to the text again.
  separator.clear();
  rest.clear();
  size_t i = 0;
  while (i < text.size() && !IsDecimalDigit(text[i]) && text[i] != point) lead += text[i++];
  while (i < text.size() && IsDecimalDigit(text[i])) integerDigits += text[i++];
  if (i < text.size() && text[i] == point) {
    separator = point;
    ++i;
    while (i < text.size() && IsDecimalDigit(text[i])) fractionDigits += text[i++];
  }
  // i is at most the text's length, so substr cannot throw. A text with neither digit nor decimal
  // point ends up entirely in lead.
  rest = text.substr(i);
}

bool IsDecimalDigit(wchar_t c) { return c >= L'0' && c <= L'9'; }

bool IsHexDigit(wchar_t c) {
  return IsDecimalDigit(c) || (c >= L'A' && c <= L'F') || (c >= L'a' && c <= L'f');
}

wchar_t GetCDecimalPoint() {
  const std::wstring point = GetDecimalPoint();
  // Only the first character of the setting is used, because the formatters and parsers here work
  // with a single wchar_t.
  return point.empty() ? L'.' : point[0];
}

wchar_t GetCThousandsSeparator() {
  const std::wstring separator = GetThousandsSeparator();
  return separator.empty() ? L',' : separator[0];
}

bool IsNegative(int32_t value) { return value < 0; }

// True for zero and subnormal values of either sign, false for NaN. FormatNumber treats such
// values as 0.
bool IsBelowNormal(double value) { return std::fabs(value) < DBL_MIN; }

std::wstring Choose(bool condition, const std::wstring& first, const std::wstring& second) {
  return condition ? first : second;
}

int32_t MapStyleCode(int32_t code) {
  if (code == 2) return 5;
  if (code == 3) return 4;
  return code;
}

std::wstring MakeSpecialText(const std::wstring& text, const wchar_t* prefix, bool usePrefix,
                             int32_t width) {
  std::wstring out = usePrefix && prefix ? std::wstring(prefix) + text : text;
  if (width >= 0) {
    // The field width sits in the low eight bits: 0x10A pads to 10 columns. Negative widths mean
    // no padding, and longer texts are not cut.
    const size_t field = static_cast<size_t>(width & 0xFF);
    if (out.size() < field) out.insert(0, field - out.size(), L' ');
  }
  return out;
}

void PadToWidth(int32_t width, wchar_t marker, std::wstring& text) {
  if (width < 0) return;
  // A marker gets a column on top of the field width, so width 8 pads to 9 characters with one and
  // to 8 without.
  const size_t field = static_cast<size_t>(width & 0xFF) + (marker != 0 ? 1 : 0);
  if (text.size() < field) text.insert(0, field - text.size(), L' ');
}

}  // namespace qv
