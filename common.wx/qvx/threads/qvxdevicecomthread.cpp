/*
 * Feeds three queues from any thread and empties them on the communication thread. Posting inserts
 * an item and signals; Run wakes, and ProcessNext takes one item, which goes to ExecuteCommand or
 * HandleValue after the queue's lock is released. Derived classes supply the real work by
 * overriding these virtual methods.
 */
#include "qvx/threads/qvxdevicecomthread.h"

namespace qvx {

namespace {
constexpr uint32_t kRunWaitMs = 100;
}  // namespace

// The thread must have ended before the queues, which are members of this class, are destroyed,
// since Run works on them.
DeviceComThread::~DeviceComThread() { StopAndWaitForEnd(); }

bool DeviceComThread::PostValues(const std::vector<uint32_t>& values, int32_t queue, uint32_t lockTimeoutMs) {
  bool all = true;
  for (uint32_t value : values) {
    // A failure does not end the loop, so later values may be queued although the result is false.
    if (!PostValue(value, queue, lockTimeoutMs)) all = false;
  }
  Signal();
  return all;
}

bool DeviceComThread::PostValue(uint32_t value, int32_t queue, uint32_t lockTimeoutMs) {
  ValueQueue& target = queue == kQueueA ? valuesA_ : valuesB_;
  const bool queued = target.PushBackUnique(value, lockTimeoutMs);
  Signal();
  return queued;
}

bool DeviceComThread::PostCommand(CommandPtr& command, uint32_t lockTimeoutMs) {
  const bool queued = commands_.PushBack(command, lockTimeoutMs);
  Signal();
  return queued;
}

bool DeviceComThread::ExecuteCommand(ThreadCommandProcessor* command) {
  if (!command) return false;
  command->Execute(this);
  return true;
}

bool DeviceComThread::HandleValue(uint32_t /*value*/) { return false; }

bool DeviceComThread::PostCommandReplacing(CommandPtr& command) {
  // When nothing was replaced, the command is still the caller's and can be appended instead.
  if (commands_.ReplaceSameType(command)) return true;
  return PostCommand(command, kQueuePostTimeoutMs);
}

bool DeviceComThread::ClearQueues() {
  // Each result is stored first; joining the calls directly with && would leave the later queues
  // uncleared after a failure.
  const bool commandsCleared = commands_.Clear(kQueueClearTimeoutMs);
  const bool aCleared = valuesA_.Clear();
  const bool bCleared = valuesB_.Clear();
  return commandsCleared && aCleared && bCleared;
}

bool DeviceComThread::ProcessNextCommand() {
  // An empty queue is passed by without its lock, which the posting threads
  // share: a pass looks at three queues before each read.
  if (commands_.LooksEmpty()) return false;
  CommandPtr command = commands_.PopFront(kQueueTakeTimeoutMs);
  if (!command) return false;
  ExecuteCommand(command.get());
  return true;  // the command is deleted here, on this thread
}

bool DeviceComThread::ProcessNextValueA() {
  return ProcessNextValueA([](uint32_t) { return true; });
}

bool DeviceComThread::ProcessNextValueB() {
  return ProcessNextValueB([](uint32_t) { return true; });
}

bool DeviceComThread::ProcessNextValueA(const std::function<bool(uint32_t)>& take) {
  uint32_t value = 0;
  if (valuesA_.LooksEmpty() || !valuesA_.PopFrontIf(take, value)) return false;
  // The result of HandleValue is ignored: the value is already out of the queue, and true reports
  // only that one was taken.
  HandleValue(value);
  return true;
}

bool DeviceComThread::ProcessNextValueB(const std::function<bool(uint32_t)>& take) {
  uint32_t value = 0;
  if (valuesB_.LooksEmpty() || !valuesB_.PopFrontIf(take, value)) return false;
  HandleValue(value);
  return true;
}

// The short circuit sets the priority, so values wait for as long as commands keep arriving.
bool DeviceComThread::ProcessNext() { return ProcessNextCommand() || ProcessNextValueA() || ProcessNextValueB(); }

void DeviceComThread::Run() {
  while (!IsStopRequested()) {
    // After an item the loop goes round without waiting, and checks for a stop between items;
    // whatever is still queued at a stop is not run.
    if (!ProcessNext()) WaitForSignal(kRunWaitMs);
  }
}

}  // namespace qvx
