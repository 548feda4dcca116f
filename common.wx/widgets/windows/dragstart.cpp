#include "widgets/windows/dragstart.h"

#include <wx/window.h>

#include <algorithm>

namespace qvx {

wxIMPLEMENT_DYNAMIC_CLASS(DragStartMonitor, wxEvtHandler);

DragStartMonitor::~DragStartMonitor() {
  active_ = false;
  owner_ = nullptr;
  RemoveAllWindows();
}

void DragStartMonitor::Bind(wxWindow* window, bool bind) {
  struct Binding {
    const wxEventTypeTag<wxMouseEvent>& type;
    void (DragStartMonitor::*handler)(wxMouseEvent&);
  };
  const Binding bindings[] = {{wxEVT_LEFT_DOWN, &DragStartMonitor::OnMouseDown},
                              {wxEVT_MOTION, &DragStartMonitor::OnMouseMotion},
                              {wxEVT_LEFT_UP, &DragStartMonitor::OnMouseUp},
                              {wxEVT_LEFT_DCLICK, &DragStartMonitor::OnMouseUp},
                              {wxEVT_LEAVE_WINDOW, &DragStartMonitor::OnMouseUp}};
  for (const Binding& b : bindings) {
    if (bind) {
      window->Bind(b.type, b.handler, this, wxID_ANY);
    } else {
      window->Unbind(b.type, b.handler, this, wxID_ANY);
    }
  }
}

void DragStartMonitor::AddWindow(wxWindow* window) {
  if (window == nullptr || IsWatched(window)) return;
  Bind(window, true);
  windows_.push_back(window);
}

void DragStartMonitor::RemoveWindow(wxWindow* window) {
  if (window == nullptr) return;
  const auto found = std::find(windows_.begin(), windows_.end(), window);
  if (found == windows_.end()) return;
  Bind(window, false);
  windows_.erase(found);
}

void DragStartMonitor::RemoveAllWindows() {
  for (wxWindow* window : windows_) Bind(window, false);
  windows_.clear();
}

bool DragStartMonitor::IsWatched(wxWindow* window) const {
  return window != nullptr && std::find(windows_.begin(), windows_.end(), window) != windows_.end();
}

void DragStartMonitor::EndTracking() {
  tracking_ = false;
  motionCount_ = 0;
}

// The toolkit begins a drag only while it hands over a mouse event: the
// owner gets both events at once, during the mouse event, in their order.
void DragStartMonitor::Send(wxEventType type) {
  if (owner_ == nullptr) return;
  wxCommandEvent event(type, eventId_);
  owner_->SafelyProcessEvent(event);
}

void DragStartMonitor::OnMouseDown(wxMouseEvent& event) {
  event.Skip();
  if (tracking_) {
    EndTracking();
    return;
  }
  if (!active_) return;
  tracking_ = true;
  motionCount_ = 0;
  Send(qvxEVT_DRAG_BUTTON_DOWN);
}

void DragStartMonitor::OnMouseMotion(wxMouseEvent& event) {
  event.Skip();
  if (tracking_ && event.Dragging()) {
    if (++motionCount_ < motionThreshold_) return;
    EndTracking();
    StartDrag();
    return;
  }
  EndTracking();
}

// The owner's drag runs a loop of its own and may end with this monitor
// gone: the watch has ended before, and nothing of it is touched after.
void DragStartMonitor::StartDrag() { Send(qvxEVT_DRAG_START); }

void DragStartMonitor::OnMouseUp(wxMouseEvent& event) {
  event.Skip();
  // With the button held the pointer may leave a watched window on its way:
  // the toolkit reports the leaving of a child (a label has no window of
  // its own) where another system keeps every event for the pressed window
  // until the release. The watch goes on in the window below.
  if (event.GetEventType() == wxEVT_LEAVE_WINDOW && event.LeftIsDown()) return;
  EndTracking();
}

}  // namespace qvx
