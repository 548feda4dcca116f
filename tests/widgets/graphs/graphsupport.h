#pragma once
// Helpers of the widget tests: a shown frame, delivery of posted events,
// and pixels of a picture drawn into memory.

#include <wx/app.h>
#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/utils.h>

#include <functional>

namespace graphtest {

// Runs posted events and pending window-system work.
inline void Pump() {
  for (int i = 0; i < 3; ++i) {
    wxTheApp->ProcessPendingEvents();
    wxYield();
  }
}

// A frame on the screen for the test's lifetime.
class ShownFrame {
 public:
  explicit ShownFrame(const wxSize& size = wxSize(400, 300)) {
    frame_ = new wxFrame(nullptr, wxID_ANY, wxT("test"), wxPoint(0, 0), size);
    frame_->Show();
    Pump();
  }
  ~ShownFrame() {
    frame_->Destroy();
    Pump();
  }
  wxFrame* operator->() const { return frame_; }
  wxFrame* get() const { return frame_; }

 private:
  wxFrame* frame_;
};

// The picture of `size` that draw() leaves on a background of `fill`.
inline wxImage Render(const wxSize& size, const wxColour& fill, const std::function<void(wxDC&)>& draw) {
  wxBitmap bitmap(size.x, size.y, 24);
  {
    wxMemoryDC dc(bitmap);
    dc.SetBackground(wxBrush(fill));
    dc.Clear();
    draw(dc);
  }
  return bitmap.ConvertToImage();
}

inline wxColour PixelAt(const wxImage& image, int x, int y) {
  return wxColour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y));
}

inline bool Same(const wxColour& a, const wxColour& b) {
  return a.Red() == b.Red() && a.Green() == b.Green() && a.Blue() == b.Blue();
}

}  // namespace graphtest

namespace graphtest {

// A mouse event delivered to the window as the window system would.
inline void Mouse(wxWindow* window, wxEventType type, const wxPoint& at, bool leftHeld = false) {
  wxMouseEvent event(type);
  event.SetEventObject(window);
  event.SetId(window->GetId());
  event.SetPosition(at);
  event.m_leftDown = leftHeld || type == wxEVT_LEFT_DOWN;
  window->GetEventHandler()->ProcessEvent(event);
}

}  // namespace graphtest
