/*
 * Turns durations, dates and day counts written as text into seconds. The public overloads pass a
 * C pointer to one internal reader each, and Runtime holds what differs between wide and 8-bit
 * characters. DateTime and DaysAndTime read their first part themselves, hand the rest to
 * Duration, and add its consumed count to their own. Each reader starts from a prepared failure
 * result and leaves with Success once its syntax and ranges hold.
 */
#include "qv/text/datetext.h"

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cwchar>

#include "qv/text/stringutil.h"

namespace qv {

namespace {

constexpr double kSecondsPerDay = 86400.0;

// The C runtime's conversions for one character type.
template <typename C>
struct Runtime;

template <>
struct Runtime<wchar_t> {
  static unsigned long ToUnsigned(const wchar_t* p, wchar_t** end) { return std::wcstoul(p, end, 10); }
  static double ToDouble(const wchar_t* p, wchar_t** end) { return std::wcstod(p, end); }
  static wchar_t DecimalPoint() {
    const std::wstring point = GetDecimalPoint();
    // 0 stands for "no decimal point"; Duration tests for it before comparing.
    return point.empty() ? 0 : point[0];
  }
};

template <>
struct Runtime<char> {
  static unsigned long ToUnsigned(const char* p, char** end) { return std::strtoul(p, end, 10); }
  static double ToDouble(const char* p, char** end) { return std::strtod(p, end); }
  // One 8-bit character; a point outside ASCII never matches.
  static char DecimalPoint() {
    const std::wstring point = GetDecimalPoint();
    return !point.empty() && point[0] < 0x80 ? static_cast<char>(point[0]) : 0;
  }
};

template <typename C>
bool IsDigit(C c) {
  // Accepts ASCII digits alone, whatever the locale, because ReadDigits subtracts '0' from the
  // character.
  return c >= '0' && c <= '9';
}

template <typename C>
const C* SkipBlanks(const C* p) {
  while (*p == ' ') ++p;
  return p;
}

template <typename C>
uint32_t Distance(const C* from, const C* to) {
  return static_cast<uint32_t>(to - from);
}

DoubleParseResult Success(double value, uint32_t consumed, bool complete) {
  // A result built from a value alone serves as the failure in the readers below, so the other
  // fields are set here one by one.
  DoubleParseResult result(value);
  result.consumed = consumed;
  result.failed = false;
  result.complete = complete;
  return result;
}

template <typename C>
DoubleParseResult Duration(const C* text, double defaultValue) {
  const DoubleParseResult failure(defaultValue);
  if (text == nullptr) return failure;
  const C* p = SkipBlanks(text);
  // The sign is kept aside and applied to the finished sum, so that the fields and the fraction
  // add up in one direction: "-1:30" gives -90, not -30.
  const bool negative = *p == '-';
  if (negative) ++p;

  double value = 0.0;
  int fields = 0;
  while (true) {
    C* end = nullptr;
    unsigned long field = 0;
    {
      ErrnoScope errnoScope;
      field = Runtime<C>::ToUnsigned(p, &end);
      if (errnoScope.Error() == ERANGE) return failure;
    }
    if (end == p) return failure;
    // The first field is exempt: "90:00" is 90 minutes, 5400 seconds.
    if (fields > 0 && field > 59) return failure;
    // Each further field moves the earlier ones up by a factor of 60: "1:02:03" goes 1, 62, 3723.
    // The same loop thus serves m:s and h:m:s.
    value = value * 60.0 + static_cast<double>(field);
    ++fields;
    p = end;
    if (*p != ':') break;
    if (fields == 3) return failure;
    ++p;
  }
  // A number without a colon is no duration.
  if (fields < 2) return failure;

  // The fraction starts at the decimal point; a point without digits is
  // accepted and skipped.
  const C point = Runtime<C>::DecimalPoint();
  // A point of 0 would equal the NUL at the text's end, hence the first test.
  if (point != 0 && *p == point) {
    C* end = nullptr;
    double fraction = 0.0;
    {
      ErrnoScope errnoScope;
      fraction = Runtime<C>::ToDouble(p, &end);
    }
    // A point with no digits behind it converts to nothing, so it is stepped over by hand.
    if (end == p) {
      ++p;
    } else {
      // The conversion also takes an exponent: ".5e3" reads as 500 and is refused here.
      if (!(fraction < 1.0)) return failure;
      value += fraction;
      p = end;
    }
  }
  return Success(negative ? -value : value, Distance(text, p), *p == 0);
}

// `count` digits at p into *value; false when one is missing.
template <typename C>
bool ReadDigits(const C*& p, int count, int* value) {
  // p is the caller's pointer and stops at the first character that is no digit, so a text that
  // ends early is not read past its NUL.
  int v = 0;
  for (int i = 0; i < count; ++i, ++p) {
    if (!IsDigit(*p)) return false;
    v = v * 10 + (*p - '0');
  }
  *value = v;
  return true;
}

template <typename C>
DoubleParseResult DateTime(const C* text, double defaultValue) {
  const DoubleParseResult failure(defaultValue);
  if (text == nullptr) return failure;
  const C* p = SkipBlanks(text);
  int year = 0;
  int month = 0;
  int day = 0;
  if (!ReadDigits(p, 4, &year)) return failure;
  const bool dashes = *p == '-';
  if (dashes) ++p;
  if (!ReadDigits(p, 2, &month)) return failure;
  // After a first dash the second may be missing, so "2024-0131" reads; "202401-31" fails, because
  // the day's digits are expected at the dash.
  if (dashes && *p == '-') ++p;
  if (!ReadDigits(p, 2, &day)) return failure;
  // The day is not checked against the month: "2023-02-31" passes and becomes 3 March.
  if (year > 2500 || month < 1 || month > 12 || day < 1 || day > 31) return failure;
  const C point = Runtime<C>::DecimalPoint();
  // Keeps a longer number such as "202401015" from being read as a date with something behind it.
  if (IsDigit(*p) || (point != 0 && *p == point)) return failure;

  // 64 bits are needed, since dates after January 2038 exceed a signed 32-bit count of seconds.
  const int64_t seconds = static_cast<int64_t>(DaysFromCivil(year, month, day)) * 86400;
  if (*p != ' ' && *p != 'T') return Success(static_cast<double>(seconds), Distance(text, p), true);

  // Once a space or "T" follows, a time must follow too: "2024-01-01 x" fails as a whole.
  const DoubleParseResult time = Duration(p + 1, 0.0);
  if (time.failed || time.value < 0.0 || time.value >= kSecondsPerDay) return failure;
  return Success(static_cast<double>(seconds) + time.value, Distance(text, p) + 1 + time.consumed,
                 time.complete);
}

DoubleParseResult Days(const wchar_t* text, double defaultValue) {
  const DoubleParseResult failure(defaultValue);
  if (text == nullptr) return failure;
  const wchar_t* p = SkipBlanks(text);
  const IntegerParseResult days = TextToInteger(p, 0);
  if (days.failed) return failure;
  return Success(static_cast<double>(days.value) * kSecondsPerDay, days.consumed, days.complete);
}

DoubleParseResult Days(const char* text, double defaultValue) {
  if (text == nullptr) return DoubleParseResult(defaultValue);
  const char* p = SkipBlanks(text);
  char* end = nullptr;
  long long days = 0;
  {
    ErrnoScope errnoScope;
    // Without digits strtoll returns 0 and sets end to p, so "abc" gives 0 days with complete
    // false.
    days = std::strtoll(p, &end, 10);
  }
  // The 32-bit conversion the files were written for clamps to its range.
  if (days > INT32_MAX) days = INT32_MAX;
  if (days < INT32_MIN) days = INT32_MIN;
  return Success(static_cast<double>(days) * kSecondsPerDay, Distance(text, static_cast<const char*>(end)),
                 *end == 0);
}

template <typename C>
DoubleParseResult DaysAndTime(const C* text, double defaultValue) {
  if (text == nullptr) return DoubleParseResult(defaultValue);
  const C* p = SkipBlanks(text);
  // p is already behind the blanks, so both Days overloads count consumed from p, and p + consumed
  // is the character behind the number.
  DoubleParseResult days = Days(p, defaultValue);
  if (days.failed) return days;
  const C* behind = p + days.consumed;
  days.consumed = Distance(text, behind);
  if (*behind == 0) return Success(days.value, days.consumed, true);
  if (*behind == 'd') {
    const DoubleParseResult time = Duration(behind + 1, 0.0);
    if (!time.failed && time.value >= 0.0 && time.value < kSecondsPerDay) {
      // "2d12:00:00" gives 172800 + 43200 = 216000 and consumed 1 + 1 + 8 = 10. The time is added
      // forward even to negative days: "-1d06:00:00" is -64800.
      return Success(days.value + time.value, days.consumed + 1 + time.consumed, time.complete);
    }
    days.complete = false;
    return days;
  }
  days.failed = true;
  return days;
}

}  // namespace

int DaysFromCivil(int year, int month, int day) {
  // January and February count as months 13 and 14 of the year before, which puts the leap day at
  // the end of the counted year. The month term is then 0 for March, 31 for April and 306 for
  // January. For 1970-01-01 the sum ahead of the final subtraction is 719469, so the result is 0.
  const int y = month < 3 ? year - 1 : year;
  const int m = month < 3 ? month + 12 : month;
  return 365 * y + y / 4 - y / 100 + y / 400 + (153 * m - 457) / 5 + day - 719469;
}

DoubleParseResult ParseDuration(const wchar_t* text, double defaultValue) { return Duration(text, defaultValue); }
DoubleParseResult ParseDuration(const std::wstring& text, double defaultValue) {
  // Reading goes through the C string, so a NUL inside the text ends it, and complete is judged at
  // that NUL.
  return Duration(text.c_str(), defaultValue);
}
DoubleParseResult ParseDuration(const char* text, double defaultValue) { return Duration(text, defaultValue); }
DoubleParseResult ParseDuration(const std::string& text, double defaultValue) {
  return Duration(text.c_str(), defaultValue);
}

DoubleParseResult ParseDateTime(const wchar_t* text, double defaultValue) { return DateTime(text, defaultValue); }
DoubleParseResult ParseDateTime(const std::wstring& text, double defaultValue) {
  return DateTime(text.c_str(), defaultValue);
}
DoubleParseResult ParseDateTime(const char* text, double defaultValue) { return DateTime(text, defaultValue); }
DoubleParseResult ParseDateTime(const std::string& text, double defaultValue) {
  return DateTime(text.c_str(), defaultValue);
}

DoubleParseResult ParseDays(const wchar_t* text, double defaultValue) { return Days(text, defaultValue); }
DoubleParseResult ParseDays(const std::wstring& text, double defaultValue) { return Days(text.c_str(), defaultValue); }
DoubleParseResult ParseDays(const char* text, double defaultValue) { return Days(text, defaultValue); }
DoubleParseResult ParseDays(const std::string& text, double defaultValue) { return Days(text.c_str(), defaultValue); }

DoubleParseResult ParseDaysAndTime(const wchar_t* text, double defaultValue) {
  return DaysAndTime(text, defaultValue);
}
DoubleParseResult ParseDaysAndTime(const std::wstring& text, double defaultValue) {
  return DaysAndTime(text.c_str(), defaultValue);
}
DoubleParseResult ParseDaysAndTime(const char* text, double defaultValue) { return DaysAndTime(text, defaultValue); }
DoubleParseResult ParseDaysAndTime(const std::string& text, double defaultValue) {
  return DaysAndTime(text.c_str(), defaultValue);
}

}  // namespace qv
