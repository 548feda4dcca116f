/*
 * Checks a bounded, ordered list of (x, y) pairs: what leaves it when it is full, and what its
 * getters, statistics, sorts and transforms give at the edges. Xs and Ys read an array back
 * through its getters, so that whole columns can be compared at once. ThreeOfThree supplies an
 * array already at its capacity, where the next insertion must drop a pair or be refused. Each
 * test builds its own arrays, so nothing passes from one to the next.
 */
#include "qv/numbers/valuepairarray.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

std::vector<double> Xs(const qv::DoubleValuePairArray& a) {
  std::vector<double> xs;
  // A refused index would show up as -999 in the compared column.
  for (uint32_t i = 0; i < a.Count(); ++i) xs.push_back(a.GetX(i, -999));
  return xs;
}

std::vector<double> Ys(const qv::DoubleValuePairArray& a) {
  std::vector<double> ys;
  for (uint32_t i = 0; i < a.Count(); ++i) ys.push_back(a.GetY(i, -999));
  return ys;
}

qv::DoubleValuePairArray ThreeOfThree() {  // a, b, c = (1,10), (2,20), (3,30)
  qv::DoubleValuePairArray a;
  a.SetCapacity(3);
  for (int i = 1; i <= 3; ++i) a.Append(i, 10 * i);
  return a;
}

TEST(DoubleValuePairArray, AFullArrayDropsItsOldestPair) {
  qv::DoubleValuePairArray a;
  EXPECT_EQ(a.Capacity(), 256u);
  // These are 257 appends into 256 places: (0, 0) is dropped, so index 0 holds 1 and index 255
  // holds 256.
  for (int i = 0; i <= 256; ++i) ASSERT_TRUE(a.Append(i, i));
  EXPECT_EQ(a.Count(), 256u);
  EXPECT_EQ(a.GetX(0, -1), 1);
  EXPECT_EQ(a.GetY(255, -1), 256);

  qv::DoubleValuePairArray b = ThreeOfThree();
  b.Append(4, 40);
  EXPECT_EQ(Xs(b), (std::vector<double>{2, 3, 4}));
  EXPECT_EQ(Ys(b), (std::vector<double>{20, 30, 40}));
}

TEST(DoubleValuePairArray, PushFrontDropsTheLastPairOrRefuses) {
  qv::DoubleValuePairArray a = ThreeOfThree();
  // With false a full array makes room by dropping its last pair, here (3, 30); with true it
  // refuses and stays as it was. The flag has no effect while there is room, as with c below.
  EXPECT_TRUE(a.PushFront(5, 50, false));
  EXPECT_EQ(Xs(a), (std::vector<double>{5, 1, 2}));

  qv::DoubleValuePairArray b = ThreeOfThree();
  EXPECT_FALSE(b.PushFront(5, 50, true));
  EXPECT_EQ(Xs(b), (std::vector<double>{1, 2, 3}));

  qv::DoubleValuePairArray c;
  EXPECT_TRUE(c.PushFront(1, 1, true));
  EXPECT_TRUE(c.PushFront(0, 0, true));
  EXPECT_EQ(Xs(c), (std::vector<double>{0, 1}));
}

TEST(DoubleValuePairArray, CapacityZeroRefusesEveryAppend) {
  qv::DoubleValuePairArray a;
  a.SetCapacity(0);
  EXPECT_FALSE(a.Append(1, 1));
  EXPECT_FALSE(a.PushFront(1, 1, false));
  // Index 0 equals the count, so this would append, and it fails like the other insertions.
  EXPECT_FALSE(a.SetPair(0, 1, 1));
  EXPECT_EQ(a.Count(), 0u);
}

TEST(DoubleValuePairArray, SettersAndGettersCheckTheIndex) {
  qv::DoubleValuePairArray a;
  EXPECT_TRUE(a.SetPair(0, 1, 2));   // index == count appends
  EXPECT_FALSE(a.SetPair(2, 1, 2));  // count + 1
  EXPECT_TRUE(a.SetPair(0, 3, 4));   // replaces
  EXPECT_EQ(a.Count(), 1u);
  EXPECT_TRUE(a.SetX(0, 7));
  EXPECT_TRUE(a.SetY(0, 8));
  EXPECT_FALSE(a.SetX(1, 7));
  EXPECT_FALSE(a.SetY(1, 8));
  double x = 0, y = 0;
  EXPECT_TRUE(a.GetPair(0, x, y));
  EXPECT_EQ(x, 7);
  EXPECT_EQ(y, 8);
  EXPECT_FALSE(a.GetPair(1, x, y));
  EXPECT_EQ(a.PairAt(1), nullptr);
  EXPECT_EQ(a.GetX(1, -5), -5);
  // The scaled getters multiply first, then add: 7 * 2 + 1 = 15 and 8 * 0.5 - 1 = 3. For a bad
  // index the default comes back unscaled.
  EXPECT_EQ(a.GetXScaled(0, 2, 1, -5), 15);
  EXPECT_EQ(a.GetYScaled(0, 0.5, -1, -5), 3);
  EXPECT_EQ(a.GetYScaled(3, 0.5, -1, -5), -5);
}

TEST(DoubleValuePairArray, StatisticsOfAnEmptyArrayGiveTheDefault) {
  const qv::DoubleValuePairArray a;
  EXPECT_EQ(a.GetMaxX(-1), -1);
  EXPECT_EQ(a.GetMinY(-1), -1);
  EXPECT_EQ(a.GetMeanY(0, 10, -1), -1);
  // GetMeanX takes the default as its first argument, GetMeanY as its last; swapping them still
  // compiles.
  EXPECT_EQ(a.GetMeanX(-1, 0, 10), -1);
}

TEST(DoubleValuePairArray, MeanClipsTheLastIndex) {
  qv::DoubleValuePairArray a;
  for (int i = 0; i < 5; ++i) a.Append(10 * i, i);
  EXPECT_DOUBLE_EQ(a.GetMeanY(2, 100, -1), 3.0);  // pairs 2, 3, 4
  EXPECT_EQ(a.GetMeanY(4, 2, -1), -1);
  EXPECT_EQ(a.GetMeanY(5, 100, -1), -1);  // first beyond the pairs
  // Both indexes are included: (0 + 10) / 2 = 5.
  EXPECT_DOUBLE_EQ(a.GetMeanX(-1, 0, 1), 5.0);
}

TEST(DoubleValuePairArray, ExtremesSkipNaNButKeepANaNInPairZero) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  qv::DoubleValuePairArray a;
  a.Append(1, 5);
  a.Append(nan, -2);
  a.Append(3, nan);
  EXPECT_EQ(a.GetMaxX(0), 3);
  EXPECT_EQ(a.GetMinX(0), 1);
  EXPECT_EQ(a.GetMinY(0), -2);
  EXPECT_EQ(a.GetMaxY(0), 5);
  qv::DoubleValuePairArray b;
  b.Append(nan, 0);
  b.Append(4, 0);
  // Every comparison with NaN is false, so the 4 that follows cannot displace it.
  EXPECT_TRUE(std::isnan(b.GetMaxX(0)));
}

TEST(DoubleValuePairArray, SortsByEitherCoordinate) {
  qv::DoubleValuePairArray a;
  a.Append(1, 9);
  a.Append(3, 7);
  a.Append(2, 8);
  a.SortByX(true);
  EXPECT_EQ(Xs(a), (std::vector<double>{1, 2, 3}));
  EXPECT_EQ(Ys(a), (std::vector<double>{9, 8, 7}));  // pairs stay together
  a.SortByY(true);
  EXPECT_EQ(Ys(a), (std::vector<double>{7, 8, 9}));
  a.SortByY(false);
  EXPECT_EQ(Ys(a), (std::vector<double>{9, 8, 7}));
}

TEST(DoubleValuePairArray, SortingManyNaNsAndEqualValuesStaysInBounds) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  qv::DoubleValuePairArray a;
  a.SetCapacity(1000);
  // Every third x is NaN, 334 in all, and the others repeat 0 to 6. A plain < on such values is no
  // strict weak ordering, and std::sort may then run outside its range.
  for (int i = 0; i < 1000; ++i) a.Append(i % 3 == 0 ? nan : (i % 7), i);
  a.SortByX(false);
  EXPECT_EQ(a.Count(), 1000u);
  EXPECT_EQ(a.GetX(0, -1), 6);
  EXPECT_TRUE(std::isnan(a.GetX(999, -1)));
  for (uint32_t i = 1; i < 1000; ++i) {
    const double prev = a.GetX(i - 1, 0), cur = a.GetX(i, 0);
    if (!std::isnan(cur)) {
      // A number after a NaN would fail here too, so the loop also proves that the NaNs all stand
      // at the end.
      ASSERT_GE(prev, cur);
    }
  }
}

TEST(DoubleValuePairArray, TransformsChangeEveryPair) {
  qv::DoubleValuePairArray a = ThreeOfThree();
  a.Offset(1, -10);
  // The order matters: (1 + 1) * 2 = 4, whereas scaling first would give 3.
  a.Scale(2, 0.5);
  EXPECT_EQ(Xs(a), (std::vector<double>{4, 6, 8}));
  EXPECT_EQ(Ys(a), (std::vector<double>{0, 5, 10}));
}

TEST(DoubleValuePairArray, ForEachVisitsInOrderAndStopsOnFalse) {
  struct Doubler : qv::DoubleValuePairProcessor {
    uint32_t stopAt;
    std::vector<uint32_t> seen;
    explicit Doubler(uint32_t stop) : stopAt(stop) {}
    bool Process(uint32_t index, uint32_t count, qv::DoubleValuePair* pair) override {
      seen.push_back(index);
      EXPECT_EQ(count, 3u);
      // The pointer leads to the stored pair, so the doubling stays in the array.
      pair->y *= 2;
      return index != stopAt;
    }
  };
  qv::DoubleValuePairArray a = ThreeOfThree();
  Doubler all(99);
  EXPECT_TRUE(a.ForEach(all));
  EXPECT_EQ(all.seen, (std::vector<uint32_t>{0, 1, 2}));
  EXPECT_EQ(Ys(a), (std::vector<double>{20, 40, 60}));
  // Pair 1 is still processed before its false ends the walk, hence two indexes seen.
  Doubler stop(1);
  EXPECT_FALSE(a.ForEach(stop));
  EXPECT_EQ(stop.seen, (std::vector<uint32_t>{0, 1}));

  qv::DoubleValuePairArray empty;
  Doubler none(99);
  // An empty array gives false although no pair was refused.
  EXPECT_FALSE(empty.ForEach(none));
  EXPECT_TRUE(none.seen.empty());
}

TEST(DoubleValuePairArray, CopySwapAndTakeFrom) {
  qv::DoubleValuePairArray a = ThreeOfThree();
  qv::DoubleValuePairArray copy(a);
  copy.SetX(0, 100);
  EXPECT_EQ(a.GetX(0, -1), 1);
  EXPECT_EQ(copy.Capacity(), 3u);

  qv::DoubleValuePairArray other;  // capacity 256, no pairs
  other.Append(9, 9);
  other.Swap(a);
  EXPECT_EQ(other.Count(), 3u);
  EXPECT_EQ(a.Capacity(), 256u);
  EXPECT_EQ(a.GetX(0, -1), 9);

  qv::DoubleValuePairArray taker;
  taker.SetCapacity(10);
  taker.TakeFrom(other);
  EXPECT_EQ(Xs(taker), (std::vector<double>{1, 2, 3}));
  EXPECT_EQ(other.Count(), 0u);
  // The capacities change hands as well: other is left with the taker's 10 and no pairs.
  EXPECT_EQ(other.Capacity(), 10u);

  qv::DoubleValuePairArray assigned;
  assigned = taker;
  EXPECT_EQ(Xs(assigned), (std::vector<double>{1, 2, 3}));
  const qv::DoubleValuePairArray& self = assigned;
  // Assigning an array to itself must not release the pairs before they are copied.
  assigned = self;
  EXPECT_EQ(assigned.Count(), 3u);
  assigned.Clear();
  EXPECT_EQ(assigned.Count(), 0u);
  EXPECT_EQ(assigned.Capacity(), 3u);
}

}  // namespace
