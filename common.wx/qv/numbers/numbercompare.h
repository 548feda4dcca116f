#pragma once
// Tolerant comparison of numbers: a value equals a reference when it lies
// within tolerance(reference) = |reference| x relative + absolute of it. Holds
// the process-wide tolerances for doubles and floats, the comparison
// functions, an interval type, the comparators through which typed values
// compare numbers of any kind, and the floating-point helpers they need.
//
// Every comparison measures against the second operand (the reference).
// Results of three-way comparisons are -1, 0, 1, or kNotComparable when a
// NaN takes part.

#include <cstdint>
#include <memory>

namespace qv {

constexpr int kNotComparable = 0x7fffffff;

// Relative and absolute part of a tolerance.
struct Tolerance {
  constexpr Tolerance(double relativePart, double absolutePart)
      : relative(relativePart), absolute(absolutePart) {}

  double GetAbsolute() const { return absolute; }
  // tolerance(r); 0 for an infinite or NaN reference.
  double Of(double reference) const;
  double Lower(double reference) const { return reference - Of(reference); }
  double Upper(double reference) const { return reference + Of(reference); }

  // a against the interval around b (see Interval::SetAround).
  int Compare(double a, double b) const;
  bool IsGreater(double a, double b) const;
  bool IsGreaterOrEqual(double a, double b) const;
  bool IsLess(double a, double b) const;
  bool IsLessOrEqual(double a, double b) const;
  bool IsNotEqual(double a, double b) const;
  // kNotComparable for NaN; -1 at or below -absolute, 1 at or above
  // absolute, else 0 (the relative part plays no role).
  int Sign(double x) const;
  bool SameSign(double a, double b) const;

  double relative;
  double absolute;
};

// Process-wide tolerances, DBL_EPSILON / DBL_MIN and FLT_EPSILON / FLT_MIN,
// constant from program start. They are plain doubles read by every thread
// without a lock: change them (if at all) before other threads run.
extern Tolerance DoubleTolerance;
extern Tolerance FloatTolerance;

// Store the absolute values of both parts.
void SetDoubleTolerance(double relative, double absolute);
void SetFloatTolerance(double relative, double absolute);
// Store the tolerance unchanged.
void SetDoubleTolerance(const Tolerance& tolerance);
void SetFloatTolerance(const Tolerance& tolerance);
void ResetDoubleTolerance();
void ResetFloatTolerance();

// Closed interval of doubles; both bounds NaN (invalid) until set.
struct Interval {
  Interval();
  // Set(lowerMode, upperMode, tolerance, a, b).
  Interval(int lowerMode, int upperMode, const Tolerance& tolerance, double a, double b);
  // SetAround(tolerance, x).
  Interval(const Tolerance& tolerance, double x);

  // x +/- tolerance(x), clamped to the finite range; NaN x gives the
  // invalid interval and false.
  bool SetAround(const Tolerance& tolerance, double x);
  // From the smaller to the larger of a and b; mode 1 widens a bound by its
  // tolerance, any other mode narrows it. An infinite bound becomes infinity
  // under mode 1 and the largest finite value otherwise. A NaN gives the
  // invalid interval and false.
  bool Set(int lowerMode, int upperMode, const Tolerance& tolerance, double a, double b);

  // 1 above, -1 below, 0 inside, kNotComparable for NaN x or bound.
  int Compare(double x) const;
  bool IsOutside(double x) const;
  bool IsValid() const;

  double lower;
  double upper;
};

// With explicit tolerances; every comparison with a NaN is false.
double GetTolerance(double reference, double relative, double absolute);
bool IsEqual(double a, double b, double relative, double absolute);
bool IsGreaterOrEqual(double a, double b, double relative, double absolute);
bool IsLessOrEqual(double a, double b, double relative, double absolute);
bool IsGreater(double a, double b, double relative, double absolute);
bool IsLess(double a, double b, double relative, double absolute);
// lo - tolerance(lo) <= a <= hi + tolerance(hi).
bool IsInRange(double a, double lo, double hi, double relative, double absolute);
// Strictly inside, the tolerances counted inward.
bool IsInsideRange(double a, double lo, double hi, double relative, double absolute);
// -absolute <= a <= absolute.
bool IsZero(double a, double relative, double absolute);
// lo below the range, hi above it (tolerances counted outward), else a;
// NaN stays NaN.
double ClampToRange(double a, double lo, double hi, double relative, double absolute);

// With the process-wide double tolerance: |a| within its absolute part (NaN
// is not zero), and equality within the interval around b.
bool IsZero(double a);
bool IsEqualDouble(double a, double b);

// Compares the number it holds (first operand) with numbers of the four
// kinds (the reference). As soon as a double takes part the double tolerance
// applies, else with a float the float tolerance; two integers compare
// exactly, a negative signed value below every unsigned one.
class NumberComparator {
 public:
  virtual ~NumberComparator() = default;
  virtual int Compare(float other) const = 0;
  virtual int Compare(double other) const = 0;
  virtual int Compare(uint64_t other) const = 0;
  virtual int Compare(int64_t other) const = 0;
};

std::unique_ptr<NumberComparator> MakeNumberComparator(double held);
std::unique_ptr<NumberComparator> MakeNumberComparator(float held);
std::unique_ptr<NumberComparator> MakeNumberComparator(int64_t held);
std::unique_ptr<NumberComparator> MakeNumberComparator(uint64_t held);

// The comparators' rules without an object, for callers that compare often
// (TypedValue::Compare): held first, reference second.
int CompareNumbers(double held, float other);
int CompareNumbers(double held, double other);
int CompareNumbers(double held, uint64_t other);
int CompareNumbers(double held, int64_t other);
int CompareNumbers(float held, float other);
int CompareNumbers(float held, double other);
int CompareNumbers(float held, uint64_t other);
int CompareNumbers(float held, int64_t other);
int CompareNumbers(int64_t held, float other);
int CompareNumbers(int64_t held, double other);
int CompareNumbers(int64_t held, uint64_t other);
int CompareNumbers(int64_t held, int64_t other);
int CompareNumbers(uint64_t held, float other);
int CompareNumbers(uint64_t held, double other);
int CompareNumbers(uint64_t held, uint64_t other);
int CompareNumbers(uint64_t held, int64_t other);

// Floating-point helpers.
bool IsNaN(double x);
bool IsFinite(double x);
bool IsPosInf(double x);
bool IsNegInf(double x);
bool IsQuietNaN(double x);
bool IsSignalingNaN(double x);
// Not zero, subnormal, infinite or NaN.
bool IsNormal(double x);
bool IsAnyNaN(double a, double b);
bool AreNotNaN(double a, double b);
// Both >= 0 or both <= 0 (zero goes with either sign, NaN with none).
bool HaveSameSign(double a, double b);
// -1.0, 0.0 (both zeros) or 1.0; NaN is returned unchanged.
double SignOf(double x);
// lo below, hi above, else x; a NaN x gives hi. No tolerance.
double Clamp(double x, double lo, double hi);
double Max(double a, double b);
double Min(double a, double b);
double PowerOf10(int n);
// floor(x + 0.5).
double RoundHalfUp(double x);
// The float rounded to 7 significant decimal digits; 0 for 0, non-finite
// values unchanged.
double RoundToSignificant(float value);
// x to the power 1/3 (NaN for negative values).
double CubeRoot(double x);
float CubeRoot(float x);
// The nearest float; finite values beyond the float range give the
// infinity of their sign and set *outOfRange (when given); infinities and NaN
// map to their float counterparts without the flag.
float DoubleToFloat(double x, bool* outOfRange);
float DoubleToFloat(double x);
double GetNaN();
double GetInfinity();
double GetNegInfinity();

}  // namespace qv
