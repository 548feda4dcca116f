/*
 * Carries reports from the inverter's communication thread over to the GUI thread, where they
 * become model states and document notifications. The overrides the thread calls just queue an
 * event; OnReport takes it from the handler's queue later, so the model's state and the document
 * are not touched from the reporting thread. For keeps a device per live document and hands its
 * store to a new thread after a reconnect. Detach takes the store back before it is freed.
 */
#include "scope/internalscopedevice.h"

#include <algorithm>
#include <vector>

#include "link/invertercomthread.h"
#include "scope/internalscopesignals.h"

namespace scope {

namespace {

wxDEFINE_EVENT(EVT_INTERNAL_SCOPE_REPORT, wxThreadEvent);

}  // namespace

void SetInternalScopeState(InverterDocument* document, qvx::ScopeData* model, qvx::ScopeData::ScopeState state) {
  if (model == nullptr || model->GetState() == state) return;
  model->SetState(state);
  if (document != nullptr) document->UpdateAllViews();
}


InternalScopeDevice::InternalScopeDevice(InverterDocument* document, uint32_t rows, uint32_t channels)
    : document_(document), raw_(std::make_unique<qv::ScopeRawData>(rows, channels, true)) {
  raw_->SetInvalidID(kInternalNoSignal);
  // The model works on raw_ through a plain pointer. raw_ is declared before model_, so it is
  // destroyed after it.
  model_ = std::make_unique<qvx::ScopeData>(raw_.get());
  model_->SetDurationTolerance(0);
  Bind(EVT_INTERNAL_SCOPE_REPORT, &InternalScopeDevice::OnReport, this);
}

InternalScopeDevice::~InternalScopeDevice() { Detach(); }

bool InternalScopeDevice::Attach() {
  InverterComThread* thread = document_ ? document_->GetCommThread() : nullptr;
  if (thread == nullptr) return false;
  thread->SetInternalScopeData(raw_.get(), this);
  attachedTo_ = thread;
  return true;
}

void InternalScopeDevice::Detach() {
  if (attachedTo_ == nullptr) return;
  // A document that is gone took its thread with it.
  InverterComThread* thread = document_ ? document_->GetCommThread() : nullptr;
  // attachedTo_ may point to a thread that no longer exists, so it is compared by address and not
  // dereferenced. The second test leaves a store alone that someone else has installed since.
  if (thread == attachedTo_ && thread->GetInternalScopeData() == raw_.get()) {
    thread->SetInternalScopeData(nullptr, nullptr);
  }
  attachedTo_ = nullptr;
  // Reports queued before the thread let go die with this handler's queue.
}

InternalScopeDevice* InternalScopeDevice::For(InverterDocument* document) {
  struct Entry {
    wxWeakRef<InverterDocument> document;
    std::unique_ptr<InternalScopeDevice> device;
  };
  // GUI thread only.
  static std::vector<Entry> entries;
  entries.erase(std::remove_if(entries.begin(), entries.end(), [](const Entry& e) { return !e.document; }),
                entries.end());
  if (document == nullptr) return nullptr;
  for (Entry& e : entries) {
    if (e.document.get() != document) continue;
    // A reconnect makes a new thread: it gets the store too.
    if (document->GetCommThread() != nullptr && document->GetCommThread() != e.device->attachedTo_) {
      e.device->Attach();
    }
    return e.device.get();
  }
  entries.push_back({document, std::make_unique<InternalScopeDevice>(document)});
  InternalScopeDevice* device = entries.back().device.get();
  // Set directly and not through SetInternalScopeState, so no views are updated while the device
  // is being made.
  device->GetModel()->SetState(qvx::ScopeData::eScopeWaitForMotor);
  // The result may be ignored: without a thread, attachedTo_ stays null and the loop above
  // attaches on a later call.
  device->Attach();
  return device;
}

// QueueEvent takes ownership of the heap event and may be called from another thread. The kind
// travels as the event id.
void InternalScopeDevice::Queue(Kind kind, int value) {
  auto* event = new wxThreadEvent(EVT_INTERNAL_SCOPE_REPORT, kind);
  event->SetInt(value);
  QueueEvent(event);
}

void InternalScopeDevice::OnStarted(int status) { Queue(kStarted, status); }
void InternalScopeDevice::OnStopped(int status) { Queue(kStopped, status); }
void InternalScopeDevice::OnError(int code) { Queue(kError, code); }
void InternalScopeDevice::OnConnectionChanged(int connected) { Queue(kConnectionChanged, connected); }
void InternalScopeDevice::OnStateRead() { Queue(kStateRead, 0); }
void InternalScopeDevice::OnDataBlockRead() { Queue(kBlockRead, 0); }

void InternalScopeDevice::OnReport(wxThreadEvent& event) {
  const int value = event.GetInt();
  InverterDocument* d = document_.get();
  switch (event.GetId()) {
    case kStarted:
      if (value == 0) {
        SetInternalScopeState(d, model_.get(), qvx::ScopeData::eScopeRunning);
      } else {
        if (d != nullptr) d->NotifyScopeError(static_cast<SPF::ErrorCode>(value));
        SetInternalScopeState(d, model_.get(), qvx::ScopeData::eScopeWaitForMotor);
      }
      break;
    case kStopped:
      // A stop that leaves samples goes to paused and drops its status; the status is reported
      // when nothing was recorded.
      model_->Update();
      if (model_->GetNoOfSamples() > 0) {
        SetInternalScopeState(d, model_.get(), qvx::ScopeData::eScopePaused);
      } else {
        SetInternalScopeState(d, model_.get(), qvx::ScopeData::eScopeWaitForMotor);
        if (d != nullptr && value != 0) d->NotifyScopeError(static_cast<SPF::ErrorCode>(value));
      }
      break;
    case kError:
      if (d != nullptr) d->NotifyScopeListeners(value);
      break;
    case kConnectionChanged:
      if (d != nullptr) d->UpdateAllViews();
      break;
    case kStateRead:
      if (d != nullptr) d->NotifyParameterChanged(kIdInternalScopeState);
      break;
    case kBlockRead:
      if (d != nullptr) d->NotifyParameterChanged(kIdInternalScopeBlock);
      break;
    default:
      break;
  }
}

}  // namespace scope
