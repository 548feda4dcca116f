/*
 * Turns a selection's integer value into display text from its attribute map, and reads and
 * extends the choice list stored there as one line. Looking up and appending both go through
 * GetChoiceListItems, and splitting and joining use the same separator and quote.
 */
#include "widgets/values/valuetable.h"

#include "qvx/files/qvxcsvstring.h"
#include "qvx/values/qvxpropertymap.h"


namespace qvx {

namespace choicekeys {
const wxChar* const kValue = wxT("value");
const wxChar* const kValueTable = wxT("value_table");
const wxChar* const kValueTableTemplate = wxT("value_table_generate_template");
const wxChar* const kChoiceList = wxT("choice_list");
const wxChar* const kLimitLo = wxT("limit_lo");
const wxChar* const kLimitHi = wxT("limit_hi");
const wxChar* const kHelpText = wxT("helptext");
const wxChar* const kChoiceStartKey = wxT("choice_start_key");
const wxChar* const kShowDropDownList = wxT("show_drop_down_list");
}  // namespace choicekeys

namespace {
const wxChar* const kSeparator = wxT(",");
const wxChar* const kQuote = wxT("\"");
}  // namespace

wxArrayString GetChoiceListItems(const PropertyMap& attributes) {
  wxArrayString items;
  const wxString list = attributes.GetText(choicekeys::kChoiceList, wxString());
  if (!list.empty()) SplitCsvLine(list, items, kSeparator, kQuote);
  return items;
}

bool GetChoiceText(const PropertyMap& attributes, int32_t value, wxString* text) {
  if (attributes.Has(choicekeys::kValueTable)) {
    // Built from the attribute's text on each call, so a changed table shows at the next lookup.
    const ValueTable table(attributes.GetText(choicekeys::kValueTable, wxString()));
    *text = table.GetText(value, attributes.GetText(choicekeys::kValueTableTemplate, wxString()));
    return true;
  }
  // A value outside the list still counts as answered: with "a,b,c", 1 gives "b", while 3 and -1
  // give an empty text and true.
  if (attributes.Has(choicekeys::kChoiceList)) {
    const wxArrayString items = GetChoiceListItems(attributes);
    *text = value >= 0 && size_t(value) < items.size() ? items[size_t(value)] : wxString();
    return true;
  }
  return false;
}

void AddChoiceListItem(PropertyMap& attributes, const wxString& item) {
  wxArrayString items = GetChoiceListItems(attributes);
  // Appending keeps the values of the earlier items; the new item's value is the old item count.
  items.Add(item);
  attributes.SetString(choicekeys::kChoiceList, JoinCsvFields(items, kSeparator, kQuote));
}

}  // namespace qvx
