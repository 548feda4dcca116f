/*
 * Passes commands and 32-bit values between threads through two deques, each behind its own
 * semaphore. Public operations take the lock themselves, while InsertLocked relies on its caller
 * holding it, so that one lock can cover a whole batch. Whatever changes a list's length calls
 * Counted before the lock is released, which keeps the unlocked LooksEmpty in step. In ValueQueue
 * the set present_ must change together with list_, because it alone decides whether a value is a
 * duplicate.
 */
#include "qvx/threads/qvxcommandqueue.h"

#include <typeinfo>

#include "qvx/threads/qvxlockedvalue.h"

namespace qvx {

namespace {
// Process-wide, never destroyed: commands may be made during static
// initialisation and destruction of other modules.
LockedValue& CommandCounter() {
  static LockedValue* counter = new LockedValue(0);
  return *counter;
}
}  // namespace

uint32_t ThreadCommandProcessor::NextId() {
  uint32_t id = CommandCounter().Increment();
  // After 0xFFFFFFFF the counter wraps to 0; the second increment then gives 1.
  if (id == 0) id = CommandCounter().Increment();
  return id;
}

// ---- CommandQueue

CommandQueue::~CommandQueue() {
  SemaphoreLocker lock(lock_);
  // The locker is a local, so it posts the semaphore at the end of this body, before the members,
  // lock_ among them, are destroyed.
  lock.Lock();
  list_.clear();
}

bool CommandQueue::Clear(uint32_t ms) {
  SemaphoreLocker lock(lock_, ms);
  if (!lock.IsLocked()) return false;
  list_.clear();
  Counted();
  return true;
}

bool CommandQueue::Insert(CommandPtr& command, uint32_t ms, bool atFront) {
  if (!command) return false;
  SemaphoreLocker lock(lock_, ms);
  if (!lock.IsLocked()) return false;
  if (atFront) {
    list_.push_front(std::move(command));
  } else {
    list_.push_back(std::move(command));
  }
  Counted();
  return true;
}

bool CommandQueue::PushBack(CommandPtr& command, uint32_t ms) { return Insert(command, ms, false); }

bool CommandQueue::PushFront(CommandPtr& command, uint32_t ms) { return Insert(command, ms, true); }

CommandPtr CommandQueue::PopFront(uint32_t ms) {
  SemaphoreLocker lock(lock_, ms);
  if (!lock.IsLocked() || list_.empty()) return nullptr;
  // The move leaves a null pointer at the front, which pop_front then removes; the command itself
  // lives on in the returned pointer.
  CommandPtr command = std::move(list_.front());
  list_.pop_front();
  Counted();
  return command;
}

bool CommandQueue::ExecuteNext(DeviceComThread* argument, uint32_t ms) {
  // PopFront has released the lock when it returns, so the command may itself queue further
  // commands here without waiting for its own thread.
  CommandPtr command = PopFront(ms);
  if (!command) return false;
  command->Execute(argument);
  return true;
}

bool CommandQueue::ReplaceSameType(CommandPtr& command) {
  if (!command) return false;
  SemaphoreLocker lock(lock_, kQueueReplaceTimeoutMs);
  if (!lock.IsLocked()) return false;
  // Dereference first: typeid of an expression with a call in it reads as a
  // side effect to some compilers.
  const ThreadCommandProcessor& incoming = *command;
  // typeid on a reference to a polymorphic class gives the dynamic class, and the match is exact:
  // a queued command of a derived class is not replaced.
  const std::type_info& type = typeid(incoming);
  for (CommandPtr& queued : list_) {
    const ThreadCommandProcessor& candidate = *queued;
    if (typeid(candidate) == type) {
      // The new command inherits the old one's position in the queue. The length stays the same,
      // so Counted is not needed.
      queued = std::move(command);  // deletes the queued one
      return true;
    }
  }
  return false;
}

bool CommandQueue::IsEmpty(uint32_t ms) {
  SemaphoreLocker lock(lock_, ms);
  return lock.IsLocked() && list_.empty();
}

uint32_t CommandQueue::Count(uint32_t ms) {
  SemaphoreLocker lock(lock_, ms);
  return lock.IsLocked() ? static_cast<uint32_t>(list_.size()) : 0;
}

// ---- ValueQueue

ValueQueue::~ValueQueue() {
  SemaphoreLocker lock(lock_);
  lock.Lock();
  list_.clear();
  present_.clear();
}

bool ValueQueue::InsertLocked(uint32_t value, bool atFront) {
  // A value already queued keeps its place, even when it is inserted again at the front.
  if (!present_.insert(value).second) return false;
  if (atFront) {
    list_.push_front(value);
  } else {
    list_.push_back(value);
  }
  Counted();
  return true;
}

bool ValueQueue::PushBackUnique(uint32_t value, uint32_t ms) {
  SemaphoreLocker lock(lock_, ms);
  if (!lock.IsLocked()) return false;
  // The result is dropped because a duplicate counts as success for the caller.
  InsertLocked(value, false);
  return true;
}

bool ValueQueue::PushFrontUnique(uint32_t value, uint32_t ms) {
  SemaphoreLocker lock(lock_, ms);
  if (!lock.IsLocked()) return false;
  InsertLocked(value, true);
  return true;
}

uint32_t ValueQueue::PushBackUniqueAll(const std::vector<uint32_t>& values, uint32_t ms) {
  SemaphoreLocker lock(lock_, ms);
  if (!lock.IsLocked()) return 0;
  uint32_t appended = 0;
  for (uint32_t value : values) {
    // With 7 already queued, the list 5, 7, 5 appends only the first 5 and returns 1.
    if (InsertLocked(value, false)) ++appended;
  }
  return appended;
}

bool ValueQueue::PopFront(uint32_t& value) {
  return PopFrontIf([](uint32_t) { return true; }, value);
}

bool ValueQueue::PopFrontIf(const std::function<bool(uint32_t)>& take, uint32_t& value) {
  SemaphoreLocker lock(lock_, kQueueTakeTimeoutMs);
  // The order matters: front() needs the lock and a non-empty list. As take runs with the
  // semaphore held, it must not call this queue's locking methods, which would wait for their own
  // thread.
  if (!lock.IsLocked() || list_.empty() || !take(list_.front())) return false;
  value = list_.front();
  list_.pop_front();
  // From here on the same value can be queued again, even while the taken one is still being
  // worked on.
  present_.erase(value);
  Counted();
  return true;
}

bool ValueQueue::Contains(uint32_t value, uint32_t ms) {
  SemaphoreLocker lock(lock_, ms);
  return lock.IsLocked() && present_.count(value) != 0;
}

bool ValueQueue::IsEmpty(uint32_t ms) {
  SemaphoreLocker lock(lock_, ms);
  return lock.IsLocked() && list_.empty();
}

uint32_t ValueQueue::Count(uint32_t ms) {
  SemaphoreLocker lock(lock_, ms);
  return lock.IsLocked() ? static_cast<uint32_t>(list_.size()) : 0;
}

bool ValueQueue::Clear() {
  SemaphoreLocker lock(lock_, kQueueClearTimeoutMs);
  if (!lock.IsLocked()) return false;
  list_.clear();
  present_.clear();
  Counted();
  return true;
}

}  // namespace qvx
