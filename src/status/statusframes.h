#pragma once
// The task frames of the device status windows. Each is a thin shell around
// its content: a status bar, a first menu ending with "E&xit", the manuals
// under "&Help", the stored window geometry; the content does the work.
//
//   ActualValuesFrame       rows in columns, a refresh control in its tool bar
//   ErrorStateFrame         ErrorStatePanel, "&History", a refresh control
//   DeviceInfoFrame         rows in two-column grids, read once
//   DeviceUtilizationFrame  DeviceUtilizationPanel
//   MultiPumpFrame          MultiPumpPanel
//
// All are named "frame", so their geometry is stored under "/LastRun/Wnd"
// followed by the class name.

#include <cstdint>
#include <vector>

#include <wx/arrstr.h>

#include "app/views/inverterdocviewframe.h"
#include "status/statusrowlayout.h"

class DeviceUtilizationPanel;
class ErrorStatePanel;
class InverterDocument;
class MultiPumpPanel;
class wxBoxSizer;
class wxMenuBar;
class wxPanel;
class wxScrolledWindow;
class wxTextCtrl;

namespace qvx {
class RefreshTimerCtrl;
class StatusBar;
}  // namespace qvx

// What the status frames share: manuals, the connection status bar, the
// drive-state field, the activity blink and the stored geometry.
class StatusTaskFrame : public InverterDocViewFrame {
 public:
  static constexpr int kStateFieldId = 6046;

  StatusTaskFrame(InverterDocument* document, wxView* view, wxWindow* parent, const wxString& title, long style,
                  const wxString& name);
  ~StatusTaskFrame() override;

  const wxArrayString& GetManuals() const { return manuals_; }
  qvx::StatusBar* GetConnectionBar() const { return statusBar_; }
  // The window of the manual's menu item n (tests).
  int GetFirstManualId() const { return firstManualId_; }

 protected:
  // The qvx status bar in state 0, 1 or 2; with `stateField` and a device
  // document also the drive-state field and its listener.
  void CreateConnectionBar(bool stateField, int stateListenerId);
  void UpdateConnection();
  void ShowDriveState();
  void BlinkWhenConnected();
  // "&Help" > "&Manuals" with one item per manual file from `firstId` on;
  // left out when there is no manual.
  void AppendHelpMenu(wxMenuBar* bar, int submenuId, int firstId);
  void OnManual(wxCommandEvent& event);
  void OnExitDetaching(wxCommandEvent& event);
  void OnExitClosing(wxCommandEvent& event);

 private:
  wxArrayString manuals_;
  int firstManualId_ = 0;
  qvx::StatusBar* statusBar_ = nullptr;
};

class MultiPumpFrame : public StatusTaskFrame {
 public:
  static constexpr int kStateListenerId = 6001;
  static constexpr int kValuesListenerId = 6002;

  MultiPumpFrame(InverterDocument* document, wxView* view, wxFrame* parent, wxWindowID id, const wxString& title,
                 const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
                 long style = wxDEFAULT_FRAME_STYLE, const wxString& name = wxS("frame"));
  void SetDocument(wxDocument* document) override;
  // The view's update of the document: the connection and drive state again.
  void OnUpdate(wxView* sender, wxObject* hint) override;
  void UpdateFrame();
  MultiPumpPanel* GetContent() const { return content_; }

 private:
  MultiPumpPanel* content_ = nullptr;
  wxDECLARE_CLASS(MultiPumpFrame);
};

class DeviceUtilizationFrame : public StatusTaskFrame {
 public:
  DeviceUtilizationFrame(InverterDocument* document, wxView* view, wxFrame* parent, wxWindowID id,
                         const wxString& title, const wxPoint& pos = wxDefaultPosition,
                         const wxSize& size = wxDefaultSize, long style = wxDEFAULT_FRAME_STYLE,
                         const wxString& name = wxS("frame"));
  void SetDocument(wxDocument* document) override;
  DeviceUtilizationPanel* GetContent() const { return content_; }

 private:
  DeviceUtilizationPanel* content_ = nullptr;
  wxDECLARE_CLASS(DeviceUtilizationFrame);
};

class ErrorStateFrame : public StatusTaskFrame {
 public:
  static constexpr int kHistoryItemId = 6001;
  static constexpr int kRefreshId = 6002;
  static constexpr int kStateListenerId = 6003;
  static constexpr int kValuesListenerId = 6004;

  ErrorStateFrame(InverterDocument* document, wxView* view, wxFrame* parent, wxWindowID id, const wxString& title,
                  const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
                  long style = wxDEFAULT_FRAME_STYLE, const wxString& name = wxS("frame"));
  ~ErrorStateFrame() override;
  void SetDocument(wxDocument* document) override;
  // The view's update of the document: the connection and drive state again.
  void OnUpdate(wxView* sender, wxObject* hint) override;
  void UpdateFrame();
  ErrorStatePanel* GetContent() const { return content_; }
  qvx::RefreshTimerCtrl* GetRefreshControl() const { return refresh_; }
  bool IsShowingHistory() const { return showHistory_; }

 private:
  void OnShowHistory(wxCommandEvent& event);
  void OnRefresh(wxCommandEvent& event);
  void FitHints();

  ErrorStatePanel* content_ = nullptr;
  qvx::RefreshTimerCtrl* refresh_ = nullptr;
  bool historyAllowed_ = false;
  bool showHistory_ = true;
  wxDECLARE_CLASS(ErrorStateFrame);
};

// The frames whose rows are control items: the context menu copies a row
// to the side bar.
class StatusRowsFrame : public StatusTaskFrame {
 public:
  static constexpr int kAddToSidebarId = 6001;

  StatusRowsFrame(InverterDocument* document, wxView* view, wxWindow* parent, const wxString& title, long style,
                  const wxString& name);
  void SetDocument(wxDocument* document) override;
  const status::RowBlock& GetRows() const { return rows_; }
  int GetSelectedItem() const { return selected_; }
  // The row under a point of the rows' panel, selected for the context menu.
  int SelectItemAt(const wxPoint& panelPoint);
  // Posts add2sidebar(<valueid>) of the selected row to the outermost window.
  void PostAddToSidebar();

 protected:
  // Opens the context menu for the row at the point (panel coordinates),
  // at `popupAt` (default: the mouse).
  void ShowRowMenu(const wxPoint& panelPoint, const wxPoint& popupAt);
  void OnAddToSidebar(wxCommandEvent& event);

  status::RowBlock rows_;
  wxWindow* rowsPanel_ = nullptr;
  int selected_ = -1;
};

class ActualValuesFrame : public StatusRowsFrame {
 public:
  static constexpr int kRefreshId = 6002;
  static constexpr int kActivityListenerId = 6003;

  ActualValuesFrame(InverterDocument* document, wxView* view, wxFrame* parent, wxWindowID id, const wxString& title,
                    const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
                    long style = wxDEFAULT_FRAME_STYLE, const wxString& name = wxS("frame"));
  // The view's update of the document: the connection and drive state again.
  void OnUpdate(wxView* sender, wxObject* hint) override;
  void UpdateFrame();
  void OnInternalIdle() override;
  qvx::RefreshTimerCtrl* GetRefreshControl() const { return refresh_; }
  // The actual-value ids per column, as dealt.
  const status::IdColumns& GetActualValueColumns() const { return columns_; }
  void RefreshValues();

 private:
  void CreateLayout();
  void OnRefreshTick(wxCommandEvent& event);
  void OnContextMenu(wxContextMenuEvent& event);

  qvx::RefreshTimerCtrl* refresh_ = nullptr;
  bool firstIdle_ = true;
  status::IdColumns columns_;
  wxDECLARE_CLASS(ActualValuesFrame);
};

class DeviceInfoFrame : public StatusRowsFrame {
 public:
  DeviceInfoFrame(InverterDocument* document, wxView* view, wxFrame* parent, wxWindowID id, const wxString& title,
                  const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
                  long style = wxDEFAULT_FRAME_STYLE, const wxString& name = wxS("frame"));
  bool HasProgramVersion() const { return programVersion_; }

 private:
  void CreateLayout();
  void AddGrid(wxBoxSizer* sizer, const status::IdList& ids, bool line);
  void OnContextMenu(wxContextMenuEvent& event);

  bool programVersion_ = false;
  wxDECLARE_CLASS(DeviceInfoFrame);
};
