/*
 * Checks the envelope's answers for a span of rows (minimum, maximum, first and last row with a
 * value) against a plain scan of the same rows. A generated record supplies the rows; the envelope
 * takes them in by appending, and a shared helper then compares both on pseudo-random spans. Row
 * numbers are absolute throughout, so they go on counting from the record's start when leading
 * rows are dropped.
 */
#include "qvx/scope/qvxscopeenvelope.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace {

// A record of two value columns: column 0 with gaps of growing length,
// column 1 empty but for a few rows.
struct Record {
  // Values depend on the absolute index alone, so a record built with a larger `dropped` holds the
  // same values as the tail of a longer one.
  explicit Record(uint32_t rows, uint32_t dropped) : dropped(dropped), cells(static_cast<size_t>(rows) * 3) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    for (uint32_t r = 0; r < rows; ++r) {
      const uint32_t i = r + dropped;
      // The gap at the start of each thousand rows grows by one: 5000 to 5004 are NaN, 5005 has a
      // value.
      const double a = i % 1000 < (i / 1000) % 300 ? nan : std::sin(i * 0.37) * (1 + i % 7);
      const double b = i % 7919 == 0 ? i * 1.0 : nan;
      cells[r * 3] = i;
      // The cells are integers, so the double's bits are copied unconverted.
      std::memcpy(&cells[r * 3 + 1], &a, sizeof a);
      std::memcpy(&cells[r * 3 + 2], &b, sizeof b);
    }
  }
  // The view points into `cells`, so the record must outlive it.
  qvx::ScopeRows Rows() const { return qvx::ScopeRows{cells.data(), dropped, 3}; }
  uint32_t dropped;
  std::vector<int64_t> cells;
};

// Every answer equals that of looking at each row of the span.
void ExpectSpansAsRowByRow(const qvx::ScopeEnvelope& envelope, const qvx::ScopeRows& rows, uint32_t first,
                           uint32_t end) {
  // A fixed seed repeats the same spans on every run.
  uint64_t seed = 12345;
  auto random = [&seed](uint32_t n) {
    seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
    return static_cast<uint32_t>((seed >> 33) % n);
  };
  for (int trial = 0; trial < 400; ++trial) {
    // Even trials take short spans of 0 to 39 rows, odd ones any length; the cap matters when
    // fewer rows remain.
    const uint32_t length = std::min(trial % 2 == 0 ? random(40) : random(end - first + 1), end - first);
    const uint32_t a = first + random(end - first - length + 1);
    const uint32_t b = a + length;
    double mins[2];
    double maxs[2];
    envelope.Summarize(rows, a, b, mins, maxs);
    for (uint32_t k = 0; k < 2; ++k) {
      double lo = std::numeric_limits<double>::infinity();
      double hi = -lo;
      bool any = false;
      uint32_t firstValue = 0;
      uint32_t lastValue = 0;
      for (uint32_t i = a; i < b; ++i) {
        const double v = rows.Value(i, k);
        if (std::isnan(v)) continue;
        lo = std::min(lo, v);
        hi = std::max(hi, v);
        if (!any) firstValue = i;
        lastValue = i;
        any = true;
      }
      // A span without values must give a minimum above its maximum, as the untouched infinities
      // here do.
      ASSERT_EQ(mins[k] <= maxs[k], any) << a << ".." << b << " column " << k;
      if (any) {
        ASSERT_EQ(mins[k], lo) << a << ".." << b;
        ASSERT_EQ(maxs[k], hi) << a << ".." << b;
      }
      uint32_t found = 0;
      ASSERT_EQ(envelope.FirstValue(rows, k, a, b, &found), any) << a << ".." << b;
      if (any) {
        ASSERT_EQ(found, firstValue) << a << ".." << b;
      }
      ASSERT_EQ(envelope.LastValue(rows, k, a, b, &found), any) << a << ".." << b;
      if (any) {
        ASSERT_EQ(found, lastValue) << a << ".." << b;
      }
    }
  }
}

TEST(ScopeEnvelope, EverySpanSummarizesAsItsRowsDo) {
  struct Case {
    uint32_t start;  // the first row's absolute index
    uint32_t rows;
    uint32_t step;   // rows appended at a time
  };
  for (const Case& c : {Case{0, 70000, 70000}, Case{4093, 70001, 1}, Case{70, 5000, 333}, Case{0, 15, 4}}) {
    SCOPED_TRACE(c.start);
    const Record record(c.rows, c.start);
    qvx::ScopeEnvelope envelope;
    envelope.Reset(2, c.start);
    for (uint32_t end = c.start; end < c.start + c.rows;) {
      // The last step is cut short: 15 rows by 4 end at 4, 8, 12, 15.
      end = std::min(end + c.step, c.start + c.rows);
      envelope.Append(record.Rows(), end);
    }
    EXPECT_EQ(envelope.End(), c.start + c.rows);
    ExpectSpansAsRowByRow(envelope, record.Rows(), c.start, c.start + c.rows);
  }
}

// Rows dropped from the record's front (roll mode): spans after them still
// summarize right once the blocks before them are freed.
TEST(ScopeEnvelope, SpansAfterDroppedRowsStayRight) {
  const Record whole(60000, 0);
  qvx::ScopeEnvelope envelope;
  envelope.Reset(2, 0);
  envelope.Append(whole.Rows(), 60000);
  for (uint32_t first : {1000u, 1001u, 40000u, 59990u}) {
    // Drops accumulate on one envelope, so the starts must rise.
    envelope.DropBefore(first);
    const Record rest(60000 - first, first);
    ExpectSpansAsRowByRow(envelope, rest.Rows(), first, 60000);
  }
}

}  // namespace
