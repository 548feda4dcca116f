#include "qv/numbers/spline.h"

#include <cfloat>
#include <cmath>

#include "qv/numbers/numbertext.h"

namespace qv {

namespace {

constexpr double kExtensionStep = 0.001;   // of the first and last point distance in x
constexpr double kSearchTolerance = 1e-06;  // of the chord length
constexpr int kMaxBisectionSteps = 200;

double Chord(double x0, double y0, double x1, double y1) { return std::hypot(x1 - x0, y1 - y0); }

// Tangent component at the middle of three points of one coordinate, with
// d01 and d12 the chord lengths before and after it.
double Tangent(double k0, double k1, double k2, double d01, double d12) {
  const double a = k1 - k0;
  const double b = k2 - k1;
  if (a * b < 0) return (b / d12 + a / d01) * 0.5;  // the coordinate turns here
  const double t = std::sqrt(std::fabs(a) / d01 * std::fabs(b) / d12);
  return k0 > k2 ? -t : t;
}

// The number at p in the C runtime's current locale; false when no number
// stands there or it lies beyond the double range.
bool ReadNumber(const wchar_t*& p, double& value) {
  const DoubleParseResult number = TextToDouble(p, 0);
  if (number.failed || number.consumed == 0) return false;
  value = number.value;
  p += number.consumed;
  return true;
}

}  // namespace

// --- Pieces --------------------------------------------------------------------

namespace {

// Coefficients {a, b, c, d} of one coordinate k(t) = a t^3 + b t^2 + c t + d
// over a chord of length `chord`, from k0 to k1.
using Cubic = std::array<double, 4>;

// Starts without curvature, ends with the tangent tk.
Cubic FirstCubic(double k0, double k1, double tk, double chord) {
  const double a = (k1 - k0 - chord * tk) / (-2 * chord * chord * chord);
  return {a, 0, tk - 3 * a * chord * chord, k0};
}

// Cubic Hermite interpolation from the tangent tp to the tangent tk.
Cubic InnerCubic(double k0, double k1, double tp, double tk, double chord) {
  const double d2 = chord * chord;
  const double b = 3 * (k1 - k0) / d2 - (2 * tp + tk) / chord;
  return {(k1 - b * d2 - tp * chord - k0) / (d2 * chord), b, tp, k0};
}

// Starts with the tangent tp, ends without curvature.
Cubic LastCubic(double k0, double k1, double tp, double chord) {
  const double d2 = chord * chord;
  const double b = 1.5 * (k1 - k0 - tp * chord) / d2;
  return {(k1 - b * d2 - tp * chord - k0) / (d2 * chord), b, tp, k0};
}

}  // namespace

void SplineFunction::SetCubics(const Cubic& x, const Cubic& y) {
  ax_ = x[0];
  bx_ = x[1];
  cx_ = x[2];
  dx_ = x[3];
  ay_ = y[0];
  by_ = y[1];
  cy_ = y[2];
  dy_ = y[3];
}

SplineFunction::SplineFunction(FirstPiece, double x0, double y0, double x1, double y1, double x2,
                               double y2)
    : x0_(x0), y0_(y0), x1_(x1), y1_(y1), d_(Chord(x0, y0, x1, y1)) {
  const double d12 = Chord(x1, y1, x2, y2);
  tx_ = Tangent(x0, x1, x2, d_, d12);
  ty_ = Tangent(y0, y1, y2, d_, d12);
  SetCubics(FirstCubic(x0, x1, tx_, d_), FirstCubic(y0, y1, ty_, d_));
}

SplineFunction::SplineFunction(InnerPiece, double x0, double y0, double x1, double y1, double x2,
                               double y2, double tpx, double tpy)
    : x0_(x0), y0_(y0), x1_(x1), y1_(y1), d_(Chord(x0, y0, x1, y1)) {
  const double d12 = Chord(x1, y1, x2, y2);
  tx_ = Tangent(x0, x1, x2, d_, d12);
  ty_ = Tangent(y0, y1, y2, d_, d12);
  SetCubics(InnerCubic(x0, x1, tpx, tx_, d_), InnerCubic(y0, y1, tpy, ty_, d_));
}

SplineFunction::SplineFunction(LastPiece, double x0, double y0, double x1, double y1, double tpx,
                               double tpy)
    : x0_(x0), y0_(y0), x1_(x1), y1_(y1), d_(Chord(x0, y0, x1, y1)) {
  SetCubics(LastCubic(x0, x1, tpx, d_), LastCubic(y0, y1, tpy, d_));
}

double SplineFunction::Evaluate(double x) const { return Y(FindParameter(x)); }

double SplineFunction::FindParameter(double x) const {
  const double h = d_ * kSearchTolerance;
  double t = d_ * 0.5;
  for (int step = 0; step < kMaxNewtonSteps; ++step) {
    const double slope = (3 * ax_ * t + 2 * bx_) * t + cx_;
    const double next = t - (X(t) - x) / slope;
    // A flat spot throws Newton off the piece; bisection still finds x.
    if (!std::isfinite(next)) break;
    t = next;
    if (!((X(t - h) - x) * (X(t + h) - x) > 0)) return t;  // sign change, zero or NaN
  }
  return Bisect(x);
}

// On a piece that covers x, x(0) = x0 <= x <= x1 = x(d): [0, d] brackets it.
double SplineFunction::Bisect(double x) const {
  double lo = 0;
  double hi = d_;
  double fLo = X(lo) - x;
  const double fHi = X(hi) - x;
  if (std::isnan(fLo) || std::isnan(fHi)) return d_ * 0.5;
  if (fLo == 0) return lo;
  if (fHi == 0) return hi;
  // No sign change: x lies (by rounding) just beyond an end of the piece.
  if (fLo * fHi > 0) return std::fabs(fLo) <= std::fabs(fHi) ? lo : hi;
  for (int step = 0; step < kMaxBisectionSteps && hi - lo > d_ * kSearchTolerance; ++step) {
    const double mid = (lo + hi) * 0.5;
    const double fMid = X(mid) - x;
    if ((fMid < 0) == (fLo < 0)) {
      lo = mid;
      fLo = fMid;
    } else {
      hi = mid;
    }
  }
  return (lo + hi) * 0.5;
}

SplineFunctionLinear::SplineFunctionLinear(double xa, double ya, double xb, double yb, double lo,
                                           double hi) {
  x0_ = lo;
  x1_ = hi;
  cy_ = xb == xa ? 0.0 : (yb - ya) / (xb - xa);
  dy_ = ya - cy_ * xa;
}

double SplineFunctionLinear::Evaluate(double x) const { return cy_ * x + dy_; }

// --- Curve -----------------------------------------------------------------------

SplineCurve::SplineCurve(const SplineCurve& other) : xs_(other.xs_), ys_(other.ys_) {}

SplineCurve& SplineCurve::operator=(const SplineCurve& other) {
  if (this != &other) {
    xs_ = other.xs_;
    ys_ = other.ys_;
    segments_.clear();
  }
  return *this;
}

void SplineCurve::AddPoint(double x, double y) {
  xs_.push_back(x);
  ys_.push_back(y);
  segments_.clear();
}

bool SplineCurve::SetText(const wchar_t* text) {
  xs_.clear();
  ys_.clear();
  segments_.clear();
  return AppendText(text);
}

bool SplineCurve::AppendText(const wchar_t* text) {
  if (text == nullptr) return false;
  const wchar_t* p = SkipWhiteSpace(text);
  while (*p != 0) {
    double x = 0;
    double y = 0;
    if (!ReadNumber(p, x)) return false;
    p = SkipWhiteSpace(p);
    if (*p != L';') return false;
    p = SkipWhiteSpace(p + 1);
    if (!ReadNumber(p, y)) return false;
    AddPoint(x, y);
    p = SkipWhiteSpace(p);
    if (*p == 0) break;
    if (*p != L'|') return false;
    p = SkipWhiteSpace(p + 1);
  }
  segments_.clear();
  return true;
}

double SplineCurve::EvaluateSegments(double x, double defaultValue) const {
  for (const auto& segment : segments_) {
    if (segment->Contains(x)) return segment->Evaluate(x);
  }
  return defaultValue;
}

void SplineCurve::BuildSegments() {
  const size_t n = xs_.size();
  const auto& xs = xs_;
  const auto& ys = ys_;
  if (n == 1) {
    segments_.push_back(std::make_unique<SplineFunctionLinear>(xs[0], ys[0], xs[0], ys[0],
                                                               -DBL_MAX, DBL_MAX));
    return;
  }
  if (n == 2) {
    segments_.push_back(std::make_unique<SplineFunctionLinear>(xs[0], ys[0], xs[1], ys[1],
                                                               -DBL_MAX, DBL_MAX));
    return;
  }
  auto first = std::make_unique<SplineFunction>(SplineFunction::FirstPiece{}, xs[0], ys[0],
                                                xs[1], ys[1], xs[2], ys[2]);
  double tpx = first->EndTangentX();
  double tpy = first->EndTangentY();
  segments_.push_back(std::move(first));
  for (size_t i = 1; i + 2 < n; ++i) {
    auto inner = std::make_unique<SplineFunction>(SplineFunction::InnerPiece{}, xs[i], ys[i],
                                                  xs[i + 1], ys[i + 1], xs[i + 2], ys[i + 2],
                                                  tpx, tpy);
    tpx = inner->EndTangentX();
    tpy = inner->EndTangentY();
    segments_.push_back(std::move(inner));
  }
  segments_.push_back(std::make_unique<SplineFunction>(
      SplineFunction::LastPiece{}, xs[n - 2], ys[n - 2], xs[n - 1], ys[n - 1], tpx, tpy));

  // Straight continuations with about the curve's slope at its ends.
  const double xl = xs[0] + kExtensionStep * (xs[1] - xs[0]);
  const double yl = EvaluateSegments(xl, 0.0);
  segments_.insert(segments_.begin(),
                   std::make_unique<SplineFunctionLinear>(xs[0], ys[0], xl, yl, -DBL_MAX, xs[0]));
  const double xr = xs[n - 1] - kExtensionStep * (xs[n - 1] - xs[n - 2]);
  const double yr = EvaluateSegments(xr, 0.0);
  segments_.push_back(std::make_unique<SplineFunctionLinear>(xr, yr, xs[n - 1], ys[n - 1],
                                                             xs[n - 1], DBL_MAX));
}

double SplineCurve::Evaluate(double x, double defaultValue) {
  if (segments_.empty() && !xs_.empty()) BuildSegments();
  return EvaluateSegments(x, defaultValue);
}

// --- Set of curves -----------------------------------------------------------------

bool SplineCurveSet::SetCurve(uint32_t index, const wchar_t* text) {
  return index < kCurveCount && curves_[index].SetText(text);
}

bool SplineCurveSet::AppendText(uint32_t index, const wchar_t* text) {
  return index < kCurveCount && curves_[index].AppendText(text);
}

bool SplineCurveSet::AddPoint(uint32_t index, double x, double y) {
  if (index >= kCurveCount) return false;
  curves_[index].AddPoint(x, y);
  return true;
}

double SplineCurveSet::Evaluate(uint32_t index, double x, double defaultValue) {
  return index < kCurveCount ? curves_[index].Evaluate(x, defaultValue) : defaultValue;
}

}  // namespace qv
