#pragma once
// Wake-up events and binary semaphores: waits with a time-out in milliseconds
// on the monotonic clock (a change of the wall clock neither shortens nor
// lengthens a wait).

#include <cstdint>
#include <memory>

namespace qv::platform {

// An auto-reset event: Set() wakes one waiting thread; a Set() with no thread
// waiting is kept until the next wait, which consumes it. Several Set() calls
// before a wait count as one.
class AutoResetEvent {
 public:
  // Null when the system cannot create the event.
  static std::unique_ptr<AutoResetEvent> Create(bool initiallySet = false);

  virtual ~AutoResetEvent() = default;
  AutoResetEvent(const AutoResetEvent&) = delete;
  AutoResetEvent& operator=(const AutoResetEvent&) = delete;

  virtual void Set() = 0;
  virtual void Reset() = 0;
  // True when the event was set (and is now consumed); false after `ms`
  // milliseconds without it. Wait(0) only tests.
  virtual bool Wait(uint32_t ms) = 0;
  // Waits without limit; true when the event was set.
  virtual bool Wait() = 0;
  // Waits until the monotonic clock (MonotonicNanoseconds) reaches the
  // deadline, for waits finer than a millisecond; a deadline passed only tests.
  virtual bool WaitUntil(int64_t monotonicDeadlineNs) = 0;
  bool TryWait() { return Wait(0); }

 protected:
  AutoResetEvent() = default;
};

// A semaphore of count 0 or 1 used as a lock that can be waited for with a
// time-out and released by any thread: an auto-reset event that starts set.
// Without an event (creation failed) it is never obtained.
class BinarySemaphore {
 public:
  BinarySemaphore() : event_(AutoResetEvent::Create(true)) {}

  bool IsValid() const { return event_ != nullptr; }
  // True when obtained within `ms` milliseconds. A free semaphore is taken
  // without reading the clock for a deadline.
  bool Wait(uint32_t ms) { return event_ && (event_->TryWait() || (ms > 0 && event_->Wait(ms))); }
  // Waits without limit; false only without an event.
  bool Wait() { return event_ && event_->Wait(); }
  // Gives the semaphore back; the count never exceeds 1.
  void Post() {
    if (event_) event_->Set();
  }

 private:
  std::unique_ptr<AutoResetEvent> event_;
};

}  // namespace qv::platform
