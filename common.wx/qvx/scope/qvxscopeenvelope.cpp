/*
 * Keeps a pyramid of minima and maxima over a growing record and answers range questions from it.
 * Append folds rows into the open block of the lowest level; a full block goes through Close into
 * that level's data and through Fold into the open block above. The queries walk their span with
 * Forward or Backward, taking the largest closed block that fits at each step and reading single
 * rows where none does. Reset has to set the column count first, since without columns Append only
 * moves the end.
 */
#include "qvx/scope/qvxscopeenvelope.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace qvx {

namespace {

// Starting value of a minimum, and negated of a maximum. A real infinity still counts as a value:
// a block of only +inf ends as +inf/+inf, which is not min > max.
constexpr double kNone = std::numeric_limits<double>::infinity();
constexpr int kNoCap = std::numeric_limits<int>::max();

// A pair of min = +inf, max = -inf per column: the summary of no value.
void Empty(double* pairs, uint32_t values) {
  for (uint32_t k = 0; k < values; ++k) {
    pairs[2 * k] = kNone;
    pairs[2 * k + 1] = -kNone;
  }
}

}  // namespace

void ScopeEnvelope::Reset(uint32_t values, uint32_t start) {
  values_ = values;
  end_ = start;
  levels_.clear();
}

void ScopeEnvelope::Append(const ScopeRows& rows, uint32_t end) {
  if (values_ == 0) {
    end_ = std::max(end_, end);
    return;
  }
  if (levels_.empty()) levels_.emplace_back();
  for (uint32_t i = end_; i < end; ++i) {
    // Fetched anew for each row, because Close may add a level and so move the elements of
    // levels_.
    Level& level = levels_[0];
    if (!level.opened) {
      level.open.resize(2 * values_);
      Empty(level.open.data(), values_);
      level.opened = true;
    }
    double* pairs = level.open.data();
    // NaN compares false both ways and so leaves the pair as it is.
    for (uint32_t k = 0; k < values_; ++k) {
      const double v = rows.Value(i, k);
      if (v < pairs[2 * k]) pairs[2 * k] = v;
      if (v > pairs[2 * k + 1]) pairs[2 * k + 1] = v;
    }
    // Row i ends a block when i + 1 is a multiple of 16: row 31 closes block 31 >> 4 = 1.
    if (((i + 1) & ((1u << kShift) - 1)) == 0) Close(0, i >> kShift);
  }
  end_ = std::max(end_, end);
}

// Calls itself upwards when the block is also the last of its parent: row 255 closes block 15 of
// level 0, and as 15 + 1 is a multiple of 16, block 0 of level 1 as well.
void ScopeEnvelope::Close(size_t level, uint64_t number) {
  Level& l = levels_[level];
  const size_t pair = 2 * static_cast<size_t>(values_);
  // Also renumbers a level that DropBefore has emptied.
  if (l.data.empty()) l.base = static_cast<uint32_t>(number);
  l.data.insert(l.data.end(), l.open.begin(), l.open.end());
  ++l.count;
  l.opened = false;
  // The block may be the parent's first, opened by it.
  if (levels_.size() == level + 1) levels_.emplace_back();
  // Goes through levels_ again, as emplace_back may have left l dangling.
  Fold(level + 1, levels_[level].data.data() + levels_[level].data.size() - pair);
  if (((number + 1) & ((1u << kShift) - 1)) == 0) Close(level + 1, number >> kShift);
}

void ScopeEnvelope::Fold(size_t level, const double* pairs) {
  Level& l = levels_[level];
  // The first child is copied outright, so an open block above level 0 needs no Empty.
  if (!l.opened) {
    l.open.assign(pairs, pairs + 2 * values_);
    l.opened = true;
    return;
  }
  for (uint32_t k = 0; k < values_; ++k) {
    if (pairs[2 * k] < l.open[2 * k]) l.open[2 * k] = pairs[2 * k];
    if (pairs[2 * k + 1] > l.open[2 * k + 1]) l.open[2 * k + 1] = pairs[2 * k + 1];
  }
}

void ScopeEnvelope::DropBefore(uint32_t first) {
  if (values_ == 0) return;
  const size_t pair = 2 * static_cast<size_t>(values_);
  for (size_t level = 0; level < levels_.size(); ++level) {
    Level& l = levels_[level];
    const size_t count = l.count;
    // For first = 40 at level 0 this is 2: blocks 0 and 1 end at row 31 or before.
    const uint64_t wholly = first / BlockSize(level);  // blocks below this number end before `first`
    if (wholly <= l.base) continue;
    const size_t freeable = static_cast<size_t>(std::min<uint64_t>(wholly - l.base, count));
    // Erased in halves, so that a record that rolls on costs each block one move.
    if (freeable == 0 || freeable < count / 2) continue;
    l.data.erase(l.data.begin(), l.data.begin() + static_cast<std::ptrdiff_t>(freeable * pair));
    // Moves along with the erased data, so that entry n stays block base + n.
    l.base += static_cast<uint32_t>(freeable);
    l.count -= freeable;
  }
}

// The pointer leads into the level's data and holds only until blocks are next added or freed.
const double* ScopeEnvelope::Block(size_t level, uint64_t number) const {
  if (level >= levels_.size()) return nullptr;
  const Level& l = levels_[level];
  if (number < l.base || number - l.base >= l.count) return nullptr;
  return l.data.data() + static_cast<size_t>(number - l.base) * 2 * values_;
}

// Climbs one level at a time and stops at the first that fails. From i = 256 with b = 1000, blocks
// of 16 and 256 rows fit, but 256 is no multiple of 4096, so the result is level 1.
int ScopeEnvelope::Forward(uint64_t i, uint64_t b, int cap) const {
  int level = -1;
  while (level + 1 < cap && static_cast<size_t>(level + 1) < levels_.size()) {
    const unsigned shift = kShift * static_cast<unsigned>(level + 2);
    const uint64_t size = uint64_t{1} << shift;
    if ((i & (size - 1)) != 0 || i + size > b || Block(static_cast<size_t>(level + 1), i >> shift) == nullptr) break;
    ++level;
  }
  return level;
}

int ScopeEnvelope::Backward(uint64_t a, uint64_t e, int cap) const {
  int level = -1;
  while (level + 1 < cap && static_cast<size_t>(level + 1) < levels_.size()) {
    const unsigned shift = kShift * static_cast<unsigned>(level + 2);
    const uint64_t size = uint64_t{1} << shift;
    // Compares e with a + size because e - size could wrap below zero. The block ending at e has
    // the number before e >> shift: for e = 512 and 256 rows, block 1.
    if ((e & (size - 1)) != 0 || e < a + size || Block(static_cast<size_t>(level + 1), (e >> shift) - 1) == nullptr) {
      break;
    }
    ++level;
  }
  return level;
}

void ScopeEnvelope::Summarize(const ScopeRows& rows, uint32_t a, uint32_t b, double* mins, double* maxs) const {
  for (uint32_t k = 0; k < values_; ++k) {
    mins[k] = kNone;
    maxs[k] = -kNone;
  }
  // With its blocks closed, span [10, 300) takes 6 rows, 17 blocks of 16 and 12 rows: 35 steps for
  // 290 rows.
  uint64_t i = a;
  while (i < b) {
    const int level = Forward(i, b, kNoCap);
    if (level < 0) {
      for (uint32_t k = 0; k < values_; ++k) {
        const double v = rows.Value(static_cast<uint32_t>(i), k);
        if (v < mins[k]) mins[k] = v;
        if (v > maxs[k]) maxs[k] = v;
      }
      ++i;
      continue;
    }
    const unsigned shift = kShift * static_cast<unsigned>(level + 1);
    const uint64_t size = uint64_t{1} << shift;
    const double* pairs = Block(static_cast<size_t>(level), i >> shift);
    for (uint32_t k = 0; k < values_; ++k) {
      if (pairs[2 * k] < mins[k]) mins[k] = pairs[2 * k];
      if (pairs[2 * k + 1] > maxs[k]) maxs[k] = pairs[2 * k + 1];
    }
    i += size;
  }
}

// Skips blocks without a value and descends into the first that has one.
bool ScopeEnvelope::FirstValue(const ScopeRows& rows, uint32_t k, uint32_t a, uint32_t b, uint32_t* found) const {
  uint64_t i = a;
  uint64_t end = b;
  int cap = kNoCap;
  while (i < end) {
    const int level = Forward(i, end, cap);
    if (level < 0) {
      if (!std::isnan(rows.Value(static_cast<uint32_t>(i), k))) {
        *found = static_cast<uint32_t>(i);
        return true;
      }
      ++i;
      continue;
    }
    const unsigned shift = kShift * static_cast<unsigned>(level + 1);
    const uint64_t size = uint64_t{1} << shift;
    const double* pairs = Block(static_cast<size_t>(level), i >> shift);
    if (pairs[2 * k] > pairs[2 * k + 1]) {
      i += size;  // no value in the block
    } else {
      end = i + size;  // the value lies inside: look at its parts
      // Forward now has to answer with a lower level at the same i, so the loop gets on; at cap 0
      // it is down to single rows.
      cap = level;
    }
  }
  return false;
}

// Mirror of FirstValue: works down from b and narrows the start instead of the end.
bool ScopeEnvelope::LastValue(const ScopeRows& rows, uint32_t k, uint32_t a, uint32_t b, uint32_t* found) const {
  uint64_t start = a;
  uint64_t e = b;
  int cap = kNoCap;
  while (e > start) {
    const int level = Backward(start, e, cap);
    if (level < 0) {
      if (!std::isnan(rows.Value(static_cast<uint32_t>(e - 1), k))) {
        *found = static_cast<uint32_t>(e - 1);
        return true;
      }
      --e;
      continue;
    }
    const unsigned shift = kShift * static_cast<unsigned>(level + 1);
    const uint64_t size = uint64_t{1} << shift;
    const double* pairs = Block(static_cast<size_t>(level), (e >> shift) - 1);
    if (pairs[2 * k] > pairs[2 * k + 1]) {
      e -= size;
    } else {
      start = e - size;
      cap = level;
    }
  }
  return false;
}

}  // namespace qvx
