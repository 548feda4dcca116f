#include "link/threads/invertercomthread.h"

#include <algorithm>

#include "link/deviceport.h"
#include "link/spf/spfqz.h"
#include "link/threads/zelmorcomthread.h"
#include "platform/clock.h"

wxIMPLEMENT_ABSTRACT_CLASS(InverterComThread, wxObject);

namespace {

SecondFamilyLink& SecondFamily() {
  static SecondFamilyLink link;
  return link;
}

uint64_t MonotonicTicks() { return static_cast<uint64_t>(qv::platform::MonotonicNanoseconds() / 100); }

}  // namespace

InverterComThread::InverterComThread() : clock_(MonotonicTicks) {}

InverterComThread::~InverterComThread() {
  SetReplyHandler(nullptr);
  StopAndWaitForEnd();
}

wxEvtHandler* InverterComThread::SetReplyHandler(wxEvtHandler* handler) {
  std::lock_guard<std::mutex> lock(replyMutex_);
  wxEvtHandler* const previous = replyHandler_;
  // The same handler again keeps its binding and the replies on their way.
  if (handler == previous) return previous;
  replyHandler_ = handler;
  currentBinding_->store(++replyBinding_, std::memory_order_release);
  held_.clear();
  firstHeldNs_ = 0;
  return previous;
}

wxEvtHandler* InverterComThread::GetReplyHandler() const {
  std::lock_guard<std::mutex> lock(replyMutex_);
  return replyHandler_;
}

void InverterComThread::PostToReplyHandler(const wxEvent& event) {
  // Under the lock: the owner cannot clear the handler (and go on to destroy
  // it) between this read and the post. A handler that is destroyed deletes
  // what is still queued to it.
  std::lock_guard<std::mutex> lock(replyMutex_);
  if (replyHandler_ == nullptr) return;
  QueueReplyLocked(std::shared_ptr<wxEvent>(event.Clone()));
}

void InverterComThread::PostToReplyHandler(std::unique_ptr<wxEvent> event) {
  if (!event) return;
  std::lock_guard<std::mutex> lock(replyMutex_);
  if (replyHandler_ == nullptr) return;
  QueueReplyLocked(std::move(event));
}

void InverterComThread::QueueReplyLocked(std::shared_ptr<wxEvent> reply) {
  if (holding_) {
    if (held_.empty()) firstHeldNs_ = qv::platform::MonotonicNanoseconds();
    held_.push_back(std::move(reply));
    return;
  }
  // Behind what is held, so that the order stays.
  held_.push_back(std::move(reply));
  PostHeldLocked();
}

void InverterComThread::PostHeldLocked() {
  wxEvtHandler* const handler = replyHandler_;
  firstHeldNs_ = 0;
  if (held_.empty()) return;
  if (handler == nullptr) {
    held_.clear();
    return;
  }
  auto deliver = [handler, replies = std::move(held_), binding = replyBinding_, current = currentBinding_] {
    for (const std::shared_ptr<wxEvent>& reply : replies) {
      // A reply of an earlier binding: the handler took another thread, or
      // none, since it was posted (also while an earlier one was handled).
      if (current->load(std::memory_order_acquire) != binding) return;
      handler->ProcessEvent(*reply);
    }
  };
  held_.clear();
  // Queued by the event handler's own function, not by a virtual call: an
  // owner clears the handler in its destructor, after the destructors of the
  // classes made from it have begun, and the thread must not read the
  // object's class meanwhile (it changes as each destructor begins).
  QueueToHandler(handler, new wxAsyncMethodCallEventFunctor<decltype(deliver)>(handler, std::move(deliver)));
}

void InverterComThread::HoldReplies() {
  std::lock_guard<std::mutex> lock(replyMutex_);
  holding_ = true;
}

void InverterComThread::FlushReplies() {
  std::lock_guard<std::mutex> lock(replyMutex_);
  holding_ = false;
  PostHeldLocked();
}

int64_t InverterComThread::FirstHeldReplyNs() const {
  std::lock_guard<std::mutex> lock(replyMutex_);
  return held_.empty() ? 0 : firstHeldNs_;
}

void QueueToHandler(wxEvtHandler* handler, wxEvent* event) { handler->wxEvtHandler::QueueEvent(event); }

InverterComThread* InverterComThread::Create(const wxString& address) {
  const DevicePort port(address);
  if (port.IsDriveSupport()) {
    const SecondFamilyLink& family = GetSecondFamily();
    return family.createIfAvailable ? family.createIfAvailable() : nullptr;
  }
  return ZelmorComThread::CreateIfLibraryAvailable();
}

void InverterComThread::SetScopeData(qv::ScopeRawData* data, InverterScopeEventNotifier* notifier) {
  scopeData_.store(data, std::memory_order_release);
  scopeNotifier_.store(notifier, std::memory_order_release);
}

void InverterComThread::SetInternalScopeData(qv::ScopeRawData* data, InverterInternalScopeEventNotifier* notifier) {
  internalScopeData_.store(data, std::memory_order_release);
  internalScopeNotifier_.store(notifier, std::memory_order_release);
}

void InverterComThread::BeginSampling(uint32_t durationMs, uint32_t periodMs, bool endless) {
  constexpr uint64_t kTicksPerMs = 10000;
  startTime_ = Now();
  duration_ = static_cast<uint64_t>(durationMs) * kTicksPerMs;
  endTime_ = endless ? kNever : startTime_ + duration_;
  samplePeriod_ = static_cast<uint64_t>(periodMs) * kTicksPerMs;
  nextSampleTime_ = startTime_;
  scopeRunning_ = true;
}

void InverterComThread::EndSampling() {
  scopeRunning_ = false;
  nextSampleTime_ = kNever;
  if (InverterScopeEventNotifier* notifier = GetScopeNotifier()) notifier->OnStopped(0);
}

void InverterComThread::FireTrigger(uint64_t now) {
  endTime_ = now + duration_ / 10;
  stateTrigger_ = false;
  inputTrigger_ = false;
}

uint64_t InverterComThread::Now() const { return clock_ ? clock_() : MonotonicTicks(); }

bool InverterComThread::SleepUnlessStopped(uint32_t ms) {
  // The wake-up event also wakes the wait on every post; such a wake-up only
  // shortens the slice, the sleep goes on to its end. A post that arrives
  // meanwhile is still served: the loop looks at the queues before it waits.
  const int64_t deadline = qv::platform::MonotonicNanoseconds() + static_cast<int64_t>(ms) * 1000000;
  while (!IsStopRequested()) {
    if (qv::platform::MonotonicNanoseconds() >= deadline) return true;
    WaitForSignalUntil(deadline);
  }
  return false;
}

void RegisterSecondFamily(const SecondFamilyLink& link) { SecondFamily() = link; }

const SecondFamilyLink& GetSecondFamily() { return SecondFamily(); }
