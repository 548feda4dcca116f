/*
 * Edits grid cells in popup windows. BeginEdit reads the cell into an attribute map, through a
 * gateway when one is set; ConfigurePopup of the concrete editor then adds limits, hint and
 * validator and opens a popup owned by a control that paints nothing. The popup's OK or Cancel
 * event reaches that control, which stores the outcome and ends the grid's edit. The grid in turn
 * calls EndEdit, which checks for a change and converts the result back to the starting value's
 * type, and ApplyEdit, which writes it. The control must be reset before each edit and hold its
 * outcome before the edit ends.
 */
#include "widgets/values/gridcelleditor.h"

#include <wx/dcclient.h>

#include <cfloat>

#include "qv/numbers/numbercompare.h"
#include "qvx/values/qvxformat.h"
#include "qvx/text/qvxstocktexts.h"
#include "widgets/values/choicectrl.h"
#include "widgets/values/popupeditor.h"

namespace qvx {

namespace {

// The key under which the cell's value travels in the attribute map from reading the cell to the
// popup.
const wxString kValue = wxT("value");

// The base rule of accepted keys: no control codes, Delete, mouse and
// modifier codes or keypad specials; then the grid's own rule.
bool IsEditingKeyCode(int code) {
  // Enter (13) and Escape (27) are refused here, while a letter such as A (65) goes on to the next
  // check.
  return !(code < 32 || code == 127 || (code >= 300 && code <= 308) || (code >= 397 && code <= 416));
}

bool ValidatorTakes(const TextValidator& validator, const wxKeyEvent& event) {
  const wxChar c = event.GetUnicodeKey();
  // Falls back to the key code when the event carries no Unicode character.
  return validator.IsValidChar(static_cast<wchar_t>(c != WXK_NONE ? c : event.GetKeyCode()));
}

// Fails without touching the attributes when there is no grid or table, or when the table cannot
// give the cell as a string.
bool DefaultRead(int row, int col, wxGrid* grid, PropertyMap* attributes, int mode) {
  wxGridTableBase* table = grid ? grid->GetTable() : nullptr;
  if (!table || !table->CanGetValueAs(row, col, wxGRID_VALUE_STRING)) return false;
  return attributes->Set(kValue, qv::TypedValue(table->GetValue(row, col).ToStdWstring()), mode);
}

}  // namespace

// --- GridGateway ----------------------------------------------------------------------

bool GridGateway::ReadCell(int row, int col, wxGrid* grid, PropertyMap* attributes, int mode) {
  return DefaultRead(row, col, grid, attributes, mode);
}

bool GridGateway::WriteCell(int row, int col, wxGrid* grid, const qv::TypedValue* value) {
  wxGridTableBase* table = grid ? grid->GetTable() : nullptr;
  if (!table || !table->CanSetValueAs(row, col, wxGRID_VALUE_STRING)) return false;
  // A null value clears the cell's text.
  table->SetValue(row, col, wxString(value ? value->ToString() : std::wstring()));
  return true;
}

// --- GridCellPopupEditorCtrl ------------------------------------------------------------

wxIMPLEMENT_DYNAMIC_CLASS(GridCellPopupEditorCtrl, wxControl);

GridCellPopupEditorCtrl::GridCellPopupEditorCtrl(wxWindow* parent, wxWindowID id) {
  Create(parent, id, wxDefaultPosition, wxDefaultSize, wxBORDER_NONE | wxTRANSPARENT_WINDOW, wxDefaultValidator,
         wxT("control"));
  // The popups are opened with this control as their owner, so their results arrive here.
  Bind(qvxEVT_POPUP_CANCEL, &GridCellPopupEditorCtrl::OnPopupCancel, this);
  Bind(qvxEVT_POPUP_OK, &GridCellPopupEditorCtrl::OnPopupOK, this);
  // The cell keeps showing the grid's own rendering.
  Bind(wxEVT_PAINT, [this](wxPaintEvent&) { wxPaintDC dc(this); });
  // Nothing is erased, so the cell's picture drawn by the grid stays visible.
  Bind(wxEVT_ERASE_BACKGROUND, [](wxEraseEvent&) {});
}

// Starts each edit as unchanged, so an edit that ends without an OK from the popup writes nothing.
void GridCellPopupEditorCtrl::Reset() {
  extra_ = 0;
  unchanged_ = true;
  finished_ = false;
  value_ = qv::TypedValue();
}

// Finds the open popup among the child windows; null when there is none.
PopupWindow* GridCellPopupEditorCtrl::FindPopup() const {
  for (wxWindow* child : GetChildren()) {
    if (auto* popup = dynamic_cast<PopupWindow*>(child)) return popup;
  }
  return nullptr;
}

void GridCellPopupEditorCtrl::OnPopupOK(PopupWindowOKEvent& event) {
  finished_ = true;
  value_ = event.GetValue();
  extra_ = event.GetInt();
  unchanged_ = false;
  // Must come last: ending the edit makes the grid call EndEdit, which reads the fields set above.
  EndCellEditing();
}

void GridCellPopupEditorCtrl::OnPopupCancel(PopupWindowCancelEvent&) {
  // Marked unchanged, so the EndEdit that follows returns false and the cell keeps its value.
  unchanged_ = true;
  finished_ = true;
  extra_ = 1;
  value_ = qv::TypedValue();
  EndCellEditing();
}

void GridCellPopupEditorCtrl::EndCellEditing() {
  SetFocus();
  if (grid_) {
    // This call runs the grid's EndEdit and ApplyEdit; afterwards the focus goes to the grid so
    // that the keyboard works on its cells again.
    grid_->EnableCellEditControl(false);
    grid_->SetFocus();
  }
}

// --- GridCellPopupEditor ----------------------------------------------------------------

void GridCellPopupEditor::Create(wxWindow* parent, wxWindowID id, wxEvtHandler* handler) {
  // The control must exist before the base class runs, which pushes the event handler onto it.
  m_control = new GridCellPopupEditorCtrl(parent, id);
  wxGridCellEditor::Create(parent, id, handler);
}

void GridCellPopupEditor::BeginEdit(int row, int col, wxGrid* grid) {
  if (!m_control || !grid) return;
  Control()->SetGrid(grid);
  Control()->Reset();
  PropertyMap attributes;
  if (gateway_) {
    gateway_->ReadCell(row, col, grid, &attributes, kSetConvert);
  } else {
    DefaultRead(row, col, grid, &attributes, kSetAssign);
  }
  // Taken before ConfigurePopup converts the value for the popup, so it keeps the type to which
  // GetTypedValue later converts back.
  start_ = attributes.GetValueRef(kValue);
  attributes.Set(wxT("selectall"), qv::TypedValue(true), kSetAssign);
  m_control->Hide();
  ConfigurePopup(attributes);
}

qv::TypedValue GridCellPopupEditor::GetTypedValue(bool* ok) const {
  qv::TypedValue value = m_control ? Control()->GetResultValue() : qv::TypedValue();
  bool converted = true;
  // With a starting value of type long and the popup's text "12", the result becomes the long 12.
  // A null starting value sets no type, and the result stays as it is.
  if (!start_.IsNull() && value.GetType() != start_.GetType()) {
    converted = value.ChangeType(start_.GetType()) == qv::TypedValue::kOk;
  }
  if (ok) *ok = converted;
  return value;
}

// Returning false drops the edit; returning true makes the grid go on to ApplyEdit, with new_
// carrying the value between the two calls.
bool GridCellPopupEditor::EndEdit(int, int, const wxGrid* grid, const wxString&, wxString*) {
  if (!grid || !IsChanged()) return false;
  bool ok = false;
  qv::TypedValue value = GetTypedValue(&ok);
  // A text that does not convert to the cell's type is no new value: the
  // cell keeps the old one rather than a half-converted one.
  if (!ok) return false;
  new_ = std::move(value);
  return true;
}

void GridCellPopupEditor::ApplyEdit(int row, int col, wxGrid* grid) {
  if (gateway_) {
    gateway_->WriteCell(row, col, grid, &new_);
  } else {
    // Without a gateway a plain GridGateway writes the value as text, the counterpart of
    // DefaultRead in BeginEdit.
    GridGateway().WriteCell(row, col, grid, &new_);
  }
}

void GridCellPopupEditor::Reset() {
  if (m_control) Control()->Reset();
}

bool GridCellPopupEditor::IsAcceptedKey(wxKeyEvent& event) {
  return IsEditingKeyCode(event.GetKeyCode()) && wxGridCellEditor::IsAcceptedKey(event);
}

void GridCellPopupEditor::StartingKey(wxKeyEvent& event) {
  if (!m_control) return;
  // The grid calls this after BeginEdit, so the popup is already open and can take the key that
  // started the edit.
  if (PopupWindow* popup = Control()->FindPopup()) popup->OnStartKey(event);
}

wxString GridCellPopupEditor::GetValue() const {
  return m_control ? wxString(Control()->GetResultValue().ToString()) : wxString();
}

bool GridCellPopupEditor::IsChanged() const {
  if (!m_control || Control()->IsUnchanged()) return false;
  // Compares after converting to the starting type, so that a text and a number of the same value
  // do not differ merely by type.
  return GetTypedValue().Compare(start_) != 0;
}

wxPoint GridCellPopupEditor::PopupPosition() const {
  return m_control ? m_control->ClientToScreen(wxPoint(0, 0)) + wxPoint(1, 1) : wxDefaultPosition;
}

wxSize GridCellPopupEditor::PopupSize() const { return m_control ? m_control->GetClientSize() : wxDefaultSize; }

void GridCellPopupEditor::ConfigurePopup(PropertyMap& attributes) {
  OpenTextPopup(attributes, wxDefaultValidator);
}

void GridCellPopupEditor::OpenTextPopup(const PropertyMap& attributes, const wxValidator& validator) {
  TextEditWithUnitPopupWindow::Open(attributes, m_control, PopupPosition(), PopupSize(), validator,
                                    wxT("qvxTextEditWithUnitPopupWindow"));
}

// Puts the line below a help text already in the map: "A" and "B" become two lines. An empty line
// adds nothing, and with both empty the attribute is not set.
void GridCellPopupEditor::AppendHelpText(PropertyMap& attributes, const wxString& line) {
  wxString help = attributes.GetText(wxT("helptext"), wxString());
  if (!line.empty()) {
    if (!help.empty()) help += wxT("\n");
    help += line;
  }
  if (!help.empty()) attributes.Set(wxT("helptext"), qv::TypedValue(help.ToStdWstring()), kSetAssign);
}

void GridCellPopupEditor::FormatUnitAttribute(PropertyMap& attributes) {
  const wxString unit = attributes.GetText(wxT("unit"), wxString());
  if (!unit.empty()) {
    attributes.Set(wxT("unit"), qv::TypedValue(FormatUnit(unit, wxT(" "), wxT(" ")).ToStdWstring()), kSetAssign);
  }
}

// Shared setup for signed and unsigned integers; the member pointer chooses the map's getter, so
// the limits are read in the validator's own type. A missing limit takes the type's bound:
// limit_lo 10 alone gives 10 up to the highest value.
template <typename T, typename Validator>
void GridCellPopupEditor::ConfigureIntegerPopup(PropertyMap& a, Validator& validator,
                                                T (PropertyMap::*get)(const wxString&, T) const, T lowest,
                                                T highest) {
  const T minimum = (a.*get)(wxT("limit_lo"), lowest);
  const T maximum = (a.*get)(wxT("limit_hi"), highest);
  const T tolerable = (a.*get)(wxT("value_tolerable"), minimum);
  validator.SetRange(minimum, maximum);
  // The validator learns of a tolerable value only when the map has one; the hint gets the minimum
  // in its place.
  if (a.Has(wxT("value_tolerable"))) validator.SetTolerable(tolerable);
  // Comes before the hint, which reads the formatted unit back from the map.
  FormatUnitAttribute(a);
  AppendHelpText(a, FormatLimitsHint(minimum, maximum, tolerable, a.GetText(wxT("unit"), wxString())));
  a.SetTypeChangeAllowed(kValue, true);
  a.ConvertType(kValue, qv::TypedValue::kString);
}

namespace {

// The popup edits text. The cell's own type is not lost, as BeginEdit has already copied the
// starting value.
void ValueAsText(PropertyMap& attributes) {
  attributes.SetTypeChangeAllowed(kValue, true);
  attributes.ConvertType(kValue, qv::TypedValue::kString);
}

}  // namespace

// --- String -------------------------------------------------------------------------------

bool GridCellStringPopupEditor::IsAcceptedKey(wxKeyEvent& event) {
  return GridCellPopupEditor::IsAcceptedKey(event) && ValidatorTakes(validator_, event);
}

void GridCellStringPopupEditor::ConfigurePopup(PropertyMap& a) {
  // For strings the upper limit is a length: 20 allows 20 characters and adds a hint saying so,
  // while the largest 32-bit value stands for no limit and adds no hint.
  const int32_t maximum = a.GetLong(wxT("limit_hi"), 0x7FFFFFFF);
  validator_.SetMaxLength(maximum);
  AppendHelpText(a, maximum < 0x7FFFFFFF ? stock::EditMaxLen.Format(wxString::Format(wxT("%ld"), long{maximum}))
                                         : wxString());
  ValueAsText(a);
  OpenTextPopup(a, validator_);
}

bool GridCellStringPopupEditor::IsChanged() const {
  if (!Control() || Control()->IsUnchanged()) return false;
  // Compares the exact texts, so a difference in case or spaces is a change.
  return Control()->GetResultValue().ToString() != GetStartingValue().ToString();
}

// --- Double -------------------------------------------------------------------------------

bool GridCellDoublePopupEditor::IsAcceptedKey(wxKeyEvent& event) {
  return GridCellPopupEditor::IsAcceptedKey(event) && ValidatorTakes(validator_, event);
}

void GridCellDoublePopupEditor::ConfigurePopup(PropertyMap& a) {
  const double minimum = a.GetDouble(wxT("limit_lo"), -DBL_MAX);
  const double maximum = a.GetDouble(wxT("limit_hi"), DBL_MAX);
  const double tolerable = a.GetDouble(wxT("value_tolerable"), minimum);
  validator_.SetRange(minimum, maximum);
  if (a.Has(wxT("value_tolerable"))) validator_.SetTolerable(tolerable);
  // The validator also keeps these tolerances for IsChanged, which compares old and new number
  // with them.
  validator_.SetEpsilon(a.GetDouble(wxT("epsilon_rel"), kDefaultRelativeEpsilon),
                        a.GetDouble(wxT("epsilon_abs"), kDefaultAbsoluteEpsilon));
  FormatUnitAttribute(a);
  AppendHelpText(a, FormatLimitsHint(minimum, maximum, tolerable, a.GetText(wxT("unit"), wxString()),
                                     a.GetLong(wxT("prec"), -1)));
  ValueAsText(a);
  OpenTextPopup(a, validator_);
}

bool GridCellDoublePopupEditor::IsChanged() const {
  if (!Control() || Control()->IsUnchanged()) return false;
  qv::TypedValue::Result result = qv::TypedValue::kOk;
  const double now = Control()->GetResultValue().ToDouble(&result, false);
  // A result or starting value that cannot be read as a number counts as unchanged, so nothing is
  // written.
  if (result != qv::TypedValue::kOk) return false;
  const double before = GetStartingValue().ToDouble(&result, false);
  if (result != qv::TypedValue::kOk) return false;
  const bool nowNaN = qv::IsNaN(now), beforeNaN = qv::IsNaN(before);
  // Comparisons with NaN are false, so it is settled first: NaN to NaN is no change, NaN to a
  // number or back is one.
  if (nowNaN || beforeNaN) return nowNaN != beforeNaN;
  const double tolerance =
      qv::GetTolerance(before, validator_.GetRelativeEpsilon(), validator_.GetAbsoluteEpsilon());
  // With a starting value of 10 and a tolerance of 0.01, 10.005 is unchanged and 10.02 is a
  // change.
  return now < before - tolerance || now > before + tolerance;
}

// --- Long, hex, unsigned -----------------------------------------------------------------

namespace {

// Compares as signed 32-bit numbers, for the long and the choice editor; a missing control counts
// as unchanged.
bool IntegersDiffer(const GridCellPopupEditorCtrl* control, const qv::TypedValue& start) {
  if (!control || control->IsUnchanged()) return false;
  return control->GetResultValue().GetLong(0) != start.GetLong(0);
}

}  // namespace

bool GridCellLongPopupEditor::IsAcceptedKey(wxKeyEvent& event) {
  return GridCellPopupEditor::IsAcceptedKey(event) && ValidatorTakes(validator_, event);
}

void GridCellLongPopupEditor::ConfigurePopup(PropertyMap& a) {
  ConfigureIntegerPopup<int32_t>(a, validator_, &PropertyMap::GetLong, INT32_MIN, INT32_MAX);
  OpenTextPopup(a, validator_);
}

bool GridCellLongPopupEditor::IsChanged() const { return IntegersDiffer(Control(), GetStartingValue()); }

bool GridCellHexPopupEditor::IsAcceptedKey(wxKeyEvent& event) {
  return GridCellPopupEditor::IsAcceptedKey(event) && ValidatorTakes(validator_, event);
}

// Has its own setup instead of ConfigureIntegerPopup because a value_tolerable in the map is not
// used here.
void GridCellHexPopupEditor::ConfigurePopup(PropertyMap& a) {
  const uint32_t minimum = a.GetULong(wxT("limit_lo"), 0);
  const uint32_t maximum = a.GetULong(wxT("limit_hi"), UINT32_MAX);
  validator_.SetRange(minimum, maximum);
  FormatUnitAttribute(a);
  // No tolerable line: the minimum stands in for it.
  AppendHelpText(a, FormatLimitsHint(minimum, maximum, minimum, a.GetText(wxT("unit"), wxString())));
  ValueAsText(a);
  OpenTextPopup(a, validator_);
}

qv::TypedValue GridCellHexPopupEditor::GetTypedValue(bool* ok) const {
  const qv::TypedValue& result = Control() ? Control()->GetResultValue() : qv::TypedValue::NullValue;
  // Only a text meant for a cell of another type needs parsing; a text cell keeps the text as
  // entered, and without a starting value there is no type to convert to.
  if (!result.IsString() || GetStartingValue().IsString() || GetStartingValue().IsNull()) {
    return GridCellPopupEditor::GetTypedValue(ok);
  }
  // The popup's hexadecimal text, read in base 16, into the cell's type.
  uint32_t number = 0;
  // A text of "10" gives 16 here. If parsing fails, ok becomes false and EndEdit keeps the old
  // value.
  bool converted = ParseHexText(wxString(result.ToString()), &number);
  qv::TypedValue value(number);
  if (converted && value.GetType() != GetStartingValue().GetType()) {
    converted = value.ChangeType(GetStartingValue().GetType()) == qv::TypedValue::kOk;
  }
  if (ok) *ok = converted;
  return value;
}

bool GridCellHexPopupEditor::IsChanged() const {
  // The popup's text is hexadecimal; the starting value is the cell's own.
  if (!Control() || Control()->IsUnchanged()) return false;
  uint32_t now = 0;
  // An entry that is no hexadecimal number counts as unchanged.
  if (!ParseHexText(wxString(Control()->GetResultValue().ToString()), &now)) return false;
  uint32_t before = 0;
  if (GetStartingValue().IsString()) {
    // An old text that is no hexadecimal number differs from every valid entry, so the new one is
    // written.
    if (!ParseHexText(wxString(GetStartingValue().ToString()), &before)) return true;
  } else {
    before = GetStartingValue().GetULong(0);
  }
  // Numbers are compared, not texts, so 001F in place of 1F is no change.
  return now != before;
}

bool GridCellULongPopupEditor::IsAcceptedKey(wxKeyEvent& event) {
  return GridCellPopupEditor::IsAcceptedKey(event) && ValidatorTakes(validator_, event);
}

void GridCellULongPopupEditor::ConfigurePopup(PropertyMap& a) {
  ConfigureIntegerPopup<uint32_t>(a, validator_, &PropertyMap::GetULong, 0, UINT32_MAX);
  OpenTextPopup(a, validator_);
}

bool GridCellULongPopupEditor::IsChanged() const {
  if (!Control() || Control()->IsUnchanged()) return false;
  // Read as unsigned, unlike IntegersDiffer, because values such as 3000000000 lie beyond the
  // signed range.
  return Control()->GetResultValue().GetULong(0) != GetStartingValue().GetULong(0);
}

// --- Choice -------------------------------------------------------------------------------

bool GridCellChoicePopupEditor::IsAcceptedKey(wxKeyEvent& event) {
  // F4 starts an edit without passing the usual key filter, and openList_ carries the wish for an
  // open list over to ConfigurePopup. Another key clears it.
  if (event.GetKeyCode() == WXK_F4) {
    openList_ = true;
    return true;
  }
  openList_ = false;
  return GridCellPopupEditor::IsAcceptedKey(event);
}

void GridCellChoicePopupEditor::ConfigurePopup(PropertyMap& a) {
  a.Set(wxT("show_drop_down_list"), qv::TypedValue(openList_), kSetAssign);
  // Used up by this edit, so one begun later without a key, by mouse for example, does not open
  // the list as well.
  openList_ = false;
  a.SetTypeChangeAllowed(kValue, true);
  // Choices are identified by number, so this popup gets a long where the other editors pass text.
  a.ConvertType(kValue, qv::TypedValue::kLong);
  ChoicePopupWindow::Open(a, m_control, PopupPosition(), PopupSize());
}

bool GridCellChoicePopupEditor::IsChanged() const { return IntegersDiffer(Control(), GetStartingValue()); }

}  // namespace qvx
