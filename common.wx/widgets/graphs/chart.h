#pragma once
// Charts of categorical data: slices of {value, colour, label} held in a
// shared, reference-counted qvx::ChartData, and qvx::ChartCtrl, the window
// base of the pie and bar charts that draw one data object and redraw when
// it changes or the window is resized. The geometry (slice angles, hit
// tests, legend placement) is plain functions so it can be tested alone.

#include <wx/colour.h>
#include <wx/gdicmn.h>
#include <wx/string.h>
#include <wx/window.h>

#include <memory>
#include <vector>

class wxDC;
class wxGraphicsContext;

namespace qvx {

// One category. The colour is always opaque (alpha 255): slices are drawn
// over each other's edges and over the window background, where a
// translucent colour would mix with whatever lies below.
struct ChartSlice {
  ChartSlice(double sliceValue, const wxColour& sliceColour, const wxString& sliceLabel);

  double value;
  wxColour colour;
  wxString label;

  bool operator==(const ChartSlice& other) const;
  bool operator!=(const ChartSlice& other) const { return !(*this == other); }
};

// The values of the slices, in order.
std::vector<double> SliceValues(const std::vector<ChartSlice>& slices);

// Told after the slices of a ChartData changed.
class ChartDataListener {
 public:
  virtual void OnChartDataChanged() = 0;

 protected:
  ~ChartDataListener() = default;
};

// The slices one or more charts show. Shared through ChartDataPtr; each
// change tells every listener once. Not thread-safe: GUI thread only.
class ChartData {
 public:
  static std::shared_ptr<ChartData> Create();

  ChartData(const ChartData&) = delete;
  ChartData& operator=(const ChartData&) = delete;

  void AddSlice(const ChartSlice& slice);
  // Replaces all slices at once: one notification, none when the new list
  // equals the current one.
  void SetSlices(std::vector<ChartSlice> slices);
  void Clear() { SetSlices({}); }

  const std::vector<ChartSlice>& GetSlices() const { return slices_; }
  size_t GetCount() const { return slices_.size(); }
  std::vector<double> GetValues() const { return SliceValues(slices_); }

  // A listener must remove itself before it is destroyed.
  void AddListener(ChartDataListener* listener);
  void RemoveListener(ChartDataListener* listener);

 private:
  ChartData() = default;
  void Notify();

  std::vector<ChartSlice> slices_;
  std::vector<ChartDataListener*> listeners_;
};

using ChartDataPtr = std::shared_ptr<ChartData>;

// Share of each value in the total, 0 to 1. Negative, NaN and infinite
// values count as 0; a zero total gives every slice a share of 0.
std::vector<double> ComputeShares(const std::vector<double>& values);

// A slice of the pie in degrees, clockwise from twelve o'clock.
struct SliceArc {
  double start = 0;
  double sweep = 0;
};

// The arcs of the values laid round the circle in order. The arcs meet
// without gaps and the last ends at exactly 360; slices of share 0 (and all
// slices when the total is 0) have a sweep of 0.
std::vector<SliceArc> ComputeSliceArcs(const std::vector<double>& values);

// Index of the arc under the point (dx, dy) from the centre, y downwards,
// or -1 outside the radius or on no arc of positive sweep.
int HitTestSlice(const std::vector<SliceArc>& arcs, double dx, double dy, double radius);

// The text of a share in the legend and tool tip, "12.5 %".
wxString FormatShare(double share);

// Where a chart puts its plot and its legend in a client area: the legend
// at the right or below, wherever the plot keeps the longer short side; no
// legend when the plot would shrink below 40 pixels either way.
struct ChartLayout {
  wxRect plot;
  wxRect legend;
};
ChartLayout ComputeChartLayout(const wxSize& client, const wxSize& legendSize);

// Base of the chart windows: holds a handle on the data, repaints on data
// changes and resizes, shows the hovered slice in a tool tip.
class ChartCtrl : public wxWindow, private ChartDataListener {
 public:
  ~ChartCtrl() override;

  // False, creating nothing, without a parent. The style is a window style
  // (the status windows pass wxBORDER_NONE).
  bool Create(wxWindow* parent, wxWindowID id, const ChartDataPtr& data, const wxPoint& pos = wxDefaultPosition,
              const wxSize& size = wxDefaultSize, long style = wxBORDER_NONE, const wxString& name = wxT("chart"));

  // Null data shows an empty chart.
  void SetData(const ChartDataPtr& data);
  const ChartDataPtr& GetData() const { return data_; }

  // Paints the chart into dc for a client area of `size`, as the window
  // paints itself.
  void Draw(wxDC& dc, const wxSize& size) const;
  // Index of the slice under a client point for a client area of `size`,
  // or -1.
  int HitTest(const wxPoint& point, const wxSize& size) const;
  int HitTest(const wxPoint& point) const { return HitTest(point, GetClientSize()); }

  // Where plot and legend go in a client area of `size` with the current
  // slices and font.
  ChartLayout GetChartLayout(const wxSize& size) const;

  // Repaints asked for by data changes since creation.
  unsigned long GetDataChangeCount() const { return dataChanges_; }

  bool AcceptsFocus() const override { return false; }
  wxSize DoGetBestClientSize() const override { return wxSize(360, 240); }

 protected:
  ChartCtrl() = default;

  // The chart proper inside its plot rectangle; the legend is drawn by the
  // base.
  virtual void DrawPlot(wxGraphicsContext& gc, const wxRect& plot, const std::vector<ChartSlice>& slices) const = 0;
  virtual int HitTestPlot(const wxRect& plot, const std::vector<ChartSlice>& slices, const wxPoint& point) const = 0;

  wxColour TextColour() const;

 private:
  void OnChartDataChanged() override;
  void OnPaint(wxPaintEvent& event);
  void OnSize(wxSizeEvent& event);
  void OnMotion(wxMouseEvent& event);
  ChartLayout ComputeLayout(wxGraphicsContext& gc, const wxSize& size) const;

  ChartDataPtr data_;
  unsigned long dataChanges_ = 0;
  int hovered_ = -1;
};

}  // namespace qvx
