#pragma once
// Numbers as the user sees them and back: doubles with a precision or an
// automatic one, digit groups, engineering exponents and units, range hints,
// integer and hexadecimal texts, parsing of integers with a base marker and
// of doubles in the C runtime's old special forms, durations as time texts,
// the system's text of an error number, and small text helpers.
//
// Display texts use the decimal separator of the calling thread's locale
// (uselocale, else the process locale); the conversions for files are those
// of qv/numbers/numbertext.h under qv::CLocaleGuard. Every function is stateless and
// may run on any thread; RandomText draws from the C runtime's generator.
// Parse helpers report failure through the caller's default and an error
// flag they only ever set, never clear, so one flag collects several fields.

#include <wx/arrstr.h>
#include <wx/string.h>

#include <cstddef>
#include <cstdint>
#include <type_traits>

namespace qv {
class ByteBuffer;
}

namespace qvx {

// One-character separators for digit groups and units. The program passes
// Blank as the text before a unit and as the digit-group separator. Plain
// wide arrays, so that other modules' static objects may use them safely.
inline constexpr wchar_t Blank[] = L" ";
inline constexpr wchar_t EnSpace[] = L"\u2002";
inline constexpr wchar_t EmSpace[] = L"\u2003";
inline constexpr wchar_t ThreePerEmSpace[] = L"\u2004";
inline constexpr wchar_t FourPerEmSpace[] = L"\u2005";
inline constexpr wchar_t SixPerEmSpace[] = L"\u2006";
inline constexpr wchar_t NoBreakSpace[] = L"\u00A0";
inline constexpr wchar_t NarrowNoBreakSpace[] = L"\u202F";
inline constexpr wchar_t Slash[] = L"/";

// --- Floating-point values --------------------------------------------------

// The printf conversion of one double: "%W.Pf", "%.Pf", "%W.f" (a whole
// number in W characters) or "%f", by which of precision and width are >= 0.
wxString MakeFloatFormat(int32_t precision, int32_t width);
// Fixed point with `precision` decimals; magnitudes below 10^-(precision+1)
// print as zero (no "-0.00"); then FormatUnit when the unit is not empty. NaN
// gives the empty text, without unit.
wxString FormatDoubleFixed(int32_t precision, int32_t width, const wxString& unit,
                           const wxString& before, const wxString& after, double value);
// Seven significant digits, trailing zeros removed, digits grouped in threes
// on both sides of the decimal separator, and from 1e10 on an engineering
// exponent ("12.346 E+009" with the separator " "). Zero gives "0". The width
// pads the printed number before zeros are removed and groups inserted.
wxString FormatDoubleAuto(int32_t width, const wxString& groupSeparator, double value);
// precision >= 0: FormatDoubleFixed (the group separator is not used);
// precision < 0: FormatDoubleAuto, then FormatUnit when the unit is not empty.
wxString FormatDouble(const wxString& unit, int32_t precision, int32_t width,
                      const wxString& groupSeparator, const wxString& before, const wxString& after,
                      double value);
// FormatDouble without unit and group separator; NaN gives the empty text.
wxString FormatDoublePlain(int32_t precision, int32_t width, double value);
// before + unit + after; a unit beginning with a digit stands in brackets
// (" [10ms]").
wxString FormatUnit(const wxString& unit, const wxString& before, const wxString& after);

// Up to three lines "Min value = ...", "Max value = ...", "Tolerable value =
// ..." (translated), the number followed directly by `unit`. A bound at the
// limit of its type gives no line; the tolerable line appears when the value
// lies outside [min, max]. The full range gives the empty text.
wxString FormatLimitsHint(double minimum, double maximum, double tolerable, const wxString& unit,
                          int32_t precision);
wxString FormatLimitsHint(int32_t minimum, int32_t maximum, int32_t tolerable,
                          const wxString& unit);
wxString FormatLimitsHint(uint32_t minimum, uint32_t maximum, uint32_t tolerable,
                          const wxString& unit);

// --- Integers -----------------------------------------------------------------

wxString FormatInt64(int64_t value);
wxString FormatUInt64(uint64_t value);
// prefix + upper-case hexadecimal digits + suffix; `digits` is the minimum
// number of digits (leading zeros), -1 or any negative number none; 0 digits
// of the value 0 give no digit. A signed value prints its 64-bit two's
// complement (-1 gives 16 "F").
wxString FormatHex(int32_t digits, uint64_t value, const wxString& prefix, const wxString& suffix);
wxString FormatHex(int32_t digits, int64_t value, const wxString& prefix, const wxString& suffix);
// Narrower integers widen to 64 bits by their own signedness.
template <typename T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, int64_t> &&
                                           !std::is_same_v<T, uint64_t>,
                                       int> = 0>
wxString FormatHex(int32_t digits, T value, const wxString& prefix, const wxString& suffix) {
  if constexpr (std::is_signed_v<T>) {
    return FormatHex(digits, static_cast<int64_t>(value), prefix, suffix);
  } else {
    return FormatHex(digits, static_cast<uint64_t>(value), prefix, suffix);
  }
}

// The base of a number text: 16 when it begins with "#" or "0X" or ends with
// "H" (letter case ignored), which is then removed and the text upper-cased;
// else 10 with the text unchanged. Blanks around the text hide the markers.
int DetectNumberBase(wxString& text);
// Unsigned 32-bit number in the detected base, as the C runtime converts it
// (leading white space and a sign accepted; "-1" gives 4294967295). The
// whole text must be consumed and fit 32 bits; otherwise the default is
// returned and *error (when given) set to true.
uint32_t ParseULong(const wxString& text, uint32_t defaultValue, bool* error);
// The same, signed 32 bits; 0 when the text is no such number ("#FFFFFFFF"
// is out of range).
int32_t ParseLong(const wxString& text);
// ParseULong limited to 0..65535; 0 and *error set on failure.
uint32_t ParseUInt16(const wxString& text, bool* error);
// 0-15 for "0"-"9", "A"-"F", "a"-"f", else the default.
uint8_t HexDigitValue(wchar_t character, uint8_t defaultValue);

// --- Floating-point parsing ---------------------------------------------------

// The whole text as a double in the calling thread's locale (at least one
// character, nothing left over, no range error); else the default.
double ToDouble(const wxString& text, double defaultValue);
// ToDouble that also reads the old runtime forms with "#": "1.#INF" and
// "-1.#INF" give the infinities, "#SNAN" the NaN 7FF8000000000001 and every
// other "#" form the quiet NaN 7FF8000000000000 (sign bit set for a leading
// "-"). An empty text gives a quiet NaN with *ok true; a text that is no
// number a quiet NaN with *ok false.
double ParseDoubleSpecial(const wxString& text, bool* ok);
double ParseDoubleSpecial(const wxString& text);
// The same narrowed to float; the special results are the float patterns
// 7FC00001 ("#SNAN"), 7FC00000 and the infinities.
float ParseFloatSpecial(const wxString& text, bool* ok);

// --- Durations ------------------------------------------------------------------

// Settings of a duration text, such as the time axis of an oscilloscope.
struct DurationFormat {
  // Style 0 automatic (short form strictly between the two limits, else the
  // long form), 1 short form "0.25 s", 2 long form "1:02:05".
  int32_t style = 0;
  int32_t shortDecimals = 2;         // digits after the decimal separator, short form
  int32_t longDecimals = 0;          // digits after the seconds, long form (at most 7)
  wxString unit = wxS(" s");         // appended to the short form
  wxString separator = wxS(":");     // between hours, minutes and seconds
  int32_t shortLowerLimit = -60000;  // milliseconds
  int32_t shortUpperLimit = 60000;   // milliseconds

  // A value in units of 100 ns; *styleUsed (when given) receives the style
  // applied (1 or 2, or the record's own non-zero style).
  wxString Format(int64_t value, int32_t* styleUsed = nullptr) const;
  // A value in milliseconds (decimals limited to 3).
  wxString Format(int32_t milliseconds, int32_t* styleUsed = nullptr) const;
};

// Seconds with `decimals` digits (limited to 7; a negative count acts as 7),
// rounded half up; a value that prints as zero has no "-", and its "0"
// before the decimal separator only with leadingZero (".25", "0.25").
wxString FormatSecondsDecimal(int64_t value, int32_t decimals, bool leadingZero);
// The same for milliseconds (decimals limited to 3).
wxString FormatSecondsDecimal(int32_t milliseconds, int32_t decimals, bool leadingZero);

// --- Other helpers ----------------------------------------------------------------

// The system's message for an error number (errno here), without the line end;
// the empty text when the system has none for it.
wxString GetSystemErrorText(uint32_t errorNumber);
// The calling thread's decimal separator for numbers.
wxString GetDecimalPoint();
// Replace the first "." by the locale's decimal separator, respectively the
// first locale decimal separator by ".".
void ToLocaleDecimalPoint(wxString& text);
void ToCDecimalPoint(wxString& text);
// Append the separator, or `count` copies of the character, only to a text
// that is not empty; true when something was appended.
bool AppendIfNotEmpty(wxString& text, const wxString& separator);
bool AppendIfNotEmpty(wxString& text, wchar_t character, uint32_t count);
// The index lies inside the text and holds "0".."9".
bool IsDigitAt(const wxString& text, uint32_t index);
bool StartsWithDigit(const wxString& text);
// The key hash of property maps: h = h * 65599 + c over the UTF-16 code
// units of the text, modulo 2^32; the empty text hashes to 0.
uint32_t HashString(const wxString& text);
// "1" or "0".
wxString BoolToText(bool value);
// `length` characters with the codes 32..127 from the C runtime's generator.
wxString RandomText(uint32_t length);
// Every byte as two upper-case hexadecimal digits, no separator.
wxString BytesToHex(const qv::ByteBuffer& bytes);
// Appends one byte per pair of hexadecimal digits. False for an odd length
// (nothing appended) and at the first pair that is no number (the bytes
// before it stay); true for the empty text.
bool HexToBytes(const wxString& text, qv::ByteBuffer& bytes);
// The blank (U+0020) nearest to the middle of the text, the later of two
// equally near; -1 when there is none.
int32_t FindMiddleBlank(const wxString& text);
// The text before and after that blank; without one the whole text and "".
void SplitAtMiddleBlank(const wxString& text, wxString& first, wxString& second);
// Every digit becomes "8" (the widest digit, for measuring texts).
void ReplaceDigitsWith8(wxString& text);

// The items with the separator between each two.
wxString JoinStrings(const wxArrayString& items, const wxString& separator);
// Appends the pieces between any of the delimiter characters, empty pieces
// included (also after a final delimiter); returns their number.
size_t SplitString(const wxString& text, wxArrayString& pieces, const wxString& delimiters);
// The number of items equal to the text.
size_t CountEqualStrings(const wxArrayString& items, const wxString& text, bool caseSensitive);
// Removes and returns the last item; "" for an empty array.
wxString PopLastString(wxArrayString& items);
// The text after a non-empty prefix it begins with; else the text.
wxString RemovePrefix(const wxString& text, const wxString& prefix, bool caseSensitive);
// Inserts the integer separator every `groupSize` digits left of the decimal
// separator (sign and padding never separated) and the fraction separator
// every `groupSize` digits right of it. Nothing is grouped when the integer
// separator is the decimal separator or groupSize is 0.
wxString GroupDigits(const wxString& text, const wxString& integerSeparator,
                     const wxString& fractionSeparator, uint32_t groupSize);
// Trailing zeros after the decimal separator removed, and the separator
// itself when nothing follows it, unless keepOneZero ("5.000" gives "5" or
// "5.0"); a text without decimal separator is returned unchanged.
wxString StripTrailingZeros(const wxString& text, bool keepOneZero);

}  // namespace qvx
