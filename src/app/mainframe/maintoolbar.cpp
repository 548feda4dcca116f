// The main window's tool bar, built anew for the current document whenever
// its layout is built, and the two controls at its right end (the refresh
// control and the auto-write check box).

#include <wx/checkbox.h>
#include <wx/toolbar.h>

#include "app/startup/accesslevel.h"
#include "app/startup/zelmorpc.h"
#include "app/mainframe/maindocumentkind.h"
#include "app/mainframe/mainframe.h"
#include "widgets/windows/windowgeometry.h"
#include "app/mainframe/maintexts.h"
#include "app/mainframe/tooltable.h"
#include "documents/inverterdocument.h"
#include "qvx/config/qvxwindowconfig.h"
#include "widgets/bars/refreshtimer.h"

namespace app {

namespace {

constexpr double kFastestRefresh = 0.02;       // s, from access level 4
constexpr double kUserRefresh = 0.2;           // s, below level 4
constexpr double kSecondFamilyRefresh = 1.0;  // s, drives of the second family

// Tools appear in the order of these calls, so moving a call moves the button.
void AddTool(wxToolBar* bar, const wxChar* name, int kind = wxITEM_NORMAL) {
  ToolTable::Find(name).AddToToolBar(bar, kind);
}

}  // namespace

void MainFrame::BuildToolBar() {
  // The frame accepts a new tool bar only when it has none. This also saves the auto-write choice
  // that is read back below.
  DestroyToolBar();
  InverterDocument* doc = GetDocument();
  const DocumentKind kind = DocumentKind::Of(doc);
  // Every condition is false unless the document's data is complete.
  const bool ready = kind.ready;
  // Comes after the old bar is destroyed, so an oscilloscope file ends up with no tool bar.
  if (ready && kind.oscilloscopeFile) return;
  const bool device = ready && kind.device;
  // doc is touched only behind ready, here and below, so ready must be false for a null document.
  const bool parameters = ready && doc->HasGroup2();
  const bool actual = ready && doc->HasGroup6();
  const bool error = ready && doc->HasParameterB0000();
  // Read once per build: a changed access level shows in the tools only after the bar is built
  // again.
  const int level = ZELMORpc::GetAccessLevel();

  wxToolBar* bar = CreateToolBar(wxTB_HORIZONTAL | wxTB_FLAT | wxTB_TEXT, wxID_ANY, wxT("toolbar"));
  AddTool(bar, wxT("open"));
  AddTool(bar, wxT("save"));
  bar->AddSeparator();
  AddTool(bar, wxT("connect"));
  if (device && level >= kAccessOem) AddTool(bar, wxT("disconnect"), wxITEM_CHECK);
  if (ready && (kind.deviceDocument || kind.secondFamilyDevice || kind.device)) AddTool(bar, wxT("write"));
  if (device) AddTool(bar, wxT("read"));
  if (ready && (kind.motorDocument || kind.downloadDocument)) AddTool(bar, wxT("download"));
  if (parameters || actual || error) bar->AddSeparator();
  if (parameters) AddTool(bar, wxT("para"));
  if (actual) AddTool(bar, wxT("actval"));
  if (error) AddTool(bar, wxT("error"));
  // A restricted vendor's program shows this tool only from kAccessOem up; otherwise the level
  // does not matter.
  if (device && doc->HasGroup(13) && (!IsRestrictedVendor() || level >= kAccessOem)) AddTool(bar, wxT("control"));
  if (ready && doc->HasGroup30Feature() && kind.deviceDocument) AddTool(bar, wxT("deviceutilization"));
  if (ready && doc->HasGroups24And25() && kind.deviceDocument && level >= kAccessApplication) {
    AddTool(bar, wxT("developer"));
  }
  if (ready && doc->HasOscilloscope()) AddTool(bar, wxT("oscilloscope"));
  if (ready && doc->HasInternalScope() && level >= kAccessApplication) AddTool(bar, wxT("internal oscilloscope"));
  if (parameters && doc->HasFeature(17)) AddTool(bar, wxT("multipump"));

  if (device) {
    bar->AddSeparator();
    auto* refresh = new qvx::RefreshTimerCtrl(bar, kIdRefresh);
    refresh->SetName(wxT("text"));
    double shortest = level >= kAccessApplication ? kFastestRefresh : kUserRefresh;
    // Overrides the access level: a second family drive at kAccessApplication gets 1.0 s, not 0.02
    // s.
    if (kind.secondFamilyDevice) shortest = kSecondFamilyRefresh;
    refresh->SetMinimumTime(shortest);
    bar->AddControl(refresh, wxString());
    bar->AddSeparator();
    autoWriteCheck_ = new wxCheckBox(bar, kIdAutoWriteCheck,
                                     texts::Menu(wxT("Application"), wxT("tool.autowrite"), wxT("AutoWrite")) +
                                         wxT(" "),
                                     wxDefaultPosition, wxDefaultSize, 0, wxDefaultValidator, wxT("check"));
    autoWriteCheck_->SetToolTip(texts::Menu(wxT("Application"), wxT("help tool.autowrite"),
                                            wxT("Automatically write changed parameter values to device")));
    // Checked is the starting value, which stands unless ReadWindowConfig overwrites it.
    bool checked = true;
    qvx::ReadWindowConfig(this, wxT("CheckboxAutoWriteSelected"), &checked);
    autoWriteCheck_->SetValue(checked);
    // SetValue sends no check box event, so the document has to be told directly.
    doc->SetAutoWrite(checked);
    bar->AddControl(autoWriteCheck_, wxString());
  }
  bar->Realize();
  // Measured after Realize, which lays out the added tools, and before FitToolBar, which needs
  // this width for its labels.
  toolBarLabelledWidth_ = bar->GetBestSize().x;
  FitToolBar();
}

void MainFrame::FitToolBar() { qvx::FitToolBarLabels(this, toolBarLabelledWidth_); }

void MainFrame::DestroyToolBar() {
  wxToolBar* bar = GetToolBar();
  if (bar == nullptr) return;
  if (autoWriteCheck_ != nullptr) {
    // Saved while the check box still exists. It is a child of the bar and is deleted with it, so
    // the pointer is cleared too; it stays null for bars built without a device.
    qvx::WriteWindowConfig(this, wxT("CheckboxAutoWriteSelected"), autoWriteCheck_->IsChecked());
    autoWriteCheck_ = nullptr;
  }
  // The frame must let go of the bar before it is deleted, or it would keep a dangling pointer.
  SetToolBar(nullptr);
  delete bar;
}

}  // namespace app
