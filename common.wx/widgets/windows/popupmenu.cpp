/*
 * Shows a context menu through the frame around its owner and keeps the frame's status bar in step
 * with it. Popup binds the menu's handlers to the frame just for the time the menu is up. Opening
 * or highlighting saves the status text once, guarded by statusPushed_, and closing puts it back.
 * Commands arriving at the frame are passed to the owner.
 */
#include "widgets/windows/popupmenu.h"

#include <wx/frame.h>
#include <wx/statusbr.h>

namespace qvx {

PopupMenu::PopupMenu(wxWindow* owner) : wxMenu(wxString(), 0), owner_(owner) {}

// frame_ stays set after Popup, so the frame must outlive this menu.
PopupMenu::~PopupMenu() {
  if (frame_) RestoreStatus();
}

void PopupMenu::Popup(const wxPoint& position) {
  if (!owner_) return;
  frame_ = dynamic_cast<wxFrame*>(wxGetTopLevelParent(owner_));
  if (!frame_) {
    owner_->PopupMenu(this, position);
    return;
  }
  wxPoint at = position;
  // The frame shows the menu, so the owner's coordinates go through the screen into the frame's.
  // The default position is a marker for the mouse pointer and must not be converted.
  if (at != wxDefaultPosition) at = frame_->ScreenToClient(owner_->ClientToScreen(at));
  frame_->Bind(wxEVT_MENU_OPEN, &PopupMenu::OnMenuOpen, this);
  frame_->Bind(wxEVT_MENU_CLOSE, &PopupMenu::OnMenuClose, this);
  frame_->Bind(wxEVT_MENU_HIGHLIGHT, &PopupMenu::OnMenuHighlight, this);
  // When the owner is the frame itself, its handlers get the commands directly.
  const bool forward = frame_ != owner_;
  if (forward) frame_->Bind(wxEVT_MENU, &PopupMenu::OnCommand, this);
  frame_->PopupMenu(this, at);
  frame_->Unbind(wxEVT_MENU_OPEN, &PopupMenu::OnMenuOpen, this);
  frame_->Unbind(wxEVT_MENU_CLOSE, &PopupMenu::OnMenuClose, this);
  frame_->Unbind(wxEVT_MENU_HIGHLIGHT, &PopupMenu::OnMenuHighlight, this);
  if (forward) frame_->Unbind(wxEVT_MENU, &PopupMenu::OnCommand, this);
}

void PopupMenu::OnMenuOpen(wxMenuEvent& event) {
  wxStatusBar* bar = frame_ ? frame_->GetStatusBar() : nullptr;
  if (bar && !statusPushed_) PushStatus(*bar, wxString());
  // Not skipped: the frame's own menu help would save and restore the
  // status text a second time.
  (void)event;
}

void PopupMenu::OnMenuHighlight(wxMenuEvent& event) {
  const wxMenuItem* item = FindItem(event.GetMenuId());
  SetStatus(item ? item->GetHelp() : wxString());
}

void PopupMenu::SetStatus(const wxString& text) {
  wxStatusBar* bar = frame_ ? frame_->GetStatusBar() : nullptr;
  if (!bar) return;
  if (!statusPushed_) {
    PushStatus(*bar, text);
  } else {
    bar->SetStatusText(text, 0);
  }
}

void PopupMenu::PushStatus(wxStatusBar& bar, const wxString& text) {
  // The status bar's own push and pop forget the saved text as soon as the
  // text is set in between, as every highlight does: keep it here.
  savedStatus_ = bar.GetStatusText(0);
  bar.SetStatusText(text, 0);
  statusPushed_ = true;
}

void PopupMenu::OnMenuClose(wxMenuEvent&) {
  RestoreStatus();
  // A highlight after the close would save and replace the status text anew. The later Unbind in
  // Popup then finds nothing and just returns false.
  if (frame_) frame_->Unbind(wxEVT_MENU_HIGHLIGHT, &PopupMenu::OnMenuHighlight, this);
}

void PopupMenu::RestoreStatus() {
  wxStatusBar* bar = frame_ ? frame_->GetStatusBar() : nullptr;
  if (!bar) return;
  if (statusPushed_) {
    bar->SetStatusText(savedStatus_, 0);
    statusPushed_ = false;
  } else {
    bar->SetStatusText(wxString(), 0);
  }
}

void PopupMenu::OnCommand(wxCommandEvent& event) {
  // A command the owner leaves unhandled can climb back to the frame and arrive here again; the
  // flag ends that loop, and skipping lets the frame's other handlers have it.
  if (!owner_ || forwarding_) {
    event.Skip();
    return;
  }
  forwarding_ = true;
  owner_->HandleWindowEvent(event);
  forwarding_ = false;
}

}  // namespace qvx
