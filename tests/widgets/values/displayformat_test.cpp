/*
 * Checks how typed values become display text under a set of attributes. The first test runs a
 * table of attribute map, value and expected text through FormatValue. The second builds a
 * DisplayFormat from a map, reads its fields and calls its formatters directly, then uses
 * FormatProperty, which finds the value in the same map as the attributes that shape it.
 */
#include "widgets/values/displayformat.h"

#include <gtest/gtest.h>

#include <limits>

#include "qvx/values/qvxformat.h"
#include "qvx/values/qvxpropertymap.h"

namespace {

using qvx::PropertyMap;

struct Entry {
  const wchar_t* key;
  qv::TypedValue value;
};

PropertyMap Map(std::initializer_list<Entry> entries) {
  PropertyMap map;
  for (const Entry& e : entries) map.Set(e.key, e.value);
  return map;
}

TEST(DisplayFormat, ValuesAsTheAttributesSay) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    PropertyMap attributes;
    qv::TypedValue value;
    wxString expected;
  };
  // An int shows its unit only with "display int unit": 1500 gives "1500 rpm" with it and "1500"
  // without. Hex prints a negative int as its 32-bit pattern, so -1 becomes FFFFFFFF, and
  // precision 4 pads 255 to 00FF; a signed char stays decimal even then. Rows for doubles take
  // their expected text from FormatDouble, so they check which arguments are passed on, with -1
  // where no precision is set.
  const Case cases[] = {
      {Map({}), qv::TypedValue(42), wxT("42")},
      {Map({}), qv::TypedValue(true), wxT("1")},
      {Map({}), qv::TypedValue(false), wxT("0")},
      {Map({}), qv::TypedValue(2.5), qvx::FormatDouble(wxString(), -1, -1, wxString(), wxString(), wxString(), 2.5)},
      {Map({{L"display int unit", true}, {L"unit", L"rpm"}, {L"display unit prefix", L" "}}), qv::TypedValue(1500),
       wxT("1500 rpm")},
      {Map({{L"unit", L"rpm"}, {L"display unit prefix", L" "}}), qv::TypedValue(1500), wxT("1500")},
      {Map({{L"unit", L"V"}, {L"prec", 1}}), qv::TypedValue(2.25),
       qvx::FormatDouble(wxT("V"), 1, -1, wxString(), wxString(), wxString(), 2.25)},
      {Map({{L"display NAN text", L"---"}, {L"unit", L"V"}}), qv::TypedValue(nan), wxT("---V")},
      {Map({{L"display NAN text", L"---"}}), qv::TypedValue(nan), wxT("---")},
      {Map({{L"display int as hex", true}}), qv::TypedValue(255), wxT("FFH")},
      {Map({{L"display int as hex", true}}), qv::TypedValue(-1), wxT("FFFFFFFFH")},
      {Map({{L"display int as hex", true}, {L"display int precision", 4}, {L"display hex base prefix", L"0x"},
            {L"display hex base suffix", L""}}),
       qv::TypedValue(255), wxT("0x00FF")},
      {Map({{L"display int as hex", true}}), qv::TypedValue(4294967295u), wxT("FFFFFFFFH")},
      {Map({}), qv::TypedValue(4294967295u), wxT("4294967295")},
      {Map({}), qv::TypedValue(L"text"), wxT("text")},
      {Map({{L"display int as hex", true}}), qv::TypedValue(static_cast<signed char>(-5)), wxT("-5")},
      // A selection wins over the display keys.
      {Map({{L"value_table", L"1:One\x1F" L"2:Two"}, {L"display int as hex", true}}), qv::TypedValue(2),
       wxT("2: Two")},
      {Map({{L"value_table", L"7:Fast_stop"}, {L"value_table_generate_template", L"$ (#)"}}), qv::TypedValue(7),
       wxT("Fast stop (7)")},
      {Map({{L"value_table", L"1:One"}}), qv::TypedValue(4), wxT("4:")},
      {Map({{L"choice_list", L"a,b,c"}}), qv::TypedValue(1), wxT("b")},
      {Map({{L"choice_list", L"a,b,c"}}), qv::TypedValue(3), wxString()},
      {Map({{L"choice_list", L"a,b,c"}}), qv::TypedValue(-1), wxString()},
      {Map({{L"choice_list", L"\"x,y\",z"}}), qv::TypedValue(0), wxT("x,y")},
  };
  for (const Case& c : cases) {
    // The attributes are printed on failure because the loop gives no other hint of which row went
    // wrong.
    EXPECT_EQ(qvx::FormatValue(c.value, c.attributes), c.expected) << c.attributes.ToText(wxT(" "));
  }
}

TEST(DisplayFormat, RecordReadsItsKeysAndTextKeysAcceptNumbers) {
  const PropertyMap map = Map({{L"display hex base suffix", 7}, {L"prec", 3}, {L"display time format", L"%H:%M"},
                               {L"display int as hex", true}});
  const qvx::DisplayFormat format(map);
  // The suffix was stored as the number 7 and is read back as text.
  EXPECT_EQ(format.hexSuffix, "7");
  EXPECT_EQ(format.doublePrecision, 3);
  EXPECT_TRUE(format.intAsHex);
  EXPECT_EQ(format.FormatTime(wxDateTime(1, wxDateTime::Feb, 2024, 13, 45)), "13:45");
  // intAsHex is set in this record, yet the 64-bit formatter still writes decimal.
  EXPECT_EQ(format.FormatInt64(-3), "-3");
  EXPECT_EQ(qvx::DisplayFormat().FormatBool(true), "1");
  // The list "a" has index 0 alone, so 12 picks no entry and the text is empty; without a list the
  // same 12 shows as "12".
  EXPECT_EQ(qvx::FormatProperty(Map({{L"value", 12}, {L"choice_list", L"a"}}), wxT("value")), wxString());
  EXPECT_EQ(qvx::FormatProperty(Map({{L"value", 12}}), wxT("value")), "12");
  EXPECT_EQ(qvx::FormatProperty(Map({}), wxT("value")), wxString());
}

}  // namespace
