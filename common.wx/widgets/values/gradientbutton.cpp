/*
 * Paints a two-part gradient button and turns a press and release of the left mouse button into a
 * button event. The mouse capture is the only record of the pressed state: OnLeftDown takes it,
 * OnLeftUp or a capture loss ends it, and OnPaint asks for it to choose between gradients and flat
 * colours. Each of these changes therefore also asks for a repaint.
 */
#include "widgets/values/gradientbutton.h"

#include <wx/dcbuffer.h>
#include <wx/dcclient.h>

#include <algorithm>

wxIMPLEMENT_DYNAMIC_CLASS(wxGradientButton, wxWindow);

wxBEGIN_EVENT_TABLE(wxGradientButton, wxWindow)
  EVT_PAINT(wxGradientButton::OnPaint)
  EVT_ERASE_BACKGROUND(wxGradientButton::OnEraseBackground)
  EVT_SIZE(wxGradientButton::OnSize)
  EVT_LEFT_DOWN(wxGradientButton::OnLeftDown)
  EVT_LEFT_UP(wxGradientButton::OnLeftUp)
  EVT_MOUSE_CAPTURE_LOST(wxGradientButton::OnCaptureLost)
wxEND_EVENT_TABLE()

wxGradientButton::wxGradientButton() = default;

wxGradientButton::wxGradientButton(wxWindow* parent, const wxString& label, const wxSize& size) {
  // wxAutoBufferedPaintDC in OnPaint requires this background style.
  SetBackgroundStyle(wxBG_STYLE_PAINT);
  Create(parent, kWindowId, wxDefaultPosition, size, wxBORDER_SIMPLE, wxT("panel"));
  SetForegroundColour(*wxWHITE);
  SetBackgroundColour(*wxBLACK);
  SetFont(wxFont(8, wxFONTFAMILY_SWISS, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_BOLD, false, wxT("Tahoma"),
                 wxFONTENCODING_DEFAULT));
  label_ = label;
}

void wxGradientButton::SetUpperColours(const wxColour& top, const wxColour& bottom) {
  upperTopColour_ = top;
  upperBottomColour_ = bottom;
}

void wxGradientButton::SetLowerColours(const wxColour& top, const wxColour& bottom) {
  lowerTopColour_ = top;
  lowerBottomColour_ = bottom;
}

void wxGradientButton::SetPressedColours(const wxColour& upper, const wxColour& lower) {
  pressedUpperColour_ = upper;
  pressedLowerColour_ = lower;
}

bool wxGradientButton::IsPressed() const { return HasCapture(); }

wxSize wxGradientButton::DoGetBestSize() const {
  wxSize size = GetTextExtent(label_);
  // Adds room around the caption and keeps a least size: a text of 60 by 13 gives 80 by 23, an
  // empty label 40 by 20.
  size.IncBy(20, 10);
  return wxSize(std::max(size.x, 40), std::max(size.y, 20));
}

void wxGradientButton::Draw(wxDC& dc, const wxSize& size, bool pressed) const {
  const int w = size.x;
  const int h = size.y;
  // With a height of 30 the parts are 10 and 20 high, pressed 11 and 19. The lower part takes the
  // remainder, so rounding leaves no gap.
  const wxRect upper(0, 0, w, h / 3 + (pressed ? 1 : 0));
  const wxRect lower(0, upper.height, w, h - upper.height);
  if (pressed) {
    for (const auto& [rect, colour] : {std::pair{upper, pressedUpperColour_}, std::pair{lower, pressedLowerColour_}}) {
      dc.SetPen(wxPen(colour, 1, wxPENSTYLE_SOLID));
      dc.SetBrush(wxBrush(colour, wxBRUSHSTYLE_SOLID));
      dc.DrawRectangle(rect);
    }
  } else {
    dc.GradientFillLinear(upper, upperTopColour_, upperBottomColour_, wxSOUTH);
    dc.GradientFillLinear(lower, lowerTopColour_, lowerBottomColour_, wxSOUTH);
  }
  // The frame takes the background colour: changing that changes the frame.
  dc.SetPen(wxPen(GetBackgroundColour(), 1, wxPENSTYLE_SOLID));
  // A transparent brush keeps the frame's rectangle from painting over the parts just drawn.
  dc.SetBrush(*wxTRANSPARENT_BRUSH);
  dc.DrawRectangle(0, 0, w, h);
  dc.SetFont(GetFont());
  dc.SetTextForeground(GetForegroundColour());
  wxRect caption(0, 0, w, h);
  if (pressed) caption.Offset(1, 1);
  dc.DrawLabel(label_, wxNullBitmap, caption, wxALIGN_CENTRE_HORIZONTAL | wxALIGN_CENTRE_VERTICAL, -1);
}

void wxGradientButton::OnPaint(wxPaintEvent&) {
  wxAutoBufferedPaintDC dc(this);
  Draw(dc, GetClientSize(), IsPressed());
}

void wxGradientButton::OnEraseBackground(wxEraseEvent&) {}

// The gradients span the whole area, so a new size needs a full repaint and not just the uncovered
// strip.
void wxGradientButton::OnSize(wxSizeEvent&) { Refresh(true); }

void wxGradientButton::OnLeftDown(wxMouseEvent&) {
  if (HasCapture()) return;
  CaptureMouse();
  Refresh(true);
}

void wxGradientButton::OnLeftUp(wxMouseEvent& event) {
  // A release whose press began elsewhere, or whose capture was lost, is no click.
  if (!HasCapture()) return;
  ReleaseMouse();
  Refresh(true);
  // Letting go outside the button cancels the click; the capture is already released by then, so
  // the button still returns to its normal look.
  if (!GetClientRect().Contains(event.GetPosition())) return;
  wxCommandEvent click(wxEVT_BUTTON, GetId());
  // Posted, not processed at once, so the handler runs after this method has returned.
  wxPostEvent(GetEventHandler(), click);
}

// A capture taken away (another window grabbed the pointer) ends the press
// without a click.
void wxGradientButton::OnCaptureLost(wxMouseCaptureLostEvent&) { Refresh(true); }
