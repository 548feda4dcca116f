#pragma once
// Interpolation curves given as point texts ("x;y|x;y|..."): parametric
// cubic pieces through all points, straight lines before the first and
// behind the last. The calculator's "spline" instruction and the device
// documents evaluate them.

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace qv {

// One piece of a curve: x(t) and y(t) are cubics in a parameter t that runs
// along the chord from (x0, y0) to (x1, y1), 0 <= t <= d. The piece covers
// x0 <= x <= x1.
class SplineFunction {
 public:
  struct FirstPiece {};
  struct InnerPiece {};
  struct LastPiece {};

  SplineFunction() = default;
  // From the first point P0 to P1; P2 gives the tangent at P1. Starts
  // without curvature.
  SplineFunction(FirstPiece, double x0, double y0, double x1, double y1, double x2, double y2);
  // From P0 to P1, starting with the previous piece's end tangent (tpx, tpy);
  // P2 gives the tangent at P1.
  SplineFunction(InnerPiece, double x0, double y0, double x1, double y1, double x2, double y2,
                 double tpx, double tpy);
  // To the last point P1, starting with the previous piece's end tangent;
  // ends without curvature.
  SplineFunction(LastPiece, double x0, double y0, double x1, double y1, double tpx, double tpy);
  virtual ~SplineFunction() = default;

  bool Contains(double x) const { return x0_ <= x && x <= x1_; }
  virtual double Evaluate(double x) const;
  // The t at which x(t) = x: Newton's method from the middle of the chord,
  // bisection of [0, d] when Newton does not settle within its step bound.
  double FindParameter(double x) const;

  double EndTangentX() const { return tx_; }
  double EndTangentY() const { return ty_; }

  // Newton steps before the search falls back to bisection.
  static constexpr int kMaxNewtonSteps = 100;

 protected:
  double x0_ = 0, y0_ = 0;
  double x1_ = 0, y1_ = 0;
  double tx_ = 0, ty_ = 0;  // tangent at the end point; 0 for the last piece
  double d_ = 0;            // chord length
  double ax_ = 0, bx_ = 0, cx_ = 0, dx_ = 0;  // x(t) = ax t^3 + bx t^2 + cx t + dx
  double ay_ = 0, by_ = 0, cy_ = 0, dy_ = 0;  // y(t) likewise

 private:
  double X(double t) const { return ((ax_ * t + bx_) * t + cx_) * t + dx_; }
  double Y(double t) const { return ((ay_ * t + by_) * t + cy_) * t + dy_; }
  double Bisect(double x) const;
  // Coefficients {a, b, c, d} of x(t) and y(t).
  void SetCubics(const std::array<double, 4>& x, const std::array<double, 4>& y);
};

// A straight line y = m x + c over lo <= x <= hi (slope in cy, offset in dy).
class SplineFunctionLinear : public SplineFunction {
 public:
  // The line through (xa, ya) and (xb, yb); slope 0 when xa equals xb.
  SplineFunctionLinear(double xa, double ya, double xb, double yb, double lo, double hi);
  double Evaluate(double x) const override;
};

// One curve: its points in the order they were added, and the pieces built
// from them on the first evaluation after a change.
class SplineCurve {
 public:
  SplineCurve() = default;
  // Copies the points; the pieces are built again when needed.
  SplineCurve(const SplineCurve& other);
  SplineCurve& operator=(const SplineCurve& other);
  SplineCurve(SplineCurve&&) = default;
  SplineCurve& operator=(SplineCurve&&) = default;
  ~SplineCurve() = default;

  void AddPoint(double x, double y);
  // Replaces the points by those of the text.
  bool SetText(const wchar_t* text);
  // Appends the points of "x;y|x;y|..." (blanks allowed around every part, a
  // trailing "|" too). False for a null or malformed text (a number beyond
  // the double range counts as malformed); points read before the fault
  // stay. Numbers use the C runtime's current decimal point.
  bool AppendText(const wchar_t* text);
  // The curve's value at x; the default when no piece covers x (no points,
  // NaN, an infinity, or a gap left by unsorted points).
  double Evaluate(double x, double defaultValue);
  void ClearSegments() { segments_.clear(); }

  const std::vector<double>& Xs() const { return xs_; }
  const std::vector<double>& Ys() const { return ys_; }

 private:
  void BuildSegments();
  double EvaluateSegments(double x, double defaultValue) const;

  std::vector<double> xs_;
  std::vector<double> ys_;
  std::vector<std::unique_ptr<SplineFunction>> segments_;
};

// The ten curves of a calculator or document, addressed 0 to 9.
class SplineCurveSet {
 public:
  static constexpr uint32_t kCurveCount = 10;

  // Replaces the curve's points by the text's; false for an index of 10 or
  // more or a malformed text.
  bool SetCurve(uint32_t index, const wchar_t* text);
  bool AppendText(uint32_t index, const wchar_t* text);
  bool AddPoint(uint32_t index, double x, double y);
  // The default for an index of 10 or more.
  double Evaluate(uint32_t index, double x, double defaultValue);

 private:
  std::array<SplineCurve, kCurveCount> curves_;
};

}  // namespace qv
