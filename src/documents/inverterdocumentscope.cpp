// The document's two oscilloscopes: making the model, store and notifier,
// handing them to the communication thread, the notifier events on the main
// thread, stopping a running PC-side recording, and the oscilloscope parts
// of the document files.

#include "documents/busycursor.h"
#include "documents/documenttexts.h"
#include "documents/inverterdocument.h"
#include "documents/oscilloscopenotifiers.h"
#include "documents/scopechannelids.h"
#include "link/threads/invertercomthread.h"
#include "qvx/files/qvxencodedfile.h"
#include "qvx/text/qvxmessage.h"
#include "qvx/scope/qvxscopefile.h"

using ScopeState = qvx::ScopeData::ScopeState;

// Each notifier has a command event type of its own, so a row matches on type and id together. The
// started, stopped and error handlers take a status from the event's integer; the other handlers
// ignore the event's content.
wxBEGIN_EVENT_TABLE(InverterDocument, qvx::Document)
  EVT_COMMAND(OscilloscopeEventNotifier::kStartedId, EVT_OSCILLOSCOPE_NOTIFIER, InverterDocument::OnOscilloscopeStarted)
  EVT_COMMAND(OscilloscopeEventNotifier::kStoppedId, EVT_OSCILLOSCOPE_NOTIFIER, InverterDocument::OnOscilloscopeStopped)
  EVT_COMMAND(OscilloscopeEventNotifier::kErrorId, EVT_OSCILLOSCOPE_NOTIFIER, InverterDocument::OnOscilloscopeError)
  EVT_COMMAND(OscilloscopeEventNotifier::kConnectionChangedId, EVT_OSCILLOSCOPE_NOTIFIER,
              InverterDocument::OnOscilloscopeConnectionChanged)
  EVT_COMMAND(InternalOscilloscopeEventNotifier::kStartedId, EVT_INTERNAL_OSCILLOSCOPE_NOTIFIER,
              InverterDocument::OnInternalScopeStarted)
  EVT_COMMAND(InternalOscilloscopeEventNotifier::kStoppedId, EVT_INTERNAL_OSCILLOSCOPE_NOTIFIER,
              InverterDocument::OnInternalScopeStopped)
  EVT_COMMAND(InternalOscilloscopeEventNotifier::kErrorId, EVT_INTERNAL_OSCILLOSCOPE_NOTIFIER,
              InverterDocument::OnInternalScopeError)
  EVT_COMMAND(InternalOscilloscopeEventNotifier::kConnectionChangedId, EVT_INTERNAL_OSCILLOSCOPE_NOTIFIER,
              InverterDocument::OnInternalScopeConnectionChanged)
  EVT_COMMAND(InternalOscilloscopeEventNotifier::kStateReadId, EVT_INTERNAL_OSCILLOSCOPE_NOTIFIER,
              InverterDocument::OnInternalScopeStateRead)
  EVT_COMMAND(InternalOscilloscopeEventNotifier::kDataBlockReadId, EVT_INTERNAL_OSCILLOSCOPE_NOTIFIER,
              InverterDocument::OnInternalScopeDataRead)
wxEND_EVENT_TABLE()

// ---- Models ---------------------------------------------------------------------------

std::vector<std::shared_ptr<void>> InverterDocument::GiveUpThreadData() {
  // The notifiers are cut off from the document before anything changes hands, because they may
  // outlive it in the returned list. The cast yields null for a notifier that was never made.
  if (auto* notifier = dynamic_cast<OscilloscopeEventNotifier*>(scopeNotifier_.get())) notifier->Detach();
  if (auto* notifier = dynamic_cast<InternalOscilloscopeEventNotifier*>(internalScopeNotifier_.get())) {
    notifier->Detach();
  }
  // The communication thread was given plain pointers to the stores and notifiers, so these must
  // live on until it has let go of them. The caller keeps them alive by holding the list;
  // shared_ptr<void> still deletes each object by the type it was made from. Afterwards the
  // members are null, and a scope that was never made leaves an empty entry.
  std::vector<std::shared_ptr<void>> kept;
  kept.emplace_back(std::move(scopeNotifier_));
  kept.emplace_back(std::move(internalScopeNotifier_));
  kept.emplace_back(std::move(scope_));
  kept.emplace_back(std::move(scopeRaw_));
  kept.emplace_back(std::move(internalScope_));
  kept.emplace_back(std::move(internalScopeRaw_));
  return kept;
}

// Takes ownership of a store and the model built on it. Moving the unique_ptr does not move the
// store, so the model's pointer to it and the one given to the thread stay valid. The returned
// pointer belongs to the document. Without a thread the pair is installed all the same.
qvx::ScopeData* InverterDocument::InstallOscilloscope(bool internal, std::unique_ptr<qv::ScopeRawData> raw,
                                                      std::unique_ptr<qvx::ScopeData> model) {
  InverterComThread* thread = GetCommThread();
  if (internal) {
    if (!internalScopeNotifier_) internalScopeNotifier_ = std::make_unique<InternalOscilloscopeEventNotifier>(this);
    // The thread is handed the new store before the old one (if any) goes.
    if (thread != nullptr) thread->SetInternalScopeData(raw.get(), internalScopeNotifier_.get());
    // The model is replaced before its store: the old model was built on the old store, which
    // therefore has to outlast it. The PC-side branch keeps the same order.
    internalScope_ = std::move(model);
    internalScopeRaw_ = std::move(raw);
    return internalScope_.get();
  }
  // The notifier is made once and kept when a later call replaces the store.
  if (!scopeNotifier_) scopeNotifier_ = std::make_unique<OscilloscopeEventNotifier>(this);
  if (thread != nullptr) thread->SetScopeData(raw.get(), scopeNotifier_.get());
  scope_ = std::move(model);
  scopeRaw_ = std::move(raw);
  return scope_.get();
}

// The sizes count only on the first call. Once a scope exists, including one taken from a file, it
// is returned as it is, whatever sizes are asked for.
qvx::ScopeData* InverterDocument::GetOscilloscope(uint32_t maxNoOfSamples, uint32_t noOfChannels) {
  if (scope_) return scope_.get();
  auto raw = std::make_unique<qv::ScopeRawData>(maxNoOfSamples, noOfChannels, IsDevice());
  raw->SetInvalidID(kPcScopeInvalidId);
  auto model = std::make_unique<qvx::ScopeData>(raw.get());
  return InstallOscilloscope(false, std::move(raw), std::move(model));
}

// As with GetOscilloscope, an existing model is returned regardless of the arguments.
qvx::ScopeData* InverterDocument::GetInternalOscilloscope(uint32_t maxNoOfSamples, uint32_t noOfChannels) {
  if (internalScope_) return internalScope_.get();
  auto raw = std::make_unique<qv::ScopeRawData>(maxNoOfSamples, noOfChannels, IsDevice());
  raw->SetInvalidID(kInternalScopeInvalidId);
  auto model = std::make_unique<qvx::ScopeData>(raw.get());
  // The drive's recording has exactly the length it was set up with.
  model->SetDurationTolerance(0.0);
  return InstallOscilloscope(true, std::move(raw), std::move(model));
}

// An unchanged state returns early, so a repeated or late event does not update the views again.
// Without a scope the call does nothing.
void InverterDocument::SetScopeState(ScopeState state) {
  if (!scope_ || scope_->GetState() == state) return;
  scope_->SetState(state);
  UpdateAllViews();
}

void InverterDocument::SetInternalScopeState(ScopeState state) {
  if (!internalScope_ || internalScope_->GetState() == state) return;
  internalScope_->SetState(state);
  UpdateAllViews();
}

ScopeState InverterDocument::GetScopeState() const { return scope_ ? scope_->GetState() : qvx::ScopeData::eScopeOff; }

ScopeState InverterDocument::GetInternalScopeState() const {
  return internalScope_ ? internalScope_->GetState() : qvx::ScopeData::eScopeOff;
}

// ---- Stopping -------------------------------------------------------------------------

void InverterDocument::FinishStop(qvx::ScopeData& model, bool internal, int status) {
  // The model has to catch up with its store first, since the sample count below decides the
  // state.
  model.Update();
  const bool held = model.GetNoOfSamples() > 0;
  // Even a single sample makes the recording paused, the state in which WriteScopeRoots accepts it
  // for a device file. With no samples the scope goes back to waiting for the motor.
  const ScopeState state = held ? qvx::ScopeData::eScopePaused : qvx::ScopeData::eScopeWaitForMotor;
  if (internal) {
    SetInternalScopeState(state);
  } else {
    SetScopeState(state);
  }
  // The status is passed on only when nothing was recorded; a stop that leaves samples behind is
  // not reported, whatever its status.
  if (!held) NotifyScopeError(status);
}

void InverterDocument::StopOscilloscope() {
  if (!scope_ || GetCommThread() == nullptr) return;
  // Also while the start waits in the queue: the stop runs after it.
  const ScopeState state = scope_->GetState();
  // In any other state there is no recording or pending start to end, so no command is sent.
  if (state != qvx::ScopeData::eScopeRunning && state != qvx::ScopeData::eScopeWaitForTrigger) return;
  DocumentBusyCursor busy;
  // If the command is not accepted, the state stays as it was and there is nothing to wait for.
  if (OscilloscopeCommand(kScopeStop, 0, 0, false, false, false) != kErrNone) return;
  // The thread's stop event cannot be handled while the main thread waits
  // here; the thread has stopped sampling once it has run the stop command,
  // which the served queue tells. The late event then changes nothing.
  if (WaitUntilQueueServed(40, 50)) {
    // The same choice as in FinishStop, but without a report, because the status arrives only with
    // the stop event.
    scope_->Update();
    SetScopeState(scope_->GetNoOfSamples() > 0 ? qvx::ScopeData::eScopePaused : qvx::ScopeData::eScopeWaitForMotor);
  } else if (scope_->GetState() == qvx::ScopeData::eScopeRunning ||
             scope_->GetState() == qvx::ScopeData::eScopeWaitForTrigger) {
    // The queue was not served in time, so the thread may still be sampling and the model is not
    // updated here. When the stop event does arrive, FinishStop updates the model and settles the
    // state by its samples.
    scope_->SetState(qvx::ScopeData::eScopePaused);
  }
}

// ---- Notifier events ------------------------------------------------------------------

void InverterDocument::FinishStart(bool internal, int status) {
  // A failed start is reported before the state changes back to idle.
  if (status != 0) NotifyScopeError(status);
  // Status 0 means the start succeeded; any other value puts the scope back to waiting for the
  // motor.
  const ScopeState state = status == 0 ? qvx::ScopeData::eScopeRunning : qvx::ScopeData::eScopeWaitForMotor;
  if (internal) {
    SetInternalScopeState(state);
  } else {
    SetScopeState(state);
  }
}

void InverterDocument::OnOscilloscopeStarted(wxCommandEvent& event) { FinishStart(false, event.GetInt()); }

void InverterDocument::OnOscilloscopeStopped(wxCommandEvent& event) {
  // The event can arrive when the document holds no scope, for example after GiveUpThreadData has
  // moved it out, hence the test.
  if (scope_) FinishStop(*scope_, false, event.GetInt());
}

void InverterDocument::OnOscilloscopeError(wxCommandEvent& event) { NotifyScopeError(event.GetInt()); }

void InverterDocument::OnOscilloscopeConnectionChanged(wxCommandEvent&) { UpdateAllViews(); }

void InverterDocument::OnInternalScopeStarted(wxCommandEvent& event) { FinishStart(true, event.GetInt()); }

void InverterDocument::OnInternalScopeStopped(wxCommandEvent& event) {
  if (internalScope_) FinishStop(*internalScope_, true, event.GetInt());
}

void InverterDocument::OnInternalScopeError(wxCommandEvent& event) { NotifyScopeError(event.GetInt()); }

void InverterDocument::OnInternalScopeConnectionChanged(wxCommandEvent&) { UpdateAllViews(); }

// The state read from the drive is announced as a change of a parameter id; the model's own state
// is not touched. OnInternalScopeDataRead does the same for a data block.
void InverterDocument::OnInternalScopeStateRead(wxCommandEvent&) { NotifyParameterChanged(kIdInternalScopeState); }

void InverterDocument::OnInternalScopeDataRead(wxCommandEvent&) { NotifyParameterChanged(kIdInternalScopeData); }

// ---- Files ----------------------------------------------------------------------------

bool InverterDocument::ReadScopeRoots(const qvx::XmlNode& root, ScopeFileData& data) {
  // The data is read into a separate pair, so an unreadable file leaves the document's own scopes
  // alone. A root without this part leaves data.model null, which TakeScopeData treats as nothing
  // to take, and that is no failure.
  if (qvx::HasScopeRoot(root)) {
    data.raw = std::make_unique<qv::ScopeRawData>(0, 0, false);
    data.model = std::make_unique<qvx::ScopeData>(data.raw.get());
    if (!qvx::ReadScopeRoot(root, *data.model)) {
      qvx::ShowErrorMessage(GetDocumentWindow(), DocumentTexts::ScopeDataUnreadable.GetText());
      return false;
    }
  }
  if (qvx::HasInternalScopeRoot(root)) {
    data.internalRaw = std::make_unique<qv::ScopeRawData>(0, 0, false);
    data.internalModel = std::make_unique<qvx::ScopeData>(data.internalRaw.get());
    // Set as in GetInternalOscilloscope, because TakeScopeData may install this very model as the
    // document's.
    data.internalModel->SetDurationTolerance(0.0);
    if (!qvx::ReadInternalScopeRoot(root, *data.internalModel)) {
      qvx::ShowErrorMessage(GetDocumentWindow(), DocumentTexts::ScopeDataUnreadable.GetText());
      return false;
    }
  }
  return true;
}

// Call it only after ReadScopeRoots succeeded on the same root: the second reading's result is not
// looked at.
void InverterDocument::TakeScopeData(const qvx::XmlNode& root, ScopeFileData& data) {
  // Windows hold the models the document has; those are read into again (the
  // root read once already, so it reads the same way).
  if (data.model) {
    if (scope_) {
      qvx::ReadScopeRoot(root, *scope_);
    } else {
      // With no model in the document yet, the pair read from the file becomes the document's own,
      // and an existing thread is handed its store.
      InstallOscilloscope(false, std::move(data.raw), std::move(data.model));
    }
  }
  if (data.internalModel) {
    if (internalScope_) {
      qvx::ReadInternalScopeRoot(root, *internalScope_);
    } else {
      InstallOscilloscope(true, std::move(data.internalRaw), std::move(data.internalModel));
    }
  }
}

// A scope that is absent or not wanted is skipped without failing; false means that writing a
// wanted one failed, and the root may then already hold the other. With pausedOnly set, a running
// PC-side scope beside a paused internal one gives a root with the internal part alone.
bool InverterDocument::WriteScopeRoots(qvx::XmlNode& root, bool pc, bool internal, bool pausedOnly) const {
  const auto wanted = [pausedOnly](const std::unique_ptr<qvx::ScopeData>& model) {
    return model && (!pausedOnly || model->GetState() == qvx::ScopeData::eScopePaused);
  };
  if (pc && wanted(scope_) && !qvx::WriteScopeRoot(root, *scope_)) return false;
  if (internal && wanted(internalScope_) && !qvx::WriteInternalScopeRoot(root, *internalScope_)) return false;
  return true;
}

// Despite the two names, this file holds both scopes: the flag only adds the PC side, while the
// internal scope is written in either case.
bool InverterDocument::WriteScopeFile(const wxString& path) { return SaveScopeFile(path, true); }

bool InverterDocument::WriteInternalScopeFile(const wxString& path) { return SaveScopeFile(path, false); }

// Shared by both scope files. If the document has no scope, the file is still saved, with just its
// initial root.
bool InverterDocument::SaveScopeFile(const wxString& path, bool withPcSide) {
  DocumentBusyCursor busy;
  wxWindow* parent = GetDocumentWindow();
  qvx::EncodedXMLFile file(ZelmorFileFormat::ScopeFile());
  file.InitRoot();
  // The last argument lifts the paused-only rule that device files follow, so a scope is written
  // here in whatever state it is.
  if (!WriteScopeRoots(file.GetRoot(), withPcSide, true, false)) {
    qvx::ShowErrorMessage(parent, DocumentTexts::XmlDataUnwritable.GetText());
    return false;
  }
  const qvx::FileResult saved = file.Save(path);
  if (!saved.IsOk()) {
    qvx::ShowErrorMessage(parent, qvx::EncodedXMLFile::FormatError(path, saved));
    return false;
  }
  return true;
}
