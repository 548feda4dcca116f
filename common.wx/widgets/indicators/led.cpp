/*
 * A lamp is composed in an off-screen bitmap and the window's paint merely copies that bitmap.
 * State changes and blink ticks run through Redraw, which renders first and then requests a paint.
 * A resize computes the centred picture position before it renders, because DrawLamp reads that
 * position. The blink timer calls back into the lamp, so its lifetime lies inside the lamp's.
 */
#include "widgets/indicators/led.h"

#include <wx/dcclient.h>
#include <wx/dcmemory.h>

#include <algorithm>

#include "widgets/indicators/ledpictures.h"

namespace {
using namespace qvx::ledpictures;
constexpr int kPictureSize = 16;
}  // namespace

void BlinkTimer::Notify() { led_->ToggleBlinkPhase(); }

wxBEGIN_EVENT_TABLE(awxLed, wxWindow)
  EVT_PAINT(awxLed::OnPaint)
  EVT_ERASE_BACKGROUND(awxLed::OnEraseBackground)
  EVT_SIZE(awxLed::OnSize)
wxEND_EVENT_TABLE()

awxLed::awxLed(wxWindow* parent, const wxPoint& pos, const wxSize& size)
    : wxWindow(parent, wxID_ANY, pos, size, 0, wxT("panel")),
      buffer_(kPictureSize, kPictureSize),
      offImage_(kLedOffXpm) {
  SetBackgroundColour(parent->GetBackgroundColour());
  SetMinSize(wxSize(kPictureSize, kPictureSize));
  // 1 has no case of its own and takes the default, red, so there is a colour picture before the
  // first render.
  SetColour(1);
  blinkTimer_ = new BlinkTimer(this);
}

awxLed::~awxLed() {
  // The timer holds a plain pointer to the lamp and has to end before the lamp does.
  blinkTimer_->Stop();
  delete blinkTimer_;
}

void awxLed::SetColour(int colour) {
  switch (colour) {
    case 2:
      colourImage_ = wxBitmap(kLedGreenXpm);
      break;
    case 3:
      colourImage_ = wxBitmap(kLedAmberXpm);
      break;
    default:
      colourImage_ = wxBitmap(kLedRedXpm);
      break;
  }
}

void awxLed::SetState(int state) {
  state_ = state;
  // Stopping first ends blinking for the steady states and restarts the interval for state 2. The
  // phase is kept, so blinking resumes with the picture it last had.
  blinkTimer_->Stop();
  if (state == 2) blinkTimer_->Start(kBlinkMilliseconds, wxTIMER_CONTINUOUS);
  Redraw();
}

void awxLed::ToggleBlinkPhase() {
  blinkPhase_ ^= 1;
  Redraw();
}

void awxLed::DrawLamp(wxDC& dc) const {
  dc.SetBackground(wxBrush(GetBackgroundColour(), wxBRUSHSTYLE_SOLID));
  dc.Clear();
  const int picture = state_ == 2 ? blinkPhase_ : (state_ & 1);
  dc.DrawBitmap(picture == 0 ? offImage_ : colourImage_, imageX_, imageY_, true);
}

void awxLed::Render() {
  const wxSize size = GetClientSize();
  // A bitmap needs a positive size; for an empty client area the old buffer stays.
  if (size.x <= 0 || size.y <= 0) return;
  if (buffer_.GetWidth() != size.x || buffer_.GetHeight() != size.y) buffer_ = wxBitmap(size.x, size.y);
  wxMemoryDC dc(buffer_);
  DrawLamp(dc);
}

// The picture reaches the screen through the next paint: drawing on the
// window outside a paint event does not work on every display.
void awxLed::Redraw() {
  Render();
  Refresh(false);
}

void awxLed::OnPaint(wxPaintEvent&) {
  wxPaintDC dc(this);
  if (buffer_.IsOk()) dc.DrawBitmap(buffer_, 0, 0, false);
}

// Renders only: the paint that follows shows the buffer (a repaint request
// here would paint for ever).
void awxLed::OnEraseBackground(wxEraseEvent&) { Render(); }

void awxLed::OnSize(wxSizeEvent& event) {
  const wxSize size = event.GetSize();
  // A 16 pixel picture in a window 40 wide starts at (40 - 16) >> 1 = 12; in one 10 wide the
  // result -3 is raised to 0, so the picture is cut at the right.
  imageX_ = std::max(0, (size.x - offImage_.GetWidth()) >> 1);
  imageY_ = std::max(0, (size.y - offImage_.GetHeight()) >> 1);
  Render();
}
