// The main window's docking panes: one centre pane at a time, the side bar
// on the right and the task bar on the left, the start page, the layout for
// a document whose data is complete, and the finding or making of the main
// window for a new document.

#include <wx/menu.h>
#include <wx/panel.h>
#include <wx/settings.h>
#include <wx/toolbar.h>

#include "app/maindocumentkind.h"
#include "app/mainframe.h"
#include "app/maintexts.h"
#include "documents/inverterdocument.h"
#include "qvx/qvxmenu.h"
#include "qvx/qvxwindowconfig.h"
#include "widgets/statusbar.h"

namespace app {

namespace {

constexpr uint32_t kSideBarCycle = 0x10002;

}  // namespace

wxWindow* MainFrame::GetCenterWindow() const { return centerPanel_; }

bool MainFrame::CenterUsesSideBar() const { return false; }

void MainFrame::ClearCenterPane() {
  RemoveOscilloscopeMenu();
  RemoveInternalScopeMenu();
  RemoveParameterMenu();
  if (centerPanel_ != nullptr) {
    aui_.DetachPane(centerPaneWindow_);
    centerPaneWindow_->Destroy();
    centerPanel_ = nullptr;
    centerPaneWindow_ = nullptr;
    centerPaneName_.clear();
  }
}

void MainFrame::DockCenter(wxWindow* panel, wxWindow* paneWindow, const wxString& paneName) {
  centerPanel_ = panel;
  centerPaneWindow_ = paneWindow;
  centerPaneName_ = paneName;
  aui_.AddPane(paneWindow, wxAuiPaneInfo().CenterPane().Name(paneName));
  paneWindow->Show();
  panel->Show();
  aui_.Update();
  UpdateMenus();
  Refresh();
}

namespace {

// A centre pane whose panel is not part of the program yet: an empty panel
// in the workspace colour.
wxPanel* MakeEmptyPanel(wxWindow* parent) {
  auto* panel = new wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                            wxTAB_TRAVERSAL | wxFULL_REPAINT_ON_RESIZE, wxT("panel"));
  panel->SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_APPWORKSPACE));
  panel->Hide();
  return panel;
}

}  // namespace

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
  wxPanel* panel = MakeEmptyPanel(this);
  DockCenter(panel, panel, wxT("Schematic"));
}

void MainFrame::ShowEmptyPane() {
  ClearCenterPane();
  wxPanel* panel = MakeEmptyPanel(this);
  DockCenter(panel, panel, wxT("Schematic"));
}

void MainFrame::ShowSchematicPane() {
  ClearCenterPane();
  if (GetDocument() == nullptr) return;
  wxPanel* panel = MakeEmptyPanel(this);
  DockCenter(panel, panel, wxT("Schematic"));
}

void MainFrame::ShowConnectPane() {
  ClearCenterPane();
  if (GetDocument() == nullptr) return;
  wxPanel* panel = MakeEmptyPanel(this);
  DockCenter(panel, panel, wxT("Connect"));
}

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
  if (DocumentKind::Of(doc).oscilloscopeFile) {
    // The oscilloscope diagrams come with the oscilloscope windows.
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
    if (pane.IsShown()) qvx::WriteWindowConfig(this, wxT("Sidebar"), aui_.SavePaneInfo(pane));
    aui_.DetachPane(sideBar_);
    aui_.Update();
  }
  sideBar_->Destroy();
  sideBar_ = nullptr;
  if (wxToolBar* tools = GetToolBar();
      tools != nullptr && tools->FindControl(kIdRefresh) != nullptr && centerPanel_ != nullptr &&
      !CenterUsesSideBar()) {
    tools->FindControl(kIdRefresh)->Enable(false);
  }
}

void MainFrame::ShowSideBar() {
  HideSideBar();
  UpdateMenus();
  if (!IsMenuItemEnabled(kIdMyControls) || !IsMenuItemChecked(kIdMyControls)) return;
  // The side bar's panel comes with the side bar itself; until then the
  // pane is not shown.
}

void MainFrame::HideTaskBar() {
  if (taskBar_ == nullptr) return;
  wxAuiPaneInfo& pane = aui_.GetPane(taskBar_);
  if (pane.IsOk()) {
    if (pane.IsShown()) qvx::WriteWindowConfig(this, taskBarKey_, aui_.SavePaneInfo(pane));
    aui_.DetachPane(taskBar_);
    aui_.Update();
  }
  taskBar_->Destroy();
  taskBar_ = nullptr;
}

void MainFrame::ShowTaskBar() {
  HideTaskBar();
  const bool scopeFile = DocumentKind::Of(GetDocument()).oscilloscopeFile;
  UpdateMenus();
  if (!scopeFile && (!IsMenuItemEnabled(kIdTaskBarItem) || !IsMenuItemChecked(kIdTaskBarItem))) return;
  if (GetDocument() == nullptr) return;
  // The task bar's panel comes with the task bar itself.
}

}  // namespace app
