// The main window's docking panes: one centre pane at a time, the side bar
// on the right and the task bar on the left, the start page, the layout for
// a document whose data is complete, and the finding or making of the main
// window for a new document.

#include <wx/menu.h>
#include <wx/panel.h>
#include <wx/settings.h>
#include <wx/toolbar.h>

#include "app/mainframe/connectingpanel.h"
#include "app/mainframe/maindocumentkind.h"
#include "app/mainframe/dockedpane.h"
#include "app/mainframe/mainframe.h"
#include "app/views/mainpanel.h"
#include "app/mainframe/maintexts.h"
#include "app/sidebar/sidebarpanel.h"
#include "app/sidebar/taskbarpanel.h"
#include "app/startup/windowfactories.h"
#include "documents/inverterdocument.h"
#include "qvx/values/qvxcallstring.h"
#include "qvx/docview/qvxmenu.h"
#include "qvx/config/qvxwindowconfig.h"
#include "widgets/bars/statusbar.h"
#include "widgets/windows/windowgeometry.h"

namespace app {

namespace {

constexpr uint32_t kSideBarCycle = 0x10002;

}  // namespace

wxWindow* MainFrame::GetCenterWindow() const { return centerPaneWindow_; }

// ShowSideBar stores a SideBarPanel in sideBar_, so the cast needs no run-time check; a null
// sideBar_ comes back as null.
SideBarPanel* MainFrame::GetSideBarPanel() const { return static_cast<SideBarPanel*>(sideBar_); }

TaskBarPanel* MainFrame::GetTaskBarPanel() const { return static_cast<TaskBarPanel*>(taskBar_); }

// Also false when no centre panel is docked, which is why HideSideBar tests centerPanel_
// separately.
bool MainFrame::CenterUsesSideBar() const { return centerPanel_ != nullptr && centerPanel_->UsesSideBar(); }

// Must run before each DockCenter, which overwrites the three centre fields without releasing what
// they held. The scope and parameter menus belong to the old page and go with it.
void MainFrame::ClearCenterPane() {
  RemoveOscilloscopeMenu();
  RemoveInternalScopeMenu();
  RemoveParameterMenu();
  if (centerPanel_ != nullptr) {
    // The manager keeps a plain window pointer, so the pane is detached while its window still
    // exists; a later aui_.Update() would otherwise lay out a destroyed window.
    aui_.DetachPane(centerPaneWindow_);
    centerPanel_->SetDocument(nullptr);
    centerPanel_->Destroy();
    centerPanel_ = nullptr;
    centerPaneWindow_ = nullptr;
    centerPaneName_.clear();
  }
  // Outside the test above, so a control panel leaves the task bar even when no centre panel was
  // docked.
  if (TaskBarPanel* taskBar = GetTaskBarPanel()) taskBar->RemoveControlPanel(true);
}

namespace {

// The centre pane of a panel that is not part of the program yet: empty, in
// the workspace colour.
class EmptyCentrePanel : public MainPanel {
 public:
  EmptyCentrePanel(InverterDocument* document, wxWindow* parent) : MainPanel(document, parent, wxT("panel")) {
    SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_APPWORKSPACE));
  }
  void Update() override {}
  wxWindow* GetPaneWindow() override { return this; }
};

}  // namespace

// Expects an empty centre. AddPane only registers the window; the layout changes with
// aui_.Update().
void MainFrame::DockCenter(MainPanel* panel, const wxString& paneName) {
  // Null arrives when a window factory is not set, as in ShowSchematic and ShowParameterPane; the
  // empty panel keeps the centre filled under the same pane name.
  if (panel == nullptr) panel = new EmptyCentrePanel(GetDocument(), this);
  centerPanel_ = panel;
  centerPaneWindow_ = panel->GetPaneWindow();
  centerPaneName_ = paneName;
  aui_.AddPane(centerPaneWindow_, wxAuiPaneInfo().CenterPane().Name(paneName));
  centerPaneWindow_->Show();
  panel->Show();
  aui_.Update();
  UpdateMenus();
  Refresh();
  // The keyboard starts on the new page's first control unless the user
  // is working elsewhere in the window (a task-bar entry, the side bar).
  wxWindow* focus = wxWindow::FindFocus();
  // True only for a focus inside this frame but outside both the centre pane and the status bar.
  // With the focus on a task bar entry it is true and the focus stays; with no focus, or one in
  // another top-level window, it is false and the new page takes the keyboard.
  const bool elsewhere = focus != nullptr && qvx::GetTopLevelParent(focus) == this &&
                         !centerPaneWindow_->IsDescendant(focus) &&
                         (GetStatusBar() == nullptr || !GetStatusBar()->IsDescendant(focus));
  if (!elsewhere) {
    if (wxWindow* first = qvx::FindFirstKeyboardControl(centerPaneWindow_)) first->SetFocus();
  }
}

// Does not clear the centre itself, so callers do that first. An empty file name and a null
// document are both passed on to the factory, as ShowEmptyPane does.
void MainFrame::ShowSchematic(const wxString& file, InverterDocument* document) {
  const WindowFactories::SchematicPanel& factory = GetWindowFactories().schematicPanel;
  DockCenter(factory ? factory(file, document, this, wxT("panel")) : nullptr, wxT("Schematic"));
}

// Hiding the two bars destroys them after saving their layout, and DestroyToolBar saves the
// auto-write choice, so all three can be rebuilt as they were for the next document.
void MainFrame::ShowStartPage() {
  ClearCenterPane();
  HideSideBar();
  HideTaskBar();
  DestroyToolBar();
  RemoveSelectionMenu();
  RemoveAdministrationMenu();
  if (qvx::StatusBar* bar = GetMainStatusBar()) {
    bar->RemoveField(kFieldProgress);
    bar->RemoveField(kFieldManual);
  }
  ShowSchematic(wxT("schematics/welcome.xml"), nullptr);
}

void MainFrame::ShowEmptyPane() {
  ClearCenterPane();
  ShowSchematic(wxString(), nullptr);
}

// The centre is cleared before the document is tested, so without a document it stays bare, with
// no pane docked at all.
void MainFrame::ShowSchematicPane() {
  ClearCenterPane();
  InverterDocument* document = GetDocument();
  if (document == nullptr) return;
  ShowSchematic(document->GetSchematic().GetFullPath(), document);
}

void MainFrame::ShowConnectPane() {
  ClearCenterPane();
  if (GetDocument() == nullptr) return;
  DockCenter(new MainPanelConnect(GetDocument(), this, wxT("panel")), wxT("Connect"));
}

// Shared path of the simple pages below. A null document is handed on as it is, and a null result
// becomes the empty panel in DockCenter.
void MainFrame::ShowCentrePanel(CentrePanelKind kind, const wxString& paneName) {
  ClearCenterPane();
  DockCenter(CreateCentrePanel(kind, GetDocument(), this, wxT("panel")), paneName);
}

void MainFrame::ShowActualValuesPane() { ShowCentrePanel(CentrePanelKind::kActualValues, wxT("ActualValues")); }
void MainFrame::ShowErrorStatePane() { ShowCentrePanel(CentrePanelKind::kErrorState, wxT("ErrorState")); }
void MainFrame::ShowControlPane() { ShowCentrePanel(CentrePanelKind::kControl, wxT("Control")); }
void MainFrame::ShowDeveloperPane() { ShowCentrePanel(CentrePanelKind::kDeveloper, wxT("Developer")); }
void MainFrame::ShowSimulationPane() { ShowCentrePanel(CentrePanelKind::kSimulation, wxT("Simulation")); }
void MainFrame::ShowDeviceUtilizationPane() {
  ShowCentrePanel(CentrePanelKind::kDeviceUtilization, wxT("DeviceUtilization"));
}
void MainFrame::ShowMultiPumpPane() { ShowCentrePanel(CentrePanelKind::kMultiPump, wxT("MultiPump")); }

void MainFrame::ShowScopePane() {
  InverterDocument* document = GetDocument();
  // Tested before anything is cleared, so a document without an oscilloscope leaves the present
  // page in place.
  if (document == nullptr || !document->HasOscilloscope()) return;
  ClearCenterPane();
  // The result is ignored: if the separate window refuses to close, the pane is docked all the
  // same.
  CloseView(wxT("oscilOnline"));
  DockCenter(CreateCentrePanel(CentrePanelKind::kOscilloscopeDiagram, document, this, wxT("OscilloscopeDiagramPanel")),
             wxT("Scope"));
  ShowOscilloscopeMenu();
  // DockCenter has already updated the menus, but at that time the oscilloscope menu was not there
  // yet.
  UpdateMenus();
  ShowScopeControlPanel();
}

void MainFrame::ShowInternalScopePane() {
  InverterDocument* document = GetDocument();
  if (document == nullptr || !document->HasInternalScope()) return;
  ClearCenterPane();
  CloseView(wxT("internalOscilOnline"));
  DockCenter(CreateCentrePanel(CentrePanelKind::kInternalOscilloscopeDiagram, document, this,
                               wxT("InternalOscilloscopeDiagramPanel")),
             wxT("InternalScope"));
  ShowInternalScopeMenu();
  UpdateMenus();
  ShowInternalScopeControlPanel();
}

// False means that there is no document, that no view of this name has a frame, or that the frame
// refused: Close(false) lets it veto.
bool MainFrame::CloseView(const wxString& name) {
  InverterDocument* document = GetDocument();
  if (document == nullptr) return false;
  const wxList views = document->GetViews();
  for (wxList::compatibility_iterator node = views.GetFirst(); node; node = node->GetNext()) {
    auto* view = static_cast<wxView*>(node->GetData());
    // Leaves the loop at once, because closing the frame may delete the view; neither it nor the
    // node is touched afterwards.
    if (view->GetViewName() == name && view->GetFrame() != nullptr) return view->GetFrame()->Close(false);
  }
  return false;
}

void MainFrame::ShowParameterPane(long group) {
  ClearCenterPane();
  const WindowFactories::ParameterPanel& factory = GetWindowFactories().parameterPanel;
  DockCenter(factory ? factory(static_cast<int>(group), GetDocument(), this, wxT("panel")) : nullptr,
             wxT("Parameter"));
  if (TaskBarPanel* taskBar = GetTaskBarPanel()) taskBar->SelectParameterGroup();
  ShowParameterMenu();
}

// The order matters. The tool bar and the menus come first, because ShowSideBar enables the
// refresh control and both side panes ask the menu items whether to appear. The centre comes last,
// so that the task bar exists when ShowScopePane calls ShowScopeControlPanel.
void MainFrame::ShowDocumentLayout() {
  InverterDocument* doc = GetDocument();
  if (doc != nullptr && doc->IsDevice()) {
    if (qvx::StatusBar* bar = GetMainStatusBar()) {
      bar->RemoveField(kFieldAccessLevel);
      if (wxTextCtrl* state = bar->AddTextField(kFieldDriveState)) doc->ShowActualState(state);
      UpdateAccessLevelField();
    }
    doc->AddListener(this, kIdDocumentNotify, kSideBarCycle);
    doc->AddListener(this, kIdDocumentNotify, InverterDocument::kIdDriveState);
  }
  BuildToolBar();
  ShowSelectionMenu();
  ShowAdministrationMenu();
  UpdateMenus();
  ShowSideBar();
  ShowTaskBar();
  aui_.Update();
  Refresh();
  // The calls on doc below rely on oscilloscopeFile being false for a null document.
  if (DocumentKind::Of(doc).oscilloscopeFile) {
    if (doc->HasOscilloscope()) {
      ShowScopePane();
    } else {
      ShowInternalScopePane();
    }
  } else {
    ShowSchematicPane();
  }
  aui_.Update();
  Refresh();
}

void MainFrame::HideSideBar() {
  if (sideBar_ == nullptr) return;
  wxAuiPaneInfo& pane = aui_.GetPane(sideBar_);
  if (pane.IsOk()) {
    // Saved only while shown: the saved string includes the hidden state, and loading it would
    // bring the next side bar up invisible.
    if (pane.IsShown()) qvx::WriteWindowConfig(this, wxT("Sidebar"), aui_.SavePaneInfo(pane));
    // Removes the manager's entry, so the reference pane must not be used after this.
    aui_.DetachPane(sideBar_);
    aui_.Update();
  }
  GetSideBarPanel()->DetachDocument();
  sideBar_->Destroy();
  sideBar_ = nullptr;
  // The refresh control is greyed only when a docked centre panel does not use the side bar. With
  // no centre panel, as in ShowStartPage, it is left alone.
  if (wxToolBar* tools = GetToolBar();
      tools != nullptr && tools->FindControl(kIdRefresh) != nullptr && centerPanel_ != nullptr &&
      !CenterUsesSideBar()) {
    tools->FindControl(kIdRefresh)->Enable(false);
  }
}

// Always builds a new panel. HideSideBar first saves the old one's layout, which is read back
// below; if the menu item is disabled or unchecked, the method ends there with no side bar.
void MainFrame::ShowSideBar() {
  HideSideBar();
  UpdateMenus();
  if (!IsMenuItemEnabled(kIdMyControls) || !IsMenuItemChecked(kIdMyControls)) return;
  if (wxToolBar* tools = GetToolBar(); tools != nullptr && tools->FindControl(kIdRefresh) != nullptr) {
    tools->FindControl(kIdRefresh)->Enable(true);
  }
  auto* panel = new SideBarPanel(GetDocument(), this, wxID_ANY, wxDefaultPosition, wxSize(0, 0), 0, wxT("panel"));
  if (!sideBarName_.empty()) panel->SetName(sideBarName_);
  sideBar_ = panel;
  aui_.AddPane(panel, wxAuiPaneInfo().Name(wxT("SideBar")).Right().Layer(1).Position(1));
  wxAuiPaneInfo& pane = aui_.GetPane(panel);
  if (wxString layout; qvx::ReadWindowConfig(this, wxT("Sidebar"), &layout)) aui_.LoadPaneInfo(layout, pane);
  // Set after LoadPaneInfo, because the saved string carries its own name, caption and flags and
  // would overwrite them. Saved data thus decides the place and size, while these settings hold
  // for every start.
  pane.Name(wxT("SideBar"))
      .Caption(texts::SideBarTitle())
      .CloseButton(true)
      .TopDockable(false)
      .BottomDockable(false)
      .LeftDockable(true)
      .RightDockable(true)
      .BestSize(panel->GetBestSize());
  panel->Show();
  aui_.Update();
  // Wide enough for its widest item, whatever the dock would give it.
  FitDockedPane(panel);
}

void MainFrame::HideTaskBar() {
  if (taskBar_ == nullptr) return;
  wxAuiPaneInfo& pane = aui_.GetPane(taskBar_);
  if (pane.IsOk()) {
    // The key comes from the panel, so an oscilloscope file and an ordinary document each keep a
    // layout of their own.
    if (pane.IsShown()) qvx::WriteWindowConfig(this, GetTaskBarPanel()->GetConfigKey(), aui_.SavePaneInfo(pane));
    aui_.DetachPane(taskBar_);
    aui_.Update();
  }
  GetTaskBarPanel()->DetachDocument();
  taskBar_->Destroy();
  taskBar_ = nullptr;
}

void MainFrame::ShowTaskBar() {
  HideTaskBar();
  const bool scopeFile = DocumentKind::Of(GetDocument()).oscilloscopeFile;
  UpdateMenus();
  // An oscilloscope file ignores the menu item: with it unchecked, an ordinary document gets no
  // task bar but the oscilloscope file still does.
  if (!scopeFile && (!IsMenuItemEnabled(kIdTaskBarItem) || !IsMenuItemChecked(kIdTaskBarItem))) return;
  if (GetDocument() == nullptr) return;
  auto* panel = new TaskBarPanel(GetDocument(), this, wxT("panel"));
  // Needed before the layout is read below, and again when HideTaskBar saves it.
  panel->SetConfigKey(scopeFile ? wxT("ScopeControl") : wxT("Taskbar"));
  taskBar_ = panel;
  // ShowParameterPane selects the group only in a task bar that exists at that time; a newly built
  // one catches up here.
  if (qvx::CallString(lastPaneCommand_).GetName() == wxT("parameterpanel")) panel->SelectParameterGroup();
  aui_.AddPane(panel, wxAuiPaneInfo().Name(wxT("TaskBar")).Left().Layer(1).Position(1));
  wxAuiPaneInfo& pane = aui_.GetPane(panel);
  if (wxString layout; qvx::ReadWindowConfig(this, panel->GetConfigKey(), &layout)) aui_.LoadPaneInfo(layout, pane);
  pane.Name(wxT("TaskBar")).TopDockable(false).BottomDockable(false).LeftDockable(true);
  if (scopeFile) {
    // Without gripper and caption the user has nothing to drag the pane by and no close button to
    // press.
    pane.Gripper(false).CaptionVisible(false);
  } else {
    pane.Caption(texts::TaskBarTitle()).CaptionVisible(true).CloseButton(true).RightDockable(true);
  }
  // Both calls come before GetBestSize, so that whatever they add to the panel counts in the size
  // of the pane.
  ShowScopeControlPanel();
  ShowInternalScopeControlPanel();
  pane.BestSize(panel->GetBestSize());
  panel->Show();
  aui_.Update();
}

}  // namespace app
