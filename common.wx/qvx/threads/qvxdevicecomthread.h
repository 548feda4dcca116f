#pragma once
// qvx::DeviceComThread: base of every device communication thread. Other
// threads hand it work through three queues: owned commands, served first,
// then the ids of value queue A, then those of value queue B, one item per
// step; every post wakes the thread.

#include <cstdint>
#include <vector>

#include "qvx/threads/qvxcommandqueue.h"
#include "qvx/threads/qvxthread.h"

namespace qvx {

class DeviceComThread : public SignalableThread {
 public:
  // The queue number of value queue A; any other number selects queue B.
  static constexpr int32_t kQueueA = 1;
  static constexpr int32_t kQueueB = 2;

  DeviceComThread() = default;
  // Waits for the thread's end (see qvx::Thread), then deletes the commands
  // still queued without running them.
  ~DeviceComThread() override;

  // Virtual operations after those of qvx::Thread, in this order:
  // PostValues, PostValue, PostCommand, ExecuteCommand, HandleValue.

  // PostValue for every value in list order, then one more signal; true when
  // every value was accepted (an empty list gives true).
  virtual bool PostValues(const std::vector<uint32_t>& values, int32_t queue, uint32_t lockTimeoutMs);
  // Appends the value to queue A (queue 1) or B (any other number) unless it
  // already waits there, then signals the thread in every case. True when
  // queued or already waiting; false when the lock was not obtained in time.
  virtual bool PostValue(uint32_t value, int32_t queue, uint32_t lockTimeoutMs);
  // Appends the command and signals the thread. True when queued: the queue
  // owns it and `command` becomes null. False when the lock was not obtained
  // in time or there is no command: `command` stays with the caller.
  virtual bool PostCommand(CommandPtr& command, uint32_t lockTimeoutMs);
  // Runs a command on this thread (Execute(this)); false for a null command.
  virtual bool ExecuteCommand(ThreadCommandProcessor* command);
  // Works on one id taken from a value queue; here: false (nothing to do).
  virtual bool HandleValue(uint32_t value);

  // Puts the command in the place of a queued command of the same dynamic
  // class (deleted unrun; no signal: the queued one has signalled), else
  // appends it within 50 ms and signals. False only when it could not be
  // queued at all (`command` then stays with the caller).
  bool PostCommandReplacing(CommandPtr& command);
  // Deletes every queued command and empties both value queues, each queue
  // within 100 ms; false when a queue's lock was not obtained. A command
  // already taken out is finished undisturbed. Callable from any thread.
  bool ClearQueues();

  // One item each at most; true when one was taken and worked on (the item is
  // out of its queue meanwhile). Taking waits at most 50 ms for the lock.
  bool ProcessNextCommand();
  bool ProcessNextValueA();
  bool ProcessNextValueB();
  // The same for a first id that `take` accepts; it stays first otherwise.
  bool ProcessNextValueA(const std::function<bool(uint32_t)>& take);
  bool ProcessNextValueB(const std::function<bool(uint32_t)>& take);
  // The first command; only without one an id of A; only without one an id of B.
  bool ProcessNext();

 protected:
  // Until a stop is requested: ProcessNext(); when nothing was processed,
  // waits up to 100 ms for a signal.
  void Run() override;

 private:
  CommandQueue commands_;
  ValueQueue valuesA_;
  ValueQueue valuesB_;
};

}  // namespace qvx
