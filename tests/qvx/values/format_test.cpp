/*
 * Checks the conversions between values and text: numbers, durations, units, range hints, integers
 * and byte strings, in both directions where a parser exists. The tests that depend on the decimal
 * separator run once for "C" and once for "de_DE"; their fixture switches the locale of the
 * running thread and rewrites the expected texts to match. The plain tests expect "." and run on
 * the same thread, so a switched locale has to be put back before the next test starts. Most tests
 * walk a table of cases and name the failing value through SCOPED_TRACE. The last one formats on
 * several threads at once to show that each keeps its own separator.
 */
#include <gtest/gtest.h>
#include <locale.h>

#include <atomic>
#include <cerrno>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <thread>

#include "qv/bytes/bytebuffer.h"
#include "qvx/values/qvxformat.h"
#include "support/commalocale.h"

namespace {

// NaN compares unequal even to itself, so the tests check it by its text or by its bits, not with
// EXPECT_EQ on the number.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// Compares what == cannot: two NaNs with different payloads, or the sign of a zero. Copying the
// bytes avoids reading a double through an integer pointer, which the language does not allow.
uint64_t Bits(double value) {
  uint64_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

// The overload keeps a float at its own 32 bits; without it the argument would widen to double and
// yield a 64-bit pattern.
uint32_t Bits(float value) {
  uint32_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

// Display texts under the "C" locale and under one with a decimal comma: the
// expected texts are written with "." as decimal point, which the fixture
// turns into the thread's own.
class FormatInLocale : public ::testing::TestWithParam<const char*> {
 protected:
  // For "C" nothing is switched, so that run relies on the thread already using "." as decimal
  // point. The skip returns before the locale and point_ change.
  void SetUp() override {
    if (std::string(GetParam()) == "de_DE") {
      if (!qvtest::CommaLocale()) GTEST_SKIP() << "no de_DE locale could be made";
      uselocale(qvtest::CommaLocale());
      point_ = wxS(",");
    }
  }
  // Runs after a skipped or failed test too, so the plain tests that follow on this thread find
  // the global locale again.
  void TearDown() override { uselocale(LC_GLOBAL_LOCALE); }
  // Replaces every "." in the text, so an expected text may hold no other full stop: "3.14 V"
  // becomes "3,14 V" in the comma run.
  wxString Local(const wchar_t* expected) const {
    wxString text(expected);
    text.Replace(wxS("."), point_);
    return text;
  }

  // Must name the separator of the locale that SetUp chose, since Local() and the separator tests
  // build their expectations from it.
  wxString point_ = wxS(".");
};

// The name function makes the runs appear as "C" and "de_DE" instead of by index. The parameter is
// a char pointer, so it is turned into a string before comparing; == on the pointers would compare
// addresses.
INSTANTIATE_TEST_SUITE_P(Locales, FormatInLocale, ::testing::Values("C", "de_DE"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                           return std::string(info.param) == "C" ? std::string("C")
                                                                 : std::string("de_DE");
                         });

// The automatic form shows seven significant digits without trailing zeros: 123.456789 gives
// 123.4568. 9990000000 is still written out, while 1e10 takes an exponent that is a multiple of
// three; the mantissa is then shorter, as in 12.346E+009 for 12345678901.
TEST_P(FormatInLocale, AutomaticFormGroupsDigitsAndUsesEngineeringExponents) {
  struct Case {
    double value;
    // Minimum width, -1 for none. 123.4 in width 10 is first padded to "  123.4000"; dropping the
    // zeros leaves "  123.4", shorter than the width. Zero comes out as a bare "0" even with width
    // 12.
    int32_t width;
    const wchar_t* grouped;    // group separator " "
    const wchar_t* ungrouped;  // no group separator
  } cases[] = {
      {0.0, -1, L"0", L"0"},
      {-0.0, 12, L"0", L"0"},
      {1.0, -1, L"1", L"1"},
      {123.456789, -1, L"123.456 8", L"123.4568"},
      {1234567.891, -1, L"1 234 568", L"1234568"},
      {-1234567.891, -1, L"-1 234 568", L"-1234568"},
      {0.000123456789, -1, L"0.000 123 456 8", L"0.0001234568"},
      {12345678901.0, -1, L"12.346 E+009", L"12.346E+009"},
      {9990000000.0, -1, L"9 990 000 000", L"9990000000"},
      {-1.5e10, -1, L"-15 E+009", L"-15E+009"},
      {1e10, -1, L"10 E+009", L"10E+009"},
      {2.5e300, -1, L"2.5 E+300", L"2.5E+300"},
      // The width pads before zeros go and groups come.
      {123.4, 10, L"  123.4", L"  123.4"},
      {-5000.0, 10, L" -5 000", L" -5000"},  // " -5000.000" before
      {kInf, -1, L"inf", L"inf"},
      {-kInf, 6, L"  -inf", L"  -inf"},
      {kNaN, -1, L"nan", L"nan"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    // Precision -1 selects the automatic form. The first Blank separates digit groups and the
    // second would stand before a unit, which is empty here and so adds nothing.
    EXPECT_EQ(
        qvx::FormatDouble(wxString(), -1, c.width, qvx::Blank, qvx::Blank, wxString(), c.value),
        Local(c.grouped));
    // An empty separator turns grouping off, also before the exponent; the digits have to be the
    // same as in the grouped text.
    EXPECT_EQ(qvx::FormatDoubleAuto(c.width, wxString(), c.value), Local(c.ungrouped));
  }
  // One-character separators of other kinds group the same way.
  EXPECT_EQ(qvx::FormatDoubleAuto(-1, qvx::NarrowNoBreakSpace, 1234567.0),
            wxString(L"1\u202F234\u202F567"));
}

// With a precision of 0 or more, FormatDouble prints that many decimals. The sign of a tiny
// negative value goes at -0.0004 with two decimals but stays at -0.004, so the cut-off lies
// between them.
TEST_P(FormatInLocale, FixedFormPrintsPrecisionWidthAndUnit) {
  struct Case {
    double value;
    // Number of decimals; 0 prints no decimal point either, and the exact tie 2.5 goes to the even
    // 2.
    int32_t precision;
    int32_t width;
    // A unit follows after a blank, in brackets when it begins with a digit; an empty one adds
    // neither blank nor brackets.
    const wchar_t* unit;
    const wchar_t* expected;
  } cases[] = {
      {3.14159, 2, -1, L"V", L"3.14 V"},
      {-0.0004, 2, -1, L"V", L"0.00 V"},  // no "-0.00"
      {-0.004, 2, -1, L"", L"-0.00"},     // at the precision: the runtime's rounding
      {2.5, 0, -1, L"", L"2"},            // round half to even, as printf
      {12.5, 1, 8, L"", L"    12.5"},
      {1234567.0, 1, -1, L"", L"1234567.0"},  // the fixed form never groups
      {42.0, 3, -1, L"10ms", L"42.000 [10ms]"},
      {kNaN, 2, -1, L"V", L""},  // no number, no unit
      {kInf, 2, -1, L"", L"inf"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    // Blank is passed as group separator here as well, which shows that the fixed form ignores it.
    EXPECT_EQ(qvx::FormatDouble(c.unit, c.precision, c.width, qvx::Blank, qvx::Blank, wxString(),
                                c.value),
              Local(c.expected));
  }
  // The plain form takes precision, width and value and has no unit or grouping; 1.005e3 with two
  // decimals is 1005.00.
  EXPECT_EQ(qvx::FormatDoublePlain(2, -1, 1.005e3), Local(L"1005.00"));
  EXPECT_EQ(qvx::FormatDoublePlain(-1, -1, 1234.5), Local(L"1234.5"));
  // NaN gives an empty text here, whereas the automatic form of FormatDouble writes "nan".
  EXPECT_EQ(qvx::FormatDoublePlain(-1, -1, kNaN), wxString());
  // Precisions from outside data are bounded, not trusted.
  EXPECT_LE(qvx::FormatDoubleFixed(INT32_MAX, INT32_MAX, wxString(), wxString(), wxString(), 1.0)
                .length(),
            2300u);
}

// A bound equal to the extreme of its type counts as no limit and gets no line. The tolerable
// value is named only when it lies outside the bounds, and with no bound at all the hint is empty.
TEST_P(FormatInLocale, RangeHintsNameOnlyTheBoundsThatLimit) {
  EXPECT_EQ(qvx::FormatLimitsHint(-DBL_MAX, 10.0, 5.0, wxS(" V"), 1), Local(L"Max value = 10.0 V"));
  // 12 lies above the maximum of 10, so it gets a line of its own; 5 in the call before lies
  // within and gets none. Lines are joined by a line feed, with none at the end.
  EXPECT_EQ(qvx::FormatLimitsHint(0.0, 10.0, 12.0, wxS(" V"), 1),
            Local(L"Min value = 0.0 V\nMax value = 10.0 V\nTolerable value = 12.0 V"));
  EXPECT_EQ(qvx::FormatLimitsHint(-DBL_MAX, DBL_MAX, 0.0, wxS(" V"), 1), wxString());
  // With neither bound limiting, even a NaN as tolerable value produces no text.
  EXPECT_EQ(qvx::FormatLimitsHint(-DBL_MAX, DBL_MAX, kNaN, wxString(), 1), wxString());
  // Precision -1 uses the automatic form, hence "1.5" and "0" without further decimals; 0 is below
  // the minimum of 1.5 and is therefore named.
  EXPECT_EQ(qvx::FormatLimitsHint(1.5, DBL_MAX, 0.0, wxString(), -1),
            Local(L"Min value = 1.5\nTolerable value = 0"));

  // The integer forms take no precision, and their "no limit" values are the extremes of int32_t.
  EXPECT_EQ(qvx::FormatLimitsHint(INT32_MIN, INT32_MAX, 0, wxString()), wxString());
  EXPECT_EQ(qvx::FormatLimitsHint(-5, INT32_MAX, -7, wxS(" A")),
            wxString("Min value = -5 A\nTolerable value = -7 A"));
  // For unsigned values 0 is the lowest possible number, so a minimum of 0 counts as no limit and
  // is not named in the next call either.
  EXPECT_EQ(qvx::FormatLimitsHint(0u, UINT32_MAX, 1u, wxString()), wxString());
  // 4000000000 does not fit a signed 32-bit integer, so it shows that the unsigned form keeps its
  // values unsigned.
  EXPECT_EQ(qvx::FormatLimitsHint(0u, 100u, 4000000000u, wxS("%")),
            wxString("Max value = 100%\nTolerable value = 4000000000%"));
}

// Durations under a minute appear as seconds with two decimals and a unit, from 60 s on as m:ss or
// h:mm:ss. The sign plays no part in the choice: -60 s is "-1:00".
TEST_P(FormatInLocale, DurationsChooseTheirFormAndRound) {
  const int64_t s = 10000000;  // 100-ns units per second
  qvx::DurationFormat format;
  struct Case {
    int64_t value;
    const wchar_t* expected;
    // The form that was used, as reported through the second argument: 1 for seconds, 2 for the
    // long form.
    int32_t style;
  } automatic[] = {
      {s / 4, L"0.25 s", 1},
      {-125 * s / 10, L"-12.50 s", 1},
      {0, L"0.00 s", 1},
      {5999 * s / 100, L"59.99 s", 1},
      {60 * s, L"1:00", 2},
      {-60 * s, L"-1:00", 2},
      {65 * s, L"1:05", 2},
      {3725 * s, L"1:02:05", 2},
      {37254 * s / 10, L"1:02:05", 2},
      {-90 * s, L"-1:30", 2},
  };
  for (const Case& c : automatic) {
    SCOPED_TRACE(c.value);
    // Starts at a value outside the table, so a call that left it unwritten would fail the check.
    int32_t style = -1;
    EXPECT_EQ(format.Format(c.value, &style), Local(c.expected));
    EXPECT_EQ(style, c.style);
    // The millisecond form agrees wherever the value is whole milliseconds.
    EXPECT_EQ(format.Format(static_cast<int32_t>(c.value / 10000)), Local(c.expected));
  }

  // Style 2 forces the long form, so the rounding of its decimals can be checked.
  format.style = 2;
  format.longDecimals = 3;
  // 59.9996 s rounds to 60.000 with three decimals, and that has to carry into the minutes:
  // 1:00.000 and not 0:60.000.
  EXPECT_EQ(format.Format(int64_t{599996000}), Local(L"1:00.000"));
  EXPECT_EQ(format.Format(int64_t{612500000}), Local(L"1:01.250"));
  EXPECT_EQ(format.Format(int32_t{61250}), Local(L"1:01.250"));
  format.longDecimals = -1;  // as many as there are: 7, and 3 for milliseconds
  EXPECT_EQ(format.Format(int64_t{612500001}), Local(L"1:01.2500001"));
  EXPECT_EQ(format.Format(int32_t{61250}), Local(L"1:01.250"));
  // The separator stands between hours and minutes as well as between minutes and seconds.
  format.separator = wxS("'");
  format.longDecimals = 0;
  EXPECT_EQ(format.Format(3600 * s), wxString("1'00'00"));

  // With a lower limit of 0 a duration of 0 does not lie above it, so the automatic choice takes
  // the long form; the default limits showed the same 0 as "0.00 s".
  qvx::DurationFormat custom;
  custom.shortLowerLimit = 0;
  custom.unit = wxString();
  int32_t style = 0;
  EXPECT_EQ(custom.Format(int64_t{0}, &style), wxString("0:00"));  // limits are strict
  EXPECT_EQ(style, 2);
  custom.style = 7;  // any other style is the long form, reported as it is
  EXPECT_EQ(custom.Format(s, &style), wxString("0:01"));
  EXPECT_EQ(style, 7);
}

// The sign is decided after rounding: -0.001 s with two decimals is "0.00", while -0.25 s keeps
// its minus.
TEST_P(FormatInLocale, SecondsWithDecimalsDropTheSignOfZero) {
  const int64_t s = 10000000;
  struct Case {
    int64_t value;
    // More decimals than the unit holds are cut to what exists: one tick above a second with 9
    // decimals gives the seven of 1.0000001.
    int32_t decimals;
    // Without the leading zero 0.25 s is ".25", and 0.4 s with no decimals leaves nothing at all,
    // an empty text. INT64_MIN is in the table because its magnitude does not fit int64_t.
    bool leadingZero;
    const wchar_t* expected;
  } cases[] = {
      {25 * s / 10, 2, true, L"2.50"},
      {-s / 4, 2, true, L"-0.25"},
      {s / 4, 2, false, L".25"},
      {0, 2, true, L"0.00"},
      {4 * s / 10, 0, false, L""},
      {6 * s / 10, 0, true, L"1"},
      {-s / 1000, 2, true, L"0.00"},
      {-4 * s / 10, 0, true, L"0"},
      {s + 1, 9, true, L"1.0000001"},
      {s + 1, 7, true, L"1.0000001"},
      {INT64_MIN, 0, true, L"-922337203685"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(qvx::FormatSecondsDecimal(c.value, c.decimals, c.leadingZero), Local(c.expected));
  }
  // The 32-bit overload counts milliseconds, so the type of the argument decides the unit; the
  // braces make the choice visible.
  EXPECT_EQ(qvx::FormatSecondsDecimal(int32_t{2500}, 2, true), Local(L"2.50"));
  // Nine decimals are cut to three here, as milliseconds have no more.
  EXPECT_EQ(qvx::FormatSecondsDecimal(int32_t{-250}, 9, true), Local(L"-0.250"));
  EXPECT_EQ(qvx::FormatSecondsDecimal(int32_t{400}, 0, false), wxString());
  EXPECT_EQ(qvx::FormatSecondsDecimal(INT32_MIN, 3, true), Local(L"-2147483.648"));
}

// The helpers take the separator of the calling thread, so the same calls must hold with "." and
// with ",".
TEST_P(FormatInLocale, TextHelpersFollowTheLocalesDecimalSeparator) {
  EXPECT_EQ(qvx::GetDecimalPoint(), point_);
  wxString text = wxS("1.5.6");
  // Only the first point is converted, in place: "1.5.6" becomes "1,5.6" in the comma run and
  // stays as it is under "C".
  qvx::ToLocaleDecimalPoint(text);
  EXPECT_EQ(text, wxS("1") + point_ + wxS("5.6"));
  qvx::ToCDecimalPoint(text);
  EXPECT_EQ(text, wxString("1.5.6"));

  // The flag asks for at least one decimal: false removes the point together with the zeros, true
  // leaves "5.0" and even completes a bare "5." to it. Zeros of a text without a point belong to
  // the number and stay.
  EXPECT_EQ(qvx::StripTrailingZeros(Local(L"5.000"), false), wxString("5"));
  EXPECT_EQ(qvx::StripTrailingZeros(Local(L"5.000"), true), Local(L"5.0"));
  EXPECT_EQ(qvx::StripTrailingZeros(Local(L"5.250"), true), Local(L"5.25"));
  EXPECT_EQ(qvx::StripTrailingZeros(wxS("5000"), false), wxString("5000"));
  EXPECT_EQ(qvx::StripTrailingZeros(Local(L"5."), true), Local(L"5.0"));

  // Whole digits are grouped leftwards from the decimal point and decimals rightwards from it, so
  // the short group is at the outer end on both sides: "1 234 567" and "123'456'7". The sign is
  // not counted as a digit.
  EXPECT_EQ(qvx::GroupDigits(Local(L"-1234567.1234567"), wxS(" "), wxS("'"), 3),
            Local(L"-1 234 567.123'456'7"));
  // Each side has its own separator; an empty one leaves that side ungrouped.
  EXPECT_EQ(qvx::GroupDigits(Local(L"12345.678"), wxS(" "), wxString(), 2), Local(L"1 23 45.678"));
  EXPECT_EQ(qvx::GroupDigits(wxS("12345"), wxS(" "), wxS(" "), 0), wxString("12345"));
  // A group separator equal to the decimal separator would make the text
  // unreadable: nothing is grouped.
  EXPECT_EQ(qvx::GroupDigits(Local(L"12345.678"), point_, wxS(" "), 3), Local(L"12345.678"));

  EXPECT_EQ(qvx::ToDouble(Local(L"1.5"), -1.0), 1.5);
  EXPECT_EQ(qvx::ToDouble(Local(L"-2.5e3"), -1.0), -2500.0);
  // A number with the other locale's separator is refused as a whole; reading it up to the
  // separator would give 1 instead of the default.
  EXPECT_EQ(qvx::ToDouble(point_ == wxS(",") ? wxS("1.5") : wxS("1,5"), -1.0), -1.0);
}

// The arguments are precision and width, and a negative one is left out. With a width but no
// precision the point stays, and a lone point means precision 0 to printf, unlike "%f", which
// prints six decimals.
TEST(Format, MakeFloatFormatBuildsTheSpecification) {
  EXPECT_EQ(qvx::MakeFloatFormat(2, 8), wxString("%8.2f"));
  EXPECT_EQ(qvx::MakeFloatFormat(2, -1), wxString("%.2f"));
  EXPECT_EQ(qvx::MakeFloatFormat(-1, 8), wxString("%8.f"));
  EXPECT_EQ(qvx::MakeFloatFormat(-1, -1), wxString("%f"));
  // "%8.f": a whole number in eight characters.
  EXPECT_EQ(qvx::FormatDoubleFixed(-1, 8, wxString(), wxString(), wxString(), 12.6),
            wxString("      13"));
}

TEST(Format, UnitsInBracketsWhenTheyBeginWithADigit) {
  // The second and third arguments are the texts before and after the unit; the brackets go around
  // the unit alone, after the leading blank.
  EXPECT_EQ(qvx::FormatUnit(wxS("10ms"), qvx::Blank, wxString()), wxString(" [10ms]"));
  EXPECT_EQ(qvx::FormatUnit(wxS("rpm"), qvx::Blank, wxString()), wxString(" rpm"));
  EXPECT_EQ(qvx::FormatUnit(wxS("%"), wxS("("), wxS(")")), wxString("(%)"));
  // An empty unit adds nothing to a number, not even the text before it.
  EXPECT_EQ(qvx::FormatDouble(wxString(), 1, -1, qvx::Blank, wxS("<"), wxS(">"), 2.0),
            wxString("2.0"));
  EXPECT_EQ(qvx::FormatDouble(wxString(), -1, -1, qvx::Blank, wxS("<"), wxS(">"), 2.0),
            wxString("2"));
}

TEST(Format, IntegersAndHexadecimal) {
  EXPECT_EQ(qvx::FormatInt64(INT64_MIN), wxString("-9223372036854775808"));
  EXPECT_EQ(qvx::FormatUInt64(UINT64_MAX), wxString("18446744073709551615"));
  struct Case {
    // The least number of digits: shorter values are padded with zeros, longer ones are not cut,
    // so 4660 with 2 digits gives all of "1234". A negative count means as many as needed, at
    // least one; a count of 0 lets the value 0 vanish, leaving "<>".
    int32_t digits;
    uint64_t value;
    const char* prefix;
    const char* suffix;
    const char* expected;
  } cases[] = {
      {4, 31, "0x", "", "0x001F"},
      {-1, 31, "", "H", "1FH"},
      {2, 4660, "", "", "1234"},
      {-7, 255, "#", "", "#FF"},
      {0, 0, "<", ">", "<>"},
      {-1, 0, "", "", "0"},
      {20, 1, "", "", "00000000000000000001"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(qvx::FormatHex(c.digits, c.value, c.prefix, c.suffix), wxString(c.expected));
  }
  // Negative values appear in two's complement at 64 bits, hence sixteen digits for -1.
  EXPECT_EQ(qvx::FormatHex(-1, int64_t{-1}, wxString(), wxString()), wxString("FFFFFFFFFFFFFFFF"));
  // Narrower integers widen by their own signedness.
  EXPECT_EQ(qvx::FormatHex(-1, -2, wxString(), wxString()), wxString("FFFFFFFFFFFFFFFE"));
  EXPECT_EQ(qvx::FormatHex(8, 0xBEEFu, wxS("0x"), wxString()), wxString("0x0000BEEF"));
  EXPECT_EQ(qvx::FormatHex(2, uint8_t{0xA5}, wxString(), wxString()), wxString("A5"));
}

// A leading "#" or "0x" or a trailing "h" marks hexadecimal; a marker without digits fails.
// Leading blanks pass, trailing ones do not. The magnitude must fit 32 bits before the sign is
// applied modulo 2^32, so "-4294967295" gives 1 and "-4294967296" fails.
TEST(Format, ParsesIntegersWithTheirBaseMarker) {
  struct Case {
    const wchar_t* text;
    uint32_t value;  // 7 (the default) on failure
    bool fails;
  } cases[] = {
      {L"#ff", 255, false},
      {L"0x1F", 31, false},
      {L"1fh", 31, false},
      {L"12", 12, false},
      {L" 12", 12, false},
      {L"-1", 4294967295u, false},
      {L"+5", 5, false},
      {L"4294967295", 4294967295u, false},
      {L"#FFFFFFFF", 4294967295u, false},
      {L"-4294967295", 1, false},
      {L"H", 7, true},
      {L"#", 7, true},
      {L"", 7, true},
      {L"12 ", 7, true},
      {L"4294967296", 7, true},
      {L"#100000000", 7, true},
      {L"-4294967296", 7, true},
      {L"1E3", 7, true},
      {L"0x", 7, true},
      {L"1.5", 7, true},
      {L"99999999999999999999999", 7, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(wxString(c.text));
    bool error = false;
    EXPECT_EQ(qvx::ParseULong(c.text, 7, &error), c.value);
    EXPECT_EQ(error, c.fails);
    // The flag is optional; the default still reports the failure in the result.
    EXPECT_EQ(qvx::ParseULong(c.text, 7, nullptr), c.value);
  }
  // The flag collects failures of several fields: set, never cleared.
  bool error = false;
  qvx::ParseULong(wxS("x"), 0, &error);
  EXPECT_EQ(qvx::ParseULong(wxS("5"), 0, &error), 5u);
  EXPECT_TRUE(error);

  // ParseLong returns 0 on failure. 0xFFFFFFFF is above INT32_MAX and is refused, not wrapped to
  // -1.
  EXPECT_EQ(qvx::ParseLong(wxS("#FFFFFFFF")), 0);
  EXPECT_EQ(qvx::ParseLong(wxS("-0x10")), 0);  // the marker is not at the start
  // Once the marker is removed, the sign is at the start of the digits: "-10" in base 16 is -16.
  EXPECT_EQ(qvx::ParseLong(wxS("#-10")), -16);
  EXPECT_EQ(qvx::ParseLong(wxS("#7FFFFFFF")), INT32_MAX);
  EXPECT_EQ(qvx::ParseLong(wxS("-2147483648")), INT32_MIN);
  EXPECT_EQ(qvx::ParseLong(wxS("2147483648")), 0);
  EXPECT_EQ(qvx::ParseLong(wxS("abc")), 0);
  EXPECT_EQ(qvx::ParseLong(wxS("0abch")), 0xABC);

  error = false;
  EXPECT_EQ(qvx::ParseUInt16(wxS("#FFFF"), &error), 65535u);
  EXPECT_FALSE(error);
  // 70000 exceeds 65535, so the result is 0 rather than the low 16 bits, 4464.
  EXPECT_EQ(qvx::ParseUInt16(wxS("70000"), &error), 0u);
  EXPECT_TRUE(error);
  EXPECT_EQ(qvx::ParseUInt16(wxS("12"), &error), 12u);
  EXPECT_TRUE(error);  // still set from before

  wxString text = wxS("0xab");
  // Recognising base 16 also rewrites the text: the marker is cut off and the digits become upper
  // case. A text taken as decimal is left alone.
  EXPECT_EQ(qvx::DetectNumberBase(text), 16);
  EXPECT_EQ(text, wxString("AB"));
  text = wxS(" #ab");
  EXPECT_EQ(qvx::DetectNumberBase(text), 10);  // blanks hide the marker
  EXPECT_EQ(text, wxString(" #ab"));
  text = wxS("abh");
  EXPECT_EQ(qvx::DetectNumberBase(text), 16);
  EXPECT_EQ(text, wxString("AB"));

  // The second argument comes back for a character that is no hexadecimal digit.
  EXPECT_EQ(qvx::HexDigitValue(L'b', 99), 11);
  EXPECT_EQ(qvx::HexDigitValue(L'F', 99), 15);
  EXPECT_EQ(qvx::HexDigitValue(L'g', 99), 99);
}

TEST(Format, ParsingLeavesErrnoAsItWas) {
  // Both texts below are out of range, a case in which the C conversion functions set errno to
  // ERANGE; the parsers have to restore the caller's value.
  errno = EINTR;
  bool error = false;
  qvx::ParseULong(wxS("99999999999999999999999"), 0, &error);
  qvx::ToDouble(wxS("1e999"), 0.0);
  EXPECT_EQ(errno, EINTR);
}

TEST(Format, ReadsTheOldRuntimesSpecialDoubles) {
  struct Case {
    const wchar_t* text;
    // Compared as bits because the cases differ only in sign and payload: the SNAN texts give a
    // quiet NaN whose lowest bit is set.
    uint64_t bits;
    bool ok;
  } cases[] = {
      {L"1.#INF00", Bits(kInf), true},
      {L"-1.#INF00", Bits(-kInf), true},
      {L"-1.#IND00", 0xFFF8000000000000ULL, true},
      {L"1.#QNAN0", 0x7FF8000000000000ULL, true},
      {L"1.#SNAN0", 0x7FF8000000000001ULL, true},
      {L"-1.#snan", 0xFFF8000000000001ULL, true},
      {L"#garbage", 0x7FF8000000000000ULL, true},
      {L"abc", 0x7FF8000000000000ULL, false},
      {L"1e999", 0x7FF8000000000000ULL, false},
      {L"", 0x7FF8000000000000ULL, true},
      {L"2.5", Bits(2.5), true},
      {L"-inf", Bits(-kInf), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(wxString(c.text));
    // Starts as the opposite of the expectation, since this flag is written on success and on
    // failure, unlike the collecting flag of ParseULong.
    bool ok = !c.ok;
    EXPECT_EQ(Bits(qvx::ParseDoubleSpecial(c.text, &ok)), c.bits);
    EXPECT_EQ(ok, c.ok);
    EXPECT_EQ(Bits(qvx::ParseDoubleSpecial(c.text)), c.bits);
  }
  // The float patterns need their own path: narrowing the double 0x7FF8000000000001 would lose the
  // low payload bit and give 0x7FC00000 instead of 0x7FC00001.
  struct FloatCase {
    const wchar_t* text;
    uint32_t bits;
    bool ok;
  } floats[] = {
      {L"1.#INF", Bits(std::numeric_limits<float>::infinity()), true},
      {L"-1.#INF", Bits(-std::numeric_limits<float>::infinity()), true},
      {L"1.#SNAN", 0x7FC00001u, true},
      {L"-1.#SNAN", 0xFFC00001u, true},
      {L"-1.#IND", 0xFFC00000u, true},
      {L"0.5", Bits(0.5f), true},
      {L"x", 0x7FC00000u, false},
      {L"", 0x7FC00000u, true},
  };
  for (const FloatCase& c : floats) {
    SCOPED_TRACE(wxString(c.text));
    bool ok = !c.ok;
    EXPECT_EQ(Bits(qvx::ParseFloatSpecial(c.text, &ok)), c.bits);
    EXPECT_EQ(ok, c.ok);
  }
  EXPECT_EQ(qvx::ToDouble(wxS(" 1.5"), 0.0), 1.5);
  // Anything left over after the number, even a blank, gives the default.
  EXPECT_EQ(qvx::ToDouble(wxS("1.5 "), 9.0), 9.0);
  EXPECT_EQ(qvx::ToDouble(wxS(""), 9.0), 9.0);
  // The explicit length of 3 keeps the embedded null character in the text; a parser that stopped
  // there would return 1.
  EXPECT_EQ(qvx::ToDouble(wxString(L"1\0"
                                   L"5",
                                   3),
                          9.0),
            9.0);
}

TEST(Format, SystemErrorTextsComeFromTheSystem) {
  EXPECT_EQ(qvx::GetSystemErrorText(ENOENT), wxString("No such file or directory"));
  EXPECT_FALSE(qvx::GetSystemErrorText(EACCES).empty());
  // An unknown number yields an empty text, not a placeholder from the system; so does the next
  // one, which would be -1 as a signed integer.
  EXPECT_EQ(qvx::GetSystemErrorText(987654), wxString());
  EXPECT_EQ(qvx::GetSystemErrorText(0xFFFFFFFFu), wxString());
}

TEST(Format, KeyHashOverUtf16CodeUnits) {
  EXPECT_EQ(qvx::HashString(wxString()), 0u);
  // Each step multiplies by 65599 and adds the next unit: "a" is 97, and "ab" is 97 * 65599 + 98 =
  // 6363201.
  EXPECT_EQ(qvx::HashString(wxS("a")), 97u);
  EXPECT_EQ(qvx::HashString(wxS("ab")), 6363201u);
  // Computes the hash independently; the unsigned 32-bit type makes the overflow wrap in a defined
  // way.
  uint32_t h = 0;
  for (char c : std::string("limit_hi")) h = h * 65599u + static_cast<unsigned char>(c);
  EXPECT_EQ(qvx::HashString(wxS("limit_hi")), h);
  // A character beyond the BMP counts as its surrogate pair.
  EXPECT_EQ(qvx::HashString(wxString(L"\U0001F600")), 0xD83Du * 65599u + 0xDE00u);
}

TEST(Format, SmallTextHelpers) {
  EXPECT_EQ(qvx::BoolToText(true), wxString("1"));
  EXPECT_EQ(qvx::BoolToText(false), wxString("0"));

  wxString text;
  // Meant for separators: nothing is added in front of a first item, and the result tells whether
  // something was appended.
  EXPECT_FALSE(qvx::AppendIfNotEmpty(text, wxS(", ")));
  EXPECT_FALSE(qvx::AppendIfNotEmpty(text, L'-', 3));
  EXPECT_TRUE(text.empty());
  text = wxS("a");
  EXPECT_TRUE(qvx::AppendIfNotEmpty(text, wxS(", ")));
  EXPECT_TRUE(qvx::AppendIfNotEmpty(text, L'-', 3));
  EXPECT_EQ(text, wxString("a, ---"));

  EXPECT_TRUE(qvx::IsDigitAt(wxS("a1"), 1));
  EXPECT_FALSE(qvx::IsDigitAt(wxS("a1"), 0));
  // An index past the end is answered with false.
  EXPECT_FALSE(qvx::IsDigitAt(wxS("a1"), 2));
  EXPECT_TRUE(qvx::StartsWithDigit(wxS("10ms")));
  EXPECT_FALSE(qvx::StartsWithDigit(wxString()));
  EXPECT_FALSE(qvx::StartsWithDigit(wxString(L"\u0663")));  // only "0".."9"

  EXPECT_TRUE(qvx::RandomText(0).empty());
  // The content differs from run to run, so only the length and the range of each character can be
  // checked; 2000 characters make a value outside the range likely to show.
  const wxString random = qvx::RandomText(2000);
  ASSERT_EQ(random.length(), 2000u);
  for (wxUniChar c : random) {
    EXPECT_GE(c.GetValue(), 32u);
    EXPECT_LE(c.GetValue(), 127u);
  }

  EXPECT_EQ(qvx::FindMiddleBlank(wxS("a b c")), 3);  // equally near: the later
  EXPECT_EQ(qvx::FindMiddleBlank(wxS("abc de")), 3);
  EXPECT_EQ(qvx::FindMiddleBlank(wxS("a\tb")), -1);  // U+0020 only
  EXPECT_EQ(qvx::FindMiddleBlank(wxString()), -1);
  // The second text starts filled, so the call without a blank below has to empty it.
  wxString first, second = wxS("old");
  // The blanks are at 2 and 5 in eight characters; the one at 5 is nearer the middle. It goes into
  // neither half.
  qvx::SplitAtMiddleBlank(wxS("ab cd ef"), first, second);
  EXPECT_EQ(first, wxString("ab cd"));
  EXPECT_EQ(second, wxString("ef"));
  qvx::SplitAtMiddleBlank(wxS("abc"), first, second);
  EXPECT_EQ(first, wxString("abc"));
  EXPECT_EQ(second, wxString());

  text = wxS("v1.23-x0");
  qvx::ReplaceDigitsWith8(text);
  EXPECT_EQ(text, wxString("v8.88-x8"));

  EXPECT_EQ(qvx::RemovePrefix(wxS("serial.spf:COM1"), wxS("serial.spf:"), true), wxString("COM1"));
  EXPECT_EQ(qvx::RemovePrefix(wxS("Serial.SPF:x"), wxS("serial.spf:"), true),
            wxString("Serial.SPF:x"));
  // The last argument demands equal case; with false the prefix matches here and is cut off.
  EXPECT_EQ(qvx::RemovePrefix(wxS("Serial.SPF:x"), wxS("serial.spf:"), false), wxString("x"));
  EXPECT_EQ(qvx::RemovePrefix(wxS("ab"), wxString(), false), wxString("ab"));
  // A prefix longer than the text cannot match, and the text comes back whole.
  EXPECT_EQ(qvx::RemovePrefix(wxS("ab"), wxS("abc"), false), wxString("ab"));
}

TEST(Format, BytesAsHexAndBack) {
  // 0x00 and 0x0A need a leading zero each: every byte must become exactly two digits, or the text
  // could not be read back in pairs.
  const uint8_t raw[] = {0x00, 0x0A, 0xFF, 0x7E};
  const qv::ByteBuffer bytes(raw, 4);
  EXPECT_EQ(qvx::BytesToHex(bytes), wxString("000AFF7E"));
  EXPECT_EQ(qvx::BytesToHex(qv::ByteBuffer()), wxString());

  qv::ByteBuffer back;
  EXPECT_TRUE(qvx::HexToBytes(wxS("000aFF7e"), back));
  ASSERT_EQ(back.Length(), 4);
  EXPECT_EQ(std::memcmp(back.Data(), raw, 4), 0);

  qv::ByteBuffer partial;
  EXPECT_FALSE(qvx::HexToBytes(wxS("0A1"), partial));
  EXPECT_EQ(partial.Length(), 0);  // odd length: nothing appended
  // "0A" is converted before "zZ" fails. The result is false, but the buffer has already grown by
  // one byte.
  EXPECT_FALSE(qvx::HexToBytes(wxS("0AzZ"), partial));
  ASSERT_EQ(partial.Length(), 1);  // the bytes before the bad pair stay
  EXPECT_EQ(partial.ByteAt(0), 10);
  qv::ByteBuffer empty;
  EXPECT_TRUE(qvx::HexToBytes(wxString(), empty));
  EXPECT_EQ(empty.Length(), 0);
}

TEST(Format, StringArrayHelpers) {
  wxArrayString items;
  EXPECT_EQ(qvx::JoinStrings(items, wxS(";")), wxString());
  // Each character of the last argument is a delimiter by itself, and two in a row enclose an
  // empty piece: a, b, empty, c, empty.
  EXPECT_EQ(qvx::SplitString(wxS("a,b;;c,"), items, wxS(",;")), 5u);
  ASSERT_EQ(items.size(), 5u);
  EXPECT_EQ(items[2], wxString());
  EXPECT_EQ(items[4], wxString());  // the piece after a final delimiter
  EXPECT_EQ(qvx::JoinStrings(items, wxS("|")), wxString("a|b||c|"));
  // Pieces are added behind the existing ones, and the result counts only the new ones.
  EXPECT_EQ(qvx::SplitString(wxS("x"), items, wxS(",")), 1u);  // appended
  EXPECT_EQ(items.size(), 6u);

  items.Add(wxS("A"));
  // With true the case must match: only "a" counts, with false also the "A" just added.
  EXPECT_EQ(qvx::CountEqualStrings(items, wxS("a"), true), 1u);
  EXPECT_EQ(qvx::CountEqualStrings(items, wxS("a"), false), 2u);
  EXPECT_EQ(qvx::CountEqualStrings(items, wxString(), true), 2u);

  EXPECT_EQ(qvx::PopLastString(items), wxString("A"));
  EXPECT_EQ(items.size(), 6u);
  wxArrayString none;
  // Taking from an empty array gives an empty text and leaves the array empty.
  EXPECT_EQ(qvx::PopLastString(none), wxString());
  EXPECT_TRUE(none.empty());
}

// Threads on different locales format at the same time, each with its own
// decimal separator.
TEST(Format, EachThreadFormatsWithItsOwnLocale) {
  if (!qvtest::CommaLocale()) GTEST_SKIP() << "no de_DE locale could be made";
  // The workers count mismatches rather than report each one; atomic because four threads may add
  // to it.
  std::atomic<int> wrong{0};
  auto run = [&wrong](bool comma) {
    // uselocale acts on the calling thread only, so the threads can hold different locales at the
    // same time.
    if (comma) uselocale(qvtest::CommaLocale());
    const wxString expected = comma ? wxS("1 234,5 V") : wxS("1 234.5 V");
    const wxString seconds = comma ? wxS("0,25 s") : wxS("0.25 s");
    const qvx::DurationFormat format;
    for (int i = 0; i < 5000; ++i) {
      if (qvx::FormatDouble(wxS("V"), -1, -1, qvx::Blank, qvx::Blank, wxString(), 1234.5) !=
          expected)
        ++wrong;
      if (format.Format(int64_t{2500000}) != seconds) ++wrong;
    }
    // Needed for the run on the test's own thread, which goes on to other tests.
    uselocale(LC_GLOBAL_LOCALE);
  };
  // Two threads with a comma and one with a point run beside the test's own thread. A separator
  // kept in shared state would show up in the wrong thread's texts.
  std::thread a(run, true), b(run, false), c(run, true);
  run(false);
  a.join();
  b.join();
  c.join();
  // Read after all joins, when no thread can add to the count any more.
  EXPECT_EQ(wrong.load(), 0);
}

}  // namespace
