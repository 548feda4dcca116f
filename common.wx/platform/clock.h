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

// Sleeps at least the given number of milliseconds (0 yields the processor).
void SleepMilliseconds(uint32_t ms);

}  // namespace qv::platform
