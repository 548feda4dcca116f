/*
 * Checks the stepping rules for scales, time bases, prescalers and trigger thresholds, then the
 * read-back of a recording from the drive. For the read-back, a loop plays the drive: it asks
 * which buffer and block are wanted, fills a block of 16 values and hands it to Store, which moves
 * on to the next request until it reports completion. Rebuild then turns the stored blocks into
 * time-ordered rows of a scope model. The order is Start, Store until complete, then Rebuild.
 */
#include "scope/device/internalscoperules.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <utility>
#include <vector>

namespace {

TEST(InternalScopeRules, ScaleTimeAndConfigurationSteps) {
  struct Step {
    double from, up, down;
  };
  // Zero and negative scales have no neighbour in the 1-2-5 series, so both directions give 1.
  for (const Step& s : {Step{1, 2, 0.5}, Step{2, 5, 1}, Step{5, 10, 2}, Step{0.3, 0.5, 0.2}, Step{0, 1, 1}, Step{-1, 1, 1}}) {
    EXPECT_DOUBLE_EQ(scope::NextScaleUp(s.from), s.up) << s.from;
    EXPECT_DOUBLE_EQ(scope::NextScaleDown(s.from), s.down) << s.from;
  }
  EXPECT_EQ(scope::TimeScaleRowUp(2), 14);    // 2 s/div -> 0.1 min/div
  EXPECT_EQ(scope::TimeScaleRowDown(6), 13);  // and back
  // 43200 s is half a day, the largest row, so stepping up stays there; one step below the
  // smallest row likewise ends at row 0.
  EXPECT_EQ(scope::TimeScaleRowUp(43200), 26);
  EXPECT_EQ(scope::TimeScaleRowDown(0.0001), 0);
  EXPECT_EQ(scope::TimeScaleRowUp(0.3), 11);
  EXPECT_DOUBLE_EQ(scope::TimePerDivOf(0.1, wxS("min/div"), wxS("div")), 6);
  EXPECT_DOUBLE_EQ(scope::TimePerDivOf(20, wxS("ms/div"), wxS("div")), 0.02);
  EXPECT_DOUBLE_EQ(scope::TimePerDivOf(0.5, wxS("d/div"), wxS("div")), 43200);
  EXPECT_DOUBLE_EQ(scope::TimePerDivOf(0.3, wxS("s/div"), wxS("div")), 0.3);
  // Ten divisions must hold the duration: 0.95 s needs 0.095 s/div, which the 0.1 s row covers.
  // Three days need 25920 s/div, covered by the last row, 43200 s.
  EXPECT_EQ(scope::FitTimeScaleRow(0.95), 9);
  EXPECT_EQ(scope::FitTimeScaleRow(3 * 86400), 26);

  struct Limit {
    double position, duration, result;
  };
  for (const Limit& l : {Limit{3, 10, 0}, Limit{-50, 10, -40}, Limit{-20, 10, -20}, Limit{-5, 1, 0}}) {
    // Positions count divisions back from the newest sample. At 0.2 s/div, 10 s span 50 divisions
    // and 10 are in view, so -40 is the furthest back; 1 s spans only 5 and leaves nothing to
    // scroll.
    EXPECT_EQ(scope::LimitTimePosition(l.position, 10, l.duration, 0.05, 0.2), l.result) << l.position;
  }
  EXPECT_EQ(scope::LimitTimePosition(-3, 10, 10, 0.05, 0), 0);  // no time scale: no division by zero
  // Zooming: the end stays at the right edge, the start at the left, else the centre.
  EXPECT_EQ(scope::KeepTimeWindow(5, 10, 0.5, 10, 10), 10 - 20);
  EXPECT_EQ(scope::KeepTimeWindow(0, 2, 0.1, 10, 10), 0);
  // The window from 2 s to 4 s before the end has its centre 3 s back, which is 30 divisions at
  // 0.1 s/div; half the view, 5 divisions, is added.
  EXPECT_EQ(scope::KeepTimeWindow(2, 4, 0.1, 10, 10), 5 - 30);

  struct Prescaler {
    uint32_t from, up, down;
  };
  // Values between powers of two go to the nearest one in the step's direction, and 4096 is the
  // upper limit.
  for (const Prescaler& p : {Prescaler{5, 8, 4}, Prescaler{4096, 4096, 2048}, Prescaler{0, 1, 0},
                             Prescaler{0x80000000u, 0, 0}}) {
    EXPECT_EQ(scope::PrescalerUp(p.from), p.up) << p.from;
    EXPECT_EQ(scope::PrescalerDown(p.from), p.down) << p.from;
  }
  struct Threshold {
    double from, up, down;
  };
  // The smallest threshold is 0.2, so stepping down from 0.1 raises the value to it.
  for (const Threshold& t : {Threshold{0.2, 0.5, 0.2}, Threshold{0.1, 0.2, 0.2}, Threshold{10000, 10000, 5000},
                             Threshold{3, 5, 2}}) {
    EXPECT_EQ(scope::ThresholdUp(t.from), t.up) << t.from;
    EXPECT_EQ(scope::ThresholdDown(t.from), t.down) << t.from;
  }
  EXPECT_FALSE(scope::GetTrigger(1).threshold);
  EXPECT_TRUE(scope::GetTrigger(3).threshold);
  EXPECT_EQ(wxString(scope::GetTrigger(3).unit), wxS("V"));
  EXPECT_EQ(wxString(scope::GetTrigger(5).unit), wxString());
}

// Channels 0 and 2 with signals: the blocks asked for, in order, and the
// rows rebuilt from the drive's circular recording.
TEST(InternalScopeRules, ReadBackAsksForTheBlocksOfTheChannelsWithSignals) {
  constexpr int64_t kStart = 133000000000000000LL;
  scope::InternalScopeReadBack readBack;
  readBack.Start({true, false, true, false}, kStart);
  // 2000 positions in blocks of 16 make 125 blocks, for the time base and two channels: 375. The
  // single blocks asked for the channels without a signal are not counted.
  EXPECT_EQ(readBack.GetRange(), 375);
  // The drive's time base: oldest sample at position 1500, 1 ms apart.
  auto timeAt = [](int i) { return static_cast<float>(((i - 1500 + 2000) % 2000) * 0.001); };
  std::vector<std::pair<int, int>> asked;
  bool complete = false;
  // The bound ends the loop even if Store never reports completion.
  while (!complete && asked.size() < 1000) {
    asked.emplace_back(readBack.GetBuffer(), readBack.GetBlock());
    qv::InternalScopeBlock block;
    for (int k = 0; k < 16; ++k) {
      const int i = 16 * readBack.GetBlock() + k;
      // Each value names its source: buffer 1, position 1500 holds 11500. Buffer 0 is the time
      // base, so channel n is buffer n + 1.
      block.values[k] = readBack.GetBuffer() == 0 ? timeAt(i) : static_cast<float>(readBack.GetBuffer() * 10000 + i);
    }
    complete = readBack.Store(block);
  }
  ASSERT_EQ(asked.size(), 125u + 125 + 1 + 125 + 1);
  EXPECT_EQ(asked[250], std::make_pair(2, 0));
  EXPECT_EQ(asked[251], std::make_pair(3, 0));
  EXPECT_EQ(asked.back(), std::make_pair(4, 0));

  qv::ScopeRawData raw(2000, 4, true);
  qvx::ScopeData model(&raw);
  model.SetInvalidID(33);
  model.SetDurationTolerance(0);
  model.SetChannelID(0, 0x1A0000);
  model.SetChannelID(2, 0x1A0002);
  readBack.Rebuild(model, 1500);
  ASSERT_EQ(model.GetNoOfSamples(), 2000u);
  EXPECT_EQ(model.GetValue(0, 0), 11500.0);  // the oldest row: position 1500
  EXPECT_EQ(model.GetValue(2, 0), 31500.0);
  // Row 500 is where the circular recording wraps: 1500 + 500 is position 0 again.
  EXPECT_EQ(model.GetValue(2, 500), 30000.0);
  EXPECT_EQ(raw.GetTime(0), kStart);
  // Stamps are in 100-ns ticks, hence the factor 1e7. The expectation starts from the same float,
  // so its rounding is included.
  EXPECT_EQ(raw.GetTime(1999), kStart + static_cast<int64_t>(std::trunc(static_cast<double>(timeAt(1499)) * 1e7)));
  EXPECT_NEAR(model.GetDuration(), 1.999, 1e-6);
  EXPECT_DOUBLE_EQ(model.GetSampleInterval(), 0.001);
  EXPECT_EQ(model.GetState(), qvx::ScopeData::eScopePaused);

  // An oldest position outside the recording starts at 0.
  qv::ScopeRawData raw2(2000, 4, true);
  qvx::ScopeData model2(&raw2);
  model2.SetInvalidID(33);
  model2.SetChannelID(0, 0x1A0000);
  model2.SetChannelID(2, 0x1A0002);
  // Rebuilding a second model from the same blocks works because Rebuild does not use them up.
  readBack.Rebuild(model2, 70000);
  EXPECT_EQ(model2.GetValue(0, 0), 10000.0);
  // Blocks after the end are dropped.
  EXPECT_TRUE(readBack.Store(qv::InternalScopeBlock()));
}

// A drive's time base may hold anything: a value that is no number or too
// large for a time stamp gives the row the start's stamp, and a span that
// is no number gives the recording no duration.
TEST(InternalScopeRules, ATimeBaseOfNoNumbersGivesTheStartsStamp) {
  constexpr int64_t kStart = 133000000000000000LL;
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  const float times[] = {0.0f, nan, inf, -inf, 3e38f, -3e38f, 2.5f};
  scope::InternalScopeReadBack readBack;
  readBack.Start({true, false, false, false}, kStart);
  for (bool complete = false; !complete;) {
    qv::InternalScopeBlock block;
    for (int k = 0; k < 16; ++k) {
      const int i = 16 * readBack.GetBlock() + k;
      // Only the first seven positions carry chosen times; the rest, including the last row, are
      // NaN.
      block.values[k] = readBack.GetBuffer() == 0 ? (i < 7 ? times[i] : nan) : static_cast<float>(i);
    }
    complete = readBack.Store(block);
  }
  qv::ScopeRawData raw(2000, 4, true);
  qvx::ScopeData model(&raw);
  model.SetInvalidID(33);
  model.SetChannelID(0, 0x1A0000);
  readBack.Rebuild(model, 0);
  ASSERT_EQ(model.GetNoOfSamples(), 2000u);
  for (int row : {1, 2, 3, 4, 5, 1999}) EXPECT_EQ(raw.GetTime(static_cast<uint32_t>(row)), kStart) << row;
  // 2.5 s are 25000000 ticks: a usable time after bad ones still counts from the start.
  EXPECT_EQ(raw.GetTime(6), kStart + 25000000);
  // The last row's time is NaN, so the span from first to last is too.
  EXPECT_EQ(model.GetDuration(), 0.0);
  EXPECT_TRUE(std::isfinite(model.GetSampleInterval()));
}

}  // namespace
