/*
 * Computes setpoints as plain functions on a SetpointRange, without touching a control or a
 * document. ApplySetpointRules brings a free value to one decimal and into the allowed parts of
 * the range. The two mapping functions convert between value and slider position, with a dead zone
 * that SliderDeadZone derives from the width. The step functions stop at band edges and at zero,
 * and SetpointForKey calls them with a step size chosen by key and modifiers.
 */
#include "controls/manual/setpointrules.h"

#include <algorithm>
#include <cmath>

#include <wx/defs.h>

#include "qv/numbers/numbercompare.h"

namespace {

constexpr double kRelative = 1.1920928955078125e-07;
constexpr double kAbsolute = 1.1754943508222875e-38;

bool Equal(double a, double b) { return qv::IsEqual(a, b, kRelative, kAbsolute); }
bool GreaterOrEqual(double a, double b) { return qv::IsGreaterOrEqual(a, b, kRelative, kAbsolute); }
bool LessOrEqual(double a, double b) { return qv::IsLessOrEqual(a, b, kRelative, kAbsolute); }
bool InRange(double a, double lo, double hi) { return qv::IsInRange(a, lo, hi, kRelative, kAbsolute); }

// Limits the value before the cast, because converting a double outside the int range is
// undefined; NaN and infinities give 0.
int Truncate(double value) {
  if (!std::isfinite(value)) return 0;
  return static_cast<int>(std::max(-2147483648.0, std::min(2147483647.0, value)));
}

}  // namespace

bool SetpointRange::IsWellFormed() const {
  return !(lo > 0 || negMin > 0 || lo > negMin || posMin < 0 || hi < 0 || posMin > hi);
}

double ApplySetpointRules(double value, const SetpointRange& r) {
  // Halves go upward for either sign: 0.25 becomes 0.3 and -0.25 becomes -0.2.
  const double v = std::floor(value * 10 + 0.5) / 10;
  if (Equal(v, 0)) return 0;
  if (v > 0) return v < r.posMin ? r.posMin : std::min(r.hi, v);
  if (v < r.lo) return r.lo;
  // With negMin -20 a value of -4 becomes -20, while -35 stays.
  return std::min(r.negMin, v);
}

int SliderDeadZone(int clientWidth) {
  if (clientWidth == 0) return 0;
  // A width of 400 gives 20000 * 20 / 400 = 1000, so a dead zone of 500 on each side of 0.
  return ((kSliderMax - kSliderMin) * 20 / clientWidth) / 2;
}

int ValueToSliderPosition(double v, const SetpointRange& r, int d) {
  if (!r.IsWellFormed()) return 0;
  if (GreaterOrEqual(v, 0)) {
    if (LessOrEqual(v, r.posMin)) return 0;
    if (r.hi == r.posMin) return 0;
    // With posMin 20, hi 100 and d 500 a value of 60 lands at 500 + 40 * 9500 / 80 = 5250.
    return Truncate(d + (v - r.posMin) * (kSliderMax - d) / (r.hi - r.posMin));
  }
  if (GreaterOrEqual(v, r.negMin)) return 0;
  if (r.negMin == r.lo) return 0;
  return Truncate(kSliderMin + (v - r.lo) * (-d - kSliderMin) / (r.negMin - r.lo));
}

double SliderPositionToValue(int p, const SetpointRange& r, int d) {
  if (!r.IsWellFormed()) return 0;
  if (-d < p && p < d) return 0;
  if (p >= d) {
    if (kSliderMax == d) return 0;
    return r.posMin + static_cast<double>(p - d) * (r.hi - r.posMin) / (kSliderMax - d);
  }
  if (-d == kSliderMin) return 0;
  return r.lo + static_cast<double>(p - kSliderMin) * (r.negMin - r.lo) / (-d - kSliderMin);
}

double StepSetpointUp(double cur, double s, const SetpointRange& r) {
  // An upward step visits the band edges and zero in turn: with a band from -20 to 20 and step 10,
  // -25 goes to -20, then 0, then 20.
  if (!Equal(r.negMin, 0) && Equal(cur, r.negMin)) return 0;
  double x = cur + s;
  if (!Equal(r.negMin, 0) && InRange(r.negMin, cur, x)) return r.negMin;
  if (Equal(cur, 0)) {
    if (!Equal(r.posMin, 0)) x = r.posMin;
  } else if (InRange(0, cur, x)) {
    return 0;
  }
  return GreaterOrEqual(x, r.hi) ? r.hi : x;
}

double StepSetpointDown(double cur, double s, const SetpointRange& r) {
  if (!Equal(r.posMin, 0) && Equal(cur, r.posMin)) return 0;
  const double x = cur - s;
  if (!Equal(r.posMin, 0) && InRange(r.posMin, x, cur)) return r.posMin;
  if (Equal(cur, 0)) {
    if (!Equal(r.negMin, 0)) return r.negMin;
  } else if (InRange(0, x, cur)) {
    return 0;
  }
  return LessOrEqual(x, r.lo) ? r.lo : x;
}

bool SetpointForKey(int key, bool shift, bool control, double cur, const SetpointRange& r, double* result) {
  // The key's own factor scales this: Up with Shift steps by 0.5 * 10 = 5, Right alone by 0.1.
  const double s = control ? (shift ? 25 : 5) : (shift ? 10 : 1);
  switch (key) {
    case WXK_END:
      *result = r.hi;
      return true;
    case WXK_HOME:
      *result = r.lo;
      return true;
    case '0':
      *result = 0;
      return true;
    case '5':
      *result = cur < 0 ? 0.5 * r.lo : 0.5 * r.hi;
      return true;
    case WXK_RIGHT:
      *result = StepSetpointUp(cur, 0.1 * s, r);
      return true;
    case WXK_LEFT:
      *result = StepSetpointDown(cur, 0.1 * s, r);
      return true;
    case WXK_UP:
      *result = StepSetpointUp(cur, 0.5 * s, r);
      return true;
    case WXK_DOWN:
      *result = StepSetpointDown(cur, 0.5 * s, r);
      return true;
    case WXK_PAGEUP:
      *result = StepSetpointUp(cur, s, r);
      return true;
    case WXK_PAGEDOWN:
      *result = StepSetpointDown(cur, s, r);
      return true;
    default:
      return false;
  }
}
