#pragma once
// A read-only drop-down list whose items carry integer values, filled from a
// value-table text so that a window can offer, say, the parameter groups of
// a document and read back the group number of the user's choice.

#include <wx/clntdata.h>
#include <wx/combobox.h>

namespace qvx {

// The value of one item (owned by the combo box).
class LongValueData : public wxClientData {
 public:
  explicit LongValueData(long value) : value_(value) {}
  long GetValue() const { return value_; }

 private:
  long value_;
};

class ComboBox : public wxComboBox {
 public:
  ComboBox() = default;
  ~ComboBox() override;
  // Id 6050 (the id argument is not used), read-only, the items of the
  // value table; the value text selects the item of that text.
  bool Create(wxWindow* parent, wxWindowID id, const wxString& valueTable, const wxString& valueText);

  // The items become the table's labels in table order, changing as few
  // items as possible so that the selection survives where it can.
  void SetItems(const wxString& valueTable);
  // False, selection unchanged, when no item carries the value.
  bool SelectValue(long value);
  bool HasSelection() const { return GetSelection() != wxNOT_FOUND; }
  // The selected item's value; the default value (-1 unless changed) when
  // nothing is selected.
  long GetSelectedValue() const;
  void ClearDefault() { defaultValue_ = -1; }
  void SetDefaultValue(long value) { defaultValue_ = value; }

 private:
  long defaultValue_ = -1;
  wxDECLARE_DYNAMIC_CLASS(ComboBox);
};

}  // namespace qvx
