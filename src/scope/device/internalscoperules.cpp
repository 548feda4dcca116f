/*
 * Holds the value tables and arithmetic behind the device-side scope's controls, and assembles a
 * recording read back from the drive. The step functions search ascending tables for the neighbour
 * of a value, with a 0.1 % margin against rounding. For a read-back, Start resets the buffers,
 * Store takes the blocks in order until it returns true, and Rebuild then turns the buffers into
 * model samples.
 */
#include "scope/device/internalscoperules.h"

#include <algorithm>
#include <cmath>

namespace scope {

namespace {

// Each row holds seconds per division, then the same time as shown with its unit: 0.1 min is 6 s.
// The rows must stay ascending for the searches below.
const TimeScaleRow kTimeScale[kTimeScaleRows] = {
    {0.0001, 0.1, L"ms/"}, {0.0002, 0.2, L"ms/"}, {0.0005, 0.5, L"ms/"}, {0.001, 1, L"ms/"},  {0.002, 2, L"ms/"},
    {0.005, 5, L"ms/"},    {0.01, 10, L"ms/"},    {0.02, 20, L"ms/"},    {0.05, 50, L"ms/"},  {0.1, 0.1, L"s/"},
    {0.2, 0.2, L"s/"},     {0.5, 0.5, L"s/"},     {1, 1, L"s/"},         {2, 2, L"s/"},       {6, 0.1, L"min/"},
    {12, 0.2, L"min/"},    {30, 0.5, L"min/"},    {60, 1, L"min/"},      {120, 2, L"min/"},   {180, 3, L"min/"},
    {360, 0.1, L"h/"},     {720, 0.2, L"h/"},     {1800, 0.5, L"h/"},    {3600, 1, L"h/"},    {8640, 0.1, L"d/"},
    {17280, 0.2, L"d/"},   {43200, 0.5, L"d/"},
};

const uint32_t kPrescalers[] = {0, 1, 2, 4, 8, 16, 32, 64, 128, 256, 512, 1024, 2048, 4096};
const double kThresholds[] = {0.2, 0.5, 1, 2, 5, 10, 20, 50, 100, 200, 500, 1000, 2000, 5000, 10000};

const TriggerEntry kTriggers[kTriggerCount] = {
    {L"FreeRun", false, L""},      {L"Error", false, L""},    {L"MotorCurrent", true, L"A"},
    {L"DCVoltage", true, L"V"},    {L"SetFrequency", true, L"Hz"}, {L"LockState", true, L""},
    {L"FieldWeakCurrent", true, L"A"},
};

}  // namespace

const TimeScaleRow& GetTimeScaleRow(int row) { return kTimeScale[std::clamp(row, 0, kTimeScaleRows - 1)]; }

// Seconds, and any unit that matches none of these texts, pass through unchanged.
double TimePerDivOf(double value, const wxString& unit, const wxString& div) {
  if (unit == wxS("ms/") + div) return value / 1000;
  if (unit == wxS("min/") + div) return value * 60;
  if (unit == wxS("h/") + div) return value * 3600;
  if (unit == wxS("d/") + div) return value * 86400;
  return value;
}

// The margin keeps a value from stepping to itself: at 0.01 the row of 0.01 gives 0.00999 and is
// passed over, so 0.02 is returned.
int TimeScaleRowUp(double t) {
  if (t > 43200) return kTimeScaleRows - 1;
  for (int r = 0; r < kTimeScaleRows; ++r) {
    if (kTimeScale[r].seconds * 0.999 > t) return r;
  }
  return kTimeScaleRows - 1;
}

int TimeScaleRowDown(double t) {
  if (t < 0.0001) return 0;
  for (int r = kTimeScaleRows - 1; r >= 1; --r) {
    if (kTimeScale[r].seconds * 1.001 < t) return r;
  }
  return 0;
}

// Finds the smallest scale whose ten divisions hold the duration: 2 s gives 0.2 s per division. A
// longer record than the table can cover gets the last row.
int FitTimeScaleRow(double duration) {
  for (int r = 0; r < kTimeScaleRows - 1; ++r) {
    if (kTimeScale[r].seconds * 10 >= duration * 0.999) return r;
  }
  return kTimeScaleRows - 1;
}

double LimitTimePosition(double x, double divisions, double duration, double tolerance, double t) {
  // A time scale of 0 (not set) would divide by zero: the view then starts
  // at the record's start.
  if (!(t > 0) || !std::isfinite(x)) return 0;
  // Positions are in divisions and never positive; 0 shows the record's start. With 10 divisions,
  // 4 s, 0.2 s per division and no tolerance the lower limit is -10; a record shorter than the
  // view leaves only 0.
  const double lower = std::min(0.0, std::floor(divisions - (duration - tolerance) / t));
  return std::min(0.0, std::max(lower, x));
}

// Picks what stays put when the scale changes to t: the right edge if the window a to b touches
// the record's end, the start if it begins at 0, else the centre. For 1 to 3 s of 4 s, t 0.1 and
// 10 divisions, 5 - 20 gives -15, a view from 1.5 to 2.5 s.
double KeepTimeWindow(double a, double b, double t, double divisions, double duration) {
  if (!(t > 0)) return 0;
  if (a > 0 && b >= duration) return divisions - std::floor(b / t + 0.5);
  if (a == 0 && b < duration) return -std::floor(a / t + 0.5);
  return std::trunc(divisions / 2) - std::floor((a + b) / (2 * t) + 0.5);
}

uint32_t PrescalerUp(uint32_t p) {
  // The upper half of the range is where a negative int lands when converted to unsigned.
  if (p >= 0x80000000u) return 0;
  for (uint32_t v : kPrescalers) {
    if (v * 0.999 > p) return v;
  }
  return 4096;
}

uint32_t PrescalerDown(uint32_t p) {
  if (p >= 0x80000000u) return 0;
  for (int k = static_cast<int>(std::size(kPrescalers)) - 1; k >= 1; --k) {
    if (kPrescalers[k] * 1.001 < p) return kPrescalers[k];
  }
  return 0;
}

double ThresholdUp(double t) {
  // Written as a negated comparison so that NaN also ends at the lowest threshold.
  if (!(t >= 0.2)) return 0.2;
  for (double v : kThresholds) {
    if (v * 0.999 > t) return v;
  }
  return 10000;
}

double ThresholdDown(double t) {
  if (!(t >= 0.2)) return 0.2;
  for (int k = static_cast<int>(std::size(kThresholds)) - 1; k >= 1; --k) {
    if (kThresholds[k] * 1.001 < t) return kThresholds[k];
  }
  return 0.2;
}

const TriggerEntry& GetTrigger(int value) { return kTriggers[std::clamp(value, 0, kTriggerCount - 1)]; }

void InternalScopeReadBack::Start(const std::array<bool, 4>& hasSignal, int64_t startStamp) {
  hasSignal_ = hasSignal;
  startStamp_ = startStamp;
  buffer_ = 0;
  block_ = 0;
  complete_ = false;
  for (auto& b : buffers_) b.fill(0.0f);
}

// Counts the time base and each channel with a signal; blocks that Store drops are not included.
int InternalScopeReadBack::GetRange() const {
  return kBlocks * (1 + static_cast<int>(std::count(hasSignal_.begin(), hasSignal_.end(), true)));
}

void InternalScopeReadBack::Advance() {
  if (++block_ == kBlocks) {
    ++buffer_;
    block_ = 0;
  }
}

// Buffer 0 is the time base, 1 to 4 the channels. A channel without signal uses up one block,
// which is dropped. Returns true once the record is complete.
bool InternalScopeReadBack::Store(const qv::InternalScopeBlock& block) {
  if (complete_) return true;
  const bool store = buffer_ == 0 || hasSignal_[static_cast<size_t>(buffer_ - 1)];
  if (store && buffer_ <= 4 && block_ < kBlocks) {
    std::copy(block.values, block.values + 16, buffers_[static_cast<size_t>(buffer_)].begin() + 16 * block_);
  }
  // The last buffer is handled apart so that buffer_ never moves past 4.
  if (buffer_ == 4) {
    if (store && ++block_ < kBlocks) return false;
    complete_ = true;
    return true;
  }
  if (store) {
    Advance();
  } else {
    ++buffer_;  // the block of a channel without signal is dropped
    block_ = 0;
  }
  return false;
}

namespace {

// The stamp of a row `difference` seconds after the start. A time base value
// that is no number, or lies beyond what a stamp can hold, gives the
// start's stamp.
int64_t StampAfter(int64_t start, float difference) {
  const double offset = std::trunc(static_cast<double>(difference) * 1e7);
  const double stamp = static_cast<double>(start) + offset;
  if (!std::isfinite(offset) || !(stamp >= 0 && stamp < 9.2e18)) return start;
  // Added as integers, since a double cannot hold every count above 2^53; the doubles only check
  // the range.
  return start + static_cast<int64_t>(offset);
}

}  // namespace

void InternalScopeReadBack::Rebuild(qvx::ScopeData& model, uint32_t oldestPosition) const {
  // The buffers are rings: from s the rows run to the end and wrap to s - 1, the newest. A
  // position out of range counts as 0.
  const int s = oldestPosition < static_cast<uint32_t>(kRows) ? static_cast<int>(oldestPosition) : 0;
  const std::array<float, kRows>& t = buffers_[0];
  std::vector<double> values;
  for (int k = 0; k < kRows; ++k) {
    const int i = (s + k) % kRows;
    values.clear();
    // Only channels with a signal add a value, so with signals on the first and third, the third
    // channel's value comes second.
    for (size_t c = 0; c < 4; ++c) {
      if (hasSignal_[c]) values.push_back(static_cast<double>(buffers_[c + 1][static_cast<size_t>(i)]));
    }
    const float difference = t[static_cast<size_t>(i)] - t[static_cast<size_t>(s)];
    model.AppendSampleAt(values, static_cast<uint64_t>(StampAfter(startStamp_, difference)));
  }
  model.SetState(qvx::ScopeData::eScopePaused);
  const float newest = t[static_cast<size_t>(s == 0 ? kRows - 1 : s - 1)];
  // A time base without a finite span gives none.
  const double duration = static_cast<double>(newest - t[static_cast<size_t>(s)]);
  model.SetDuration(std::isfinite(duration) ? duration : 0.0);
  // Rounded to whole 1e-8 s: a duration of 1.999 s gives 0.001 s.
  model.SetSampleInterval(std::round(model.GetDuration() / 1999 * 1e8) * 1e-8);
}

}  // namespace scope
