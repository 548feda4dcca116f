// The PC-side oscilloscope's time-base and acquisition rules as tables: the
// spin steps through both tables, the limits of typed values, fitting the
// duration and the sample interval to the sample memory (and that every
// fitting ends, whatever the capacity), the duration as a stored recording
// shows it, and the 1-2-5 scale steps.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "scope/device/internalscoperules.h"
#include "scope/pc/oscilloscopecontrolpanel.h"
#include "scope/pc/oscilloscoperules.h"

namespace {

using namespace scope;

double RowSeconds(int row) { return GetPcTimeBaseRow(row).seconds; }

TEST(PcTimeBase, SpinStepsThroughTheTable) {
  struct Case {
    double from;
    double interval;
    int direction;
    double to;
  } cases[] = {
      {60, 0.02, +1, 120},        // 1 min -> 2 min
      {120, 0.02, +1, 180},       // -> 3 min (no 5 min row)
      {180, 0.02, +1, 360},       // -> 0.1 h
      {2, 0.02, +1, 6},           // 2 s -> 0.1 min
      {0.01, 0.02, +1, 0.1},      // no 0.02 or 0.05 rows
      {43200, 0.02, +1, 43200},   // stays at 0.5 d
      {50000, 0.02, +1, 43200},   // above the table
      {0.1, 0.02, -1, 0.01},      // five sample intervals are 0.1 s
      {0.01, 0.02, -1, 0.01},     // the largest row below them, above the value
      {0.001, 0.02, -1, 0.01},
      {360, 0.02, -1, 180},
      {0.01, 0.001, -1, 0.001},   // a fast interval goes to the first row
      {0.0005, 0.001, -1, 0.001}, // below the table
      {3.7, 0.02, -1, 2},         // a typed value between rows
      {3.7, 0.02, +1, 6},
  };
  for (const Case& c : cases) {
    const int row = c.direction > 0 ? PcNextLargerTimeBaseIndex(c.from) : PcNextSmallerTimeBaseIndex(c.from, c.interval);
    EXPECT_DOUBLE_EQ(RowSeconds(row), c.to) << c.from << " " << c.direction << " at " << c.interval;
  }
  // Units shown: 0.1 h/div is row 13 with the prefix "h/".
  EXPECT_EQ(std::wstring(GetPcTimeBaseRow(13).prefix), L"h/");
  EXPECT_DOUBLE_EQ(GetPcTimeBaseRow(13).shown, 0.1);
  EXPECT_EQ(std::wstring(GetPcTimeBaseRow(19).prefix), L"d/");
}

TEST(PcTimeBase, FitsTenDivisionsToTheDuration) {
  struct Case {
    double duration;
    double perDiv;
  } cases[] = {{30, 6}, {2, 0.2}, {1, 0.1}, {10, 1}, {0.5, 0.1}, {345600, 43200}, {1e9, 43200}, {0.001, 0.001}};
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(RowSeconds(PcFitTimeBaseRow(c.duration)), c.perDiv) << c.duration;
}

TEST(PcDuration, SpinStepsAndUnits) {
  struct Case {
    double from;
    int direction;
    double to;
  } cases[] = {{1, +1, 2}, {20, +1, 60}, {345600, +1, 345600}, {0.5, +1, 1}, {1, -1, 1},
               {10, -1, 5}, {60, -1, 20}, {400000, -1, 345600}, {0.2, -1, 1}};
  for (const Case& c : cases) {
    const int row = c.direction > 0 ? PcNextLargerDurationIndex(c.from) : PcNextSmallerDurationIndex(c.from);
    EXPECT_DOUBLE_EQ(GetPcDurationRow(row).seconds, c.to) << c.from << " " << c.direction;
  }
  EXPECT_DOUBLE_EQ(DurationSecondsOf(4, L"d"), 345600);
  EXPECT_DOUBLE_EQ(DurationSecondsOf(2, L"min"), 120);
  EXPECT_DOUBLE_EQ(DurationSecondsOf(1, L"h"), 3600);
  EXPECT_DOUBLE_EQ(DurationSecondsOf(500, L"ms"), 0.5);
  EXPECT_DOUBLE_EQ(DurationSecondsOf(7, L"s"), 7);
}

TEST(PcDuration, AStoredDurationIsShownRoundedUp) {
  struct Case {
    double duration;
    double shown;
    const wchar_t* unit;
  } cases[] = {{59.2, 1, L"min"}, {45, 45, L"s"}, {125, 2.1, L"min"}, {1000, 17, L"min"}, {600, 10, L"min"},
               {0.3, 1, L"s"},    {59, 59, L"s"}};
  for (const Case& c : cases) {
    const DurationShown s = ShowDuration(c.duration);
    EXPECT_DOUBLE_EQ(s.value, c.shown) << c.duration;
    EXPECT_EQ(std::wstring(s.unit), c.unit) << c.duration;
  }
}

TEST(PcAcquisition, SamplesFitTheMemory) {
  EXPECT_EQ(CalculatedNoOfSamples(1.5, 0.02), 76u);
  EXPECT_EQ(CalculatedNoOfSamples(2, 0.02), 101u);
  EXPECT_EQ(CalculatedNoOfSamples(1, 0), UINT32_MAX);
  // 393216 rows: 4 d at 0.02 s raises the interval to 1 s.
  EXPECT_DOUBLE_EQ(FitSampleIntervalToMemory(345600, 0.02, 393216), 1);
  EXPECT_DOUBLE_EQ(FitSampleIntervalToMemory(60, 0.02, 393216), 0.02) << "fits as it is";
  // 0.5 s at 4 d lowers the duration to 2 d; 1 s at 4 d fits.
  EXPECT_DOUBLE_EQ(GetPcDurationRow(FitDurationToMemory(345600, 0.5, 393216)).seconds, 172800);
  EXPECT_EQ(FitDurationToMemory(345600, 1, 393216), -1);
  // Capacities 0 and 10 end: the interval stays for 0, rises past the
  // duration for 10; the duration stops at its smallest row.
  EXPECT_DOUBLE_EQ(FitSampleIntervalToMemory(60, 0.02, 0), 0.02);
  EXPECT_LE(CalculatedNoOfSamples(60, FitSampleIntervalToMemory(60, 0.02, 10)), 10u);
  EXPECT_EQ(FitDurationToMemory(345600, 0.02, 0), 0);
  EXPECT_EQ(FitDurationToMemory(345600, 0.02, 10), 0);
  EXPECT_EQ(FitDurationToMemory(0.5, 0.02, 10), 0);
}

TEST(PcAcquisition, DurationsAndIntervalsGoToTheDriveAsRoundedMilliseconds) {
  const struct {
    double seconds;
    uint32_t ms;
  } cases[] = {
      {1.005, 1005}, {0.007, 7},   {0.02, 20},       {2, 2000},    {0.0014, 1},         {0.0015, 2},
      {0.0004, 0},   {0, 0},       {-1, 0},          {345600, 345600000}, {5e6, UINT32_MAX}, {NAN, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(MillisecondsOf(c.seconds), c.ms) << c.seconds;
}

TEST(PcAcquisition, ScaleStepsRiseAndFallStrictly) {
  struct Case {
    double from;
    double up;
    double down;
  } cases[] = {{1, 2, 0.5}, {2, 5, 1}, {3, 5, 2}, {5, 10, 2}, {7, 10, 5}, {0.5, 1, 0.2}, {0, 1, 1}, {-4, 1, 1}};
  for (const Case& c : cases) {
    EXPECT_DOUBLE_EQ(OscilloscopeControlPanel::NextScaleStepUp(c.from), c.up) << c.from;
    EXPECT_DOUBLE_EQ(OscilloscopeControlPanel::NextScaleStepDown(c.from), c.down) << c.from;
  }
  // The interval spin: 0.02 -> ... -> 20, then the 30 s maximum.
  const double expected[] = {0.05, 0.1, 0.2, 0.5, 1, 2, 5, 10, 20, 50};
  double v = 0.02;
  for (double e : expected) {
    v = OscilloscopeControlPanel::NextScaleStepUp(v);
    EXPECT_NEAR(v, e, e * 1e-12);
  }
  // Strictly increasing over many decades, also where a quotient rounds.
  v = 1e-9;
  for (int i = 0; i < 200; ++i) {
    const double next = OscilloscopeControlPanel::NextScaleStepUp(v);
    ASSERT_GT(next, v) << i;
    v = next;
  }
}

TEST(PcTimePosition, LimitedToTheRecording) {
  struct Case {
    double entered;
    double duration;
    double perDiv;
    double position;
  } cases[] = {{-25, 30, 1, -20}, {3, 30, 1, 0}, {-7, 30, 1, -7}, {-3, 8, 1, 0}, {-1, 8, 1, 0}};
  for (const Case& c : cases) {
    EXPECT_DOUBLE_EQ(LimitTimePosition(c.entered, 10, c.duration, 0.05, c.perDiv), c.position) << c.entered;
  }
}

}  // namespace
