#pragma once
// qvx::DragStartMonitor watches the mouse on a set of windows and tells its
// owner when the left button goes down on one of them
// (qvxEVT_DRAG_BUTTON_DOWN) and when a drag begins: the third motion with a
// button held (qvxEVT_DRAG_START). Both are handed over at once, during the
// mouse event, because the toolkit starts a drag only while a mouse event
// is handled. Leaving a watched window with the button held goes on
// watching. Watched windows still get every event. The events are command
// events with the monitor's event id (-1).

#include <wx/event.h>

#include <vector>

#include "qvx/threads/qvxevents.h"

class wxWindow;

namespace qvx {

class DragStartMonitor : public wxEvtHandler {
 public:
  static constexpr int kMotionThreshold = 3;

  DragStartMonitor() = default;
  // The owner receives the events; without one nothing is sent.
  explicit DragStartMonitor(wxEvtHandler* owner) : owner_(owner) {}
  ~DragStartMonitor() override;

  // A null window, or one watched already, is ignored.
  void AddWindow(wxWindow* window);
  void RemoveWindow(wxWindow* window);
  void RemoveAllWindows();
  bool IsWatched(wxWindow* window) const;
  bool IsTracking() const { return tracking_; }

  virtual void OnMouseDown(wxMouseEvent& event);
  virtual void OnMouseMotion(wxMouseEvent& event);
  virtual void OnMouseUp(wxMouseEvent& event);

 private:
  void Bind(wxWindow* window, bool bind);
  void EndTracking();
  void Send(wxEventType type);
  void StartDrag();

  std::vector<wxWindow*> windows_;
  wxEvtHandler* owner_ = nullptr;
  int motionCount_ = 0;
  int motionThreshold_ = kMotionThreshold;
  int eventId_ = -1;
  bool tracking_ = false;
  bool active_ = true;

  wxDECLARE_DYNAMIC_CLASS(DragStartMonitor);
};

}  // namespace qvx
