// Drag and drop of the parameter grid: a value or compare column header
// dragged onto another value column of the same grid copies the whole
// column; a parameter cell dragged elsewhere carries the parameter id (for
// control panels and the side bar), a line of text (for other programs) and
// the value with its unit (for value cells of any grid, also in another
// instance); a value dropped on an editable value cell is written there
// when the units match.

#include <wx/dataobj.h>
#include <wx/dcclient.h>
#include <wx/dnd.h>

#include <cmath>
#include <limits>
#include <memory>

#include "app/startup/parameterid.h"
#include "documents/inverterdocument.h"
#include "model/parameterkeys.h"
#include "parameters/grid/parameterdataobjects.h"
#include "parameters/grid/parametergrid.h"
#include "qvx/text/qvxmessage.h"
#include "qvx/text/qvxrestext.h"
#include "widgets/windows/windowgeometry.h"

namespace pkey = qvx::pkey;

namespace {

struct ColumnCopy {
  const wxString* source;
  const wxString* target;
  int command;
};

// The all-rows copy a header dropped on another value header runs.
const ColumnCopy kColumnCopies[] = {
    {&pkey::kValue2, &pkey::kValue, ParameterGrid::kIdCopyAllValue2ToValue},
    {&pkey::kCompareValue, &pkey::kValue, ParameterGrid::kIdCopyAllCompareToValue},
    {&pkey::kCompareValue2, &pkey::kValue, ParameterGrid::kIdCopyAllCompare2ToValue},
    {&pkey::kValue, &pkey::kValue2, ParameterGrid::kIdCopyAllValueToValue2},
    {&pkey::kCompareValue, &pkey::kValue2, ParameterGrid::kIdCopyAllCompareToValue2},
    {&pkey::kCompareValue2, &pkey::kValue2, ParameterGrid::kIdCopyAllCompare2ToValue2},
};

// On the column-label window: a column header of the same grid.
class GridDropTarget : public wxDropTarget {
 public:
  explicit GridDropTarget(ParameterGrid* grid) : wxDropTarget(new DataObjectColumn), grid_(grid) {}

  wxDragResult OnDragOver(wxCoord x, wxCoord, wxDragResult def) override {
    return grid_ ? grid_->OnColumnDragOver(x) : def;
  }
  wxDragResult OnData(wxCoord x, wxCoord, wxDragResult) override {
    if (!GetData() || !grid_ || !GetDataObject()) return wxDragNone;
    return grid_->OnColumnDrop(x, *static_cast<DataObjectColumn*>(GetDataObject()));
  }

 private:
  ParameterGrid* grid_;
};

// On the cell window: a value with its unit.
class GridCellDropTarget : public wxDropTarget {
 public:
  explicit GridCellDropTarget(ParameterGrid* grid) : wxDropTarget(new DataObjectValue), grid_(grid) {}

  wxDragResult OnDragOver(wxCoord x, wxCoord y, wxDragResult def) override {
    return grid_ ? grid_->OnCellDragOver(x, y) : def;
  }
  wxDragResult OnData(wxCoord x, wxCoord y, wxDragResult) override {
    if (!GetData() || !grid_ || !GetDataObject()) return wxDragNone;
    return grid_->OnCellDrop(x, y, *static_cast<DataObjectValue*>(GetDataObject()));
  }

 private:
  ParameterGrid* grid_;
};

}  // namespace

void ParameterGrid::InstallColumnDropTarget() { GetGridColLabelWindow()->SetDropTarget(new GridDropTarget(this)); }

void ParameterGrid::InstallCellDropTarget() { GetGridWindow()->SetDropTarget(new GridCellDropTarget(this)); }

const void* ParameterGrid::GetDragToken() const { return GetHandle(); }

// ---- Column drag ---------------------------------------------------------------------

void ParameterGrid::StartColumnDrag(int col) {
  DataObjectColumn data(col, GetDragToken());
  dragColumn_ = col;
  const wxRect frame(GetColLeft(col), 0, GetColRight(col) - 2 - GetColLeft(col),
                     (GetNumberRows() > 0 ? GetRowBottom(GetNumberRows() - 1) : 0) - 2);
  DrawDragFrame(frame);
  wxDropSource source(data, this);
  source.DoDragDrop(wxDrag_CopyOnly);
  dragColumn_ = -1;
  RefreshDragFrame(frame);
}

int ParameterGrid::ColumnAtLabelX(wxCoord x) const {
  int ux = 0;
  CalcUnscrolledPosition(x, 0, &ux, nullptr);
  const int col = XToCol(ux);
  return col == wxNOT_FOUND || static_cast<size_t>(col) >= columns_.size() ? -1 : col;
}

wxDragResult ParameterGrid::OnColumnDragOver(wxCoord x) {
  if (DataObjectColumn::GetDraggedSource() != GetDragToken() || GetDragToken() == nullptr) return wxDragNone;
  const int col = ColumnAtLabelX(x);
  if (col < 0 || !IsValueColumn(col) || col == dragColumn_) return wxDragNone;
  return wxDragCopy;
}

wxDragResult ParameterGrid::OnColumnDrop(wxCoord x, const DataObjectColumn& data) {
  const int target = ColumnAtLabelX(x);
  if (target < 0 || !IsValueColumn(target) || target == dragColumn_) return wxDragNone;
  // The record may come from anywhere: its index is checked against this
  // grid's columns before it names one.
  const int source = data.GetColumn();
  if (source < 0 || static_cast<size_t>(source) >= columns_.size()) return wxDragNone;
  for (const ColumnCopy& copy : kColumnCopies) {
    if (columns_[source].key == *copy.source && columns_[target].key == *copy.target) {
      wxPostEvent(this, wxCommandEvent(wxEVT_MENU, copy.command));
      return wxDragCopy;
    }
  }
  return wxDragNone;
}

// ---- Cell drag -----------------------------------------------------------------------

wxString ParameterGrid::GetDragRowText(int row) const {
  wxString text;
  const auto add = [&](const wxString& key, const wxString& prefix) {
    const int col = FindColumn(key);
    if (col < 0 || row < 0 || row >= GetNumberRows()) return;
    text << prefix << GetCellValue(row, col) << wxT(" ");
  };
  add(pkey::kZelmorId, wxString());
  add(pkey::kLabel, wxString());
  text << wxT("= ");
  add(pkey::kValue, wxString());
  add(pkey::kValue2, wxT("| "));
  if (FindColumn(pkey::kCompareValue) >= 0) {
    wxString caption = qvx::ResText::LookupText(wxT("Menu"), wxT("Application"), wxT("para.Compare"));
    caption.Replace(wxT("&"), wxString());
    add(pkey::kCompareValue, wxT("( ") + caption + wxT(" = "));
    add(pkey::kCompareValue2, wxT("| "));
    text << wxT(") ");
  }
  text << wxT("\n");
  return text;
}

wxDataObjectComposite* ParameterGrid::MakeCellDragData(int row, int col) const {
  if (!IsValidCell(row, col) || !document_) return nullptr;
  const bool add = CanAddToSidebar(row, col);
  const bool copy = IsCopySourceCell(row, col);
  const uint32_t id = rows_[row];
  if ((!add && !copy) || id == 0) return nullptr;
  auto* data = new wxDataObjectComposite;
  if (add) {
    // A second data set's value travels as the group-16 id.
    data->Add(new DataObjectSPFNativeID(ColumnKeyIs(col, pkey::kValue2) ? ChangeParameterIdType(id, 2, 0x10) : id),
              true);
    data->Add(new wxTextDataObject(GetDragRowText(row)));
  }
  if (copy) {
    const double value =
        document_->GetParameterPropertyDouble(id, columns_[col].key, std::numeric_limits<double>::quiet_NaN());
    const wxString unit = document_->HasParameterProperty(id, pkey::kValueTable)
                              ? document_->GetParameterPropertyString(id, pkey::kValueTable, wxString())
                              : document_->GetParameterUnit(id);
    data->Add(new DataObjectValue(value, unit), !add);
  }
  return data;
}

void ParameterGrid::OnCellBeginDrag(wxGridEvent& event) {
  const int row = event.GetRow();
  const int col = event.GetCol();
  std::unique_ptr<wxDataObjectComposite> data(MakeCellDragData(row, col));
  if (!data) return;
  const wxRect frame(GetColLeft(col), GetRowTop(row), GetColRight(col) - 2 - GetColLeft(col),
                     GetRowBottom(row) - 2 - GetRowTop(row));
  DrawDragFrame(frame);
  wxDropSource source(*data, this);
  source.DoDragDrop(wxDrag_CopyOnly);
  RefreshDragFrame(frame);
}

bool ParameterGrid::CellAt(wxCoord x, wxCoord y, int* row, int* col) const {
  int ux = 0;
  int uy = 0;
  CalcUnscrolledPosition(x, y, &ux, &uy);
  *row = YToRow(uy);
  *col = XToCol(ux);
  return *row != wxNOT_FOUND && *col != wxNOT_FOUND && IsValidCell(*row, *col);
}

wxDragResult ParameterGrid::OnCellDragOver(wxCoord x, wxCoord y) {
  int row = -1;
  int col = -1;
  if (!document_ || !CellAt(x, y, &row, &col) || !IsCopyTargetCell(row, col)) return wxDragNone;
  // A value from another process is judged at the drop, when its record
  // can be read.
  if (!DataObjectValue::IsDraggedUnitKnown()) return wxDragCopy;
  const uint32_t id = rows_[row];
  const wxString& unit = DataObjectValue::GetDraggedUnit();
  if (document_->GetParameterUnit(id) == unit) return wxDragCopy;
  if (document_->HasParameterProperty(id, pkey::kValueTable) &&
      document_->GetParameterPropertyString(id, pkey::kValueTable, wxString()) == unit) {
    return wxDragCopy;
  }
  return wxDragNone;
}

wxDragResult ParameterGrid::OnCellDrop(wxCoord x, wxCoord y, const DataObjectValue& data) {
  int row = -1;
  int col = -1;
  if (!document_ || !CellAt(x, y, &row, &col)) return wxDragNone;
  // Only the value and limit columns take a number; a read-only one of
  // them is refused with the copy's message below.
  if (!IsValueColumn(col) && !ColumnKeyIs(col, pkey::kLimitLo) && !ColumnKeyIs(col, pkey::kLimitHi)) {
    return wxDragNone;
  }
  const uint32_t id = rows_[row];
  if (!DataObjectValue::IsDraggedUnitKnown()) {
    // From another process: the record's unit against the first 99 code
    // units of the target's value table, else its unit.
    const wxString expected = document_->HasParameterProperty(id, pkey::kValueTable)
                                  ? document_->GetParameterPropertyString(id, pkey::kValueTable, wxString())
                                  : document_->GetParameterUnit(id);
    if (!data.UnitMatches(expected)) {
      qvx::ShowErrorMessage(this, document_->GetParameterErrorMessage(id, InverterDocument::kErrInvalidValue));
      return wxDragNone;
    }
  }
  const wxString result = CopyValue(id, columns_[col].key, data.GetValue());
  if (!result.empty()) qvx::ShowErrorMessage(this, result);
  return wxDragCopy;
}

// ---- The frame around dragged cells -----------------------------------------------

void ParameterGrid::DrawDragFrame(const wxRect& rect) {
  if (wxWindow* top = wxGetTopLevelParent(this)) top->SetFocus();
  wxFocusEvent kill(wxEVT_KILL_FOCUS, GetId());
  kill.SetEventObject(this);
  ProcessWindowEvent(kill);
  GetGridWindow()->Update();
  int x = 0;
  int y = 0;
  CalcScrolledPosition(rect.x, rect.y, &x, &y);
  wxClientDC dc(GetGridWindow());
  dc.SetPen(wxPen(wxColour(0, 0, 255), 1, wxPENSTYLE_DOT));
  dc.SetBrush(*wxTRANSPARENT_BRUSH);
  dc.DrawRectangle(x, y, rect.width, rect.height);
  dc.SetPen(wxNullPen);
  dc.SetBrush(wxNullBrush);
}

void ParameterGrid::RefreshDragFrame(const wxRect& rect) {
  int x = 0;
  int y = 0;
  CalcScrolledPosition(rect.x, rect.y, &x, &y);
  GetGridWindow()->RefreshRect(wxRect(x, y, rect.width + 1, rect.height + 1));
}
