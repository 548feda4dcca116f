/*
 * Tests the graph in two ways: by mapping value pairs to pixels with the evaluator alone, and by
 * drawing the control into a bitmap and reading pixels. The expected positions come from one
 * formula, the fraction of the value within its limits times the plot's size, with y counted
 * upwards from the plot's last row. Curves have a fixed capacity and drop their oldest pairs, and
 * calls with a curve index outside 0 to 3 change nothing.
 */
#include "widgets/graphs/xygraph.h"

#include <gtest/gtest.h>

#include "graphsupport.h"

namespace {

using graphtest::PixelAt;
using graphtest::Render;
using graphtest::Same;
using graphtest::ShownFrame;

// Maps pairs through a fresh evaluator, as Draw does for one curve.
std::vector<wxPoint> Map(qvx::XYGraphCurve& curve, const wxRect& plot, uint32_t capacity) {
  // The rectangle and the curve have to be set before ForEach feeds the pairs in. The points
  // belong to the evaluator, so they are copied out before it goes out of scope.
  qvx::PolygonEvaluator evaluator(capacity);
  evaluator.SetRect(plot);
  evaluator.SetCurve(&curve);
  curve.pairs.ForEach(evaluator);
  return std::vector<wxPoint>(evaluator.GetPoints(), evaluator.GetPoints() + evaluator.GetCount());
}

TEST(XYGraph, MapsDefaultRangesOntoTheGrid) {
  // A grid area of 101 x 101 at (20, 30) plots into (20, 30, 100, 100).
  const wxRect plot(20, 30, 100, 100);
  // The default limits are -1 to 1. Thus x = 0 gives 20 + 0.5 * 100 = 70, and y = 0 gives 30 + 100
  // - 1 - 50 = 79. The value 2 is not cut off: its fraction of 1.5 maps to 170, right of the plot.
  struct Case {
    double x;
    double y;
    wxPoint expected;
  } cases[] = {{-1, -1, {20, 129}}, {0, 0, {70, 79}}, {1, 1, {120, 29}}, {2, 0, {170, 79}}};
  for (const Case& c : cases) {
    qvx::XYGraphCurve curve;
    curve.pairs.Append(c.x, c.y);
    const std::vector<wxPoint> points = Map(curve, plot, 256);
    ASSERT_EQ(points.size(), 1u);
    EXPECT_EQ(points[0], c.expected) << c.x << "," << c.y;
  }
  // Equal limits take the value as a fraction of the plot.
  qvx::XYGraphCurve flat;
  // Dividing by the width of the range would divide by zero here, so 0.5 is used directly: 20 +
  // 0.5 * 100 = 70.
  flat.xMin = flat.xMax = 5;
  flat.pairs.Append(0.5, 0);
  EXPECT_EQ(Map(flat, plot, 256)[0].x, 70);
  // Values far outside stay addressable; NaN stays at the edge.
  qvx::XYGraphCurve wild;
  wild.pairs.Append(1e300, NAN);
  const wxPoint p = Map(wild, plot, 256)[0];
  EXPECT_GT(p.x, 1000000);
  // The same row as the lower limit gets: 30 + 100 - 1 = 129.
  EXPECT_EQ(p.y, 129);
}

TEST(XYGraph, CurvesKeepTheirNewestPairs) {
  for (const uint32_t capacity : {3u, 256u, 10000u}) {
    ShownFrame frame;
    auto* graph = new qvx::XYGraphControl(frame.get(), wxT("xy"));
    graph->SetCurveCapacity(capacity);
    // Overfills the curve by half its capacity and one more. Capacity 3 gives 5 pairs with x from
    // 0 to 4, of which 2, 3 and 4 remain: the oldest is 5 - 3 and the newest 5 - 1.
    const uint32_t appended = capacity + 1 + capacity / 2;
    for (uint32_t i = 0; i < appended; ++i) graph->AddPoint(1, i, 0);
    // A copy, so the limits set below do not reach the graph's own curve.
    qvx::XYGraphCurve curve = *graph->GetCurve(1);
    ASSERT_EQ(curve.pairs.Count(), capacity);
    EXPECT_DOUBLE_EQ(curve.pairs.GetX(0, -1), appended - capacity);
    EXPECT_DOUBLE_EQ(curve.pairs.GetX(capacity - 1, -1), appended - 1);
    curve.xMin = 0;
    curve.xMax = appended;
    // The plot is as wide as the range, so one unit is one pixel and a pair's x value is also its
    // column.
    const std::vector<wxPoint> points = Map(curve, wxRect(0, 0, static_cast<int>(appended), 10), capacity);
    ASSERT_EQ(points.size(), capacity);
    EXPECT_EQ(points.back().x, static_cast<int>(appended - 1));  // where the cross goes
    graph->ClearCurves();
    EXPECT_EQ(graph->GetCurve(1)->pairs.Count(), 0u);
    // Clearing removes the pairs but keeps the capacity that was set.
    EXPECT_EQ(graph->GetCurve(1)->pairs.Capacity(), capacity);
  }
}

TEST(XYGraph, CurveSettingsByIndex) {
  ShownFrame frame;
  auto* graph = new qvx::XYGraphControl(frame.get(), wxT("xy"));
  // After the index come both minimums and then both maximums, not one axis after the other.
  graph->SetRange(0, 1, 2, 3, 4);
  const qvx::XYGraphCurve* c = graph->GetCurve(0);
  EXPECT_EQ(c->xMin, 1);
  EXPECT_EQ(c->yMin, 2);
  EXPECT_EQ(c->xMax, 3);
  EXPECT_EQ(c->yMax, 4);
  graph->SetRange(4, 9, 9, 9, 9);
  graph->SetCurveWidth(-1, 7);
  graph->AddPoint(4, 1, 1);
  EXPECT_EQ(graph->GetCurve(4), nullptr);
  // Shows that the calls with indexes 4 and -1 did not end up in one of the existing curves.
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(graph->GetCurve(i)->width, 1);
    EXPECT_EQ(graph->GetCurve(i)->pairs.Count(), 0u);
  }
  EXPECT_STREQ(graph->GetClassInfo()->GetClassName(), L"XYGraphControl");
}

TEST(XYGraph, DrawsFrameGridCurveAndCross) {
  ShownFrame frame;
  auto* graph = new qvx::XYGraphControl(frame.get(), wxT("xy"), wxDefaultPosition, wxSize(111, 111));
  graph->SetBackgroundColour(*wxWHITE);
  graph->SetGridColour(wxColour(0, 0, 255));
  graph->SetCurveColour(0, *wxRED);
  graph->SetCurveWidth(0, 3);
  graph->AddPoint(0, -1, 0);
  // x = 0.5 lies at a fraction of 0.75 and so maps to 5 + 75 = 80.
  graph->AddPoint(0, 0.5, 0);
  wxRect plot;
  wxImage image = Render(wxSize(111, 111), *wxGREEN, [&](wxDC& dc) { plot = graph->Draw(dc, wxSize(111, 111)); });
  EXPECT_EQ(plot, wxRect(5, 5, 100, 100));
  EXPECT_TRUE(Same(PixelAt(image, 0, 50), *wxBLACK));    // frame
  EXPECT_TRUE(Same(PixelAt(image, 2, 50), *wxWHITE));    // fill
  // 11 vertical grid lines at 5, 15, ..., 105; none between them.
  for (int i = 0; i <= 10; ++i) EXPECT_TRUE(Same(PixelAt(image, 5 + 10 * i, 22), wxColour(0, 0, 255))) << i;
  EXPECT_TRUE(Same(PixelAt(image, 10, 22), *wxWHITE));
  // y = 0 lies at 5 + 100 - 1 - 50 = 54; the curve runs from x 5 to 80.
  EXPECT_TRUE(Same(PixelAt(image, 40, 54), *wxRED));
  // Column 98 is right of the curve's end and of the cross, and lies between the grid lines at 95
  // and 105.
  EXPECT_TRUE(Same(PixelAt(image, 98, 54), *wxWHITE));
  // The cross at the last point reaches 5 pixels up.
  EXPECT_TRUE(Same(PixelAt(image, 80, 50), *wxRED));

  graph->SetGridDivisions(0);
  graph->SetMarkLastPoint(false);
  image = Render(wxSize(111, 111), *wxGREEN, [&](wxDC& dc) { graph->Draw(dc, wxSize(111, 111)); });
  // Both pixels were coloured before: the first by the grid line at 15, the second by the cross, 4
  // rows above the curve and outside its 3 pixel width.
  EXPECT_TRUE(Same(PixelAt(image, 15, 22), *wxWHITE));
  EXPECT_TRUE(Same(PixelAt(image, 80, 50), *wxWHITE));
}

TEST(XYGraph, NarrowControlShowsNoCurve) {
  ShownFrame frame;
  // The control of 111 pixels had a plot of 100, so a width of 10 is less than what goes to the
  // surroundings alone.
  auto* graph = new qvx::XYGraphControl(frame.get(), wxT("xy"), wxDefaultPosition, wxSize(10, 60));
  graph->SetCurveColour(2, *wxRED);
  graph->SetCurveWidth(2, 5);
  for (int i = -5; i <= 5; ++i) graph->AddPoint(2, i / 5.0, i / 5.0);
  const wxImage image = Render(wxSize(10, 60), *wxGREEN, [&](wxDC& dc) { graph->Draw(dc, wxSize(10, 60)); });
  // Scans the whole picture, since the diagonal curve could show up anywhere; ASSERT stops at the
  // first red pixel.
  for (int x = 0; x < 10; ++x)
    for (int y = 0; y < 60; ++y) ASSERT_FALSE(Same(PixelAt(image, x, y), *wxRED)) << x << "," << y;
}

}  // namespace
