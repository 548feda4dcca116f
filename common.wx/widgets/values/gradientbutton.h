#pragma once
// wxGradientButton: a push button drawn by the library itself, a caption
// centred on two vertical gradients (an upper third and the rest), flat
// colours while the left button is held on it. Releasing over it posts an
// ordinary button command event with its window id (always 6001). The task
// bar's group headers are such buttons.

#include <wx/colour.h>
#include <wx/window.h>

class wxGradientButton : public wxWindow {
 public:
  static constexpr int kWindowId = 6001;

  wxGradientButton();
  wxGradientButton(wxWindow* parent, const wxString& label, const wxSize& size = wxDefaultSize);

  // Colour and label changes show at the next repaint.
  void SetLabel(const wxString& label) override { label_ = label; }
  wxString GetLabel() const override { return label_; }
  void SetUpperColours(const wxColour& top, const wxColour& bottom);
  void SetLowerColours(const wxColour& top, const wxColour& bottom);
  void SetPressedColours(const wxColour& upper, const wxColour& lower);

  // Pressed while the button holds the mouse capture.
  bool IsPressed() const;
  // Paints the button into dc for a client area of `size`.
  void Draw(wxDC& dc, const wxSize& size, bool pressed) const;

 protected:
  wxSize DoGetBestSize() const override;

 private:
  void OnPaint(wxPaintEvent& event);
  void OnEraseBackground(wxEraseEvent& event);
  void OnSize(wxSizeEvent& event);
  void OnLeftDown(wxMouseEvent& event);
  void OnLeftUp(wxMouseEvent& event);
  void OnCaptureLost(wxMouseCaptureLostEvent& event);

  wxString label_;
  wxColour upperTopColour_{132, 125, 132};
  wxColour upperBottomColour_{74, 69, 74};
  wxColour lowerTopColour_{0, 0, 0};
  wxColour lowerBottomColour_{57, 56, 57};
  wxColour pressedUpperColour_{57, 56, 57};
  wxColour pressedLowerColour_{0, 0, 0};

  wxDECLARE_DYNAMIC_CLASS(wxGradientButton);
  wxDECLARE_EVENT_TABLE();
};
