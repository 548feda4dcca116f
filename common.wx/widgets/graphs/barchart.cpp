/*
 * Turns slice values into bar rectangles, then paints them with their share texts and a base line.
 * Drawing and hit testing both call ComputeBarRects with the same label height, so a click matches
 * what is on screen. Nothing is cached between calls.
 */
#include "widgets/graphs/barchart.h"

#include <wx/brush.h>
#include <wx/graphics.h>
#include <wx/pen.h>

#include <algorithm>
#include <cmath>

namespace qvx {

std::vector<wxRect> ComputeBarRects(const std::vector<double>& values, const wxRect& plot, int labelHeight) {
  std::vector<wxRect> bars;
  if (values.empty() || plot.width <= 0 || plot.height <= 0) return bars;
  const std::vector<double> shares = ComputeShares(values);
  const double largest = *std::max_element(shares.begin(), shares.end());
  const int n = static_cast<int>(values.size());
  const int span = std::max(0, plot.height - labelHeight);
  const int bottom = plot.y + plot.height;
  for (int i = 0; i < n; ++i) {
    // Each bar takes 60 % of its slot, centred; slots split the width evenly.
    const int slotLeft = plot.x + static_cast<int>(static_cast<int64_t>(plot.width) * i / n);
    // Multiplying before dividing keeps rounding from adding up, and 64 bits keep the product from
    // overflowing. A width of 100 with three values gives slots of 33, 33 and 34; a slot of 33
    // holds a bar of 19, set in by 7.
    const int slotRight = plot.x + static_cast<int>(static_cast<int64_t>(plot.width) * (i + 1) / n);
    const int slot = slotRight - slotLeft;
    const int width = std::max(1, slot * 3 / 5);
    // Heights follow the ratio to the largest share: 0.5 and 0.25 over a span of 80 give 80 and
    // 40. The test avoids dividing by zero when no share is positive.
    const int height = largest > 0 ? static_cast<int>(std::lround(span * shares[i] / largest)) : 0;
    bars.emplace_back(slotLeft + (slot - width) / 2, bottom - height, width, height);
  }
  return bars;
}

wxIMPLEMENT_DYNAMIC_CLASS(BarChartCtrl, wxWindow);

BarChartCtrl::BarChartCtrl(wxWindow* parent, wxWindowID id, const ChartDataPtr& data, const wxPoint& pos,
                           const wxSize& size, long style, const wxString& name) {
  ChartCtrl::Create(parent, id, data, pos, size, style, name);
}

// The 4 extra pixels leave 2 below the text, as DrawPlot places it, and 2 above it for the tallest
// bar.
int BarChartCtrl::LabelHeight() const { return GetCharHeight() + 4; }

void BarChartCtrl::DrawPlot(wxGraphicsContext& gc, const wxRect& plot, const std::vector<ChartSlice>& slices) const {
  const std::vector<double> values = SliceValues(slices);
  const std::vector<wxRect> bars = ComputeBarRects(values, plot, LabelHeight());
  const std::vector<double> shares = ComputeShares(values);
  gc.SetFont(GetFont(), TextColour());
  gc.SetPen(*wxTRANSPARENT_PEN);
  // The share texts stand above the bars only when every one fits its
  // slot; otherwise none do (the legend holds them too).
  std::vector<wxString> texts;
  std::vector<double> widths;
  bool textsFit = true;
  // Loops run over the bars, because a plot without area yields none even when there are slices.
  for (size_t i = 0; i < bars.size(); ++i) {
    texts.push_back(FormatShare(shares[i]));
    double w = 0;
    double h = 0;
    gc.GetTextExtent(texts.back(), &w, &h);
    widths.push_back(w);
    // The factor 5/3 undoes the 3/5 of the bar width to get back roughly the slot width.
    textsFit = textsFit && w <= bars[i].width * 5.0 / 3.0;
  }
  const double textHeight = GetCharHeight();
  for (size_t i = 0; i < bars.size(); ++i) {
    const wxRect& bar = bars[i];
    if (bar.height > 0) {
      gc.SetBrush(wxBrush(slices[i].colour));
      gc.DrawRectangle(bar.x, bar.y, bar.width, bar.height);
    }
    if (textsFit) gc.DrawText(texts[i], bar.x + (bar.width - widths[i]) / 2, bar.y - textHeight - 2);
  }
  // The base line all bars stand on.
  gc.SetPen(wxPen(TextColour(), 1));
  // The half pixel centres the one-pixel line on the row just below the bars.
  gc.StrokeLine(plot.x, plot.y + plot.height + 0.5, plot.x + plot.width, plot.y + plot.height + 0.5);
}

// Bars of height 0 contain no point, so they cannot be hit; the space above or beside a bar gives
// -1.
int BarChartCtrl::HitTestPlot(const wxRect& plot, const std::vector<ChartSlice>& slices, const wxPoint& point) const {
  const std::vector<wxRect> bars = ComputeBarRects(SliceValues(slices), plot, LabelHeight());
  for (size_t i = 0; i < bars.size(); ++i) {
    if (bars[i].Contains(point)) return static_cast<int>(i);
  }
  return -1;
}

}  // namespace qvx
