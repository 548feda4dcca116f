// Communication-thread costs: how fast an idle thread starts on posted work,
// what an idle thread costs, and what posting a long id list costs.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <memory>
#include <vector>


#include "platform/clock.h"
#include "support/threadclock.h"
#include "platform/event.h"
#include "qvx/threads/qvxdevicecomthread.h"

namespace {

using benchsupport::EnsureWx;
using benchsupport::ThreadCpuNanoseconds;

// Notes when its work started on the thread.
struct Arrival {
  std::atomic<int64_t> at{0};
  std::unique_ptr<qv::platform::AutoResetEvent> done = qv::platform::AutoResetEvent::Create();
  void Mark() {
    at.store(qv::platform::MonotonicNanoseconds(), std::memory_order_release);
    done->Set();
  }
};

class TimedCommand : public qvx::ThreadCommandProcessor {
 public:
  explicit TimedCommand(Arrival* arrival) : arrival_(arrival) {}
  void Execute(qvx::DeviceComThread*) override { arrival_->Mark(); }

 private:
  Arrival* arrival_;
};

class BenchThread : public qvx::DeviceComThread {
 public:
  explicit BenchThread(Arrival* arrival) : arrival_(arrival) {}
  ~BenchThread() override { StopAndWaitForEnd(); }
  bool HandleValue(uint32_t) override {
    arrival_->Mark();
    return true;
  }
  int64_t cpuAtStart = 0;
  std::atomic<int64_t> cpuUsed{0};

 protected:
  void OnThreadStart() override { cpuAtStart = ThreadCpuNanoseconds(); }
  void OnThreadExit() override { cpuUsed = ThreadCpuNanoseconds() - cpuAtStart; }

 private:
  Arrival* arrival_;
};

// Waits until the thread sleeps in its wait: registered as a waiter, then a
// little longer so that it is asleep in the kernel, not about to be.
void WaitUntilAsleep(BenchThread& thread) {
  while (!thread.IsWaiting()) qv::platform::SleepMilliseconds(0);
  qv::platform::SleepMilliseconds(1);
}

void ReportPercentiles(benchmark::State& state, std::vector<int64_t>& samples) {
  if (samples.empty()) return;
  std::sort(samples.begin(), samples.end());
  auto at = [&](double q) { return static_cast<double>(samples[static_cast<size_t>(q * (samples.size() - 1))]) / 1000.0; };
  state.counters["p50_us"] = at(0.50);
  state.counters["p99_us"] = at(0.99);
  state.counters["max_us"] = at(1.0);
}

template <typename Post>
void MeasureLatency(benchmark::State& state, Post post) {
  EnsureWx();
  Arrival arrival;
  BenchThread thread(&arrival);
  if (thread.Start() != 0) {
    state.SkipWithError("thread did not start");
    return;
  }
  std::vector<int64_t> samples;
  for (auto _ : state) {
    WaitUntilAsleep(thread);
    const int64_t posted = qv::platform::MonotonicNanoseconds();
    post(thread, arrival);
    arrival.done->Wait();
    const int64_t latency = arrival.at.load(std::memory_order_acquire) - posted;
    samples.push_back(latency);
    state.SetIterationTime(static_cast<double>(latency) / 1e9);
  }
  thread.RequestStop();
  thread.WaitWhileRunning(50, 10);
  ReportPercentiles(state, samples);
}

// From PostCommand to the start of the command's Execute on an idle thread.
void BM_CommandPostToExecute(benchmark::State& state) {
  MeasureLatency(state, [](BenchThread& thread, Arrival& arrival) {
    qvx::CommandPtr command = std::make_unique<TimedCommand>(&arrival);
    thread.PostCommand(command, 50);
  });
}
BENCHMARK(BM_CommandPostToExecute)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(500);

// From PostValue to HandleValue on an idle thread.
void BM_IdPostToRead(benchmark::State& state) {
  MeasureLatency(state, [](BenchThread& thread, Arrival&) { thread.PostValue(0x20001, qvx::DeviceComThread::kQueueB, 50); });
}
BENCHMARK(BM_IdPostToRead)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(500);

// CPU time of a started thread with nothing to do, per second of idling.
// QV_BENCH_IDLE_SECONDS sets the length of the run (default 1 s).
void BM_IdleThreadCpu(benchmark::State& state) {
  EnsureWx();
  const char* env = std::getenv("QV_BENCH_IDLE_SECONDS");
  const int seconds = env ? std::max(1, std::atoi(env)) : 1;
  double cpuPerSecond = 0;
  for (auto _ : state) {
    Arrival arrival;
    BenchThread thread(&arrival);
    if (thread.Start() != 0) {
      state.SkipWithError("thread did not start");
      return;
    }
    qv::platform::SleepMilliseconds(static_cast<uint32_t>(seconds) * 1000);
    thread.RequestStop();
    thread.WaitWhileRunning(50, 10);
    cpuPerSecond = static_cast<double>(thread.cpuUsed.load()) / 1000.0 / seconds;
  }
  state.counters["cpu_us_per_s"] = cpuPerSecond;
  state.counters["idle_s"] = seconds;
}
BENCHMARK(BM_IdleThreadCpu)->Iterations(1)->Unit(benchmark::kMillisecond);

// PostValues of 2048 ids into an empty queue (each id locks, checks for a
// duplicate, appends and signals).
void BM_Post2048Ids(benchmark::State& state) {
  EnsureWx();
  Arrival arrival;
  BenchThread thread(&arrival);  // not started: the ids stay queued
  std::vector<uint32_t> ids(2048);
  for (uint32_t i = 0; i < ids.size(); ++i) ids[i] = 0x20000 + i;
  for (auto _ : state) {
    benchmark::DoNotOptimize(thread.PostValues(ids, qvx::DeviceComThread::kQueueB, 50));
    state.PauseTiming();
    thread.ClearQueues();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(ids.size()));
}
BENCHMARK(BM_Post2048Ids)->Unit(benchmark::kMicrosecond);

}  // namespace
