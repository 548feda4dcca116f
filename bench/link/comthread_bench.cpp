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
// Over the pseudo-terminal a plain client samples a second emulator on a pty
// of its own at the same time, with the same request and answer sizes: it
// sleeps to each sample time on an absolute deadline, writes the request and
// polls for the answer, nothing else. Its shares (bare_on_time_share,
// bare_slots_hit_share) tell what the machine allows at that moment, and
// x_bare_on_time is our share over its share.
//
// QV_BENCH_SCOPE_SECONDS sets the length of each recording (default 10 s:
// 501 samples, so that a share of 99 % on time allows five late ones, not
// one as a 2-second recording of 101 samples does).

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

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

#include <wx/app.h>

#include "emulatorprocess.h"
#include "link/threads/zelmorcomthread.h"
#include "link/threads/zelmorevents.h"
#include "link/simulator/zelmorsimulator.h"
#include "platform/clock.h"
#include "support/threadclock.h"
#include "platform/event.h"
#include "spf/spfframe.h"
#include "spf/spfline.h"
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
  return env ? static_cast<uint32_t>(std::max(1, std::atoi(env))) : 10;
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

// Counts the replies of value reads (one per value read) that the main
// thread takes while `counting` is set. The thread queues its replies to the
// handler's queue, and the bench's loop takes them (`Take`: the
// application's pass over the handlers with pending events; the handler's
// own pass must not run on an empty queue).
class ReplyCounter : public wxEvtHandler {
 public:
  ReplyCounter() {
    Bind(zelmorEVT_VALUE, [this](ZelmorValueWxEvent&) {
      if (counting) ++count;
    });
  }
  static void Take() { wxAppConsole::GetInstance()->ProcessPendingEvents(); }
  bool counting = false;
  int count = 0;
};

// How the time stamps (ms) of one recording lie on the period grid.
struct GridTiming {
  double onTime = 0;     // share within kOnTimeMs of the median offset
  double slotsHit = 0;   // grid slots that got a sample
  double jitterP99 = 0;  // ms
  std::vector<double> lateness;
};

GridTiming JudgeStamps(const std::vector<double>& stamps) {
  GridTiming g;
  if (stamps.size() < 2) return g;
  const double first = stamps.front();
  std::vector<double> offsets;
  std::vector<int64_t> slots;
  for (double stamp : stamps) {
    const double t = stamp - first;
    offsets.push_back(t - std::round(t / kPeriodMs) * kPeriodMs);
    // The slot a sample was due in: it is never asked for early, so the
    // last grid time at or before it (less a 1 ms allowance for the clock
    // of the time stamps); its lateness is the distance from that time.
    const int64_t slot = static_cast<int64_t>(std::floor((t + 1.0) / kPeriodMs));
    g.lateness.push_back(std::max(0.0, t - static_cast<double>(slot) * kPeriodMs));
    if (slots.empty() || slots.back() != slot) slots.push_back(slot);
  }
  g.slotsHit = static_cast<double>(slots.size());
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
  g.jitterP99 = jitter[static_cast<size_t>(0.99 * static_cast<double>(jitter.size() - 1))];
  g.onTime = static_cast<double>(inTime) / static_cast<double>(offsets.size());
  return g;
}

// The plain client: a raw line at the benchmark's speed, one exchange at a
// time, the answer awaited by poll.
class BareSampler {
 public:
  BareSampler(const std::string& pty, const std::string& login) : login_(login) {
    fd_ = ::open(pty.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    termios tio{};
    speed_t speed = B0;
    if (fd_ < 0 || ::tcgetattr(fd_, &tio) != 0 || !spfframe::BaudRateToSpeed(kBaudRate, &speed)) return;
    ::cfmakeraw(&tio);
    tio.c_cflag |= CLOCAL | CREAD;
    tio.c_cc[VMIN] = 0;
    tio.c_cc[VTIME] = 0;
    ok_ = ::cfsetispeed(&tio, speed) == 0 && ::cfsetospeed(&tio, speed) == 0 && ::tcsetattr(fd_, TCSANOW, &tio) == 0;
  }
  ~BareSampler() {
    if (worker_.joinable()) worker_.join();
    if (fd_ >= 0) ::close(fd_);
  }

  // Online, login and the same channel set-up as the thread's (the sample
  // code and four channels in eight bytes); false when any fails.
  bool SetUp() {
    if (!ok_) return false;
    const uint8_t channels[8] = {0x58, 0x49, 0x4B, 0x4A, 0x01, 0, 0, 0};
    return Exchange(spfframe::kOnline, 0, 0, nullptr, 0) &&
           Exchange(spfframe::kLogin, 0, 0, reinterpret_cast<const uint8_t*>(login_.data()), login_.size()) &&
           Exchange(spfframe::kTableRequest, 1, 0, channels, sizeof channels);
  }

  // Samples for `seconds` on its own thread; Stamps() after Join().
  void Start(uint32_t seconds) {
    worker_ = std::thread([this, seconds] { Run(seconds); });
  }
  void Join() {
    if (worker_.joinable()) worker_.join();
  }
  const std::vector<double>& Stamps() const { return stamps_; }

 private:
  void Run(uint32_t seconds) {
    const int64_t period = int64_t{kPeriodMs} * 1000000;
    const int64_t start = qv::platform::MonotonicNanoseconds();
    const int64_t end = start + int64_t{seconds} * 1000000000;
    for (int64_t next = start; next <= end;) {
      timespec ts{static_cast<time_t>(next / 1000000000), static_cast<long>(next % 1000000000)};
      while (::clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &ts, nullptr) == EINTR) {
      }
      const int64_t asked = qv::platform::MonotonicNanoseconds();
      if (Exchange(spfframe::kTableRequest, 1, 1, nullptr, 0)) stamps_.push_back(static_cast<double>(asked) / 1e6);
      // As the thread does: one period on, and sample times that had passed
      // when this one was asked for skipped.
      next += period;
      if (next <= asked) next += ((asked - next) / period + 1) * period;
    }
  }

  bool Exchange(uint8_t code, uint16_t table, uint8_t argument, const uint8_t* payload, size_t size) {
    spfframe::Header request;
    request.sequence = ++sequence_;
    request.code = code;
    request.table = table;
    request.argument = argument;
    uint8_t frame[spfframe::kMaxFrameSize];
    const size_t n = spfframe::EncodeFrame(request, payload, size, frame);
    for (size_t sent = 0; sent < n;) {
      const ssize_t w = ::write(fd_, frame + sent, n - sent);
      if (w > 0) {
        sent += static_cast<size_t>(w);
      } else if (w < 0 && errno != EINTR && errno != EAGAIN) {
        return false;
      }
    }
    const int64_t deadline = qv::platform::MonotonicNanoseconds() + 500000000;
    spfframe::Decoder decoder;
    uint8_t bytes[512];
    for (;;) {
      const int64_t left = deadline - qv::platform::MonotonicNanoseconds();
      if (left <= 0) return false;
      pollfd p{fd_, POLLIN, 0};
      if (::poll(&p, 1, static_cast<int>(left / 1000000) + 1) <= 0) continue;
      const ssize_t r = ::read(fd_, bytes, sizeof bytes);
      if (r <= 0) continue;
      size_t offset = 0;
      for (;;) {
        size_t used = 0;
        const auto event = decoder.Feed(bytes + offset, static_cast<size_t>(r) - offset, &used);
        offset += used;
        if (event == spfframe::Decoder::Event::kNone) break;
        const spfframe::Header& h = decoder.header();
        if (event == spfframe::Decoder::Event::kFrame && h.code == (code | spfframe::kAnswerBit) &&
            h.sequence == request.sequence) {
          return h.status == 0;
        }
      }
    }
  }

  int fd_ = -1;
  bool ok_ = false;
  std::string login_;
  uint8_t sequence_ = 0;
  std::thread worker_;
  std::vector<double> stamps_;
};

// One recording of four channels at 20 ms; the row time stamps show how the
// samples lie on the period grid. With `bare`, the plain client samples its
// own emulator over the same time.
void MeasureSampling(benchmark::State& state, const wxString& address, bool polling = false,
                     BareSampler* bare = nullptr) {
  EnsureWx();
  ZelmorSimulator::Get();
  ReplyCounter replies;
  ZelmorComThread thread;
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
    if (bare != nullptr) bare->Start(seconds);
    RunOnThread(thread, [&](ZelmorComThread& t) {
      cpuStart = ThreadCpuNanoseconds();
      t.StartOscilloscope(seconds * 1000, kPeriodMs, false, false, false);
    });
    // The replies of reads before the start (the thread posts them before it
    // runs a command) are not counted; reads of the moment between the start
    // and this, and of the moment before the stop, are left out as well.
    replies.Take();
    replies.count = 0;
    replies.counting = true;
    const int64_t recordingEnd = qv::platform::MonotonicNanoseconds() + (seconds * 1000 + 100) * 1000000LL;
    while (qv::platform::MonotonicNanoseconds() < recordingEnd) {
      qv::platform::SleepMilliseconds(10);
      replies.Take();
    }
    replies.counting = false;
    if (bare != nullptr) bare->Join();
    RunOnThread(thread, [&](ZelmorComThread& t) {
      t.StopOscilloscope();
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
    std::vector<double> stamps;
    for (uint32_t i = data.GetFirstIndex(); i <= data.GetLastIndex(); ++i) {
      stamps.push_back(static_cast<double>(data.GetTime(i)) / 10000.0);
    }
    GridTiming timing = JudgeStamps(stamps);
    lateness = std::move(timing.lateness);
    slotsHit = timing.slotsHit;
    jitterP99 = timing.jitterP99;
    onTime = timing.onTime;
    if (bare != nullptr) {
      const GridTiming reference = JudgeStamps(bare->Stamps());
      state.counters["bare_samples"] = static_cast<double>(bare->Stamps().size());
      state.counters["bare_on_time_share"] = reference.onTime;
      state.counters["bare_slots_hit_share"] = reference.slotsHit / static_cast<double>(seconds * 1000 / kPeriodMs + 1);
      state.counters["x_bare_on_time"] = reference.onTime > 0 ? onTime / reference.onTime : 0;
    }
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

// Both pty cases: our thread against one emulator, the plain client against
// another one at the same time.
void MeasureSamplingOverPty(benchmark::State& state, bool polling) {
  driveemu::EmulatorProcess emulator;
  driveemu::EmulatorProcess reference;
  const std::string login = "bare-client";
  std::string error;
  if (!emulator.Start({"--pty", "--baud=" + std::to_string(kBaudRate)}, &error) ||
      !reference.Start({"--pty", "--baud=" + std::to_string(kBaudRate), "--login=" + login}, &error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  BareSampler bare(reference.PtyPath(), login);
  if (!bare.SetUp()) {
    state.SkipWithError("the plain client found no drive");
    return;
  }
  ::setenv("QV_SERIAL_PORTS", ("COM" + std::to_string(kComPort) + "=" + emulator.PtyPath()).c_str(), 1);
  MeasureSampling(state, wxString::Format(wxT("serial.spf:COM%d|%d"), kComPort, kBaudRate), polling, &bare);
}

void BM_SamplingAt20msAgainstTheEmulatorOverPty(benchmark::State& state) { MeasureSamplingOverPty(state, false); }
BENCHMARK(BM_SamplingAt20msAgainstTheEmulatorOverPty)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SamplingAt20msWithStatusPollingOverPty(benchmark::State& state) { MeasureSamplingOverPty(state, true); }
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
