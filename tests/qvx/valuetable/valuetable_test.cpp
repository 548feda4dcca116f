// Value tables: parsing and writing the text form, ordered insertion and the
// display template.

#include "qvx/values/qvxvaluetable.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using qvx::ValueTable;
using Entries = std::vector<std::pair<int32_t, std::wstring>>;

// The U+001F separator inside test texts.
#define SEP L"\x1F"

// Reads the table by position, so the expected lists below also fix its order, ascending by value.
// The "?" default is meant for positions without an entry; if it came back for one below
// GetCount(), the comparison would fail, as no expected label is "?".
Entries EntriesOf(const ValueTable& table) {
  Entries entries;
  for (size_t i = 0; i < table.GetCount(); ++i) {
    entries.emplace_back(table.GetValueAt(i), table.GetLabelAt(i, wxS("?")).ToStdWstring());
  }
  return entries;
}

// The entries field is what the table holds after Parse() even when ok is false: entries read
// before the malformed one stay in the table.
struct ParseCase {
  const wchar_t* text;
  bool ok;
  Entries entries;
};

TEST(ValueTable, ParsesWellFormedAndStopsAtTheFirstMalformedEntry) {
  // The first colon ends the value, so "+3:a:b" gives 3 with the label "a:b". A separator at the
  // end is accepted, but an empty entry between two separators stops the parse, which is why 2:b
  // is missing there. The label "-" removes its value, and removing the absent 9 is no error.
  const ParseCase cases[] = {
      {L"", true, {}},
      {L"5", false, {}},
      {L":x", false, {}},
      {L"x:y", false, {}},
      {L"5 :x", false, {}},
      {L"5:", true, {{5, L""}}},
      {L"5:a" SEP, true, {{5, L"a"}}},
      {L"2:b" SEP L"1:a", true, {{1, L"a"}, {2, L"b"}}},
      {L"1:a" SEP L"1:b", true, {{1, L"b"}}},
      {L"1:a" SEP SEP L"2:b", false, {{1, L"a"}}},
      {L"1:a" SEP L"nolabel", false, {{1, L"a"}}},
      {L" -7:minus" SEP L"+3:a:b", true, {{-7, L"minus"}, {3, L"a:b"}}},
      {L"-2147483648:lo" SEP L"2147483647:hi", true, {{INT32_MIN, L"lo"}, {INT32_MAX, L"hi"}}},
      {L"2147483648:over", false, {}},
      {L"-2147483649:under", false, {}},
      {L"99999999999999999999:x", false, {}},
      {L"1:a" SEP L"1:-" SEP L"9:-", true, {}},
  };
  for (const ParseCase& c : cases) {
    ValueTable table;
    // The return value, the flag and the static check must give the same answer for a text.
    EXPECT_EQ(table.Parse(c.text), c.ok) << c.text;
    EXPECT_EQ(table.IsInvalid(), !c.ok) << c.text;
    EXPECT_EQ(ValueTable::IsValidText(c.text), c.ok) << c.text;
    EXPECT_EQ(EntriesOf(table), c.entries) << c.text;
  }
}

TEST(ValueTable, ParseMergesIntoTheTableAndClearsTheInvalidFlag) {
  ValueTable table(wxString(L"1:a" SEP L"2:b"));
  EXPECT_FALSE(table.Parse(wxS("oops")));
  EXPECT_TRUE(table.IsInvalid());
  // The failed parse left 1 and 2 in place. Here "1:-" takes 1 out and "3:c" goes in, so 2:b from
  // the constructor survives.
  EXPECT_TRUE(table.Parse(wxString(L"1:-" SEP L"3:c")));
  EXPECT_FALSE(table.IsInvalid());
  EXPECT_EQ(EntriesOf(table), (Entries{{2, L"b"}, {3, L"c"}}));
  // Adding does not touch the flag; Clear does.
  table.Parse(wxS("x"));
  table.Add(4, wxS("d"));
  EXPECT_TRUE(table.IsInvalid());
  table.Clear();
  EXPECT_FALSE(table.IsInvalid());
  EXPECT_EQ(table.GetCount(), 0u);
}

TEST(ValueTable, WritesEntriesInAscendingOrderAndReadsThemBack) {
  ValueTable table;
  EXPECT_EQ(table.ToString(), wxString());
  EXPECT_TRUE(table.Add(2, wxS("On")));
  EXPECT_TRUE(table.Add(-1, wxS("Off: really")));
  EXPECT_TRUE(table.Add(10, wxString()));
  // The result says whether the value was new, not whether anything was stored: Add() returns
  // false here yet replaces "On" with "Running". AddUnique() returns false too but leaves the
  // label alone, as the written text shows.
  EXPECT_FALSE(table.Add(2, wxS("Running")));
  EXPECT_FALSE(table.AddUnique(2, wxS("ignored")));
  EXPECT_TRUE(table.AddUnique(5, wxS("five")));
  const wxString text = table.ToString();
  EXPECT_EQ(text, wxString(L"-1:Off: really" SEP L"2:Running" SEP L"5:five" SEP L"10:"));
  const ValueTable back(text);
  EXPECT_FALSE(back.IsInvalid());
  EXPECT_EQ(EntriesOf(back), EntriesOf(table));
}

TEST(ValueTable, LookupsAnswerDefaultsForAbsentValuesAndPositions) {
  const ValueTable table(wxString(L"1:Off" SEP L"2:On"));
  EXPECT_TRUE(table.HasValue(2));
  EXPECT_FALSE(table.HasValue(3));
  EXPECT_TRUE(table.HasLabel(wxS("On")));
  EXPECT_FALSE(table.HasLabel(wxS("on")));
  EXPECT_EQ(table.IndexOf(2), 1u);
  // An absent value gives 0, which is also the position of the first entry, so only HasValue()
  // tells the two apart.
  EXPECT_EQ(table.IndexOf(3), 0u);
  EXPECT_EQ(table.GetValueAt(2), 0);
  EXPECT_EQ(table.GetLabelAt(2, wxS("none")), wxS("none"));
  const wxString fallback = wxS("fallback");
  EXPECT_EQ(*table.FindLabel(2, &fallback), wxS("On"));
  // The addresses are compared: the caller gets back its own fallback pointer, which may be null.
  EXPECT_EQ(table.FindLabel(3, &fallback), &fallback);
  EXPECT_EQ(table.FindLabel(3, nullptr), nullptr);
}

TEST(ValueTable, RemovesAndKeepsRanges) {
  // Both ends of the range are included, and the labels are empty.
  ValueTable table(0, 6);
  EXPECT_EQ(table.GetCount(), 7u);
  EXPECT_TRUE(table.Remove(2));
  EXPECT_FALSE(table.Remove(2));
  // A reversed range removes nothing instead of emptying the table. The result is the number of
  // entries removed.
  EXPECT_EQ(table.KeepRange(5, 1), 0u);
  EXPECT_EQ(table.GetCount(), 6u);
  // 0, 1, 3, 4, 5, 6 kept to 1..5: 0 and 6 go.
  EXPECT_EQ(table.KeepRange(1, 5), 2u);
  EXPECT_EQ(EntriesOf(table), (Entries{{1, L""}, {3, L""}, {4, L""}, {5, L""}}));
  EXPECT_EQ(ValueTable(3, 2).GetCount(), 0u);
  // The upper end is the largest int32_t, so filling must stop without counting past it.
  EXPECT_EQ(ValueTable(INT32_MAX - 1, INT32_MAX).GetCount(), 2u);
}

TEST(ValueTable, FormatsEntriesThroughTheDisplayTemplate) {
  struct Case {
    int32_t value;
    const wchar_t* label;
    const wchar_t* displayTemplate;
    const wchar_t* text;
  };
  // In a template "$" stands for the label and "#" for the value, and "_" comes out as a blank. A
  // "#" inside the label must survive: putting the value in after the label would turn "no#5" into
  // "no75". An empty template gives value, colon and label, with no blank after the colon when the
  // label is empty.
  const Case cases[] = {
      {3, L"Ramp up", L"", L"3: Ramp up"},
      {3, L"", L"", L"3:"},
      {-1, L"Off", L"", L"-1: Off"},
      {7, L"Fast_stop", L"$ (#)", L"Fast stop (7)"},
      {7, L"no#5", L"$_#", L"no#5 7"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ValueTable::FormatEntry(c.value, c.label, c.displayTemplate), wxString(c.text))
        << c.text;
  }
  const ValueTable table(wxString(L"4:four" SEP L"5:five"));
  EXPECT_EQ(table.GetText(4, wxS("#")), wxS("4"));
  // An absent value is formatted as if its label were empty.
  EXPECT_EQ(table.GetText(6, wxS("#")), wxS("6"));
  EXPECT_EQ(table.GetText(6, wxString()), wxS("6:"));
  wxArrayString texts;
  texts.Add(wxS("before"));
  // The texts are appended, so "before" keeps position 0, and the result counts only the added
  // ones.
  EXPECT_EQ(table.GetTexts(texts, wxString()), 2u);
  ASSERT_EQ(texts.size(), 3u);
  EXPECT_EQ(texts[1], wxS("4: four"));
  EXPECT_EQ(texts[2], wxS("5: five"));
}

}  // namespace
