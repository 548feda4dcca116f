#pragma once
// The developer window's content: the lookup table of one drive (header,
// scalars, the 8 x 8 grid, two tables) and its pulse map, shown and edited,
// read from the drive and written to it, and the binary images built from
// them and from the drive's parameters. Shown by DeveloperFrame (a task
// frame of the document) and DeveloperMainPanel (the "Developer" pane).
//
// Writing to the drive needs access level 5 and the user's confirmation;
// file dialogs go through app::ChooseFile and every message through the
// application's message service, so tests can answer both.

#include <cstdint>
#include <vector>

#include <wx/panel.h>
#include <wx/timer.h>
#include <wx/weakref.h>

class InverterDocument;
class wxActivityIndicator;
class wxButton;
class wxCommandEvent;
class wxFocusEvent;
class wxGrid;
class wxGridEvent;
class wxSizer;
class wxTextCtrl;
class wxTimerEvent;
class ZelmorSendLUTDataReplyWxEvent;
class ZelmorSendPulsMapDataReplyWxEvent;

class DeveloperPanel : public wxPanel {
 public:
  static constexpr int kListenerId = 6100;
  static constexpr int kHeaderGridId = 6101;
  static constexpr int kScalarGridId = 6102;
  static constexpr int kTableGridId = 6103;
  static constexpr int kReadId = 6104;
  static constexpr int kWriteId = 6105;
  static constexpr int kWriteLutBinId = 6106;
  static constexpr int kReadLutBinId = 6107;
  static constexpr int kWriteParameterBinId = 6108;
  static constexpr int kWriteMotorParameterBinId = 6109;
  static constexpr int kMergeBinFilesId = 6110;
  static constexpr int kTable1TextId = 6111;
  static constexpr int kTable2TextId = 6112;
  static constexpr int kPulseMapTextId = 6113;
  static constexpr int kTimerId = 6114;
  static constexpr int kActivityId = 6115;
  static constexpr int kTimerMs = 200;
  // Writing to the drive needs this access level.
  static constexpr int kWriteLevel = 5;

  // Registers with the document for the header (0x180000, 0x180001) and the
  // header flags (0x180005); the pulse-map box exists when the document
  // holds group 28 now.
  DeveloperPanel(InverterDocument* document, wxWindow* parent, const wxString& name = wxS("panel"));
  ~DeveloperPanel() override;

  // Leaves the old document's registrations and keeps the new one; the
  // controls keep their values until the next refresh.
  virtual void SetDocument(InverterDocument* document);
  InverterDocument* GetDocument() const { return document_.get(); }

  // Snapshot, grids and text boxes refilled from the document.
  void RefreshAll();
  void UpdateRowLabels();

  // Controls (tests).
  wxGrid* GetHeaderGrid() const { return headerGrid_; }
  wxGrid* GetScalarGrid() const { return scalarGrid_; }
  wxGrid* GetTableGrid() const { return tableGrid_; }
  wxTextCtrl* GetTable1Text() const { return table1Text_; }
  wxTextCtrl* GetTable2Text() const { return table2Text_; }
  wxTextCtrl* GetPulseMapText() const { return pulseMapText_; }
  wxButton* GetButton(int id) const;
  wxActivityIndicator* GetActivityIndicator() const { return activity_; }
  const std::vector<float>& GetSnapshot() const { return snapshot_; }

 private:
  void CreateControls();
  wxSizer* CreateHeaderGrid();
  wxSizer* CreateScalarGrid();
  wxSizer* CreateTableGrid();
  wxSizer* CreateTableTextBox(const wxString& label, int id, wxTextCtrl** box);
  void FillHeaderGrid();
  void FillScalarGrid();
  void FillTableGrid();
  void FillTable1Text();
  void FillTable2Text();
  void FillPulsMapText();
  void UpdateButtons();
  bool CanWriteToDrive() const;

  void OnParameterNotify(wxCommandEvent& event);
  void OnHeaderCellChanged(wxGridEvent& event);
  void OnScalarCellChanged(wxGridEvent& event);
  void OnTableCellChanged(wxGridEvent& event);
  void OnReadButton(wxCommandEvent& event);
  void OnWriteButton(wxCommandEvent& event);
  void OnWriteLutBinFileButton(wxCommandEvent& event);
  void OnReadLutBinFileButton(wxCommandEvent& event);
  void OnWriteParameterBinFileButton(wxCommandEvent& event);
  void OnWriteMotorParameterBinFileButton(wxCommandEvent& event);
  void OnMergeBinFileButton(wxCommandEvent& event);
  void OnTable1Enter(wxCommandEvent& event);
  void OnTable2Enter(wxCommandEvent& event);
  void OnPulsMapEnter(wxCommandEvent& event);
  void OnTextKillFocus(wxFocusEvent& event);
  void OnTimer(wxTimerEvent& event);
  void OnLutReply(ZelmorSendLUTDataReplyWxEvent& event);
  void OnPulsMapReply(ZelmorSendPulsMapDataReplyWxEvent& event);

  // Table 1 or 2 entered: `first` its first id, `lengthId` its length.
  void EnterTable(wxTextCtrl* box, uint32_t first, uint32_t lengthId, int headerRow, const wxString& caption);
  // A parameter image of the ids to a file the user chooses.
  void WriteParameterImage(bool motorOnly);

  wxWeakRef<InverterDocument> document_;
  wxGrid* headerGrid_ = nullptr;
  wxGrid* scalarGrid_ = nullptr;
  wxGrid* tableGrid_ = nullptr;
  wxTextCtrl* table1Text_ = nullptr;
  wxTextCtrl* table2Text_ = nullptr;
  wxTextCtrl* pulseMapText_ = nullptr;
  std::vector<wxButton*> buttons_;
  wxActivityIndicator* activity_ = nullptr;
  wxTimer timer_;
  std::vector<float> snapshot_;

  DeveloperPanel() = default;
  wxDECLARE_DYNAMIC_CLASS_NO_COPY(DeveloperPanel);
};
