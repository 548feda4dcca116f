#include "scope/internalscopedevice.h"

#include "documents/inverterdocument.h"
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
  model_ = std::make_unique<qvx::ScopeData>(raw_.get());
  model_->SetDurationTolerance(0);
  Bind(EVT_INTERNAL_SCOPE_REPORT, &InternalScopeDevice::OnReport, this);
}

InternalScopeDevice::~InternalScopeDevice() { Detach(); }

bool InternalScopeDevice::Attach() {
  InverterComThread* thread = document_ != nullptr ? document_->GetCommThread() : nullptr;
  if (thread == nullptr) return false;
  thread->SetInternalScopeData(raw_.get(), this);
  attached_ = true;
  return true;
}

void InternalScopeDevice::Detach() {
  if (!attached_) return;
  attached_ = false;
  InverterComThread* thread = document_ != nullptr ? document_->GetCommThread() : nullptr;
  if (thread != nullptr && thread->GetInternalScopeData() == raw_.get()) thread->SetInternalScopeData(nullptr, nullptr);
  // A report queued before the thread let go must not reach a destroyed
  // handler: queued events die with it (wxEvtHandler drops its queue).
}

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
  InverterDocument* d = document_;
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
