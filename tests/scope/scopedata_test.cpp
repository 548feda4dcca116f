/*
 * Tests the scope data model against a real sample store. Samples go in with hand-made time
 * stamps, Update() turns them into pixel points and per-column ranges, and the tests compare these
 * with values worked out by hand. Because the fixture's store and model are linked, a test can
 * also change the store directly and check that the model follows. The last part folds the model's
 * own points into columns in a plain loop and demands that GetColumns() gives the same. That shows
 * the two agree, while the pixel mapping itself is pinned by the earlier tests with fixed
 * coordinates.
 */
#include "qvx/scope/qvxscopedata.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

constexpr int64_t kBase = 133000000000000000LL;  // a time stamp in 2022
constexpr int64_t kTicks = 10000000;             // per second

// A PC-side store with channel 0 (and optionally more) in use.
struct Fixture {
  // The model keeps working on the store through the pointer passed here, so `raw` has to stay
  // declared before `model`: it is then built first and destroyed last.
  explicit Fixture(uint32_t rows = 1000, uint32_t channels = 4) : raw(rows, channels, true), model(&raw) {}
  // A channel counts as used once it has an ID; 100 + c just gives each one a distinct, nonzero
  // ID.
  void Use(std::initializer_list<uint32_t> channels) {
    for (uint32_t c : channels) model.SetChannelID(c, 100 + c);
  }
  // One sample per entry, `step` seconds apart, the values given per sample.
  void Append(double firstSecond, double step, const std::vector<std::vector<double>>& rows) {
    // The values of a row belong to the used channels in ascending order, not to channel numbers:
    // after Use({0, 2}) the second value lands in channel 2. A failing ASSERT_TRUE leaves only
    // this function, and the calling test goes on.
    for (size_t i = 0; i < rows.size(); ++i) {
      const double t = firstSecond + step * static_cast<double>(i);
      // The offset is rounded to whole ticks before it is added as an integer. At about 1.3e17 a
      // double no longer resolves single ticks, so adding in floating point would blur the stamps.
      ASSERT_TRUE(model.AppendSampleAt(rows[i], static_cast<uint64_t>(kBase + std::llround(t * kTicks))));
    }
  }
  qv::ScopeRawData raw;
  qvx::ScopeData model;
};

TEST(ScopeData, ANewModelHasTheDefaults) {
  Fixture f;
  EXPECT_EQ(f.model.GetTimePerDiv(), 0.1);
  EXPECT_EQ(f.model.GetDivisionsX(), 10u);
  EXPECT_EQ(f.model.GetDivisionsY(), 10u);
  // Follows from the two defaults above: 10 divisions of 0.1 s.
  EXPECT_EQ(f.model.GetDuration(), 1.0);
  EXPECT_EQ(f.model.GetDurationTolerance(), 0.05);
  EXPECT_EQ(f.model.GetSampleInterval(), 0.02);
  EXPECT_EQ(f.model.GetState(), qvx::ScopeData::eScopeWaitForMotor);
  EXPECT_EQ(f.model.GetPreScaler(), 1u);
  for (uint32_t c = 0; c < 4; ++c) {
    EXPECT_TRUE(f.model.IsChannelVisible(c));
    EXPECT_EQ(f.model.GetScale(c), 1.0);
    EXPECT_EQ(f.model.GetPosition(c), 0.0);
  }
  // Out of range: neutral answers.
  EXPECT_EQ(f.model.GetScale(4), 0.0);
  EXPECT_FALSE(f.model.IsChannelVisible(9));
  EXPECT_EQ(f.model.GetChannelOrigin(7), wxPoint(0, 0));
  EXPECT_EQ(f.model.GetChannelInfo(9).GetScaling(), 1.0);
  // -1 is the answer for "no sample", here because the store is still empty.
  EXPECT_EQ(f.model.FindSampleAtTime(0), -1);
  EXPECT_FALSE(f.model.GetStartTime().IsValid());
}

TEST(ScopeData, StatesAndTheDurationDerivedOnce) {
  struct Case {
    double lastSecond;
    double expectedDuration;
  };
  // The two samples lie at 0 and lastSecond, so that is the recorded span. 10.03 s is close enough
  // to 10 to count as 10, while 10.2 s goes up to the next whole second, 11.
  for (const Case& c : {Case{10.03, 10}, Case{10.2, 11}}) {
    Fixture f;
    f.Use({0});
    f.model.SetState(qvx::ScopeData::eScopeWaitForTrigger);
    f.model.SetState(qvx::ScopeData::eScopeRunning);
    f.Append(0, c.lastSecond, {{1}, {2}});
    const uint32_t before = f.model.GetChangeCount();
    f.model.SetState(qvx::ScopeData::eScopePaused);
    EXPECT_EQ(f.model.GetDuration(), c.expectedDuration) << c.lastSecond;
    EXPECT_GT(f.model.GetChangeCount(), before);
    // A value set by hand after the run must survive a repeated eScopePaused; only the change from
    // running to paused derives the duration.
    f.model.SetDuration(3);
    f.model.SetState(qvx::ScopeData::eScopePaused);  // already complete: nothing derived
    EXPECT_EQ(f.model.GetDuration(), 3);
  }
}

TEST(ScopeData, PixelMappingOfTimesAndValues) {
  Fixture f;
  f.Use({0});
  // The last pixel is size - 1, so 1 s spans 500 px and the 10 units of value span 400 px. For
  // {0.25, 2.5}: x = 0.25 * 500 = 125 and y = (5 - 2.5) * 40 = 100, with y growing downwards.
  f.model.SetPlotSize(wxSize(501, 401));
  struct Case {
    double second;
    double value;
    int x;
    int y;
  };
  // The last case lies earlier in time than the two before it. Points keep the order of appending,
  // so p[i] still belongs to cases[i].
  const Case cases[] = {{0, 0, 0, 200}, {0.5, 5, 250, 0}, {1.0, -5, 500, 400}, {0.25, 2.5, 125, 100}};
  std::vector<std::vector<double>> rows;
  for (const Case& c : cases) rows.push_back({c.value});
  for (size_t i = 0; i < std::size(cases); ++i) {
    ASSERT_TRUE(f.model.AppendSampleAt(rows[i], static_cast<uint64_t>(kBase + std::llround(cases[i].second * kTicks))));
  }
  f.model.Update();
  ASSERT_EQ(f.model.GetNoOfPoints(), 4u);
  const qvx::ScopePoint* p = f.model.GetPoints(0);
  for (size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_EQ(p[i].x, cases[i].x) << i;
    EXPECT_EQ(p[i].y, cases[i].y) << i;
  }
  EXPECT_EQ(f.model.GetChannelOrigin(0), wxPoint(0, 200));
  EXPECT_EQ(f.model.GetTopValue(0), 5.0);
  EXPECT_EQ(f.model.GetBottomValue(0), -5.0);
}

TEST(ScopeData, ScaleStepsOfTheOneTwoFiveSeries) {
  struct Case {
    double from;
    double to;
  };
  // Zero and negative scales have no next step and restart at 1. A value between steps goes to the
  // next one above, 0.3 to 0.5, and the tiny 1e-300 checks that the decade is found far from 1.
  for (const Case& c : {Case{0, 1}, Case{-3, 1}, Case{1, 2}, Case{2, 5}, Case{5, 10}, Case{0.3, 0.5}, Case{0.02, 0.05},
                        Case{0.5, 1}, Case{0.1, 0.2}, Case{1e-300, 2e-300}}) {
    EXPECT_DOUBLE_EQ(qvx::ScopeData::NextScaleUp(c.from), c.to) << c.from;
  }
  // Every step grows, however the quotient rounds.
  for (double s = 1e-9; s < 1e12; s = qvx::ScopeData::NextScaleUp(s)) ASSERT_GT(qvx::ScopeData::NextScaleUp(s), s);
}

TEST(ScopeData, AutoScalingGrowsTheScaleOrMovesThePosition) {
  struct Case {
    double position;
    double minimum;
    double maximum;
    double scale;
    double newPosition;
  };
  // At scale 1 the plot shows 10 units and its top value is 5 - position. In the second case the
  // top starts at 10 and the bottom at 0; the samples span only 7 units, so the scale stays and
  // position -22 puts the top at 5 + 22 = 27. In the third, scale 5 reaches only 25, hence 10.
  const Case cases[] = {
      {0, 0, 12, 5, 0},      // 0 inside: 1 -> 2 -> 5
      {-5, 20, 27, 1, -22},  // 0 on the edge: the range fits, the top moves to 27
      {0, 20, 27, 10, 0},    // 0 inside: 2, 5, 10 until the top is above 27
  };
  for (const Case& c : cases) {
    Fixture f;
    f.Use({0});
    f.model.SetPlotSize(wxSize(101, 101));
    f.model.SetPosition(0, c.position);
    f.model.SetAutoScale(true);
    f.Append(0, 0.1, {{c.minimum}, {c.maximum}});
    f.model.Update();
    EXPECT_EQ(f.model.GetScale(0), c.scale) << c.maximum;
    EXPECT_EQ(f.model.GetPosition(0), c.newPosition) << c.maximum;
  }
}

TEST(ScopeData, AutoScalingEndsForValuesNoScaleHolds) {
  Fixture f;
  f.Use({0, 1});
  f.model.SetPlotSize(wxSize(101, 101));
  f.model.SetAutoScale(true);
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // The distance between these two samples overflows to infinity, so a search that only waits for
  // the range to fit would never finish. Channel 1 gets nothing but NaN.
  f.Append(0, 0.1, {{std::numeric_limits<double>::max(), nan}, {-std::numeric_limits<double>::max(), nan}});
  f.model.Update();  // must return
  EXPECT_GT(f.model.GetScale(0), 1e300);
  EXPECT_EQ(f.model.GetScale(1), 1.0);  // all NaN: nothing to scale
}

TEST(ScopeData, RollModeKeepsTheNewestDuration) {
  Fixture f(1000, 4);
  f.Use({0});
  f.model.SetRollMode(true);
  // 151 samples 0.02 s apart cover 0 to 3 s. With the default duration of 1 s the samples from 2 s
  // to 3 s remain, both ends included: 1 / 0.02 + 1 = 51, the first one 2 s after kBase.
  std::vector<std::vector<double>> rows(151, std::vector<double>{1.0});
  f.Append(0, 0.02, rows);
  f.model.SetState(qvx::ScopeData::eScopePaused);
  EXPECT_EQ(f.model.GetNoOfSamples(), 51u);
  EXPECT_NEAR(f.raw.GetTime(f.model.GetFirstIndex()) - kBase, 2 * kTicks, 1);
  // Roll mode changes only without samples.
  f.model.SetRollMode(false);
  EXPECT_TRUE(f.model.GetRollMode());
}

TEST(ScopeData, NearestSampleSearches) {
  Fixture f;
  f.Use({0});
  f.Append(0, 0.1, {{0}, {1}, {2}, {3}});
  f.model.Update();
  struct Case {
    double second;
    int64_t index;
  };
  // A tie goes to the later sample, as 0.05 gives index 1. Times outside the recorded span are not
  // clamped to the nearest end but give -1.
  for (const Case& c : {Case{0, 0}, Case{0.04, 0}, Case{0.05, 1}, Case{0.06, 1}, Case{0.3, 3}, Case{0.31, -1},
                        Case{-0.01, -1}}) {
    EXPECT_EQ(f.model.FindSampleAtTime(c.second), c.index) << c.second;
  }
  EXPECT_EQ(f.model.FindSampleAtStamp(static_cast<uint64_t>(kBase + kTicks / 20)), 1);  // equidistant: the later
  f.model.SetPlotSize(wxSize(101, 101));  // 0.1 s per division: 10 px per sample
  f.model.Update();
  // Here `second` holds a pixel position. The samples sit at x = 0, 10, 20 and 30, so 5 is the tie
  // and 31 is already past the last point.
  for (const Case& c : {Case{0, 0}, Case{4, 0}, Case{5, 1}, Case{30, 3}, Case{31, -1}, Case{-1, -1}}) {
    EXPECT_EQ(f.model.FindPointAtX(static_cast<int>(c.second)), c.index) << c.second;
  }
}

TEST(ScopeData, ResizingRecomputesOnlyTheAxisThatChanged) {
  Fixture f;
  f.Use({0});
  f.model.SetPlotSize(wxSize(101, 101));
  f.Append(0, 0.1, {{1}, {2}});
  f.model.Update();
  const qvx::ScopePoint before = f.model.GetPoints(0)[1];
  // Only the height changes: the sample of value 2 moves from y = 30 to y = 60 and must keep its x
  // of 10. The later change of width doubles that x to 20.
  f.model.SetPlotSize(wxSize(101, 201));
  f.model.Update();
  EXPECT_EQ(f.model.GetPoints(0)[1].x, before.x);
  EXPECT_NE(f.model.GetPoints(0)[1].y, before.y);
  f.model.SetPlotSize(wxSize(201, 201));
  f.model.Update();
  EXPECT_EQ(f.model.GetPoints(0)[1].x, 20);
}

TEST(ScopeData, ColumnsHoldTheRangeOfTheirSamplesIncrementally) {
  Fixture f(1000, 4);
  f.Use({0});
  f.model.SetPlotSize(wxSize(11, 101));  // 0.1 s per division: 1 px per 0.1 s
  // Ten samples per pixel column in column 0, values 0..4.5.
  std::vector<std::vector<double>> rows;
  for (int i = 0; i < 10; ++i) rows.push_back({i * 0.5});
  f.Append(0, 0.001, rows);
  f.model.Update();
  const qvx::ScopeColumns* cols = f.model.GetColumns(0);
  ASSERT_NE(cols, nullptr);
  ASSERT_EQ(cols->columns.size(), 11u);
  // y grows downwards, so a column's max belongs to the lowest value and its min to the highest.
  EXPECT_EQ(cols->columns[0].max, f.model.ValueToY(0, 0));
  EXPECT_EQ(cols->columns[0].min, f.model.ValueToY(0, 4.5));
  // An empty column is marked by min > max; its other fields carry no meaning.
  EXPECT_GT(cols->columns[1].min, cols->columns[1].max);  // empty
  // New rows only extend: a sample in column 5.
  ASSERT_TRUE(f.model.AppendSampleAt({-4}, static_cast<uint64_t>(kBase + kTicks / 2)));
  f.model.Update();
  EXPECT_EQ(f.model.GetColumns(0)->columns[5].min, f.model.ValueToY(0, -4));
  EXPECT_EQ(f.model.GetColumns(0)->columns[0].min, f.model.ValueToY(0, 4.5));
  // A NaN breaks the line before the next sample.
  const double nan = std::numeric_limits<double>::quiet_NaN();
  ASSERT_TRUE(f.model.AppendSampleAt({nan}, static_cast<uint64_t>(kBase + kTicks * 6 / 10)));
  ASSERT_TRUE(f.model.AppendSampleAt({1}, static_cast<uint64_t>(kBase + kTicks * 7 / 10)));
  f.model.Update();
  // The NaN at 0.6 s has no column entry of its own; it shows only as a break on the next column
  // that gets a point, here 7. Column 5 was filled before the gap and stays unbroken.
  EXPECT_TRUE(f.model.GetColumns(0)->columns[7].breakBefore);
  EXPECT_FALSE(f.model.GetColumns(0)->columns[5].breakBefore);
}

TEST(ScopeData, AClearOnTheSamplingSideResetsThePlot) {
  Fixture f;
  f.Use({0});
  f.model.SetPlotSize(wxSize(101, 101));
  f.Append(0, 0.1, {{1}, {2}});
  f.model.Update();
  // The store is cleared behind the model's back and then gets more samples than before, 4 after
  // 2. The sample count alone would look like plain growth, so stale points would survive if the
  // model relied on it.
  f.raw.ClearAcquisition();
  f.Append(5, 0.1, {{3}, {4}, {5}, {6}});
  f.model.Update();
  EXPECT_EQ(f.model.GetNoOfPoints(), 4u);
  EXPECT_EQ(f.model.GetPoints(0)[0].x, 0);  // the new oldest sample is time 0
  EXPECT_EQ(f.model.GetValue(0, 0), 3.0);
}

TEST(ScopeData, WriteCsvRoundTripsEveryValue) {
  Fixture f;
  f.Use({0, 2});
  f.Append(0, 0.1, {{0.1, 1.0 / 3}, {-2.5e-300, 12345.678901234567}});
  f.model.Update();
  const wxString csv = f.model.WriteCsv(wxS(";"), wxS("\""));
  // Each row starts with the time in seconds from the oldest sample, followed by the used channels
  // only, so channel 1 has no column. 17 significant digits are enough to read back exactly the
  // same double, which is why 0.1 appears as 0.10000000000000001.
  EXPECT_EQ(csv, wxS("0;0.10000000000000001;0.33333333333333331\n0.10000000000000001;-2.5e-300;12345.678901234567\n"));
}

TEST(ScopeData, ValuesOfUnusedChannelsAndMissingSamplesAreZero) {
  Fixture f;
  f.Use({1});
  f.Append(0, 0.1, {{7}});
  f.model.Update();
  EXPECT_EQ(f.model.GetValue(1, 0), 7.0);
  // An unused channel, a sample index past the end and the time of such a sample all answer 0
  // instead of failing.
  EXPECT_EQ(f.model.GetValue(0, 0), 0.0);
  EXPECT_EQ(f.model.GetValue(1, 5), 0.0);
  EXPECT_EQ(f.model.GetSampleTime(5), 0.0);
  EXPECT_EQ(f.model.GetUsedChannels(), std::vector<uint32_t>{1});
}

}  // namespace

namespace {

TEST(ScopeData, AChannelTakenIntoUseGetsEveryPoint) {
  Fixture f;
  f.Use({0});
  f.model.SetPlotSize(wxSize(101, 101));
  f.Append(0, 0.1, {{1, 2}, {1, 2}});
  f.model.Update();
  // The second value of each row was passed while channel 1 was unused, so it was not kept. The
  // points still need an x for the samples already there, and channel 0 must not be disturbed.
  f.model.SetChannelID(1, 7);  // its column was not sampled: NaN, no y
  f.model.Update();
  EXPECT_EQ(f.model.GetPoints(1)[1].x, 10);
  EXPECT_EQ(f.model.GetPoints(1)[1].y, qvx::kNoCoordinate);
  EXPECT_EQ(f.model.GetPoints(0)[1].y, f.model.ValueToY(0, 1));
}

}  // namespace

namespace {

// The columns as folding every point in sample order makes them: each
// column's first, last, lowest and highest y, a break where a point without
// coordinate came before the column's first point, the newest point left of
// the plot and the oldest right of it.
qvx::ScopeColumns FoldPoints(const qvx::ScopeData& model, uint32_t channel) {
  qvx::ScopeColumns cols;
  // Min 1 above max 0 marks every column as empty until its first point arrives.
  cols.columns.assign(static_cast<size_t>(model.GetPlotSize().x), qvx::ScopeColumn{0, 0, 1, 0, false});
  const qvx::ScopePoint* points = model.GetPoints(channel);
  bool pending = false;
  for (uint32_t i = 0; i < model.GetNoOfPoints(); ++i) {
    const qvx::ScopePoint p = points[i];
    // Tested before the range checks, so that a missing coordinate is never taken for a position
    // left or right of the plot.
    if (p.x == qvx::kNoCoordinate || p.y == qvx::kNoCoordinate) {
      pending = true;
    } else if (p.x < 0) {
      cols.hasLeft = true;
      cols.left = p;
      // A point left of the plot uses up the gap before it: gap, left point, column 3 gives no
      // break, while left point, gap, column 3 does. Points on the right leave `pending` alone,
      // which matters only when a later point comes back into the plot.
      pending = false;
    } else if (p.x >= static_cast<int32_t>(cols.columns.size())) {
      if (!cols.hasRight) cols.right = p;
      cols.hasRight = true;
    } else {
      qvx::ScopeColumn& c = cols.columns[static_cast<size_t>(p.x)];
      if (c.min > c.max) {
        // Only the column's first point records the break. A gap between two points of the same
        // column is dropped, since `pending` is cleared below either way.
        c = qvx::ScopeColumn{p.y, p.y, p.y, p.y, pending};
      } else {
        c.last = p.y;
        c.min = std::min(c.min, p.y);
        c.max = std::max(c.max, p.y);
      }
      pending = false;
    }
  }
  return cols;
}

void ExpectColumnsOfTheFold(const qvx::ScopeData& model, const std::string& what) {
  for (uint32_t c : model.GetUsedChannels()) {
    const qvx::ScopeColumns expected = FoldPoints(model, c);
    const qvx::ScopeColumns& got = *model.GetColumns(c);
    ASSERT_EQ(got.columns.size(), expected.columns.size()) << what;
    int wrong = 0;
    for (size_t x = 0; x < expected.columns.size(); ++x) {
      const qvx::ScopeColumn& e = expected.columns[x];
      const qvx::ScopeColumn& g = got.columns[x];
      const bool empty = e.min > e.max;
      // For an empty column only the emptiness is compared, as its remaining fields may hold
      // anything.
      if (empty ? g.min <= g.max
                : (g.first != e.first || g.last != e.last || g.min != e.min || g.max != e.max ||
                   g.breakBefore != e.breakBefore)) {
        // Reports at most three columns per channel, so that one wrong mapping does not flood the
        // output.
        if (wrong++ < 3) ADD_FAILURE() << what << ", channel " << c << ", column " << x;
      }
    }
    EXPECT_EQ(got.hasLeft, expected.hasLeft) << what << ", channel " << c;
    if (expected.hasLeft && got.hasLeft) {
      EXPECT_EQ(got.left.x, expected.left.x) << what;
      EXPECT_EQ(got.left.y, expected.left.y) << what;
    }
    EXPECT_EQ(got.hasRight, expected.hasRight) << what << ", channel " << c;
    if (expected.hasRight && got.hasRight) {
      EXPECT_EQ(got.right.x, expected.right.x) << what;
      EXPECT_EQ(got.right.y, expected.right.y) << what;
    }
  }
}

// 70000 rows (the summaries reach blocks of 65536) of four channels with
// gaps of every length, infinities and values far beyond the edges, mapped
// for many time axes and scales, while rows arrive, and in roll mode.
TEST(ScopeData, ColumnsAreThoseOfFoldingEveryPoint) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  Fixture f(80000, 4);
  f.Use({0, 1, 2, 3});
  f.model.SetPlotSize(wxSize(640, 300));
  uint32_t next = 0;
  // `next` runs on across calls, so a row's values and stamp depend only on its number and not on
  // how the rows were split into batches.
  auto append = [&](uint32_t n) {
    for (uint32_t k = 0; k < n; ++k, ++next) {
      const uint32_t i = next;
      const uint32_t run = i % 4099;
      // Channel 0 opens each run of 4099 rows with a gap one row longer than the last, from 0 up
      // to 17 rows here. Channel 1 has single gaps and bursts of infinities, channel 2 gaps of
      // 20000 rows and spikes of 1e300, and channel 3 is empty but for three rows in 50000.
      const std::vector<double> v = {run < (i / 4099) % 70 ? nan : std::sin(i * 0.001) * 4,
                                     i % 13 == 0 ? nan : (i % 9000 < 10 ? (i % 2 ? inf : -inf) : std::cos(i * 3e-5)),
                                     (i / 20000) % 2 == 1 ? nan : (i % 333 == 0 ? 1e300 : i * 1e-4 - 3),
                                     i % 50000 < 3 ? 1.0 : nan};
      ASSERT_TRUE(f.model.AppendSampleAt(v, static_cast<uint64_t>(kBase + static_cast<int64_t>(i) * 997)));
    }
  };
  // Makes the plot 7 s wide, just enough for 70000 rows of 997 ticks, which end at 6.98 s.
  f.model.SetTimePerDiv(0.7);
  append(5);
  f.model.Update();
  ExpectColumnsOfTheFold(f.model, "5 rows");
  // Together with the first 5 these make exactly 70000 rows. Updating after each batch checks that
  // columns extended step by step equal a full fold, for batches of one row as well as for 60000.
  for (uint32_t n : {1u, 15u, 16u, 300u, 4000u, 60000u, 5663u}) {
    append(n);
    f.model.Update();
    ExpectColumnsOfTheFold(f.model, "appended " + std::to_string(n));
  }
  struct Mapping {
    double timePerDiv;
    double timeOffset;
    double scale;
    double position;
  };
  // The range goes from 10 ms across the plot, with only about 100 rows for 640 columns, to 1000
  // s, where all rows share a few columns. A scale of 0 and a time per division of 0 are included;
  // there too, columns and points must agree.
  for (const Mapping& m : {Mapping{0.7, 0, 1, 0}, Mapping{0.7, 0.5, 2, 1.5}, Mapping{0.05, -3.3, 0.1, -4},
                           Mapping{0.001, -2, 1, 0}, Mapping{100, 9.5, 1e-6, 0}, Mapping{0.3, 20, 1, 0},
                           Mapping{0.3, -40, 1, 0}, Mapping{0.9, 0.25, 0, 0}, Mapping{0, 0, 1, 0}}) {
    f.model.SetTimePerDiv(m.timePerDiv);
    f.model.SetTimeOffset(m.timeOffset);
    for (uint32_t c = 0; c < 4; ++c) {
      f.model.SetScale(c, c == 3 ? 1 : m.scale);
      f.model.SetPosition(c, m.position);
    }
    f.model.Update();
    ExpectColumnsOfTheFold(f.model, "time per division " + std::to_string(m.timePerDiv) + ", offset " +
                                        std::to_string(m.timeOffset) + ", scale " + std::to_string(m.scale));
  }
  // Rows dropped from the front move time 0; the rest stays as it was.
  f.raw.DiscardUpTo(12345);
  f.model.SetTimePerDiv(0.5);
  f.model.Update();
  ExpectColumnsOfTheFold(f.model, "dropped 12345");
  append(3);
  f.model.Update();
  ExpectColumnsOfTheFold(f.model, "appended after the drop");
  // A stamp that runs backwards: from then on every point is folded.
  ASSERT_TRUE(f.model.AppendSampleAt({1, 2, 3, 4}, static_cast<uint64_t>(kBase + 30000LL * 997)));
  f.model.Update();
  ExpectColumnsOfTheFold(f.model, "a stamp back in time");
  append(100);
  f.model.Update();
  ExpectColumnsOfTheFold(f.model, "appended after the stamp back in time");
}

}  // namespace
