#pragma once
// Summaries of an oscilloscope record for drawing: per value column the
// smallest and largest value of every block of 16 rows, of every 16 such
// blocks (256 rows), and so on up, kept while rows are appended. The range of
// values of any span of rows then costs a few dozen steps, however many rows
// it holds, so a diagram recomputed for a new time axis or scale reads a few
// summaries per pixel column instead of every sample.
//
// Rows are addressed by their absolute index in the record (qv::ScopeRawData);
// a block covers the rows whose index divided by its size is its number. Only
// blocks whose rows were all appended since the last Reset are summarized,
// and a span asks only for blocks that lie wholly inside it, so rows dropped
// from the record's front (roll mode) never count once the span starts after
// them. NaN (an empty cell) counts as no value.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace qvx {

// The rows of a linear record: absolute row i lies at cells + (i - dropped) x
// stride, its time stamp in cell 0 and value column k in cell 1 + k.
struct ScopeRows {
  const int64_t* cells = nullptr;
  uint32_t dropped = 0;
  size_t stride = 1;

  const int64_t* Row(uint32_t i) const { return cells + static_cast<size_t>(i - dropped) * stride; }
  int64_t Stamp(uint32_t i) const { return Row(i)[0]; }
  double Value(uint32_t i, uint32_t k) const {
    double v;
    std::memcpy(&v, Row(i) + 1 + k, sizeof v);
    return v;
  }
};

class ScopeEnvelope {
 public:
  // Forgets every row; rows of `values` value columns follow, the first of
  // them at absolute index `start`.
  void Reset(uint32_t values, uint32_t start);
  // Summarizes rows [End(), end) of the record.
  void Append(const ScopeRows& rows, uint32_t end);
  // One past the last row appended.
  uint32_t End() const { return end_; }
  // Frees the blocks that lie wholly before row `first` (the record's oldest).
  void DropBefore(uint32_t first);

  // The smallest and largest value of each value column over rows [a, b),
  // all appended; min > max for a column without a value there.
  void Summarize(const ScopeRows& rows, uint32_t a, uint32_t b, double* mins, double* maxs) const;
  // The first (last) row of [a, b) with a value in column k; false without one.
  bool FirstValue(const ScopeRows& rows, uint32_t k, uint32_t a, uint32_t b, uint32_t* found) const;
  bool LastValue(const ScopeRows& rows, uint32_t k, uint32_t a, uint32_t b, uint32_t* found) const;

  static constexpr unsigned kShift = 4;  // 16 rows or blocks per block

 private:
  struct Level {
    uint32_t base = 0;         // number of the first block kept
    size_t count = 0;          // blocks kept
    std::vector<double> data;  // per block and column its min and max
    std::vector<double> open;  // the block being filled
    bool opened = false;
  };

  static uint64_t BlockSize(size_t level) { return uint64_t{1} << (kShift * (level + 1)); }
  // The block's min/max pairs, null when it is not summarized (not complete
  // or freed).
  const double* Block(size_t level, uint64_t number) const;
  void Close(size_t level, uint64_t number);
  void Fold(size_t level, const double* pairs);
  // The largest summarized block that starts at i and ends at or before b
  // (forward), or ends at e and starts at or after a (backward), below level
  // `cap`; -1 for a single row.
  int Forward(uint64_t i, uint64_t b, int cap) const;
  int Backward(uint64_t a, uint64_t e, int cap) const;

  uint32_t values_ = 0;
  uint32_t end_ = 0;
  std::vector<Level> levels_;
};

}  // namespace qvx
