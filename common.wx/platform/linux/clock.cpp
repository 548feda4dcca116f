/*
 * Reads the system clocks, sleeps, and turns stored 100-ns time stamps into local calendar fields.
 */
#include "platform/clock.h"

#include <sched.h>
#include <time.h>

#include <cerrno>
#include <ctime>

namespace qv::platform {

namespace {
// Seconds from 1601-01-01 to 1970-01-01 (369 years, 89 of them leap years).
constexpr int64_t kEpochDifferenceSeconds = 11644473600LL;
}  // namespace

int64_t SystemTime100ns() {
  timespec ts{};
  clock_gettime(CLOCK_REALTIME, &ts);
  // The Unix epoch itself, with both fields 0, gives 116444736000000000.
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
  // Split because tv_nsec must stay below one second: 2500 ms becomes 2 s and 500000000 ns.
  timespec request{static_cast<time_t>(ms / 1000), static_cast<long>(ms % 1000) * 1000000L};
  // Restart after signals with what is left, so the sleep is never shorter.
  while (clock_nanosleep(CLOCK_MONOTONIC, 0, &request, &request) == EINTR) {
  }
}

bool ToLocalCalendarTime(int64_t time100ns, LocalCalendarTime* local) {
  constexpr int64_t kTicksPerSecond = 10000000;
  if (local == nullptr || time100ns < 0) return false;
  // Moments before 1970 come out as negative seconds, which localtime_r accepts. Negative input
  // was refused above, so the division never has to round a negative count.
  const std::time_t seconds = static_cast<std::time_t>(time100ns / kTicksPerSecond - kEpochDifferenceSeconds);
  std::tm tm{};
  if (localtime_r(&seconds, &tm) == nullptr) return false;
  local->year = tm.tm_year + 1900;
  local->month = tm.tm_mon + 1;
  local->day = tm.tm_mday;
  local->hour = tm.tm_hour;
  local->minute = tm.tm_min;
  local->second = tm.tm_sec;
  // A millisecond is 10000 ticks: a remainder of 1234567 ticks gives 123.
  local->millisecond = static_cast<int>(time100ns % kTicksPerSecond / 10000);
  return true;
}

}  // namespace qv::platform
