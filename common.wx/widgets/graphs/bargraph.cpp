/*
 * Paints a bar and its caption by cutting the client area into strips and filling them one by one.
 * Setters store a value and drop the cached layout; the next Draw measures the caption, lets
 * UpdateLayout rebuild the strips if needed and paints them. The cache is checked against the
 * caption size but not the client size, so the size handler has to drop it.
 */
#include "widgets/graphs/bargraph.h"

#include <cstdint>

#include "widgets/graphs/drawhelpers.h"
#include "widgets/windows/transparentwindow.h"

namespace qvx {

namespace {

// An empty piece at r's position.
wxRect EmptyPieceAt(const wxRect& r) { return wxRect(r.x, r.y, 0, 0); }

// Strips may be empty, and Draw skips those.
bool HasArea(const wxRect& r) { return r.width > 0 && r.height > 0; }

// Signed 32-bit product and quotient without undefined overflow; a zero
// range gives an empty bar.
int32_t BarLength(int32_t value, int32_t range, int32_t span) {
  if (range == 0) return 0;
  // The value is capped at the range: with range 100 and span 200, a value of 30 gives 60 and a
  // value of 150 gives 200. The comparison is unsigned, so the initial range of -1 counts as the
  // largest number, and the initial value 0 gives length 0.
  const uint32_t m = std::min(static_cast<uint32_t>(value), static_cast<uint32_t>(range));
  const int32_t product =
      static_cast<int32_t>(static_cast<uint32_t>(static_cast<int64_t>(static_cast<int32_t>(m)) * span));
  // The smallest 32-bit number divided by -1 does not fit into 32 bits, which would be undefined.
  if (product == INT32_MIN && range == -1) return INT32_MIN;
  return product / range;
}

}  // namespace

wxIMPLEMENT_DYNAMIC_CLASS(BarGraphControl, wxWindow);

wxBEGIN_EVENT_TABLE(BarGraphControl, wxWindow)
  EVT_ERASE_BACKGROUND(BarGraphControl::OnEraseBackground)
  EVT_PAINT(BarGraphControl::OnPaint)
  EVT_SIZE(BarGraphControl::OnSize)
wxEND_EVENT_TABLE()

BarGraphControl::BarGraphControl(wxWindow* parent, const wxString& caption, const wxPoint& pos,
                                 const wxSize& size, long style, const wxString& name) {
  Create(parent, caption, pos, size, style, name);
}

bool BarGraphControl::Create(wxWindow* parent, const wxString& caption, const wxPoint& pos,
                             const wxSize& size, long style, const wxString& name) {
  if (parent == nullptr) return false;
  const bool created = CreateOwnerDrawnWindow(this, parent, pos, size, style, name, &transparent_);
  // Set directly rather than through SetLabel, so no repaint is requested. The caption is kept
  // even if creation failed.
  label_ = caption;
  return created;
}

// The layout is only marked stale here and rebuilt at the next Draw. An owner can thus change
// several properties with refresh off and repaint once with the last one.
void BarGraphControl::Changed(bool refresh) {
  layoutValid_ = false;
  if (refresh) Refresh(true);
}

void BarGraphControl::SetLabel(const wxString& text, bool refresh) {
  if (text == label_) return;
  label_ = text;
  Changed(refresh);
}

void BarGraphControl::SetRange(int range, bool refresh) {
  if (range == range_) return;
  range_ = range;
  Changed(refresh);
}

void BarGraphControl::SetValue(int value, bool refresh) {
  if (value == value_) return;
  value_ = value;
  Changed(refresh);
}

void BarGraphControl::SetTextAlignment(int alignment, bool refresh) {
  if (alignment == textAlignment_) return;
  textAlignment_ = alignment;
  Changed(refresh);
}

void BarGraphControl::SetBorderHeight(int pixels, bool refresh) {
  if (pixels == borderHeight_) return;
  borderHeight_ = pixels;
  Changed(refresh);
}

void BarGraphControl::SetCenterGapHeight(int pixels, bool refresh) {
  if (pixels == centerGapHeight_) return;
  centerGapHeight_ = pixels;
  Changed(refresh);
}

void BarGraphControl::SetTextBorderWidth(int pixels, bool refresh) {
  if (pixels == textBorderWidth_) return;
  textBorderWidth_ = pixels;
  Changed(refresh);
}

void BarGraphControl::SetBarBorderWidth(int pixels, bool refresh) {
  if (pixels == barBorderWidth_) return;
  barBorderWidth_ = pixels;
  Changed(refresh);
}

// Colours are equal when validity and all four channels are.
static bool SameColour(const wxColour& a, const wxColour& b) {
  if (a.IsOk() != b.IsOk()) return false;
  // Two invalid colours count as equal, and channels are read only when both colours are valid.
  if (!a.IsOk()) return true;
  return a.Red() == b.Red() && a.Green() == b.Green() && a.Blue() == b.Blue() && a.Alpha() == b.Alpha();
}

void BarGraphControl::SetBarColour(const wxColour& colour, bool refresh) {
  if (SameColour(colour, barColour_)) return;
  barColour_ = colour;
  Changed(refresh);
}

void BarGraphControl::SetTextColour(const wxColour& colour, bool refresh) {
  if (SameColour(colour, textColour_)) return;
  textColour_ = colour;
  Changed(refresh);
}

bool BarGraphControl::UpdateLayout(const wxRect& client, const wxSize& textSize) {
  const int tw = textSize.x;
  const int th = textSize.y;
  // The client rectangle is not compared, so a caller with a new one must first have the layout
  // dropped. A changed font shows up through the caption size.
  if (layoutValid_ && textSize == layoutTextSize_) return true;
  if (client.width < 0 || client.height < 0 || tw < 0 || th < 0) return false;

  BarGraphLayout l;
  wxRect r = client;
  // Top and bottom borders go together when space is short: with a caption 16 high and a border of
  // 15, the client must be at least 91 high to keep them.
  const int b = th + 5 * borderHeight_ > client.height ? 0 : borderHeight_;
  CutRectBottom(r, b, l.bottom);
  CutRectTop(r, b, l.top);

  const int gap = th >= 1 ? centerGapHeight_ : 0;
  const int length = BarLength(value_, range_, r.height - gap - th);
  // Strips are cut from the bottom up, each from what the last one left. Client 100 by 200,
  // caption 40 by 16, value 50 of 100 and the default spacings: 170 remain between the borders,
  // the bar gets 50 * 139 / 100 = 69, then gap 15 and caption 16 leave 70, which join the top
  // strip's 15.
  CutRectBottom(r, length, l.bar);

  // Side strips are cut only if the bar keeps more than one strip's width between them; with 20
  // each, a width of 100 leaves 60, while a width of 60 stays whole.
  if (barBorderWidth_ > 0 && 3 * barBorderWidth_ < l.bar.width) {
    CutRectLeft(l.bar, barBorderWidth_, l.barLeft);
    CutRectRight(l.bar, barBorderWidth_, l.barRight);
  } else {
    l.barLeft = EmptyPieceAt(l.bar);
    l.barRight = EmptyPieceAt(l.bar);
  }

  if (tw >= 1) {
    CutRectBottom(r, gap, l.gap);
    CutRectBottom(r, th, l.text);
    // Left and right margins together use up the extra width, so the caption strip ends exactly as
    // wide as its text. With 60 extra and a border of 15, right alignment gives 45 and 15; with 10
    // extra it gives 0 and 10. Centring puts an odd pixel on the right.
    const int extra = l.text.width - tw;
    int left = 0;
    int right = 0;
    if (extra > 0) {
      if (textAlignment_ & wxALIGN_RIGHT) {
        right = std::min(textBorderWidth_, extra);
        left = textBorderWidth_ < extra ? extra - textBorderWidth_ : 0;
      } else if (textAlignment_ & wxALIGN_CENTRE_HORIZONTAL) {
        left = extra / 2;
        right = extra - left;
      } else {
        left = std::min(textBorderWidth_, extra);
        right = extra - left;
      }
    }
    CutRectLeft(l.text, left, l.textLeft);
    CutRectRight(l.text, right, l.textRight);
  } else {
    l.gap = EmptyPieceAt(r);
    l.text = EmptyPieceAt(r);
    l.textLeft = EmptyPieceAt(r);
    l.textRight = EmptyPieceAt(r);
  }

  // Without top border the top strip is empty; the area above caption and
  // bar must still be painted, so it takes the remainder's width.
  if (l.top.width == 0) {
    l.top.x = r.x;
    l.top.width = r.width;
  }
  l.top.height += r.height;

  layout_ = l;
  layoutTextSize_ = textSize;
  layoutValid_ = true;
  return true;
}

void BarGraphControl::Draw(wxDC& dc, const wxSize& size) {
  // The font must be set before measuring, since the measured size decides whether the cached
  // layout still holds.
  dc.SetFont(GetFont());
  dc.SetPen(*wxTRANSPARENT_PEN);
  const wxString caption = label_;
  wxCoord tw = 0;
  wxCoord th = 0;
  dc.GetTextExtent(caption, &tw, &th);
  if (!UpdateLayout(wxRect(wxPoint(0, 0), size), wxSize(tw, th))) return;
  const BarGraphLayout& l = layout_;

  const wxBrush background(GetBackgroundColour(), wxBRUSHSTYLE_SOLID);
  // In transparent mode the strips around bar and caption are left alone, so what lies behind
  // stays visible.
  if (!transparent_) {
    dc.SetBrush(background);
    for (const wxRect* r : {&l.gap, &l.barLeft, &l.barRight, &l.bottom, &l.textLeft, &l.textRight, &l.top}) {
      if (HasArea(*r)) dc.DrawRectangle(*r);
    }
  }
  if (HasArea(l.bar)) {
    dc.SetBrush(wxBrush(barColour_, wxBRUSHSTYLE_SOLID));
    dc.DrawRectangle(l.bar);
  }
  const wxColour colour = textColour_.IsOk() ? textColour_ : *wxBLACK;
  // A fully transparent text colour draws no caption, but its strip still needs the background,
  // because the loop above does not include it.
  if (colour.Alpha() == 0) {
    if (!transparent_ && HasArea(l.text)) {
      dc.SetBrush(background);
      dc.DrawRectangle(l.text);
    }
    return;
  }
  if (!HasArea(l.text)) return;
  // Solid mode fills the background behind the letters along with the text, so the caption strip
  // needs no separate rectangle.
  dc.SetBackgroundMode(transparent_ ? wxBRUSHSTYLE_TRANSPARENT : wxBRUSHSTYLE_SOLID);
  dc.SetTextForeground(colour);
  dc.SetTextBackground(GetBackgroundColour());
  dc.DrawLabel(caption, wxNullBitmap, l.text, wxALIGN_LEFT | wxALIGN_TOP, -1);
}

void BarGraphControl::OnPaint(wxPaintEvent&) {
  PaintOwnerDrawnWindow(this, transparent_, [this](wxDC& dc, const wxSize& size) { Draw(dc, size); });
}

void BarGraphControl::OnEraseBackground(wxEraseEvent& event) {
  // Skipping lets the default erase run for a transparent control. Otherwise the erase is
  // swallowed, as Draw paints the background strips itself and a prior erase would flicker.
  if (transparent_) event.Skip();
}

void BarGraphControl::OnSize(wxSizeEvent&) {
  // Needed because UpdateLayout would otherwise keep the strips of the old client size.
  layoutValid_ = false;
  Refresh(true);
}

}  // namespace qvx
