/*
 * Checks how a property map's value table or choice list turns a number into display text, and
 * that items added to a choice list read back unchanged.
 */
#include "widgets/values/valuetable.h"

#include "qvx/values/qvxpropertymap.h"

#include <gtest/gtest.h>

namespace {

using qvx::PropertyMap;

PropertyMap Map(std::initializer_list<std::pair<const wchar_t*, const wchar_t*>> texts) {
  PropertyMap map;
  for (const auto& entry : texts) map.SetString(entry.first, entry.second);
  return map;
}

// Kept as a separate character because inside a literal the hex escape would swallow following
// digits, as in "\x1F3".
const wchar_t kSep = L'\x1F';

TEST(ChoiceText, ValueTableWinsOverTheChoiceListWhichCountsPositions) {
  const wxString table = wxString(wxT("1:Ramp up")) + kSep + wxT("3:Fast_stop") + kSep + wxT("-1:Off");
  struct Case {
    PropertyMap map;
    int32_t value;
    // False is expected only when the map has neither property; a choice-list position out of
    // range, such as 3 of "a,b,c", still counts as found, with empty text.
    bool found;
    // In a template "$" takes the entry's text and "#" its number, so "$ (#)" turns 3:Fast_stop
    // into "Fast stop (3)".
    const wchar_t* text;
  } cases[] = {
      {Map({{L"value_table", table.wc_str()}}), 1, true, L"1: Ramp up"},
      {Map({{L"value_table", table.wc_str()}}), -1, true, L"-1: Off"},
      {Map({{L"value_table", table.wc_str()}}), 4, true, L"4:"},  // absent: its number
      {Map({{L"value_table", table.wc_str()}, {L"value_table_generate_template", L"$ (#)"}}), 3, true,
       L"Fast stop (3)"},
      {Map({{L"value_table", table.wc_str()}, {L"value_table_generate_template", L"#"}}), 4, true, L"4"},
      {Map({{L"value_table", table.wc_str()}, {L"choice_list", L"a,b"}}), 1, true, L"1: Ramp up"},
      {Map({{L"choice_list", L"a,b,c"}}), 1, true, L"b"},
      {Map({{L"choice_list", L"a,b,c"}}), 3, true, L""},
      {Map({{L"choice_list", L"a,b,c"}}), -1, true, L""},
      {Map({{L"choice_list", L"\"x,y\",z"}}), 0, true, L"x,y"},
      {Map({{L"choice_list", L"\"x,y\",z"}}), 1, true, L"z"},
      {Map({}), 0, false, L"untouched"},
  };
  for (const Case& c : cases) {
    // Preset so the empty map's case proves that a failed lookup leaves the output alone.
    wxString text = wxT("untouched");
    EXPECT_EQ(qvx::GetChoiceText(c.map, c.value, &text), c.found) << c.value;
    EXPECT_EQ(text, c.text) << c.value;
  }
}

TEST(ChoiceText, AddingItemsQuotesWhatNeedsIt) {
  PropertyMap map;
  qvx::AddChoiceListItem(map, wxT("Auto"));
  qvx::AddChoiceListItem(map, wxT("x,y"));
  qvx::AddChoiceListItem(map, wxT("say \"hi\""));
  EXPECT_EQ(map.GetText(wxT("choice_list"), wxString()), wxT("Auto,\"x,y\",\"say \"\"hi\"\"\""));
  const wxArrayString items = qvx::GetChoiceListItems(map);
  // Fatal on mismatch, since the lines below index up to items[2].
  ASSERT_EQ(items.size(), 3u);
  EXPECT_EQ(items[1], wxT("x,y"));
  EXPECT_EQ(items[2], wxT("say \"hi\""));
}

}  // namespace
