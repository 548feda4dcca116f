/*
 * Turns mouse, focus and key events on an item into a frame, a focus rectangle and the running of
 * its command text. The constructor reads the colours and the command once and binds the handlers,
 * each of which passes its event on while the command is empty. Entering and leaving keep a hover
 * count that picks the frame colour and lets a left release run the command. Enter takes the same
 * route through RunCommand, which opens a browser or posts an event to the parent.
 */
#include "controls/items/controlitemclickable.h"

#include <wx/dcclient.h>
#include <wx/utils.h>

#include "qvx/threads/qvxevents.h"
#include "widgets/graphs/drawhelpers.h"
#include "widgets/windows/windowgeometry.h"

wxIMPLEMENT_ABSTRACT_CLASS(ControlItemClickable, ControlItem);
wxIMPLEMENT_ABSTRACT_CLASS(ControlItemRect, ControlItemClickable);
wxIMPLEMENT_ABSTRACT_CLASS(ControlItemDummy, ControlItem);

namespace {

namespace key = ControlItemKeys;

// wxLaunchDefaultBrowser has a second, defaulted parameter, so its address does not fit the
// one-argument BrowserLauncher pointer; this wrapper does.
bool LaunchBrowser(const wxString& url) { return wxLaunchDefaultBrowser(url); }

ControlItemClickable::BrowserLauncher& Launcher() {
  static ControlItemClickable::BrowserLauncher launcher = &LaunchBrowser;
  return launcher;
}

// A free function, because the constructors call it for a base-class argument, before the item's
// own copy of the attributes exists.
wxSize SizeFromAttributes(const qvx::PropertyMap& attributes, const wxSize& size) {
  return qvx::GetSizeFromProperties(attributes, size, key::kWidth, key::kHeight);
}

}  // namespace

ClickCommandKind ClassifyClickCommand(const wxString& command) {
  if (command.empty()) return ClickCommandKind::kNone;
  // The test is case-sensitive: a text starting with "HTTPS:" is dispatched as a command event.
  if (command.StartsWith(wxS("http:")) || command.StartsWith(wxS("https:"))) return ClickCommandKind::kBrowser;
  return ClickCommandKind::kDispatch;
}

ControlItemClickable::BrowserLauncher ControlItemClickable::SetBrowserLauncher(BrowserLauncher launcher) {
  BrowserLauncher previous = Launcher();
  // Null restores the default, so RunCommand always finds a launcher to call.
  Launcher() = launcher ? launcher : &LaunchBrowser;
  return previous;
}

ControlItemClickable::ControlItemClickable(const qvx::PropertyMap& attributes, InverterDocument* document,
                                           wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size,
                                           long style, const wxString& name)
    : ControlItem(attributes, document, parent, id, pos, SizeFromAttributes(attributes, size), style, name) {
  border_ = qvx::GetColourFromProperties(GetProperties(), wxS("border"));
  selected_ = qvx::GetColourFromProperties(GetProperties(), wxS("selected"));
  command_ = GetProperties().GetText(wxS("command"), wxString());
  Bind(wxEVT_PAINT, &ControlItemClickable::OnPaint, this);
  Bind(wxEVT_KILL_FOCUS, &ControlItemClickable::OnKillFocus, this);
  Bind(wxEVT_SET_FOCUS, &ControlItemClickable::OnSetFocus, this);
  Bind(wxEVT_CHAR, &ControlItemClickable::OnChar, this);
  for (const wxEventTypeTag<wxMouseEvent>& type : {wxEVT_LEFT_DOWN, wxEVT_LEFT_UP, wxEVT_LEFT_DCLICK, wxEVT_MIDDLE_DOWN, wxEVT_MIDDLE_UP,
                           wxEVT_MIDDLE_DCLICK, wxEVT_RIGHT_DOWN, wxEVT_RIGHT_UP, wxEVT_RIGHT_DCLICK,
                           wxEVT_AUX1_DOWN, wxEVT_AUX1_UP, wxEVT_AUX1_DCLICK, wxEVT_AUX2_DOWN, wxEVT_AUX2_UP,
                           wxEVT_AUX2_DCLICK, wxEVT_MOTION, wxEVT_ENTER_WINDOW, wxEVT_LEAVE_WINDOW,
                           wxEVT_MOUSEWHEEL, wxEVT_MAGNIFY}) {
    Bind(type, &ControlItemClickable::OnMouse, this);
  }
}

void ControlItemClickable::DrawFrame(wxDC& dc, const wxSize& size) const {
  const wxColour& colour = hoverCount_ > 0 ? selected_ : border_;
  // A colour without alpha draws nothing.
  const bool visible = colour.IsOk() && colour.Alpha() != 0;
  // With a transparent brush and no clearing, a new frame does not wipe an earlier one; that is
  // why losing the hover or the focus goes through RepaintInParent.
  dc.SetBrush(*wxTRANSPARENT_BRUSH);
  dc.SetPen(visible ? wxPen(colour, frameWidth_, wxPENSTYLE_SOLID) : *wxTRANSPARENT_PEN);
  dc.DrawRectangle(wxRect(wxPoint(0, 0), size));
}

void ControlItemClickable::OnPaint(wxPaintEvent& event) {
  if (command_.empty()) {
    event.Skip();
    return;
  }
  // A paint handler that does not skip its event must create a wxPaintDC, even if it draws
  // nothing; on Windows the area otherwise stays invalid and paint events keep coming.
  wxPaintDC dc(this);
  {
    qvx::SavedDCState saved(dc);
    DrawFrame(dc, GetClientSize());
  }
  if (hasFocus_) qvx::DrawFocusRect(this, dc, wxRect(GetClientAreaOrigin(), GetClientSize()));
}

void ControlItemClickable::OnSetFocus(wxFocusEvent& event) {
  if (command_.empty()) {
    event.Skip();
    return;
  }
  hasFocus_ = true;
  Refresh();
}

void ControlItemClickable::OnKillFocus(wxFocusEvent& event) {
  if (command_.empty()) {
    event.Skip();
    return;
  }
  hasFocus_ = false;
  RepaintInParent();
}

void ControlItemClickable::RepaintInParent() {
  if (wxWindow* parent = GetParent()) {
    // GetPosition() is in the parent's client coordinates, as RefreshRect expects: an item of 100
    // x 20 at (40, 30) has just that area of the parent repainted.
    parent->RefreshRect(wxRect(GetPosition(), GetSize()));
  } else {
    Refresh();
  }
}

void ControlItemClickable::OnChar(wxKeyEvent& event) {
  if (command_.empty()) {
    event.Skip();
    return;
  }
  const int code = event.GetKeyCode();
  if (code == WXK_RETURN || code == WXK_NUMPAD_ENTER) {
    RunCommand();
    event.Skip();
    return;
  }
  if (!qvx::HandleNavigationKey(this, event)) event.Skip();
}

void ControlItemClickable::OnMouse(wxMouseEvent& event) {
  if (command_.empty()) {
    event.Skip();
    return;
  }
  const wxEventType type = event.GetEventType();
  if (type == wxEVT_ENTER_WINDOW) {
    // Only the step from 0 to 1 sets the cursor and repaints. A second enter before a leave makes
    // the count 2, and two leaves are then needed to drop the frame.
    if (++hoverCount_ == 1) {
      if (GetParent()) GetParent()->SetCursor(wxCursor(wxCURSOR_HAND));
      Refresh();
    }
    event.Skip();
  } else if (type == wxEVT_LEAVE_WINDOW) {
    if (--hoverCount_ == 0) {
      if (GetParent()) GetParent()->SetCursor(wxNullCursor);
      RepaintInParent();
    }
    event.Skip();
  } else if (type == wxEVT_LEFT_UP) {
    SetFocus();
    if (hoverCount_ > 0) RunCommand();
  } else {
    event.Skip();
  }
}

void ControlItemClickable::RunCommand() {
  switch (ClassifyClickCommand(command_)) {
    case ClickCommandKind::kNone:
      return;
    case ClickCommandKind::kBrowser:
      Launcher()(command_);
      return;
    case ClickCommandKind::kDispatch:
      if (GetParent()) {
        // wxPostEvent queues a copy, so the local event may go out of scope, and the command is
        // handled after the current mouse or key handler has returned. Without a parent it is
        // dropped.
        qvxCommandEvent command(command_);
        wxPostEvent(GetParent(), command);
      }
      return;
  }
}

ControlItemRect::ControlItemRect(const qvx::PropertyMap& attributes, InverterDocument* document, wxWindow* parent,
                                 wxWindowID id, const wxPoint& pos, const wxSize& size, long style,
                                 const wxString& name)
    : ControlItemClickable(attributes, document, parent, id, pos, SizeFromAttributes(attributes, size),
                           style | wxTRANSPARENT_WINDOW, name) {
  Layout();
  // ControlItemClickable leaves this call to its derived classes; without it IsCreated() would
  // stay false.
  MarkCreated();
}

// The size argument is ignored in favour of 0 x 0, and MarkCreated is not called, so IsCreated()
// stays false.
ControlItemDummy::ControlItemDummy(const qvx::PropertyMap& attributes, InverterDocument* document, wxWindow* parent,
                                   wxWindowID id, const wxPoint& pos, const wxSize&, long style,
                                   const wxString& name)
    : ControlItem(attributes, document, parent, id, pos, wxSize(0, 0), style, name) {}
