/*
 * Turns the calls of two oscilloscope notifiers into queued command events for one target each.
 * Every On call goes through its class's Queue, which takes that object's mutex and lets Post
 * build and queue the event. The two classes share Post and differ in the event type and in the
 * calls they offer; each object has its own lock and target, so detaching one leaves the other
 * posting.
 */
#include "documents/oscilloscopenotifiers.h"

#include "link/threads/invertercomthread.h"

wxDEFINE_EVENT(EVT_OSCILLOSCOPE_NOTIFIER, wxCommandEvent);
wxDEFINE_EVENT(EVT_INTERNAL_OSCILLOSCOPE_NOTIFIER, wxCommandEvent);

namespace {

// Queued under the target's own lock; safe from any thread, also while the
// document's destructors run before the thread is stopped.
void Post(wxEvtHandler* target, wxEventType type, int id, int value) {
  // A detached notifier has a null target and ends here, before an event is allocated.
  if (target == nullptr) return;
  auto* event = new wxCommandEvent(type, id);
  event->SetInt(value);
  QueueToHandler(target, event);
}

}  // namespace

void OscilloscopeEventNotifier::Detach() {
  std::lock_guard<std::mutex> lock(mutex_);
  target_ = nullptr;
}
void OscilloscopeEventNotifier::Queue(int id, int value) {
  // Held until Post has returned: copying the pointer and unlocking first would let Detach finish,
  // and the target go, before the event is queued.
  std::lock_guard<std::mutex> lock(mutex_);
  Post(target_, EVT_OSCILLOSCOPE_NOTIFIER, id, value);
}
void OscilloscopeEventNotifier::OnStarted(int status) { Queue(kStartedId, status); }
void OscilloscopeEventNotifier::OnStopped(int status) { Queue(kStoppedId, status); }
void OscilloscopeEventNotifier::OnError(int code) { Queue(kErrorId, code); }
void OscilloscopeEventNotifier::OnConnectionChanged(int) { Queue(kConnectionChangedId, 0); }

void InternalOscilloscopeEventNotifier::Detach() {
  std::lock_guard<std::mutex> lock(mutex_);
  target_ = nullptr;
}
void InternalOscilloscopeEventNotifier::Queue(int id, int value) {
  std::lock_guard<std::mutex> lock(mutex_);
  Post(target_, EVT_INTERNAL_OSCILLOSCOPE_NOTIFIER, id, value);
}
void InternalOscilloscopeEventNotifier::OnStarted(int status) { Queue(kStartedId, status); }
void InternalOscilloscopeEventNotifier::OnStopped(int status) { Queue(kStoppedId, status); }
void InternalOscilloscopeEventNotifier::OnError(int code) { Queue(kErrorId, code); }
void InternalOscilloscopeEventNotifier::OnConnectionChanged(int) { Queue(kConnectionChangedId, 0); }
void InternalOscilloscopeEventNotifier::OnStateRead() { Queue(kStateReadId, 0); }
void InternalOscilloscopeEventNotifier::OnDataBlockRead() { Queue(kDataBlockReadId, 0); }
