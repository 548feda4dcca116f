#include "documents/oscilloscopenotifiers.h"

wxDEFINE_EVENT(EVT_OSCILLOSCOPE_NOTIFIER, wxCommandEvent);
wxDEFINE_EVENT(EVT_INTERNAL_OSCILLOSCOPE_NOTIFIER, wxCommandEvent);

namespace {

// wxPostEvent queues a copy under the target's own lock; safe from any thread.
void Queue(wxEvtHandler* target, wxEventType type, int id, int value) {
  if (target == nullptr) return;
  wxCommandEvent event(type, id);
  event.SetInt(value);
  wxPostEvent(target, event);
}

}  // namespace

void OscilloscopeEventNotifier::OnStarted(int status) {
  Queue(target_, EVT_OSCILLOSCOPE_NOTIFIER, kStartedId, status);
}
void OscilloscopeEventNotifier::OnStopped(int status) {
  Queue(target_, EVT_OSCILLOSCOPE_NOTIFIER, kStoppedId, status);
}
void OscilloscopeEventNotifier::OnError(int code) { Queue(target_, EVT_OSCILLOSCOPE_NOTIFIER, kErrorId, code); }
void OscilloscopeEventNotifier::OnConnectionChanged(int) {
  Queue(target_, EVT_OSCILLOSCOPE_NOTIFIER, kConnectionChangedId, 0);
}

void InternalOscilloscopeEventNotifier::OnStarted(int status) {
  Queue(target_, EVT_INTERNAL_OSCILLOSCOPE_NOTIFIER, kStartedId, status);
}
void InternalOscilloscopeEventNotifier::OnStopped(int status) {
  Queue(target_, EVT_INTERNAL_OSCILLOSCOPE_NOTIFIER, kStoppedId, status);
}
void InternalOscilloscopeEventNotifier::OnError(int code) {
  Queue(target_, EVT_INTERNAL_OSCILLOSCOPE_NOTIFIER, kErrorId, code);
}
void InternalOscilloscopeEventNotifier::OnConnectionChanged(int) {
  Queue(target_, EVT_INTERNAL_OSCILLOSCOPE_NOTIFIER, kConnectionChangedId, 0);
}
void InternalOscilloscopeEventNotifier::OnStateRead() {
  Queue(target_, EVT_INTERNAL_OSCILLOSCOPE_NOTIFIER, kStateReadId, 0);
}
void InternalOscilloscopeEventNotifier::OnDataBlockRead() {
  Queue(target_, EVT_INTERNAL_OSCILLOSCOPE_NOTIFIER, kDataBlockReadId, 0);
}
