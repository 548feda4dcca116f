/*
 * Helpers shared by value fields and their popups: moving the focus on, keeping a popup on a
 * display, drawing a focus rectangle, building help text, sizing a field and copying text.
 * Navigation is deferred in two places, first out of the key event that asked for it and then, if
 * the top-level window is inactive, until that window is activated. Weak references cover the time
 * in between.
 */
#include "widgets/valuecontrolsupport.h"

#include <wx/clipbrd.h>
#include <wx/dc.h>
#include <wx/display.h>
#include <wx/event.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/tokenzr.h>
#include <wx/toplevel.h>
#include <wx/weakref.h>
#include <wx/window.h>

#include <functional>
#include <memory>

namespace qvx {

namespace {

// wxWidgets' own navigation; under GTK it is the toolkit's, which moves on
// from the window's focused widget, so the control takes the focus first.
void NavigateNow(wxWindow* window, bool forward) {
  window->SetFocus();
  window->Navigate((forward ? wxNavigationKeyEvent::IsForward : wxNavigationKeyEvent::IsBackward) |
                   wxNavigationKeyEvent::FromTab);
}

}  // namespace

void NavigateFromValueControl(wxWindow* window, bool forward) {
  if (!window || !window->GetParent()) return;
  auto* top = dynamic_cast<wxTopLevelWindow*>(wxGetTopLevelParent(window));
  if (!top || top->IsActive()) {
    NavigateNow(window, forward);
    return;
  }
  // A focus set in an inactive window is undone when it becomes active (it
  // puts back its last focused control): move on once it is active.
  wxWeakRef<wxWindow> weak(window);
  auto handler = std::make_shared<std::function<void(wxActivateEvent&)>>();
  std::weak_ptr<std::function<void(wxActivateEvent&)>> self = handler;
  *handler = [top, weak, forward, self](wxActivateEvent& event) {
    // Skipped so that the frame's own activation handling, which puts back its last focus, still
    // runs.
    event.Skip();
    if (!event.GetActive()) return;
    // Unbinding destroys this very functor: take what it holds first.
    wxTopLevelWindow* frame = top;
    wxWeakRef<wxWindow> control = weak;
    const bool ahead = forward;
    if (auto bound = self.lock()) frame->Unbind(wxEVT_ACTIVATE, *bound);
    // Queued to run after the activation event, or the focus set here would be replaced by the
    // restored one. The control may be gone by then, hence the test.
    frame->CallAfter([control, ahead] {
      if (control) NavigateNow(control.get(), ahead);
    });
  };
  top->Bind(wxEVT_ACTIVATE, *handler);
}

// True means that the key is one that leaves a field and that the move is queued, not yet done.
// Shift+Tab and Up go back; Tab, Enter and Down go forward.
bool PostNavigationKeyForValueControl(wxWindow* window, const wxKeyEvent& event) {
  if (!window) return false;
  bool forward = true;
  switch (event.GetKeyCode() & 0xFFFF) {
    case WXK_TAB: forward = !event.ShiftDown(); break;
    case WXK_RETURN:
    case WXK_NUMPAD_ENTER:
    case WXK_DOWN: break;
    case WXK_UP: forward = false; break;
    default: return false;
  }
  wxWeakRef<wxWindow> weak(window);
  window->CallAfter([weak, forward] {
    if (weak) NavigateFromValueControl(weak.get(), forward);
  });
  return true;
}

// The owner's display is one whose client area holds the owner completely. If there is none, the
// first display that overlaps the popup is used.
void KeepPopupOnDisplay(wxWindow* popup, wxWindow* owner) {
  if (!popup) return;
  int ownerDisplay = wxNOT_FOUND;
  if (owner) {
    const wxRect o = owner->GetScreenRect();
    for (unsigned i = 0; i < wxDisplay::GetCount(); ++i) {
      if (wxDisplay(i).GetClientArea().Contains(o)) ownerDisplay = static_cast<int>(i);
    }
  }
  for (unsigned i = 0; i < wxDisplay::GetCount(); ++i) {
    const wxRect area = wxDisplay(i).GetClientArea();
    const wxRect r = popup->GetScreenRect();
    if (area.Contains(r)) return;
    const bool isOwners = ownerDisplay == static_cast<int>(i);
    if ((ownerDisplay == wxNOT_FOUND || isOwners) && (area.Intersects(r) || isOwners)) {
      wxPoint shift;
      if (r.GetRight() > area.GetRight()) shift.x = area.GetRight() - r.GetRight();
      if (r.GetBottom() > area.GetBottom()) shift.y = area.GetBottom() - r.GetBottom();
      // Tested after the right edge so that the left edge wins for a popup that is too wide. With
      // an area from 0 to 1919 and a popup from 100 to 2099, the shift is first -180, which would
      // put the left edge at -80, and then becomes -100.
      if (r.x + shift.x < area.x) shift.x = area.x - r.x;
      if (r.y + shift.y < area.y) shift.y = area.y - r.y;
      if (shift != wxPoint()) popup->Move(popup->GetPosition() + shift);
      return;
    }
  }
  // On no display and no owner's display known: to the first display.
  if (wxDisplay::GetCount() > 0) {
    const wxRect area = wxDisplay(0u).GetClientArea();
    popup->Move(area.GetTopLeft() + wxPoint(10, 10));
  }
}

void DrawValueControlFocusRect(wxDC& dc, const wxRect& rect) {
  dc.SetPen(wxPen(*wxBLACK, 1, wxPENSTYLE_DOT));
  dc.SetBrush(*wxTRANSPARENT_BRUSH);
  dc.DrawRectangle(rect);
}

wxSizer* CreateHelpTextSizer(wxWindow* parent, const wxString& text) {
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  wxString copy = text;
  // A static text takes a single ampersand as a mnemonic mark; doubled, it is shown as a
  // character.
  copy.Replace(wxT("&"), wxT("&&"));
  // Empty tokens are kept, so a blank line between two texts becomes a spacer one character high.
  wxStringTokenizer lines(copy, wxT("\n"), wxTOKEN_RET_EMPTY_ALL);
  while (lines.HasMoreTokens()) {
    const wxString line = lines.GetNextToken();
    if (line.empty()) {
      sizer->Add(5, parent->GetCharHeight());
    } else {
      sizer->Add(new wxStaticText(parent, wxID_ANY, line, wxDefaultPosition, wxDefaultSize, 0,
                                  wxT("staticText")));
    }
  }
  return sizer;
}

wxSize GetValueFieldBestSize(const wxWindow& window) {
  int height = 0;
  window.GetTextExtent(wxT("MMMMMM"), nullptr, &height);
  return wxSize(100, height + 10);
}

void CopyTextToClipboard(const wxString& text) {
  if (wxTheClipboard->Open()) {
    // The clipboard takes ownership of the data object, so it is not deleted here.
    wxTheClipboard->SetData(new wxTextDataObject(text));
    wxTheClipboard->Close();
  }
}

}  // namespace qvx
