#include "widgets/graphs/piechart.h"

#include <wx/brush.h>
#include <wx/graphics.h>
#include <wx/pen.h>
#include <wx/settings.h>

#include <algorithm>
#include <cmath>

namespace qvx {

namespace {

// Degrees clockwise from twelve o'clock to the graphics context's radians
// clockwise from three o'clock (y downwards).
double ToContextAngle(double degrees) { return (degrees - 90.0) * M_PI / 180.0; }

}  // namespace

PieGeometry ComputePieGeometry(const wxRect& plot) {
  PieGeometry pie;
  pie.centreX = plot.x + plot.width / 2.0;
  pie.centreY = plot.y + plot.height / 2.0;
  // One pixel inside, so the separating outline is not clipped.
  pie.radius = std::max(0.0, std::min(plot.width, plot.height) / 2.0 - 1.0);
  return pie;
}

wxIMPLEMENT_DYNAMIC_CLASS(PieChartCtrl, wxWindow);

PieChartCtrl::PieChartCtrl(wxWindow* parent, wxWindowID id, const ChartDataPtr& data, const wxPoint& pos,
                           const wxSize& size, long style, const wxString& name) {
  ChartCtrl::Create(parent, id, data, pos, size, style, name);
}

void PieChartCtrl::DrawPlot(wxGraphicsContext& gc, const wxRect& plot, const std::vector<ChartSlice>& slices) const {
  const PieGeometry pie = ComputePieGeometry(plot);
  if (pie.radius < 1) return;
  const std::vector<SliceArc> arcs = ComputeSliceArcs(SliceValues(slices));
  const bool any = std::any_of(arcs.begin(), arcs.end(), [](const SliceArc& arc) { return arc.sweep > 0; });
  if (!any) {
    // Nothing to share out (no slices, or all of value 0): the empty circle.
    gc.SetPen(wxPen(wxSystemSettings::GetColour(wxSYS_COLOUR_GRAYTEXT), 1));
    gc.SetBrush(*wxTRANSPARENT_BRUSH);
    gc.DrawEllipse(pie.centreX - pie.radius, pie.centreY - pie.radius, 2 * pie.radius, 2 * pie.radius);
    return;
  }
  // Slices are parted by lines of the background colour.
  gc.SetPen(wxPen(GetBackgroundColour(), 1));
  for (size_t i = 0; i < arcs.size(); ++i) {
    if (arcs[i].sweep <= 0) continue;
    wxGraphicsPath path = gc.CreatePath();
    if (arcs[i].sweep >= 360.0) {
      path.AddCircle(pie.centreX, pie.centreY, pie.radius);
    } else {
      path.MoveToPoint(pie.centreX, pie.centreY);
      path.AddArc(pie.centreX, pie.centreY, pie.radius, ToContextAngle(arcs[i].start),
                  ToContextAngle(arcs[i].start + arcs[i].sweep), true);
      path.CloseSubpath();
    }
    gc.SetBrush(wxBrush(slices[i].colour));
    gc.DrawPath(path);
  }
}

int PieChartCtrl::HitTestPlot(const wxRect& plot, const std::vector<ChartSlice>& slices, const wxPoint& point) const {
  const PieGeometry pie = ComputePieGeometry(plot);
  return HitTestSlice(ComputeSliceArcs(SliceValues(slices)), point.x + 0.5 - pie.centreX, point.y + 0.5 - pie.centreY,
                      pie.radius);
}

}  // namespace qvx
