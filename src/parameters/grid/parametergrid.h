#pragma once
// ParameterGrid: the table in which every parameter view shows parameters,
// one row per parameter and one column per parameter property. The owner
// picks a column set (values, selection, administration, MMI
// administration, differing data sets, an explicit list), which binds the
// grid to a document and fills it; the grid then follows the document's
// change notifications, hands its popup cell editors the description of each
// cell through one shared gateway, stores confirmed values in the document
// (which writes them to a drive) and reports refusals. It also sorts the two
// administration lists, copies values between the value columns, puts the
// current cell's text on the clipboard and exports the table.
//
// Main thread only.

#include <cstdint>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include <wx/dnd.h>
#include <wx/grid.h>

#include "qv/numbers/typedvalue.h"
#include "qvx/values/qvxpropertymap.h"

class DataObjectColumn;
class DataObjectValue;
class InverterDocument;
class wxDataObjectComposite;
class wxMenu;

namespace qvx {
struct FileResult;
class GridGateway;
}

// A value that the document refused at once: posted by the grid to itself
// after the edit, so the flash and the message come once the editor closed.
class ChangeParameterReceiptEvent : public wxCommandEvent {
 public:
  ChangeParameterReceiptEvent(wxEventType type = wxEVT_NULL, int id = 0);
  ChangeParameterReceiptEvent(int status, uint32_t parameterId, const wxString& key);
  ChangeParameterReceiptEvent(const ChangeParameterReceiptEvent& other) = default;
  wxEvent* Clone() const override { return new ChangeParameterReceiptEvent(*this); }

  int GetStatus() const { return status_; }
  uint32_t GetParameterId() const { return parameterId_; }
  const wxString& GetKey() const { return key_; }

 private:
  int status_ = 0;
  wxString key_;
  uint32_t parameterId_ = 0;

  wxDECLARE_DYNAMIC_CLASS_NO_ASSIGN(ChangeParameterReceiptEvent);
};

wxDECLARE_EVENT(EVT_CHANGE_PARAMETER_RECEIPT, ChangeParameterReceiptEvent);

class ParameterGrid : public wxGrid {
 public:
  enum Mode : int {
    kValues = 0,
    kSelection = 1,
    kAdministration = 2,
    kMMIAdministration = 3,
    kDifferences = 4,
  };

  // Window ids of the document's notifications to the grid.
  static constexpr int kIdParameterChanged = 6001;
  static constexpr int kIdWriteReply = 6002;

  // Menu ids of the grid's commands.
  static constexpr int kIdAddToSidebar = 6003;
  static constexpr int kIdAddValue2ToSidebar = 6004;
  static constexpr int kIdExport = 6010;
  static constexpr int kIdDataSets = 6025;
  static constexpr int kIdCopyValueToValue2 = 6026;
  static constexpr int kIdCopyValue2ToValue = 6027;
  static constexpr int kIdCopyAllValueToValue2 = 6028;
  static constexpr int kIdCopyAllCompareToValue2 = 6029;
  static constexpr int kIdCopyAllCompare2ToValue2 = 6030;
  static constexpr int kIdCopyAllValue2ToValue = 6031;
  static constexpr int kIdCopyAllCompareToValue = 6032;
  static constexpr int kIdCopyAllCompare2ToValue = 6033;
  static constexpr int kIdCopyCompareToValue = 6034;
  static constexpr int kIdCopyCompare2ToValue2 = 6035;

  struct ColumnInfo {
    int column = 0;
    wxString key;
    bool editable = false;
    qvx::PropertyMap attributes;
  };

  ParameterGrid();
  // Only the parent and the name are used.
  ParameterGrid(wxWindow* parent, wxWindowID id = wxID_ANY, const wxPoint& pos = wxDefaultPosition,
                const wxSize& size = wxDefaultSize, long style = 0, const wxString& name = wxT("panel"));
  ~ParameterGrid() override;

  // ---- Column sets -----------------------------------------------------------
  void ShowFilterGroup(InverterDocument* doc, int filterGroup);
  void ShowFilterGroupForSelection(InverterDocument* doc, int filterGroup);
  void ShowAdministration(InverterDocument* doc, int filterGroup);
  void ShowMMIAdministration(InverterDocument* doc, int mmiGroup);
  void ShowDifferingParameters(InverterDocument* doc, const std::vector<uint32_t>& ids);
  void ShowParameters(InverterDocument* doc, const std::vector<uint32_t>& ids, bool withIdentified);

  void RefreshRows(int filterGroup);
  void AddParameterRow(uint32_t id);
  void SetDocument(InverterDocument* doc);
  void DetachDocument();
  void ClearColumns();
  void SaveColumnSettings();
  void RestoreColumnSettings();

  // ---- Queries -----------------------------------------------------------------
  InverterDocument* GetDocument() const { return document_; }
  Mode GetMode() const { return mode_; }
  int GetFilterGroup() const { return filterGroup_; }
  int GetSortCriteria() const { return sortCriteria_; }
  const std::vector<uint32_t>& GetRowIds() const { return rows_; }
  const std::vector<ColumnInfo>& GetColumnInfos() const { return columns_; }
  bool IsEditing() const { return editing_; }
  int FindRow(uint32_t id) const;
  int FindColumn(const wxString& key) const;
  bool IsValidCell(int row, int col) const;
  bool ColumnKeyIs(int col, const wxString& key) const;
  bool IsValueColumn(int col) const;
  bool IsCompareColumn(int col) const;
  bool UsesValueTable(int col) const;
  bool IsAdminMode() const { return mode_ == kAdministration || mode_ == kMMIAdministration; }
  bool IsSortable() const;
  int GetSortColumn() const;
  const wxString& GetGroupNameTable(int controller) const { return groupNameTables_[controller & 1]; }

  // ---- Cells -------------------------------------------------------------------
  bool GetCellProperties(int row, int col, qvx::PropertyMap& out) const;
  static wxString FormatCellValue(const qvx::PropertyMap& cell, bool bare);
  void FillRows();
  void UpdateRow(uint32_t id);
  void UpdateCellStyle(int row, int col);
  // The look of every value cell again (a lost link greys what it read).
  void RestyleValueCells();
  bool IsValueValid(uint32_t id, double value) const;
  void PrepareGroupNameTables();

  // ---- Editing -----------------------------------------------------------------
  // The one gateway of every cell editor of every grid (never owned by them).
  static qvx::GridGateway* GetGateway();
  bool CommitCellValue(int row, int col, qv::TypedValue value);
  // The send flag of a store: false in the administration modes.
  bool SendsToDevice() const { return !IsAdminMode(); }

  // ---- Copying, side bar, export --------------------------------------------
  bool CanAddToSidebar(int row, int col) const;
  bool IsCopySourceCell(int row, int col) const;
  bool IsCopyTargetCell(int row, int col) const;
  wxString CopyValue(uint32_t id, const wxString& targetKey, double value);
  wxString CopyCellValue(int row, const wxString& sourceKey, const wxString& targetKey);
  void CopyColumnValues(const wxString& sourceKey, const wxString& targetKey);
  void OnExport();
  // False when the file could not be written whole (nothing replaced then),
  // with the reason in *failure (may be null).
  bool ExportCSV(const wxString& path, const wxString& separator, qvx::FileResult* failure = nullptr);
  // Ctrl+C: the current cell's text on the clipboard; false when it could
  // not be opened.
  bool CopyCurrentCellToClipboard();
  // Fills the context menu of a cell as a right click would (and remembers
  // the cell for the single-row commands); false when that cell has none.
  bool FillCellMenu(wxMenu& menu, int row, int col);

  static void AppendCopyAllValueToValue2Item(wxMenu* menu);
  static void AppendCopyAllValue2ToValueItem(wxMenu* menu);
  static void AppendCopyAllCompareToValueItem(wxMenu* menu);
  static void AppendCopyAllCompare2ToValue2Item(wxMenu* menu);

  void BindFrameHandlers();
  void UnbindFrameHandlers();

  // ---- Drag and drop -------------------------------------------------------------
  // The drop targets of the column-label and the cell window (set up by the
  // constructor; the windows own them).
  void InstallColumnDropTarget();
  void InstallCellDropTarget();
  // The process-local token a column drag publishes for this grid.
  const void* GetDragToken() const;
  int GetDraggedColumn() const { return dragColumn_; }
  // Column drags over and onto the column labels (label-window
  // coordinates): only from this grid's own value or compare headers onto
  // another value header; a drop posts the matching all-rows copy.
  wxDragResult OnColumnDragOver(wxCoord x);
  wxDragResult OnColumnDrop(wxCoord x, const DataObjectColumn& data);
  // Values over and onto the cells (cell-window coordinates).
  wxDragResult OnCellDragOver(wxCoord x, wxCoord y);
  wxDragResult OnCellDrop(wxCoord x, wxCoord y, const DataObjectValue& data);
  // What a drag of the cell carries (the first format is preferred), or
  // null when the cell offers nothing.
  wxDataObjectComposite* MakeCellDragData(int row, int col) const;
  // The line of text a cell drag of the row carries for other programs.
  wxString GetDragRowText(int row) const;
  // A dotted blue outline on the cell window (rectangle in unscrolled
  // grid coordinates); the refresh after the drag erases it.
  void DrawDragFrame(const wxRect& rect);

 protected:
  void DrawColLabel(wxDC& dc, int col) override;

 private:
  void Init();
  // Steps 1 to 5 of choosing a column set.
  void BeginColumnSet(InverterDocument* doc, int filterGroup, Mode mode, const wxString& name, bool dragCells);
  void EndColumnSet();
  void FetchRowIds();
  void RemoveRegistrations();
  void RebuildRowIndex();

  // Per-column set-up.
  int AppendColumn(const wxString& label, const wxString& key, bool editable, wxGridCellEditor* editor,
                   int alignment, qvx::PropertyMap attributes = qvx::PropertyMap());
  void SetColumnAttr(int col, wxGridCellEditor* editor, bool readOnly, int horizontalAlignment);
  void SetSampleWidth(int col);
  void WidenToWidestText(int col);
  void WidenColumnsToTheirTexts();
  void AddIndexColumn();
  void AddNumberColumn();
  void AddNameColumn();
  void AddGroupColumn(bool editable);
  void AddMMIGroupColumn(bool editable);
  void AddGroupIndexColumn(bool editable);
  void AddReadLevelColumn(bool editable);
  void AddWriteLevelColumn(bool editable);
  void AddControllerColumn(bool editable);
  void AddAcceptanceColumn(bool editable);
  void AddGermanNameColumn(bool editable);
  void AddEnglishNameColumn(bool editable);
  void AddUnitColumn(bool editable);
  void AddMinValueColumn(bool editable);
  void AddMaxValueColumn(bool editable);
  void AddValueColumn(bool editable);
  void AddValue2Column(bool editable);
  void AddCompare1Column();
  void AddCompare2Column();
  void AddScalingFactorColumn(bool editable);
  void AddMMIMinValueColumn(bool editable);
  void AddMMIMaxValueColumn(bool editable);
  void AddMMIDefaultColumn(bool editable);
  void AddMMIValueColumn(bool editable);
  void ApplyRowRules(int row);
  void SetCellStyleIfChanged(int row, int col, const wxFont& font, const wxColour& text, const wxColour& back);
  void UpdateValueLabel();

  // Events.
  void OnKeyDown(wxKeyEvent& event);
  void OnDriveTypeFlags(wxCommandEvent& event);
  void OnParameterChanged(wxCommandEvent& event);
  void OnWriteReply(wxCommandEvent& event);
  void OnLabelLeftClick(wxGridEvent& event);
  void OnCellBeginDrag(wxGridEvent& event);
  void StartColumnDrag(int col);
  void RefreshDragFrame(const wxRect& rect);
  int ColumnAtLabelX(wxCoord x) const;
  bool CellAt(wxCoord x, wxCoord y, int* row, int* col) const;
  void OnCellRightClick(wxGridEvent& event);
  void OnEditorShown(wxGridEvent& event);
  void OnEditorHidden(wxGridEvent& event);
  void OnAddToSidebar(wxCommandEvent& event);
  void OnAddValue2ToSidebar(wxCommandEvent& event);
  void OnCopyMenu(wxCommandEvent& event);
  void OnChangeParameterReceipt(ChangeParameterReceiptEvent& event);
  void OnFrameExport(wxCommandEvent& event);
  void OnUpdateDataSets(wxUpdateUIEvent& event);
  void OnUpdateCopyCompare(wxUpdateUIEvent& event);
  void OnUpdateCopyCompare2(wxUpdateUIEvent& event);
  void OnCellWindowRightDown(wxMouseEvent& event);
  void DrawContextFrame(int row, int firstCol, int lastCol);
  void RefreshContextFrame();
  wxRect contextFrame_;
  void HandleParameterChange(uint32_t id);

  std::vector<uint32_t> rows_;
  std::vector<ColumnInfo> columns_;
  InverterDocument* document_ = nullptr;
  int filterGroup_ = -1;
  int contextRow_ = -1;
  int contextColumn_ = -1;
  int sortCriteria_ = 0;
  // The keys of the columns whose width the user dragged in this session.
  std::unordered_set<wxString> sizedByHand_;
  Mode mode_ = kValues;
  int dragColumn_ = -1;
  bool editing_ = false;
  std::vector<uint32_t> deferredIds_;
  wxString groupNameTables_[2];

  // Row of each shown id (first occurrence), so notifications of large
  // lists cost no scan.
  std::unordered_map<uint32_t, int> rowIndex_;
  std::unordered_set<uint32_t> deferredSet_;  // the ids of deferredIds_
  wxWindow* boundFrame_ = nullptr;

  wxDECLARE_DYNAMIC_CLASS(ParameterGrid);
  wxDECLARE_EVENT_TABLE();
};
