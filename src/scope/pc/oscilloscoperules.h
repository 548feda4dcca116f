#pragma once
// The rules behind the PC-side oscilloscope's time and acquisition controls,
// apart from any window: the time-base table (0.001 s to 0.5 d per
// division) and the duration table (1 s to 4 d) the spins step through, the
// limits of entered values, and fitting duration and sample interval to
// the sample memory. The channel scale steps, the time position's limits and
// how zooming keeps the view are the device side's rules (internalscoperules.h).

#include <cstdint>

namespace scope {

struct PcTimeBaseRow {
  double seconds;  // per division
  double shown;
  const wchar_t* prefix;  // followed by the "div" text: "min/div"
};
constexpr int kPcTimeBaseRows = 20;
const PcTimeBaseRow& GetPcTimeBaseRow(int row);
// Limits of an entered time per division (seconds).
constexpr double kPcMinTimePerDiv = 0.001;
constexpr double kPcMaxTimePerDiv = 43200;

// The row one spin up goes to.
int PcNextLargerTimeBaseIndex(double timePerDiv);
// The row one spin down goes to; never below five sample intervals.
int PcNextSmallerTimeBaseIndex(double timePerDiv, double sampleInterval);
// The first row whose ten divisions cover the duration (the last row when
// none does).
int PcFitTimeBaseRow(double duration);

struct PcDurationRow {
  double seconds;
  double shown;
  const wchar_t* unit;
};
constexpr int kPcDurationRows = 19;
const PcDurationRow& GetPcDurationRow(int row);
constexpr double kPcMinDuration = 1;
constexpr double kPcMaxDuration = 345600;

// A duration field's value in seconds by its unit ("ms", "s", "min", "h",
// "d"; any other unit counts as seconds).
double DurationSecondsOf(double value, const wchar_t* unit);
int PcNextLargerDurationIndex(double duration);
int PcNextSmallerDurationIndex(double duration);

// How a stored duration is shown: whole seconds below a minute, else
// minutes rounded up (to a tenth up to 10 min).
struct DurationShown {
  double value;
  const wchar_t* unit;
};
DurationShown ShowDuration(double duration);

// duration / interval + 1, truncated; the largest count for an interval of
// 0 or less or a count beyond 32 bits.
uint32_t CalculatedNoOfSamples(double duration, double interval);

// Seconds as the whole milliseconds the drive's recording command takes:
// rounded to the nearest (1.005 s is 1005 ms, though 1.005 * 1000 lies just
// below 1005), 0 for no time or none at all, capped at 32 bits.
uint32_t MillisecondsOf(double seconds);

// The sample interval raised along the 1-2-5 series until the duration's
// samples fit the capacity. A capacity of 0 fits nothing: the interval stays.
double FitSampleIntervalToMemory(double duration, double interval, uint32_t capacity);
// The duration row stepped down (from the row below `duration`) until its
// samples at `interval` fit, at most to the first row; -1 when `duration`
// fits as it is.
int FitDurationToMemory(double duration, double interval, uint32_t capacity);

}  // namespace scope
