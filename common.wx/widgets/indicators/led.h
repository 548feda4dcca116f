#pragma once
// awxLed: a 16x16 lamp picture that is dark (state 0), lit in one colour
// (state 1) or blinking between the two every 500 ms (state 2), centred in
// its window on the parent's background colour. Other states show the
// colour picture when odd and the dark one when even.

#include <wx/bitmap.h>
#include <wx/timer.h>
#include <wx/window.h>

class awxLed;

// The LED's own blink timer: its own owner, so Notify runs directly.
class BlinkTimer : public wxTimer {
 public:
  explicit BlinkTimer(awxLed* led) : led_(led) {}
  void Notify() override;

 private:
  awxLed* led_;
};

class awxLed : public wxWindow {
 public:
  static constexpr int kBlinkMilliseconds = 500;

  awxLed(wxWindow* parent, const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxSize(16, 16));
  ~awxLed() override;

  // 2 green, 3 amber, anything else red; shows at the next redraw.
  void SetColour(int colour);
  void SetState(int state);
  int GetState() const { return state_; }

  // Renders into the buffer and asks for a repaint.
  void Redraw();
  void ToggleBlinkPhase();

  // Clears dc with the background colour and draws the picture shown now
  // at the picture position.
  void DrawLamp(wxDC& dc) const;
  const wxBitmap& GetBuffer() const { return buffer_; }
  wxPoint GetImagePosition() const { return wxPoint(imageX_, imageY_); }
  int GetBlinkPhase() const { return blinkPhase_; }
  bool IsBlinking() const { return blinkTimer_->IsRunning(); }

  bool AcceptsFocus() const override { return false; }
  bool AcceptsFocusFromKeyboard() const override { return false; }

 private:
  void Render();
  void OnPaint(wxPaintEvent& event);
  void OnEraseBackground(wxEraseEvent& event);
  void OnSize(wxSizeEvent& event);

  wxBitmap buffer_;
  wxBitmap offImage_;
  wxBitmap colourImage_;
  int state_ = 0;
  BlinkTimer* blinkTimer_ = nullptr;
  int blinkPhase_ = 0;
  int imageX_ = 0;
  int imageY_ = 0;

  wxDECLARE_EVENT_TABLE();
};
