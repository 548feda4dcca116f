/*
 * Draws borders, grids, marks and bars into a caller's device context, does integer rectangle
 * arithmetic, and converts file times and clipboard text. The functions share no state. Those that
 * change the pen or brush restore it before returning, mostly through a PenAndBrush on the stack,
 * while SavedDCState does the same for a wider set of attributes over a caller's scope. CutStrip
 * does the work of the four cut functions, on which SplitRect builds in turn. DrawLine leaves out
 * its end point, which explains many of the + 1 offsets in the coordinates.
 */
#include "widgets/graphs/drawhelpers.h"

#include "platform/clock.h"

#include <wx/clipbrd.h>
#include <wx/dataobj.h>
#include <wx/dc.h>
#include <wx/renderer.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/window.h>

#include <algorithm>
#include <cmath>

namespace qvx {

namespace {

// Puts the caller's pen and brush back.
class PenAndBrush {
 public:
  explicit PenAndBrush(wxDC& dc) : dc_(dc), pen_(dc.GetPen()), brush_(dc.GetBrush()) {}
  // Runs on every way out, including the early return in DrawRangeBar.
  ~PenAndBrush() {
    dc_.SetPen(pen_);
    dc_.SetBrush(brush_);
  }
  PenAndBrush(const PenAndBrush&) = delete;
  PenAndBrush& operator=(const PenAndBrush&) = delete;

 private:
  wxDC& dc_;
  wxPen pen_;
  wxBrush brush_;
};

// Truncation toward zero, as a cast does, with out-of-range values held at
// the int range.
int TruncToInt(double value) {
  // The negated test also catches NaN, which becomes 0. Casting a double outside the int range is
  // undefined, so both ends are held first; -2.7 becomes -2.
  if (!(value > -2147483648.0)) return value != value ? 0 : INT32_MIN;
  if (value >= 2147483647.0) return INT32_MAX;
  return int(value);
}

}  // namespace

wxPen MakePen(const wxColour& colour, int width, wxPenStyle style) {
  if (!colour.IsOk()) return *wxTRANSPARENT_PEN;
  return wxPen(colour, width, style);
}

wxBrush MakeBrush(const wxColour& colour) {
  if (!colour.IsOk()) return *wxTRANSPARENT_BRUSH;
  return wxBrush(colour, wxBRUSHSTYLE_SOLID);
}

// Nothing is clamped: a width of 3 deflated by 2 on both sides becomes -1, so callers check the
// size first where that matters.
void InflateRect(wxRect& rect, int left, int top, int right, int bottom) {
  rect.x -= left;
  rect.y -= top;
  rect.width += left + right;
  rect.height += top + bottom;
}

void DeflateRect(wxRect& rect, int left, int top, int right, int bottom) {
  InflateRect(rect, -left, -top, -right, -bottom);
}

namespace {

// Moves an n-pixel strip off one side: across the width (left, right) or
// the height (top, bottom), from the start or the end.
void CutStrip(wxRect& rect, int n, wxRect& piece, bool acrossWidth, bool fromEnd) {
  // The piece takes over the position and the uncut dimension from here. It must be a different
  // object from rect, which is changed through the references below.
  piece = rect;
  int& pos = acrossWidth ? rect.x : rect.y;
  int& length = acrossWidth ? rect.width : rect.height;
  if (n < 1 || n > length) {
    piece.width = piece.height = 0;
    return;
  }
  // Cutting 30 from the right of (0, 0, 100, 20) leaves (0, 0, 70, 20) and gives the piece (70, 0,
  // 30, 20).
  const int rest = length - n;
  int& piecePos = acrossWidth ? piece.x : piece.y;
  int& pieceLength = acrossWidth ? piece.width : piece.height;
  pieceLength = n;
  if (fromEnd) {
    piecePos += rest;
  } else {
    pos += n;
  }
  length = rest;
}

}  // namespace

void CutRectLeft(wxRect& rect, int n, wxRect& piece) { CutStrip(rect, n, piece, true, false); }
void CutRectRight(wxRect& rect, int n, wxRect& piece) { CutStrip(rect, n, piece, true, true); }
void CutRectTop(wxRect& rect, int n, wxRect& piece) { CutStrip(rect, n, piece, false, false); }
void CutRectBottom(wxRect& rect, int n, wxRect& piece) { CutStrip(rect, n, piece, false, true); }

void SplitRect(const wxRect& rect, unsigned percent, wxRect& left, wxRect& middle, wxRect& right) {
  const int w = rect.width;
  if (percent >= 50) {
    left = rect;
    left.width = w / 2;
    right = left;
    right.x += w / 2;
    // Only the size is set here; the position of middle stays as the caller passed it.
    middle.width = middle.height = 0;
    return;
  }
  // The product is formed in 64 bits so that a large width cannot overflow. With percent below 50,
  // both strips fit: 25 % of 200 gives 50, 100 and 50.
  const int n = int((int64_t(w) * percent) / 100);
  if (n >= 1 && w >= 3) {
    middle = rect;
    CutRectLeft(middle, n, left);
    CutRectRight(middle, n, right);
    return;
  }
  // Too narrow, or the strip rounds down to nothing: the middle takes the whole rectangle.
  left = right = rect;
  left.width = left.height = right.width = right.height = 0;
  middle = rect;
}

void DrawRaisedBorder(wxDC& dc, const wxRect& rect, int width) {
  PenAndBrush keep(dc);
  const int r = rect.x + rect.width - 1;
  const int b = rect.y + rect.height - 1;
  dc.SetPen(wxPen(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNHIGHLIGHT), width + 1, wxPENSTYLE_SOLID));
  dc.DrawLine(rect.x, b, rect.x, rect.y);
  dc.DrawLine(rect.x, rect.y, r, rect.y);
  // Drawn second, so the shadow lies on top where it meets the highlight at the bottom left.
  dc.SetPen(wxPen(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNSHADOW), width, wxPENSTYLE_SOLID));
  dc.DrawLine(rect.x, b, r, b);
  dc.DrawLine(r, b, r, rect.y);
}

void DrawGridLines(wxDC& dc, const wxRect& rect, unsigned columns, unsigned rows) {
  // Held at 0 before the cast, since a negative height would wrap to a huge unsigned value.
  const unsigned h1 = unsigned(std::max(rect.height - 1, 0));
  const unsigned w1 = unsigned(std::max(rect.width - 1, 0));
  for (unsigned i = 0; rows > 0 && i <= rows; ++i) {
    // Each line is placed from the full extent rather than by adding a rounded step, so errors do
    // not add up and the last one lands on the edge. A height of 101 with 3 rows gives offsets 0,
    // 33, 66 and 100.
    const int y = rect.y + int((uint64_t(h1) * i) / rows);
    dc.DrawLine(rect.x, y, rect.x + rect.width - 1, y);
  }
  for (unsigned i = 0; columns > 0 && i <= columns; ++i) {
    const int x = rect.x + int((uint64_t(w1) * i) / columns);
    dc.DrawLine(x, rect.y, x, rect.y + rect.height - 1);
  }
}

int ScopeGridSubdivisions(int pixels) {
  if (pixels >= 2000) return 10;
  if (pixels >= 1000) return 5;
  if (pixels < 400) return 0;
  return 2;
}

void DrawScopeGrid(wxDC& dc, const wxRect& rect, const wxPen& majorPen, const wxPen& minorPen) {
  const wxPen caller = dc.GetPen();
  // One count serves both directions, so the grid has as many divisions across as down. At 1200 x
  // 500 it is min(5, 2) = 2: 20 divisions, with every second line major.
  const int n = std::min(ScopeGridSubdivisions(rect.width), ScopeGridSubdivisions(rect.height));
  const unsigned count = n == 0 ? 10 : 10 * unsigned(n);
  const unsigned h1 = unsigned(std::max(rect.height - 1, 0));
  const unsigned w1 = unsigned(std::max(rect.width - 1, 0));
  // Testing n == 0 first keeps the modulo from dividing by zero; all lines are then major.
  auto penFor = [&](unsigned i) -> const wxPen& { return (n == 0 || i % unsigned(n) == 0) ? majorPen : minorPen; };
  for (unsigned i = 0; i <= count; ++i) {
    const int y = rect.y + int((uint64_t(h1) * i) / count);
    dc.SetPen(penFor(i));
    dc.DrawLine(rect.x, y, rect.x + rect.width - 1, y);
  }
  for (unsigned i = 0; i <= count; ++i) {
    const int x = rect.x + int((uint64_t(w1) * i) / count);
    dc.SetPen(penFor(i));
    // The verticals skip the top and bottom rows, so minor ones do not cut into the outer
    // horizontal lines drawn before. The last one runs the full height and fills the right column,
    // where the horizontals stop one pixel short.
    if (i < count) {
      dc.DrawLine(x, rect.y + 1, x, rect.y + rect.height - 1);
    } else {
      dc.DrawLine(x, rect.y, x, rect.y + rect.height);
    }
  }
  dc.SetPen(caller);
}

void DrawCrossMark(wxDC& dc, const wxPoint& p) {
  // The end point is not drawn, so + 6 gives arms of five pixels on both sides of the centre.
  dc.DrawLine(p.x - 5, p.y, p.x + 6, p.y);
  dc.DrawLine(p.x, p.y - 5, p.x, p.y + 6);
}

wxPoint DrawGroundSymbol(wxDC& dc, const wxRect& rect) {
  // s is the distance between the three bars, a and b the half lengths of the two shorter ones. A
  // 40 x 50 rectangle gives s = 11, a = 12, b = 6 and bars at offsets 27, 38 and 49, the last on
  // the bottom row.
  const int s = (22 * rect.height) / 100;
  const int half = rect.width / 2;
  const int a = (60 * half) / 100;
  const int b = (30 * half) / 100;
  const int cx = (2 * rect.x + rect.width - 1) / 2;
  const int yb = rect.y + rect.height - 1 - 2 * s;
  dc.DrawLine(cx, rect.y, cx, yb);
  dc.DrawLine(rect.x, yb, rect.x + rect.width - 1, yb);
  dc.DrawLine(cx - a, yb + s, cx + a + 1, yb + s);
  dc.DrawLine(cx - b, yb + 2 * s, cx + b + 1, yb + 2 * s);
  return wxPoint(cx, rect.y);
}

void DrawRangeBar(wxDC& dc, const wxRect& rect, const wxColour& markColour, double length, double start) {
  PenAndBrush keep(dc);
  // Taken before the brush is replaced for the outline; the shown part is filled with it below.
  const wxBrush fill = dc.GetBrush();
  dc.SetBrush(*wxTRANSPARENT_BRUSH);
  dc.DrawRectangle(rect);
  if (rect.height <= 4 || rect.width <= 4 || length < 0) return;
  wxRect inner = rect;
  DeflateRect(inner, 2, 2, 2, 2);
  // Fractions map to column offsets 0 to w. With an inner width of 101, start 0.25 and length 0.5
  // give s = 25 and end = 75, a fill 51 columns wide, both ends included.
  const int w = inner.width - 1;
  int end = TruncToInt((length + start) * w);
  int s = TruncToInt(w * start);
  bool leftMark = false, rightMark = false, filled = false;
  // A part wholly off one side gets only that side's mark. One that sticks out is clipped and
  // marked: start 0.75 and length 0.5 end at 125, which is held at 100 with a right mark.
  if (end < 0) {
    leftMark = true;
  } else if (s > w) {
    rightMark = true;
  } else {
    filled = true;
    if (s < 0) {
      s = 0;
      leftMark = true;
    }
    if (end > w) {
      end = w;
      rightMark = true;
    }
  }
  // Without a pen, the fill and the marks get no outline of their own.
  dc.SetPen(*wxTRANSPARENT_PEN);
  if (filled) {
    dc.SetBrush(fill);
    dc.DrawRectangle(inner.x + s, inner.y, end - s + 1, inner.height);
  }
  dc.SetBrush(wxBrush(markColour, wxBRUSHSTYLE_SOLID));
  if (leftMark) dc.DrawRectangle(inner.x - 1, inner.y, 2, inner.height);
  if (rightMark) dc.DrawRectangle(inner.x + inner.width, inner.y, 2, inner.height);
}

void DrawSelectionFrame(wxDC& dc, const wxRect& rect) {
  PenAndBrush keep(dc);
  dc.SetBrush(*wxTRANSPARENT_BRUSH);
  dc.SetPen(wxPen(*wxWHITE, 1, wxPENSTYLE_SOLID));
  dc.DrawRectangle(rect);
  wxPen dotted(*wxBLACK, 1, wxPENSTYLE_USER_DASH);
  // Static because wxPen keeps the pointer to the dash array rather than a copy.
  static const wxDash kDashes[] = {1, 2};
  dotted.SetDashes(2, kDashes);
  // The white outline shows through the gaps, so the frame stands out on dark and light
  // backgrounds alike.
  dc.SetPen(dotted);
  dc.DrawRectangle(rect);
}

void DrawFocusRect(wxWindow* window, wxDC& dc, const wxRect& rect) {
  if (window == nullptr) return;
  wxRendererNative::Get().DrawFocusRect(window, dc, rect, 0);
}

// Members are initialised in declaration order, so clip_ must stay declared before clipped_:
// GetClippingBox writes into it.
SavedDCState::SavedDCState(wxDC& dc)
    : dc_(dc),
      pen_(dc.GetPen()),
      brush_(dc.GetBrush()),
      background_(dc.GetBackground()),
      font_(dc.GetFont()),
      foreground_(dc.GetTextForeground()),
      textBackground_(dc.GetTextBackground()),
      backgroundMode_(dc.GetBackgroundMode()),
      clipped_(dc.GetClippingBox(clip_)) {}

SavedDCState::~SavedDCState() {
  dc_.SetPen(pen_);
  dc_.SetBrush(brush_);
  dc_.SetBackground(background_);
  // The context may have had no valid font to begin with.
  if (font_.IsOk()) dc_.SetFont(font_);
  dc_.SetTextForeground(foreground_);
  dc_.SetTextBackground(textBackground_);
  dc_.SetBackgroundMode(backgroundMode_);
  // SetClippingRegion intersects with the region in force, so the current one has to go before the
  // saved box is set.
  dc_.DestroyClippingRegion();
  if (clipped_) dc_.SetClippingRegion(clip_);
}

wxSizerItem* AddWithMinSize(wxSizer* sizer, int width, int height, wxWindow* window, int flags) {
  if (sizer == nullptr || window == nullptr) return nullptr;
  // The sizer owns the returned item; the caller must not delete it.
  wxSizerItem* item = sizer->Add(window, 0, flags, 5);
  if (item != nullptr) item->SetMinSize(width, height);
  return item;
}

wxDateTime FileTimeToDateTime(uint64_t fileTime) {
  qv::platform::LocalCalendarTime local;
  // A value above INT64_MAX would turn negative in the cast, so it is refused first.
  if (fileTime > uint64_t(INT64_MAX) || !qv::platform::ToLocalCalendarTime(int64_t(fileTime), &local)) {
    return wxDateTime();
  }
  // wxDateTime counts months from 0 for January, the calendar time from 1.
  return wxDateTime(wxDateTime::wxDateTime_t(local.day), wxDateTime::Month(local.month - 1), local.year,
                    wxDateTime::wxDateTime_t(local.hour), wxDateTime::wxDateTime_t(local.minute),
                    wxDateTime::wxDateTime_t(local.second), wxDateTime::wxDateTime_t(local.millisecond));
}

wxString GetClipboardText() {
  // The locker opens the clipboard and closes it again on every return below.
  wxClipboardLocker lock;
  if (!lock) return wxString();
  if (!wxTheClipboard->IsSupported(wxDF_UNICODETEXT)) return wxString();
  wxTextDataObject data;
  if (!wxTheClipboard->GetData(data)) return wxString();
  return data.GetText();
}

bool SetClipboardText(const wxString& text) {
  wxClipboardLocker lock;
  if (!lock) return false;
  // The clipboard takes ownership of the data object, so it is not deleted here.
  return wxTheClipboard->SetData(new wxTextDataObject(text));
}

}  // namespace qvx
