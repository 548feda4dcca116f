#pragma once
// Helpers of the thread and queue tests.

#include <cstdint>
#include <functional>

#include "platform/clock.h"

namespace qvtest {

// Polls `condition` every millisecond for at most `ms`; true once it holds.
inline bool WaitFor(const std::function<bool()>& condition, uint32_t ms = 5000) {
  const int64_t deadline = qv::platform::MonotonicNanoseconds() + static_cast<int64_t>(ms) * 1000000LL;
  while (!condition()) {
    if (qv::platform::MonotonicNanoseconds() > deadline) return false;
    qv::platform::SleepMilliseconds(1);
  }
  return true;
}

}  // namespace qvtest
