#pragma once
// Worker-thread objects: qvx::Thread runs its work on a wxWidgets thread of
// its own and stops on request; qvx::SignalableThread sleeps on an auto-reset
// wake-up event (qvx::SignalEvent) between its pieces of work.
//
// A thread object is started once in its life. Its owner requests the stop,
// waits for the end (WaitWhileRunning) and only then deletes the object. The
// destructors request the stop and wait as a last guard, without limit when
// needed: the object is never freed under its running thread, and it joins
// the system thread before it goes. Never delete a thread object from its
// own thread (it would wait for itself). A subclass whose Run() uses members
// of its own calls StopAndWaitForEnd() first thing in its destructor, before
// those members go.
//
// wxWidgets must be initialised (wxApp, or wxInitializer) before Start().

#include <atomic>
#include <cstdint>
#include <memory>

#include <wx/thread.h>

#include "platform/event.h"
#include "platform/thread.h"

namespace qvx {

class qvxLonelyThread;

// A worker-thread object: started once, runs Run() between its start and exit
// hooks on a thread of its own, stops on request.
class Thread {
 public:
  Thread() = default;
  virtual ~Thread();
  Thread(const Thread&) = delete;
  Thread& operator=(const Thread&) = delete;

  // Virtual operations in this order: destructor, Signal, Run, OnThreadStart,
  // OnThreadExit, ThreadMain.

  // Wakes the thread from a wait on its wake-up event; nothing here.
  virtual void Signal() {}

  // Starts the thread: 0 when started; 2 (wxTHREAD_RUNNING) when this object
  // was started before, successfully or not; else the wxThreadError of the
  // failing step. Only the first call in the object's life can start it.
  uint32_t Start();

  // Sets the stop flag and calls Signal(), so that a waiting thread returns at once.
  void RequestStop();

  bool IsRunning() const { return running_.load(std::memory_order_acquire); }
  bool IsStopRequested() const { return stopRequested_.load(std::memory_order_acquire); }
  // Valid while IsRunning(); 0 before the thread has started.
  qv::platform::ThreadId GetThreadId() const { return threadId_.load(std::memory_order_acquire); }
  // Bytes; 0 = the default. Takes effect at Start().
  void SetStackSize(uint32_t bytes) { stackSize_ = bytes; }

  // Polls at most `tries` times, sleeping `intervalMs` after each poll that
  // failed; true as soon as the thread runs (respectively has ended), false
  // after the last sleep (not polled again) and at once for 0 tries.
  // "Ended" counts from Start() on: a thread that has been started but has
  // not yet entered ThreadMain() is not ended.
  bool WaitUntilRunning(uint32_t tries, uint32_t intervalMs) const;
  bool WaitWhileRunning(uint32_t tries, uint32_t intervalMs) const;

  // Sleeps the calling thread; Yield() gives up the rest of its time slice.
  static void Sleep(uint32_t ms);
  static void Yield();

 protected:
  // The thread's work. Here: returns when a stop is requested, checking every 100 ms.
  virtual void Run();
  // Run on the thread before and after Run().
  virtual void OnThreadStart() {}
  virtual void OnThreadExit() {}
  // On the new thread: stores the thread id, sets the running flag, calls
  // OnThreadStart(), Run(), OnThreadExit(), clears the running flag.
  virtual void ThreadMain();

  // Requests the stop and waits until the thread has ended: up to 500 ms,
  // then without limit. Returns at once for a thread not started.
  void StopAndWaitForEnd();

 private:
  friend class qvxLonelyThread;
  // Called by the carrier thread once it is done with this object, which may
  // be freed from then on.
  void MarkEnded();

  wxCriticalSection startLock_;
  bool started_ = false;  // guarded by startLock_
  std::atomic<bool> stopRequested_{false};
  std::atomic<bool> running_{false};
  // From a successful Start() until the carrier thread has finished with this object.
  std::atomic<bool> active_{false};
  std::atomic<qv::platform::ThreadId> threadId_{0};
  uint32_t stackSize_ = 0;
  qvxLonelyThread* carrier_ = nullptr;  // owned; set by a successful Start()
};

// The wake-up signal of a thread: an auto-reset event and the number of
// threads waiting on it. Without an event (creation failed) Set and Reset do
// nothing and every wait returns false at once.
class SignalEvent {
 public:
  SignalEvent() : event_(qv::platform::AutoResetEvent::Create(false)) {}
  SignalEvent(const SignalEvent&) = delete;
  SignalEvent& operator=(const SignalEvent&) = delete;

  bool IsValid() const { return event_ != nullptr; }
  void Set() {
    if (event_) event_->Set();
  }
  void Reset() {
    if (event_) event_->Reset();
  }
  // True only when the event was set; counted as a waiter meanwhile.
  bool Wait(uint32_t ms);
  bool Wait();
  // Until the monotonic clock (qv::platform::MonotonicNanoseconds) reaches the deadline.
  bool WaitUntil(int64_t monotonicDeadlineNs);
  bool TryWait() { return event_ && event_->TryWait(); }
  bool HasWaiters() const { return waiters_.load(std::memory_order_acquire) != 0; }

 private:
  std::unique_ptr<qv::platform::AutoResetEvent> event_;
  std::atomic<uint32_t> waiters_{0};
};

// A worker thread that sleeps on its wake-up event between pieces of work.
class SignalableThread : public Thread {
 public:
  SignalableThread() = default;
  ~SignalableThread() override;

  // Sets the wake-up event. A subclass that overrides Signal() must still set it.
  void Signal() override { signal_.Set(); }
  void SetSignal() { signal_.Set(); }
  void ResetSignal() { signal_.Reset(); }

  // Waits on the wake-up event at most `ms` milliseconds (or without limit);
  // true when signalled.
  bool WaitForSignal(uint32_t ms) { return signal_.Wait(ms); }
  bool WaitForSignal() { return signal_.Wait(); }
  // Waits on the wake-up event until the monotonic deadline (nanoseconds of
  // qv::platform::MonotonicNanoseconds); true when signalled.
  bool WaitForSignalUntil(int64_t monotonicDeadlineNs) { return signal_.WaitUntil(monotonicDeadlineNs); }

  // True while a thread waits on the wake-up event.
  bool IsWaiting() const { return signal_.HasWaiters(); }
  // Checks IsWaiting() up to 20 times, 50 ms apart; true as soon as a thread
  // waits (the thread has finished its current work and gone idle).
  bool WaitUntilWaiting() const;

 protected:
  // Returns when a stop is requested; waits on the event 100 ms at a time.
  void Run() override;

 private:
  SignalEvent signal_;
};

}  // namespace qvx
