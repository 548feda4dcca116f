#include "scope/scalesteps.h"

#include <cmath>

#include "qvx/scope/qvxscopedata.h"

namespace scope {

double NextScaleUp(double value) { return qvx::ScopeData::NextScaleUp(value); }

double NextScaleDown(double value) {
  if (!(value > 0)) return 1.0;
  if (!std::isfinite(value)) return value;
  const double d = std::pow(10.0, std::floor(std::log10(value)));
  // Compared with the value itself, so that a quotient rounded just above a
  // mantissa cannot give the value back.
  for (double m : {10.0, 5.0, 2.0, 1.0}) {
    if (d * m < value) return d * m;
  }
  const double next = 0.5 * d;
  return next < value ? next : value / 2;
}

}  // namespace scope
