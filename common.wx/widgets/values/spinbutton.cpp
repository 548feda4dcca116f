/*
 * Draws a pair of arrow buttons and keeps the integer they change, reporting each change through
 * spin events. Mouse presses, the repeat timer and the arrow keys all end in Step, which works out
 * the next value, lets handlers veto it, then stores and announces it. PartRect serves both
 * painting and hit testing, so the half that looks pressed is the half that reacts. A press
 * consists of pressed_, the mouse capture and a one-shot timer, which begin together in
 * OnMouseDown and must end together.
 */
#include "widgets/values/spinbutton.h"

#include <wx/dcclient.h>
#include <wx/renderer.h>
#include <wx/settings.h>

#include <algorithm>

namespace qvx {

wxIMPLEMENT_DYNAMIC_CLASS(SpinButton, wxControl);

namespace {
// A held button steps again after 400 ms, then every 60 ms.
constexpr int kFirstRepeatMs = 400;
constexpr int kRepeatMs = 60;

// The second half takes the odd pixel, so the halves leave no gap: a height of 25 gives 12 above
// and 13 below. Side by side, the decreasing part is the left one.
wxRect PartRect(const wxRect& rect, bool vertical, SpinButton::Part part) {
  wxRect r = rect;
  if (vertical) {
    const int half = rect.height / 2;
    if (part == SpinButton::kUpPart) {
      r.height = half;
    } else {
      r.y += half;
      r.height = rect.height - half;
    }
  } else {
    const int half = rect.width / 2;
    if (part == SpinButton::kDownPart) {
      r.width = half;
    } else {
      r.x += half;
      r.width = rect.width - half;
    }
  }
  return r;
}
}  // namespace

// Create does not set the timer's owner, so both constructors must; otherwise OnRepeat would get
// no events.
SpinButton::SpinButton() { repeat_.SetOwner(this); }

SpinButton::SpinButton(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style,
                       const wxString& name) {
  repeat_.SetOwner(this);
  Create(parent, id, pos, size, style, name);
}

bool SpinButton::Create(wxWindow* parent, wxWindowID id, const wxPoint& /*pos*/, const wxSize& size, long style,
                        const wxString& name) {
  if (!(style & wxSP_HORIZONTAL)) style |= wxSP_VERTICAL;
  if (!wxControl::Create(parent, id, wxDefaultPosition, size, style | wxBORDER_NONE, wxDefaultValidator, name)) {
    return false;
  }
  SetBackgroundStyle(wxBG_STYLE_PAINT);
  SetInitialSize(size);
  Bind(wxEVT_PAINT, &SpinButton::OnPaint, this);
  Bind(wxEVT_ERASE_BACKGROUND, &SpinButton::OnEraseBackground, this);
  Bind(wxEVT_LEFT_DOWN, &SpinButton::OnMouseDown, this);
  // The second press of a quick pair arrives as a double click; without this binding it would make
  // no step.
  Bind(wxEVT_LEFT_DCLICK, &SpinButton::OnMouseDown, this);
  Bind(wxEVT_LEFT_UP, &SpinButton::OnMouseUp, this);
  Bind(wxEVT_MOUSE_CAPTURE_LOST, &SpinButton::OnCaptureLost, this);
  Bind(wxEVT_KEY_DOWN, &SpinButton::OnKeyDown, this);
  Bind(wxEVT_TIMER, &SpinButton::OnRepeat, this);
  return true;
}

void SpinButton::SetValue(int value) { value_ = std::min(std::max(value, m_min), m_max); }

void SpinButton::SetRange(int minValue, int maxValue) {
  // A maximum below the minimum is raised to it: (10, 5) becomes 10 to 10, and the value is then
  // clamped to 10 without an event.
  wxSpinButtonBase::SetRange(minValue, std::max(minValue, maxValue));
  SetValue(value_);
}

bool SpinButton::Step(int direction) {
  const bool wrap = HasFlag(wxSP_WRAP);
  int value = value_;
  if (direction > 0) {
    value = value_ < m_max ? value_ + 1 : (wrap ? m_min : m_max);
  } else {
    value = value_ > m_min ? value_ - 1 : (wrap ? m_max : m_min);
  }
  if (value == value_) return false;
  wxSpinEvent step(direction > 0 ? wxEVT_SPIN_UP : wxEVT_SPIN_DOWN, GetId());
  step.SetEventObject(this);
  // The event carries the proposed value while GetValue still returns the old one, so a veto
  // leaves nothing to undo.
  step.SetPosition(value);
  if (HandleWindowEvent(step) && !step.IsAllowed()) return false;
  // Stored before wxEVT_SPIN goes out, so its handlers read the new value from GetValue.
  value_ = value;
  wxSpinEvent changed(wxEVT_SPIN, GetId());
  changed.SetEventObject(this);
  changed.SetPosition(value);
  HandleWindowEvent(changed);
  return true;
}

SpinButton::Part SpinButton::HitTest(const wxPoint& point) const {
  const wxRect all(GetClientSize());
  if (!all.Contains(point)) return kNoPart;
  return PartRect(all, IsVertical(), kUpPart).Contains(point) ? kUpPart : kDownPart;
}

void SpinButton::Draw(wxWindow* window, wxDC& dc, const wxRect& rect, bool vertical, Part pressed, bool enabled) {
  const wxColour arrow = wxSystemSettings::GetColour(enabled ? wxSYS_COLOUR_BTNTEXT : wxSYS_COLOUR_GRAYTEXT);
  dc.SetBrush(wxBrush(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE)));
  dc.SetPen(*wxTRANSPARENT_PEN);
  dc.DrawRectangle(rect);
  for (Part part : {kUpPart, kDownPart}) {
    const wxRect r = PartRect(rect, vertical, part);
    wxRendererNative::Get().DrawPushButton(window, dc, r, part == pressed ? int(wxCONTROL_PRESSED) : 0);
    // A filled triangle, half the button's shorter side across.
    const int size = std::max(2, std::min(r.width, r.height) / 2);
    const int cx = r.x + r.width / 2, cy = r.y + r.height / 2;
    // For an upper half of 16 x 12, size is 6 and h is 4: the base runs from x 4 to 12 at y 8, the
    // tip sits at y 4.
    const int h = std::max(2, (2 * size) / 3);
    wxPoint points[3];
    if (vertical) {
      const int tip = part == kUpPart ? -1 : 1;
      points[0] = wxPoint(cx - size / 2 - 1, cy - tip * h / 2);
      points[1] = wxPoint(cx + size / 2 + 1, cy - tip * h / 2);
      points[2] = wxPoint(cx, cy + tip * (h - h / 2));
    } else {
      const int tip = part == kUpPart ? 1 : -1;
      points[0] = wxPoint(cx - tip * h / 2, cy - size / 2 - 1);
      points[1] = wxPoint(cx - tip * h / 2, cy + size / 2 + 1);
      points[2] = wxPoint(cx + tip * (h - h / 2), cy);
    }
    dc.SetBrush(wxBrush(arrow));
    dc.SetPen(wxPen(arrow));
    dc.DrawPolygon(3, points);
  }
}

wxSize SpinButton::DoGetBestSize() const { return IsVertical() ? wxSize(16, 24) : wxSize(28, 16); }

void SpinButton::OnPaint(wxPaintEvent& /*event*/) {
  wxPaintDC dc(this);
  Draw(this, dc, wxRect(GetClientSize()), IsVertical(), pressed_, IsEnabled());
}

void SpinButton::OnEraseBackground(wxEraseEvent& event) { event.Skip(); }

void SpinButton::OnMouseDown(wxMouseEvent& event) {
  const Part part = HitTest(event.GetPosition());
  if (part == kNoPart || !IsEnabled()) return;
  if (HasFlag(wxSP_ARROW_KEYS)) SetFocus();
  pressed_ = part;
  // With the capture, the release arrives here even when the pointer has left the control.
  if (!HasCapture()) CaptureMouse();
  Refresh();
  Step(part == kUpPart ? 1 : -1);
  repeat_.StartOnce(kFirstRepeatMs);
}

void SpinButton::OnMouseUp(wxMouseEvent& /*event*/) { EndPress(); }

// Does not go through EndPress: the capture is already gone and must not be released again.
void SpinButton::OnCaptureLost(wxMouseCaptureLostEvent& /*event*/) {
  pressed_ = kNoPart;
  repeat_.Stop();
  Refresh();
}

void SpinButton::EndPress() {
  repeat_.Stop();
  if (HasCapture()) ReleaseMouse();
  if (pressed_ != kNoPart) {
    pressed_ = kNoPart;
    Refresh();
  }
}

void SpinButton::OnRepeat(wxTimerEvent& /*event*/) {
  // Drops a timer event that comes after the press has ended, for instance when a handler called
  // by Step ended it.
  if (pressed_ == kNoPart) return;
  // Only while the pointer stays on the pressed part.
  if (HitTest(ScreenToClient(wxGetMousePosition())) == pressed_) Step(pressed_ == kUpPart ? 1 : -1);
  // Rearmed even when the pointer is off the part, so stepping resumes on its return; a one-shot
  // started after Step cannot pile up behind slow handlers.
  repeat_.StartOnce(kRepeatMs);
}

void SpinButton::OnKeyDown(wxKeyEvent& event) {
  if (HasFlag(wxSP_ARROW_KEYS)) {
    const int key = event.GetKeyCode();
    const bool vertical = IsVertical();
    // A matching key is consumed even when Step changes nothing at an end of the range.
    if ((vertical && key == WXK_UP) || (!vertical && key == WXK_RIGHT)) {
      Step(1);
      return;
    }
    if ((vertical && key == WXK_DOWN) || (!vertical && key == WXK_LEFT)) {
      Step(-1);
      return;
    }
  }
  event.Skip();
}

}  // namespace qvx
