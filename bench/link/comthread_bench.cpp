// The main family's communication thread at work: how fast a running thread
// starts on a posted command, and PC-side oscilloscope sampling at 20 ms
// against the simulated drive and against the drive emulator over a
// 38400-baud pseudo-terminal and over TCP, alone and while the status windows
// poll their values: the share of samples taken on time (within 2 ms of the
// period grid, and the share of grid slots that got their sample within one
// period), how late the samples came (p50/p99), the jitter of their times,
// and the thread's CPU time while sampling and while idle; with the status
// windows, also how many of their values were read while the recording ran
// (status_reads_per_s, values read while the thread sampled: the windows ask
// for 20 ids, 19 of them twice a second).
//
// QV_BENCH_SCOPE_SECONDS sets the length of each recording (default 2 s).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <cstdlib>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>


#include "emulatorprocess.h"
#include "link/threads/zelmorcomthread.h"
#include "link/simulator/zelmorsimulator.h"
#include "platform/clock.h"
#include "support/threadclock.h"
#include "platform/event.h"
#include "qv/numbers/scoperawdata.h"

namespace {

constexpr uint32_t kPeriodMs = 20;
constexpr int kComPort = 9;
constexpr int kBaudRate = 38400;
// A sample counts as on time within 2 ms of its slot on the period grid.
constexpr double kOnTimeMs = 2.0;

using benchsupport::EnsureWx;
using benchsupport::ThreadCpuNanoseconds;

uint32_t RecordingSeconds() {
  const char* env = std::getenv("QV_BENCH_SCOPE_SECONDS");
  return env ? static_cast<uint32_t>(std::max(1, std::atoi(env))) : 2;
}

// Runs a function on the communication thread and lets the caller wait for it.
class Call : public qvx::ThreadCommandProcessor {
 public:
  Call(std::function<void(ZelmorComThread&)> work, qv::platform::AutoResetEvent* done)
      : work_(std::move(work)), done_(done) {}
  void Execute(qvx::DeviceComThread* thread) override {
    work_(*static_cast<ZelmorComThread*>(thread));
    if (done_) done_->Set();
  }

 private:
  std::function<void(ZelmorComThread&)> work_;
  qv::platform::AutoResetEvent* done_;
};

bool RunOnThread(ZelmorComThread& thread, std::function<void(ZelmorComThread&)> work) {
  auto done = qv::platform::AutoResetEvent::Create();
  qvx::CommandPtr command = std::make_unique<Call>(std::move(work), done.get());
  if (!thread.PostCommand(command, 50)) return false;
  return done->Wait(30000);
}

void ReportPercentiles(benchmark::State& state, std::vector<double>& values, const char* prefix) {
  if (values.empty()) return;
  std::sort(values.begin(), values.end());
  auto at = [&](double q) { return values[static_cast<size_t>(q * static_cast<double>(values.size() - 1))]; };
  state.counters[std::string(prefix) + "p50"] = at(0.50);
  state.counters[std::string(prefix) + "p99"] = at(0.99);
}

// The reference of the wake-up: a bare thread that waits on a condition
// variable, woken by the same kind of post after the same pause; the
// latency from the post to the thread running, in microseconds per round.
std::vector<double> BareConditionVariableWakeUps(size_t rounds) {
  std::mutex mutex;
  std::condition_variable wake;
  bool posted = false, stop = false;
  std::atomic<bool> waiting{false};
  std::atomic<int64_t> arrived{0};
  std::thread waiter([&] {
    std::unique_lock<std::mutex> lock(mutex);
    for (;;) {
      waiting.store(true, std::memory_order_release);
      wake.wait(lock, [&] { return posted || stop; });
      if (stop) return;
      posted = false;
      arrived.store(qv::platform::MonotonicNanoseconds(), std::memory_order_release);
    }
  });
  std::vector<double> latencies;
  for (size_t i = 0; i < rounds; ++i) {
    while (!waiting.load(std::memory_order_acquire)) qv::platform::SleepMilliseconds(0);
    qv::platform::SleepMilliseconds(1);
    waiting.store(false, std::memory_order_relaxed);
    arrived.store(0, std::memory_order_relaxed);
    const int64_t start = qv::platform::MonotonicNanoseconds();
    {
      std::lock_guard<std::mutex> lock(mutex);
      posted = true;
    }
    wake.notify_one();
    int64_t at = 0;
    while ((at = arrived.load(std::memory_order_acquire)) == 0) std::this_thread::yield();
    latencies.push_back(static_cast<double>(at - start) / 1000.0);
  }
  {
    std::lock_guard<std::mutex> lock(mutex);
    stop = true;
  }
  wake.notify_one();
  waiter.join();
  return latencies;
}

double MedianOf(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// From PostCommand to the start of the command on a running, idle thread
// (connected to the simulated drive, so the loop is the real one), beside a
// bare condition variable in the same run (x_condition_variable: our median
// over its median).
void BM_CommandPostToExecuteOnARunningThread(benchmark::State& state) {
  EnsureWx();
  ZelmorSimulator::Get();  // made on the main thread, as a simulator document does
  ZelmorComThread thread;
  if (thread.Start() != 0 ||
      !RunOnThread(thread, [](ZelmorComThread& t) { t.Connect(wxT("simulator.spf:")); })) {
    state.SkipWithError("thread did not start");
    return;
  }
  std::vector<double> latencies;
  std::atomic<int64_t> arrived{0};
  for (auto _ : state) {
    while (!thread.IsWaiting()) qv::platform::SleepMilliseconds(0);
    qv::platform::SleepMilliseconds(1);
    const int64_t posted = qv::platform::MonotonicNanoseconds();
    RunOnThread(thread, [&](ZelmorComThread&) {
      arrived.store(qv::platform::MonotonicNanoseconds(), std::memory_order_release);
    });
    const double us = static_cast<double>(arrived.load(std::memory_order_acquire) - posted) / 1000.0;
    latencies.push_back(us);
    state.SetIterationTime(us / 1e6);
  }
  thread.RequestStop();
  thread.WaitWhileRunning(100, 50);
  const double bare = MedianOf(BareConditionVariableWakeUps(latencies.size()));
  state.counters["condition_variable_us"] = bare;
  if (bare > 0) state.counters["x_condition_variable"] = MedianOf(latencies) / bare;
  ReportPercentiles(state, latencies, "us_");
}
BENCHMARK(BM_CommandPostToExecuteOnARunningThread)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(300);

// What the open status windows ask for while a recording runs: the actual
// values and the error words every 0.5 s (their refresh), the drive state
// every second (the main window's poll).
class StatusPolling {
 public:
  explicit StatusPolling(ZelmorComThread& thread) : thread_(thread) {
    worker_ = std::thread([this] { Run(); });
  }
  ~StatusPolling() {
    running_ = false;
    worker_.join();
  }
  int Posted() const { return posted_; }

 private:
  void Run() {
    std::vector<uint32_t> values;
    for (uint32_t id = 0x60040; id < 0x60050; ++id) values.push_back(id);
    for (uint32_t id : {0x70075u, 0x70076u, 0x70077u}) values.push_back(id);
    for (int tick = 0; running_; ++tick) {
      if (thread_.PostValues(values, qvx::DeviceComThread::kQueueB, 50)) posted_ += static_cast<int>(values.size());
      if (tick % 2 == 0 && thread_.PostValue(0x70058, qvx::DeviceComThread::kQueueB, 50)) ++posted_;
      for (int i = 0; i < 50 && running_; ++i) qv::platform::SleepMilliseconds(10);
    }
  }
  ZelmorComThread& thread_;
  std::atomic<bool> running_{true};
  std::atomic<int> posted_{0};
  std::thread worker_;
};

// Counts the replies the thread posts (one per value read) while it samples;
// called on the thread itself.
class ReplyCounter : public wxEvtHandler {
 public:
  void QueueEvent(wxEvent* event) override {
    if (counting && thread != nullptr && thread->IsScopeRunning()) ++count;
    delete event;
  }
  const ZelmorComThread* thread = nullptr;
  std::atomic<bool> counting{false};
  std::atomic<int> count{0};
};

// One recording of four channels at 20 ms; the row time stamps show how the
// samples lie on the period grid.
void MeasureSampling(benchmark::State& state, const wxString& address, bool polling = false) {
  EnsureWx();
  ZelmorSimulator::Get();
  ReplyCounter replies;
  ZelmorComThread thread;
  replies.thread = &thread;
  thread.SetReplyHandler(&replies);
  qv::ScopeRawData data(100000, 4, true);
  data.SetInvalidID(0);
  // Motor frequency, voltage and current, and the analog input 1.
  const uint32_t channels[] = {0x60049, 0x6004B, 0x6004A, 0x90001};
  for (uint32_t c = 0; c < 4; ++c) data.SetChannelID(c, channels[c]);
  thread.SetScopeData(&data, nullptr);
  SPF::ErrorCode connected = SPF::kUndefinedError;
  if (thread.Start() != 0 || !RunOnThread(thread, [&](ZelmorComThread& t) { connected = t.Connect(address); }) ||
      connected != SPF::kOk) {
    state.SkipWithError(("connect failed: " + std::to_string(connected)).c_str());
    return;
  }

  const uint32_t seconds = RecordingSeconds();
  double onTime = 0, jitterP99 = 0, sampleCpu = 0, idleCpu = 0, samples = 0, slotsHit = 0, polled = 0;
  std::vector<double> lateness;
  for (auto _ : state) {
    int64_t cpuStart = 0, cpuEnd = 0;
    std::unique_ptr<StatusPolling> poller;
    if (polling) poller = std::make_unique<StatusPolling>(thread);
    RunOnThread(thread, [&](ZelmorComThread& t) {
      cpuStart = ThreadCpuNanoseconds();
      replies.count = 0;
      replies.counting = true;
      t.StartOscilloscope(seconds * 1000, kPeriodMs, false, false, false);
    });
    qv::platform::SleepMilliseconds(seconds * 1000 + 100);
    RunOnThread(thread, [&](ZelmorComThread& t) {
      t.StopOscilloscope();
      replies.counting = false;
      cpuEnd = ThreadCpuNanoseconds();
    });
    if (poller) polled = poller->Posted();
    poller.reset();
    thread.ClearQueues();
    sampleCpu = static_cast<double>(cpuEnd - cpuStart) / 1000.0 / (seconds + 0.1);

    // Idle: nothing posted for a second.
    int64_t idleStart = 0, idleEnd = 0;
    RunOnThread(thread, [&](ZelmorComThread&) { idleStart = ThreadCpuNanoseconds(); });
    qv::platform::SleepMilliseconds(1000);
    RunOnThread(thread, [&](ZelmorComThread&) { idleEnd = ThreadCpuNanoseconds(); });
    idleCpu = static_cast<double>(idleEnd - idleStart) / 1000.0;

    // Each row's distance from its slot: start + k x period, k the nearest
    // slot; the typical read time is the median offset.
    data.TakeNewSamples(false);
    const uint32_t n = data.GetNoOfSamples();
    samples = n;
    if (n < 2) {
      state.SkipWithError("no samples");
      break;
    }
    const double first = static_cast<double>(data.GetTime(data.GetFirstIndex())) / 10000.0;
    std::vector<double> offsets;
    std::vector<int64_t> slots;
    for (uint32_t i = data.GetFirstIndex(); i <= data.GetLastIndex(); ++i) {
      const double t = static_cast<double>(data.GetTime(i)) / 10000.0 - first;
      offsets.push_back(t - std::round(t / kPeriodMs) * kPeriodMs);
      // The slot a sample was due in: it is never asked for early, so the
      // last grid time at or before it (less a 1 ms allowance for the clock
      // of the time stamps); its lateness is the distance from that time.
      const int64_t slot = static_cast<int64_t>(std::floor((t + 1.0) / kPeriodMs));
      lateness.push_back(std::max(0.0, t - static_cast<double>(slot) * kPeriodMs));
      if (slots.empty() || slots.back() != slot) slots.push_back(slot);
    }
    slotsHit = static_cast<double>(slots.size());
    std::vector<double> sorted = offsets;
    std::sort(sorted.begin(), sorted.end());
    const double median = sorted[sorted.size() / 2];
    std::vector<double> jitter;
    size_t inTime = 0;
    for (double o : offsets) {
      jitter.push_back(std::fabs(o - median));
      if (jitter.back() <= kOnTimeMs) ++inTime;
    }
    std::sort(jitter.begin(), jitter.end());
    jitterP99 = jitter[static_cast<size_t>(0.99 * static_cast<double>(jitter.size() - 1))];
    onTime = static_cast<double>(inTime) / static_cast<double>(offsets.size());
    // Samples expected: one per period of the recording.
    state.counters["expected"] = static_cast<double>(seconds * 1000 / kPeriodMs + 1);
  }
  thread.RequestStop();
  thread.WaitWhileRunning(100, 50);
  state.counters["samples"] = samples;
  state.counters["slots_hit_share"] = slotsHit / static_cast<double>(seconds * 1000 / kPeriodMs + 1);
  ReportPercentiles(state, lateness, "late_ms_");
  if (polling) {
    state.counters["polled_reads"] = polled;
    state.counters["status_reads_per_s"] = replies.count / (seconds + 0.1);
  }
  state.counters["on_time_share"] = onTime;
  state.counters["jitter_p99_ms"] = jitterP99;
  state.counters["cpu_us_per_s_sampling"] = sampleCpu;
  state.counters["cpu_us_per_s_idle"] = idleCpu;
}

void BM_SamplingAt20msAgainstTheSimulator(benchmark::State& state) { MeasureSampling(state, wxT("simulator.spf:")); }
BENCHMARK(BM_SamplingAt20msAgainstTheSimulator)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SamplingAt20msAgainstTheEmulatorOverPty(benchmark::State& state) {
  driveemu::EmulatorProcess emulator;
  std::string error;
  if (!emulator.Start({"--pty", "--baud=" + std::to_string(kBaudRate)}, &error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  ::setenv("QV_SERIAL_PORTS", ("COM" + std::to_string(kComPort) + "=" + emulator.PtyPath()).c_str(), 1);
  MeasureSampling(state, wxString::Format(wxT("serial.spf:COM%d|%d"), kComPort, kBaudRate));
}
BENCHMARK(BM_SamplingAt20msAgainstTheEmulatorOverPty)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SamplingAt20msWithStatusPollingOverPty(benchmark::State& state) {
  driveemu::EmulatorProcess emulator;
  std::string error;
  if (!emulator.Start({"--pty", "--baud=" + std::to_string(kBaudRate)}, &error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  ::setenv("QV_SERIAL_PORTS", ("COM" + std::to_string(kComPort) + "=" + emulator.PtyPath()).c_str(), 1);
  MeasureSampling(state, wxString::Format(wxT("serial.spf:COM%d|%d"), kComPort, kBaudRate), true);
}
BENCHMARK(BM_SamplingAt20msWithStatusPollingOverPty)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SamplingAt20msWithStatusPollingOverTcp(benchmark::State& state) {
  driveemu::EmulatorProcess emulator;
  std::string error;
  if (!emulator.Start({"--tcp=127.0.0.1:0"}, &error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  ::setenv("QV_SPF_TCP_PORT", std::to_string(emulator.TcpPort()).c_str(), 1);
  MeasureSampling(state, wxT("tcp.spf:?127.0.0.1"), true);
}
BENCHMARK(BM_SamplingAt20msWithStatusPollingOverTcp)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
