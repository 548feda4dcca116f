/*
 * Compares numbers under a relative and an absolute margin, and supplies floating-point helpers. A
 * tolerant three-way comparison runs from CompareNumbers to Tolerance::Compare, which builds an
 * Interval around the reference and tells on which side of it the first operand lies; integer
 * pairs go to CompareInt instead. The NumberComparator objects only fix the type of the first
 * operand and forward to the same overloads. Two process-wide tolerances are shared by these
 * paths, so a Set or Reset call also changes later results of comparators that already exist. The
 * functions with explicit relative and absolute arguments do not read them.
 */
#include "qv/numbers/numbercompare.h"

#include <cfloat>
#include <cmath>
#include <cstring>
#include <limits>

#include "qv/numbers/bits.h"

namespace qv {

// Constant-initialised: valid before any initialiser code runs.
Tolerance DoubleTolerance(DBL_EPSILON, DBL_MIN);
Tolerance FloatTolerance(FLT_EPSILON, FLT_MIN);

// The signs are dropped because a negative part could make the margin negative, which would put an
// interval's lower bound above its upper one.
void SetDoubleTolerance(double relative, double absolute) {
  DoubleTolerance = Tolerance(std::fabs(relative), std::fabs(absolute));
}

void SetFloatTolerance(double relative, double absolute) {
  FloatTolerance = Tolerance(std::fabs(relative), std::fabs(absolute));
}

void SetDoubleTolerance(const Tolerance& tolerance) { DoubleTolerance = tolerance; }
void SetFloatTolerance(const Tolerance& tolerance) { FloatTolerance = tolerance; }
void ResetDoubleTolerance() { DoubleTolerance = Tolerance(DBL_EPSILON, DBL_MIN); }
void ResetFloatTolerance() { FloatTolerance = Tolerance(FLT_EPSILON, FLT_MIN); }

// --- Tolerance ---

double Tolerance::Of(double reference) const {
  // An infinite reference would otherwise give an infinite margin, and infinity minus infinity is
  // NaN; with 0, Lower and Upper return the infinity itself.
  return std::isfinite(reference) ? std::fabs(reference) * relative + absolute : 0.0;
}

// The operands are not interchangeable, as the margin grows with b. With relative 0.1 and absolute
// 0, Compare(100, 111) is 0 (interval 99.9 to 122.1), but Compare(111, 100) is 1 (interval 90 to
// 110).
int Tolerance::Compare(double a, double b) const { return Interval(*this, b).Compare(a); }

bool Tolerance::IsGreater(double a, double b) const { return Compare(a, b) == 1; }

// Tests the exact codes, since kNotComparable is a large positive number and c >= 0 would accept a
// NaN.
bool Tolerance::IsGreaterOrEqual(double a, double b) const {
  const int c = Compare(a, b);
  return c == 1 || c == 0;
}

bool Tolerance::IsLess(double a, double b) const { return Compare(a, b) == -1; }

bool Tolerance::IsLessOrEqual(double a, double b) const {
  const int c = Compare(a, b);
  return c == -1 || c == 0;
}

// False when a NaN takes part, unlike the built-in !=.
bool Tolerance::IsNotEqual(double a, double b) const {
  const int c = Compare(a, b);
  return c == -1 || c == 1;
}

int Tolerance::Sign(double x) const {
  if (std::isnan(x)) {
    return kNotComparable;
  }
  // Must precede the next test: with absolute 0, 0.0 <= -0.0 holds and zero would count as
  // negative.
  if (x == 0.0) {
    return 0;  // also with an absolute part of 0
  }
  if (x <= -absolute) {
    return -1;
  }
  return x >= absolute ? 1 : 0;
}

// The check of sa keeps two NaNs, whose codes are equal, from passing as the same sign. Values
// inside the absolute margin have sign 0, which matches only another 0.
bool Tolerance::SameSign(double a, double b) const {
  const int sa = Sign(a);
  return sa != kNotComparable && sa == Sign(b);
}

// --- Interval ---

Interval::Interval() : lower(std::numeric_limits<double>::quiet_NaN()), upper(lower) {}

Interval::Interval(int lowerMode, int upperMode, const Tolerance& tolerance, double a, double b)
    : Interval() {
  Set(lowerMode, upperMode, tolerance, a, b);
}

Interval::Interval(const Tolerance& tolerance, double x) : Interval() { SetAround(tolerance, x); }

bool Interval::SetAround(const Tolerance& tolerance, double x) {
  if (std::isnan(x)) {
    lower = upper = std::numeric_limits<double>::quiet_NaN();
    return false;
  }
  const double t = tolerance.Of(x);
  // For finite x both tests are rearranged so that they cannot overflow themselves: the bound is
  // computed only when it stays within the finite range.
  lower = t - DBL_MAX > x ? -DBL_MAX : x - t;
  upper = x > DBL_MAX - t ? DBL_MAX : x + t;
  return true;
}

// The order of a and b does not matter, but each mode belongs to a bound, not to an argument. With
// relative 0.01 and absolute 0.1, the values 10 and 0 give -0.1 to 10.2 under mode 1 on both
// sides, and 0.1 to 9.8 under another mode.
bool Interval::Set(int lowerMode, int upperMode, const Tolerance& tolerance, double a, double b) {
  if (std::isnan(a) || std::isnan(b)) {
    lower = upper = std::numeric_limits<double>::quiet_NaN();
    return false;
  }
  const double lo = a < b ? a : b;
  const double hi = a < b ? b : a;
  if (std::isinf(lo) && lo < 0) {
    lower = lowerMode == 1 ? lo : -DBL_MAX;
  } else {
    lower = lowerMode == 1 ? lo - tolerance.Of(lo) : lo + tolerance.Of(lo);
  }
  if (std::isinf(hi) && hi > 0) {
    upper = upperMode == 1 ? hi : DBL_MAX;
  } else {
    upper = upperMode == 1 ? hi + tolerance.Of(hi) : hi - tolerance.Of(hi);
  }
  return true;
}

// The NaN test comes first because a NaN fails both range tests and would be reported as inside. A
// value equal to a bound is inside.
int Interval::Compare(double x) const {
  if (std::isnan(x) || std::isnan(lower) || std::isnan(upper)) {
    return kNotComparable;
  }
  if (x > upper) {
    return 1;
  }
  return x < lower ? -1 : 0;
}

// False for a NaN too, so false alone does not prove that x lies inside.
bool Interval::IsOutside(double x) const {
  const int c = Compare(x);
  return c == -1 || c == 1;
}

bool Interval::IsValid() const { return !std::isnan(lower) && !std::isnan(upper); }

// --- explicit tolerances ---

double GetTolerance(double reference, double relative, double absolute) {
  return std::fabs(reference) * relative + absolute;
}

bool IsEqual(double a, double b, double relative, double absolute) {
  const double t = GetTolerance(b, relative, absolute);
  return b - t <= a && a <= b + t;
}

bool IsGreaterOrEqual(double a, double b, double relative, double absolute) {
  return a >= b - GetTolerance(b, relative, absolute);
}

bool IsLessOrEqual(double a, double b, double relative, double absolute) {
  return a <= b + GetTolerance(b, relative, absolute);
}

bool IsGreater(double a, double b, double relative, double absolute) {
  return a > b + GetTolerance(b, relative, absolute);
}

bool IsLess(double a, double b, double relative, double absolute) {
  return a < b - GetTolerance(b, relative, absolute);
}

bool IsInRange(double a, double lo, double hi, double relative, double absolute) {
  return a >= lo - GetTolerance(lo, relative, absolute) &&
         a <= hi + GetTolerance(hi, relative, absolute);
}

bool IsInsideRange(double a, double lo, double hi, double relative, double absolute) {
  return a > lo + GetTolerance(lo, relative, absolute) &&
         a < hi - GetTolerance(hi, relative, absolute);
}

// With 0 as reference the relative part contributes nothing.
bool IsZero(double a, double relative, double absolute) {
  return IsEqual(a, 0.0, relative, absolute);
}

// A value outside the range but within the margin is returned as it is, not moved to the bound.
// For 0 to 10 with absolute 0.1, 10.05 stays 10.05 and 10.2 becomes 10.
double ClampToRange(double a, double lo, double hi, double relative, double absolute) {
  if (a < lo - GetTolerance(lo, relative, absolute)) {
    return lo;
  }
  if (a > hi + GetTolerance(hi, relative, absolute)) {
    return hi;
  }
  return a;
}

bool IsZero(double a) { return -DoubleTolerance.absolute <= a && a <= DoubleTolerance.absolute; }

bool IsEqualDouble(double a, double b) { return DoubleTolerance.Compare(a, b) == 0; }

// --- comparators ---

int CompareNumbers(double held, float other) { return DoubleTolerance.Compare(held, other); }
int CompareNumbers(double held, double other) { return DoubleTolerance.Compare(held, other); }
int CompareNumbers(double held, uint64_t other) {
  return DoubleTolerance.Compare(held, static_cast<double>(other));
}
int CompareNumbers(double held, int64_t other) {
  return DoubleTolerance.Compare(held, static_cast<double>(other));
}

int CompareNumbers(float held, float other) { return FloatTolerance.Compare(held, other); }
int CompareNumbers(float held, double other) { return DoubleTolerance.Compare(held, other); }
int CompareNumbers(float held, uint64_t other) {
  return FloatTolerance.Compare(held, static_cast<double>(other));
}
int CompareNumbers(float held, int64_t other) {
  return FloatTolerance.Compare(held, static_cast<double>(other));
}

// The float margin spans several integers once values are large: by default 16777218 equals
// 16777216.0f, because the margin there is 2.
int CompareNumbers(int64_t held, float other) {
  return FloatTolerance.Compare(static_cast<double>(held), other);
}
int CompareNumbers(int64_t held, double other) {
  return DoubleTolerance.Compare(static_cast<double>(held), other);
}
// Integers are not converted to double, which would merge neighbours above 2^53.
int CompareNumbers(int64_t held, uint64_t other) { return CompareInt(held, other); }
int CompareNumbers(int64_t held, int64_t other) { return CompareInt(held, other); }

int CompareNumbers(uint64_t held, float other) {
  return FloatTolerance.Compare(static_cast<double>(held), other);
}
int CompareNumbers(uint64_t held, double other) {
  return DoubleTolerance.Compare(static_cast<double>(held), other);
}
int CompareNumbers(uint64_t held, uint64_t other) { return CompareInt(held, other); }
int CompareNumbers(uint64_t held, int64_t other) { return CompareInt(held, other); }

namespace {

// T selects the CompareNumbers overload for the held side, the virtual overload the one for the
// other side. An exact overload exists for each of the 16 pairs, so no implicit conversion changes
// which tolerance applies.
template <typename T>
class HeldNumberComparator final : public NumberComparator {
 public:
  explicit HeldNumberComparator(T held) : held_(held) {}
  int Compare(float other) const override { return CompareNumbers(held_, other); }
  int Compare(double other) const override { return CompareNumbers(held_, other); }
  int Compare(uint64_t other) const override { return CompareNumbers(held_, other); }
  int Compare(int64_t other) const override { return CompareNumbers(held_, other); }

 private:
  T held_;
};

using DoubleComparator = HeldNumberComparator<double>;
using FloatComparator = HeldNumberComparator<float>;
using Int64Comparator = HeldNumberComparator<int64_t>;
using UInt64Comparator = HeldNumberComparator<uint64_t>;

}  // namespace

// The argument's type decides the rules for later comparisons. A plain int is ambiguous among the
// four overloads and needs a cast.
std::unique_ptr<NumberComparator> MakeNumberComparator(double held) {
  return std::make_unique<DoubleComparator>(held);
}
std::unique_ptr<NumberComparator> MakeNumberComparator(float held) {
  return std::make_unique<FloatComparator>(held);
}
std::unique_ptr<NumberComparator> MakeNumberComparator(int64_t held) {
  return std::make_unique<Int64Comparator>(held);
}
std::unique_ptr<NumberComparator> MakeNumberComparator(uint64_t held) {
  return std::make_unique<UInt64Comparator>(held);
}

// --- floating-point helpers ---

bool IsNaN(double x) { return std::isnan(x); }
bool IsFinite(double x) { return std::isfinite(x); }
bool IsPosInf(double x) { return std::isinf(x) && x > 0; }
bool IsNegInf(double x) { return std::isinf(x) && x < 0; }

namespace {
// Top fraction bit of an IEEE 754 double, set in quiet NaNs on common platforms.
constexpr uint64_t kQuietBit = uint64_t{1} << 51;

uint64_t BitsOf(double x) {
  uint64_t bits = 0;
  std::memcpy(&bits, &x, sizeof bits);
  return bits;
}
}  // namespace

// The isnan test is needed because ordinary numbers such as 1.5 have this bit set as well.
bool IsQuietNaN(double x) { return std::isnan(x) && (BitsOf(x) & kQuietBit) != 0; }
bool IsSignalingNaN(double x) { return std::isnan(x) && (BitsOf(x) & kQuietBit) == 0; }
bool IsNormal(double x) { return std::isnormal(x); }
bool IsAnyNaN(double a, double b) { return std::isnan(a) || std::isnan(b); }
bool AreNotNaN(double a, double b) { return !std::isnan(a) && !std::isnan(b); }
bool HaveSameSign(double a, double b) { return (a >= 0 && b >= 0) || (a <= 0 && b <= 0); }

double SignOf(double x) {
  if (std::isnan(x)) {
    return x;
  }
  if (x < 0) {
    return -1.0;
  }
  return x > 0 ? 1.0 : 0.0;
}

double Clamp(double x, double lo, double hi) {
  if (x < lo) {
    return lo;
  }
  return x <= hi ? x : hi;
}

// Returns a when the comparison fails, so Max(NaN, 1) is NaN but Max(1, NaN) is 1; Min behaves
// alike.
double Max(double a, double b) { return a < b ? b : a; }
double Min(double a, double b) { return b < a ? b : a; }

double PowerOf10(int n) {
  // Exact up to 1e22; their reciprocals are correctly rounded.
  static constexpr double kExact[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                      1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                      1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
  // The table ends at 22 because 5^22 still fits the 53-bit significand and 5^23 does not.
  if (n >= 0 && n <= 22) {
    return kExact[n];
  }
  if (n < 0 && n >= -22) {
    return 1.0 / kExact[-n];
  }
  // Accuracy here is that of the C library; n above 308 gives infinity.
  return std::pow(10.0, n);
}

// Halves go towards positive infinity: 2.5 gives 3 and -2.5 gives -2, where std::round gives -3.
double RoundHalfUp(double x) { return std::floor(x + 0.5); }

double RoundToSignificant(float value) {
  // Zero and non-finite values must leave before the logarithm, whose infinite or NaN result
  // cannot be converted to int.
  if (value == 0.0f) {
    return 0.0;
  }
  if (!std::isfinite(value)) {
    return value;
  }
  const double v = value;
  // Scales the value so that seven digits stand before the point. For 0.1f the logarithm rounds
  // down to -1 and p is 1e7; the product 1000000.0149 becomes 1000000, and the division gives the
  // double 0.1.
  const double p = PowerOf10(6 - static_cast<int>(std::floor(std::log10(std::fabs(v)))));
  return std::floor(p * v + 0.5) / p;
}

double CubeRoot(double x) { return std::pow(x, 1.0 / 3.0); }
float CubeRoot(float x) { return std::pow(x, 1.0f / 3.0f); }

// The flag is only ever set, not cleared: the caller initialises it and can collect the outcome of
// several calls in it.
float DoubleToFloat(double x, bool* outOfRange) {
  if (std::isfinite(x)) {
    // Checked before the cast because converting a finite double beyond the float range is
    // undefined in C++.
    if (x < -FLT_MAX || x > FLT_MAX) {
      if (outOfRange) {
        *outOfRange = true;
      }
      return x < 0 ? -std::numeric_limits<float>::infinity()
                   : std::numeric_limits<float>::infinity();
    }
  }
  return static_cast<float>(x);
}

float DoubleToFloat(double x) { return DoubleToFloat(x, nullptr); }

double GetNaN() { return std::numeric_limits<double>::quiet_NaN(); }
double GetInfinity() { return std::numeric_limits<double>::infinity(); }
double GetNegInfinity() { return -std::numeric_limits<double>::infinity(); }

}  // namespace qv
