// Slice angles, shares, hit tests and the plot/legend split, without windows.
#include "widgets/graphs/barchart.h"
#include "widgets/graphs/chart.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>

namespace {

// Arcs are a start and a sweep in degrees, measured clockwise from twelve o'clock, as the hit
// tests below show.
struct ArcCase {
  const char* name;
  std::vector<double> values;
  std::vector<qvx::SliceArc> arcs;
};

TEST(ChartMath, SliceArcsShareTheCircleInOrder) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  // Each sweep is the value's part of the total times 360: for 1, 1, 2 the total is 4, so 1 gives
  // 90 and 2 gives 180. A value that counts as zero still keeps its entry, placed where the
  // previous arc ended: in the mixed case 3 of 4 ends at 270, the NaN and the infinity sit there
  // with no sweep, and the final 1 fills the last 90.
  const ArcCase cases[] = {
      {"quarters and a half", {1, 1, 2}, {{0, 90}, {90, 90}, {180, 180}}},
      {"no slices", {}, {}},
      {"total of zero: nothing drawn", {0, 0, 0}, {{0, 0}, {0, 0}, {0, 0}}},
      {"one slice among zeros takes the circle", {0, 5, 0}, {{0, 0}, {0, 360}, {360, 0}}},
      {"negative, NaN and infinite count as zero", {-4, 3, nan, inf, 1}, {{0, 0}, {0, 270}, {270, 0}, {270, 0}, {270, 90}}},
      {"values near the double limit do not overflow", {DBL_MAX, DBL_MAX}, {{0, 180}, {180, 180}}},
      {"seconds of a statistics class", {4294967295.0, 0, 4294967295.0}, {{0, 180}, {180, 0}, {180, 180}}},
  };
  for (const ArcCase& c : cases) {
    const std::vector<qvx::SliceArc> arcs = qvx::ComputeSliceArcs(c.values);
    // Stops the test on a wrong size, since the loop below indexes both lists by the same number.
    ASSERT_EQ(arcs.size(), c.arcs.size()) << c.name;
    for (size_t i = 0; i < arcs.size(); ++i) {
      EXPECT_DOUBLE_EQ(arcs[i].start, c.arcs[i].start) << c.name << " slice " << i;
      EXPECT_DOUBLE_EQ(arcs[i].sweep, c.arcs[i].sweep) << c.name << " slice " << i;
    }
  }
}

// The comparisons are exact on purpose: values such as 0.1 and 1e-9 bring rounding into the sums,
// yet each arc must start just where the one before it ends, and the last must end at 360.
TEST(ChartMath, ArcsMeetWithoutGapsAndCloseExactly) {
  const std::vector<double> values = {1, 1, 1, 0.1, 7, 1e-9, 3};
  const std::vector<qvx::SliceArc> arcs = qvx::ComputeSliceArcs(values);
  for (size_t i = 1; i < arcs.size(); ++i) EXPECT_EQ(arcs[i].start, arcs[i - 1].start + arcs[i - 1].sweep) << i;
  EXPECT_EQ(arcs.back().start + arcs.back().sweep, 360.0);
  double shares = 0;
  // The shares are added up again here, which rounds anew, so their sum is held to a tolerance
  // instead.
  for (double s : qvx::ComputeShares(values)) shares += s;
  EXPECT_NEAR(shares, 1.0, 1e-12);
}

TEST(ChartMath, HitTestFindsTheSliceUnderThePoint) {
  const std::vector<qvx::SliceArc> arcs = qvx::ComputeSliceArcs({1, 1, 2});
  struct Case {
    const char* name;
    double dx, dy;
    int slice;
  };
  // Offsets are from the centre, with dy growing downwards. A boundary belongs to the slice that
  // starts there, and the rim itself still counts as a hit. The point 36, -36 is about 50.9 away,
  // just beyond the radius of 50.
  const Case cases[] = {
      {"upper right", 10, -10, 0},     {"lower right", 10, 10, 1},   {"lower left", -10, 10, 2},
      {"upper left", -10, -10, 2},     {"twelve o'clock", 0, -10, 0}, {"three o'clock opens slice 1", 10, 0, 1},
      {"six o'clock opens slice 2", 0, 10, 2}, {"on the rim", 0, -50, 0}, {"outside the rim", 36, -36, -1},
  };
  for (const Case& c : cases) EXPECT_EQ(qvx::HitTestSlice(arcs, c.dx, c.dy, 50), c.slice) << c.name;
  EXPECT_EQ(qvx::HitTestSlice(qvx::ComputeSliceArcs({0, 0}), 5, 5, 50), -1) << "total of zero";
  EXPECT_EQ(qvx::HitTestSlice(arcs, 0, 0, 0), -1) << "no radius";
  // A slice of 0 between others is never hit: its boundary opens the next.
  EXPECT_EQ(qvx::HitTestSlice(qvx::ComputeSliceArcs({1, 0, 1}), 0, 10, 50), 2);
}

TEST(ChartMath, LegendBesideOrBelowThePlot) {
  struct Case {
    const char* name;
    wxSize client;
    wxSize legendSize;
    wxRect plot;
    wxRect legend;
  };
  // The margin is 8 px at the edges and between plot and legend. In the wide case the legend
  // starts at 500 - 8 - 150 = 342, which leaves the plot 342 - 16 = 326 px. In the squarish case
  // the plot's short side would be 286 px with the legend at the right but 186 px with it below,
  // so the right wins. Where a client is smaller than its margins, the plot's size stops at 0
  // instead of going negative.
  const Case cases[] = {
      {"wide: legend at the right, centred", {500, 300}, {150, 100}, {8, 8, 326, 284}, {342, 100, 150, 100}},
      {"tall: legend below, centred", {300, 500}, {150, 100}, {8, 8, 284, 376}, {75, 392, 150, 100}},
      {"too small for both: plot only", {160, 140}, {150, 100}, {8, 8, 144, 124}, {8, 8, 0, 0}},
      {"no legend", {500, 300}, {0, 0}, {8, 8, 484, 284}, {8, 8, 0, 0}},
      {"squarish: at the right when the plot's short side is longer there", {450, 360}, {140, 150},
       {8, 8, 286, 344}, {302, 105, 140, 150}},
      {"smaller than the margins", {10, 4}, {150, 100}, {8, 8, 0, 0}, {8, 8, 0, 0}},
  };
  for (const Case& c : cases) {
    const qvx::ChartLayout layout = qvx::ComputeChartLayout(c.client, c.legendSize);
    EXPECT_EQ(layout.plot, c.plot) << c.name;
    EXPECT_EQ(layout.legend, c.legend) << c.name;
  }
}

TEST(ChartMath, BarsStandOnTheBaseInProportion) {
  const wxRect plot(10, 20, 300, 120);  // 20 px of it for the share texts
  // Four values share 300 px, so each gets a slot of 75: a 45 px bar with 15 px on either side,
  // the first at 10 + 15 = 25. Heights are relative to the largest value, not the total: 100 takes
  // the full 120 - 20 = 100 px and 50 takes half. The base is at 20 + 120 = 140.
  const std::vector<wxRect> bars = qvx::ComputeBarRects({50, 100, 0, -3}, plot, 20);
  ASSERT_EQ(bars.size(), 4u);
  EXPECT_EQ(bars[0], wxRect(25, 90, 45, 50));
  EXPECT_EQ(bars[1], wxRect(100, 40, 45, 100));
  EXPECT_EQ(bars[2].height, 0);
  EXPECT_EQ(bars[3].height, 0);
  for (const wxRect& bar : bars) EXPECT_EQ(bar.y + bar.height, 140);
  for (const wxRect& bar : qvx::ComputeBarRects({0, 0}, plot, 20)) EXPECT_EQ(bar.height, 0) << "total of zero";
  // A plot without width gives no rectangles at all, whereas zero values above still give one of
  // height 0 each.
  EXPECT_TRUE(qvx::ComputeBarRects({1, 2}, wxRect(0, 0, 0, 10), 2).empty());
}

// The input is a fraction of one, and the single decimal is kept for whole percentages too.
TEST(ChartMath, ShareTexts) {
  EXPECT_EQ(qvx::FormatShare(0.125), wxT("12.5 %"));
  EXPECT_EQ(qvx::FormatShare(0), wxT("0.0 %"));
  EXPECT_EQ(qvx::FormatShare(1), wxT("100.0 %"));
}

}  // namespace
