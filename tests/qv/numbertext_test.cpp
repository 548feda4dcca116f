/*
 * Checks conversion between numbers and text: integers with plain bases or radix markers, doubles
 * with optional word, hash and metric forms, classification of number text, and printing. Parse
 * results carry the value, the characters consumed, a failed flag and a complete flag for text
 * read to its end; a number out of range can be both failed and complete. Double conversions use
 * the calling thread's decimal point unless told otherwise. The last tests therefore run under a
 * comma locale and check that a call flag or a scoped guard selects the C locale for that thread
 * alone.
 */
#include "qv/numbers/numbertext.h"

#include <gtest/gtest.h>

#include <locale.h>

#include <atomic>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <thread>

#include "support/commalocale.h"

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();

TEST(TextToInteger, ReadsDecimalHexAndReportsRangeErrors) {
  // The default 7 appears only where the parse failed; text without digits gives 0 instead.
  // Consumed includes leading white space, so "  42x" stops after 4. Unsigned hexadecimal text may
  // fill all 64 bits and wraps to a negative value, but a minus sign brings back the signed range.
  // Base 0 takes the base from the 0x prefix.
  struct Case {
    const wchar_t* text;
    uint32_t base;
    int64_t value;
    uint32_t consumed;
    bool failed;
    bool complete;
  } cases[] = {
      {L"12345678901234567890", 10, 7, 20, true, true},  // above int64: the default
      {L"FFFFFFFFFFFFFFFF", 16, -1, 16, false, true},    // the 64-bit pattern
      {L"-FFFFFFFFFFFFFFFF", 16, 7, 17, true, true},     // signed range
      {L"-9223372036854775808", 10, INT64_MIN, 20, false, true},
      {L"  42x", 10, 42, 4, false, false},
      {L"0x1F", 0, 31, 4, false, true},
      {L"abc", 10, 0, 0, false, false},  // no digits is no failure
      {L"   ", 10, 0, 3, false, true},
      {L"", 10, 0, 0, false, true},
      {L"12", 1, 7, 0, true, false},  // no such base
  };
  for (const Case& c : cases) {
    const qv::IntegerParseResult r = qv::TextToInteger(c.text, c.base, 7);
    EXPECT_EQ(r.value, c.value) << c.text;
    EXPECT_EQ(r.consumed, c.consumed) << c.text;
    EXPECT_EQ(r.failed, c.failed) << c.text;
    EXPECT_EQ(r.complete, c.complete) << c.text;
  }
  // Null text fails with 0 although a default of 7 was passed; TextToDouble and
  // TextToUnsignedWithMarkers return the default in that case.
  const qv::IntegerParseResult missing = qv::TextToInteger(nullptr, 10, 7);
  EXPECT_TRUE(missing.failed);
  EXPECT_EQ(missing.value, 0);
}

TEST(TextToInteger, LeavesTheCallersErrnoAlone) {
  // Both texts overflow, which is when the C runtime's own conversions set errno to ERANGE. The
  // arbitrary 1234 has to survive that.
  errno = 1234;
  EXPECT_TRUE(qv::TextToInteger(L"99999999999999999999", 10).failed);
  EXPECT_TRUE(qv::TextToDouble(L"1e400", 0).failed);
  EXPECT_EQ(errno, 1234);
}

TEST(TextToUnsigned, HashAndHexPrefixesSelectBase16) {
  // The prefix overrides the base 10 passed in, alone or doubled as in "#0x1F", and its characters
  // count as consumed.
  for (const wchar_t* text : {L"#1F", L"0x1F", L"#0x1F", L"0X1f"}) {
    const qv::UnsignedParseResult r = qv::TextToUnsigned(text, 10);
    EXPECT_EQ(r.value, 31u) << text;
    EXPECT_EQ(r.base, 16u) << text;
    EXPECT_FALSE(r.failed) << text;
    EXPECT_TRUE(r.complete) << text;
    EXPECT_EQ(r.consumed, std::wcslen(text)) << text;
  }
  // A minus sign wraps modulo 2^64 instead of failing. The text below is exactly 2^64, one past
  // the maximum, and gets the default.
  const qv::UnsignedParseResult minusOne = qv::TextToUnsigned(L"-1", 10);
  EXPECT_EQ(minusOne.value, UINT64_MAX);
  EXPECT_FALSE(minusOne.failed);
  const qv::UnsignedParseResult tooBig = qv::TextToUnsigned(L"18446744073709551616", 10, 5);
  EXPECT_TRUE(tooBig.failed);
  EXPECT_EQ(tooBig.value, 5u);
}

TEST(TextToIntegerWithMarkers, SuffixesPickTheLongestValidRun) {
  const qv::RadixMarkers suffixes(qv::RadixMarkers::kSuffixes);
  // The marker after the digits sets the base: 1011b is 8 + 2 + 1 = 11 and 777o is 448 + 56 + 7 =
  // 511. Without a marker the text is decimal. Leading white space is accepted, but a trailing
  // blank leaves the result incomplete.
  struct Case {
    const wchar_t* text;
    int64_t value;
    uint32_t base;
    bool failed;
    bool complete;
  } cases[] = {
      {L"1Fh", 31, 16, false, true},
      {L"1011b", 11, 2, false, true},  // b is a hex digit, but only the binary run ends at the
                                       // marker
      {L"777o", 511, 8, false, true},
      {L"12", 12, 10, false, true},
      {L" -1FH", -31, 16, false, true},
      {L"12 ", 12, 10, false, false},
      {L"0x5h", 9, 16, true, false},  // X matched after "0", but the digits do not stop there
  };
  for (const Case& c : cases) {
    const qv::IntegerParseResult r = qv::TextToIntegerWithMarkers(c.text, suffixes, 0, 9);
    EXPECT_EQ(r.value, c.value) << c.text;
    EXPECT_EQ(r.base, c.base) << c.text;
    EXPECT_EQ(r.failed, c.failed) << c.text;
    EXPECT_EQ(r.complete, c.complete) << c.text;
  }
  // All four characters count as consumed although complete is false for this text, so comparing
  // lengths cannot replace the flag.
  EXPECT_EQ(qv::TextToIntegerWithMarkers(L"0x5h", suffixes, 0).consumed, 4u);
}

TEST(TextToIntegerWithMarkers, PrefixesAndTwosComplementWidths) {
  const qv::RadixMarkers prefixes(qv::RadixMarkers::kCPrefixes);
  // With a width, hexadecimal text is read as two's complement: 0x8000 in 16 bits is 32768 - 65536
  // = -32768, while 0x7F in 8 bits stays 127. 0x18000 needs 17 bits and fails. The default -1
  // equals the proper value of 0xFF in 8 bits, so only the failed flag tells them apart. Width 0
  // turns fitting off.
  struct Case {
    const wchar_t* text;
    uint32_t bits;
    int64_t value;
    bool failed;
    bool outOfWidth;
  } cases[] = {
      {L"0x8000", 16, -32768, false, false},
      {L"0x18000", 16, -1, true, true},
      {L"0xFF", 8, -1, false, false},
      {L"0x1FF", 8, -1, true, true},
      {L"0x7F", 8, 127, false, false},
      {L"0b101", 8, 5, false, false},  // fitting applies to hexadecimal only
      {L"0o777", 8, 511, false, false},
      {L"0xFF", 0, 255, false, false},
      {L"-0x10", 0, -16, false, false},
      {L"+0h10", 0, 16, false, false},
  };
  for (const Case& c : cases) {
    const qv::IntegerParseResult r = qv::TextToIntegerWithMarkers(c.text, prefixes, c.bits, -1);
    EXPECT_EQ(r.value, c.value) << c.text;
    EXPECT_EQ(r.failed, c.failed) << c.text;
    EXPECT_EQ(r.outOfWidth, c.outOfWidth) << c.text;
    EXPECT_EQ(r.consumed, std::wcslen(c.text)) << c.text;
  }
}

TEST(RadixMarkers, CustomAndEmptyMarkers) {
  qv::RadixMarkers markers;
  markers.Add(qv::RadixMarker(L"", 16, qv::RadixMarker::kPrefix))
      .Add(qv::RadixMarker(L"0123456789abcdef", 16,
                           qv::RadixMarker::kPrefix))  // 16 characters: too long
      .Add(qv::RadixMarker(L'$', 16, qv::RadixMarker::kPrefix))
      .AddBuiltIn(qv::RadixMarkers::kHashPrefixes);
  // Markers with no text or too much text are stored as empty entries, not dropped, so three added
  // here and four built-in ones make 7. Empty entries must not match: "#b101" still reads as
  // binary 5.
  EXPECT_TRUE(markers.Markers()[0].IsEmpty());
  EXPECT_TRUE(markers.Markers()[1].IsEmpty());
  EXPECT_EQ(markers.Markers().size(), 7u);
  EXPECT_EQ(qv::TextToIntegerWithMarkers(L"$FF", markers, 0).value, 255);
  EXPECT_EQ(qv::TextToIntegerWithMarkers(L"#b101", markers, 0).value, 5);
  EXPECT_EQ(qv::TextToIntegerWithMarkers(L"#XfF", markers, 0).value, 255);
  const qv::UnsignedParseResult u = qv::TextToUnsignedWithMarkers(L" +#xFFFFFFFFFFFFFFFF", markers);
  EXPECT_EQ(u.value, UINT64_MAX);
  EXPECT_TRUE(u.complete);
  EXPECT_EQ(u.base, 16u);
  EXPECT_TRUE(qv::TextToUnsignedWithMarkers(nullptr, markers, 3).failed);
  EXPECT_EQ(qv::TextToUnsignedWithMarkers(nullptr, markers, 3).value, 3u);
}

TEST(TextToDouble, ReadsInfinityAndNaNInEveryForm) {
  constexpr uint32_t kWordsAndHash = qv::kDoubleSpecialWords | qv::kDoubleHashForms;
  // An unclosed "NaN(123" is accepted whole, whereas the zeros after "1.#INF" are left unread and
  // make the result incomplete.
  struct Case {
    const wchar_t* text;
    double value;  // NaN: expect NaN
    bool complete;
  } cases[] = {
      {L"-1.#INF", -kInf, true},     {L"1.#INF", kInf, true},    {L"1.#QNAN", NAN, true},
      {L"-1.#IND", NAN, true},       {L"nan(ind)", NAN, true},   {L"INFINITY", kInf, true},
      {L"inf", kInf, true},          {L"-inf", -kInf, true},     {L"-nan", NAN, true},
      {L"nan", NAN, true},           {L"NaN(123", NAN, true},    {L"qnan", NAN, true},
      {L"+Infinity x", kInf, false}, {L"1.#INF00", kInf, false},
  };
  for (const Case& c : cases) {
    const qv::DoubleParseResult r = qv::TextToDouble(c.text, kWordsAndHash);
    EXPECT_FALSE(r.failed) << c.text;
    EXPECT_EQ(r.complete, c.complete) << c.text;
    // NaN never compares equal, not even to itself, so those rows need their own check.
    if (std::isnan(c.value)) {
      EXPECT_TRUE(std::isnan(r.value)) << c.text;
    } else {
      EXPECT_EQ(r.value, c.value) << c.text;
    }
  }
  // Without the flags the runtime reads its own words, but not the old forms.
  EXPECT_EQ(qv::TextToDouble(L"inf", 0).value, kInf);
  const qv::DoubleParseResult old = qv::TextToDouble(L"1.#INF", 0);
  EXPECT_EQ(old.value, 1.0);
  EXPECT_EQ(old.consumed, 2u);
}

TEST(TextToDouble, MetricPrefixesScaleOnlyWhenAsked) {
  // The two-letter prefix has to win over its first letter: 5da is 50, but 5d is 0.5. Without the
  // flag the number is still read and the prefix stays behind, so complete is false. Scaled values
  // are compared within a few units in the last place; the exact checks follow the loop.
  struct Case {
    const wchar_t* text;
    double scaled;
    double plain;
  } cases[] = {
      {L"4.7k", 4700.0, 4.7}, {L"10u", 1e-05, 10.0},   {L"3m", 0.003, 3.0},   {L"5da", 50.0, 5.0},
      {L"5d", 0.5, 5.0},      {L"2\u00B5", 2e-6, 2.0}, {L"1.5G", 1.5e9, 1.5}, {L"7y", 7e-24, 7.0},
  };
  for (const Case& c : cases) {
    const qv::DoubleParseResult scaled = qv::TextToDouble(c.text, qv::kDoubleMetricPrefix);
    EXPECT_DOUBLE_EQ(scaled.value, c.scaled) << c.text;
    EXPECT_TRUE(scaled.complete) << c.text;
    const qv::DoubleParseResult plain = qv::TextToDouble(c.text, 0);
    EXPECT_EQ(plain.value, c.plain) << c.text;
    EXPECT_FALSE(plain.complete) << c.text;
  }
  EXPECT_FALSE(qv::TextToDouble(L"k", qv::kDoubleMetricPrefix).complete) << "no number, no prefix";
  // Small prefixes divide by the exact power of ten: 10 x 1e-6 would print
  // as 9.999999999999999e-06.
  EXPECT_EQ(qv::TextToDouble(L"10u", qv::kDoubleMetricPrefix).value,
            qv::TextToDouble(L"10e-6", 0).value);
  EXPECT_EQ(qv::TextToDouble(L"4.7m", qv::kDoubleMetricPrefix).value,
            qv::TextToDouble(L"4.7e-3", 0).value);
}

TEST(TextToDouble, RangeErrorsFailButSubnormalsAreRead) {
  // Overflow and underflow to zero both fail with the default -1, yet consume the whole text.
  // Subnormals such as 1e-310 are valid, and 0e-999 is a true zero, not an underflow. An exponent
  // without digits is left unread, so "1e" gives 1 with one character consumed.
  struct Case {
    const wchar_t* text;
    double value;
    uint32_t consumed;
    bool failed;
    bool complete;
  } cases[] = {
      {L"1e400", -1.0, 5, true, true},
      {L"-1e400", -1.0, 6, true, true},
      {L"1e-400", -1.0, 6, true, true},
      {L"4.9e-324", 4.9406564584124654e-324, 8, false, true},
      {L"1e-310", 1e-310, 6, false, true},
      {L"0e-999", 0.0, 6, false, true},
      {L"abc", 0.0, 0, false, false},
      {L"", 0.0, 0, false, true},
      // Forms the runtime reads beside plain decimals.
      {L" 12.5", 12.5, 5, false, true},
      {L"0x1p3", 8.0, 5, false, true},
      {L"+.5", 0.5, 3, false, true},
      {L"5.", 5.0, 2, false, true},
      {L"1e", 1.0, 1, false, false},
      {L"1e+", 1.0, 1, false, false},
      {L"1.5e3x", 1500.0, 5, false, false},
      {L"-.e1", 0.0, 0, false, false},
  };
  for (const Case& c : cases) {
    // Both ways of choosing the decimal point must agree on these texts, which needs a thread
    // locale that uses a point.
    for (uint32_t flags : {0u, uint32_t{qv::kDoubleInCLocale}}) {
      const qv::DoubleParseResult r = qv::TextToDouble(c.text, flags, -1.0);
      EXPECT_EQ(r.value, c.value) << c.text << " flags " << flags;
      EXPECT_EQ(r.consumed, c.consumed) << c.text;
      EXPECT_EQ(r.failed, c.failed) << c.text;
      EXPECT_EQ(r.complete, c.complete) << c.text;
    }
  }
  // -0.0 equals 0.0, so only the sign bit shows that the minus was kept.
  EXPECT_TRUE(std::signbit(qv::TextToDouble(L"-0", 0).value));
  EXPECT_TRUE(qv::TextToDouble(nullptr, 0, 3.0).failed);
  EXPECT_EQ(qv::TextToDouble(nullptr, 0, 3.0).value, 3.0);
  // Beyond the fast path's buffer the runtime takes over with the same result.
  const std::wstring longText = L"0." + std::wstring(150, L'3') + L"e1";
  // The text has 154 characters and stands for 3.333..., whose nearest double is 10.0 / 3.0.
  const qv::DoubleParseResult r = qv::TextToDouble(longText, 0);
  EXPECT_EQ(r.value, 10.0 / 3.0);
  EXPECT_TRUE(r.complete);
}

TEST(ClassifyNumberText, FindsSeparatorsExponentsAndSpecialWords) {
  // The separator is input and output. Zero accepts either sign and reports the one found; a given
  // point makes "3,14" stop after the 3. Unlike TextToDouble, a dangling exponent as in "1e"
  // rejects the whole text.
  struct Case {
    const wchar_t* text;
    wchar_t separator;
    int expected;
    uint32_t consumed;
    wchar_t separatorAfter;
  } cases[] = {
      {L"3,14", 0, qv::kNumber, 4, L','},
      {L"3,14", L'.', qv::kNumber, 1, L'.'},
      {L"-2.5e-3x", 0, qv::kNegativeNumber, 7, L'.'},
      {L"-inf", 0, qv::kNegativeInfinity, 4, 0},
      {L"nan(123)", 0, qv::kNaN, 8, 0},
      {L"-1.#IND", 0, qv::kNegativeNaN, 7, L'.'},
      {L"1.#INF", 0, qv::kPositiveInfinity, 6, L'.'},
      {L"-.5", 0, qv::kNegativeNumber, 3, L'.'},
      {L"5.", 0, qv::kNumber, 2, L'.'},
      {L".", 0, qv::kNotANumber, 0, 0},
      {L"1e", 0, qv::kNotANumber, 0, 0},
      {L"1e+", 0, qv::kNotANumber, 0, 0},
      {L"abc", 0, qv::kNotANumber, 0, 0},
      {L"", 0, qv::kNotANumber, 0, 0},
  };
  for (const Case& c : cases) {
    wchar_t separator = c.separator;
    // Starts at an impossible count, so a call that leaves the output untouched on failure would
    // show.
    uint32_t consumed = 99;
    EXPECT_EQ(qv::ClassifyNumberText(c.text, &separator, &consumed), c.expected) << c.text;
    EXPECT_EQ(consumed, c.consumed) << c.text;
    EXPECT_EQ(separator, c.separatorAfter) << c.text;
  }
  // The cast selects the wide overload, since a bare nullptr would suit the narrow one as well.
  EXPECT_EQ(qv::ClassifyNumberText(static_cast<const wchar_t*>(nullptr), nullptr, nullptr),
            qv::kNotANumber);

  char separator = 0;
  const char* text = "3,14;";
  const char* end = nullptr;
  EXPECT_EQ(qv::ClassifyNumberText(text, &separator, &end), qv::kNumber);
  EXPECT_EQ(end, text + 4);
  EXPECT_EQ(separator, ',');
}

TEST(NumberTextUtilities, PrefixesDigitsAndWords) {
  uint32_t length = 9;
  // The longer prefix is tried to its full length: "da" is 10, "d" alone 0.1. When nothing
  // matches, the factor is a neutral 1 and the length 0.
  EXPECT_EQ(qv::GetMetricPrefixFactor(L"da", &length), 10.0);
  EXPECT_EQ(length, 2u);
  EXPECT_EQ(qv::GetMetricPrefixFactor(L"d", &length), 0.1);
  EXPECT_EQ(qv::GetMetricPrefixFactor(L"\u00B5", &length), 1e-6);
  EXPECT_EQ(qv::GetMetricPrefixFactor(L"K", &length), 1.0);  // kilo is lower case
  EXPECT_EQ(length, 0u);
  EXPECT_EQ(qv::GetMetricPrefixFactor(nullptr), 1.0);

  EXPECT_EQ(qv::DigitValue(L'z'), 35);
  EXPECT_EQ(qv::DigitValue(L'-'), -1);
  EXPECT_EQ(qv::HexDigitValue(L'F', 99), 15);
  EXPECT_EQ(qv::HexDigitValue(L'g', 99), 99);
  const wchar_t* octal = L"0128";
  // The digits 0, 1 and 2 are octal and 8 ends the run. Base 37 exceeds the 36 digits and letters,
  // and gives null instead of a position.
  EXPECT_EQ(qv::SkipDigits(8, octal), octal + 3);
  EXPECT_EQ(qv::SkipDigits(37, octal), nullptr);
  EXPECT_EQ(qv::SkipWhiteSpace(nullptr), nullptr);
  const wchar_t* spaced = L" \t\n7";
  EXPECT_EQ(qv::SkipWhiteSpace(spaced), spaced + 3);

  const wchar_t* words[] = {L"infinity", L"inf"};
  EXPECT_EQ(qv::MatchWordList(L"InFiNiTy", words, 2), 8u);
  // No word boundary is required: INFO matches its first three letters.
  EXPECT_EQ(qv::MatchWordList(L"INFO", words, 2), 3u);
  EXPECT_EQ(qv::MatchWordList(L"in", words, 2), 0u);
  EXPECT_TRUE(qv::StartsWithNoCase(L"abc", L"AB", 2));
  // The count is an upper limit, so 5 is fine for a two-letter word. A count of zero matches
  // nothing.
  EXPECT_TRUE(qv::StartsWithNoCase(L"ab", L"ab", 5));
  EXPECT_FALSE(qv::StartsWithNoCase(L"a", L"ab", 2));
  EXPECT_FALSE(qv::StartsWithNoCase(L"ab", L"ab", 0));
  EXPECT_FALSE(qv::StartsWithNoCase(nullptr, L"ab", 2));
}

TEST(NumberPrinting, SixteenSignificantDigits) {
  // 1e15 has 16 digits and prints in full; 1e16 would need 17 and switches to exponent form. On
  // the small side the switch comes between 0.0001 and 0.00001.
  struct Case {
    double value;
    const wchar_t* text;
  } cases[] = {
      {0.1, L"0.1"},
      {1.0 / 3, L"0.3333333333333333"},
      {1e20, L"1e+20"},
      {1e16, L"1e+16"},
      {1e15, L"1000000000000000"},
      {0.0001, L"0.0001"},
      {0.00001, L"1e-05"},
      {-0.0, L"-0"},
      {123456789012345678.0, L"1.234567890123457e+17"},
      {1.7976931348623157e308, L"1.797693134862316e+308"},
      {4.9406564584124654e-324, L"4.940656458412465e-324"},
      {kInf, L"inf"},
      {-kInf, L"-inf"},
      {NAN, L"nan"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(qv::DoubleToText(c.value), c.text);
  }
  // Floats get seven digits, which hides the difference between 0.1f and 0.1.
  EXPECT_EQ(qv::FloatToText(0.1f), L"0.1");
  EXPECT_EQ(qv::FloatToText(1.0f / 3), L"0.3333333");
  EXPECT_EQ(qv::Int64ToText(INT64_MIN), L"-9223372036854775808");
  EXPECT_EQ(qv::Int64ToText(0), L"0");
  EXPECT_EQ(qv::UInt64ToText(UINT64_MAX), L"18446744073709551615");
}

using qvtest::CommaLocale;
using qvtest::CommaLocaleTest;

TEST_F(CommaLocaleTest, ConversionsFollowTheThreadsDecimalPoint) {
  EXPECT_EQ(qv::DoubleToText(1.5), L"1,5");
  EXPECT_EQ(qv::FloatToText(0.25f), L"0,25");
  EXPECT_EQ(qv::TextToDouble(L"1,5", 0).value, 1.5);
  // The point is no decimal separator in this locale, so reading stops after the 1 without
  // failing.
  const qv::DoubleParseResult dot = qv::TextToDouble(L"1.5", 0);
  EXPECT_EQ(dot.value, 1.0);
  EXPECT_EQ(dot.consumed, 1u);
  const qv::DoubleParseResult c = qv::TextToDouble(L"1.5", qv::kDoubleInCLocale);
  EXPECT_EQ(c.value, 1.5);
  EXPECT_TRUE(c.complete);
}

// Texts for files: the 16-digit text where it reads back the same, a 17th
// digit only where it is needed; "." in any locale.
TEST_F(CommaLocaleTest, ExactDoubleTextsReadBackBitEqual) {
  // With 16 digits 0.1 + 0.2 would print as 0.3, which reads back as a different double, so the
  // 17th digit is added. 1e16 + 2 needs it too, and stays in plain notation.
  const struct {
    double value;
    const wchar_t* text;
  } cases[] = {
      {0.1, L"0.1"},
      {100000.0, L"100000"},
      {2.5, L"2.5"},
      {11.399999618530273, L"11.399999618530273"},
      {1.0 / 3.0, L"0.3333333333333333"},
      {0.1 + 0.2, L"0.30000000000000004"},
      {1e16 + 2.0, L"10000000000000002"},
      {-0.0, L"-0"},
      {INFINITY, L"inf"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(qv::DoubleToExactText(c.value), c.text);
    const qv::DoubleParseResult back = qv::TextToDouble(c.text, qv::kDoubleInCLocale | qv::kDoubleSpecialWords);
    // Comparing bytes catches a lost sign of zero, which == would accept.
    EXPECT_EQ(std::memcmp(&back.value, &c.value, sizeof c.value), 0) << c.text;
  }
}

TEST_F(CommaLocaleTest, GuardSwitchesOnlyTheCallingThread) {
  {
    qv::CLocaleGuard guard(qv::CLocaleGuard::kNumberCategory);
    EXPECT_TRUE(guard.IsActive());
    EXPECT_EQ(qv::DoubleToText(1.5), L"1.5");
    EXPECT_EQ(qv::TextToDouble(L"1.5", 0).value, 1.5);
    EXPECT_EQ(qv::platform::ThreadLocaleName(qv::platform::LocaleCategories::kNumeric), "C");
    // Only numbers were switched.
    EXPECT_EQ(
        qv::platform::ThreadLocaleName(qv::platform::LocaleCategories::kAll).find("LC_CTYPE=de_DE"),
        0u);

    std::wstring otherThread;
    // A new thread starts with the global locale, so it selects the comma locale itself and lets
    // go of it before ending. Joining at once makes reading otherThread safe without a lock.
    std::thread([&otherThread] {
      uselocale(CommaLocale());
      otherThread = qv::DoubleToText(2.5);
      uselocale(LC_GLOBAL_LOCALE);
    }).join();
    EXPECT_EQ(otherThread, L"2,5");
  }
  EXPECT_EQ(qv::DoubleToText(1.5), L"1,5");
}

TEST_F(CommaLocaleTest, GuardsOnOneThreadNeverReachAnotherThreadsConversions) {
  // A communication thread converts with its comma locale while the main
  // thread reads "files" under guards, over and over.
  std::atomic<bool> stop{false};
  std::atomic<int> wrongOnWorker{0};
  // A switch made for the whole process would show here as "2.5", or as 2 read from "2,5". The
  // loop checks printing and reading because both depend on the thread's decimal point.
  std::thread worker([&] {
    uselocale(CommaLocale());
    while (!stop.load()) {
      if (qv::DoubleToText(2.5) != L"2,5" || qv::TextToDouble(L"2,5", 0).value != 2.5) {
        ++wrongOnWorker;
      }
    }
    uselocale(LC_GLOBAL_LOCALE);
  });
  int wrongOnMain = 0;
  for (int i = 0; i < 2000; ++i) {
    qv::CLocaleGuard guard(i % 2 ? qv::CLocaleGuard::kNumberCategory
                                 : qv::CLocaleGuard::kAllCategories);
    if (qv::DoubleToText(0.5) != L"0.5" || qv::TextToDouble(L"0.5", 0).value != 0.5) {
      ++wrongOnMain;
    }
  }
  // Must come before the join, or the worker would loop forever.
  stop = true;
  worker.join();
  EXPECT_EQ(wrongOnMain, 0);
  EXPECT_EQ(wrongOnWorker.load(), 0);
}

TEST_F(CommaLocaleTest, NestedGuardsRestoreInnerFirst) {
  {
    qv::CLocaleGuard outer(LC_ALL);
    {
      qv::CLocaleGuard inner(qv::CLocaleGuard::kNumberCategory);
      EXPECT_EQ(qv::DoubleToText(0.5), L"0.5");
    }
    EXPECT_EQ(qv::DoubleToText(0.5), L"0.5") << "the inner guard restores the outer guard's C";
    EXPECT_EQ(qv::platform::ThreadLocaleName(qv::platform::LocaleCategories::kAll), "C");
  }
  EXPECT_EQ(qv::DoubleToText(0.5), L"0,5");
  // The name is a single one again because all categories agree; under a guard for numbers alone
  // it lists them one by one.
  EXPECT_EQ(qv::platform::ThreadLocaleName(qv::platform::LocaleCategories::kAll), "de_DE.UTF-8");
}

TEST_F(CommaLocaleTest, GuardWithoutRestoreLeavesTheThreadInC) {
  // Each guard is told not to restore, so from the second pass on the thread is already in C when
  // the guard is built.
  for (int i = 0; i < 3; ++i) {
    qv::CLocaleGuard guard(LC_NUMERIC);
    EXPECT_TRUE(guard.SetRestore(false));
  }
  EXPECT_EQ(qv::DoubleToText(0.5), L"0.5");
  // Selecting the locale by hand is enough to undo what the guards left behind.
  uselocale(CommaLocale());
  EXPECT_EQ(qv::DoubleToText(0.5), L"0,5");
}

}  // namespace
