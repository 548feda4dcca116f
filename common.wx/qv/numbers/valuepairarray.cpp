/*
 * Keeps a bounded series of x/y pairs in a single heap block that holds capacity_ pairs and is
 * allocated at the first insertion. Once the series is full, Append discards the first pair and
 * PushFront the last, so a long-running series keeps a window of fixed size. Single-pair access
 * goes through PairAt, whose null result becomes false or the caller's default. Scans, sorting and
 * ForEach work on the block directly and rely on count_ never exceeding capacity_.
 */
#include "qv/numbers/valuepairarray.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace qv {

// Depends on data_ already being null, since the assignment starts by freeing it.
DoubleValuePairArray::DoubleValuePairArray(const DoubleValuePairArray& other) { *this = other; }

// If the allocation fails, the target is left empty but with the source's capacity, and a later
// insertion tries to allocate again.
DoubleValuePairArray& DoubleValuePairArray::operator=(const DoubleValuePairArray& other) {
  if (this == &other) return *this;
  Clear();
  capacity_ = other.capacity_;
  if (other.data_ != nullptr && other.capacity_ > 0 && EnsureStorage()) {
    // Pairs beyond the count are undefined; only the valid ones are copied.
    if (other.count_ > 0) {
      std::memcpy(data_, other.data_, sizeof(DoubleValuePair) * other.count_);
    }
    count_ = other.count_;
  }
  return *this;
}

DoubleValuePairArray::~DoubleValuePairArray() { Clear(); }

// Leaves capacity_ alone, so the array can be refilled and allocates a block of the same size
// again.
void DoubleValuePairArray::Clear() {
  std::free(data_);
  data_ = nullptr;
  count_ = 0;
}

// The pairs go even when the capacity stays the same. The old block must be freed first, because
// the insertions take capacity_ as the size of the existing block.
void DoubleValuePairArray::SetCapacity(uint32_t capacity) {
  Clear();
  capacity_ = capacity;
}

void DoubleValuePairArray::Swap(DoubleValuePairArray& other) {
  std::swap(data_, other.data_);
  std::swap(capacity_, other.capacity_);
  std::swap(count_, other.count_);
}

// After the swap, other holds this array's former block, which Clear frees; other also keeps this
// array's former capacity.
void DoubleValuePairArray::TakeFrom(DoubleValuePairArray& other) {
  Swap(other);
  other.Clear();
}

bool DoubleValuePairArray::EnsureStorage() {
  if (data_ != nullptr) return true;
  if (capacity_ == 0) return false;
  data_ = static_cast<DoubleValuePair*>(std::malloc(sizeof(DoubleValuePair) * capacity_));
  return data_ != nullptr;
}

bool DoubleValuePairArray::Append(double x, double y) {
  if (!EnsureStorage()) return false;
  if (count_ == capacity_) {
    // With capacity 3 and pairs A B C, appending D moves B and C down and gives B C D. Each append
    // to a full array therefore shifts the whole block.
    std::memmove(data_, data_ + 1, sizeof(DoubleValuePair) * (capacity_ - 1));
    --count_;
  }
  data_[count_++] = DoubleValuePair{x, y};
  return true;
}

bool DoubleValuePairArray::PushFront(double x, double y, bool refuseWhenFull) {
  if (!EnsureStorage()) return false;
  if (count_ == capacity_) {
    if (refuseWhenFull) return false;
    // Dropping the last pair before the shift keeps the memmove inside the block: A B C at
    // capacity 3 becomes D A B.
    count_ = capacity_ - 1;
  }
  std::memmove(data_ + 1, data_, sizeof(DoubleValuePair) * count_);
  data_[0] = DoubleValuePair{x, y};
  ++count_;
  return true;
}

bool DoubleValuePairArray::SetPair(uint32_t index, double x, double y) {
  // On a full array this append shifts the pairs, so with 3 of 3 in use, index 3 ends up at index
  // 2.
  if (index == count_) return Append(x, y);
  DoubleValuePair* pair = PairAt(index);
  if (pair == nullptr) return false;
  *pair = DoubleValuePair{x, y};
  return true;
}

bool DoubleValuePairArray::SetX(uint32_t index, double x) {
  DoubleValuePair* pair = PairAt(index);
  if (pair == nullptr) return false;
  pair->x = x;
  return true;
}

bool DoubleValuePairArray::SetY(uint32_t index, double y) {
  DoubleValuePair* pair = PairAt(index);
  if (pair == nullptr) return false;
  pair->y = y;
  return true;
}

// The pointer lasts only until the block is freed, and insertions or sorting can put another pair
// behind it.
DoubleValuePair* DoubleValuePairArray::PairAt(uint32_t index) {
  return data_ != nullptr && index < count_ ? data_ + index : nullptr;
}

const DoubleValuePair* DoubleValuePairArray::PairAt(uint32_t index) const {
  return data_ != nullptr && index < count_ ? data_ + index : nullptr;
}

bool DoubleValuePairArray::GetPair(uint32_t index, double& x, double& y) const {
  const DoubleValuePair* pair = PairAt(index);
  if (pair == nullptr) return false;
  x = pair->x;
  y = pair->y;
  return true;
}

double DoubleValuePairArray::GetX(uint32_t index, double defaultValue) const {
  const DoubleValuePair* pair = PairAt(index);
  return pair ? pair->x : defaultValue;
}

double DoubleValuePairArray::GetY(uint32_t index, double defaultValue) const {
  const DoubleValuePair* pair = PairAt(index);
  return pair ? pair->y : defaultValue;
}

double DoubleValuePairArray::GetXScaled(uint32_t index, double scale, double offset,
                                        double defaultValue) const {
  const DoubleValuePair* pair = PairAt(index);
  return pair ? pair->x * scale + offset : defaultValue;
}

double DoubleValuePairArray::GetYScaled(uint32_t index, double scale, double offset,
                                        double defaultValue) const {
  const DoubleValuePair* pair = PairAt(index);
  return pair ? pair->y * scale + offset : defaultValue;
}

double DoubleValuePairArray::Extreme(bool ofX, bool maximum, double defaultValue) const {
  if (data_ == nullptr || count_ == 0) return defaultValue;
  // Starting from the first pair instead of zero keeps the maximum of -5 and -2 at -2.
  double result = ofX ? data_[0].x : data_[0].y;
  for (uint32_t i = 1; i < count_; ++i) {
    const double v = ofX ? data_[i].x : data_[i].y;
    if (maximum ? v > result : v < result) result = v;
  }
  return result;
}

double DoubleValuePairArray::GetMaxX(double defaultValue) const {
  return Extreme(true, true, defaultValue);
}
double DoubleValuePairArray::GetMinX(double defaultValue) const {
  return Extreme(true, false, defaultValue);
}
double DoubleValuePairArray::GetMaxY(double defaultValue) const {
  return Extreme(false, true, defaultValue);
}
double DoubleValuePairArray::GetMinY(double defaultValue) const {
  return Extreme(false, false, defaultValue);
}

double DoubleValuePairArray::Mean(bool ofX, uint32_t first, uint32_t last,
                                  double defaultValue) const {
  if (data_ == nullptr || count_ == 0) return defaultValue;
  // last is inclusive and may lie past the end: with 5 pairs, 2 to 100 averages indexes 2 to 4 and
  // divides by 3. A first of 7 then exceeds last and gives the default.
  if (last > count_ - 1) last = count_ - 1;
  if (last < first) return defaultValue;
  double sum = 0.0;
  for (uint32_t i = first; i <= last; ++i) sum += ofX ? data_[i].x : data_[i].y;
  return sum / (static_cast<double>(last - first) + 1.0);
}

// Takes the default first, while GetMeanY takes it last; numeric arguments convert implicitly, so
// a mixed-up order still compiles.
double DoubleValuePairArray::GetMeanX(double defaultValue, uint32_t first, uint32_t last) const {
  return Mean(true, first, last, defaultValue);
}

double DoubleValuePairArray::GetMeanY(uint32_t first, uint32_t last, double defaultValue) const {
  return Mean(false, first, last, defaultValue);
}

void DoubleValuePairArray::Offset(double dx, double dy) {
  for (uint32_t i = 0; data_ != nullptr && i < count_; ++i) {
    data_[i].x += dx;
    data_[i].y += dy;
  }
}

void DoubleValuePairArray::Scale(double sx, double sy) {
  for (uint32_t i = 0; data_ != nullptr && i < count_; ++i) {
    data_[i].x *= sx;
    data_[i].y *= sy;
  }
}

void DoubleValuePairArray::Sort(bool byX, bool ascending) {
  if (data_ == nullptr || count_ < 2) return;
  // A strict weak order even with NaNs (they sort last), so that values from
  // a device can never break the sort.
  auto before = [byX, ascending](const DoubleValuePair& a, const DoubleValuePair& b) {
    const double va = byX ? a.x : a.y;
    const double vb = byX ? b.x : b.y;
    // Testing va first makes two NaNs compare false both ways, so they count as equal. Both tests
    // precede the direction, which keeps NaNs last in descending order too.
    if (std::isnan(va)) return false;
    if (std::isnan(vb)) return true;
    return ascending ? va < vb : va > vb;
  };
  std::sort(data_, data_ + count_, before);
}

void DoubleValuePairArray::SortByX(bool ascending) { Sort(true, ascending); }
void DoubleValuePairArray::SortByY(bool ascending) { Sort(false, ascending); }

// False means either an empty array or a processor that stopped early; in the latter case the
// pairs before the stop have already been processed.
bool DoubleValuePairArray::ForEach(DoubleValuePairProcessor& processor) {
  if (data_ == nullptr || count_ == 0) return false;
  for (uint32_t i = 0; i < count_; ++i) {
    if (!processor.Process(i, count_, data_ + i)) return false;
  }
  return true;
}

}  // namespace qv
