// What each column of the parameter grid shows and how it is edited: the
// per-column set-up, the property map of one cell (its text and its editor
// are both made from it), the read-only rules of a filling, the fonts and
// colours of modified, differing, out-of-range and missing values.

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <limits>

#include <wx/utils.h>

#include "app/views/sharedlook.h"
#include "documents/inverterdocument.h"
#include "linktypes/spfdatatypes.h"
#include "linktypes/spfparameterids.h"
#include "model/parameterkeys.h"
#include "parameters/grid/parametergrid.h"

#include <algorithm>
#include "parameters/grid/parametergridtexts.h"
#include "qv/numbers/numbercompare.h"
#include "qvx/config/qvxappservices.h"
#include "qvx/values/qvxformat.h"
#include "qvx/values/qvxvaluetable.h"
#include "widgets/values/gridcelleditor.h"

namespace pkey = qvx::pkey;

namespace {

// Relative tolerance of the range checks, about 1.2e-7, the resolution of a float.
// GetCellProperties puts the same pair of tolerances into the cell map, so change it here and not
// in one user of it.
constexpr double kEpsRel = FLT_EPSILON;
constexpr double kEpsAbs = FLT_MIN;

// Private marker in the cell map: GetCellProperties sets it when the value is a string, and
// UpdateRow reads it to replace the column's number editor with a string editor.
const wxString kIsStringEditor = wxT("is_string_editor");
// Template for value table texts, number first and text after it, as in "1: Basic settings".
const wxString kAdminTemplate = wxT("#: $");

// Asked anew on each call. This is the application's level, which ApplyRowRules uses beside the
// separate access level of the document.
int ApplicationLevel() { return qvx::GetAppServices().GetAccessLevel(); }

// The columns for which GetCellProperties adds unit, precision and tolerances. Keys outside this
// set, such as the MMI limits, get none of them and show as bare numbers.
bool IsUnitBearing(const wxString& key) {
  return key == pkey::kLimitLo || key == pkey::kLimitHi || key == pkey::kValue || key == pkey::kValue2 ||
         key == pkey::kCompareValue || key == pkey::kCompareValue2;
}

bool IsNumberType(qv::TypedValue::Type type) {
  return type == qv::TypedValue::kDouble || type == qv::TypedValue::kLong || type == qv::TypedValue::kULong;
}

qvx::PropertyMap HelpText(const qvx::ResText& text) {
  qvx::PropertyMap map;
  map.SetString(pkey::kHelpText, text.GetText());
  return map;
}

wxString LevelName(const wxString& key) { return GridTexts::CatalogueText(wxT("Text"), wxT("AccessLevel"), key); }

// The access levels up to the application's own.
wxString LevelTable() {
  qvx::ValueTable table;
  const int level = ApplicationLevel();
  // Levels 1 and 2 are listed whatever the application's level is; the others join one by one, so
  // level 3 yields the entries 1, 2 and 3.
  table.Add(1, LevelName(wxT("MMI")));
  table.Add(2, LevelName(wxT("User")));
  if (level >= 3) table.Add(3, LevelName(wxT("Oem")));
  if (level >= 4) table.Add(4, LevelName(wxT("Application")));
  if (level >= 5) table.Add(5, LevelName(wxT("Developer")));
  return table.ToString();
}

}  // namespace

// ---- Per-column set-up ------------------------------------------------------------

void ParameterGrid::SetColumnAttr(int col, wxGridCellEditor* editor, bool readOnly, int horizontalAlignment) {
  // The attribute is reference counted: SetEditor takes over the editor and SetColAttr takes over
  // the attribute, so neither is released here and every call needs an editor object of its own. A
  // null editor leaves the grid's default in place.
  auto* attr = new wxGridCellAttr;
  if (editor) attr->SetEditor(editor);
  attr->SetReadOnly(readOnly);
  if (readOnly) attr->SetBackgroundColour(app::GetLightGreyColour());
  attr->SetAlignment(horizontalAlignment, wxALIGN_CENTRE);
  SetColAttr(col, attr);
}

int ParameterGrid::AppendColumn(const wxString& label, const wxString& key, bool editable, wxGridCellEditor* editor,
                                int alignment, qvx::PropertyMap attributes) {
  // The count before appending is the index of the new column. The entry pushed to columns_ below
  // must get the same index, because the other methods use one number for both the grid column and
  // its ColumnInfo.
  const int col = GetNumberCols();
  AppendCols(1);
  SetColLabelValue(col, label);
  ColumnInfo info;
  info.column = col;
  info.key = key;
  info.editable = editable;
  info.attributes = std::move(attributes);
  SetColumnAttr(col, editor, !editable, alignment);
  // At least as wide as its label.
  const wxFont labelFont = GetLabelFont();
  int width = 0;
  int height = 0;
  GetTextExtent(label, &width, &height, nullptr, nullptr, &labelFont);
  // Only widens: a label of 80 pixels asks for at least 92, and a default width above that stays.
  if (GetColSize(col) < width + 12) SetColSize(col, width + 12);
  columns_.push_back(std::move(info));
  return col;
}

// Names and values start wide enough for their usual texts; stored widths
// replace this.
void ParameterGrid::SetSampleWidth(int col) {
  int width = 0;
  int height = 0;
  const wxFont font = GetDefaultCellFont();
  GetTextExtent(wxT("MMMMMMMMMMMMMMMMM"), &width, &height, nullptr, nullptr, &font);
  // Sets the width outright and so replaces the one AppendColumn derived from the label; it
  // therefore has to run after AppendColumn, whose returned index it takes.
  SetColSize(col, width);
}

// A column widened to its widest text, never narrowed; one the user sized
// keeps its width.
void ParameterGrid::WidenToWidestText(int col) {
  // Widths set by hand are remembered by column key, not by index, so the entry still matches when
  // another column set places that column elsewhere.
  if (col < static_cast<int>(columns_.size()) && sizedByHand_.count(columns_[size_t(col)].key) != 0) return;
  const wxFont font = GetDefaultCellFont();
  int widest = 0;
  // Measures the texts already in the cells, so the rows must be filled first; without rows the
  // widest text is 0 and hardly any column changes.
  for (int row = 0; row < GetNumberRows(); ++row) {
    int width = 0;
    GetTextExtent(GetCellValue(row, col), &width, nullptr, nullptr, nullptr, &font);
    widest = std::max(widest, width);
  }
  // The cell's margins and a popup editor's room.
  if (GetColSize(col) < widest + 12) SetColSize(col, widest + 12);
}

// The compared values stand beside the values: their columns, and the
// value columns beside them, widen to their widest text, so that the two can
// be read side by side. The columns of choices (controller, group, read and
// write level, acceptance: "1: Basic settings") show their texts whole too.
void ParameterGrid::WidenColumnsToTheirTexts() {
  // Needs a pass of its own: whether a value column widens depends on compare columns that may
  // stand to the right of it.
  bool comparing = false;
  for (int col = 0; col < GetNumberCols(); ++col) {
    comparing = comparing || ColumnKeyIs(col, pkey::kCompareValue) || ColumnKeyIs(col, pkey::kCompareValue2);
  }
  for (int col = 0; col < GetNumberCols(); ++col) {
    const bool compared = ColumnKeyIs(col, pkey::kCompareValue) || ColumnKeyIs(col, pkey::kCompareValue2) ||
                          ColumnKeyIs(col, pkey::kValue) || ColumnKeyIs(col, pkey::kValue2);
    const bool choice = ColumnKeyIs(col, pkey::kUcsel) || ColumnKeyIs(col, pkey::kGroup) ||
                        ColumnKeyIs(col, pkey::kPwlRd) || ColumnKeyIs(col, pkey::kPwlWr) ||
                        ColumnKeyIs(col, pkey::kStatus);
    // Without a compare column the value columns keep their present width, while the columns of
    // choices widen in either case.
    if ((comparing && compared) || choice) WidenToWidestText(col);
  }
}

void ParameterGrid::AddIndexColumn() {
  AppendColumn(GridTexts::ColIndex.GetText(), pkey::kIndex, false, nullptr, wxALIGN_RIGHT);
}

void ParameterGrid::AddNumberColumn() {
  AppendColumn(GridTexts::ColNumber.GetText(), pkey::kZelmorId, false, nullptr, wxALIGN_LEFT);
}

void ParameterGrid::AddNameColumn() {
  SetSampleWidth(AppendColumn(GridTexts::ColName.GetText(), pkey::kLabel, false, nullptr, wxALIGN_LEFT));
}

void ParameterGrid::AddGroupColumn(bool editable) {
  // No value table is given here, because the group names depend on the row: GetCellProperties
  // adds the table that fits the parameter's controller.
  AppendColumn(GridTexts::ColGroup.GetText(), pkey::kGroup, editable,
               new qvx::GridCellChoicePopupEditor(GetGateway()), wxALIGN_LEFT, HelpText(GridTexts::HelpGroup));
}

// Here the group is a plain number from 0 to 31 with a number editor, unlike AddGroupColumn, which
// offers a choice of names.
void ParameterGrid::AddMMIGroupColumn(bool editable) {
  qvx::PropertyMap a = HelpText(GridTexts::HelpGroup);
  a.SetLong(pkey::kLimitHi, 31);
  a.SetLong(pkey::kLimitLo, 0);
  AppendColumn(GridTexts::ColGroup.GetText(), pkey::kGroup, editable, new qvx::GridCellLongPopupEditor(GetGateway()),
               wxALIGN_RIGHT, std::move(a));
}

void ParameterGrid::AddGroupIndexColumn(bool editable) {
  qvx::PropertyMap a = HelpText(GridTexts::HelpGroupIndex);
  a.SetLong(pkey::kLimitHi, 255);
  a.SetLong(pkey::kLimitLo, 0);
  AppendColumn(GridTexts::ColGroupIndex.GetText(), pkey::kGroupIndex, editable,
               new qvx::GridCellLongPopupEditor(GetGateway()), wxALIGN_RIGHT, std::move(a));
}

namespace {
// The access levels as the level columns offer them, numbered.
qvx::PropertyMap LevelAttributes(const qvx::ResText& help) {
  qvx::PropertyMap a = HelpText(help);
  // The table is turned into text when the column is added and kept in the column's attributes, so
  // it reflects the application's level at that moment.
  a.SetString(pkey::kValueTable, LevelTable());
  a.SetString(pkey::kValueTableGenerateTemplate, kAdminTemplate);
  return a;
}
}  // namespace

void ParameterGrid::AddReadLevelColumn(bool editable) {
  AppendColumn(GridTexts::ColReadLevel.GetText(), pkey::kPwlRd, editable,
               new qvx::GridCellChoicePopupEditor(GetGateway()), wxALIGN_LEFT, LevelAttributes(GridTexts::HelpReadLevel));
}

void ParameterGrid::AddWriteLevelColumn(bool editable) {
  AppendColumn(GridTexts::ColWriteLevel.GetText(), pkey::kPwlWr, editable,
               new qvx::GridCellChoicePopupEditor(GetGateway()), wxALIGN_LEFT,
               LevelAttributes(GridTexts::HelpWriteLevel));
}

void ParameterGrid::AddControllerColumn(bool editable) {
  qvx::ValueTable table;
  table.Add(0, GridTexts::Controller0.GetText());
  table.Add(1, GridTexts::Controller1.GetText());
  qvx::PropertyMap a = HelpText(GridTexts::HelpController);
  a.SetString(pkey::kValueTable, table.ToString());
  a.SetString(pkey::kValueTableGenerateTemplate, kAdminTemplate);
  AppendColumn(GridTexts::ColController.GetText(), pkey::kUcsel, editable,
               new qvx::GridCellChoicePopupEditor(GetGateway()), wxALIGN_LEFT, std::move(a));
}

void ParameterGrid::AddAcceptanceColumn(bool editable) {
  qvx::ValueTable table;
  table.Add(0, GridTexts::Acceptance0.GetText());
  table.Add(1, GridTexts::Acceptance1.GetText());
  table.Add(2, GridTexts::Acceptance2.GetText());
  qvx::PropertyMap a = HelpText(GridTexts::HelpAcceptance);
  a.SetString(pkey::kValueTable, table.ToString());
  // The template is chosen when the column is added, so mode_ must already be set by then. The
  // administration modes show number and text, the others the text alone.
  a.SetString(pkey::kValueTableGenerateTemplate, IsAdminMode() ? kAdminTemplate : wxString(wxT("$")));
  AppendColumn(GridTexts::ColAcceptance.GetText(), pkey::kStatus, editable,
               new qvx::GridCellChoicePopupEditor(GetGateway()), wxALIGN_LEFT, std::move(a));
}

void ParameterGrid::AddGermanNameColumn(bool editable) {
  qvx::PropertyMap a = HelpText(GridTexts::HelpNameGerman);
  // This limit reaches the cell map unchanged, because GetCellProperties takes kLimitHi from the
  // parameter only for the two value columns.
  a.SetLong(pkey::kLimitHi, 16);
  SetSampleWidth(AppendColumn(GridTexts::ColNameGerman.GetText(), pkey::kDefName, editable,
                              new qvx::GridCellStringPopupEditor(GetGateway()), wxALIGN_LEFT, std::move(a)));
}

void ParameterGrid::AddEnglishNameColumn(bool editable) {
  qvx::PropertyMap a = HelpText(GridTexts::HelpNameEnglish);
  a.SetLong(pkey::kLimitHi, 16);
  SetSampleWidth(AppendColumn(GridTexts::ColNameEnglish.GetText(), pkey::kUsrName, editable,
                              new qvx::GridCellStringPopupEditor(GetGateway()), wxALIGN_LEFT, std::move(a)));
}

void ParameterGrid::AddUnitColumn(bool editable) {
  qvx::PropertyMap a = HelpText(GridTexts::HelpUnit);
  a.SetLong(pkey::kLimitHi, 8);
  AppendColumn(GridTexts::ColUnit.GetText(), pkey::kUnit, editable, new qvx::GridCellStringPopupEditor(GetGateway()),
               wxALIGN_LEFT, std::move(a));
}

void ParameterGrid::AddMinValueColumn(bool editable) {
  AppendColumn(GridTexts::ColMinValue.GetText(), pkey::kLimitLo, editable,
               new qvx::GridCellDoublePopupEditor(GetGateway()), wxALIGN_LEFT, HelpText(GridTexts::HelpMinValue));
}

void ParameterGrid::AddMaxValueColumn(bool editable) {
  AppendColumn(GridTexts::ColMaxValue.GetText(), pkey::kLimitHi, editable,
               new qvx::GridCellDoublePopupEditor(GetGateway()), wxALIGN_LEFT, HelpText(GridTexts::HelpMaxValue));
}

namespace {
// The template takes effect only in cells whose parameter brings a value table; FormatCellValue
// shows the others as numbers or strings and ignores it.
qvx::PropertyMap ValueTemplate() {
  qvx::PropertyMap a;
  a.SetString(pkey::kValueTableGenerateTemplate, kAdminTemplate);
  return a;
}
}  // namespace

void ParameterGrid::AddValueColumn(bool editable) {
  // UpdateValueLabel applies the same condition, negated, to an existing column; the two must stay
  // in step or the heading would change on the next update.
  const bool numbered = (document_ && document_->HasDataSetSwitch()) || IsAdminMode();
  // The number editor is only the column's default. ApplyRowRules gives cells with a value table a
  // choice editor, and UpdateRow gives cells with a string value a string editor.
  SetSampleWidth(AppendColumn((numbered ? GridTexts::ColValue1 : GridTexts::ColValue).GetText(), pkey::kValue, editable,
               new qvx::GridCellDoublePopupEditor(GetGateway()), wxALIGN_LEFT, ValueTemplate()));
}

void ParameterGrid::AddValue2Column(bool editable) {
  SetSampleWidth(AppendColumn(GridTexts::ColValue2.GetText(), pkey::kValue2, editable,
               new qvx::GridCellDoublePopupEditor(GetGateway()), wxALIGN_LEFT, ValueTemplate()));
}

void ParameterGrid::AddCompare1Column() {
  SetSampleWidth(AppendColumn(GridTexts::ColCompValue.GetText(), pkey::kCompareValue, false,
               new qvx::GridCellDoublePopupEditor(GetGateway()), wxALIGN_LEFT, ValueTemplate()));
}

void ParameterGrid::AddCompare2Column() {
  SetSampleWidth(AppendColumn(GridTexts::ColCompValue2.GetText(), pkey::kCompareValue2, false,
               new qvx::GridCellDoublePopupEditor(GetGateway()), wxALIGN_LEFT, ValueTemplate()));
}

// The flag is ignored: this column is read-only in every column set.
void ParameterGrid::AddScalingFactorColumn(bool) {
  AppendColumn(GridTexts::ColScalingFactor.GetText(), pkey::kScalingFactor, false,
               new qvx::GridCellDoublePopupEditor(GetGateway()), wxALIGN_LEFT, HelpText(GridTexts::HelpScalingFactor));
}

// The MMI columns pass no attributes and their keys bear no unit, so their cell map holds little
// more than the value itself.
void ParameterGrid::AddMMIMinValueColumn(bool editable) {
  AppendColumn(GridTexts::ColMinValue.GetText(), pkey::kMmiLimitLo, editable,
               new qvx::GridCellLongPopupEditor(GetGateway()), wxALIGN_LEFT);
}

void ParameterGrid::AddMMIMaxValueColumn(bool editable) {
  AppendColumn(GridTexts::ColMaxValue.GetText(), pkey::kMmiLimitHi, editable,
               new qvx::GridCellLongPopupEditor(GetGateway()), wxALIGN_LEFT);
}

void ParameterGrid::AddMMIDefaultColumn(bool editable) {
  AppendColumn(GridTexts::ColDefault.GetText(), pkey::kMmiValueDef, editable,
               new qvx::GridCellLongPopupEditor(GetGateway()), wxALIGN_LEFT);
}

void ParameterGrid::AddMMIValueColumn(bool editable) {
  AppendColumn(GridTexts::ColValue.GetText(), pkey::kMmiValue, editable,
               new qvx::GridCellLongPopupEditor(GetGateway()), wxALIGN_LEFT);
}

void ParameterGrid::UpdateValueLabel() {
  // A column set may have no value column, in which case FindColumn gives a negative index and
  // only the label window is repainted.
  const int col = FindColumn(pkey::kValue);
  if (col >= 0) {
    const bool plain = !(document_ && document_->HasDataSetSwitch()) && !IsAdminMode();
    SetColLabelValue(col, (plain ? GridTexts::ColValue : GridTexts::ColValue1).GetText());
  }
  GetGridColLabelWindow()->Refresh();
}

// ---- The cell property map ---------------------------------------------------------

bool ParameterGrid::GetCellProperties(int row, int col, qvx::PropertyMap& out) const {
  if (!IsValidCell(row, col) || !document_) return false;
  const uint32_t id = rows_[row];
  const InverterParameterObjectVector* vector = document_->GetParameterVector();
  const qvx::ParameterObject* object = vector ? vector->FindObject(id) : nullptr;
  if (!object) return false;
  const ColumnInfo& column = columns_[col];
  const wxString& key = column.key;
  // The column's attributes go in first so that the parameter's own properties, assigned
  // afterwards, can replace them, for instance the help text of a value cell.
  out.SetAll(column.attributes, qvx::kSetAssign);
  const qvx::PropertyMap& p = object->GetProperties();
  // The map already holds the column's attributes but no value at this point. UpdateRow ignores
  // the result and formats the map all the same, which leaves the cell empty.
  if ((key == pkey::kValue2 || key == pkey::kCompareValue2) && p.GetBool(pkey::kNoDataSet, false)) return false;
  // Whatever property the column shows is stored under kValue, so formatter and editors need to
  // know one key only. In the maximum column, for example, the parameter's upper limit arrives as
  // the value to show.
  out.SetFrom(pkey::kValue, p, key, qvx::kSetAssign);
  if (IsUnitBearing(key)) {
    out.SetFrom(pkey::kUnit, p, pkey::kUnit, qvx::kSetAssign);
    // The second value may have a unit of its own, which replaces the common one. This has to
    // happen before the unit is examined below.
    if (key == pkey::kValue2 && p.Has(pkey::kUnit2)) out.SetFrom(pkey::kUnit, p, pkey::kUnit2, qvx::kSetAssign);
    out.SetFrom(pkey::kPrec, p, pkey::kPrec, qvx::kSetAssign);
    out.SetDouble(wxT("epsilon_rel"), kEpsRel);
    out.SetDouble(wxT("epsilon_abs"), kEpsAbs);
    if (key == pkey::kValue || key == pkey::kValue2) {
      // Only the two value columns receive limits, tolerable value and help text from the
      // parameter; the limit and compare columns go without them.
      for (const wxString* k : {&pkey::kLimitHi, &pkey::kLimitLo, &pkey::kValueTolerable, &pkey::kHelpText}) {
        out.SetFrom(*k, p, *k, qvx::kSetAssign);
      }
    }
    if (key == pkey::kValue || key == pkey::kValue2 || key == pkey::kCompareValue || key == pkey::kCompareValue2) {
      // The limit columns are left out on purpose of the table: a limit of 3 is to be shown as the
      // number 3, not as the third choice's text.
      out.SetFrom(pkey::kValueTable, p, pkey::kValueTable, qvx::kSetAssign);
    }
    const wxString unit = out.GetText(pkey::kUnit, wxString());
    if (unit == wxT("int")) {
      // A whole number: neither unit nor decimals.
      out.Remove(pkey::kUnit);
      out.Remove(pkey::kPrec);
      out.ConvertType(pkey::kValue, qv::TypedValue::kLong);
    } else if (unit == wxT("ipv4")) {
      // The address is held as a double and must be read before kValue is removed; any other type
      // counts as 0. The numeric limits go too, since the cell now carries text.
      const double number = out.TypeIs(pkey::kValue, qv::TypedValue::kDouble) ? out.GetDouble(pkey::kValue, 0.0) : 0.0;
      out.Remove(pkey::kUnit);
      out.Remove(pkey::kLimitHi);
      out.Remove(pkey::kLimitLo);
      out.Remove(pkey::kValue);
      out.SetString(pkey::kValue, SPF::IPv4ToText(number));
    }
    // Must follow the unit handling, because an address has only just become a string there and
    // needs the string editor as well.
    if (out.TypeIs(pkey::kValue, qv::TypedValue::kString)) out.SetBool(kIsStringEditor, true);
    return true;
  }
  // The upper 16 bits of the id decide: 0x20170 shifted by 16 gives 2 and passes, 0x700C2 gives 7
  // and does not.
  if (key == pkey::kGroup && (id >> 16) == 2) {
    if (document_->UsesSchematics()) {
      const int32_t ucsel = p.GetLong(pkey::kUcsel, -1);
      // The controller indexes a two-element array, so only 0 and 1 are let through. A missing one
      // reads as -1 and gets no table. The tables must have been built by PrepareGroupNameTables
      // before.
      if (ucsel == 0 || ucsel == 1) out.SetString(pkey::kValueTable, groupNameTables_[ucsel]);
    } else {
      out.SetString(pkey::kValueTable, document_->GetFilterGroupTableText(false, true));
    }
  }
  return true;
}

// ---- The text of a cell ------------------------------------------------------------

wxString ParameterGrid::FormatCellValue(const qvx::PropertyMap& cell, bool bare) {
  // A value table takes precedence over number formatting, and the bare flag has no influence on
  // it.
  if (cell.Has(pkey::kValueTable) && cell.Has(pkey::kValue)) {
    const int32_t v = cell.GetLong(pkey::kValue, 0);
    const qvx::ValueTable table(cell.GetText(pkey::kValueTable, wxString()));
    // An absent value shows with the empty label.
    return table.GetText(v, cell.GetText(pkey::kValueTableGenerateTemplate, wxString()));
  }
  const qv::TypedValue::Type type = cell.GetType(pkey::kValue);
  if (IsNumberType(type)) {
    const double value = cell.GetDouble(pkey::kValue, std::numeric_limits<double>::quiet_NaN());
    // NaN is also the fallback for a value that cannot be read as a number, and shows as an empty
    // cell.
    if (std::isnan(value)) return wxString();
    // A bare text leaves out the unit and the blank that goes with it but keeps the precision.
    const wxString unit = bare ? wxString() : cell.GetText(pkey::kUnit, wxString());
    return qvx::FormatDouble(unit, cell.GetLong(pkey::kPrec, -1), -1, bare ? wxString() : wxString(wxT(" ")),
                             wxT(" "), wxString(), value);
  }
  return cell.GetString(pkey::kValue, wxString());
}

// ---- Filling and updating rows -----------------------------------------------------

void ParameterGrid::PrepareGroupNameTables() {
  if (!document_) return;
  for (int c = 0; c < 2; ++c) {
    qvx::ValueTable table;
    // The document numbers the groups of both controllers in one sequence, 32 for each: group 5 of
    // controller 1 is asked for as 37 but entered in that controller's table as 5.
    for (int g = 0; g < 32; ++g) table.Add(g, document_->GetFilterGroupName(c * 32 + g));
    groupNameTables_[c] = table.ToString();
  }
}

// Works on a row already appended to the grid and needs a document, both of which FillRows
// ensures. Apart from the record texts at the end it only locks cells and never unlocks them, so
// it expects fresh rows.
void ParameterGrid::ApplyRowRules(int row) {
  const uint32_t id = rows_[row];
  const InverterParameterObjectVector* vector = document_->GetParameterVector();
  const qvx::ParameterObject* object = vector ? vector->FindObject(id) : nullptr;
  if (!object) return;
  const bool noDataSet = object->GetBool(pkey::kNoDataSet, false);
  const bool canWrite = document_->CanWriteParameter(id);
  const int level = document_->GetAccessLevel();
  const int appLevel = ApplicationLevel();
  for (size_t c = 0; c < columns_.size(); ++c) {
    const int col = static_cast<int>(c);
    const wxString& k = columns_[c].key;
    // Tested before the write permission: a parameter without data sets has no second value, so
    // these cells are locked even where it may be written.
    if ((k == pkey::kValue2 || k == pkey::kCompareValue2) && noDataSet) {
      SetReadOnly(row, col, true);
      SetCellBackgroundColour(row, col, app::GetLightGreyColour());
    } else if (k == pkey::kValue || k == pkey::kValue2) {
      if (!canWrite) {
        SetReadOnly(row, col, true);
        SetCellBackgroundColour(row, col, app::GetLightGreyColour());
      }
      // The cell takes ownership of its editor, so each one gets a new object.
      if (object->HasProperty(pkey::kValueTable)) SetCellEditor(row, col, new qvx::GridCellChoicePopupEditor(GetGateway()));
    } else if ((k == pkey::kPwlRd || k == pkey::kPwlWr) && columns_[c].editable) {
      // Nobody moves a level that lies above their own: the choice offers
      // only levels up to theirs, and such a cell would lower it.
      const int32_t current = object->GetLong(k, k == pkey::kPwlRd ? 0 : 10);
      // A missing read level counts as 0 and stays editable, a missing write level counts as 10
      // and is locked for lower levels. At level 3 a cell holding 4 is locked, one holding 3 is
      // not.
      if (current > appLevel) {
        SetReadOnly(row, col, true);
        SetCellBackgroundColour(row, col, app::GetLightGreyColour());
      }
    }
    // A separate test, not another branch, so that it can reopen cells of read-only columns: the
    // cell's own setting overrides the column's. It goes by the document's access level, not the
    // application's.
    if ((k == pkey::kDefName || k == pkey::kUsrName || k == pkey::kLimitLo || k == pkey::kLimitHi) &&
        SPF::IsRecordTextParameter(id) && level >= 3 && canWrite) {
      SetReadOnly(row, col, false);
      SetCellBackgroundColour(row, col, app::GetWhiteColour());
    }
  }
}

void ParameterGrid::FillRows() {
  if (!document_) return;
  Update();
  wxBusyCursor busy;
  PrepareGroupNameTables();
  BeginBatch();
  document_->AddListener(this, kIdParameterChanged, 0x700C2);
  std::vector<uint32_t> kept;
  // Ids the document does not know are dropped, because an index into rows_ must equal the grid
  // row.
  kept.reserve(rows_.size());
  for (uint32_t id : rows_) {
    if (document_->HasParameter(id)) kept.push_back(id);
  }
  rows_.swap(kept);
  // Dropping ids moves the later ones up: if the second of three is unknown, the third goes from
  // row 2 to row 1. The index must be rebuilt before UpdateRow looks up rows through it.
  RebuildRowIndex();
  // Appends at the end, so the grid must have no rows yet for the row numbers to match rows_.
  if (!rows_.empty()) AppendRows(static_cast<int>(rows_.size()));
  for (size_t r = 0; r < rows_.size(); ++r) {
    document_->AddListener(this, kIdParameterChanged, rows_[r]);
    // The rules come before the first UpdateRow, because UpdateCellStyle picks the background by
    // asking whether the cell is read-only.
    ApplyRowRules(static_cast<int>(r));
  }
  bool shownEarly = false;
  const int probeCol = GetNumberCols() > 1 ? 1 : 0;
  for (size_t r = 0; r < rows_.size(); ++r) {
    UpdateRow(rows_[r]);
    // The first row not wholly on screen marks the end of the visible part. If all rows fit, this
    // never happens and the closing EndBatch paints them.
    if (!shownEarly && GetNumberCols() > 0 && !IsVisible(static_cast<int>(r), probeCol, true)) {
      // The rows on screen are painted before the rest is filled.
      shownEarly = true;
      // Painting is held back while a batch is open, so it is closed for the update and reopened
      // at once to balance the final EndBatch.
      EndBatch();
      Update();
      BeginBatch();
    }
  }
  EndBatch();
  // Has to wait until the cells hold their texts, since those are what it measures.
  WidenColumnsToTheirTexts();
  document_->AddListener(this, kIdParameterChanged, 0x20170);
  document_->AddListener(this, kIdParameterChanged, 0x2016E);
  document_->AddListener(this, kIdParameterChanged, InverterDocument::kIdNames);
  document_->AddListener(this, kIdParameterChanged, InverterDocument::kIdConnectionState);
}

void ParameterGrid::RestyleValueCells() {
  wxGridUpdateLocker batch(this);
  for (size_t c = 0; c < columns_.size(); ++c) {
    // Only these two columns depend on whether the value is confirmed, so the compare columns are
    // skipped. Texts stay untouched.
    if (columns_[c].key != pkey::kValue && columns_[c].key != pkey::kValue2) continue;
    for (int row = 0; row < GetNumberRows(); ++row) UpdateCellStyle(row, static_cast<int>(c));
  }
}

void ParameterGrid::UpdateRow(uint32_t id) {
  const int row = FindRow(id);
  // An id that has no row here is ignored, so callers may pass any changed parameter.
  if (row < 0 || !document_ || !document_->HasParameter(id)) return;
  wxGridUpdateLocker batch(this);
  for (size_t c = 0; c < columns_.size(); ++c) {
    const int col = static_cast<int>(c);
    qvx::PropertyMap cell;
    // The result is deliberately not tested: with no value in the map the text becomes empty,
    // which also clears a text shown earlier.
    GetCellProperties(row, col, cell);
    const wxString text = FormatCellValue(cell, false);
    if (GetCellValue(row, col) != text) SetCellValue(row, col, text);
    UpdateCellStyle(row, col);
    if (cell.GetBool(kIsStringEditor, false)) {
      wxGridCellEditor* editor = GetCellEditor(row, col);
      const bool hasOne = dynamic_cast<qvx::GridCellStringPopupEditor*>(editor) != nullptr;
      // GetCellEditor returns a counted reference that must be given back, and only after the type
      // test above has used the object.
      if (editor) editor->DecRef();
      // Replaced only when the cell has no string editor yet, so repeated updates of a row do not
      // create a new one each time.
      if (!hasOne) SetCellEditor(row, col, new qvx::GridCellStringPopupEditor(GetGateway()));
    }
  }
}

bool ParameterGrid::IsValueValid(uint32_t id, double value) const {
  // NaN stands for a missing value and is never valid; UpdateCellStyle relies on this when it
  // passes NaN as its fallback.
  if (!document_ || std::isnan(value)) return false;
  const InverterParameterObjectVector* vector = document_->GetParameterVector();
  const qvx::ParameterObject* object = vector ? vector->FindObject(id) : nullptr;
  if (!object) return false;
  const qvx::PropertyMap& p = object->GetProperties();
  // With a value table only membership counts; the limits are not consulted.
  if (p.Has(pkey::kValueTable)) {
    const qvx::ValueTable table(p.GetText(pkey::kValueTable, wxString()));
    return table.HasValue(static_cast<int32_t>(value));
  }
  // One value may be accepted outside the limits: with limits 1 to 50 and a tolerable value of 0,
  // 0 is valid although it is below 1.
  if (p.Has(pkey::kValueTolerable) &&
      qv::IsEqual(value, p.GetDouble(pkey::kValueTolerable, 0.0), kEpsRel, kEpsAbs)) {
    return true;
  }
  // A missing limit is replaced by the extreme of the double range and so does not restrict that
  // side.
  const double hi = p.GetDouble(pkey::kLimitHi, std::numeric_limits<double>::max());
  const double lo = p.GetDouble(pkey::kLimitLo, std::numeric_limits<double>::lowest());
  // Compared with tolerance, so a value that exceeds its limit merely by float rounding still
  // counts as inside.
  return !(qv::IsGreater(value, hi, kEpsRel, kEpsAbs) || qv::IsGreater(lo, value, kEpsRel, kEpsAbs));
}

void ParameterGrid::SetCellStyleIfChanged(int row, int col, const wxFont& font, const wxColour& text,
                                          const wxColour& back) {
  // Each setter would give the cell an attribute of its own, so a cell that already looks right
  // keeps what it has; this matters in long lists.
  if (GetCellFont(row, col) != font) SetCellFont(row, col, font);
  if (GetCellTextColour(row, col) != text) SetCellTextColour(row, col, text);
  if (GetCellBackgroundColour(row, col) != back) SetCellBackgroundColour(row, col, back);
}

void ParameterGrid::UpdateCellStyle(int row, int col) {
  if (!IsValidCell(row, col) || !document_) return;
  const uint32_t id = rows_[row];
  const InverterParameterObjectVector* vector = document_->GetParameterVector();
  const qvx::ParameterObject* object = vector ? vector->FindObject(id) : nullptr;
  if (!object) return;
  const wxString& k = columns_[col].key;
  const qvx::PropertyMap& p = object->GetProperties();
  const bool readOnly = IsReadOnly(row, col);
  wxFont font = *wxNORMAL_FONT;
  wxColour text = app::GetBlackColour();
  wxColour back = readOnly ? app::GetLightGreyColour() : app::GetWhiteColour();
  // This state wins over the grey of an unconfirmed value below. The font marks it in every
  // document, the red text only in one that is a device.
  if (p.IsState2(k)) {
    font = app::GetItalicBoldFont();
    text = document_->IsDevice() ? app::GetRedColour() : app::GetBlackColour();
  } else if ((k == pkey::kValue || k == pkey::kValue2) && !document_->IsValueConfirmed(id)) {
    // Read before the link to the drive was lost: grey until read again.
    text = app::GetGreyColour();
  }
  const bool noDataSet = p.GetBool(pkey::kNoDataSet, false);
  const auto invalid = [&](const wxString& key) {
    return !IsValueValid(id, p.GetDouble(key, std::numeric_limits<double>::quiet_NaN()));
  };
  if (k == pkey::kValue || k == pkey::kValue2) {
    // Read-only cells keep their grey. When the two values of a writable parameter differ, each
    // column gets its own colour, so both cells stand out as a pair.
    if (!readOnly && document_->HasDataSetSwitch() && !noDataSet &&
        !document_->ParameterPropertiesEqual(id, pkey::kValue, pkey::kValue2)) {
      back = k == pkey::kValue ? app::GetLightBlueColour() : app::GetLightAmberColour();
    }
    // Checked after the difference so that red replaces its colour: with an upper limit of 50, a
    // value of 60 turns red even if the second value differs. Strings are exempt, having no range.
    if (ApplicationLevel() >= 3 && mode_ != kMMIAdministration && !(k == pkey::kValue2 && noDataSet) &&
        IsNumberType(p.GetType(k)) && invalid(k)) {
      back = app::GetRedColour();
    }
  } else if (k == pkey::kCompareValue || (k == pkey::kCompareValue2 && !noDataSet)) {
    // Each compare column is measured against the value column of the same data set, first with
    // first and second with second.
    const wxString& own = k == pkey::kCompareValue ? pkey::kValue : pkey::kValue2;
    // Absence must be tested first: a missing value would reach the range check as NaN, count as
    // invalid and turn red.
    if (!p.Has(k)) {
      back = app::GetPaleYellowColour();
    } else if (invalid(k)) {
      back = app::GetRedColour();
    } else if (!document_->ParameterPropertiesEqual(id, own, k)) {
      // Reached only by a value that is present and within range, so this colour means nothing but
      // a difference.
      back = app::GetAmberColour();
    }
  }
  // A second compare cell of a parameter without data sets entered neither branch above and keeps
  // the base background.
  SetCellStyleIfChanged(row, col, font, text, back);
}
