#include "widgets/values/valuecontrolsupport.h"

#include <wx/clipbrd.h>
#include <wx/event.h>
#include <wx/toplevel.h>
#include <wx/weakref.h>
#include <wx/window.h>

#include <functional>
#include <memory>

#include "widgets/windows/windowgeometry.h"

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
    event.Skip();
    if (!event.GetActive()) return;
    // Unbinding destroys this very functor: take what it holds first.
    wxTopLevelWindow* frame = top;
    wxWeakRef<wxWindow> control = weak;
    const bool ahead = forward;
    if (auto bound = self.lock()) frame->Unbind(wxEVT_ACTIVATE, *bound);
    frame->CallAfter([control, ahead] {
      if (control) NavigateNow(control.get(), ahead);
    });
  };
  top->Bind(wxEVT_ACTIVATE, *handler);
}

bool PostNavigationKeyForValueControl(wxWindow* window, const wxKeyEvent& event) {
  bool forward = true;
  if (!window || !GetNavigationDirection(event, &forward)) return false;
  wxWeakRef<wxWindow> weak(window);
  window->CallAfter([weak, forward] {
    if (weak) NavigateFromValueControl(weak.get(), forward);
  });
  return true;
}

void CopyTextToClipboard(const wxString& text) {
  if (wxTheClipboard->Open()) {
    wxTheClipboard->SetData(new wxTextDataObject(text));
    wxTheClipboard->Close();
  }
}

}  // namespace qvx
