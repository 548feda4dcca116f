#include "qvx/qvxscopedata.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

constexpr int64_t kBase = 133000000000000000LL;  // a time stamp in 2022
constexpr int64_t kTicks = 10000000;             // per second

// A PC-side store with channel 0 (and optionally more) in use.
struct Fixture {
  explicit Fixture(uint32_t rows = 1000, uint32_t channels = 4) : raw(rows, channels, true), model(&raw) {}
  void Use(std::initializer_list<uint32_t> channels) {
    for (uint32_t c : channels) model.SetChannelID(c, 100 + c);
  }
  // One sample per entry, `step` seconds apart, the values given per sample.
  void Append(double firstSecond, double step, const std::vector<std::vector<double>>& rows) {
    for (size_t i = 0; i < rows.size(); ++i) {
      const double t = firstSecond + step * static_cast<double>(i);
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
  EXPECT_EQ(f.model.FindSampleAtTime(0), -1);
  EXPECT_FALSE(f.model.GetStartTime().IsValid());
}

TEST(ScopeData, StatesAndTheDurationDerivedOnce) {
  struct Case {
    double lastSecond;
    double expectedDuration;
  };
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
    f.model.SetDuration(3);
    f.model.SetState(qvx::ScopeData::eScopePaused);  // already complete: nothing derived
    EXPECT_EQ(f.model.GetDuration(), 3);
  }
}

TEST(ScopeData, PixelMappingOfTimesAndValues) {
  Fixture f;
  f.Use({0});
  f.model.SetPlotSize(wxSize(501, 401));
  struct Case {
    double second;
    double value;
    int x;
    int y;
  };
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
  f.Append(0, 0.1, {{std::numeric_limits<double>::max(), nan}, {-std::numeric_limits<double>::max(), nan}});
  f.model.Update();  // must return
  EXPECT_GT(f.model.GetScale(0), 1e300);
  EXPECT_EQ(f.model.GetScale(1), 1.0);  // all NaN: nothing to scale
}

TEST(ScopeData, RollModeKeepsTheNewestDuration) {
  Fixture f(1000, 4);
  f.Use({0});
  f.model.SetRollMode(true);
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
  for (const Case& c : {Case{0, 0}, Case{0.04, 0}, Case{0.05, 1}, Case{0.06, 1}, Case{0.3, 3}, Case{0.31, -1},
                        Case{-0.01, -1}}) {
    EXPECT_EQ(f.model.FindSampleAtTime(c.second), c.index) << c.second;
  }
  EXPECT_EQ(f.model.FindSampleAtStamp(static_cast<uint64_t>(kBase + kTicks / 20)), 1);  // equidistant: the later
  f.model.SetPlotSize(wxSize(101, 101));  // 0.1 s per division: 10 px per sample
  f.model.Update();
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
  EXPECT_EQ(cols->columns[0].max, f.model.ValueToY(0, 0));
  EXPECT_EQ(cols->columns[0].min, f.model.ValueToY(0, 4.5));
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
  EXPECT_TRUE(f.model.GetColumns(0)->columns[7].breakBefore);
  EXPECT_FALSE(f.model.GetColumns(0)->columns[5].breakBefore);
}

TEST(ScopeData, AClearOnTheSamplingSideResetsThePlot) {
  Fixture f;
  f.Use({0});
  f.model.SetPlotSize(wxSize(101, 101));
  f.Append(0, 0.1, {{1}, {2}});
  f.model.Update();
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
  EXPECT_EQ(csv, wxS("0;0.10000000000000001;0.33333333333333331\n0.10000000000000001;-2.5e-300;12345.678901234567\n"));
}

TEST(ScopeData, ValuesOfUnusedChannelsAndMissingSamplesAreZero) {
  Fixture f;
  f.Use({1});
  f.Append(0, 0.1, {{7}});
  f.model.Update();
  EXPECT_EQ(f.model.GetValue(1, 0), 7.0);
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
  f.model.SetChannelID(1, 7);  // its column was not sampled: NaN, no y
  f.model.Update();
  EXPECT_EQ(f.model.GetPoints(1)[1].x, 10);
  EXPECT_EQ(f.model.GetPoints(1)[1].y, qvx::kNoCoordinate);
  EXPECT_EQ(f.model.GetPoints(0)[1].y, f.model.ValueToY(0, 1));
}

}  // namespace
