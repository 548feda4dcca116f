/*
 * Maps stored (x, y) pairs to pixels and paints them as polylines over a grid. Setters and
 * AddPoint only change the curves and pens held in the control; a paint event then calls Draw,
 * which reads that state afresh. Draw lays down frame, grid and clipping, then runs each curve
 * through one shared evaluator that turns its pairs into a point buffer for the dc. The evaluator
 * needs its rectangle and its curve set before the pairs are walked.
 */
#include "widgets/graphs/xygraph.h"

#include <algorithm>
#include <cmath>

#include "widgets/graphs/drawhelpers.h"
#include "widgets/windows/transparentwindow.h"

namespace qvx {

namespace {

// Pixel offsets are kept within what the drawing backend can address; the
// clipping region cuts such points anyway. NaN stays at the rectangle's edge.
int ToPixelOffset(double v) {
  constexpr double kLimit = 4194304.0;  // 2^22
  // Tested before the clamp, which would let NaN through to the cast, where converting it to int
  // is undefined; infinities are clamped to the limit.
  if (std::isnan(v)) return 0;
  return static_cast<int>(std::trunc(std::clamp(v, -kLimit, kLimit)));
}

}  // namespace

PolygonEvaluator::PolygonEvaluator(uint32_t capacity) : points_(capacity, wxPoint(0, 0)) {}

void PolygonEvaluator::SetCurve(const XYGraphCurve* curve) {
  curve_ = curve;
  // The buffer is reused from curve to curve, so without this reset a curve with no pairs would
  // show the points of the one before.
  count_ = 0;
}

bool PolygonEvaluator::Process(uint32_t index, uint32_t, qv::DoubleValuePair* pair) {
  if (points_.empty() || curve_ == nullptr) return false;
  if (index >= points_.size()) return true;
  count_ = index + 1;
  const wxRect& p = plotRect_;
  const XYGraphCurve& c = *curve_;
  // Share of the range: x = 0 in -1..1 gives 0.5, so 100 px in a plot 200 wide. An empty range
  // would divide by zero, so the value itself then serves as the share.
  const double fx = c.xMax == c.xMin ? pair->x : (pair->x - c.xMin) / (c.xMax - c.xMin);
  const double fy = c.yMax == c.yMin ? pair->y : (pair->y - c.yMin) / (c.yMax - c.yMin);
  // Screen y grows downwards, so the offset is taken from the bottom row: with p.y 5, height 100
  // and fy 0.5 the row is 5 + 100 - 1 - 50 = 54.
  points_[index] = wxPoint(p.x + ToPixelOffset(p.width * fx), p.y + p.height - 1 - ToPixelOffset(p.height * fy));
  return true;
}

wxPoint PolygonEvaluator::GetLastPoint() const { return count_ < 1 ? wxPoint(0, 0) : points_[count_ - 1]; }

// ---------------------------------------------------------------------------

wxIMPLEMENT_DYNAMIC_CLASS(XYGraphControl, wxWindow);

wxBEGIN_EVENT_TABLE(XYGraphControl, wxWindow)
  EVT_PAINT(XYGraphControl::OnPaint)
  EVT_ERASE_BACKGROUND(XYGraphControl::OnEraseBackground)
  EVT_SIZE(XYGraphControl::OnSize)
wxEND_EVENT_TABLE()

XYGraphControl::XYGraphControl(wxWindow* parent, const wxString& label, const wxPoint& pos, const wxSize& size,
                               long style, const wxString& name) {
  Create(parent, label, pos, size, style, name);
}

bool XYGraphControl::Create(wxWindow* parent, const wxString& label, const wxPoint& pos, const wxSize& size,
                            long style, const wxString& name) {
  if (parent == nullptr) return false;
  // Passing transparent_ by address lets the helper set it; OnPaint and HasTransparentBackground
  // read it later.
  const bool created = CreateOwnerDrawnWindow(this, parent, pos, size, style, name, &transparent_);
  SetLabel(label);
  return created;
}

XYGraphCurve* XYGraphControl::CurveAt(int curve) {
  return curve >= 0 && curve < kCurveCount ? &curves_[curve] : nullptr;
}

const XYGraphCurve* XYGraphControl::GetCurve(int curve) const {
  return curve >= 0 && curve < kCurveCount ? &curves_[curve] : nullptr;
}

void XYGraphControl::SetMarkLastPoint(bool mark) { markLastPoint_ = mark; }

// Colours, widths and ranges stay as they were.
void XYGraphControl::ClearCurves() {
  for (XYGraphCurve& c : curves_) c.pairs.Clear();
}

// Draw sizes its single point buffer from curve 0, so all curves must share one capacity.
void XYGraphControl::SetCurveCapacity(uint32_t n) {
  for (XYGraphCurve& c : curves_) c.pairs.SetCapacity(n);
}

void XYGraphControl::SetAxisColour(const wxColour& colour) { axisColour_ = colour; }
void XYGraphControl::SetGridColour(const wxColour& colour) { gridColour_ = colour; }
void XYGraphControl::SetGridDivisions(int divisions) { gridDivisions_ = divisions; }

// Both minima come before both maxima: (0, -1, 0, 1, 10) gives curve 0 x from -1 to 1 and y from 0
// to 10.
void XYGraphControl::SetRange(int curve, double xMin, double yMin, double xMax, double yMax) {
  if (XYGraphCurve* c = CurveAt(curve)) {
    c->xMin = xMin;
    c->yMin = yMin;
    c->xMax = xMax;
    c->yMax = yMax;
  }
}

void XYGraphControl::SetXRange(int curve, double xMin, double xMax) {
  if (XYGraphCurve* c = CurveAt(curve)) {
    c->xMin = xMin;
    c->xMax = xMax;
  }
}

void XYGraphControl::SetYRange(int curve, double yMin, double yMax) {
  if (XYGraphCurve* c = CurveAt(curve)) {
    c->yMin = yMin;
    c->yMax = yMax;
  }
}

void XYGraphControl::SetCurveColour(int curve, const wxColour& colour) {
  if (XYGraphCurve* c = CurveAt(curve)) c->colour = colour;
}

void XYGraphControl::SetCurveWidth(int curve, int width) {
  if (XYGraphCurve* c = CurveAt(curve)) c->width = width;
}

void XYGraphControl::AddPoint(int curve, double x, double y) {
  if (XYGraphCurve* c = CurveAt(curve)) c->pairs.Append(x, y);
}

wxRect XYGraphControl::Draw(wxDC& dc, const wxSize& size) {
  dc.SetFont(GetFont());
  dc.SetPen(wxPen(axisColour_, 1, wxPENSTYLE_SOLID));
  dc.SetBrush(wxBrush(GetBackgroundColour(), wxBRUSHSTYLE_SOLID));
  const wxRect client(wxPoint(0, 0), size);
  // One call fills the background with the brush and draws the frame with the axis pen.
  dc.DrawRectangle(client);

  wxRect plot = client;
  plot.Deflate(5);
  dc.SetBrush(*wxTRANSPARENT_BRUSH);
  if (gridDivisions_ != 0) {
    dc.SetPen(wxPen(gridColour_, 1, wxPENSTYLE_SOLID));
    // A negative count draws no lines.
    const unsigned divisions = static_cast<unsigned>(std::max(0, gridDivisions_));
    DrawGridLines(dc, plot, divisions, divisions);
  }
  // Set before the plot shrinks by a pixel, so the clipping region reaches one column and one row
  // further than the rectangle used for mapping.
  dc.SetClippingRegion(plot);
  plot.width -= 1;
  plot.height -= 1;

  PolygonEvaluator evaluator(curves_[0].pairs.Capacity());
  evaluator.SetRect(plot);
  for (XYGraphCurve& c : curves_) {
    evaluator.SetCurve(&c);
    if (!c.pairs.ForEach(evaluator) || evaluator.GetCount() < 1) continue;
    dc.SetPen(wxPen(c.colour, c.width, wxPENSTYLE_SOLID));
    // A polyline needs two points; a lone one can still get its cross mark.
    if (evaluator.GetCount() >= 2) dc.DrawLines(static_cast<int>(evaluator.GetCount()), evaluator.GetPoints());
    if (markLastPoint_) DrawCrossMark(dc, evaluator.GetLastPoint());
  }
  // Lifted so that subclasses can draw outside the plot, and because a later region on the same dc
  // would be intersected with this one.
  dc.DestroyClippingRegion();
  return plot;
}

void XYGraphControl::OnPaint(wxPaintEvent&) {
  // Draw is virtual, so a subclass's additions are painted here too.
  PaintOwnerDrawnWindow(this, transparent_, [this](wxDC& dc, const wxSize& size) { Draw(dc, size); });
}

// The graph paints its whole area itself.
void XYGraphControl::OnEraseBackground(wxEraseEvent&) {}

// Every pixel position depends on the client size, so the whole graph is redrawn.
void XYGraphControl::OnSize(wxSizeEvent&) { Refresh(true); }

}  // namespace qvx
