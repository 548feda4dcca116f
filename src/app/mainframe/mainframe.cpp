/*
 * Runs a top-level window around one device document: menu, tool bar, timer and document events
 * come in here and act on that document or on the panes. SetDocument attaches a document and
 * resets what was remembered of the last one; UpdateFromDocument then compares the document's
 * state with lastState_ and shows the connecting pane, an empty pane or the full layout. For a
 * completed device document two periodic handlers request fresh values, and OnDocumentNotify
 * reacts to the ids reported. After a change of access level or device information,
 * RebuildMainWindow moves document and view into a new frame and gives up the old one.
 */
#include "app/mainframe/mainframe.h"
#include "app/sidebar/taskbarpanel.h"

#include <wx/app.h>
#include <wx/checkbox.h>
#include <wx/menu.h>
#include <wx/textctrl.h>
#include <wx/toolbar.h>

#include "app/startup/accesslevel.h"
#include "app/views/mainpanel.h"
#include "app/startup/zelmorpc.h"
#include "app/dialogs/accessleveldialog.h"
#include "app/dialogs/aboutdialog.h"
#include "app/views/inverterview.h"
#include "app/mainframe/maintexts.h"
#include "app/dialogs/selectcomportdialog.h"
#include "app/sidebar/sidebarpanel.h"
#include "documents/documenttexts.h"
#include "documents/inverterdocument.h"
#include "model/parameterkeys.h"
#include "qvx/config/qvxappservices.h"
#include "qvx/docview/qvxdocview.h"
#include "qvx/threads/qvxevents.h"
#include "qvx/text/qvxmessage.h"
#include "qvx/text/qvxversion.h"
#include "widgets/bars/statusbar.h"
#include "widgets/windows/windowgeometry.h"

namespace app {

namespace {

// Set early, removed at the end of construction: one multi-line tool tip
// makes the toolkit break every later tool tip at its line separators.
const wxChar* const kLineBreakingTip =
    wxT("This is a very long text with line separators\nto ensure wxWidgets will really break the lines\n")
    wxT("at line separators. Once it worked it will do this\nthroughout he whole programm.");

wxString DisplayName() { return qvx::GetAppDisplayName(); }

constexpr uint32_t kActiveDataSetId = 0x700C2;
// The side bar requests it last in every refresh cycle.
constexpr uint32_t kSideBarCycleId = 0x10002;

}  // namespace

wxIMPLEMENT_DYNAMIC_CLASS(MainFrame, qvx::DocFrame);

// clang-format off
wxBEGIN_EVENT_TABLE(MainFrame, qvx::DocFrame)
  EVT_MENU(MainFrame::kIdImport, MainFrame::OnNotYetAvailable)
  EVT_MENU(MainFrame::kIdConnect, MainFrame::OnConnect)
  EVT_MENU(MainFrame::kIdDisconnectTool, MainFrame::OnDisconnect)
  EVT_MENU(MainFrame::kIdDownloadData, MainFrame::OnDownload)
  EVT_MENU(MainFrame::kIdWriteValues, MainFrame::OnWrite)
  EVT_MENU(MainFrame::kIdReadAll, MainFrame::OnReadParameters)
  EVT_MENU(MainFrame::kIdAutoWriteItem, MainFrame::OnAutoWrite)
  EVT_MENU(MainFrame::kIdCommissioning, MainFrame::OnSelfCommissioning)
  EVT_MENU(MainFrame::kIdFirmwareUpdate, MainFrame::OnFirmwareUpdate)
  EVT_MENU(MainFrame::kIdTftpUpdate, MainFrame::OnDeviceDialog)
  EVT_MENU(MainFrame::kIdFileDownload, MainFrame::OnFileDownload)
  EVT_MENU(MainFrame::kIdLanguageDownload, MainFrame::OnLanguageTextDownload)
  EVT_MENU(MainFrame::kIdCloseDevice, MainFrame::OnCloseDocument)
  EVT_MENU(MainFrame::kIdReset, MainFrame::OnReset)
  EVT_MENU(MainFrame::kIdDisconnectItem, MainFrame::OnDisconnectItem)
  EVT_UPDATE_UI(MainFrame::kIdReset, MainFrame::OnUpdateReset)
  EVT_UPDATE_UI(MainFrame::kIdFactorySettings, MainFrame::OnUpdateFactorySettings)
  EVT_MENU(MainFrame::kIdActualValues, MainFrame::OnViewCommand)
  EVT_MENU(MainFrame::kIdParameter, MainFrame::OnViewCommand)
  EVT_MENU(MainFrame::kIdDeviceInfo, MainFrame::OnViewCommand)
  EVT_MENU(MainFrame::kIdErrorState, MainFrame::OnViewCommand)
  EVT_MENU(MainFrame::kIdControl, MainFrame::OnViewCommand)
  EVT_MENU(MainFrame::kIdOscilloscope, MainFrame::OnViewCommand)
  EVT_MENU(MainFrame::kIdInternalScope, MainFrame::OnViewCommand)
  EVT_MENU(MainFrame::kIdDeveloper, MainFrame::OnViewCommand)
  EVT_MENU(MainFrame::kIdUtilization, MainFrame::OnViewCommand)
  EVT_MENU(MainFrame::kIdMultiPump, MainFrame::OnViewCommand)
  EVT_MENU(MainFrame::kIdParameterAdmin, MainFrame::OnViewCommand)
  EVT_MENU(MainFrame::kIdMmiAdmin, MainFrame::OnViewCommand)
  EVT_MENU(MainFrame::kIdSaveMotor, MainFrame::OnSaveFileCommand)
  EVT_MENU(MainFrame::kIdSaveDownload, MainFrame::OnSaveFileCommand)
  EVT_MENU(MainFrame::kIdAccessLevel, MainFrame::OnAccessLevel)
  EVT_MENU(MainFrame::kIdSaveEtherCat, MainFrame::OnSaveFileCommand)
  EVT_MENU(MainFrame::kIdLanguage, MainFrame::OnLanguage)
  EVT_MENU(MainFrame::kIdProfinetName, MainFrame::OnDeviceDialog)
  EVT_MENU(MainFrame::kIdBluetoothName, MainFrame::OnDeviceDialog)
  EVT_MENU(MainFrame::kIdBluetoothPin, MainFrame::OnDeviceDialog)
  EVT_MENU(MainFrame::kIdDeleteErrorHistory, MainFrame::OnDeviceDialog)
  EVT_MENU(MainFrame::kIdResetEthernetIp, MainFrame::OnDeviceDialog)
  EVT_MENU(MainFrame::kIdFactorySettings, MainFrame::OnFactorySettings)
  EVT_MENU(MainFrame::kIdFileCommand1, MainFrame::OnNotYetAvailable)
  EVT_MENU(MainFrame::kIdFileCommand2, MainFrame::OnNotYetAvailable)
  EVT_MENU(MainFrame::kIdFileCommand3, MainFrame::OnNotYetAvailable)
  EVT_MENU(MainFrame::kIdCheckDeviceTexts, MainFrame::OnCheckDeviceTexts)
  EVT_UPDATE_UI(MainFrame::kIdFileCommand1, MainFrame::OnUpdateNeedsDocument)
  EVT_UPDATE_UI(MainFrame::kIdFileCommand2, MainFrame::OnUpdateNeedsDocument)
  EVT_UPDATE_UI(MainFrame::kIdCheckDeviceTexts, MainFrame::OnUpdateNeedsDocument)
  EVT_MENU(MainFrame::kIdMyControls, MainFrame::OnToggleSideBar)
  EVT_MENU(MainFrame::kIdTaskBarItem, MainFrame::OnToggleTaskBar)
  EVT_MENU(MainFrame::kIdCloseAll, MainFrame::OnCloseAll)
  EVT_MENU(wxID_HELP_CONTENTS, MainFrame::OnDoNothing)
  EVT_MENU(wxID_HELP_INDEX, MainFrame::OnDoNothing)
  EVT_MENU(wxID_ABOUT, MainFrame::OnAbout)
  EVT_MENU(MainFrame::kIdAmortisation, MainFrame::OnAmortisation)
  EVT_MENU(MainFrame::kIdNothing1, MainFrame::OnDoNothing)
  EVT_MENU(MainFrame::kIdNothing2, MainFrame::OnDoNothing)
  EVT_MENU(MainFrame::kIdNothing3, MainFrame::OnDoNothing)
  EVT_CHECKBOX(MainFrame::kIdAutoWriteCheck, MainFrame::OnAutoWriteCheckBox)
  EVT_COMMAND(MainFrame::kIdRefresh, qvxEVT_REFRESH_TIMER, MainFrame::OnRefreshTick)
  EVT_TIMER(MainFrame::kIdStateTimer, MainFrame::OnStateTimer)
  EVT_COMMAND(wxID_ANY, qvxEVT_COMMAND, MainFrame::OnCommandText)
  EVT_COMMAND(MainFrame::kIdDocumentNotify, wxEVT_COMMAND_ENTER, MainFrame::OnDocumentNotify)
  EVT_AUI_PANE_CLOSE(MainFrame::OnPaneClose)
  EVT_SIZE(MainFrame::OnSize)
wxEND_EVENT_TABLE()
// clang-format on

MainFrame::MainFrame() : stateTimer_(this, kIdStateTimer) {}

MainFrame::MainFrame(wxDocManager* manager, const wxString& title)
    : qvx::DocFrame(manager, nullptr, wxID_ANY, title, wxDefaultPosition, wxDefaultSize, wxDEFAULT_FRAME_STYLE,
                    wxT("frame")),
      stateTimer_(this, kIdStateTimer) {
  // The manager has to know its window before any pane can be added to it.
  aui_.SetManagedWindow(this);
  SetToolTip(kLineBreakingTip);
  SetTitle(qvx::ProgramTitle(DisplayName()));
  qvx::SetAppIcon(this);
  SetSize(kDefaultWidth, kDefaultHeight);
  CreateMenuBar();
  // Needs the menu bar made just before, because the visibility of the side bar and task bar is
  // restored into its check marks.
  RestoreWindowState();
  UpdateMenus();
  stateTimer_.Start(kStatePollMs);
  SetMinSize(wxSize(kMinimumWidth, kMinimumHeight));
  UnsetToolTip();
  // Handlers bound at run time are tried before those of the event tables, so OnClose decides
  // before a close handler of a base class.
  Bind(wxEVT_CLOSE_WINDOW, &MainFrame::OnClose, this);
}

MainFrame::~MainFrame() {
  // No tick may reach a window that is being taken apart.
  stateTimer_.Stop();
  // A frame made by the default constructor has no menu bar and nothing to save; the stored bar
  // visibility is read from the menu's check marks.
  if (GetMenuBar() != nullptr) SaveWindowState();
  if (wxDocManager* manager = GetDocumentManager(); manager != nullptr && recentFilesMenu_ != nullptr) {
    // The file history keeps a pointer to the menu, which dies with this frame, so it must be
    // withdrawn while the menu still exists.
    manager->FileHistoryRemoveMenu(recentFilesMenu_);
  }
  // The manager has hooked itself into the frame's event handling and must be detached before the
  // frame is gone.
  aui_.UnInit();
}

// Reuses a main window that has no document and is not on its way out; otherwise it creates one
// and shifts it so that it does not cover the earlier ones.
MainFrame* MainFrame::GetOrCreate(wxDocManager* manager) {
  for (qvx::DocFrame* frame : qvx::DocFrame::GetFrames()) {
    auto* main = dynamic_cast<MainFrame*>(frame);
    if (main != nullptr && main->GetDocument() == nullptr && !main->IsClosing() && !main->closing_) return main;
  }
  auto* frame = new MainFrame(manager, DisplayName());
  // Where the first window opens (whole on the screen), further ones cascade from.
  qvx::PlaceNewFrame(frame);
  // Counted after the new frame was constructed. With three frames in the list the shift is 2 *
  // kCascadeOffset to the right and down, and KeepWindowWhole then deals with a place too near the
  // screen edge.
  const size_t count = qvx::DocFrame::GetFrames().size();
  if (count >= 2) {
    const int offset = kCascadeOffset * static_cast<int>(count - 1);
    const wxPoint at = frame->GetPosition();
    frame->Move(at.x + offset, at.y + offset);
    qvx::KeepWindowWhole(frame);
    qvx::SizeBeforeFirstShow(frame);
  }
  return frame;
}

// Null also for a document of another class, so the handlers here treat such a document like none.
InverterDocument* MainFrame::GetDocument() const {
  return dynamic_cast<InverterDocument*>(qvx::DocFrame::GetDocument());
}

void MainFrame::RestoreWindowState() {
  qvx::RestoreWindowGeometry(this);
  bool sideBar = true;
  bool taskBar = true;
  qvx::ReadWindowConfig(this, wxT("WndSideBar"), &sideBar);
  qvx::ReadWindowConfig(this, wxT("WndTaskBar"), &taskBar);
  // The check marks are the record of the visibility: the toggle handlers act on them and
  // SaveWindowState reads them back.
  if (wxMenuBar* bar = GetMenuBar()) {
    if (bar->FindItem(kIdMyControls)) bar->Check(kIdMyControls, sideBar);
    if (bar->FindItem(kIdTaskBarItem)) bar->Check(kIdTaskBarItem, taskBar);
  }
}

void MainFrame::SaveWindowState() {
  // A batch run closes its windows itself, often before the window manager
  // has put them on the screen, when they still have the toolkit's
  // placeholder place and size; nobody arranged them, so the geometry
  // stored before stays for the next start.
  if (!qvx::GetAppServices().IsBatchMode()) qvx::SaveWindowGeometry(this);
  qvx::WriteWindowConfig(this, wxT("WndSideBar"), IsMenuItemChecked(kIdMyControls));
  qvx::WriteWindowConfig(this, wxT("WndTaskBar"), IsMenuItemChecked(kIdTaskBarItem));
}

// A missing menu bar, a missing item and an item that cannot be checked all give false, the same
// answer as an unchecked item.
bool MainFrame::IsMenuItemChecked(int id) const {
  wxMenuBar* bar = GetMenuBar();
  wxMenuItem* item = bar ? bar->FindItem(id) : nullptr;
  return item != nullptr && item->IsCheckable() && item->IsChecked();
}

bool MainFrame::IsMenuItemEnabled(int id) const {
  wxMenuBar* bar = GetMenuBar();
  wxMenuItem* item = bar ? bar->FindItem(id) : nullptr;
  return item != nullptr && item->IsEnabled();
}

void MainFrame::OnInternalIdle() {
  qvx::DocFrame::OnInternalIdle();
  if (!firstIdle_) return;
  // Cleared before the batch runs, so that an idle pass during the batch does not start it a
  // second time.
  firstIdle_ = false;
  ExecuteBatch();
  // The batch may have closed this window; no pane must be created in it then.
  if (IsBeingDeleted()) return;
  if (GetDocument() == nullptr && centerPanel_ == nullptr) ShowStartPage();
}

// ---------------------------------------------------------------------------
// Current document

void MainFrame::SetDocument(wxDocument* doc) {
  // Has to come before the base call, after which GetDocument no longer returns the old document.
  if (InverterDocument* current = GetDocument()) current->RemoveListener(this);
  qvx::DocFrame::SetDocument(doc);
  // A closing window is only dismantled. The new document is not examined, and no start page or
  // pane is built.
  if (IsClosing()) {
    ClearCenterPane();
    HideSideBar();
    HideTaskBar();
    CloseTaskWindows();
    DestroyToolBar();
    RemoveSelectionMenu();
    RemoveAdministrationMenu();
    return;
  }
  // Forgetting the state makes the next update act on whatever state the document has. A document
  // handed over by RebuildMainWindow may already be complete: its state 10 differs from 0, so its
  // layout is built in the new window.
  lastState_ = 0;
  shownLinkNotice_.clear();
  lastPaneCommand_.clear();
  UpdateMenus();
  InverterDocument* document = GetDocument();
  if (document == nullptr) {
    Enable(true);
    if (qvx::StatusBar* bar = GetMainStatusBar()) {
      bar->RemoveField(kFieldDriveState);
      bar->SetConnectionState(qvx::StatusBar::kNoDevice);
    }
    ShowStartPage();
    return;
  }
  // A complete document gets its layout from the following update, so an empty pane is needed only
  // for the others.
  if (document->GetState() != InverterDocument::kStateComplete) ShowEmptyPane();
}

qvx::StatusBar* MainFrame::GetMainStatusBar() const { return dynamic_cast<qvx::StatusBar*>(GetStatusBar()); }

void MainFrame::UpdateFromDocument() {
  // Building the layout tells the document the auto-write state, which
  // updates its views again: that inner update has nothing to add.
  if (IsClosing() || updating_) return;
  // Set and reset around the call because FollowDocument has several early returns that would
  // otherwise leave the flag set and block later updates.
  updating_ = true;
  FollowDocument();
  updating_ = false;
}

// Brings the window in line with the document: status bar first, then the pane for a changed
// state, then the connection display, and the menus last, when the state handling is done.
void MainFrame::FollowDocument() {
  qvx::StatusBar* bar = GetMainStatusBar();
  InverterDocument* document = GetDocument();
  if (document == nullptr) {
    UpdateMenus();
    if (bar != nullptr) bar->RemoveField(kFieldManual);
    SetTitle(qvx::ProgramTitle(DisplayName()));
    return;
  }
  document->UpdateStatusBar(this);
  if (bar != nullptr) {
    if (wxWindow* manual = bar->FindTextField(kFieldManual)) {
      // This code runs with each update. Without the Unbind another copy of the same binding would
      // be added to the field every time.
      manual->Unbind(wxEVT_LEFT_DCLICK, &MainFrame::OnStateFieldDClick, this);
      manual->Bind(wxEVT_LEFT_DCLICK, &MainFrame::OnStateFieldDClick, this);
    }
  }
  const int state = document->GetState();
  // Panes are built only when the state changes; an update within the same state leaves the centre
  // of the window alone.
  if (state != lastState_) {
    // Stored before the switch, since the failure branch returns early. A further update in the
    // failed state then shows no second message.
    lastState_ = state;
    switch (state) {
      case InverterDocument::kStateFailed:
      case InverterDocument::kStateFailedAuto: {
        // One message: the document's reason (the connect error with the
        // address, the port and the system's reason) follows on its lines.
        wxString text = texts::ErrorCannotLoad().GetText();
        if (!document->GetConnectFailureText().empty()) text << wxT("\n") << document->GetConnectFailureText();
        qvx::ShowErrorMessage(this, text, nullptr, 0x20400);
        wxCommandEvent close(wxEVT_MENU, wxID_CLOSE);
        // Posted, not called: closing at once would take the document away while its own update is
        // still running.
        wxPostEvent(this, close);
        return;
      }
      case InverterDocument::kStateConnecting:
        ShowConnectPane();
        break;
      case InverterDocument::kStateConnected:
        ShowEmptyPane();
        break;
      case InverterDocument::kStateComplete:
        ShowDocumentLayout();
        break;
      default:
        break;
    }
  }
  if (document->IsDevice()) {
    // A drive counts as connected here once its connect passed the
    // identification check: a reconnect may reach another drive, which must
    // not get this document's modified values.
    if (!document->IsDeviceIdentified() && lastState_ != InverterDocument::kStateConnected) {
      if (bar != nullptr) {
        bar->SetConnectionState(qvx::StatusBar::kDisconnected);
        if (wxTextCtrl* field = bar->FindTextField(kFieldDriveState)) document->ShowActualState(field);
      }
    } else if (bar != nullptr) {
      // The status bar still holds the state of the previous update, which is how the step from
      // disconnected to connected is noticed. It must be read before SetConnectionState below
      // overwrites it, and so one reconnect is followed up once.
      if (bar->GetConnectionState() == qvx::StatusBar::kDisconnected &&
          document->GetState() == InverterDocument::kStateComplete && !document->IsAttachingCommThread()) {
        FollowReconnect(document);
      }
      bar->SetConnectionState(qvx::StatusBar::kConnected);
    }
  }
  // What the document has to say about its link (lost, back, written).
  if (document->GetLinkNotice() != shownLinkNotice_) {
    shownLinkNotice_ = document->GetLinkNotice();
    if (GetStatusBar() != nullptr) SetStatusText(shownLinkNotice_, 0);
  }
  if (autoWriteCheck_ != nullptr) autoWriteCheck_->SetValue(document->GetAutoWrite());
  if (wxMenuBar* menus = GetMenuBar()) {
    if (wxMenuItem* item = menus->FindItem(kIdAutoWriteItem); item != nullptr && item->IsEnabled()) {
      item->Check(document->GetAutoWrite());
    }
  }
  UpdateMenus();
}

// Works in a fixed order: pending values are written first, then the check for modified values
// decides on reading again, and the notice naming the written values is set last.
void MainFrame::FollowReconnect(InverterDocument* document) {
  // Auto write: the values changed while the drive was away go to it now,
  // and the log and the status line name them.
  wxString writtenText;
  if (autoWriteCheck_ != nullptr && autoWriteCheck_->IsChecked()) {
    qvx::ParameterIdList written;
    // The ids written are collected and named only when the write reports wxID_OK; otherwise
    // writtenText stays empty and the link notice below is not replaced.
    if (document->WriteToDevice(this, 3, &written) == wxID_OK) {
      const InverterParameterObjectVector* values = document->GetParameterVector();
      // Builds a list such as "Speed = 50 Hz, Mode = 3"; a value without a unit ends after the
      // number, and without a parameter vector only the names appear.
      for (uint32_t id : written) {
        if (!writtenText.empty()) writtenText << wxT(", ");
        writtenText << document->GetParameterDisplayName(id);
        if (values != nullptr) {
          writtenText << wxT(" = ") << values->GetValueText(id, qvx::pkey::kValue, wxString());
          const wxString unit = document->GetParameterUnitText(id, qvx::pkey::kValue);
          if (!unit.empty()) writtenText << wxT(" ") << unit;
        }
      }
    }
  }
  // Back after a loss of the link: what the window shows is read again,
  // unless that would overwrite changes not written (then the status line
  // says the values were not read again).
  if (document->TakeLinkRestored()) {
    if (document->HasModifiedGroup2Or14()) {
      document->SetLinkNotice(DocumentTexts::LinkBackNotRead.GetText());
    } else {
      document->SetLinkNotice(DocumentTexts::LinkBackReading.GetText());
      // Goes through the menu command, and as a posted event, so the reading starts after the
      // running update has finished.
      wxCommandEvent read(wxEVT_MENU, kIdReadAll);
      wxPostEvent(this, read);
    }
  }
  // Replaces a notice set just above, because the document holds a single notice and the written
  // values are the more important news.
  if (!writtenText.empty()) document->SetLinkNotice(DocumentTexts::LinkBackWritten.Format(writtenText));
}

void MainFrame::OpenDevice(const wxString& address) {
  wxDocManager* manager = GetDocumentManager();
  if (manager == nullptr) return;
  manager->CreateDocument(address, wxDOC_SILENT);
  SelectComPortDialog::RememberAddress(this, address);
  // For an address "abc:1" the prefix is "abc", and the entries of the recent files list starting
  // with it are removed, the one just opened included.
  const wxString prefix = address.BeforeFirst(wxT(':'));
  qvx::RemoveHistoryFiles(manager->GetFileHistory(),
                          [&prefix](const wxString& entry) { return entry.StartsWith(prefix); });
}

// ---------------------------------------------------------------------------
// State display

void MainFrame::OnStateTimer(wxTimerEvent& /*event*/) {
  InverterDocument* document = GetDocument();
  // Requests go out only for a complete device document with a view; during connecting the timer
  // keeps ticking without asking for anything.
  if (GetView() != nullptr && document != nullptr && document->IsDevice() &&
      document->GetState() == InverterDocument::kStateComplete) {
    document->RequestParameter(InverterDocument::kIdDriveState);
    if (document->HasParameter(kActiveDataSetId)) document->RequestParameter(kActiveDataSetId);
  }
  // Runs on each tick, also without a document.
  UpdateDriverCommands();
}

void MainFrame::OnRefreshTick(wxCommandEvent& /*event*/) {
  InverterDocument* document = GetDocument();
  // The same conditions as in OnStateTimer: before the state is complete neither the side bar nor
  // the centre panel may request values.
  if (GetView() == nullptr || document == nullptr || !document->IsDevice() ||
      document->GetState() != InverterDocument::kStateComplete) {
    return;
  }
  if (SideBarPanel* sideBar = GetSideBarPanel()) sideBar->RequestValues();
  if (centerPanel_ != nullptr) centerPanel_->Update();
}

void MainFrame::OnDocumentNotify(wxCommandEvent& event) {
  InverterDocument* document = GetDocument();
  qvx::StatusBar* bar = GetMainStatusBar();
  if (document == nullptr || !document->IsDevice() || bar == nullptr) return;
  // The event carries the parameter id as a signed int; the cast restores the unsigned id for the
  // comparisons.
  const auto id = static_cast<uint32_t>(event.GetInt());
  if (id == kSideBarCycleId) {
    if (document->IsDeviceConnected()) bar->ShowActivity();
  } else if (id == InverterDocument::kIdDriveState) {
    if (wxTextCtrl* field = bar->FindTextField(kFieldDriveState)) document->ShowActualState(field);
  }
  if (document->IsDeviceInfoChanged()) {
    // Cleared before the rebuild, so that a later notification does not find the flag still set
    // and rebuild the windows again.
    document->SetDeviceInfoChanged(false);
    // A copy is walked, since each rebuild constructs a new main frame and the set of frames
    // changes during the loop. This window comes last and takes the focus.
    const std::vector<qvx::DocFrame*> frames = qvx::DocFrame::GetFrames();
    for (qvx::DocFrame* frame : frames) {
      auto* main = dynamic_cast<MainFrame*>(frame);
      if (main != nullptr && main != this) main->RebuildMainWindow(false);
    }
    RebuildMainWindow(true);
  }
}

void MainFrame::OnAutoWriteCheckBox(wxCommandEvent& /*event*/) {
  InverterDocument* document = GetDocument();
  if (document == nullptr) return;
  // Without the check box the user has no control over automatic writing, so it is switched off in
  // the document.
  if (autoWriteCheck_ == nullptr) {
    document->SetAutoWrite(false);
    return;
  }
  document->SetAutoWrite(autoWriteCheck_->IsChecked());
  // Values modified before the box was checked are written now. The null argument means that
  // nobody needs the list of ids written, unlike in FollowReconnect.
  if (autoWriteCheck_->IsChecked()) document->WriteToDevice(this, 3, nullptr);
}

void MainFrame::UpdateAccessLevelField() {
  qvx::StatusBar* bar = GetMainStatusBar();
  if (bar == nullptr) return;
  wxTextCtrl* field = bar->AddTextField(kFieldAccessLevel);
  if (field == nullptr) return;
  field->SetToolTip(texts::AccessLevelTip());
  field->SetBackgroundColour(bar->GetBackgroundColour());
  field->Unbind(wxEVT_LEFT_DCLICK, &MainFrame::OnAccessLevelFieldDClick, this);
  field->Bind(wxEVT_LEFT_DCLICK, &MainFrame::OnAccessLevelFieldDClick, this);
  // A level without a name gives null, and the field is then emptied so that it does not show the
  // previous level.
  const qvx::ResText* name = AccessLevels::GetName(ZELMORpc::GetAccessLevel());
  field->SetValue(name != nullptr ? name->GetText() : wxString());
}

void MainFrame::OnAccessLevelFieldDClick(wxMouseEvent& /*event*/) {
  // Sends the menu's own command, so a double click takes the same path as the menu item, with the
  // dialog opened after the mouse event is done.
  wxCommandEvent command(wxEVT_MENU, kIdAccessLevel);
  wxPostEvent(this, command);
}

void MainFrame::OnStateFieldDClick(wxMouseEvent& /*event*/) { ShowControlPane(); }

// ---------------------------------------------------------------------------
// Closing

void MainFrame::OnClose(wxCloseEvent& event) {
  // The base class's document, not the InverterDocument of this class's GetDocument, so a document
  // of another class is closed through the manager too.
  wxDocument* document = qvx::DocFrame::GetDocument();
  if (document != nullptr && !closing_) {
    // Marks the window while the document closes. A second close event arriving meanwhile goes
    // straight to Destroy, and GetOrCreate does not hand this window out.
    closing_ = true;
    wxDocManager* manager = GetDocumentManager();
    // The second argument forces the close: when the event cannot be vetoed, the document may not
    // hold it up.
    const bool closed = manager != nullptr && manager->CloseDocument(document, !event.CanVeto());
    if (closed) {
      Destroy();
      return;
    }
    // The document stays open, so the window must be closable and reusable again.
    closing_ = false;
    event.Veto();
    return;
  }
  Destroy();
}

// Closes the separate windows of the document's views, leaving out this window's view and views
// named InverterViewMain. The first window that refuses ends the loop with false, and those after
// it stay open.
bool MainFrame::CloseTaskWindows() {
  InverterDocument* document = GetDocument();
  if (document == nullptr) return true;
  // A copy: a closing view leaves the document's list.
  const wxList views = document->GetViews();
  for (wxList::compatibility_iterator node = views.GetFirst(); node; node = node->GetNext()) {
    auto* view = static_cast<wxView*>(node->GetData());
    if (view == GetView()) continue;
    if (view->GetViewName() == wxT("InverterViewMain")) continue;
    wxWindow* frame = view->GetFrame();
    if (frame == nullptr) continue;
    if (!frame->Close(false)) return false;
  }
  return true;
}

// ---------------------------------------------------------------------------
// Rebuild

MainFrame* MainFrame::RebuildMainWindow(bool focus) {
  CloseTaskWindows();
  const bool minimized = IsIconized();
  const bool maximized = IsMaximized();
  // Size and position are read only after the window is back to normal, otherwise those of the
  // maximized or minimized window would be copied. Both states are applied to the new window at
  // the end.
  if (minimized) Iconize(false);
  if (maximized) Maximize(false);
  const wxSize size = GetSize();
  const wxPoint position = GetPosition();

  // Constructed directly, because GetOrCreate could return another empty window and would shift a
  // new one.
  auto* next = new MainFrame(GetDocumentManager(), DisplayName());
  next->SetSize(size);
  next->Move(position);
  next->Show();
  if (wxMenuBar* from = GetMenuBar(); from != nullptr && next->GetMenuBar() != nullptr) {
    // The new window restored its check marks from the stored settings; those of this window may
    // have changed since and take precedence.
    for (int id : {kIdTaskBarItem, kIdMyControls}) {
      if (next->GetMenuBar()->FindItem(id)) next->GetMenuBar()->Check(id, IsMenuItemChecked(id));
    }
  }
  if (InverterDocument* document = GetDocument()) {
    HideSideBar();
    HideTaskBar();
    DestroyToolBar();
    // Needed here because the document is later detached through the base class, which skips the
    // removal in this class's SetDocument.
    document->RemoveListener(this);
    // A document of level 3 under access level 2 can be neither saved nor saved under another
    // name; with equal levels both are allowed.
    const bool allowed = document->GetDocumentAccessLevel() <= ZELMORpc::GetAccessLevel();
    document->SetSaveAllowed(allowed);
    document->SetSaveAsAllowed(allowed);
    next->sideBarName_ = sideBarName_;
    wxView* view = GetView();
    if (view != nullptr) {
      // View and frame refer to each other, so both sides are set before the new window receives
      // the document.
      view->SetFrame(next);
      next->SetView(view);
    }
    next->SetDocument(document);
    // SetDocument has reset the remembered state, so this update builds the complete layout in the
    // new window.
    next->UpdateFromDocument();
    SetView(nullptr);
    // The base version on purpose: the override would clear lastPaneCommand_, which is still
    // needed below, and show a start page here. With no document left, OnClose destroys just this
    // window.
    qvx::DocFrame::SetDocument(nullptr);
  }
  if (minimized) next->Iconize(true);
  if (maximized) next->Maximize(true);
  if (focus) next->SetFocus();
  // Repeats the last pane command in the new window once its event loop gets to it; wxQueueEvent
  // takes ownership of the event object.
  if (!lastPaneCommand_.empty()) wxQueueEvent(next, new qvxCommandEvent(lastPaneCommand_));
  wxCommandEvent exit(wxEVT_MENU, wxID_EXIT);
  // Posted, since this method may run inside one of this window's own event handlers, which has to
  // finish first.
  wxPostEvent(this, exit);
  return next;
}

void MainFrame::OnAccessLevel(wxCommandEvent& /*event*/) {
  if (!ChooseAccessLevel(this)) return;
  // The access level belongs to the whole program, so the other main windows are rebuilt as well,
  // before this one.
  const std::vector<qvx::DocFrame*> frames = qvx::DocFrame::GetFrames();
  for (qvx::DocFrame* frame : frames) {
    auto* main = dynamic_cast<MainFrame*>(frame);
    if (main != nullptr && main != this) main->RebuildMainWindow(false);
  }
  RebuildMainWindow(true);
}

// ---------------------------------------------------------------------------
// Small commands

void MainFrame::OnSize(wxSizeEvent& event) {
  FitToolBar();
  for (wxWindow* window : {taskBar_, sideBar_, static_cast<wxWindow*>(centerPanel_)}) {
    if (window != nullptr) window->Refresh(true);
  }
  // Lets the frame's normal size handling run after this handler.
  event.Skip();
}

void MainFrame::OnDoNothing(wxCommandEvent& /*event*/) {}

namespace {

// One row per view command. The meaning of kind depends on parameterView: a mode for
// InverterViewParameter when true, an InverterView::FrameType when false, so equal numbers in two
// rows need not mean the same.
struct ViewCommand {
  int id;
  const wxChar* name;
  int kind;
  bool parameterView;
};

// The first row with the event's id is used, so ids must not repeat. A new row also needs an
// EVT_MENU entry that leads to OnViewCommand.
const ViewCommand kViewCommands[] = {
    {MainFrame::kIdActualValues, wxT("actValues"), 1, false},
    {MainFrame::kIdParameter, wxT("para"), 0, true},
    {MainFrame::kIdDeviceInfo, wxT("deviceInfo"), 2, false},
    {MainFrame::kIdErrorState, wxT("errState"), 3, false},
    {MainFrame::kIdControl, wxT("control"), 0, false},
    {MainFrame::kIdOscilloscope, wxT("oscilOnline"), 4, false},
    {MainFrame::kIdInternalScope, wxT("internalOscilOnline"), 9, false},
    {MainFrame::kIdDeveloper, wxT("Developer"), 5, false},
    {MainFrame::kIdUtilization, wxT("DeviceUtilization"), 7, false},
    {MainFrame::kIdMultiPump, wxT("multipump"), 8, false},
    {MainFrame::kIdParameterAdmin, wxT("paraAdmin"), 1, true},
    {MainFrame::kIdMmiAdmin, wxT("MMIAdmin"), 3, true},
};

}  // namespace

void MainFrame::OnViewCommand(wxCommandEvent& event) {
  for (const ViewCommand& command : kViewCommands) {
    // For example, kIdMmiAdmin reaches the last row and calls OpenParameterView with "MMIAdmin"
    // and 3.
    if (command.id != event.GetId()) continue;
    // One oscilloscope is never shown in the centre and in a frame at once.
    if (GetDocument() != nullptr && ((command.id == kIdOscilloscope && IsScopeDiagramShown()) ||
                                     (command.id == kIdInternalScope && IsInternalScopeDiagramShown()))) {
      ShowEmptyPane();
      if (TaskBarPanel* taskBar = GetTaskBarPanel()) {
        if (command.id == kIdOscilloscope) {
          taskBar->SelectScopeGroup(false);
        } else {
          taskBar->SelectInternalScopeGroup(false);
        }
      }
    }
    if (command.parameterView) {
      OpenParameterView(command.name, command.kind);
    } else {
      OpenView(command.name, command.kind);
    }
    return;
  }
}

void MainFrame::OpenView(const wxString& name, int kind) { OpenTaskView(name, kind, false); }

void MainFrame::OpenParameterView(const wxString& name, int mode) { OpenTaskView(name, mode, true); }

// Keeps one view per name and document: an existing view is brought back from its icon and
// activated, and only a missing one is created.
void MainFrame::OpenTaskView(const wxString& name, int kind, bool parameterView) {
  InverterDocument* document = GetDocument();
  if (document == nullptr) return;
  if (wxView* view = document->FindView(name)) {
    if (auto* frame = dynamic_cast<wxTopLevelWindow*>(view->GetFrame()); frame != nullptr && frame->IsIconized()) {
      frame->Iconize(false);
    }
    view->Activate(true);
    return;
  }
  // The name is not passed on. The next call finds the new view only if the view created for this
  // kind carries the name used in kViewCommands.
  if (parameterView) {
    InverterViewParameter::Create(document, kind);
  } else {
    InverterView::Create(document, static_cast<InverterView::FrameType>(kind));
  }
}

void MainFrame::OnNotYetAvailable(wxCommandEvent& /*event*/) {
  // The command's own dialog or step is not part of this program yet.
}

void MainFrame::OnConnect(wxCommandEvent& /*event*/) {
  wxString address;
  if (SelectComPortDialog::ChooseAddress(this, 0, &address)) OpenDevice(address);
}

void MainFrame::OnDisconnect(wxCommandEvent& event) { OnDisconnectItem(event); }

void MainFrame::OnDisconnectItem(wxCommandEvent& event) {
  InverterDocument* document = GetDocument();
  wxToolBar* tools = GetToolBar();
  wxMenuBar* menus = GetMenuBar();
  // Tool and menu item are changed together below, so nothing happens unless both exist, and the
  // connection stays as it is.
  if (document == nullptr || !document->IsDevice() || tools == nullptr || menus == nullptr) return;
  if (tools->FindById(kIdDisconnectTool) == nullptr || menus->FindItem(kIdDisconnectItem) == nullptr) return;
  // The state comes from whichever of the two was clicked, and the other is brought into line with
  // it.
  const bool on = event.IsChecked();
  tools->ToggleTool(kIdDisconnectTool, on);
  menus->Check(kIdDisconnectItem, on);
  if (on) {
    // Checked means disconnected, so the tips now describe the opposite action, reconnecting.
    tools->SetToolShortHelp(kIdDisconnectTool, texts::TipReconnect());
    tools->SetToolLongHelp(kIdDisconnectTool, texts::HelpReconnect());
    document->CloseCommunication();
  } else {
    tools->SetToolShortHelp(kIdDisconnectTool, texts::TipDisconnect());
    tools->SetToolLongHelp(kIdDisconnectTool, texts::HelpDisconnect());
    document->StartCommunication();
  }
}

void MainFrame::OnToggleSideBar(wxCommandEvent& /*event*/) {
  // The menu has already changed the check mark when this runs, so the mark tells the wanted
  // state, not the previous one.
  if (IsMenuItemChecked(kIdMyControls)) {
    ShowSideBar();
  } else {
    HideSideBar();
  }
}

void MainFrame::OnToggleTaskBar(wxCommandEvent& /*event*/) {
  if (IsMenuItemChecked(kIdTaskBarItem)) {
    ShowTaskBar();
  } else {
    HideTaskBar();
  }
}

void MainFrame::OnPaneClose(wxAuiManagerEvent& event) {
  const wxAuiPaneInfo* pane = event.GetPane();
  const wxString name = pane ? pane->name : wxString();
  // A pane named "SideBar" maps to kIdMyControls and one named "TaskBar" to kIdTaskBarItem; other
  // panes get 0 and are closed by the docking manager itself.
  const int id = name == wxT("SideBar") ? kIdMyControls : name == wxT("TaskBar") ? kIdTaskBarItem : 0;
  if (id == 0) {
    event.Skip();
    return;
  }
  // The manager must not close these two panes on its own; the toggle handlers hide them, as they
  // do for the menu.
  event.Veto();
  // The toggle handler looks at the check mark and not at the event's value, so the mark has to be
  // cleared before the event is handled.
  if (wxMenuBar* menus = GetMenuBar(); menus != nullptr && menus->FindItem(id)) menus->Check(id, false);
  wxCommandEvent toggle(wxEVT_MENU, id);
  toggle.SetInt(0);
  // Posted, so the pane is hidden only after the manager has finished with the close event.
  wxPostEvent(this, toggle);
}

// The result is dropped: when a task window refuses to close, it and those after it simply stay
// open.
void MainFrame::OnCloseAll(wxCommandEvent& /*event*/) { CloseTaskWindows(); }

void MainFrame::OnAbout(wxCommandEvent& /*event*/) {
  AboutDialog dialog(this, wxString(), wxT("frame"));
  dialog.ShowModal();
}

void MainFrame::OnUpdateFactorySettings(wxUpdateUIEvent& event) {
  InverterDocument* document = GetDocument();
  // The property is asked only of a device document; the earlier tests end the expression for a
  // file or an empty window.
  event.Enable(document != nullptr && document->IsDevice() && document->GetPropertyBool(wxT("FactorySettings")));
}

void MainFrame::OnUpdateReset(wxUpdateUIEvent& event) {
  InverterDocument* document = GetDocument();
  event.Enable(document != nullptr && document->IsDevice());
}

void MainFrame::OnUpdateNeedsDocument(wxUpdateUIEvent& event) { event.Enable(GetDocument() != nullptr); }

}  // namespace app
