#pragma once
// How a selection's attribute map turns a value into the text a choice
// control, choice popup, combo box or value display shows: a value table
// ("value_table", qvx/values/qvxvaluetable.h, through the display template
// "value_table_generate_template") wins over a choice list ("choice_list":
// one line of comma-separated items, value = position).

#include "qvx/values/qvxvaluetable.h"

#include <wx/string.h>

#include <cstdint>

namespace qvx {

class PropertyMap;

// The attribute keys of a selection.
namespace choicekeys {
extern const wxChar* const kValue;
extern const wxChar* const kValueTable;
extern const wxChar* const kValueTableTemplate;
extern const wxChar* const kChoiceList;
extern const wxChar* const kLimitLo;
extern const wxChar* const kLimitHi;
extern const wxChar* const kHelpText;
extern const wxChar* const kChoiceStartKey;
extern const wxChar* const kShowDropDownList;
}  // namespace choicekeys

// The text of the value: the value table's display text (an absent value as
// its number and ":"), else the choice list's item at the value's position
// (empty past the end or for a negative value). False, text untouched, when
// the map has neither: the caller's own fallback applies.
bool GetChoiceText(const PropertyMap& attributes, int32_t value, wxString* text);

// The items of the map's choice list (none when it has none).
wxArrayString GetChoiceListItems(const PropertyMap& attributes);
// Appends an item to "choice_list" (created when missing).
void AddChoiceListItem(PropertyMap& attributes, const wxString& item);

}  // namespace qvx
