/*
 * Forces a docked pane to its sizer's content size through a temporary minimum.
 */
#include "app/mainframe/dockedpane.h"

#include <wx/aui/framemanager.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/window.h>

namespace app {

void FitDockedPane(wxWindow* window) {
  wxAuiManager* manager = window != nullptr ? wxAuiManager::GetManager(window) : nullptr;
  if (manager == nullptr || window->GetSizer() == nullptr) return;
  wxAuiPaneInfo& pane = manager->GetPane(window);
  if (!pane.IsOk()) return;
  wxSize size = window->GetSizer()->GetMinSize();
  if (size.y > window->GetClientSize().y) size.x += wxSystemSettings::GetMetric(wxSYS_VSCROLL_X, window);
  pane.BestSize(size).MinSize(size);
  manager->Update();
  // Set after the update and not applied by another one, so the pane keeps the size it was just
  // given.
  manager->GetPane(window).MinSize(100, 100);
}

}  // namespace app
