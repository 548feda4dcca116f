#pragma once
// Helpers of the thread benchmarks: wxWidgets initialised once for the
// process (its threads need it), and the calling thread's CPU time.

#include <time.h>

#include <cstdint>

#include <wx/init.h>

namespace benchsupport {

inline void EnsureWx() {
  static wxInitializer initializer;
  (void)initializer;
}

inline int64_t ThreadCpuNanoseconds() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return static_cast<int64_t>(ts.tv_sec) * 1000000000LL + ts.tv_nsec;
}

}  // namespace benchsupport
