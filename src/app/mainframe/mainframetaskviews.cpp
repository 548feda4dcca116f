// Which oscilloscope diagram the main window's centre pane shows, and the
// matching control panel in the task bar. The diagram and control panels
// belong to the oscilloscope library, which the application does not link:
// the diagrams are recognised by their run-time class names, the control
// panels come from the window factories.

#include <wx/object.h>

#include "app/mainframe/dockedpane.h"
#include "app/mainframe/mainframe.h"
#include "app/views/mainpanel.h"
#include "app/sidebar/taskbarpanel.h"
#include "app/startup/windowfactories.h"
#include "documents/inverterdocument.h"
#include "documents/scopechannelids.h"

namespace app {

namespace {

bool CentreIsKindOf(const MainPanel* panel, const wxChar* className) {
  const wxClassInfo* info = wxClassInfo::FindClass(className);
  return panel != nullptr && info != nullptr && panel->IsKindOf(info);
}

}  // namespace

void MainFrame::ShowScopeControlPanel(bool internal) {
  InverterDocument* document = GetDocument();
  TaskBarPanel* taskBar = GetTaskBarPanel();
  if (document == nullptr || taskBar == nullptr || taskBar->GetControlPanel() != nullptr) return;
  if (internal ? !IsInternalScopeDiagramShown() : !IsScopeDiagramShown()) return;
  const bool model = internal ? document->GetInternalOscilloscope(kInternalScopeRows, kScopeChannels) != nullptr
                              : document->GetOscilloscope(kPcScopeRows, kScopeChannels) != nullptr;
  if (!model) return;
  const bool online = document->IsDevice();
  const ScopeControlPanelKind kind = internal ? (online ? ScopeControlPanelKind::kInternalOnline
                                                        : ScopeControlPanelKind::kInternalOffline)
                                              : (online ? ScopeControlPanelKind::kOnline : ScopeControlPanelKind::kOffline);
  const wxString name = wxString(internal ? wxT("InternalOscilloscopeControlPanel") : wxT("OscilloscopeControlPanel")) +
                        (online ? wxT("Online") : wxT("Offline"));
  const auto& factory = GetWindowFactories().scopeControlPanels[static_cast<size_t>(kind)];
  if (!factory) return;
  wxWindow* panel = factory(document, taskBar, name);
  if (panel == nullptr) return;
  if (!taskBar->SetControlPanel(panel)) {
    panel->Destroy();
    return;
  }
  if (internal) {
    taskBar->SelectInternalScopeGroup(true);
  } else {
    taskBar->SelectScopeGroup(true);
  }
  panel->Show();
  // The group just opened changes the width the panel needs.
  FitDockedPane(taskBar);
  panel->SetFocus();
}

void MainFrame::ShowScopeControlPanel() { ShowScopeControlPanel(false); }

void MainFrame::ShowInternalScopeControlPanel() { ShowScopeControlPanel(true); }

bool MainFrame::IsScopeDiagramShown() const { return CentreIsKindOf(centerPanel_, wxT("OscilloscopeDiagramPanel")); }

bool MainFrame::IsInternalScopeDiagramShown() const {
  return CentreIsKindOf(centerPanel_, wxT("InternalOscilloscopeDiagramPanel"));
}

}  // namespace app
