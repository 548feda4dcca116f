/*
 * Compares the platform clocks with independent references: the wall clock with time(), and a
 * sleep with the monotonic clock.
 */
#include "platform/clock.h"

#include <gtest/gtest.h>

#include <ctime>

namespace {

TEST(Clock, SystemTimeCountsFrom1601In100ns) {
  // time() and the 1601-based clock must agree to the second.
  const int64_t stamp = qv::platform::SystemTime100ns();
  const int64_t unixSeconds = static_cast<int64_t>(std::time(nullptr));
  // 10,000,000 ticks make a second, and 11644473600 s lie between 1601 and 1970.
  const int64_t fromStamp = stamp / 10000000LL - 11644473600LL;
  EXPECT_LE(std::llabs(fromStamp - unixSeconds), 1);
}

TEST(Clock, SleepWaitsAtLeastTheTimeAsked) {
  const int64_t start = qv::platform::MonotonicNanoseconds();
  qv::platform::SleepMilliseconds(20);
  const int64_t elapsed = qv::platform::MonotonicNanoseconds() - start;
  EXPECT_GE(elapsed, 20 * 1000000LL);
}

}  // namespace
