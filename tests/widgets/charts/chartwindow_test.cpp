// The pie and bar charts drawn into memory (pixels of slices, legend and
// bars) and as windows on the screen: shared data, repaint on data changes
// and resizes, the hovered slice in the tool tip. With QV_CHARTS_HOLD_MS set
// the showcase window stays up that long, for a screenshot.
#include "widgets/graphs/barchart.h"
#include "widgets/graphs/piechart.h"

#include <gtest/gtest.h>
#include <wx/sizer.h>
#include <wx/tooltip.h>

#include <cstdlib>

#include "../graphs/graphsupport.h"

namespace {

using graphtest::PixelAt;
using graphtest::Pump;
using graphtest::Render;
using graphtest::Same;
using graphtest::ShownFrame;

// Checks two chart controls in two ways. Some tests call Draw with a fixed size into an image and
// compare single pixels with places worked out from GetChartLayout, ComputePieGeometry and
// ComputeBarRects, so picture, layout and hit test have to agree. The others put the controls in a
// shown frame, pump events and watch paint counts, change counts and the tool tip. The charts hold
// their data by shared pointer, and one SetSlices call with new content reaches both.
const wxColour kRed(247, 70, 74);
const wxColour kTeal(70, 191, 189);
const wxColour kYellow(245, 242, 66);
const wxColour kGrey(148, 159, 177);
const wxColour kBackground(255, 255, 255);

qvx::ChartDataPtr Quarters() {
  qvx::ChartDataPtr data = qvx::ChartData::Create();
  // Four equal values of 1 give each slice 1/4 of the total, a quarter circle; the pixel checks
  // and the 25.0 % in the tool tip rest on this.
  data->SetSlices({{1, kRed, wxT("0-25 %")}, {1, kTeal, wxT("25-50 %")}, {1, kYellow, wxT("50-75 %")},
                   {1, kGrey, wxT("75-100 %")}});
  return data;
}

// Number of pixels of a colour within a rectangle of the image.
int Count(const wxImage& image, const wxRect& area, const wxColour& colour) {
  int n = 0;
  // wxRect::GetBottom and GetRight name the last row and column inside the rectangle, so with <
  // these are left out: a 10 x 5 area is counted as 9 x 4 = 36 pixels.
  for (int y = area.y; y < area.GetBottom(); ++y) {
    for (int x = area.x; x < area.GetRight(); ++x) n += Same(PixelAt(image, x, y), colour) ? 1 : 0;
  }
  return n;
}

// Centre of legend swatch i, as the base draws the rows.
wxPoint SwatchCentre(const qvx::ChartLayout& layout, size_t count, size_t i) {
  // Adding 4 makes up for the gap missing after the last row: 4 rows in a height of 76 give (76 +
  // 4) / 4 = 20 per row, and the first centre lies (20 - 4) / 2 = 8 below the top. The count must
  // not be 0.
  const int rowStep = (layout.legend.height + 4) / static_cast<int>(count);
  return wxPoint(layout.legend.x + 6, layout.legend.y + static_cast<int>(i) * rowStep + (rowStep - 4) / 2);
}

TEST(PieChart, SlicesClockwiseFromTwelveWithLegend) {
  ShownFrame frame;
  qvx::ChartDataPtr data = Quarters();
  auto* pie = new qvx::PieChartCtrl(frame.get(), wxID_ANY, data);
  pie->SetBackgroundColour(kBackground);
  const wxSize size(400, 200);
  // Black under a white chart background shows up a pixel that Draw leaves out.
  const wxImage image = Render(size, *wxBLACK, [&](wxDC& dc) { pie->Draw(dc, size); });
  const qvx::ChartLayout layout = pie->GetChartLayout(size);
  ASSERT_FALSE(layout.legend.IsEmpty());
  EXPECT_GT(layout.legend.x, layout.plot.GetRight()) << "legend at the right of a wide chart";
  const qvx::PieGeometry g = qvx::ComputePieGeometry(layout.plot);
  const int cx = static_cast<int>(g.centreX);
  const int cy = static_cast<int>(g.centreY);
  // Half the radius both across and down puts a test point on the diagonal of a quarter, about
  // 0.71 of the radius from the centre: inside the rim and far from the slice borders. Y grows
  // downwards, so cy - d is the upper half.
  const int d = static_cast<int>(g.radius / 2);
  EXPECT_TRUE(Same(PixelAt(image, cx + d, cy - d), kRed)) << "first slice from twelve to three o'clock";
  EXPECT_TRUE(Same(PixelAt(image, cx + d, cy + d), kTeal));
  EXPECT_TRUE(Same(PixelAt(image, cx - d, cy + d), kYellow));
  EXPECT_TRUE(Same(PixelAt(image, cx - d, cy - d), kGrey));
  EXPECT_TRUE(Same(PixelAt(image, cx + static_cast<int>(g.radius) + 3, cy), kBackground)) << "outside the rim";
  EXPECT_TRUE(Same(PixelAt(image, 2, 2), kBackground)) << "the whole area is painted";
  const std::vector<qvx::ChartSlice>& slices = data->GetSlices();
  for (size_t i = 0; i < slices.size(); ++i) {
    const wxPoint swatch = SwatchCentre(layout, slices.size(), i);
    EXPECT_TRUE(Same(PixelAt(image, swatch.x, swatch.y), slices[i].colour)) << "legend swatch " << i;
  }
  // Hit tests agree with the picture.
  EXPECT_EQ(pie->HitTest(wxPoint(cx + d, cy - d), size), 0);
  EXPECT_EQ(pie->HitTest(wxPoint(cx - d, cy - d), size), 3);
  EXPECT_EQ(pie->HitTest(wxPoint(2, 2), size), -1);
}

TEST(PieChart, TotalOfZeroDrawsAnEmptyCircle) {
  ShownFrame frame;
  qvx::ChartDataPtr data = qvx::ChartData::Create();
  // The slices exist but add up to 0, so none has a share to draw or to hit.
  data->SetSlices({{0, kRed, wxT("a")}, {0, kTeal, wxT("b")}});
  auto* pie = new qvx::PieChartCtrl(frame.get(), wxID_ANY, data);
  pie->SetBackgroundColour(kBackground);
  const wxSize size(400, 200);
  const wxImage image = Render(size, *wxBLACK, [&](wxDC& dc) { pie->Draw(dc, size); });
  const qvx::ChartLayout layout = pie->GetChartLayout(size);
  const qvx::PieGeometry g = qvx::ComputePieGeometry(layout.plot);
  EXPECT_EQ(Count(image, layout.plot, kRed) + Count(image, layout.plot, kTeal), 0);
  EXPECT_TRUE(Same(PixelAt(image, static_cast<int>(g.centreX), static_cast<int>(g.centreY)), kBackground));
  EXPECT_FALSE(Same(PixelAt(image, static_cast<int>(g.centreX), static_cast<int>(g.centreY - g.radius + 0.5)),
                    kBackground))
      << "the rim is drawn";
  // The legend still names both classes.
  EXPECT_TRUE(Same(PixelAt(image, SwatchCentre(layout, 2, 1).x, SwatchCentre(layout, 2, 1).y), kTeal));
  EXPECT_EQ(pie->HitTest(wxPoint(static_cast<int>(g.centreX), static_cast<int>(g.centreY)), size), -1);
}

TEST(BarChart, BarsInSliceColoursAndProportion) {
  ShownFrame frame;
  qvx::ChartDataPtr data = qvx::ChartData::Create();
  data->SetSlices({{10, kRed, wxT("low")}, {40, kTeal, wxT("high")}, {0, kYellow, wxT("none")}});
  auto* bars = new qvx::BarChartCtrl(frame.get(), wxID_ANY, data);
  bars->SetBackgroundColour(kBackground);
  const wxSize size(500, 260);
  const wxImage image = Render(size, *wxBLACK, [&](wxDC& dc) { bars->Draw(dc, size); });
  const qvx::ChartLayout layout = bars->GetChartLayout(size);
  // The label height given here has to agree with the one the chart draws with, or these
  // rectangles would not lie on the drawn bars.
  const std::vector<wxRect> rects = qvx::ComputeBarRects(data->GetValues(), layout.plot, bars->GetCharHeight() + 4);
  ASSERT_EQ(rects.size(), 3u);
  EXPECT_NEAR(rects[1].height, 4 * rects[0].height, 1);
  // Count leaves out the last row and column, so a full bar gives (width - 1) * (height - 1),
  // written out here.
  EXPECT_EQ(Count(image, rects[0], kRed), rects[0].width * rects[0].height - rects[0].width - rects[0].height + 1);
  EXPECT_TRUE(Same(PixelAt(image, rects[1].x + rects[1].width / 2, rects[1].y + 2), kTeal));
  EXPECT_TRUE(Same(PixelAt(image, rects[0].x + rects[0].width / 2, rects[0].y - 30), kBackground));
  EXPECT_EQ(Count(image, layout.plot, kYellow), 0) << "a bar of 0 has no height";
  EXPECT_EQ(bars->HitTest(wxPoint(rects[1].x + 1, rects[1].GetBottom()), size), 1);
  EXPECT_EQ(bars->HitTest(wxPoint(rects[0].x + 1, rects[0].y - 5), size), -1);
}

// Paints that reach the window, counted before the chart's own handler;
// the window outlives the counter, which lets go of it when it ends.
class PaintCounter {
 public:
  explicit PaintCounter(wxWindow* window) : window_(window) {
    window_->Bind(wxEVT_PAINT, &PaintCounter::OnPaint, this);
  }
  ~PaintCounter() { window_->Unbind(wxEVT_PAINT, &PaintCounter::OnPaint, this); }
  // The window's handler points at this very object, so a copy would have no binding of its own to
  // undo.
  PaintCounter(const PaintCounter&) = delete;
  PaintCounter& operator=(const PaintCounter&) = delete;
  int paints = 0;

 private:
  void OnPaint(wxPaintEvent& event) {
    ++paints;
    // Without Skip the event would stop here and the chart's own paint handler would not run.
    event.Skip();
  }
  wxWindow* window_;
};

// Runs events until the condition holds, for at most two seconds: the
// window system paints on its own frame clock.
bool PumpUntil(const std::function<bool()>& condition) {
  // Only the sleeps are counted, up to 200 of 10 ms; time spent in Pump comes on top. The
  // condition is tested before the first wait, so one already met costs nothing.
  for (int waited = 0; waited < 2000 && !condition(); waited += 10) {
    Pump();
    wxMilliSleep(10);
  }
  return condition();
}

// A pie and a bar chart on one data, sharing the frame's width.
struct SideBySide {
  // The frame owns both charts as its children, and the sizer after SetSizer; the members are
  // plain pointers that dangle once a chart is destroyed.
  SideBySide(wxFrame* frame, const qvx::ChartDataPtr& data)
      : pie(new qvx::PieChartCtrl(frame, wxID_ANY, data)), bars(new qvx::BarChartCtrl(frame, wxID_ANY, data)) {
    auto* sizer = new wxBoxSizer(wxHORIZONTAL);
    sizer->Add(pie, 1, wxEXPAND);
    sizer->Add(bars, 1, wxEXPAND);
    frame->SetSizer(sizer);
  }
  qvx::PieChartCtrl* pie;
  qvx::BarChartCtrl* bars;
};

TEST(ChartWindow, SharedDataRedrawsEveryChartOncePerReplacement) {
  ShownFrame frame(wxSize(700, 300));
  qvx::ChartDataPtr data = Quarters();
  const SideBySide charts(frame.get(), data);
  qvx::PieChartCtrl* pie = charts.pie;
  qvx::BarChartCtrl* bars = charts.bars;
  // Declared after the frame, so it is destroyed first and unbinds from a window that is still
  // there.
  PaintCounter piePaints(pie);
  frame->Layout();
  // The first paint of the shown window, then quiet.
  ASSERT_TRUE(PumpUntil([&] { return piePaints.paints >= 1; }));
  Pump();
  piePaints.paints = 0;
  EXPECT_EQ(data.use_count(), 3) << "both charts hold the data";

  const unsigned long before = pie->GetDataChangeCount();
  data->SetSlices({{3, kRed, wxT("a")}, {1, kTeal, wxT("b")}});
  EXPECT_EQ(pie->GetDataChangeCount(), before + 1);
  EXPECT_EQ(bars->GetDataChangeCount(), before + 1);
  EXPECT_TRUE(PumpUntil([&] { return piePaints.paints >= 1; })) << "a data change repaints";
  data->SetSlices({{3, kRed, wxT("a")}, {1, kTeal, wxT("b")}});
  EXPECT_EQ(pie->GetDataChangeCount(), before + 1) << "an equal replacement redraws nothing";

  const int paintsBefore = piePaints.paints;
  pie->SetSize(pie->GetSize() - wxSize(40, 40));
  EXPECT_TRUE(PumpUntil([&] { return piePaints.paints > paintsBefore; })) << "a resize repaints";

  // The chart lets go of the data when it is destroyed, and data outlives it.
  bars->Destroy();
  Pump();
  EXPECT_EQ(data.use_count(), 2);
  data->SetSlices({});
  // One change for the first new content and one for the empty list, none for the equal
  // replacement.
  EXPECT_EQ(pie->GetDataChangeCount(), before + 2);
  pie->SetData(nullptr);
  EXPECT_EQ(data.use_count(), 1);
  EXPECT_EQ(pie->HitTest(wxPoint(10, 10)), -1);
}

TEST(ChartWindow, HoveredSliceInToolTip) {
  ShownFrame frame(wxSize(500, 300));
  qvx::ChartDataPtr data = Quarters();
  auto* pie = new qvx::PieChartCtrl(frame.get(), wxID_ANY, data);
  frame->SetSizer(new wxBoxSizer(wxVERTICAL));
  frame->GetSizer()->Add(pie, 1, wxEXPAND);
  frame->Layout();
  Pump();
  const qvx::PieGeometry g = qvx::ComputePieGeometry(pie->GetChartLayout(pie->GetClientSize()).plot);
  const wxPoint lowerLeft(static_cast<int>(g.centreX - g.radius / 2), static_cast<int>(g.centreY + g.radius / 2));
  graphtest::Mouse(pie, wxEVT_MOTION, lowerLeft);
  // Lower left is the third quarter clockwise, hence the yellow slice's label, then its share 1 /
  // 4 with one decimal.
  EXPECT_EQ(pie->GetToolTipText(), wxT("50-75 %  25.0 %"));
  graphtest::Mouse(pie, wxEVT_MOTION, wxPoint(1, 1));
  EXPECT_EQ(pie->GetToolTipText(), wxString());
}

// The utilization classes as the device windows show them, pie and bars
// side by side; held on screen with QV_CHARTS_HOLD_MS.
TEST(ChartWindow, Showcase) {
  ShownFrame frame(wxSize(900, 360));
  const wxColour colours[] = {kRed, kTeal, kYellow, kGrey, wxColour(77, 83, 96), wxColour(66, 84, 245),
                              wxColour(245, 144, 66)};
  // The 0 in sixth place gives a class without a share; 500000 of the total 756986 is the largest
  // one, about 66 %.
  const double seconds[] = {90061, 3725, 500000, 120000, 36000, 0, 7200};
  const wxString labels[] = {wxT("0 - 25 %"),   wxT("25 - 50 %"),  wxT("50 - 75 %"), wxT("75 - 100 %"),
                             wxT("100 - 125 %"), wxT("125 - 150 %"), wxT("> 150 %")};
  std::vector<qvx::ChartSlice> slices;
  // The three arrays run in step, entry k of each making one slice; the 7 must match their length.
  for (int k = 0; k < 7; ++k) slices.emplace_back(seconds[k], colours[k], labels[k]);
  qvx::ChartDataPtr data = qvx::ChartData::Create();
  data->SetSlices(slices);
  const SideBySide charts(frame.get(), data);
  qvx::PieChartCtrl* pie = charts.pie;
  qvx::BarChartCtrl* bars = charts.bars;
  frame->Layout();
  Pump();
  for (qvx::ChartCtrl* chart : {static_cast<qvx::ChartCtrl*>(pie), static_cast<qvx::ChartCtrl*>(bars)}) {
    const qvx::ChartLayout layout = chart->GetChartLayout(chart->GetClientSize());
    EXPECT_TRUE(wxRect(chart->GetClientSize()).Contains(layout.legend)) << "legend inside the window";
    EXPECT_FALSE(layout.legend.IsEmpty());
  }
  // When the variable is unset, getenv gives null and the wait is skipped; atoi turns a text that
  // is no number into 0. Pumping between the sleeps keeps the window painted: a value of 500 makes
  // 25 rounds.
  if (const char* hold = std::getenv("QV_CHARTS_HOLD_MS")) {
    for (int waited = 0; waited < std::atoi(hold); waited += 20) {
      Pump();
      wxMilliSleep(20);
    }
  }
}

}  // namespace
