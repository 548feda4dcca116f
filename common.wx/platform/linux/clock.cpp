#include "platform/clock.h"

#include <sched.h>
#include <time.h>

#include <cerrno>

namespace qv::platform {

namespace {
// Seconds from 1601-01-01 to 1970-01-01 (369 years, 89 of them leap years).
constexpr int64_t kEpochDifferenceSeconds = 11644473600LL;
}  // namespace

int64_t SystemTime100ns() {
  timespec ts{};
  clock_gettime(CLOCK_REALTIME, &ts);
  return (static_cast<int64_t>(ts.tv_sec) + kEpochDifferenceSeconds) * 10000000LL + ts.tv_nsec / 100;
}

int64_t MonotonicNanoseconds() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<int64_t>(ts.tv_sec) * 1000000000LL + ts.tv_nsec;
}

void SleepMilliseconds(uint32_t ms) {
  if (ms == 0) {
    sched_yield();
    return;
  }
  timespec request{static_cast<time_t>(ms / 1000), static_cast<long>(ms % 1000) * 1000000L};
  // Restart after signals with what is left, so the sleep is never shorter.
  while (clock_nanosleep(CLOCK_MONOTONIC, 0, &request, &request) == EINTR) {
  }
}

}  // namespace qv::platform
