#pragma once
// Locale-light number texts for engineering output: integers in decimal and
// hexadecimal with digit groups and fill, fixed-point numbers computed in
// integer arithmetic, exponent and SI-prefix texts, elapsed times, days and
// dates, and the analysis of a number text into its parts.
//
// A width is a field width in characters (negative: none; the time, date and
// special-value texts use only its low 8 bits). A group size of 0 or a null
// or empty group separator means no digit groups. Null NaN and infinity texts
// count as empty. A marker character of 0 means none.

#include <cstdint>
#include <string>

namespace qv {

// Option bits; each function reads only those its description names.
constexpr uint32_t kEngPlusSign = 0x0001;          // "+" before a positive value
constexpr uint32_t kEngHexMinus = 0x0002;          // hex: negative as "-" and magnitude
constexpr uint32_t kEngZeroFill = 0x0004;          // fill with "0" up to the width
constexpr uint32_t kEngTrimZeros = 0x0008;         // drop trailing fraction zeros
constexpr uint32_t kEngKeepPoint = 0x0010;         // keep a decimal point without fraction
constexpr uint32_t kEngHexFit = 0x0020;            // hex: cut a negative value to its digits
constexpr uint32_t kEngUpperCase = 0x0040;         // "A".."F", and "E" before an exponent
constexpr uint32_t kEngSIPrefix = 0x0080;          // SI prefix letter for an exponent
constexpr uint32_t kEngMicroSign = 0x0100;         // U+00B5 rather than "u" for 1e-6
constexpr uint32_t kEngBlankBeforeExponent = 0x0200;
constexpr uint32_t kEngShortExponent = 0x1000;     // no "+", no leading zeros
constexpr uint32_t kEngTimesTenPower = 0x4000;     // U+00B7 "10^" for "E"/"e"
constexpr uint32_t kEngExponent = 0x8000;          // write the exponent part

// --- Integers -------------------------------------------------------------------
// Reads kEngPlusSign.
std::wstring FormatSignedDecimal(int64_t value, uint32_t options, uint32_t groupSize,
                                 const wchar_t* groupSeparator);
std::wstring FormatUnsignedDecimal(uint64_t value);
// At least `digits` digits; reads kEngPlusSign, kEngHexMinus (with digits < 0),
// kEngZeroFill, kEngHexFit, kEngUpperCase. Blanks in front up to the width.
std::wstring FormatHexNumber(int32_t digits, uint64_t value, int32_t width, uint32_t options,
                             uint32_t groupSize, const wchar_t* groupSeparator);
// As FormatHexNumber without the sign and fit options.
std::wstring FormatUnsignedHex(int32_t digits, uint64_t value, int32_t width, uint32_t options,
                               uint32_t groupSize, const wchar_t* groupSeparator);
// "0x" and 2, 4, 8 or (for any other count) 16 lower-case digits.
std::wstring FormatHexC(int32_t digits, uint64_t value, bool fit);
// Decimal, " (", FormatHexC, ")"; the signed form fits the value.
std::wstring FormatSignedWithHex(int32_t digits, int64_t value);
std::wstring FormatUnsignedWithHex(int32_t digits, uint64_t value);
// A negative value that fits 4 x digits bits as two's complement (digits
// 1-15) becomes those low bits; others pass unchanged.
uint64_t FitToHexDigits(int32_t digits, uint64_t value);
// Rounds half up, limited to 0 .. 2^64 - 1 (NaN gives 0).
uint64_t RoundToUInt64(double value);

// --- Numbers with decimals ----------------------------------------------------------
// precision: decimals 0..100; above 100 automatic with precision - 100
// significant digits; negative automatic with 15 and trailing zeros dropped.
// The decimal character is GetCDecimalPoint(). Reads kEngPlusSign,
// kEngTrimZeros, kEngKeepPoint, kEngSIPrefix, kEngExponent and the exponent
// form options; the exponent part is always that of 10^0.
std::wstring FormatNumber(int32_t precision, double value, uint32_t options, uint32_t groupSize,
                          const wchar_t* groupSeparator, const wchar_t* nanText,
                          const wchar_t* infText, wchar_t marker);
// The digit engine of FormatNumber: at most 15 decimals, the integer part
// grouped from the units leftwards and the fraction from the point rightwards;
// the marker stands before the decimal character.
std::wstring WriteFixedDigits(double value, int32_t decimals, bool plus, bool keepPoint,
                              wchar_t decimalChar, bool trim, uint32_t groupSize,
                              const wchar_t* groupSeparator, wchar_t marker);
// "+005", "-012" long; "5", "-12" short.
std::wstring FormatExponent(int32_t exponent, bool shortForm);
// The SI prefix of a decimal exponent, empty for exponents without one.
std::wstring SIPrefix(int32_t exponent, bool microSign);

// --- Times and dates (values in seconds) ----------------------------------------------
// "h:mm:ss[.fff]", hours not limited to 24; precision -1 is six decimals with
// trailing zeros dropped.
std::wstring FormatHoursMinutesSeconds(int32_t precision, double value, uint32_t options,
                                       uint32_t groupSize, const wchar_t* groupSeparator,
                                       const wchar_t* nanText, const wchar_t* infText,
                                       wchar_t marker);
// Whole days.
std::wstring FormatDays(int32_t width, uint32_t options, uint32_t groupSize,
                        const wchar_t* groupSeparator, const wchar_t* nanText,
                        const wchar_t* infText, wchar_t marker, double value);
// "Nd h:mm:ss[.fff]".
std::wstring FormatDaysTime(int32_t precision, int32_t width, uint32_t options,
                            uint32_t groupSize, const wchar_t* groupSeparator,
                            const wchar_t* nanText, const wchar_t* infText, wchar_t marker,
                            double value);
// "YYYY-MM-DD" in local time of seconds since 1970-01-01 00:00 UTC; "NaN",
// "Inf", "-Inf", or "invalid" for a time the C library cannot convert.
std::wstring FormatDate(double value);
// "YYYY-MM-DD hh:mm:ss[.fff]" in local time; date and time of day come from
// the same conversion, after rounding to the precision.
std::wstring FormatDateTime(int32_t precision, int32_t width, uint32_t options,
                            uint32_t groupSize, const wchar_t* groupSeparator,
                            const wchar_t* nanText, const wchar_t* infText, wchar_t marker,
                            double value);

// --- Text analysis and small helpers --------------------------------------------------
// Indices of the first digit, the decimal character and the last fraction
// digit of the first number in the text; -1 where absent.
void LocateNumber(const std::wstring& text, int32_t& firstDigit, int32_t& decimalSeparator,
                  int32_t& lastFractionDigit);
// Appends the text before the number, its integer and fraction digits; sets
// the separator (empty without one) and the rest after the number.
void SplitNumberText(const std::wstring& text, std::wstring& lead, std::wstring& integerDigits,
                     std::wstring& separator, std::wstring& fractionDigits, std::wstring& rest);
bool IsDecimalDigit(wchar_t c);
bool IsHexDigit(wchar_t c);
// First character of the C library's current decimal point (".") and
// thousands separator (","), the defaults when it gives none.
wchar_t GetCDecimalPoint();
wchar_t GetCThousandsSeparator();
bool IsNegative(int32_t value);
// Zero or subnormal.
bool IsBelowNormal(double value);
std::wstring Choose(bool condition, const std::wstring& first, const std::wstring& second);
// 2 gives 5, 3 gives 4, every other code itself.
int32_t MapStyleCode(int32_t code);
// The prefix (when used and given) and the text, blanks in front up to the
// width's low 8 bits.
std::wstring MakeSpecialText(const std::wstring& text, const wchar_t* prefix, bool usePrefix,
                             int32_t width);
// Blanks in front up to the width's low 8 bits, one more with a marker.
void PadToWidth(int32_t width, wchar_t marker, std::wstring& text);

}  // namespace qv
