/*
 * Fills a read-only drop-down list from a value table and maps between its items and their integer
 * values. SetItems attaches a LongValueData to each item it places; SelectValue searches these
 * objects for a number, and GetSelectedValue reads the one under the selection. The list can be
 * refilled at any time, because SetItems works on whatever items are already there.
 */
#include "widgets/values/combobox.h"

#include <algorithm>

#include "qvx/values/qvxvaluetable.h"

namespace qvx {

wxIMPLEMENT_DYNAMIC_CLASS(ComboBox, wxComboBox);

ComboBox::~ComboBox() = default;

bool ComboBox::Create(wxWindow* parent, wxWindowID, const wxString& valueTable, const wxString& valueText) {
  const bool created = wxComboBox::Create(parent, 6050, valueText, wxDefaultPosition, wxDefaultSize, 0, nullptr,
                                          wxCB_READONLY, wxDefaultValidator, wxT("qvxComboBox"));
  if (!created) return false;
  // The items must exist before the text is set, since a read-only box can only select a text it
  // holds.
  SetItems(valueTable);
  SetValue(valueText);
  return true;
}

namespace {
// The field's margins and the button beside the text of an entry.
constexpr int kEntryRoom = 56;
}  // namespace

void ComboBox::SetItems(const wxString& valueTable) {
  const ValueTable table(valueTable);
  const size_t n = table.GetCount();
  for (size_t i = 0; i < n; ++i) {
    const wxString label = table.GetLabelAt(i, wxString());
    const auto position = static_cast<unsigned>(i);
    const long value = table.GetValueAt(i);
    // An item already in its place stays and only gets a fresh value object, so a selection on it
    // survives.
    if (position < GetCount() && GetString(position) == label) {
      SetClientObject(position, new LongValueData(value));
      continue;
    }
    int found = wxNOT_FOUND;
    for (unsigned p = position + 1; p < GetCount(); ++p) {
      if (GetString(p).IsSameAs(label, false)) {
        found = static_cast<int>(p);
        break;
      }
    }
    if (found != wxNOT_FOUND) {
      // Deleting at the same position moves the later item up. Items A, B, C with table B, D: A is
      // deleted so B comes first, D is inserted second, and C is cut off as surplus below.
      for (int k = found; k > static_cast<int>(position); --k) Delete(position);
      SetClientObject(position, new LongValueData(value));
    } else {
      Insert(label, position, new LongValueData(value));
    }
  }
  while (GetCount() > n) Delete(GetCount() - 1);
  // A least width set on the box grows to its widest entry, with room for
  // the field's margins and the button.
  const wxSize least = GetMinSize();
  // Without a least width set by the owner, the box keeps its size.
  if (least.x == wxDefaultCoord) return;
  int widest = 0;
  for (unsigned i = 0; i < GetCount(); ++i) widest = std::max(widest, GetTextExtent(GetString(i)).x);
  if (widest + kEntryRoom > least.x) SetMinSize(wxSize(widest + kEntryRoom, least.y));
  // A box placed by hand (in a tool bar) takes that width too.
  if (GetSize().x < GetMinSize().x) SetSize(GetMinSize().x, GetSize().y);
}

bool ComboBox::SelectValue(long value) {
  for (unsigned i = 0; i < GetCount(); ++i) {
    const auto* data = dynamic_cast<const LongValueData*>(GetClientObject(i));
    if (data && data->GetValue() == value) {
      SetSelection(static_cast<int>(i));
      return true;
    }
  }
  return false;
}

long ComboBox::GetSelectedValue() const {
  const int selection = GetSelection();
  if (selection == wxNOT_FOUND) return defaultValue_;
  // An item without a value object counts like no selection and gives the default value.
  const auto* data = dynamic_cast<const LongValueData*>(GetClientObject(static_cast<unsigned>(selection)));
  return data ? data->GetValue() : defaultValue_;
}

}  // namespace qvx
