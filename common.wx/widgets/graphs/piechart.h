#pragma once
// qvx::PieChartCtrl: a pie of the slices of a shared ChartData, laid
// clockwise from twelve o'clock, with a legend of colour, label and share.

#include "widgets/graphs/chart.h"

namespace qvx {

// The circle of a pie inside its plot rectangle.
struct PieGeometry {
  double centreX = 0;
  double centreY = 0;
  double radius = 0;
};
PieGeometry ComputePieGeometry(const wxRect& plot);

class PieChartCtrl : public ChartCtrl {
 public:
  PieChartCtrl() = default;
  PieChartCtrl(wxWindow* parent, wxWindowID id, const ChartDataPtr& data, const wxPoint& pos = wxDefaultPosition,
               const wxSize& size = wxDefaultSize, long style = wxBORDER_NONE,
               const wxString& name = wxT("PieChartCtrl"));

 protected:
  void DrawPlot(wxGraphicsContext& gc, const wxRect& plot, const std::vector<ChartSlice>& slices) const override;
  int HitTestPlot(const wxRect& plot, const std::vector<ChartSlice>& slices, const wxPoint& point) const override;

 private:
  wxDECLARE_DYNAMIC_CLASS(PieChartCtrl);
};

}  // namespace qvx
