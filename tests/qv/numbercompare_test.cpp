/*
 * Checks number comparison within a tolerance, from free functions with explicit limits up to
 * comparators that pick their own. The common rule is relative * |reference| + absolute, with the
 * second operand as the reference. NaN is not comparable: it fails the tolerant predicates and
 * gives kNotComparable from three-way calls. Process-wide tolerances serve calls that pass none.
 * The last test covers helpers that classify, round and narrow without any tolerance.
 */
#include "qv/numbers/numbercompare.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <limits>

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
const double kNaN = std::numeric_limits<double>::quiet_NaN();

TEST(TolerantComparison, ExplicitTolerancesMeasureAgainstTheSecondOperand) {
  // One step above 1.0 is a gap of DBL_EPSILON, just inside DBL_EPSILON * b + DBL_MIN; the two
  // steps below fall outside.
  EXPECT_TRUE(qv::IsEqual(1.0, 1.0 + 2.220446049250313e-16, DBL_EPSILON, DBL_MIN));
  EXPECT_FALSE(qv::IsEqual(1.0, 1.0 + 4.440892098500626e-16, DBL_EPSILON, DBL_MIN));
  // The tolerance comes from b: 10% of 100 covers 90.5, 10% of 90.5 does not reach 100.
  EXPECT_TRUE(qv::IsEqual(90.5, 100.0, 0.1, 0.0));
  EXPECT_FALSE(qv::IsEqual(100.0, 90.5, 0.1, 0.0));
  // An infinity does not count as equal even to itself, whatever the tolerance.
  EXPECT_FALSE(qv::IsEqual(kInf, kInf, DBL_EPSILON, DBL_MIN));
  EXPECT_TRUE(qv::IsZero(1e-39, FLT_EPSILON, FLT_MIN));
  EXPECT_FALSE(qv::IsZero(1e-37, FLT_EPSILON, FLT_MIN));
  EXPECT_EQ(qv::GetTolerance(-10.0, 0.1, 0.5), 1.5);

  // Around 10 the margin is 0.1, so 10.2 is greater but 10.05 is not. At the bound 1, IsInRange
  // widens to 1.1 while IsInsideRange narrows to 0.9 and rejects 0.95. NaN fails both IsGreater
  // and IsLessOrEqual, so neither can replace the other negated.
  struct Case {
    bool got;
    bool expected;
  } cases[] = {
      {qv::IsGreater(10.2, 10.0, 0.01, 0.0), true},
      {qv::IsGreater(10.05, 10.0, 0.01, 0.0), false},
      {qv::IsGreaterOrEqual(9.95, 10.0, 0.01, 0.0), true},
      {qv::IsLess(9.8, 10.0, 0.01, 0.0), true},
      {qv::IsLess(9.95, 10.0, 0.01, 0.0), false},
      {qv::IsLessOrEqual(10.05, 10.0, 0.01, 0.0), true},
      {qv::IsInRange(1.05, 0.0, 1.0, 0.1, 0.0), true},
      {qv::IsInRange(kNaN, 0.0, 1.0, 0.1, 0.0), false},
      {qv::IsInsideRange(0.95, 0.0, 1.0, 0.1, 0.0), false},
      {qv::IsInsideRange(0.5, 0.0, 1.0, 0.1, 0.0), true},
      {qv::IsGreater(kNaN, 0.0, 0.0, 0.0), false},
      {qv::IsLessOrEqual(kNaN, 0.0, 0.0, 0.0), false},
  };
  for (size_t i = 0; i < sizeof(cases) / sizeof(cases[0]); ++i) {
    EXPECT_EQ(cases[i].got, cases[i].expected) << "case " << i;
  }
}

TEST(TolerantComparison, ClampKeepsValuesWithinToleranceAndNaN) {
  EXPECT_EQ(qv::ClampToRange(1.0000000000000002, 0, 1, DBL_EPSILON, DBL_MIN), 1.0000000000000002);
  EXPECT_EQ(qv::ClampToRange(1.1, 0, 1, DBL_EPSILON, DBL_MIN), 1.0);
  EXPECT_EQ(qv::ClampToRange(-0.1, 0, 1, DBL_EPSILON, DBL_MIN), 0.0);
  EXPECT_TRUE(std::isnan(qv::ClampToRange(kNaN, 0, 1, DBL_EPSILON, DBL_MIN)));
  // Clamp has no tolerance and turns NaN into the upper bound, where ClampToRange passes it
  // through.
  EXPECT_EQ(qv::Clamp(kNaN, 0, 1), 1.0);
  EXPECT_EQ(qv::Clamp(-3, 0, 1), 0.0);
  EXPECT_EQ(qv::Clamp(0.5, 0, 1), 0.5);
}

TEST(TolerantComparison, ToleranceObjectAndIntervals) {
  const qv::Tolerance t(0.1, 1.0);
  EXPECT_EQ(t.Of(10.0), 2.0);
  EXPECT_EQ(t.Of(kInf), 0.0);
  EXPECT_EQ(t.Of(kNaN), 0.0);
  EXPECT_EQ(t.Lower(10.0), 8.0);
  EXPECT_EQ(t.Upper(10.0), 12.0);
  EXPECT_EQ(t.Compare(12.0, 10.0), 0);
  EXPECT_EQ(t.Compare(12.5, 10.0), 1);
  EXPECT_EQ(t.Compare(kNaN, 10.0), qv::kNotComparable);
  EXPECT_TRUE(t.IsNotEqual(7.0, 10.0));
  EXPECT_FALSE(t.IsNotEqual(kNaN, 10.0));
  // The edge is outside the zero band, unlike in Compare, where 12.0 still equals 10 plus its
  // margin of 2. Here 0.99 is zero but 1.0 has a sign.
  EXPECT_EQ(t.Sign(-1.0), -1);
  EXPECT_EQ(t.Sign(0.99), 0);
  EXPECT_EQ(t.Sign(1.0), 1);
  EXPECT_EQ(t.Sign(kNaN), qv::kNotComparable);
  EXPECT_TRUE(t.SameSign(0.5, -0.5));
  EXPECT_FALSE(t.SameSign(kNaN, kNaN));

  const qv::Tolerance d(DBL_EPSILON, DBL_MIN);
  // The bounds may come in either order. The leading flags belong to the lower and the upper end:
  // 1 moves that end outward by its own tolerance, 0 moves it inward.
  const qv::Interval widened(1, 1, d, 5.0, 2.0);
  EXPECT_EQ(widened.lower, 2.0 - d.Of(2.0));
  EXPECT_EQ(widened.upper, 5.0 + d.Of(5.0));
  const qv::Interval narrowed(0, 0, d, 5.0, 2.0);
  EXPECT_EQ(narrowed.lower, 2.0 + d.Of(2.0));
  EXPECT_EQ(narrowed.upper, 5.0 - d.Of(5.0));
  // An included infinite end stays infinite; an excluded one stops at the largest finite double.
  const qv::Interval open(1, 0, d, -kInf, kInf);
  EXPECT_EQ(open.lower, -kInf);
  EXPECT_EQ(open.upper, DBL_MAX);
  qv::Interval invalid;
  EXPECT_FALSE(invalid.IsValid());
  EXPECT_EQ(invalid.Compare(1.0), qv::kNotComparable);
  EXPECT_FALSE(invalid.Set(1, 1, d, kNaN, 1.0));
  EXPECT_FALSE(invalid.SetAround(d, kNaN));
  // The interval around a finite reference never reaches infinity.
  const qv::Interval top(d, DBL_MAX);
  EXPECT_EQ(top.upper, DBL_MAX);
  EXPECT_TRUE(top.IsOutside(kInf));
  EXPECT_EQ(qv::Interval(d, -DBL_MAX).lower, -DBL_MAX);
}

// These tolerances are shared by the whole process, so the test expects defaults on entry and
// resets both at the end. EXPECT continues after a failure, whereas an ASSERT before the resets
// could return early and leave changed tolerances to later tests.
TEST(TolerantComparison, ProcessWideTolerancesAndTheirSetters) {
  EXPECT_EQ(qv::DoubleTolerance.relative, DBL_EPSILON);
  EXPECT_EQ(qv::DoubleTolerance.GetAbsolute(), DBL_MIN);
  EXPECT_EQ(qv::FloatTolerance.relative, FLT_EPSILON);
  EXPECT_TRUE(qv::IsZero(DBL_MIN));
  EXPECT_FALSE(qv::IsZero(2 * DBL_MIN));
  EXPECT_FALSE(qv::IsZero(kNaN));
  EXPECT_TRUE(qv::IsEqualDouble(1.0, 1.0000000000000002));
  EXPECT_FALSE(qv::IsEqualDouble(1.0, 1.000000000000001));

  qv::SetDoubleTolerance(-1e-9, -1e-12);
  EXPECT_EQ(qv::DoubleTolerance.relative, 1e-9);
  EXPECT_EQ(qv::DoubleTolerance.absolute, 1e-12);
  EXPECT_TRUE(qv::IsEqualDouble(1.0, 1.0 + 1e-10));
  qv::SetFloatTolerance(qv::Tolerance(-1.0, 2.0));
  EXPECT_EQ(qv::FloatTolerance.relative, -1.0) << "the object form stores unchanged";
  qv::ResetDoubleTolerance();
  qv::ResetFloatTolerance();
  EXPECT_EQ(qv::DoubleTolerance.relative, DBL_EPSILON);
  EXPECT_EQ(qv::FloatTolerance.absolute, FLT_MIN);
}

TEST(NumberComparator, ToleranceFollowsTheKindsThatTakePart) {
  const float justAboveOne = 1.0f + 0x1p-23f;
  // The sign tells how the stored number stands to the argument. Mixed signedness compares by
  // value, so -1 is below UINT64_MAX although their bits match. For 16777217 against 16777216.0f
  // the float margin is about 2 and covers the gap of 1; the double margin does not.
  struct Case {
    int got;
    int expected;
  } cases[] = {
      {qv::MakeNumberComparator(1.0f)->Compare(justAboveOne), 0},  // float tolerance
      {qv::MakeNumberComparator(1.0)->Compare(justAboveOne), -1},  // a double takes part
      {qv::MakeNumberComparator(1.0f)->Compare(1.0 + 0x1p-23), -1},
      {qv::MakeNumberComparator(int64_t{-1})->Compare(UINT64_MAX), -1},
      {qv::MakeNumberComparator(uint64_t{0})->Compare(int64_t{-1}), 1},
      {qv::MakeNumberComparator(INT64_MAX)->Compare(uint64_t{1} << 63),
       -1},  // exact, no rounding to double
      {qv::MakeNumberComparator(uint64_t{1} << 63)->Compare(INT64_MAX), 1},
      {qv::MakeNumberComparator(int64_t{16777217})->Compare(16777216.0f), 0},  // float tolerance
      {qv::MakeNumberComparator(int64_t{16777217})->Compare(16777216.0), 1},
      {qv::MakeNumberComparator(kInf)->Compare(kInf), 1},
      {qv::MakeNumberComparator(-kInf)->Compare(-kInf), -1},
      {qv::MakeNumberComparator(kNaN)->Compare(1.0), qv::kNotComparable},
      {qv::MakeNumberComparator(kNaN)->Compare(int64_t{1}), qv::kNotComparable},
      {qv::MakeNumberComparator(2.0)->Compare(std::numeric_limits<float>::quiet_NaN()),
       qv::kNotComparable},
  };
  for (size_t i = 0; i < sizeof(cases) / sizeof(cases[0]); ++i) {
    EXPECT_EQ(cases[i].got, cases[i].expected) << "case " << i;
  }
}

TEST(FloatingPointHelpers, ClassifyRoundAndNarrow) {
  const double signalling = std::numeric_limits<double>::signaling_NaN();
  EXPECT_TRUE(qv::IsSignalingNaN(signalling));
  EXPECT_FALSE(qv::IsQuietNaN(signalling));
  EXPECT_TRUE(qv::IsQuietNaN(kNaN));
  EXPECT_TRUE(qv::IsNaN(signalling));
  EXPECT_TRUE(qv::IsPosInf(kInf));
  EXPECT_FALSE(qv::IsPosInf(-kInf));
  EXPECT_TRUE(qv::IsNegInf(-kInf));
  EXPECT_FALSE(qv::IsFinite(kNaN));
  EXPECT_FALSE(qv::IsNormal(1e-310));
  EXPECT_TRUE(qv::IsNormal(1e-300));
  EXPECT_TRUE(qv::IsAnyNaN(1.0, kNaN));
  EXPECT_FALSE(qv::AreNotNaN(kNaN, 1.0));
  EXPECT_TRUE(qv::HaveSameSign(0.0, -1.0));
  EXPECT_FALSE(qv::HaveSameSign(kNaN, 1.0));
  EXPECT_EQ(qv::SignOf(-1e-310), -1.0);
  EXPECT_EQ(qv::SignOf(-0.0), 0.0);
  EXPECT_EQ(qv::SignOf(kInf), 1.0);
  EXPECT_TRUE(std::isnan(qv::SignOf(kNaN)));

  EXPECT_EQ(qv::PowerOf10(-5), 1e-5);
  EXPECT_EQ(qv::PowerOf10(22), 1e22);
  EXPECT_EQ(qv::PowerOf10(300), 1e300);
  EXPECT_EQ(qv::RoundHalfUp(2.5), 3.0);
  // Ties go towards positive infinity, so -2.5 becomes -2, where std::round would give -3.
  EXPECT_EQ(qv::RoundHalfUp(-2.5), -2.0);
  // Rounding to seven digits removes the noise of widening: as a double, 0.1f is about
  // 0.10000000149.
  EXPECT_EQ(qv::RoundToSignificant(0.1f), 0.1);
  EXPECT_EQ(qv::RoundToSignificant(123456789.0f), 123456800.0);
  EXPECT_EQ(qv::RoundToSignificant(0.0f), 0.0);
  EXPECT_EQ(qv::CubeRoot(27.0), 3.0);
  // Negative input gives NaN, unlike std::cbrt, which returns -2 here.
  EXPECT_TRUE(std::isnan(qv::CubeRoot(-8.0)));
  EXPECT_EQ(qv::Max(1.0, 2.0), 2.0);
  EXPECT_EQ(qv::Min(1.0, 2.0), 1.0);

  bool outOfRange = false;
  EXPECT_EQ(qv::DoubleToFloat(kInf, &outOfRange), std::numeric_limits<float>::infinity());
  // Infinity and NaN exist as floats and leave the flag alone. 1e39 is finite but above FLT_MAX,
  // about 3.4e38, so it is reported.
  EXPECT_FALSE(outOfRange);
  EXPECT_TRUE(std::isnan(qv::DoubleToFloat(kNaN, &outOfRange)));
  EXPECT_FALSE(outOfRange);
  EXPECT_EQ(qv::DoubleToFloat(1e39, &outOfRange), std::numeric_limits<float>::infinity());
  EXPECT_TRUE(outOfRange);
  EXPECT_EQ(qv::DoubleToFloat(-1e39), -std::numeric_limits<float>::infinity());
  EXPECT_EQ(qv::DoubleToFloat(0.1), 0.1f);
  EXPECT_TRUE(std::isnan(qv::GetNaN()));
  EXPECT_EQ(qv::GetNegInfinity(), -kInf);
}

}  // namespace
