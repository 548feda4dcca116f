/*
 * Checks the conversion of numbers, durations and dates to wide text, and the splitting of text
 * around a number. Small wrappers fill in the arguments that rarely vary, such as the texts for
 * NaN and infinity, so the tables show just precision, value and options. Rounding is the
 * recurring concern: it has to happen before signs are chosen and before values are split into
 * hours, days or dates. The date tests depend on the process time zone, which a scoped object sets
 * and restores.
 */
#include "qv/numbers/engtext.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <limits>
#include <optional>
#include <string>

namespace {

const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

// Sets the process time zone for one test and restores it.
class TimeZone {
 public:
  explicit TimeZone(const char* zone) {
    // The text is copied because setenv may invalidate the pointer that getenv returned.
    if (const char* old = std::getenv("TZ")) saved_ = old;
    setenv("TZ", zone, 1);
    // Makes the C library read the changed variable; without it the old zone could stay in effect.
    tzset();
  }
  ~TimeZone() {
    if (saved_) {
      setenv("TZ", saved_->c_str(), 1);
    } else {
      // An unset variable is not the same as an empty one, so it is removed again instead of being
      // set to "".
      unsetenv("TZ");
    }
    tzset();
  }

 private:
  // Stays empty when the variable was not set at construction.
  std::optional<std::string> saved_;
};

std::wstring Number(int32_t precision, double value, uint32_t options = 0,
                    uint32_t groupSize = 0, const wchar_t* separator = nullptr) {
  return qv::FormatNumber(precision, value, options, groupSize, separator, L"nan", L"inf", 0);
}

std::wstring Hms(int32_t precision, double value, uint32_t options = 0) {
  return qv::FormatHoursMinutesSeconds(precision, value, options, 0, nullptr, L"nan", L"inf", 0);
}

TEST(EngText, SignedDecimalWithGroups) {
  // Groups are counted from the right, and zero gets no plus sign. INT64_MIN is included because
  // negating it as int64_t would overflow.
  struct Case {
    int64_t value;
    uint32_t options, group;
    const wchar_t* separator;
    std::wstring text;
  } cases[] = {
      {-1234567, qv::kEngPlusSign, 3, L",", L"-1,234,567"},
      {1234567, qv::kEngPlusSign, 3, L",", L"+1,234,567"},
      {0, qv::kEngPlusSign, 0, nullptr, L"0"},
      {INT64_MIN, 0, 0, nullptr, L"-9223372036854775808"},
      {123, 0, 3, L",", L"123"},
      {1234, 0, 3, L"", L"1234"},  // an empty separator means no groups
      {1234, 0, 0, L",", L"1234"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(qv::FormatSignedDecimal(c.value, c.options, c.group, c.separator), c.text);
  }
  EXPECT_EQ(qv::FormatUnsignedDecimal(UINT64_MAX), L"18446744073709551615");
  EXPECT_EQ(qv::FormatUnsignedDecimal(0), L"0");
}

TEST(EngText, HexadecimalNumbers) {
  // The digit count is a minimum, not a limit. With kEngHexFit a negative value is cut to that
  // many digits if it fits: -1 becomes ff, but -129 is outside two digits and keeps all 16. The
  // width counts the sign and separators too, so zero fill with a plus sign at width 6 leaves room
  // for five digits.
  struct Case {
    int32_t digits;
    uint64_t value;
    int32_t width;
    uint32_t options, group;
    const wchar_t* separator;
    std::wstring text;
  } cases[] = {
      {4, 255, -1, qv::kEngUpperCase, 0, nullptr, L"00FF"},
      {-1, static_cast<uint64_t>(-1), -1, qv::kEngHexMinus, 0, nullptr, L"-1"},
      {2, static_cast<uint64_t>(-1), -1, qv::kEngHexFit, 0, nullptr, L"ff"},
      {8, 0xABCDEF, -1, qv::kEngUpperCase, 4, L"_", L"00AB_CDEF"},
      {-1, 0x1F, 6, 0, 0, nullptr, L"    1f"},
      {-1, 0x1F, 6, qv::kEngZeroFill, 0, nullptr, L"00001f"},
      {-1, 0x1F, 6, qv::kEngZeroFill | qv::kEngPlusSign, 0, nullptr, L"+0001f"},
      // Width 9 with groups of 4: 9 characters hold 8 digits and 1 separator.
      {-1, 0x1F, 9, qv::kEngZeroFill, 4, L"'", L"0000'001f"},
      {2, static_cast<uint64_t>(-129), -1, qv::kEngHexFit, 0, nullptr, L"ffffffffffffff7f"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(qv::FormatHexNumber(c.digits, c.value, c.width, c.options, c.group, c.separator),
              c.text);
  }
  // The unsigned form ignores the sign and fit options.
  EXPECT_EQ(qv::FormatUnsignedHex(2, static_cast<uint64_t>(-1), -1,
                                  qv::kEngHexFit | qv::kEngHexMinus, 0, nullptr),
            L"ffffffffffffffff");
  // The sign counts towards the width: one blank, the plus and the digit make 3.
  EXPECT_EQ(qv::FormatUnsignedHex(-1, 10, 3, qv::kEngPlusSign | qv::kEngUpperCase, 0, nullptr),
            L" +A");
}

TEST(EngText, CStyleHexAndFitting) {
  EXPECT_EQ(qv::FormatHexC(2, static_cast<uint64_t>(-1), true), L"0xff");
  EXPECT_EQ(qv::FormatHexC(2, static_cast<uint64_t>(-1), false), L"0xffffffffffffffff");
  // A digit count of 3 gives the full 16 digits, while 4 is a minimum that the five digits of
  // 0x12345 may exceed.
  EXPECT_EQ(qv::FormatHexC(3, 31, false), L"0x000000000000001f");
  EXPECT_EQ(qv::FormatHexC(4, 0x12345, false), L"0x12345");
  EXPECT_EQ(qv::FormatSignedWithHex(2, -1), L"-1 (0xff)");
  EXPECT_EQ(qv::FormatUnsignedWithHex(2, 255), L"255 (0xff)");
  // Two digits hold signed values down to -128, which becomes 0x80. One lower no longer fits and
  // comes back unchanged, so no information is lost.
  EXPECT_EQ(qv::FitToHexDigits(2, static_cast<uint64_t>(-128)), 0x80u);
  EXPECT_EQ(qv::FitToHexDigits(2, static_cast<uint64_t>(-129)), static_cast<uint64_t>(-129));
  EXPECT_EQ(qv::FitToHexDigits(16, static_cast<uint64_t>(-1)), static_cast<uint64_t>(-1));
  // Fifteen digits are 60 bits, so the top four bits of -1 are cleared.
  EXPECT_EQ(qv::FitToHexDigits(15, static_cast<uint64_t>(-1)), 0xFFFFFFFFFFFFFFFu);
}

TEST(EngText, RoundsToUnsigned64) {
  // Halves go up, negative values and NaN give 0, and values that are too large stop at the
  // maximum.
  EXPECT_EQ(qv::RoundToUInt64(2.5), 3u);
  EXPECT_EQ(qv::RoundToUInt64(-0.4), 0u);
  EXPECT_EQ(qv::RoundToUInt64(1e30), UINT64_MAX);
  EXPECT_EQ(qv::RoundToUInt64(kNaN), 0u);
}

TEST(EngText, FixedPointNumbers) {
  // Precision up to 99 counts decimals, held to 15; -1 writes as many as the value needs; above
  // 100 the excess counts significant digits. So 107 turns 1234.5678 into 1234.568, while 103
  // gives 1235, since integer digits are not dropped. The sign is decided after rounding, which is
  // why -0.004 shows no minus. Groups in the fraction run from the point to the right. 1e300 shows
  // the limit of the scaled value: 2^64 - 1 divided by 100.
  struct Case {
    int32_t precision;
    double value;
    uint32_t options, group;
    const wchar_t* separator;
    std::wstring text;
  } cases[] = {
      {2, 3.14159, 0, 0, nullptr, L"3.14"},
      {2, -0.004, 0, 0, nullptr, L"0.00"},
      {-1, 0.1, 0, 0, nullptr, L"0.1"},
      {107, 1234.5678, 0, 0, nullptr, L"1234.568"},
      {103, 1234.5678, 0, 0, nullptr, L"1235"},
      {2, 1234567.891, 0, 3, L" ", L"1 234 567.89"},
      {6, 0.1234567, 0, 3, L" ", L"0.123 457"},
      {2, 5.0, qv::kEngTrimZeros, 0, nullptr, L"5"},
      {2, 5.0, qv::kEngTrimZeros | qv::kEngKeepPoint, 0, nullptr, L"5."},
      {2, 5.10, qv::kEngTrimZeros, 0, nullptr, L"5.1"},
      {0, 2.5, 0, 0, nullptr, L"3"},
      {0, 7, qv::kEngKeepPoint, 0, nullptr, L"7"},  // no fraction position to keep a point at
      {1, 7, qv::kEngPlusSign, 0, nullptr, L"+7.0"},
      {-1, 0.0, 0, 0, nullptr, L"0"},
      {101, 0.0, 0, 0, nullptr, L"0.0"},
      {101, 0.0, qv::kEngSIPrefix, 0, nullptr, L"0.000"},
      {-1, 5e-320, 0, 0, nullptr, L"0"},  // subnormal counts as 0
      {-1, -1e-20, 0, 0, nullptr, L"0"},  // below the 15 decimals: no minus sign
      {30, 1.0 / 3, 0, 0, nullptr, L"0.333333333333333"},
      {2, 1e300, 0, 0, nullptr, L"184467440737095516.15"},  // the 64-bit limit
      {2, kNaN, 0, 0, nullptr, L"nan"},
      {2, kInf, qv::kEngPlusSign, 0, nullptr, L"+inf"},
      {2, -kInf, 0, 0, nullptr, L"-inf"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Number(c.precision, c.value, c.options, c.group, c.separator), c.text)
        << c.precision << " " << c.value;
  }
  // The marker goes directly before the decimal point, not at the end of the text.
  EXPECT_EQ(qv::WriteFixedDigits(12.5, 1, false, false, L',', false, 0, nullptr, L'#'), L"12#,5");
  EXPECT_EQ(qv::WriteFixedDigits(12.0, 2, false, false, L'.', true, 0, nullptr, 0), L"12");
}

TEST(EngText, ExponentParts) {
  EXPECT_EQ(Number(2, 1.5, qv::kEngExponent), L"1.50e+000");
  EXPECT_EQ(Number(2, 1.5, qv::kEngExponent | qv::kEngShortExponent | qv::kEngTimesTenPower),
            L"1.50\u00B710^0");
  EXPECT_EQ(Number(2, 1.5, qv::kEngExponent | qv::kEngBlankBeforeExponent | qv::kEngUpperCase),
            L"1.50 E+000");
  EXPECT_EQ(Number(2, 1.5, qv::kEngExponent | qv::kEngSIPrefix), L"1.50e+000");
  // The long form has a sign and at least three digits. The short form drops the plus and the
  // leading zeros, but keeps a minus.
  struct Case {
    int32_t exponent;
    bool shortForm;
    std::wstring text;
  } cases[] = {{-7, false, L"-007"}, {123, true, L"123"}, {5, true, L"5"},
               {-12, true, L"-12"},  {5, false, L"+005"}, {1234, true, L"1234"}};
  for (const auto& c : cases) EXPECT_EQ(qv::FormatExponent(c.exponent, c.shortForm), c.text);
  // The flag selects the micro sign instead of a plain "u". Exponents without a prefix, such as 1,
  // give an empty text.
  EXPECT_EQ(qv::SIPrefix(-6, true), L"\u00B5");
  EXPECT_EQ(qv::SIPrefix(-6, false), L"u");
  EXPECT_EQ(qv::SIPrefix(3, false), L"k");
  EXPECT_EQ(qv::SIPrefix(-2, false), L"c");
  EXPECT_EQ(qv::SIPrefix(1, false), L"");
  EXPECT_EQ(qv::SIPrefix(0, false), L"");
  EXPECT_EQ(qv::SIPrefix(24, false), L"Y");
}

TEST(EngText, HoursMinutesSeconds) {
  // Rounding comes before the split, so 59.9996 at three decimals is 60.000 and carries into the
  // minutes instead of showing 60 seconds. Hours do not wrap at 24: 90000 seconds are 25:00:00. A
  // value that rounds to zero loses its minus sign.
  struct Case {
    int32_t precision;
    double value;
    uint32_t options;
    std::wstring text;
  } cases[] = {
      {-1, 59.5, 0, L"0:00:59.5"},
      {-1, 3725, 0, L"1:02:05"},
      {-1, 90000, 0, L"25:00:00"},
      {3, 59.9996, 0, L"0:01:00.000"},
      {-1, -61.25, 0, L"-0:01:01.25"},
      {0, 3599.5, 0, L"1:00:00"},
      {0, 12, qv::kEngPlusSign, L"+0:00:12"},
      {2, -0.001, 0, L"0:00:00.00"},
      {-1, kNaN, 0, L"nan"},
      {-1, -kInf, 0, L"-inf"},
  };
  for (const auto& c : cases) EXPECT_EQ(Hms(c.precision, c.value, c.options), c.text) << c.value;
  // Grouping applies to the hours, the one field here that can grow beyond two digits.
  EXPECT_EQ(qv::FormatHoursMinutesSeconds(0, 3600.0 * 12345, 0, 3, L",", L"", L"", 0),
            L"12,345:00:00");
}

TEST(EngText, DaysAndDaysWithTime) {
  // Puts the value first and defaults the rest, because FormatDays itself takes the value last.
  auto days = [](double v, int32_t width = -1, uint32_t options = 0, wchar_t marker = 0) {
    return qv::FormatDays(width, options, 0, nullptr, L"nan", L"inf", marker, v);
  };
  // Days are cut towards zero, not rounded: half a day back is 0, without a minus, and one and a
  // half is -1.
  EXPECT_EQ(days(-0.5 * 86400), L"0");
  EXPECT_EQ(days(-1.5 * 86400), L"-1");
  EXPECT_EQ(days(3 * 86400, -1, qv::kEngPlusSign), L"+3");
  EXPECT_EQ(days(3 * 86400, 4), L"   3");
  EXPECT_EQ(days(3 * 86400, 256 + 4), L"   3");  // only the low 8 bits count
  EXPECT_EQ(days(3 * 86400, 4, 0, L'*'), L"    3");  // the marker is not counted
  EXPECT_EQ(days(kInf, 5, qv::kEngPlusSign), L" +inf");
  EXPECT_EQ(days(-kInf, 5), L" -inf");
  EXPECT_EQ(days(kNaN, 5), L"  nan");

  auto daysTime = [](int32_t precision, double v, int32_t width = -1) {
    return qv::FormatDaysTime(precision, width, 0, 0, nullptr, L"nan", L"inf", 0, v);
  };
  // 93784.5 is 86400 + 7200 + 180 + 4.5.
  EXPECT_EQ(daysTime(-1, 93784.5), L"1d 2:03:04.5");
  // The rounding to 86400 happens before the day is split off, so the carry reaches the day count.
  EXPECT_EQ(daysTime(0, 86399.6), L"1d 0:00:00");
  // The minus stands before the days and is kept even when they are 0, as otherwise the direction
  // of the time would be lost.
  EXPECT_EQ(daysTime(0, -60), L"-0d 0:01:00");
  EXPECT_EQ(daysTime(0, 5, 12), L"  0d 0:00:05");
  EXPECT_EQ(daysTime(0, kNaN, 4), L" nan");
}

TEST(EngText, DatesInTheLocalZone) {
  // Fixes the zone so that the expected texts do not depend on the machine running the test.
  TimeZone utc("UTC");
  // FormatDate has no parameters for special texts and uses its own spellings, unlike
  // FormatDateTime below.
  EXPECT_EQ(qv::FormatDate(kInf), L"Inf");
  EXPECT_EQ(qv::FormatDate(-kInf), L"-Inf");
  EXPECT_EQ(qv::FormatDate(kNaN), L"NaN");
  EXPECT_EQ(qv::FormatDate(1e18), L"invalid");  // beyond the C library's years
  EXPECT_EQ(qv::FormatDate(1e300), L"invalid");
  // The fraction of a second plays no part in a plain date.
  EXPECT_EQ(qv::FormatDate(1715904000.7), L"2024-05-17");
  EXPECT_EQ(qv::FormatDate(0), L"1970-01-01");

  auto dateTime = [](int32_t precision, double v, int32_t width = -1) {
    return qv::FormatDateTime(precision, width, 0, 0, nullptr, L"nan", L"inf", 0, v);
  };
  EXPECT_EQ(dateTime(-1, 1715904000 + 9 * 3600 + 5 * 60 + 7.25), L"2024-05-17 09:05:07.25");
  EXPECT_EQ(dateTime(0, 1715904000 + 13 * 3600), L"2024-05-17 13:00:00");
  // A time of day that rounds up to a full day moves the date on.
  EXPECT_EQ(dateTime(0, 1715904000 - 0.4), L"2024-05-17 00:00:00");
  // -0.6 rounds to -1, one second before 1970 began, so the date must step back as well.
  EXPECT_EQ(dateTime(0, -0.6), L"1969-12-31 23:59:59");
  EXPECT_EQ(dateTime(0, kInf, 5), L"  inf");
}

TEST(EngText, DateAndTimeOfDayAgreeOutsideUtc) {
  // POSIX zone strings count hours west of Greenwich, which is why the minus sign means east.
  TimeZone zone("XYZ-2");  // two hours east of UTC, no daylight saving
  // 23:30 UTC is 01:30 on the next local day.
  EXPECT_EQ(qv::FormatDateTime(0, -1, 0, 0, nullptr, L"", L"", 0, 1715904000 - 1800),
            L"2024-05-17 01:30:00");
  EXPECT_EQ(qv::FormatDate(1715904000 - 1800), L"2024-05-17");
}

TEST(EngText, LocatesAndSplitsNumbers) {
  // The three positions are the first integer digit, the separator and the last fraction digit,
  // with -1 for a part that is absent. The first number alone counts: in "1.2.3" the search ends
  // at index 2, and in "7 8" the blank is not a separator.
  struct Case {
    std::wstring text;
    int32_t first, separator, last;
  } cases[] = {
      {L"abc12.50kg", 3, 5, 7}, {L"x.5", -1, 1, 2},   {L"12.", 0, 2, -1},
      {L"12", 0, -1, -1},       {L"no digits", -1, -1, -1}, {L"1.2.3", 0, 1, 2},
      {L"7 8", 0, -1, -1},
  };
  for (const auto& c : cases) {
    // Starts at 0 so that the -1 for an absent part must really be written.
    int32_t first = 0, separator = 0, last = 0;
    qv::LocateNumber(c.text, first, separator, last);
    EXPECT_EQ(first, c.first) << c.text;
    EXPECT_EQ(separator, c.separator) << c.text;
    EXPECT_EQ(last, c.last) << c.text;
  }
  // The preset rest shows that old contents are replaced, also by an empty text when nothing
  // follows the number, as in the second split.
  std::wstring lead, integer, separator, fraction, rest = L"old";
  qv::SplitNumberText(L"U = 230.5 V", lead, integer, separator, fraction, rest);
  EXPECT_EQ(lead, L"U = ");
  EXPECT_EQ(integer, L"230");
  EXPECT_EQ(separator, L".");
  EXPECT_EQ(fraction, L"5");
  EXPECT_EQ(rest, L" V");
  std::wstring lead2, integer2, separator2, fraction2, rest2 = L"old";
  qv::SplitNumberText(L"x42", lead2, integer2, separator2, fraction2, rest2);
  EXPECT_EQ(lead2, L"x");
  EXPECT_EQ(integer2, L"42");
  EXPECT_EQ(separator2, L"");
  EXPECT_EQ(rest2, L"");
}

TEST(EngText, SmallHelpers) {
  EXPECT_TRUE(qv::IsDecimalDigit(L'7'));
  EXPECT_FALSE(qv::IsDecimalDigit(L'a'));
  EXPECT_TRUE(qv::IsHexDigit(L'f'));
  EXPECT_TRUE(qv::IsHexDigit(L'C'));
  EXPECT_FALSE(qv::IsHexDigit(L'g'));
  EXPECT_EQ(qv::GetCDecimalPoint(), L'.');
  // The "C" locale defines no thousands separator, so the expected comma is a fallback.
  EXPECT_EQ(qv::GetCThousandsSeparator(), L',');  // "C" gives none
  EXPECT_TRUE(qv::IsNegative(-1));
  EXPECT_FALSE(qv::IsNegative(0));
  EXPECT_TRUE(qv::IsBelowNormal(0.0));
  EXPECT_TRUE(qv::IsBelowNormal(-1e-310));
  // This is the smallest normal double, so it is the first magnitude that no longer counts as
  // below normal. Zero does count, and NaN does not.
  EXPECT_FALSE(qv::IsBelowNormal(2.2250738585072014e-308));
  EXPECT_FALSE(qv::IsBelowNormal(kNaN));
  EXPECT_EQ(qv::Choose(true, L"a", L"b"), L"a");
  EXPECT_EQ(qv::Choose(false, L"a", L"b"), L"b");
  // Codes 2 and 3 are translated; the others tried here pass through unchanged.
  EXPECT_EQ(qv::MapStyleCode(2), 5);
  EXPECT_EQ(qv::MapStyleCode(3), 4);
  EXPECT_EQ(qv::MapStyleCode(1), 1);
  EXPECT_EQ(qv::MapStyleCode(9), 9);
  // The sign text is used just when the flag is set, and padding goes on the left. A width of -1
  // means no padding, and a width that is too small never cuts the text.
  EXPECT_EQ(qv::MakeSpecialText(L"inf", L"-", true, 6), L"  -inf");
  EXPECT_EQ(qv::MakeSpecialText(L"inf", L"-", false, -1), L"inf");
  EXPECT_EQ(qv::MakeSpecialText(L"inf", nullptr, true, 2), L"inf");
  std::wstring text = L"ab";
  // A fill character of 0 stands for a blank. The negative width afterwards leaves the text alone
  // despite the "*".
  qv::PadToWidth(4, 0, text);
  EXPECT_EQ(text, L"  ab");
  qv::PadToWidth(-1, L'*', text);
  EXPECT_EQ(text, L"  ab");
}

}  // namespace
