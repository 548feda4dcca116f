#pragma once
// Helpers of the thread benchmarks: wxWidgets initialised once for the
// process (its threads need it), the calling thread's CPU time, and the CPU
// time of a whole process's threads.

#include <dirent.h>
#include <sys/types.h>
#include <time.h>

#include <cstdint>
#include <fstream>
#include <string>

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

// The time every thread of `pid` has run so far (the scheduler's count, in
// ns), leaving out the thread `skip` (0: none). Threads that ended are not
// counted: read it before and after work done by threads that live on.
inline int64_t ProcessThreadsCpuNanoseconds(pid_t pid, pid_t skip = 0) {
  const std::string folder = "/proc/" + std::to_string(pid) + "/task";
  DIR* tasks = opendir(folder.c_str());
  if (tasks == nullptr) return 0;
  int64_t total = 0;
  while (const dirent* task = readdir(tasks)) {
    if (task->d_name[0] == '.' || std::stol(task->d_name) == skip) continue;
    std::ifstream stat(folder + "/" + task->d_name + "/schedstat");
    int64_t ran = 0;
    if (stat >> ran) total += ran;
  }
  closedir(tasks);
  return total;
}

}  // namespace benchsupport
