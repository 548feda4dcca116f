#pragma once
// The setpoint rules of the PC setpoint and setpoint controller items as
// plain functions: rounding to one decimal, the range with a band around
// zero that the setpoint skips, the slider mapping with its dead zone around
// the centre, and the steps of the slider keys. Comparisons are tolerant
// (single-precision epsilon relative, smallest normal absolute).

#include <cstdint>

// lo <= negMin <= 0 <= posMin <= hi when well formed; the setpoint takes
// values in [lo, negMin], exactly 0, or [posMin, hi].
struct SetpointRange {
  double lo = -100;
  double negMin = 0;
  double posMin = 0;
  double hi = 100;
  bool IsWellFormed() const;
};

constexpr int kSliderMin = -10000;
constexpr int kSliderMax = 10000;

// Rounds half up to one decimal, then keeps the value in the range and out
// of the band (a value inside it moves out to its edge; 0 stays 0).
double ApplySetpointRules(double value, const SetpointRange& range);
// ((max - min) x 20 / client width) / 2 in integers; 0 for width 0.
int SliderDeadZone(int clientWidth);
int ValueToSliderPosition(double value, const SetpointRange& range, int deadZone);
double SliderPositionToValue(int position, const SetpointRange& range, int deadZone);
double StepSetpointUp(double current, double step, const SetpointRange& range);
double StepSetpointDown(double current, double step, const SetpointRange& range);
// The setpoint a key gives (End, Home, 0, 5, arrows, page keys; step 1,
// Shift 10, Ctrl 5, both 25); false for any other key.
bool SetpointForKey(int keyCode, bool shift, bool control, double current, const SetpointRange& range,
                    double* result);
