/*
 * Checks parsers that turn text into seconds: durations, dates with an optional time of day, and
 * day counts with an optional time. Most tables go through CheckBothForms, which runs the narrow
 * and wide parser on the same characters and demands equal results. Where the two forms differ, or
 * a failure still carries a value, the tests call the parsers directly. The closing test repeats
 * some readings under a locale whose decimal point is a comma.
 */
#include "qv/text/datetext.h"

#include <gtest/gtest.h>

#include <string>

#include "support/commalocale.h"

namespace {

// Expected outcome of one reading; value and consumed only count when not failed.
struct Expect {
  const char* text;
  bool failed;
  double value;
  uint32_t consumed;
  bool complete;
};

template <typename Parser>
void CheckBothForms(const Expect& e, Parser parse) {
  const std::string narrow = e.text;
  // Widening character by character is enough because the table texts are plain ASCII.
  const std::wstring wide(narrow.begin(), narrow.end());
  for (const qv::DoubleParseResult& r : {parse(narrow), parse(wide)}) {
    EXPECT_EQ(r.failed, e.failed) << e.text;
    if (e.failed) {
      EXPECT_EQ(r.value, -5.0) << e.text;  // the default
      EXPECT_EQ(r.consumed, 0u) << e.text;
      EXPECT_FALSE(r.complete) << e.text;
    } else {
      EXPECT_DOUBLE_EQ(r.value, e.value) << e.text;
      EXPECT_EQ(r.consumed, e.consumed) << e.text;
      EXPECT_EQ(r.complete, e.complete) << e.text;
    }
  }
}

// Seconds from the start of 1970 to midnight of that day; the time-of-day cases add their offset
// to it.
const double kJan15 = qv::DaysFromCivil(2024, 1, 15) * 86400.0;

TEST(DateText, DaysFromCivilCountsFrom1970) {
  EXPECT_EQ(qv::DaysFromCivil(1970, 1, 1), 0);
  EXPECT_EQ(qv::DaysFromCivil(1969, 12, 31), -1);
  EXPECT_EQ(qv::DaysFromCivil(2000, 3, 1), 11017);
  // The day is not checked against the month: February 30 in a leap year is one day past the 29th,
  // so March 1.
  EXPECT_EQ(qv::DaysFromCivil(2024, 2, 30), qv::DaysFromCivil(2024, 3, 1));
  // 2100 is divisible by 100 but not by 400 and has no February 29, while 2000 has one.
  EXPECT_EQ(qv::DaysFromCivil(2100, 3, 1) - qv::DaysFromCivil(2100, 2, 28), 1);  // no leap day
  EXPECT_EQ(qv::DaysFromCivil(2000, 3, 1) - qv::DaysFromCivil(2000, 2, 28), 2);
}

TEST(DateText, ReadsDurations) {
  // The last field is seconds, so "1:30" is 90 and "1:02:03.5" is 3600 + 120 + 3.5. The first
  // field may grow freely, as in "100:00", but the later ones must stay below 60. A leading minus
  // covers the whole duration. Text left behind the number clears complete without failing.
  const Expect cases[] = {
      {"1:30", false, 90, 4, true},
      {"1:02:03.5", false, 3723.5, 9, true},
      {"-0:30", false, -30, 5, true},
      {"  1:30", false, 90, 6, true},
      {"100:00", false, 6000, 6, true},
      {"1:30.", false, 90, 5, true},
      {"1:30 x", false, 90, 4, false},
      {"0:0:0.25s", false, 0.25, 8, false},
      {"90", true, 0, 0, false},
      {"1:60", true, 0, 0, false},
      {"1:2:60", true, 0, 0, false},
      {"1:2:3:4", true, 0, 0, false},
      {"1:", true, 0, 0, false},
      {":30", true, 0, 0, false},
      {"1:30.5e1", true, 0, 0, false},  // a fraction of 1 or more
      {"99999999999999999999999:00", true, 0, 0, false},
      {"", true, 0, 0, false},
  };
  for (const Expect& e : cases) {
    CheckBothForms(e, [](const auto& text) { return qv::ParseDuration(text, -5.0); });
  }
  // The casts choose between the narrow and wide overloads, which a bare nullptr could not.
  EXPECT_TRUE(qv::ParseDuration(static_cast<const char*>(nullptr), -5.0).failed);
  EXPECT_TRUE(qv::ParseDuration(static_cast<const wchar_t*>(nullptr), -5.0).failed);
}

TEST(DateText, ReadsDatesWithOptionalTimeOfDay) {
  // The dash before the day may be missing, but "202401-15" is refused. A day up to 31 passes and
  // rolls into the next month where needed. A time of day must stay below 24 hours, and a bad one
  // fails the whole reading.
  const Expect cases[] = {
      {"1970-01-01", false, 0, 10, true},
      {"19700102", false, 86400, 8, true},
      {" 1970-0102", false, 86400, 10, true},
      {"2024-02-30", false, qv::DaysFromCivil(2024, 3, 1) * 86400.0, 10, true},
      {"2024-01-15T12:00:00", false, kJan15 + 43200, 19, true},
      {"2024-01-15T12:00", false, kJan15 + 720, 16, true},  // two fields: minutes, seconds
      {"2024-01-15 23:59:59.5", false, kJan15 + 86399.5, 21, true},
      {"2024-01-15x", false, kJan15, 10, true},
      {"2024-01-15 12:00:00 UTC", false, kJan15 + 43200, 19, false},
      {"2040-06-01", false, qv::DaysFromCivil(2040, 6, 1) * 86400.0, 10, true},
      {"2501-01-01", true, 0, 0, false},
      {"2024-13-01", true, 0, 0, false},
      {"2024-00-01", true, 0, 0, false},
      {"2024-01-32", true, 0, 0, false},
      {"2024-01-150", true, 0, 0, false},
      {"2024-01-15.5", true, 0, 0, false},
      {"2024-01-15 24:00:00", true, 0, 0, false},
      {"2024-01-15T-1:00:00", true, 0, 0, false},
      {"2024-01-15T", true, 0, 0, false},
      {"202401-15", true, 0, 0, false},
      {"24-01-15", true, 0, 0, false},
  };
  for (const Expect& e : cases) {
    CheckBothForms(e, [](const auto& text) { return qv::ParseDateTime(text, -5.0); });
  }
  // The value lies above 2^31, so the seconds must not pass through a signed 32-bit integer.
  EXPECT_GT(qv::ParseDateTime("2040-06-01").value, 2147483648.0);
}

TEST(DateText, ReadsDaysAndDaysWithTime) {
  // The minus belongs to the days alone: "-1d0:30" is one day back plus 30 seconds. If the time
  // behind the "d" is invalid, the reading falls back to the days, and consumed stops before the
  // "d".
  const Expect cases[] = {
      {"2d12:00:00", false, 2 * 86400 + 43200, 10, true},
      {"3", false, 3 * 86400, 1, true},
      {" 3", false, 3 * 86400, 2, true},
      {"-1d0:30", false, -86400 + 30, 7, true},
      {"2d99", false, 2 * 86400, 1, false},  // the days alone
      {"2d24:00:00", false, 2 * 86400, 1, false},
      {"", false, 0, 0, true},  // no digits read as 0 days
  };
  for (const Expect& e : cases) {
    CheckBothForms(e, [](const auto& text) { return qv::ParseDaysAndTime(text, -5.0); });
  }
  // Another character behind the days fails, the result still holding them.
  for (const qv::DoubleParseResult& r : {qv::ParseDaysAndTime("2x", -5.0), qv::ParseDaysAndTime(L"2x", -5.0)}) {
    EXPECT_TRUE(r.failed);
    EXPECT_EQ(r.value, 2 * 86400.0);
    EXPECT_EQ(r.consumed, 1u);
  }
}

TEST(DateText, WideAndNarrowDaysDifferInBaseAndRange) {
  // The wide form takes the base from the prefix, so "010" is octal 8 and "0x10" is 16. The narrow
  // form reads decimal and stops at the "x" after the zero.
  EXPECT_EQ(qv::ParseDays(L"010").value, 8 * 86400.0);
  EXPECT_EQ(qv::ParseDays("010").value, 10 * 86400.0);
  EXPECT_EQ(qv::ParseDays(L"0x10").value, 16 * 86400.0);
  EXPECT_EQ(qv::ParseDays("0x10").value, 0.0);

  // Consumed: the wide form from behind the blanks, the narrow from the start.
  EXPECT_EQ(qv::ParseDays(L"  12").consumed, 2u);
  EXPECT_EQ(qv::ParseDays("  12").consumed, 4u);
  EXPECT_TRUE(qv::ParseDays("  12").complete);

  // Only the wide form fails, on a range error; the narrow one clamps to 32 bits.
  EXPECT_TRUE(qv::ParseDays(L"99999999999999999999", -5.0).failed);
  const qv::DoubleParseResult clamped = qv::ParseDays("99999999999999999999", -5.0);
  EXPECT_FALSE(clamped.failed);
  EXPECT_EQ(clamped.value, 2147483647.0 * 86400.0);
  EXPECT_EQ(qv::ParseDays("-99999999999").value, -2147483648.0 * 86400.0);

  // Text without digits gives 0 and not the default; the cleared complete flag is the hint that
  // nothing useful was read.
  const qv::DoubleParseResult none = qv::ParseDays("abc", -5.0);
  EXPECT_FALSE(none.failed);
  EXPECT_EQ(none.value, 0.0);
  EXPECT_FALSE(none.complete);
  EXPECT_FALSE(qv::ParseDays(L"abc", -5.0).failed);
  EXPECT_TRUE(qv::ParseDays(static_cast<const wchar_t*>(nullptr), -5.0).failed);
  EXPECT_EQ(qv::ParseDays(std::wstring(L"2")).value, 2 * 86400.0);
}

using DateTextComma = qvtest::CommaLocaleTest;

TEST_F(DateTextComma, FractionsFollowTheLocaleDecimalPoint) {
  const Expect cases[] = {
      {"1:30,5", false, 90.5, 6, true},
      {"1:30,", false, 90, 5, true},
      {"1:30.5", false, 90, 4, false},  // "." is no decimal point here
  };
  for (const Expect& e : cases) {
    CheckBothForms(e, [](const auto& text) { return qv::ParseDuration(text, -5.0); });
  }
  // Behind a date the locale's decimal point is an error, while another character just ends the
  // reading. With a comma locale ",5" therefore fails and ".5" is left over, the reverse of the
  // "2024-01-15.5" case above.
  EXPECT_TRUE(qv::ParseDateTime("2024-01-15,5").failed);
  const qv::DoubleParseResult dot = qv::ParseDateTime(L"2024-01-15.5");
  EXPECT_FALSE(dot.failed);
  EXPECT_EQ(dot.consumed, 10u);
}

}  // namespace
