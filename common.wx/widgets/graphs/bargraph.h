#pragma once
// qvx::BarGraphControl: a vertical bar that grows from the bottom in
// proportion to an integer value within an integer range, with a one-line
// caption riding a fixed gap above the bar's top. The owner sets range,
// value, caption, colours and spacings; the control lays out and paints.

#include <wx/colour.h>
#include <wx/gdicmn.h>
#include <wx/window.h>

class wxDC;

namespace qvx {

// The nine rectangles of a bar graph, in client coordinates.
struct BarGraphLayout {
  wxRect text;
  wxRect bar;
  wxRect top;
  wxRect gap;
  wxRect bottom;
  wxRect barLeft;
  wxRect textLeft;
  wxRect barRight;
  wxRect textRight;
};

class BarGraphControl : public wxWindow {
 public:
  BarGraphControl() = default;
  BarGraphControl(wxWindow* parent, const wxString& caption, const wxPoint& pos = wxDefaultPosition,
                  const wxSize& size = wxDefaultSize, long style = 0,
                  const wxString& name = wxT("BarGraphControl"));

  // False, creating nothing, without a parent. The style bit
  // wxTRANSPARENT_WINDOW makes the control paint only bar and caption.
  bool Create(wxWindow* parent, const wxString& caption, const wxPoint& pos = wxDefaultPosition,
              const wxSize& size = wxDefaultSize, long style = 0,
              const wxString& name = wxT("BarGraphControl"));

  // Each setter stores a differing value, drops the layout and, with
  // `refresh`, repaints the control; an equal value does nothing.
  virtual void SetLabel(const wxString& text, bool refresh);
  virtual void SetRange(int range, bool refresh);
  virtual void SetValue(int value, bool refresh);
  // wxALIGN_RIGHT, wxALIGN_CENTRE_HORIZONTAL, otherwise left.
  virtual void SetTextAlignment(int alignment, bool refresh);
  virtual void SetBorderHeight(int pixels, bool refresh);
  virtual void SetCenterGapHeight(int pixels, bool refresh);
  virtual void SetTextBorderWidth(int pixels, bool refresh);
  virtual void SetBarBorderWidth(int pixels, bool refresh);
  virtual void SetBarColour(const wxColour& colour, bool refresh);
  virtual void SetTextColour(const wxColour& colour, bool refresh);
  virtual void OnPaint(wxPaintEvent& event);

  void SetLabel(const wxString& text) override { SetLabel(text, true); }
  wxString GetLabel() const override { return label_; }
  int GetRange() const { return range_; }
  int GetValue() const { return value_; }

  bool HasTransparentBackground() override { return transparent_; }
  bool AcceptsFocus() const override { return false; }

  // Computes (or keeps) the layout for a client rectangle and a caption
  // size; false when there is none (a negative size).
  bool UpdateLayout(const wxRect& client, const wxSize& textSize);
  // Paints the control into dc for a client area of `size`, as OnPaint
  // does on the window.
  void Draw(wxDC& dc, const wxSize& size);
  const BarGraphLayout& GetLayout() const { return layout_; }

 private:
  void Changed(bool refresh);
  void OnEraseBackground(wxEraseEvent& event);
  void OnSize(wxSizeEvent& event);

  bool transparent_ = false;
  int textAlignment_ = wxALIGN_CENTRE;
  int range_ = -1;
  int value_ = 0;
  wxColour textColour_ = *wxBLACK;
  wxColour barColour_ = wxColour(0, 0, 255);
  int borderHeight_ = 15;
  int centerGapHeight_ = 15;
  int textBorderWidth_ = 15;
  int barBorderWidth_ = 20;
  bool layoutValid_ = false;
  BarGraphLayout layout_;
  wxSize layoutTextSize_;
  wxString label_;

  wxDECLARE_DYNAMIC_CLASS(BarGraphControl);
  wxDECLARE_EVENT_TABLE();
};

}  // namespace qvx
