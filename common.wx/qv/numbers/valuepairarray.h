#pragma once
// Bounded list of (x, y) doubles behind the curves of x/y graphs: when full,
// the oldest pair makes room for the newest.

#include <cstdint>

namespace qv {

struct DoubleValuePair {
  double x;
  double y;
};

// Visitor of DoubleValuePairArray::ForEach; it may change the pair it gets.
class DoubleValuePairProcessor {
 public:
  virtual ~DoubleValuePairProcessor() = default;
  // False stops the walk.
  virtual bool Process(uint32_t index, uint32_t count, DoubleValuePair* pair) = 0;
};

class DoubleValuePairArray {
 public:
  static constexpr uint32_t kDefaultCapacity = 256;

  DoubleValuePairArray() = default;
  // A copy has the other's capacity and pairs, in a block of its own.
  DoubleValuePairArray(const DoubleValuePairArray& other);
  DoubleValuePairArray& operator=(const DoubleValuePairArray& other);
  ~DoubleValuePairArray();

  // Frees the storage; the capacity stays.
  void Clear();
  // Clear, then the new capacity (allocated on the next append).
  void SetCapacity(uint32_t capacity);
  void Swap(DoubleValuePairArray& other);
  // Takes the other's pairs; the other keeps this array's former capacity.
  void TakeFrom(DoubleValuePairArray& other);

  uint32_t Capacity() const { return capacity_; }
  uint32_t Count() const { return count_; }

  // Appends; a full array drops its oldest pair. False only when the
  // capacity is 0 or the storage cannot be allocated.
  bool Append(double x, double y);
  // Inserts as pair 0; a full array drops its last pair, or refuses (false)
  // when refuseWhenFull is set.
  bool PushFront(double x, double y, bool refuseWhenFull);
  // Replaces pair `index`, or appends when index equals the count.
  bool SetPair(uint32_t index, double x, double y);
  bool SetX(uint32_t index, double x);
  bool SetY(uint32_t index, double y);

  // Null when index is not below the count.
  DoubleValuePair* PairAt(uint32_t index);
  const DoubleValuePair* PairAt(uint32_t index) const;
  bool GetPair(uint32_t index, double& x, double& y) const;
  double GetX(uint32_t index, double defaultValue) const;
  double GetY(uint32_t index, double defaultValue) const;
  // x * scale + offset, or the default.
  double GetXScaled(uint32_t index, double scale, double offset, double defaultValue) const;
  double GetYScaled(uint32_t index, double scale, double offset, double defaultValue) const;

  // Over all pairs; the default when there is none. A NaN never replaces the
  // running value, but a NaN in pair 0 stays the result.
  double GetMaxX(double defaultValue) const;
  double GetMinX(double defaultValue) const;
  double GetMaxY(double defaultValue) const;
  double GetMinY(double defaultValue) const;
  // Mean over pairs first..last inclusive (last lowered to count - 1); the
  // default when the range is empty. Note the differing parameter orders.
  double GetMeanX(double defaultValue, uint32_t first, uint32_t last) const;
  double GetMeanY(uint32_t first, uint32_t last, double defaultValue) const;

  void Offset(double dx, double dy);
  void Scale(double sx, double sy);
  // Equal values do not keep their order; NaNs go to the end.
  void SortByX(bool ascending);
  void SortByY(bool ascending);
  // Visits pairs 0, 1, ... in order; false when there is no pair or the
  // processor stopped the walk.
  bool ForEach(DoubleValuePairProcessor& processor);

 private:
  bool EnsureStorage();
  double Extreme(bool ofX, bool maximum, double defaultValue) const;
  double Mean(bool ofX, uint32_t first, uint32_t last, double defaultValue) const;
  void Sort(bool byX, bool ascending);

  DoubleValuePair* data_ = nullptr;
  uint32_t capacity_ = kDefaultCapacity;
  uint32_t count_ = 0;
};

}  // namespace qv
