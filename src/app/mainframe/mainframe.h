#pragma once
// The program's main window: one for each open document (a connected drive
// or an opened file) and one without a document while none is open. It
// carries the menus, the tool bar, the status bar with the connection lamp
// and the access-level field, and the docking panes (centre pane, side bar
// "SideBar" on the right, task bar "TaskBar" on the left), and follows the
// connection state of its document: 5 the connecting pane, 7 an empty
// centre pane, 10 the full layout. A change of language or access level
// replaces the window by a new one (RebuildMainWindow) instead of patching
// it. Run-time class "MainFrame". Main thread only.

#include <wx/aui/framemanager.h>
#include <wx/timer.h>

#include <vector>

#include "qvx/docview/qvxdocview.h"

class InverterDocument;
class MainPanel;
class wxCheckBox;
class wxMenu;
class wxToolBar;
class qvxCommandEvent;

namespace qvx {
class ParameterIdList;
class StatusBar;
}  // namespace qvx

namespace app {

struct BatchJob;
enum class CentrePanelKind;
enum class DocumentMenuKind;
class SideBarPanel;
class TaskBarPanel;

class MainFrame : public qvx::DocFrame {
 public:
  // Command ids of the main window (menu items, tools, controls, timers).
  enum : int {
    kIdConnect = 6001,
    kIdDisconnectTool = 6002,
    kIdReadAll = 6003,
    kIdWriteValues = 6004,
    kIdAutoWriteItem = 6005,
    kIdDownloadData = 6006,
    kIdFileDownload = 6007,
    kIdFactorySettings = 6008,
    kIdActualValues = 6012,
    kIdParameter = 6013,
    kIdErrorState = 6014,
    kIdControl = 6015,
    kIdOscilloscope = 6016,
    kIdInternalScope = 6017,
    kIdDeveloper = 6018,
    kIdUtilization = 6019,
    kIdMultiPump = 6020,
    kIdAmortisation = 6040,
    kIdNothing1 = 6041,
    kIdNothing2 = 6042,
    kIdNothing3 = 6043,
    kFieldProgress = 6044,
    kFieldManual = 6045,
    kFieldDriveState = 6046,
    kFieldAccessLevel = 6047,
    kIdSaveMotor = 8049,
    kIdSaveDownload = 8050,
    kIdImport = 8051,
    kIdRecentFiles = 8052,
    kIdDeviceInfo = 8053,
    kIdParameterAdmin = 8054,
    kIdMmiAdmin = 8055,
    kIdCheckDeviceTexts = 8056,
    kIdCloseDevice = 8057,
    kIdCommissioning = 8058,
    kIdFirmwareUpdate = 8059,
    kIdTftpUpdate = 8060,
    kIdLanguageDownload = 8061,
    kIdReset = 8062,
    kIdDisconnectItem = 8063,
    kIdAccessLevel = 8064,
    kIdLanguage = 8066,
    kIdSaveEtherCat = 8067,
    kIdProfinetName = 8068,
    kIdBluetoothName = 8069,
    kIdBluetoothPin = 8070,
    kIdDeleteErrorHistory = 8071,
    kIdResetEthernetIp = 8072,
    kIdFileCommand1 = 8073,
    kIdFileCommand2 = 8074,
    kIdFileCommand3 = 8075,
    kIdMyControls = 8076,
    kIdTaskBarItem = 8077,
    kIdCloseAll = 8078,
    kIdManuals = 8079,
    kIdFirstManual = 8080,
    // The Tools submenu itself; its entries take kIdTools + n.
    kIdToolsMenu = 8180,
    kIdRefresh = 8181,
    kIdAutoWriteCheck = 8182,
    kIdDocumentNotify = 8183,
    kIdStateTimer = 8184,
    kIdTools = 8185,
  };

  static constexpr int kDefaultWidth = 1000;
  static constexpr int kDefaultHeight = 700;
  static constexpr int kMinimumWidth = 700;
  static constexpr int kMinimumHeight = 500;
  // A further main window is placed this much right and down per window.
  static constexpr int kCascadeOffset = 30;
  static constexpr int kStatePollMs = 1000;

  // Dynamic creation: no window, members initialised only.
  MainFrame();
  // Builds the window (menus, status bar, restored geometry, timer); shows
  // nothing: the creator shows it.
  MainFrame(wxDocManager* manager, const wxString& title);
  ~MainFrame() override;

  // The first main window without a document, in creation order; else a new
  // one, moved kCascadeOffset x (n - 1) right and down when n >= 2 windows
  // exist then. Shows nothing.
  static MainFrame* GetOrCreate(wxDocManager* manager);

  // The current document as the program's document; null when none.
  InverterDocument* GetDocument() const;
  // Makes a document current (null: none). See the class comment.
  void SetDocument(wxDocument* doc) override;

  // The batch job the first idle call runs (not owned; null: none).
  void SetBatchJob(const BatchJob* job) { batchJob_ = job; }
  const BatchJob* GetBatchJob() const { return batchJob_; }
  // Runs the handed batch job with the batch run's engine while the log
  // pane shows; without a job and outside batch mode nothing. Afterwards,
  // with the batch switch, every main window closes; without it the log
  // pane goes and the job is cleared.
  void ExecuteBatch();
  // The centre pane "Log" with the program log.
  void ShowLogPane();

  // Called by the document's main view on every update and when it closes.
  void UpdateFromDocument();
  // Opens the task view of that name of the current document, or brings
  // the open one forward.
  void OpenView(const wxString& name, int kind);
  void OpenParameterView(const wxString& name, int mode);
  // Opens a device document for the address and remembers the address.
  void OpenDevice(const wxString& address);

  // ---- Command texts ---------------------------------------------------------
  // Runs one command text ("parameterpanel(3)", "add2sidebar(131073)", ...);
  // unknown names do nothing. The window's qvxCommandEvent handler calls it
  // while a document is current.
  void RunCommandText(const wxString& text);
  // Checks "&My Controls" and shows the side bar unless one is shown (it is
  // built only while that item is enabled).
  void ShowSideBarForCommand();
  // Opens a device document for the address under the main family's scheme
  // ("serial.spf", or "tcp.spf"), other parts kept, and drops every device
  // address from the recent files.
  void ConnectFoundDevice(const wxString& address);
  // The address under the main family's scheme: "serial.spf", or "tcp.spf"
  // for a TCP address; port, bus address, baud rate, Bluetooth mark and
  // options unchanged (a plain port name becomes the port).
  static wxString MainFamilyAddress(const wxString& address);

  // ---- Menus ---------------------------------------------------------------
  void CreateMenuBar();
  void UpdateMenus();
  void UpdateDriverCommands();
  void ShowSelectionMenu();
  void RemoveSelectionMenu();
  void ShowAdministrationMenu();
  void RemoveAdministrationMenu();
  void ShowOscilloscopeMenu();
  void RemoveOscilloscopeMenu();
  void ShowInternalScopeMenu();
  void RemoveInternalScopeMenu();
  void ShowParameterMenu();
  void RemoveParameterMenu();
  const std::vector<wxString>& GetManualFiles() const { return manualFiles_; }
  const std::vector<wxString>& GetToolEntries() const { return toolEntries_; }
  // The full path of a tool's program: an absolute path as written, a
  // relative one taken from the program's folder; empty when a relative
  // one leads out of the "developer" folder.
  static wxString ResolveToolProgram(const wxString& command);

  // ---- Tool bar ------------------------------------------------------------
  void BuildToolBar();
  void DestroyToolBar();
  wxCheckBox* GetAutoWriteCheckBox() const { return autoWriteCheck_; }
  // Shows the tools' labels under their icons while the whole bar fits the
  // window's width with them, else the icons alone (their tool tips name
  // them), so that every tool and control stays reachable in a narrow window.
  void FitToolBar();

  // ---- Panes ---------------------------------------------------------------
  void ClearCenterPane();
  void ShowStartPage();
  void ShowEmptyPane();
  void ShowConnectPane();
  void ShowSchematicPane();
  void ShowDocumentLayout();
  void ShowParameterPane(long group);
  void ShowActualValuesPane();
  void ShowErrorStatePane();
  void ShowControlPane();
  void ShowDeveloperPane();
  void ShowSimulationPane();
  void ShowDeviceUtilizationPane();
  void ShowMultiPumpPane();
  // The oscilloscope diagrams of the document in the centre; nothing
  // without its oscilloscope.
  void ShowScopePane();
  void ShowInternalScopePane();
  // Asks the frame of the first task view of that name to close (false:
  // none, or it refused).
  bool CloseView(const wxString& name);
  // Whether the centre pane shows the PC-side or the device-side
  // oscilloscope diagram (a panel of that class or one derived from it).
  bool IsScopeDiagramShown() const;
  bool IsInternalScopeDiagramShown() const;
  // Puts the control panel of the oscilloscope the centre pane shows into
  // the task bar, unless the task bar is missing or holds one already.
  void ShowScopeControlPanel();
  void ShowInternalScopeControlPanel();
  void ShowSideBar();
  void HideSideBar();
  void ShowTaskBar();
  void HideTaskBar();
  // The centre panel and the window docked for it (null when none), and
  // its pane name.
  MainPanel* GetCenterPanel() const { return centerPanel_; }
  wxWindow* GetCenterWindow() const;
  wxString GetCenterPaneName() const { return centerPaneName_; }
  wxWindow* GetSideBar() const { return sideBar_; }
  wxWindow* GetTaskBar() const { return taskBar_; }
  // The same panels as their classes (null when hidden).
  SideBarPanel* GetSideBarPanel() const;
  TaskBarPanel* GetTaskBarPanel() const;
  wxAuiManager& GetPaneManager() { return aui_; }

  // ---- State display and rebuild ---------------------------------------------
  qvx::StatusBar* GetMainStatusBar() const;
  void UpdateAccessLevelField();
  // Replaces this window by a new one for the same document manager, which
  // takes over the document, geometry and window states; this one closes.
  // Returns the new window.
  MainFrame* RebuildMainWindow(bool focus);
  // Asks every task window of the document to close, in view order; false
  // when one refused (the rest stay open).
  bool CloseTaskWindows();
  const wxString& GetLastPaneCommand() const { return lastPaneCommand_; }
  void SetLastPaneCommand(const wxString& text) { lastPaneCommand_ = text; }
  const wxString& GetSideBarName() const { return sideBarName_; }
  void SetSideBarName(const wxString& name) { sideBarName_ = name; }
  int GetLastDocumentState() const { return lastState_; }
  wxTimer& GetStateTimer() { return stateTimer_; }

  // The idle step: the first call runs the batch job and shows the start
  // page when there is no document and no centre pane.
  void OnInternalIdle() override;

  // True when the brand's vendor text, in lower case, is "kalvor": that
  // brand offers the control window only from access level 3 on.
  static bool IsRestrictedVendor();

 private:
  // Whether the centre panel keeps the side bar's refresh running.
  bool CenterUsesSideBar() const;
  void OpenTaskView(const wxString& name, int kind, bool parameterView);
  // The steps of UpdateFromDocument.
  void FollowDocument();
  // The document is back connected and complete after the lamp showed it
  // disconnected: the auto write and, after a lost link, the new read.
  void FollowReconnect(InverterDocument* document);
  void RestoreWindowState();
  void SaveWindowState();
  void ReadToolsFile();
  void ListManualFiles();
  bool IsMenuItemChecked(int id) const;
  bool IsMenuItemEnabled(int id) const;
  // Docks the panel's pane window under the pane name (the common steps);
  // a null panel (its library is not built) docks an empty one.
  void DockCenter(MainPanel* panel, const wxString& paneName);
  void ShowSchematic(const wxString& file, InverterDocument* document);
  void ShowCentrePanel(CentrePanelKind kind, const wxString& paneName);
  void ShowDocumentMenu(DocumentMenuKind kind, wxMenu*& member, const wxString& title);

  // Command handlers.
  void OnClose(wxCloseEvent& event);
  void OnSize(wxSizeEvent& event);
  void OnViewCommand(wxCommandEvent& event);
  void OnDoNothing(wxCommandEvent& event);
  void OnNotYetAvailable(wxCommandEvent& event);
  void OnConnect(wxCommandEvent& event);
  void OnReadParameters(wxCommandEvent& event);
  void OnWrite(wxCommandEvent& event);
  void OnDownload(wxCommandEvent& event);
  void OnAutoWrite(wxCommandEvent& event);
  void OnSelfCommissioning(wxCommandEvent& event);
  void OnCloseDocument(wxCommandEvent& event);
  // The device-setting dialogs (PROFINET and Bluetooth names, Bluetooth
  // PIN, error history, EtherNet/IP reset, TFTP update) for the document.
  void OnDeviceDialog(wxCommandEvent& event);
  void OnFactorySettings(wxCommandEvent& event);
  // A drive of the main family gets the writable parameters of its
  // factory-settings file; one of the second family resets its parameter
  // set and is read again.
  void ResetToFactoryFile();
  void ResetParameterSet();
  void OnReset(wxCommandEvent& event);
  void OnCheckDeviceTexts(wxCommandEvent& event);
  void OnAmortisation(wxCommandEvent& event);
  // Saving the document as a motor, parameter-update or EtherCAT file.
  void OnSaveFileCommand(wxCommandEvent& event);
  void ShowScopeControlPanel(bool internal);
  void OnFileDownload(wxCommandEvent& event);
  void OnFirmwareUpdate(wxCommandEvent& event);
  void OnLanguageTextDownload(wxCommandEvent& event);
  // A new user-interface language: texts and description tables reloaded,
  // every main window rebuilt.
  void OnLanguage(wxCommandEvent& event);
  // The download of a file: the main window takes a new drive document with
  // the written parameters in place of the file, which closes unasked, and
  // connects it to the address.
  void ReplaceFileByDrive(InverterDocument* file, const qvx::ParameterIdList& written, const wxString& address);
  void OnDisconnect(wxCommandEvent& event);
  void OnDisconnectItem(wxCommandEvent& event);
  void OnAccessLevel(wxCommandEvent& event);
  void OnToggleSideBar(wxCommandEvent& event);
  void OnToggleTaskBar(wxCommandEvent& event);
  void OnCloseAll(wxCommandEvent& event);
  void OnAbout(wxCommandEvent& event);
  void OnPaneClose(wxAuiManagerEvent& event);
  void OnUpdateFactorySettings(wxUpdateUIEvent& event);
  void OnUpdateReset(wxUpdateUIEvent& event);
  void OnUpdateNeedsDocument(wxUpdateUIEvent& event);
  void OnAutoWriteCheckBox(wxCommandEvent& event);
  void OnRefreshTick(wxCommandEvent& event);
  void OnStateTimer(wxTimerEvent& event);
  void OnCommandText(wxCommandEvent& event);
  void OnDocumentNotify(wxCommandEvent& event);
  void OnAccessLevelFieldDClick(wxMouseEvent& event);
  void OnStateFieldDClick(wxMouseEvent& event);
  void OnOpenManual(wxCommandEvent& event);
  void OnTool(wxCommandEvent& event);
  // Starts the tool's program (wxEXEC_SYNC: waits for its end); a failure
  // to start is reported. False when it did not start.
  bool RunTool(const wxString& command, int flags);

  bool firstIdle_ = true;
  bool closing_ = false;
  bool updating_ = false;
  std::vector<wxString> manualFiles_;
  std::vector<wxString> toolEntries_;
  wxMenu* recentFilesMenu_ = nullptr;
  wxMenu* selectionMenu_ = nullptr;
  wxMenu* administrationMenu_ = nullptr;
  wxMenu* oscilloscopeMenu_ = nullptr;
  wxMenu* internalScopeMenu_ = nullptr;
  wxMenu* parameterMenu_ = nullptr;
  MainPanel* centerPanel_ = nullptr;
  wxWindow* centerPaneWindow_ = nullptr;
  wxString centerPaneName_;
  wxWindow* sideBar_ = nullptr;
  wxWindow* taskBar_ = nullptr;
  wxAuiManager aui_;
  int lastState_ = 0;
  // The document's link notice last put into the status line.
  wxString shownLinkNotice_;
  wxTimer stateTimer_;
  wxCheckBox* autoWriteCheck_ = nullptr;
  int toolBarLabelledWidth_ = 0;  // px, the bar's width with its labels
  wxString lastPaneCommand_;
  wxString sideBarName_;
  const BatchJob* batchJob_ = nullptr;

  wxDECLARE_DYNAMIC_CLASS(MainFrame);
  wxDECLARE_EVENT_TABLE();
};

}  // namespace app
