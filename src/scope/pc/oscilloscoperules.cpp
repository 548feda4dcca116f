/*
 * Steps, fits and converts the times of the PC-side oscilloscope by searching two constant tables.
 * The step functions return row indices, which the row getters turn into entries. They compare
 * with a margin of 0.1 %, so a value a rounding error away from a row still counts as that row.
 * The memory fitting at the end rests on CalculatedNoOfSamples and repeats one step until the
 * count fits. Nothing here keeps state.
 */
#include "scope/pc/oscilloscoperules.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "qvx/scope/qvxscopedata.h"

namespace scope {

namespace {

// Rows must rise in seconds, because the searches stop at the first match. The shown number is the
// same time in the prefix's unit: 8640 s is 0.1 d.
const PcTimeBaseRow kTimeBase[kPcTimeBaseRows] = {
    {0.001, 0.001, L"s/"}, {0.01, 0.01, L"s/"}, {0.1, 0.1, L"s/"},    {0.2, 0.2, L"s/"},    {0.5, 0.5, L"s/"},
    {1, 1, L"s/"},         {2, 2, L"s/"},       {6, 0.1, L"min/"},    {12, 0.2, L"min/"},   {30, 0.5, L"min/"},
    {60, 1, L"min/"},      {120, 2, L"min/"},   {180, 3, L"min/"},    {360, 0.1, L"h/"},    {720, 0.2, L"h/"},
    {1800, 0.5, L"h/"},    {3600, 1, L"h/"},    {8640, 0.1, L"d/"},   {17280, 0.2, L"d/"},  {43200, 0.5, L"d/"},
};

// Also rising; the first and last rows equal kPcMinDuration and kPcMaxDuration, so a change here
// concerns those limits too.
const PcDurationRow kDuration[kPcDurationRows] = {
    {1, 1, L"s"},       {2, 2, L"s"},        {5, 5, L"s"},        {10, 10, L"s"},      {20, 20, L"s"},
    {60, 1, L"min"},    {120, 2, L"min"},    {300, 5, L"min"},    {600, 10, L"min"},   {1200, 20, L"min"},
    {1800, 30, L"min"}, {3600, 1, L"h"},     {7200, 2, L"h"},     {18000, 5, L"h"},    {36000, 10, L"h"},
    {86400, 1, L"d"},   {172800, 2, L"d"},   {259200, 3, L"d"},   {345600, 4, L"d"},
};

}  // namespace

const PcTimeBaseRow& GetPcTimeBaseRow(int row) { return kTimeBase[std::clamp(row, 0, kPcTimeBaseRows - 1)]; }

int PcNextLargerTimeBaseIndex(double t) {
  if (t > kPcMaxTimePerDiv) return kPcTimeBaseRows - 1;
  for (int r = 0; r < kPcTimeBaseRows; ++r) {
    // For 0.1 s the 0.1 row gives 0.0999, which is not above it, so the step goes on to 0.2.
    if (kTimeBase[r].seconds * 0.999 > t) return r;
  }
  return kPcTimeBaseRows - 1;
}

int PcNextSmallerTimeBaseIndex(double t, double interval) {
  if (t < kPcMinTimePerDiv) return 0;
  for (int r = kPcTimeBaseRows - 1; r >= 1; --r) {
    const double s = kTimeBase[r].seconds * 1.001;
    if (s < t || s < 5 * interval) return r;
  }
  return 0;
}

int PcFitTimeBaseRow(double duration) {
  for (int r = 0; r < kPcTimeBaseRows - 1; ++r) {
    // 60 s needs 6 s per division, row 7, shown as 0.1 min. The loop omits the last row, which is
    // the fallback.
    if (kTimeBase[r].seconds * 10 >= duration * 0.999) return r;
  }
  return kPcTimeBaseRows - 1;
}

const PcDurationRow& GetPcDurationRow(int row) { return kDuration[std::clamp(row, 0, kPcDurationRows - 1)]; }

double DurationSecondsOf(double value, const wchar_t* unit) {
  if (std::wcscmp(unit, L"min") == 0) return value * 60;
  if (std::wcscmp(unit, L"h") == 0) return value * 3600;
  if (std::wcscmp(unit, L"d") == 0) return value * 86400;
  if (std::wcscmp(unit, L"ms") == 0) return value / 1000;
  return value;
}

int PcNextLargerDurationIndex(double d) {
  if (d < kPcMinDuration) return 0;
  for (int r = 0; r < kPcDurationRows; ++r) {
    if (kDuration[r].seconds * 0.999 > d) return r;
  }
  return kPcDurationRows - 1;
}

int PcNextSmallerDurationIndex(double d) {
  if (d < kPcMinDuration) return 0;
  for (int r = kPcDurationRows - 1; r >= 1; --r) {
    // From 60 s the 60 row gives 60.06 and is passed over; 20 s is the result.
    if (kDuration[r].seconds * 1.001 < d) return r;
  }
  return 0;
}

DurationShown ShowDuration(double duration) {
  const double d = std::ceil(duration);
  // The negated test also catches NaN, which is shown as 0 s. Rounding up comes first, so 59.2 s
  // becomes 60 and is shown as 1 min; 61 s becomes 1.1 min.
  if (!(d >= 60)) return {std::isfinite(d) ? d : 0, L"s"};
  const double m = d / 60;
  if (m <= 10) return {std::ceil(10 * m) / 10, L"min"};
  return {std::ceil(m), L"min"};
}

uint32_t CalculatedNoOfSamples(double duration, double interval) {
  constexpr double kMax = std::numeric_limits<uint32_t>::max();
  if (!(interval > 0)) return std::numeric_limits<uint32_t>::max();
  const double n = duration / interval + 1;
  if (!(n >= 0)) return 0;
  // The bound is tested before the cast, since converting a double outside the target's range is
  // undefined.
  return n >= kMax ? std::numeric_limits<uint32_t>::max() : static_cast<uint32_t>(n);
}

uint32_t MillisecondsOf(double seconds) {
  const double ms = std::round(seconds * 1000);
  if (!(ms > 0)) return 0;
  constexpr double kMax = std::numeric_limits<uint32_t>::max();
  return ms >= kMax ? std::numeric_limits<uint32_t>::max() : static_cast<uint32_t>(ms);
}

double FitSampleIntervalToMemory(double duration, double interval, uint32_t capacity) {
  if (capacity == 0) return interval;
  // The count falls as the interval rises: with an interval above the
  // duration it is 1, which fits any capacity left.
  while (CalculatedNoOfSamples(duration, interval) > capacity) {
    const double next = qvx::ScopeData::NextScaleUp(interval);
    // Ends the loop should the step not rise. Normally it does: 10 s at 0.01 s are 1001 samples,
    // and a capacity of 300 is met at 0.05 s with 201.
    if (!(next > interval)) break;
    interval = next;
  }
  return interval;
}

// 60 s at 0.01 s are 6001 samples; with a capacity of 3000 the duration drops to 20 s, 2001
// samples, and row 4 is returned.
int FitDurationToMemory(double duration, double interval, uint32_t capacity) {
  int fitted = -1;
  double d = duration;
  while (CalculatedNoOfSamples(d, interval) > capacity) {
    fitted = PcNextSmallerDurationIndex(d);
    const double next = kDuration[fitted].seconds;
    if (!(next < d)) break;  // the smallest row: it is shown whether it fits or not
    d = next;
  }
  return fitted;
}

}  // namespace scope
