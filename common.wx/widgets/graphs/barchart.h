#pragma once
// qvx::BarChartCtrl: one upright bar per slice of a shared ChartData, side
// by side in slice order, heights in proportion to the largest value, each
// bar's share written above it, with the same legend as the pie.

#include "widgets/graphs/chart.h"

namespace qvx {

// The bars of the values in a plot rectangle whose top `labelHeight`
// pixels stay free for the share texts. Bars stand on the plot's bottom;
// the largest positive value reaches the free band. Values of 0 or below,
// and all values when none is positive, give bars of height 0.
std::vector<wxRect> ComputeBarRects(const std::vector<double>& values, const wxRect& plot, int labelHeight);

class BarChartCtrl : public ChartCtrl {
 public:
  BarChartCtrl() = default;
  BarChartCtrl(wxWindow* parent, wxWindowID id, const ChartDataPtr& data, const wxPoint& pos = wxDefaultPosition,
               const wxSize& size = wxDefaultSize, long style = wxBORDER_NONE,
               const wxString& name = wxT("BarChartCtrl"));

 protected:
  void DrawPlot(wxGraphicsContext& gc, const wxRect& plot, const std::vector<ChartSlice>& slices) const override;
  int HitTestPlot(const wxRect& plot, const std::vector<ChartSlice>& slices, const wxPoint& point) const override;

 private:
  int LabelHeight() const;

  wxDECLARE_DYNAMIC_CLASS(BarChartCtrl);
};

}  // namespace qvx
