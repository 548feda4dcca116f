#pragma once
// Clocks and sleeping.

#include <cstdint>

namespace qv::platform {

// Current UTC time as 100-ns intervals since 1601-01-01 00:00 UTC, the
// epoch and unit of the time stamps that the program stores and exchanges.
int64_t SystemTime100ns();

// Monotonic time in nanoseconds from an arbitrary start; for waits and
// intervals, never for stored time stamps (it does not jump with the clock).
int64_t MonotonicNanoseconds();

// A moment as the calendar of the local time zone shows it, with the
// daylight-saving rule that applied on that date.
struct LocalCalendarTime {
  int year = 0;
  int month = 0;  // 1-12
  int day = 0;    // 1-31
  int hour = 0;
  int minute = 0;
  int second = 0;
  int millisecond = 0;
};

// Converts 100-ns intervals since 1601-01-01 00:00 UTC; false when the time
// lies outside what the C library converts.
bool ToLocalCalendarTime(int64_t time100ns, LocalCalendarTime* local);

// Sleeps at least the given number of milliseconds (0 yields the processor).
void SleepMilliseconds(uint32_t ms);

}  // namespace qv::platform
