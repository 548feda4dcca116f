/*
 * Checks how spline curves turn an x into a y, from points entered as text or one at a time.
 * Typically a test fills a curve, calls Evaluate with a default and compares the answer with a
 * known point, a slope or that default. The points are the state that changes between calls, and
 * later answers must follow them. One test drives a single piece directly through a derived type,
 * and the last reaches curves by index through a set.
 */
#include "qv/numbers/spline.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

// As the default passed to Evaluate, NaN makes a missing answer fail, because no near or greater
// comparison with NaN succeeds.
const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

// A failed read is reported with its text and the curve is still returned, since the fatal ASSERT
// form cannot be used in a function with a result.
qv::SplineCurve Curve(const wchar_t* text) {
  qv::SplineCurve curve;
  EXPECT_TRUE(curve.SetText(text)) << text;
  return curve;
}

// Gives the test access to x(t) of a piece.
struct Probe : qv::SplineFunction {
  using qv::SplineFunction::SplineFunction;
  // Horner form of the cubic; the search test expects t to lie between 0 and Chord().
  double XAt(double t) const { return ((ax_ * t + bx_) * t + cx_) * t + dx_; }
  double Chord() const { return d_; }
};

TEST(SplineCurve, OneAndTwoPointsAreStraightLinesEverywhere) {
  qv::SplineCurve none;
  EXPECT_EQ(none.Evaluate(1.0, -7), -7);

  qv::SplineCurve one = Curve(L"2;5");
  qv::SplineCurve two = Curve(L"0;0|2;4");
  qv::SplineCurve vertical = Curve(L"1;3|1;7");
  // The two points give slope 2, so x = -100 must give -200. The vertical pair has no slope and
  // answers with its first y, 3.
  for (double x : {-100.0, 0.0, 1.0, 3.5, 1e300}) {
    EXPECT_EQ(one.Evaluate(x, -7), 5) << x;
    EXPECT_DOUBLE_EQ(two.Evaluate(x, -7), 2 * x) << x;
    EXPECT_EQ(vertical.Evaluate(x, -7), 3) << x;
  }
}

TEST(SplineCurve, PassesThroughItsPointsAndContinuesStraight) {
  const std::vector<std::pair<double, double>> points = {
      {0, 0}, {1, 2}, {2, 1}, {4, 3}, {5, 3}, {8, -1}};
  qv::SplineCurve curve;
  for (const auto& p : points) curve.AddPoint(p.first, p.second);
  for (const auto& p : points) {
    EXPECT_NEAR(curve.Evaluate(p.first, kNaN), p.second, 1e-4) << p.first;
  }
  // Between points the curve is smooth: no jump over a small step.
  for (double x = 0.01; x < 8; x += 0.01) {
    EXPECT_NEAR(curve.Evaluate(x, kNaN), curve.Evaluate(x - 0.01, kNaN), 0.1) << x;
  }
  // Beyond the ends: straight lines with about the end slopes.
  const double leftSlope = (curve.Evaluate(0.001, kNaN) - curve.Evaluate(0, kNaN)) / 0.001;
  // The curve starts at (0, 0), so ten units to the left the line is at -10 times the slope.
  EXPECT_NEAR(curve.Evaluate(-10, kNaN), -10 * leftSlope, 1e-6 * 10);
  const double rightSlope = curve.Evaluate(9, kNaN) - curve.Evaluate(8, kNaN);
  EXPECT_NEAR(curve.Evaluate(18, kNaN) - curve.Evaluate(8, kNaN), 10 * rightSlope, 1e-6);
  const double nearSlope = (curve.Evaluate(8, kNaN) - curve.Evaluate(7.99, kNaN)) / 0.01;
  EXPECT_NEAR(rightSlope, nearSlope, 0.05);
}

TEST(SplineCurve, NonFiniteAbscissasGiveTheDefault) {
  qv::SplineCurve curve = Curve(L"0;0|1;1|2;4");
  EXPECT_EQ(curve.Evaluate(kNaN, -1), -1);
  EXPECT_EQ(curve.Evaluate(kInf, -1), -1);
  EXPECT_EQ(curve.Evaluate(-kInf, -1), -1);
  qv::SplineCurve line = Curve(L"0;0|1;1");
  EXPECT_EQ(line.Evaluate(kNaN, -1), -1);
  EXPECT_EQ(line.Evaluate(kInf, -1), -1);
}

TEST(SplineCurve, ReadsPointTexts) {
  struct Case {
    const wchar_t* text;
    bool ok;
    std::vector<double> xs, ys;
  } cases[] = {
      {L"1;2|3;4", true, {1, 3}, {2, 4}},
      {L" 1 ; 2 | 3 ; 4 | ", true, {1, 3}, {2, 4}},
      {L"\t-1.5e1;\n+.25\r", true, {-15}, {0.25}},
      {L"", true, {}, {}},
      {L"   ", true, {}, {}},
      {L"1;2||3;4", false, {1}, {2}},
      {L"1,2", false, {}, {}},
      {L"|1;2", false, {}, {}},
      {L"1;", false, {}, {}},
      {L"1;2 3;4", false, {1}, {2}},
      {L"x;1", false, {}, {}},
  };
  // A failed read keeps the points before the fault: "1;2||3;4" returns false but leaves (1, 2).
  // One closing bar is accepted, a leading or doubled one is not.
  for (const auto& c : cases) {
    qv::SplineCurve curve;
    EXPECT_EQ(curve.SetText(c.text), c.ok) << c.text;
    EXPECT_EQ(curve.Xs(), c.xs) << c.text;
    EXPECT_EQ(curve.Ys(), c.ys) << c.text;
  }
  qv::SplineCurve curve;
  EXPECT_FALSE(curve.SetText(nullptr));
  EXPECT_TRUE(curve.SetText(L"1;1"));
  EXPECT_TRUE(curve.AppendText(L"2;2"));
  EXPECT_EQ(curve.Xs().size(), 2u);
  EXPECT_TRUE(curve.SetText(L"5;5"));
  EXPECT_EQ(curve.Xs(), std::vector<double>{5});
}

TEST(SplineCurve, AChangeOfPointsRebuildsThePieces) {
  qv::SplineCurve curve = Curve(L"0;0|2;4");
  EXPECT_DOUBLE_EQ(curve.Evaluate(1, kNaN), 2);
  // The curve has already answered as a two-point line, so this checks that nothing kept from that
  // answer survives a new point.
  curve.AddPoint(4, 0);  // now a hump
  EXPECT_NEAR(curve.Evaluate(4, kNaN), 0, 1e-4);
  EXPECT_GT(curve.Evaluate(2, kNaN), 3.99);
  qv::SplineCurve copy(curve);
  EXPECT_NEAR(copy.Evaluate(4, kNaN), 0, 1e-4);
  EXPECT_TRUE(curve.AppendText(L"6;10"));
  EXPECT_NEAR(curve.Evaluate(6, kNaN), 10, 1e-4);
  qv::SplineCurve hump = Curve(L"0;0|2;4|4;0");
  EXPECT_EQ(copy.Evaluate(6, kNaN), hump.Evaluate(6, kNaN));  // the copy keeps its own points
}

TEST(SplineCurve, FallingAbscissasAnswerFromTheExtensionsAlone) {
  // No cubic covers a falling x range, so the pieces give nothing and the
  // left extension is built from the default 0.
  qv::SplineCurve curve = Curve(L"3;0|2;1|1;2");
  EXPECT_EQ(curve.Evaluate(2.5, -1), 0);
  EXPECT_TRUE(std::isfinite(curve.Evaluate(0.5, -1)));
}

TEST(SplineCurve, EqualNeighbouringPointsYieldNaNInsteadOfFailing) {
  qv::SplineCurve curve = Curve(L"0;0|1;1|1;1|2;0");
  EXPECT_TRUE(std::isnan(curve.Evaluate(1.5, -1)));
}

// On this curve (x increasing) plain Newton iteration cycles for ever at
// x = -0.4725: x(t) of the second piece has a flat stretch that throws every
// step back. The search must end and still find the curve's value.
TEST(SplineFunction, ParameterSearchEndsOnACycleAndStillFindsX) {
  // The pieces are built in curve order, because the second takes the end tangent of the first as
  // its start. The first uses points 1 to 3, the second points 2 to 4.
  const Probe firstPiece(qv::SplineFunction::FirstPiece{}, -0.7, 2.4, -0.5, 0.3, -0.4, -2.4);
  const Probe piece(qv::SplineFunction::InnerPiece{}, -0.5, 0.3, -0.4, -2.4, 2.8, -2.4,
                    firstPiece.EndTangentX(), firstPiece.EndTangentY());
  const double x = -0.4725;
  ASSERT_TRUE(piece.Contains(x));
  const double t = piece.FindParameter(x);
  EXPECT_GE(t, 0);
  EXPECT_LE(t, piece.Chord());
  EXPECT_NEAR(piece.XAt(t), x, 1e-6);

  qv::SplineCurve curve = Curve(L"-0.7;2.4|-0.5;0.3|-0.4;-2.4|2.8;-2.4");
  const double y = curve.Evaluate(x, kNaN);
  EXPECT_TRUE(std::isfinite(y));
  EXPECT_DOUBLE_EQ(y, piece.Evaluate(x));
  // Every abscissa of that piece gets an answer.
  for (double at = -0.5; at <= -0.4; at += 0.0005) {
    EXPECT_TRUE(std::isfinite(curve.Evaluate(at, kNaN))) << at;
  }
}

TEST(SplineCurveSet, AddressesTenCurves) {
  qv::SplineCurveSet set;
  // Valid indexes are 0 to 9; with 10 the edits return false and Evaluate gives the default.
  EXPECT_FALSE(set.SetCurve(10, L"1;1"));
  EXPECT_FALSE(set.AppendText(10, L"1;1"));
  EXPECT_FALSE(set.AddPoint(10, 1, 1));
  EXPECT_EQ(set.Evaluate(10, 0, 7), 7);
  EXPECT_TRUE(set.SetCurve(9, L"0;1|1;3"));
  EXPECT_TRUE(set.AddPoint(0, 0, 5));
  // From 1 at x = 0 and 3 at x = 1, the line reaches 5 at x = 2.
  EXPECT_DOUBLE_EQ(set.Evaluate(9, 2, 7), 5);
  EXPECT_EQ(set.Evaluate(0, 2, 7), 5);
  EXPECT_EQ(set.Evaluate(1, 2, 7), 7);  // no points
  EXPECT_TRUE(set.AppendText(9, L"2;0"));
  EXPECT_NEAR(set.Evaluate(9, 2, 7), 0, 1e-4);
  EXPECT_FALSE(set.SetCurve(3, L"1;2||"));
}

}  // namespace
