/*
 * Assembles the menu bar, panel layout and first size of an oscilloscope task frame, and sets the
 * enabled state of its recording commands. PlaceScopePanels installs the sizer before it calls
 * SizeScopeFrame, which measures the frame through that sizer.
 */
#include "scope/scopeframes.h"

#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/sizer.h>

#include "qvx/scope/qvxscopedata.h"
#include "qvx/text/qvxstocktexts.h"
#include "widgets/windows/windowgeometry.h"

namespace scope {

void SetScopeMenuBar(wxFrame* frame, wxMenu* scopeMenu, const wxString& title) {
  auto* bar = new wxMenuBar;
  scopeMenu->Append(wxID_EXIT, qvx::stock::MenuFileExitWindow.GetText(), qvx::stock::HelpFileExitWindow.GetText());
  bar->Append(scopeMenu, title);
  auto* edit = new wxMenu;
  edit->Append(wxID_COPY, qvx::stock::MenuEditCopy.GetText(), qvx::stock::HelpEditCopy.GetText());
  bar->Append(edit, qvx::stock::MenuEdit.GetText());
  frame->SetMenuBar(bar);
}

void PlaceScopePanels(wxFrame* frame, wxWindow* controls, wxWindow* diagram, bool online) {
  auto* sizer = new wxBoxSizer(wxHORIZONTAL);
  sizer->Add(controls, 0, wxEXPAND);
  sizer->Add(diagram, 1, wxEXPAND);
  frame->SetSizer(sizer);
  controls->Show();
  diagram->Show();
  SizeScopeFrame(frame, online);
}

void SizeScopeFrame(wxFrame* frame, bool online) {
  if (frame->GetSizer() != nullptr) frame->GetSizer()->SetSizeHints(frame);
  const int h = frame->GetSize().y;
  // h is the fitted height, so h = 400 gives 600 x 400 for stored data and 600 x 500 for a drive.
  frame->SetSize(h * 3 / 2, online ? h * 5 / 4 : h);
  qvx::RestoreWindowGeometry(frame);
}

void EnablePausedItems(wxMenuBar* bar, const qvx::ScopeData* model, int saveId, int exportDataId) {
  if (bar == nullptr || model == nullptr) return;
  const bool paused = model->GetState() == qvx::ScopeData::eScopePaused;
  // The save item is missing for documents that are no device, and wxMenuBar::Enable asserts on an
  // id it cannot find.
  if (bar->FindItem(exportDataId) != nullptr) bar->Enable(exportDataId, paused);
  if (bar->FindItem(saveId) != nullptr) bar->Enable(saveId, paused);
}

}  // namespace scope
