/*
 * Keeps a chart window in step with a shared list of slices and turns their values into shares,
 * pie arcs, a layout and a legend. A change to the list goes through Notify to each registered
 * window, which only asks for a repaint; the drawing follows in the paint event. Painting and hit
 * testing both take their rectangles from ComputeLayout, so the pointer is tested against the
 * places that were drawn. No layout is cached: it is measured again for each paint and each hit
 * test on a non-empty chart. Derived classes supply the plot and its hit test, while the base
 * draws the legend and sets the tool tip.
 */
#include "widgets/graphs/chart.h"

#include <wx/dcbuffer.h>
#include <wx/graphics.h>
#include <wx/settings.h>

#include <algorithm>
#include <cmath>

namespace qvx {

namespace {

constexpr int kMargin = 8;
constexpr int kSwatch = 12;
constexpr int kSwatchGap = 6;
constexpr int kRowGap = 4;
// A plot below this many pixels in either direction gives its room to the
// legend no more.
constexpr int kSmallestPlot = 40;

// An unset colour has no channels to read, so it becomes mid grey.
wxColour Opaque(const wxColour& colour) {
  if (!colour.IsOk()) return wxColour(128, 128, 128);
  return wxColour(colour.Red(), colour.Green(), colour.Blue(), wxALPHA_OPAQUE);
}

// Both passes of ComputeShares filter through this, so the largest value and the total are taken
// over the same values. NaN and the infinities fail isfinite.
double Counted(double value) { return std::isfinite(value) && value > 0 ? value : 0.0; }

// Measuring, drawing and the tool tip share this text, so the legend width reserved in
// ComputeLayout fits what Draw writes.
wxString LegendText(const ChartSlice& slice, double share) {
  return slice.label + wxT("  ") + FormatShare(share);
}

}  // namespace

ChartSlice::ChartSlice(double sliceValue, const wxColour& sliceColour, const wxString& sliceLabel)
    : value(sliceValue), colour(Opaque(sliceColour)), label(sliceLabel) {}

bool ChartSlice::operator==(const ChartSlice& other) const {
  // Bitwise-equal values compare equal, NaN included, so an unchanged NaN
  // does not count as a change.
  const bool sameValue = value == other.value || (std::isnan(value) && std::isnan(other.value));
  return sameValue && colour.GetRGBA() == other.colour.GetRGBA() && label == other.label;
}

// The constructor is private, which std::make_shared could not reach, hence the plain new.
std::shared_ptr<ChartData> ChartData::Create() { return std::shared_ptr<ChartData>(new ChartData); }

// Notifies per slice: adding five slices one by one makes five rounds of repaint requests, where
// SetSlices makes one.
void ChartData::AddSlice(const ChartSlice& slice) {
  slices_.push_back(slice);
  Notify();
}

void ChartData::SetSlices(std::vector<ChartSlice> slices) {
  // Must come before the move, which empties the argument. Clearing an already empty list also
  // ends here, without a notification.
  if (slices == slices_) return;
  slices_ = std::move(slices);
  Notify();
}

std::vector<double> SliceValues(const std::vector<ChartSlice>& slices) {
  std::vector<double> values;
  values.reserve(slices.size());
  for (const ChartSlice& slice : slices) values.push_back(slice.value);
  return values;
}

void ChartData::AddListener(ChartDataListener* listener) {
  // A listener is held at most once, so one change calls it once and one RemoveListener is enough.
  if (listener != nullptr && std::find(listeners_.begin(), listeners_.end(), listener) == listeners_.end()) {
    listeners_.push_back(listener);
  }
}

void ChartData::RemoveListener(ChartDataListener* listener) {
  listeners_.erase(std::remove(listeners_.begin(), listeners_.end(), listener), listeners_.end());
}

void ChartData::Notify() {
  // A copy: a listener may remove itself (or another) while being told.
  const std::vector<ChartDataListener*> listeners = listeners_;
  for (ChartDataListener* listener : listeners) {
    // The copy may still hold a listener that an earlier callback removed and perhaps destroyed,
    // so it is looked up in the live list before the call. One added during the round is not in
    // the copy and waits for the next change.
    if (std::find(listeners_.begin(), listeners_.end(), listener) != listeners_.end()) listener->OnChartDataChanged();
  }
}

// For {1, 3, -2} the largest is 3 and the scaled total 1/3 + 1 + 0, which gives the shares 0.25,
// 0.75 and 0.
std::vector<double> ComputeShares(const std::vector<double>& values) {
  // Divided by the largest value first, so a total beyond the double range
  // cannot overflow.
  double largest = 0;
  for (double value : values) largest = std::max(largest, Counted(value));
  std::vector<double> shares(values.size(), 0.0);
  // Also the way out for an empty list; going on would divide 0 by 0 and yield NaN shares.
  if (largest == 0) return shares;
  double total = 0;
  for (double value : values) total += Counted(value) / largest;
  for (size_t i = 0; i < values.size(); ++i) shares[i] = Counted(values[i]) / largest / total;
  return shares;
}

// For {1, 0, 3} the shares are 0.25, 0 and 0.75, so the arcs (start, sweep) are (0, 90), (90, 0)
// and (90, 270).
std::vector<SliceArc> ComputeSliceArcs(const std::vector<double>& values) {
  const std::vector<double> shares = ComputeShares(values);
  std::vector<SliceArc> arcs(values.size());
  // One past the end stands for "no slice of positive share".
  size_t last = shares.size();
  for (size_t i = 0; i < shares.size(); ++i) {
    if (shares[i] > 0) last = i;
  }
  if (last == shares.size()) return arcs;
  // Starts from the running sum of shares, so rounding never opens a gap;
  // the last slice of positive share closes the circle exactly.
  double cumulative = 0;
  for (size_t i = 0; i < shares.size(); ++i) {
    const double start = 360.0 * cumulative;
    cumulative += shares[i];
    const double end = i >= last ? 360.0 : std::min(360.0, 360.0 * cumulative);
    arcs[i].start = i > last ? 360.0 : start;
    arcs[i].sweep = shares[i] > 0 ? end - start : 0.0;
  }
  return arcs;
}

int HitTestSlice(const std::vector<SliceArc>& arcs, double dx, double dy, double radius) {
  // Written as a negation so that a NaN radius is rejected too.
  if (!(radius > 0) || dx * dx + dy * dy > radius * radius) return -1;
  // Clockwise from twelve o'clock with y downwards: atan2(dx, -dy).
  double angle = std::atan2(dx, -dy) * 180.0 / M_PI;
  // atan2 gives -180 to 180 degrees, with the left half negative. Nine o'clock, dx = -5 and dy =
  // 0, comes out as -90 and becomes 270.
  if (angle < 0) angle += 360.0;
  for (size_t i = 0; i < arcs.size(); ++i) {
    // The start belongs to the arc and the end does not, so an angle on a shared edge hits only
    // the later slice.
    if (arcs[i].sweep > 0 && angle >= arcs[i].start && angle < arcs[i].start + arcs[i].sweep) {
      return static_cast<int>(i);
    }
  }
  return -1;
}

wxString FormatShare(double share) { return wxString::Format(wxT("%.1f %%"), share * 100.0); }

// For a 360 x 240 client and a 100 x 60 legend, inner is 344 x 224. Beside leaves a plot 236 x 224
// (short side 224), below leaves 344 x 156 (156), so the legend goes to the right, at (252, 90).
ChartLayout ComputeChartLayout(const wxSize& client, const wxSize& legendSize) {
  ChartLayout layout;
  const wxRect inner(kMargin, kMargin, std::max(0, client.x - 2 * kMargin), std::max(0, client.y - 2 * kMargin));
  layout.plot = inner;
  layout.legend = wxRect(inner.x, inner.y, 0, 0);
  if (legendSize.x <= 0 || legendSize.y <= 0) return layout;

  // Of the two places, the one that leaves the plot the longer short side
  // (the larger pie); at the right on a tie.
  const int besideWidth = inner.width - legendSize.x - kMargin;
  const int belowHeight = inner.height - legendSize.y - kMargin;
  const bool besideFits = besideWidth >= kSmallestPlot && legendSize.y <= inner.height;
  const bool belowFits = belowHeight >= kSmallestPlot && legendSize.x <= inner.width;
  // A place that does not fit counts as -1, below the short side of one that does, so the
  // comparison below also settles the case where only one fits.
  const int besideSide = besideFits ? std::min(besideWidth, inner.height) : -1;
  const int belowSide = belowFits ? std::min(inner.width, belowHeight) : -1;
  if (besideFits && besideSide >= belowSide) {
    layout.plot.width = besideWidth;
    // GetRight is the last column inside the rectangle, so the + 1 makes the legend end flush with
    // it.
    layout.legend = wxRect(inner.GetRight() + 1 - legendSize.x, inner.y + (inner.height - legendSize.y) / 2,
                           legendSize.x, legendSize.y);
  } else if (belowFits) {
    layout.plot.height = belowHeight;
    layout.legend = wxRect(inner.x + (inner.width - legendSize.x) / 2, inner.GetBottom() + 1 - legendSize.y,
                           legendSize.x, legendSize.y);
  }
  return layout;
}

bool ChartCtrl::Create(wxWindow* parent, wxWindowID id, const ChartDataPtr& data, const wxPoint& pos,
                       const wxSize& size, long style, const wxString& name) {
  if (parent == nullptr) return false;
  // wxAutoBufferedPaintDC in OnPaint requires this style. The system then does not erase the
  // background, which Draw clears itself.
  SetBackgroundStyle(wxBG_STYLE_PAINT);
  if (!wxWindow::Create(parent, id, pos, size, style | wxFULL_REPAINT_ON_RESIZE, name)) return false;
  SetBackgroundColour(parent->GetBackgroundColour());
  Bind(wxEVT_PAINT, &ChartCtrl::OnPaint, this);
  Bind(wxEVT_SIZE, &ChartCtrl::OnSize, this);
  Bind(wxEVT_MOTION, &ChartCtrl::OnMotion, this);
  // Forgetting the slice lets OnMotion set the tip again when the pointer comes back to the same
  // one.
  Bind(wxEVT_LEAVE_WINDOW, [this](wxMouseEvent& event) {
    hovered_ = -1;
    UnsetToolTip();
    event.Skip();
  });
  SetData(data);
  return true;
}

ChartCtrl::~ChartCtrl() {
  // The data keeps raw listener pointers and may outlive this window through other handles.
  if (data_) data_->RemoveListener(this);
}

void ChartCtrl::SetData(const ChartDataPtr& data) {
  if (data == data_) return;
  // Leaves the old data before the assignment, which may drop the last handle to it.
  if (data_) data_->RemoveListener(this);
  data_ = data;
  if (data_) data_->AddListener(this);
  OnChartDataChanged();
}

void ChartCtrl::OnChartDataChanged() {
  ++dataChanges_;
  // The old index may name another slice or lie past the end of the new list.
  hovered_ = -1;
  // Data may be set before Create, when there is no native window to repaint yet.
  if (GetHandle() != nullptr) Refresh(false);
}

wxColour ChartCtrl::TextColour() const {
  return GetForegroundColour().IsOk() ? GetForegroundColour() : wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOWTEXT);
}

ChartLayout ChartCtrl::ComputeLayout(wxGraphicsContext& gc, const wxSize& size) const {
  static const std::vector<ChartSlice> none;
  const std::vector<ChartSlice>& slices = data_ ? data_->GetSlices() : none;
  const std::vector<double> shares = ComputeShares(data_ ? data_->GetValues() : std::vector<double>{});
  // GetTextExtent measures with the context's current font, so this precedes the loop.
  gc.SetFont(GetFont(), TextColour());
  double width = 0;
  double rowHeight = kSwatch;
  for (size_t i = 0; i < slices.size(); ++i) {
    double w = 0;
    double h = 0;
    gc.GetTextExtent(LegendText(slices[i], shares[i]), &w, &h);
    width = std::max(width, w);
    rowHeight = std::max(rowHeight, h);
  }
  wxSize legend;
  if (!slices.empty()) {
    const int row = static_cast<int>(std::ceil(rowHeight));
    // Three rows with the tallest text at 15.2 and the widest at 90.3 give a row of 16 and a
    // legend of 12 + 6 + 91 = 109 by 3 * 20 - 4 = 56; no gap follows the last row.
    legend = wxSize(kSwatch + kSwatchGap + static_cast<int>(std::ceil(width)),
                    static_cast<int>(slices.size()) * (row + kRowGap) - kRowGap);
  }
  return ComputeChartLayout(size, legend);
}

void ChartCtrl::Draw(wxDC& dc, const wxSize& size) const {
  dc.SetBackground(wxBrush(GetBackgroundColour()));
  dc.Clear();
  std::unique_ptr<wxGraphicsContext> gc(wxGraphicsContext::CreateFromUnknownDC(dc));
  if (!gc || size.x <= 0 || size.y <= 0) return;
  gc->SetAntialiasMode(wxANTIALIAS_DEFAULT);
  const ChartLayout layout = ComputeLayout(*gc, size);
  static const std::vector<ChartSlice> none;
  const std::vector<ChartSlice>& slices = data_ ? data_->GetSlices() : none;
  DrawPlot(*gc, layout.plot, slices);

  // A non-empty legend implies data and at least one slice, which the dereference and the division
  // below rely on.
  if (layout.legend.IsEmpty()) return;
  const std::vector<double> shares = ComputeShares(data_->GetValues());
  // Reverses the height from ComputeLayout: (56 + 4) / 3 = 20 per step, hence a row of 16.
  const int rowStep = (layout.legend.height + kRowGap) / static_cast<int>(slices.size());
  const int row = rowStep - kRowGap;
  gc->SetFont(GetFont(), TextColour());
  gc->SetPen(wxPen(TextColour(), 1));
  for (size_t i = 0; i < slices.size(); ++i) {
    const int y = layout.legend.y + static_cast<int>(i) * rowStep;
    gc->SetBrush(wxBrush(slices[i].colour));
    // The half pixel centres the 1-pixel outline on whole pixels; with a side of 11 it covers
    // exactly 12.
    gc->DrawRectangle(layout.legend.x + 0.5, y + (row - kSwatch) / 2 + 0.5, kSwatch - 1, kSwatch - 1);
    const wxString text = LegendText(slices[i], shares[i]);
    double w = 0;
    double h = 0;
    gc->GetTextExtent(text, &w, &h);
    gc->DrawText(text, layout.legend.x + kSwatch + kSwatchGap, y + (row - h) / 2);
  }
}

ChartLayout ChartCtrl::GetChartLayout(const wxSize& size) const {
  // A measuring context needs no device context, so the layout can be asked for outside a paint
  // event.
  std::unique_ptr<wxGraphicsContext> gc(wxGraphicsRenderer::GetDefaultRenderer()->CreateMeasuringContext());
  return gc ? ComputeLayout(*gc, size) : ComputeChartLayout(size, wxSize());
}

int ChartCtrl::HitTest(const wxPoint& point, const wxSize& size) const {
  if (!data_ || data_->GetCount() == 0) return -1;
  return HitTestPlot(GetChartLayout(size).plot, data_->GetSlices(), point);
}

void ChartCtrl::OnPaint(wxPaintEvent&) {
  wxAutoBufferedPaintDC dc(this);
  Draw(dc, GetClientSize());
}

void ChartCtrl::OnSize(wxSizeEvent& event) {
  Refresh(false);
  event.Skip();
}

void ChartCtrl::OnMotion(wxMouseEvent& event) {
  event.Skip();
  const int hit = HitTest(event.GetPosition());
  if (hit == hovered_) return;
  hovered_ = hit;
  if (hit < 0) {
    UnsetToolTip();
    return;
  }
  // The index is used unchecked, so a HitTestPlot override must return -1 or an index below the
  // slice count. A hit also implies that data_ is set.
  const ChartSlice& slice = data_->GetSlices()[hit];
  SetToolTip(LegendText(slice, ComputeShares(data_->GetValues())[hit]));
}

}  // namespace qvx
