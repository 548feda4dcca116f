#pragma once
// A small pair of arrow buttons beside a value field (the oscilloscope
// panels' scale and position fields). GTK's own spin button draws a wide
// "- +" pair; this one draws two stacked arrows (side by side with
// wxSP_HORIZONTAL) and behaves as the library's spin button: range 0 to 100
// at first, wxEVT_SPIN_UP / wxEVT_SPIN_DOWN (which may veto) and then
// wxEVT_SPIN for every step, the arrow keys with wxSP_ARROW_KEYS, wrapping
// at the ends with wxSP_WRAP, and steps repeating while a button is held.

#include <wx/control.h>
#include <wx/spinbutt.h>
#include <wx/timer.h>

class wxDC;

namespace qvx {

class SpinButton : public wxSpinButtonBase {
 public:
  // The parts of the control: none, the increasing arrow (top or right),
  // the decreasing one.
  enum Part { kNoPart = 0, kUpPart = 1, kDownPart = 2 };

  SpinButton();
  // The position argument is not used: the control is placed by its sizer.
  SpinButton(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
             const wxSize& size = wxDefaultSize, long style = wxSP_VERTICAL | wxSP_ARROW_KEYS,
             const wxString& name = wxT("SpinButton"));
  bool Create(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
              const wxSize& size = wxDefaultSize, long style = wxSP_VERTICAL | wxSP_ARROW_KEYS,
              const wxString& name = wxT("SpinButton"));

  int GetValue() const override { return value_; }
  void SetValue(int value) override;
  void SetRange(int minValue, int maxValue) override;

  // One step up (+1) or down (-1) as a click makes it, events included;
  // false when the value did not change (at an end without wrapping, or
  // vetoed).
  bool Step(int direction);
  // The part under a point of the client area.
  Part HitTest(const wxPoint& point) const;

  // Paints the control into a context: two buttons with their arrows, the
  // pressed part sunken.
  static void Draw(wxWindow* window, wxDC& dc, const wxRect& rect, bool vertical, Part pressed, bool enabled);

 protected:
  wxSize DoGetBestSize() const override;

 private:
  void OnPaint(wxPaintEvent& event);
  void OnEraseBackground(wxEraseEvent& event);
  void OnMouseDown(wxMouseEvent& event);
  void OnMouseUp(wxMouseEvent& event);
  void OnCaptureLost(wxMouseCaptureLostEvent& event);
  void OnKeyDown(wxKeyEvent& event);
  void OnRepeat(wxTimerEvent& event);
  void EndPress();

  int value_ = 0;
  Part pressed_ = kNoPart;
  wxTimer repeat_;

  wxDECLARE_DYNAMIC_CLASS_NO_COPY(SpinButton);
};

}  // namespace qvx
