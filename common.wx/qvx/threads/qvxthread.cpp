#include "qvx/threads/qvxthread.h"

#include "platform/clock.h"

namespace qvx {

namespace {
constexpr uint32_t kRunSleepMs = 100;
constexpr uint32_t kRunWaitMs = 100;
// The destructors' bounded wait: 500 ms, polled finely so that a thread that
// ends at once does not hold its owner up.
constexpr uint32_t kDestructorTries = 50;
constexpr uint32_t kDestructorIntervalMs = 10;
// Polling interval of the unbounded wait in the destructors.
constexpr uint32_t kEndPollMs = 10;
constexpr uint32_t kWaitingTries = 20;
constexpr uint32_t kWaitingIntervalMs = 50;

// Polls `state` up to `tries` times, sleeping `intervalMs` after each failure.
template <typename Predicate>
bool PollFor(Predicate state, uint32_t tries, uint32_t intervalMs) {
  for (uint32_t i = 0; i < tries; ++i) {
    if (state()) return true;
    qv::platform::SleepMilliseconds(intervalMs);
  }
  return false;
}
}  // namespace

// The carrier: the wxWidgets thread that runs its owner once. It never
// deletes the owner; the owner joins and deletes it.
//
// Joinable rather than detached: a detached wxWidgets thread still runs
// library code (trace logging, clean-up of its thread data) after its last
// hook and after it has stopped being counted by the library's shut-down,
// so nothing could order those last steps before the program's exit. A join
// waits for them.
class qvxLonelyThread : public wxThread {
 public:
  explicit qvxLonelyThread(Thread* owner) : wxThread(wxTHREAD_JOINABLE), owner_(owner) {}

 protected:
  ExitCode Entry() override {
    Thread* owner = owner_;
    owner_ = nullptr;  // the owner is run at most once
    if (owner) {
      owner->ThreadMain();
      owner->MarkEnded();  // the last touch of the owner
    }
    return nullptr;
  }

 private:
  Thread* owner_;
};

Thread::~Thread() {
  StopAndWaitForEnd();
  qvxLonelyThread* carrier = nullptr;
  {
    wxCriticalSectionLocker lock(startLock_);
    carrier = carrier_;
    carrier_ = nullptr;
  }
  if (carrier) {
    carrier->Wait(wxTHREAD_WAIT_BLOCK);
    delete carrier;
  }
}

uint32_t Thread::Start() {
  wxCriticalSectionLocker lock(startLock_);
  if (started_) return wxTHREAD_RUNNING;
  started_ = true;
  auto* carrier = new qvxLonelyThread(this);
  active_.store(true, std::memory_order_release);
  wxThreadError error = carrier->Create(stackSize_);
  if (error == wxTHREAD_NO_ERROR) {
    error = carrier->Run();
    if (error == wxTHREAD_NO_ERROR) {
      carrier_ = carrier;
      return 0;
    }
  }
  delete carrier;
  active_.store(false, std::memory_order_release);
  return static_cast<uint32_t>(error);
}

void Thread::RequestStop() {
  stopRequested_.store(true, std::memory_order_release);
  Signal();
}

bool Thread::WaitUntilRunning(uint32_t tries, uint32_t intervalMs) const {
  return PollFor([this] { return IsRunning(); }, tries, intervalMs);
}

bool Thread::WaitWhileRunning(uint32_t tries, uint32_t intervalMs) const {
  return PollFor([this] { return !active_.load(std::memory_order_acquire); }, tries, intervalMs);
}

void Thread::Sleep(uint32_t ms) { qv::platform::SleepMilliseconds(ms); }

void Thread::Yield() { qv::platform::SleepMilliseconds(0); }

void Thread::Run() {
  while (!IsStopRequested()) Sleep(kRunSleepMs);
}

void Thread::ThreadMain() {
  threadId_.store(qv::platform::CurrentThreadId(), std::memory_order_release);
  running_.store(true, std::memory_order_release);
  OnThreadStart();
  Run();
  OnThreadExit();
  running_.store(false, std::memory_order_release);
}

void Thread::MarkEnded() { active_.store(false, std::memory_order_release); }

void Thread::StopAndWaitForEnd() {
  if (!active_.load(std::memory_order_acquire)) return;
  RequestStop();
  if (WaitWhileRunning(kDestructorTries, kDestructorIntervalMs)) return;
  // Freeing the object under its running thread would corrupt memory; a
  // thread that ignores the stop keeps its owner waiting instead.
  while (active_.load(std::memory_order_acquire)) Sleep(kEndPollMs);
}

bool SignalEvent::Wait(uint32_t ms) {
  if (!event_) return false;
  waiters_.fetch_add(1, std::memory_order_acq_rel);
  const bool signalled = event_->Wait(ms);
  waiters_.fetch_sub(1, std::memory_order_acq_rel);
  return signalled;
}

bool SignalEvent::Wait() {
  if (!event_) return false;
  waiters_.fetch_add(1, std::memory_order_acq_rel);
  const bool signalled = event_->Wait();
  waiters_.fetch_sub(1, std::memory_order_acq_rel);
  return signalled;
}

bool SignalEvent::WaitUntil(int64_t monotonicDeadlineNs) {
  if (!event_) return false;
  waiters_.fetch_add(1, std::memory_order_acq_rel);
  const bool signalled = event_->WaitUntil(monotonicDeadlineNs);
  waiters_.fetch_sub(1, std::memory_order_acq_rel);
  return signalled;
}

SignalableThread::~SignalableThread() { StopAndWaitForEnd(); }

bool SignalableThread::WaitUntilWaiting() const {
  return PollFor([this] { return IsWaiting(); }, kWaitingTries, kWaitingIntervalMs);
}

void SignalableThread::Run() {
  while (!IsStopRequested()) WaitForSignal(kRunWaitMs);
}

}  // namespace qvx
