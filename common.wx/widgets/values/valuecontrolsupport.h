#pragma once
// Small helpers of the value controls: focus moves by navigation keys (the
// toolkit's own traversal, which a posted navigation event does not reach
// under GTK), the clipboard copy and mouse bindings.

#include <wx/event.h>
#include <wx/gdicmn.h>
#include <wx/string.h>

class wxKeyEvent;
class wxWindow;

namespace qvx {

// Tab (backward with Shift), Enter, keypad Enter and Down move the focus
// forward, Up backward, after the current handler has returned. False for
// other keys and for no window.
bool PostNavigationKeyForValueControl(wxWindow* window, const wxKeyEvent& event);

// Moves the focus from the window to the next (previous) control, as Tab
// (Shift+Tab) would: from this window, not from wherever the keyboard focus
// happens to be (a closing popup), and once its top-level window is active
// again (an inactive one puts its last focused control back on activation).
void NavigateFromValueControl(wxWindow* window, bool forward);

// Puts the text on the clipboard when it can be opened.
void CopyTextToClipboard(const wxString& text);

// Every mouse event of the window to one handler.
template <typename W>
void BindAllMouseEvents(W* window, void (W::*handler)(wxMouseEvent&)) {
  for (const wxEventType type :
       {wxEVT_LEFT_DOWN, wxEVT_LEFT_UP, wxEVT_LEFT_DCLICK, wxEVT_MIDDLE_DOWN, wxEVT_MIDDLE_UP, wxEVT_MIDDLE_DCLICK,
        wxEVT_RIGHT_DOWN, wxEVT_RIGHT_UP, wxEVT_RIGHT_DCLICK, wxEVT_MOTION, wxEVT_ENTER_WINDOW, wxEVT_LEAVE_WINDOW,
        wxEVT_MOUSEWHEEL}) {
    window->Bind(wxEventTypeTag<wxMouseEvent>(type), handler, window);
  }
}

}  // namespace qvx
