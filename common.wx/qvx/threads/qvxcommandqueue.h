#pragma once
// The queues through which other threads hand work to a communication
// thread: qvx::CommandQueue (owned commands, qvx::ThreadCommandProcessor) and
// qvx::ValueQueue (32-bit ids, none twice), each a FIFO guarded by a binary
// semaphore that every operation takes with a time-out (qvx::SemaphoreLocker).
//
// An operation whose lock is not obtained within its time-out changes nothing
// and says so: false, null, 0 or, for IsEmpty, "not empty". Lists are only
// worked on under the lock; commands are run outside it.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <unordered_set>
#include <vector>

#include "platform/event.h"

namespace qvx {

class DeviceComThread;

// One unit of work for a communication thread.
class ThreadCommandProcessor {
 public:
  // Takes the next id of the process-wide command counter.
  ThreadCommandProcessor() : id_(NextId()) {}
  virtual ~ThreadCommandProcessor() = default;
  ThreadCommandProcessor(const ThreadCommandProcessor&) = delete;
  ThreadCommandProcessor& operator=(const ThreadCommandProcessor&) = delete;

  // Runs the work on the communication thread.
  virtual void Execute(DeviceComThread* thread) = 0;

  // Unique among the commands of the process while the counter does not
  // wrap; never 0.
  uint32_t GetId() const { return id_; }

  // The next value of the process-wide counter (first 1, 0 skipped); callable
  // from any thread.
  static uint32_t NextId();

 private:
  uint32_t id_;
};

using CommandPtr = std::unique_ptr<ThreadCommandProcessor>;

// Scope lock on a queue semaphore.
class SemaphoreLocker {
 public:
  // Not locked; lock later with Lock().
  explicit SemaphoreLocker(qv::platform::BinarySemaphore& semaphore) : semaphore_(semaphore) {}
  // Waits at most `ms` milliseconds for the semaphore.
  SemaphoreLocker(qv::platform::BinarySemaphore& semaphore, uint32_t ms) : semaphore_(semaphore) { Lock(ms); }
  ~SemaphoreLocker() { Release(); }
  SemaphoreLocker(const SemaphoreLocker&) = delete;
  SemaphoreLocker& operator=(const SemaphoreLocker&) = delete;

  // Lock (with a time-out or without one); nothing happens when locked already.
  bool Lock(uint32_t ms) {
    if (!locked_) locked_ = semaphore_.Wait(ms);
    return locked_;
  }
  bool Lock() {
    if (!locked_) locked_ = semaphore_.Wait();
    return locked_;
  }
  bool IsLocked() const { return locked_; }
  void Release() {
    if (locked_) {
      locked_ = false;
      semaphore_.Post();
    }
  }

 private:
  bool locked_ = false;
  qv::platform::BinarySemaphore& semaphore_;
};

// Lock time-outs fixed by the library, in ms.
constexpr uint32_t kQueueTakeTimeoutMs = 50;
constexpr uint32_t kQueueClearTimeoutMs = 100;
constexpr uint32_t kQueueReplaceTimeoutMs = 50;
constexpr uint32_t kQueuePostTimeoutMs = 50;

// FIFO of owned commands. A queued command belongs to the queue until it is
// taken out; the queue deletes the commands it clears or replaces, and those
// still queued when it is destroyed.
class CommandQueue {
 public:
  CommandQueue() = default;
  // Takes the lock without limit (the holder is doing short list work) and
  // deletes the commands still queued.
  ~CommandQueue();
  CommandQueue(const CommandQueue&) = delete;
  CommandQueue& operator=(const CommandQueue&) = delete;

  // Deletes every queued command; false when not locked in time.
  bool Clear(uint32_t ms);
  // Insert at the back (front). On success the queue takes the command and
  // `command` becomes null; on failure (not locked in time, or no command)
  // it stays with the caller.
  bool PushBack(CommandPtr& command, uint32_t ms);
  bool PushFront(CommandPtr& command, uint32_t ms);
  // The first command, taken out; null when empty or not locked in time.
  CommandPtr PopFront(uint32_t ms);
  // PopFront, then the command's Execute(argument) outside the lock, then
  // deletes it; false when nothing was taken.
  bool ExecuteNext(DeviceComThread* argument, uint32_t ms);
  // Within kQueueReplaceTimeoutMs: deletes the first queued command of the
  // same dynamic class and puts `command` in its place (taking it); false
  // when none matched or not locked in time (`command` then stays).
  bool ReplaceSameType(CommandPtr& command);
  // True only when the list was seen empty; false when not locked in time.
  bool IsEmpty(uint32_t ms);
  // 0 when not locked in time.
  uint32_t Count(uint32_t ms);
  // A look without the lock, for a loop that takes from the queue: true when
  // nothing was queued a moment ago. A command queued at the same time is
  // seen at the next look (its poster wakes the thread that looks).
  bool LooksEmpty() const { return size_.load(std::memory_order_acquire) == 0; }

 private:
  friend struct QueueLockProbe;  // tests hold the lock to see time-outs
  bool Insert(CommandPtr& command, uint32_t ms, bool atFront);
  // Under the lock, after each change of list_.
  void Counted() { size_.store(list_.size(), std::memory_order_release); }

  qv::platform::BinarySemaphore lock_;
  std::deque<CommandPtr> list_;
  std::atomic<size_t> size_{0};  // list_.size(), for LooksEmpty
};

// FIFO of 32-bit values in which no value stands twice.
class ValueQueue {
 public:
  ValueQueue() = default;
  // Takes the lock without limit and frees the list.
  ~ValueQueue();
  ValueQueue(const ValueQueue&) = delete;
  ValueQueue& operator=(const ValueQueue&) = delete;

  // Insert at the back (front) unless the value is already queued; true when
  // inserted or already present, false when not locked in time.
  bool PushBackUnique(uint32_t value, uint32_t ms);
  bool PushFrontUnique(uint32_t value, uint32_t ms);
  // Under one lock appends each value of the list not yet present, in list
  // order; the number appended, 0 when not locked in time.
  uint32_t PushBackUniqueAll(const std::vector<uint32_t>& values, uint32_t ms);
  // Takes the first value within kQueueTakeTimeoutMs; false when empty or not locked.
  bool PopFront(uint32_t& value);
  // The same, but only when `take` accepts the first value (it stays first
  // otherwise); `take` runs under the lock.
  bool PopFrontIf(const std::function<bool(uint32_t)>& take, uint32_t& value);
  // False when not locked in time.
  bool Contains(uint32_t value, uint32_t ms);
  // True only when the list was seen empty; false when not locked in time.
  bool IsEmpty(uint32_t ms);
  // 0 when not locked in time.
  uint32_t Count(uint32_t ms);
  // Empties the list within kQueueClearTimeoutMs; false when not locked.
  bool Clear();
  // As CommandQueue::LooksEmpty.
  bool LooksEmpty() const { return size_.load(std::memory_order_acquire) == 0; }

 private:
  friend struct QueueLockProbe;
  bool InsertLocked(uint32_t value, bool atFront);
  void Counted() { size_.store(list_.size(), std::memory_order_release); }

  qv::platform::BinarySemaphore lock_;
  std::deque<uint32_t> list_;
  std::unordered_set<uint32_t> present_;  // the values of list_, for the duplicate test
  std::atomic<size_t> size_{0};           // list_.size(), for LooksEmpty
};

}  // namespace qvx
