#pragma once
// Benchmarks beside a reference tool: the wall time of each of our runs is
// kept, the tool runs on the same data in the same process run, and the
// ratio of the two medians is reported as a counter (below 1: we are faster).

#include <benchmark/benchmark.h>

#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

namespace benchsupport {

inline double Median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const size_t n = values.size();
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// Wall and CPU times (of the calling thread) of the iterations of a
// benchmark loop: Lap() around the work.
class Laps {
 public:
  template <typename Work>
  void Lap(Work&& work) {
    const double cpu = ThreadCpuSeconds();
    const auto start = std::chrono::steady_clock::now();
    work();
    times_.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    cpuTimes_.push_back(ThreadCpuSeconds() - cpu);
  }
  double Median() const { return benchsupport::Median(times_); }
  double Min() const { return times_.empty() ? 0 : *std::min_element(times_.begin(), times_.end()); }
  double Max() const { return times_.empty() ? 0 : *std::max_element(times_.begin(), times_.end()); }
  double CpuMedian() const { return benchsupport::Median(cpuTimes_); }
  double CpuMin() const { return cpuTimes_.empty() ? 0 : *std::min_element(cpuTimes_.begin(), cpuTimes_.end()); }
  double CpuMax() const { return cpuTimes_.empty() ? 0 : *std::max_element(cpuTimes_.begin(), cpuTimes_.end()); }

 private:
  static double ThreadCpuSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
  }
  std::vector<double> times_;
  std::vector<double> cpuTimes_;
};

// The median wall time of `runs` runs of a shell command; negative when it
// failed or the tool is missing.
inline double MedianCommandSeconds(const std::string& command, int runs = 7) {
  std::vector<double> times;
  for (int i = 0; i < runs; ++i) {
    const auto start = std::chrono::steady_clock::now();
    if (std::system(command.c_str()) != 0) return -1;
    times.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
  return Median(times);
}

// Sets "<name>_ms" (the reference's median) and "x_<name>" (our median over
// the reference's), or skips with an error when the reference failed.
inline void ReportRatio(benchmark::State& state, const Laps& ours, const char* name, double referenceSeconds) {
  if (referenceSeconds <= 0) {
    state.SkipWithError((std::string(name) + " failed or is missing").c_str());
    return;
  }
  state.counters[std::string(name) + "_ms"] = referenceSeconds * 1e3;
  state.counters[std::string("x_") + name] = ours.Median() / referenceSeconds;
}

}  // namespace benchsupport
