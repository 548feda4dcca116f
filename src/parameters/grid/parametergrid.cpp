// The grid as a whole: construction, the column sets of each mode and the
// row lists, listener registrations, change notifications (held back while
// an editor is open), column widths and sort order in the configuration.

#include "parameters/grid/parametergrid.h"

#include <wx/utils.h>

#include <algorithm>

#include "documents/inverterdocument.h"
#include "link/threads/zelmorevents.h"
#include "model/parameteridlist.h"
#include "parameters/grid/parametergridtexts.h"
#include "qvx/config/qvxappservices.h"
#include "qvx/config/qvxwindowconfig.h"
#include "widgets/windows/columnpersistence.h"

namespace {

// HandleParameterChange watches for the first three ids: a change of kActiveDataSet renews only
// the value label, while the next two can rebuild the row list. FetchRowIds adds kQuendalExtra to
// one list.
constexpr uint32_t kActiveDataSet = 0x700C2;
constexpr uint32_t kDriveTypeWord = 0x20170;
constexpr uint32_t kTableSelect = 0x2016E;
constexpr uint32_t kQuendalExtra = 0x20195;

}  // namespace

wxIMPLEMENT_DYNAMIC_CLASS(ParameterGrid, wxGrid);

// clang-format off
wxBEGIN_EVENT_TABLE(ParameterGrid, wxGrid)
  EVT_KEY_DOWN(ParameterGrid::OnKeyDown)
  EVT_COMMAND(ParameterGrid::kIdParameterChanged, wxEVT_COMMAND_ENTER, ParameterGrid::OnParameterChanged)
  EVT_COMMAND(ParameterGrid::kIdWriteReply, wxEVT_COMMAND_ENTER, ParameterGrid::OnWriteReply)
  EVT_GRID_LABEL_LEFT_CLICK(ParameterGrid::OnLabelLeftClick)
  EVT_GRID_CELL_BEGIN_DRAG(ParameterGrid::OnCellBeginDrag)
  EVT_GRID_CELL_RIGHT_CLICK(ParameterGrid::OnCellRightClick)
  EVT_GRID_EDITOR_SHOWN(ParameterGrid::OnEditorShown)
  EVT_GRID_EDITOR_HIDDEN(ParameterGrid::OnEditorHidden)
  EVT_MENU(ParameterGrid::kIdAddToSidebar, ParameterGrid::OnAddToSidebar)
  EVT_MENU(ParameterGrid::kIdAddValue2ToSidebar, ParameterGrid::OnAddValue2ToSidebar)
  EVT_MENU(ParameterGrid::kIdCopyValueToValue2, ParameterGrid::OnCopyMenu)
  EVT_MENU(ParameterGrid::kIdCopyValue2ToValue, ParameterGrid::OnCopyMenu)
  EVT_MENU(ParameterGrid::kIdCopyAllValueToValue2, ParameterGrid::OnCopyMenu)
  EVT_MENU(ParameterGrid::kIdCopyAllValue2ToValue, ParameterGrid::OnCopyMenu)
  EVT_MENU(ParameterGrid::kIdCopyCompareToValue, ParameterGrid::OnCopyMenu)
  EVT_MENU(ParameterGrid::kIdCopyCompare2ToValue2, ParameterGrid::OnCopyMenu)
  EVT_MENU(ParameterGrid::kIdCopyAllCompareToValue, ParameterGrid::OnCopyMenu)
  EVT_MENU(ParameterGrid::kIdCopyAllCompare2ToValue2, ParameterGrid::OnCopyMenu)
wxEND_EVENT_TABLE()
// clang-format on

ParameterGrid::ParameterGrid() = default;

// Only the parent and the name are used; id, position, size and style are fixed here whatever the
// caller passes.
ParameterGrid::ParameterGrid(wxWindow* parent, wxWindowID, const wxPoint&, const wxSize&, long,
                             const wxString& name)
    : wxGrid(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxWANTS_CHARS | wxBORDER_SUNKEN, name) {
  Init();
}

void ParameterGrid::Init() {
  // The grid starts empty because each mode brings its own columns; the Show methods delete and
  // add rows and columns later without creating the grid again.
  CreateGrid(0, 0, wxGridSelectCells);
  // Tab moves along a row and past its end on to the next control.
  SetTabBehaviour(Tab_Leave);
  DisableDragRowSize();
  InstallColumnDropTarget();
  InstallCellDropTarget();
  Bind(EVT_CHANGE_PARAMETER_RECEIPT, &ParameterGrid::OnChangeParameterReceipt, this);
  Bind(zelmorEVT_REQUEST_DRIVE_TYP_FLAGS_REPLY, &ParameterGrid::OnDriveTypeFlags, this);
  // A width the user dragged is kept: the fill's widening passes it by.
  Bind(wxEVT_GRID_COL_SIZE, [this](wxGridSizeEvent& event) {
    const int col = event.GetRowOrCol();
    // The key is remembered instead of the position, because the same column can stand at another
    // place, or be missing, in another column set.
    if (col >= 0 && col < static_cast<int>(columns_.size())) sizedByHand_.insert(columns_[size_t(col)].key);
    event.Skip();
  });
  BindFrameHandlers();
}

// The settings are saved while columns and document are still there, as IsSortable asks the
// document. The listener goes last, so that the document keeps no registration for a destroyed
// grid; the document must therefore still exist here, or have been taken away with
// SetDocument(nullptr).
ParameterGrid::~ParameterGrid() {
  UnbindFrameHandlers();
  SaveColumnSettings();
  if (document_) document_->RemoveListener(this);
}

// ---- Column sets -------------------------------------------------------------------

void ParameterGrid::BeginColumnSet(InverterDocument* doc, int filterGroup, Mode mode, const wxString& name,
                                   bool dragCells) {
  // Kept because document_ is overwritten next, while the old document's registrations are removed
  // only further down.
  InverterDocument* previous = document_;
  // The old column set's settings are saved under its own name, judged for
  // the new mode and document.
  document_ = doc;
  filterGroup_ = filterGroup;
  mode_ = mode;
  if (dragCells) EnableDragCell();
  if (GetNumberCols() > 0) SaveColumnSettings();
  if (GetNumberRows() > 0 || GetNumberCols() > 0) ClearGrid();
  if (previous) previous->RemoveListener(this);
  // A new document may also hold registrations for this grid; removing them lets the new rows
  // start without leftovers.
  if (doc && doc != previous) doc->RemoveListener(this);
  if (GetNumberRows() > 0) DeleteRows(0, GetNumberRows());
  if (GetNumberCols() > 0) DeleteCols(0, GetNumberCols());
  // These lists mirror the grid's columns and rows by position and must be emptied along with
  // them. Deferred ids go too, as they belong to the rows just deleted.
  columns_.clear();
  rows_.clear();
  rowIndex_.clear();
  deferredIds_.clear();
  deferredSet_.clear();
  SetRowLabelSize(0);
  // The name changes only now, after the old widths were saved under the old one;
  // RestoreColumnSettings later needs the new one.
  SetName(name);
}

// The order matters: restoring may replace sortCriteria_, which FetchRowIds then passes to the
// document, and FillRows needs the finished id list.
void ParameterGrid::EndColumnSet() {
  RestoreColumnSettings();
  FetchRowIds();
  FillRows();
}

// The columns follow from what the document offers. With a data set switch and compare values
// there are six: number, name, both values, both compare values. With neither, a document that is
// not Quendal gets number, name, value and acceptance. Without a document the grid stays empty.
void ParameterGrid::ShowFilterGroup(InverterDocument* doc, int filterGroup) {
  BeginColumnSet(doc, filterGroup, kValues, wxT("ParValue"), true);
  if (doc) {
    const bool dataSets = doc->HasDataSetSwitch();
    const bool compare = doc->HasCompareValues();
    AddNumberColumn();
    AddNameColumn();
    AddValueColumn(true);
    if (dataSets) AddValue2Column(true);
    if (compare) AddCompare1Column();
    if (compare && dataSets) AddCompare2Column();
    if (!compare && !doc->IsQuendal()) AddAcceptanceColumn(false);
  }
  EndColumnSet();
}

// Unlike ShowFilterGroup, this never adds compare columns, even when the document has compare
// values, and so the acceptance column does not depend on them.
void ParameterGrid::ShowFilterGroupForSelection(InverterDocument* doc, int filterGroup) {
  BeginColumnSet(doc, filterGroup, kSelection, wxT("ParSelect"), true);
  if (doc) {
    AddNumberColumn();
    AddNameColumn();
    AddValueColumn(true);
    if (doc->HasDataSetSwitch()) AddValue2Column(true);
    if (!doc->IsQuendal()) AddAcceptanceColumn(false);
  }
  EndColumnSet();
}

void ParameterGrid::ShowAdministration(InverterDocument* doc, int filterGroup) {
  BeginColumnSet(doc, filterGroup, kAdministration, wxT("ParAdmin"), true);
  // The access levels below come from the document, so without one the grid is left with no
  // columns and no rows.
  if (!doc) return;
  // l is the current access level, d the document's own. At l = 3 a document that is not Quendal
  // gets eleven columns: number, name, read and write level, acceptance, German and English name,
  // minimum, maximum and both values. A Quendal document at the same level gets seven, with the
  // scaling factor in place of acceptance, names and values.
  const int l = doc->GetAccessLevel();
  const int d = doc->GetDocumentAccessLevel();
  const bool q = doc->IsQuendal();
  if (l >= 4) AddIndexColumn();
  AddNumberColumn();
  AddNameColumn();
  if (l >= 4 && !q) AddControllerColumn(l == 5);
  if (l >= 4) AddGroupColumn(l == 5 && !q);
  if (l >= 4) AddGroupIndexColumn(l == 5 && !q);
  AddReadLevelColumn(l >= d && !q);
  AddWriteLevelColumn(l >= d && !q);
  if (!q) AddAcceptanceColumn(l == 5);
  if (l >= 3 && !q) AddGermanNameColumn(l == 5);
  if (l >= 3 && !q) AddEnglishNameColumn(l == 5);
  if (l >= 4) AddUnitColumn(l == 5 && !q);
  AddMinValueColumn(l == 5 && !q);
  AddMaxValueColumn(l == 5 && !q);
  if (!q) AddValueColumn(l >= d);
  if (!q) AddValue2Column(l >= d);
  if (q) AddScalingFactorColumn(false);
  // Only a default: EndColumnSet reads the stored criterion afterwards, and that one wins if there
  // is any.
  if (l >= 4) sortCriteria_ = 1;
  EndColumnSet();
}

void ParameterGrid::ShowMMIAdministration(InverterDocument* doc, int mmiGroup) {
  BeginColumnSet(doc, mmiGroup, kMMIAdministration, wxT("MMIAdmin"), false);
  if (!doc) return;
  // Below level 4 only index, name, MMI group and read level are shown; from level 4 on there are
  // fifteen columns.
  const int l = doc->GetAccessLevel();
  const int d = doc->GetDocumentAccessLevel();
  AddIndexColumn();
  AddNameColumn();
  if (l >= 4) AddControllerColumn(l == 5);
  AddMMIGroupColumn(l == 5);
  if (l >= 4) AddGroupIndexColumn(l == 5);
  AddReadLevelColumn(l >= d);
  if (l >= 4) {
    AddWriteLevelColumn(l == 5);
    AddAcceptanceColumn(l == 5);
    AddGermanNameColumn(l == 5);
    AddEnglishNameColumn(l == 5);
    AddUnitColumn(l == 5);
    AddMMIMinValueColumn(l == 5);
    AddMMIMaxValueColumn(l == 5);
    AddMMIDefaultColumn(l == 5);
    AddMMIValueColumn(l == 5);
  }
  // Set before EndColumnSet so that a stored criterion can still replace it.
  sortCriteria_ = 1;
  EndColumnSet();
}

void ParameterGrid::ShowDifferingParameters(InverterDocument* doc, const std::vector<uint32_t>& ids) {
  BeginColumnSet(doc, -1, kDifferences, wxT("ParValue"), true);
  if (doc) {
    AddNumberColumn();
    AddNameColumn();
    AddValueColumn(true);
    AddValue2Column(true);
  }
  // EndColumnSet is not used here because it would fetch the rows of a filter group; the caller's
  // list is taken as it is, in its order.
  RestoreColumnSettings();
  rows_ = ids;
  FillRows();
}

// Shows a fixed list with the values of one data set only, the second when it is active and the
// first otherwise. With withIdentified the matching compare column is added and relabelled.
void ParameterGrid::ShowParameters(InverterDocument* doc, const std::vector<uint32_t>& ids, bool withIdentified) {
  BeginColumnSet(doc, -1, kValues, wxT("ParValue"), true);
  if (doc) {
    AddNumberColumn();
    AddNameColumn();
    if (doc->GetActiveDataSet() == 2) {
      AddValue2Column(false);
      if (withIdentified) AddCompare2Column();
    } else {
      AddValueColumn(false);
      if (withIdentified) AddCompare1Column();
    }
    // Column 3 is the compare column, after number, name and value. The count is tested so that no
    // label is set on a column that does not exist.
    if (withIdentified && GetNumberCols() > 3) SetColLabelValue(3, GridTexts::ColCompSelfcom.GetText());
  }
  RestoreColumnSettings();
  rows_ = ids;
  FillRows();
}

// ---- Row lists -----------------------------------------------------------------------

void ParameterGrid::FetchRowIds() {
  // Changes rows_ only. The grid and rowIndex_ still show the old list until the caller has
  // deleted the old rows and called FillRows.
  rows_.clear();
  if (!document_) return;
  qvx::ParameterIdList ids;
  switch (mode_) {
    case kAdministration:
      document_->GetParameterIds(ids, filterGroup_, true, sortCriteria_);
      break;
    case kMMIAdministration:
      document_->GetMMIParameterIds(ids, filterGroup_, sortCriteria_);
      break;
    case kSelection:
      // The selection list passes 0 instead of sortCriteria_, so an order set in another mode has
      // no effect on it.
      document_->GetParameterIds(ids, filterGroup_, false, 0);
      break;
    default:
      document_->GetParameterIds(ids, filterGroup_, false, sortCriteria_);
      if (document_->IsQuendalE() && filterGroup_ == 1 && document_->CanReadParameter(kQuendalExtra)) {
        // Added after the fetch, so this id stands last whatever the sort order.
        ids.Add(kQuendalExtra);
      }
      break;
  }
  rows_ = ids.Ids();
}

// Rebuilds the rows but keeps the columns, their widths and the mode.
void ParameterGrid::RefreshRows(int filterGroup) {
  filterGroup_ = filterGroup;
  if (!document_) return;
  const Mode kept = mode_;
  // A refresh of the value, selection and difference lists takes the
  // stored filter group alike (an explicit list becomes that group's).
  if (mode_ == kSelection || mode_ == kDifferences) mode_ = kValues;
  FetchRowIds();
  mode_ = kept;
  // Without columns there is nothing to show; rows_ then already holds the new list while the grid
  // is left alone.
  if (GetNumberCols() == 0) return;
  // Registrations are dropped before the rows are filled again, so that ids no longer listed stop
  // sending notifications.
  document_->RemoveListener(this);
  if (GetNumberRows() > 0) DeleteRows(0, GetNumberRows());
  FillRows();
}

// Has to run whenever rows_ is replaced or reordered, or FindRow returns stale rows. For an id
// listed twice, emplace keeps the first row.
void ParameterGrid::RebuildRowIndex() {
  rowIndex_.clear();
  rowIndex_.reserve(rows_.size());
  for (size_t i = 0; i < rows_.size(); ++i) rowIndex_.emplace(rows_[i], static_cast<int>(i));
}

int ParameterGrid::FindRow(uint32_t id) const {
  const auto it = rowIndex_.find(id);
  return it == rowIndex_.end() ? -1 : it->second;
}

// Appends one row at the end, regardless of the sort order; ids unknown to the document are
// ignored. List, index and grid grow together before UpdateRow, so that FindRow already knows the
// id: with five rows present, the new one gets index 5.
void ParameterGrid::AddParameterRow(uint32_t id) {
  if (!document_ || !document_->HasParameter(id)) return;
  rows_.push_back(id);
  rowIndex_.emplace(id, static_cast<int>(rows_.size() - 1));
  AppendRows(1);
  UpdateRow(id);
  GetGridWindow()->Refresh();
  ForceRefresh();
  MakeCellVisible(GetNumberRows() - 1, 0);
  document_->AddListener(this, kIdParameterChanged, id);
}

// Only exchanges the pointer and drops the old registrations. Rows stay as they are and nothing is
// registered with the new document.
void ParameterGrid::SetDocument(InverterDocument* doc) {
  if (document_) document_->RemoveListener(this);
  document_ = doc;
}

// Empties the visible rows but keeps document_, rows_ and the columns, so RefreshRows can fill the
// grid again.
void ParameterGrid::DetachDocument() {
  if (document_) document_->RemoveListener(this);
  if (GetNumberRows() > 0) DeleteRows(0, GetNumberRows());
}

void ParameterGrid::RemoveRegistrations() {
  if (document_) document_->RemoveListener(this);
}

void ParameterGrid::ClearColumns() {
  // Must come before the deletion, since the widths are read from columns that still exist.
  if (GetNumberCols() > 0) SaveColumnSettings();
  ClearGrid();
  RemoveRegistrations();
  if (GetNumberRows() > 0) DeleteRows(0, GetNumberRows());
  if (GetNumberCols() > 0) DeleteCols(0, GetNumberCols());
  columns_.clear();
}

// ---- Column queries ------------------------------------------------------------------

int ParameterGrid::FindColumn(const wxString& key) const {
  for (size_t i = 0; i < columns_.size(); ++i) {
    if (columns_[i].key == key) return static_cast<int>(i);
  }
  return -1;
}

// Checks the grid and the lists separately because they can differ: after DetachDocument, for
// example, the grid has no rows while rows_ is still filled.
bool ParameterGrid::IsValidCell(int row, int col) const {
  return row >= 0 && col >= 0 && row < GetNumberRows() && static_cast<size_t>(row) < rows_.size() &&
         col < GetNumberCols() && static_cast<size_t>(col) < columns_.size();
}

// Tolerates any position, so the -1 of a failed FindColumn simply gives false.
bool ParameterGrid::ColumnKeyIs(int col, const wxString& key) const {
  return col >= 0 && static_cast<size_t>(col) < columns_.size() && columns_[col].key == key;
}

bool ParameterGrid::IsValueColumn(int col) const {
  return ColumnKeyIs(col, wxT("value")) || ColumnKeyIs(col, wxT("value_2"));
}

bool ParameterGrid::IsCompareColumn(int col) const {
  return ColumnKeyIs(col, wxT("compare_value")) || ColumnKeyIs(col, wxT("compare_value_2"));
}

bool ParameterGrid::UsesValueTable(int col) const { return IsValueColumn(col) || IsCompareColumn(col); }

// Also decides whether the sort criterion is stored and read back, so modes without sorting never
// overwrite the saved one.
bool ParameterGrid::IsSortable() const {
  if (mode_ == kMMIAdministration) return true;
  return mode_ == kAdministration && document_ && document_->GetAccessLevel() >= 4;
}

// Gives -1 when the criterion has no column in this mode or that column is not shown.
int ParameterGrid::GetSortColumn() const {
  if (sortCriteria_ == 1) return FindColumn(wxT("index"));
  if (sortCriteria_ == 0) {
    if (mode_ == kAdministration) return FindColumn(wxT("zelmor_id"));
    if (mode_ == kMMIAdministration) return FindColumn(wxT("group"));
  }
  return -1;
}

// ---- Column settings -----------------------------------------------------------------

void ParameterGrid::SaveColumnSettings() {
  if (GetNumberCols() > 0) qvx::SaveGridColumnWidths(this);
  // The criterion is kept in the parent window's configuration, not under the grid's name.
  if (IsSortable() && GetParent()) qvx::WriteWindowConfig(GetParent(), wxT("SortCriteria"), sortCriteria_);
}

void ParameterGrid::RestoreColumnSettings() {
  if (GetNumberCols() > 0) qvx::RestoreGridColumnWidths(this);
  int stored = 0;
  // When nothing is stored, sortCriteria_ keeps the default that the Show method has set.
  if (IsSortable() && GetParent() && qvx::ReadWindowConfig(GetParent(), wxT("SortCriteria"), &stored)) {
    sortCriteria_ = stored;
  }
}

// ---- Notifications -------------------------------------------------------------------

void ParameterGrid::OnParameterChanged(wxCommandEvent& event) {
  HandleParameterChange(static_cast<uint32_t>(event.GetInt()));
}

void ParameterGrid::HandleParameterChange(uint32_t id) {
  if (editing_) {
    // The cell under the editor is never rewritten; each id is replayed
    // once when the editor closes.
    if (deferredSet_.insert(id).second) deferredIds_.push_back(id);
    return;
  }
  // In these filter groups, and in explicit lists (-1), a change of either id rebuilds the whole
  // list. In other groups and modes the same ids fall through to UpdateRow and renew only their
  // own row.
  if ((mode_ == kValues || mode_ == kSelection) && (id == kDriveTypeWord || id == kTableSelect) &&
      (filterGroup_ == 33 || filterGroup_ == 34 || filterGroup_ == 61 || filterGroup_ == -1)) {
    RefreshRows(filterGroup_);
  } else if (id == InverterDocument::kIdNames) {
    PrepareGroupNameTables();
  } else if (id == InverterDocument::kIdConnectionState) {
    RestyleValueCells();
  } else if (id == kActiveDataSet) {
    UpdateValueLabel();
  } else {
    UpdateRow(id);
  }
}

void ParameterGrid::OnEditorShown(wxGridEvent& event) {
  editing_ = true;
  event.Skip();
}

void ParameterGrid::OnEditorHidden(wxGridEvent& event) {
  // Cleared before the replay, or the ids would be deferred again. They are posted rather than
  // handled here, so the cells change only after this handler has returned; if another editor is
  // open by then, they are simply held back once more.
  editing_ = false;
  for (uint32_t id : deferredIds_) {
    wxCommandEvent replay(wxEVT_COMMAND_ENTER, kIdParameterChanged);
    replay.SetInt(static_cast<int>(id));
    wxPostEvent(this, replay);
  }
  deferredIds_.clear();
  deferredSet_.clear();
  event.Skip();
}

void ParameterGrid::OnDriveTypeFlags(wxCommandEvent& event) {
  // The filter group stays the same; only the ids are fetched anew.
  RefreshRows(filterGroup_);
  event.Skip();
}
