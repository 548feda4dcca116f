/*
 * Drives a transfer as a chain of states: it optionally connects a thread of its own, posts one
 * request, waits for the reply, and posts the next until the list ends. Replies go through Step,
 * which moves the index or counts a failure; Continue then tests for an abort, and AfterStep asks
 * the shell for the next request or finishes. With a borrowed thread the connecting, disconnecting
 * and closing states are passed over. Handlers test the state first, so late replies have no
 * effect.
 */
#include "parameters/transfers/transferengine.h"

#include "documents/documentservices.h"
#include "qvx/text/qvxlog.h"
#include "qvx/text/qvxrestext.h"

namespace {

const qvx::ResText kConnect(wxT("AccessParametersDlg"), wxT("connect"), wxT("Connect to Device"));
const qvx::ResText kConnected(wxT("AccessParametersDlg"), wxT("connected"), wxT("$1: Connected to Device $2"));
const qvx::ResText kDisconnect(wxT("AccessParametersDlg"), wxT("disconnect"), wxT("Disconnecting"));
const qvx::ResText kAborting(wxT("AccessParametersDlg"), wxT("aborting"), wxT("Aborting"));

}  // namespace

TransferEngine::TransferEngine(TransferShell& shell, TransferThread* borrowed, bool ownThread)
    : shell_(shell), ownMode_(ownThread || borrowed == nullptr), thread_(ownThread ? nullptr : borrowed) {
  closeTimer_ = GetDocumentServices().CreateTimer([this] { CloseNow(); });
  // Sets the result here because CloseNow hands on result_ as it finds it.
  abortTimer_ = GetDocumentServices().CreateTimer([this] {
    result_ = kResultTimeout;
    CloseNow();
  });
}

TransferEngine::~TransferEngine() {
  closeTimer_->Stop();
  abortTimer_->Stop();
  // 100 tries of 50 ms give the thread up to 5 seconds.
  ReleaseOwnThread(100);
}

int TransferEngine::ComputeProgress() const {
  if (ids_.empty()) return 100;
  // The index also counts skipped ids; 3 of 8 gives 37.5, cut to 37.
  return static_cast<int>(nextIndex_ * 100.0 / static_cast<double>(ids_.size()));
}

void TransferEngine::Start() {
  if (state_ != State::kWaiting) return;
  if (ids_.empty()) {
    shell_.SetProgress(100);
    FinishTransfer(kResultOk);
    return;
  }
  nextIndex_ = 0;
  if (!ownMode_) {
    StartTransfer();
    return;
  }
  own_ = shell_.CreateThread();
  thread_ = own_.get();
  if (!thread_) {
    shell_.ReportNoThread();
    FinishTransfer(kResultCancel);
    return;
  }
  shell_.ShowMessage(kConnect.GetText());
  shell_.SetProgress(0);
  // Set before the connect request goes out, since OnConnectReply drops a reply in any other
  // state.
  state_ = State::kConnecting;
  if (!thread_->StartAndConnect()) {
    shell_.ReportNoThread();
    FinishTransfer(kResultCancel);
  }
}

void TransferEngine::OnConnectReply(int status) {
  if (state_ != State::kConnecting) return;
  // An abort while connecting only sets the flag, so it takes effect here.
  if (abortRequested_) {
    FinishTransfer(kResultCancel);
  } else if (status != 0) {
    shell_.ShowConnectError(status);
    FinishTransfer(kResultCancel);
  } else if (shell_.PrepareTransfer()) {
    StartTransfer();
  } else {
    FinishTransfer(kResultCancel);
  }
}

void TransferEngine::StartTransfer() {
  state_ = State::kTransferring;
  shell_.ShowMessage(shell_.GetTitleText());
  qvx::Log::Write(kConnected.Format(own_ ? shell_.GetPortText() : wxString(),
                                    thread_ ? thread_->GetSerialNumber() : wxString()));
  shell_.ShowNow();
  // What ran meanwhile (replies of requests queued ahead) may have moved the
  // transfer on or ended it.
  if (state_ != State::kTransferring) return;
  AfterStep();
}

void TransferEngine::AddDone(uint32_t id) {
  if (done_.insert(id).second) doneIds_.push_back(id);
}

void TransferEngine::OnReply(uint32_t id, Reply kind, int status, int mismatchStatus) {
  if (state_ != State::kTransferring) return;
  uint32_t failedId = id;
  if (!IsExpectedId(id)) {
    kind = Reply::kFailure;
    status = mismatchStatus;
    // The failure is charged to the awaited id, which is the one requested again.
    if (nextIndex_ < ids_.size()) failedId = ids_[nextIndex_];
  }
  Step(failedId, kind, status);
}

void TransferEngine::OnRecordReply(uint32_t id, Reply kind, int status) {
  if (state_ != State::kTransferring) return;
  Step(id, kind, status);
}

void TransferEngine::Step(uint32_t id, Reply kind, int status) {
  const uint32_t failedId = id;
  switch (kind) {
    case Reply::kSuccess:
      failureCount_ = 0;
      AddDone(id);
      ++nextIndex_;
      break;
    case Reply::kAcceptedSkip:
      failureCount_ = 0;
      ++nextIndex_;
      break;
    case Reply::kFailure:
      // Failures 1 to 3 leave the index alone, so Continue requests the same id again; the fourth
      // goes on to the question. After Retry the count stands, so the next failure asks at once.
      if (++failureCount_ <= kMaxRepeats) break;
      {
        const wxString text = shell_.GetFailureText(failedId, status);
        if (shell_.IsBatchMode()) {
          qvx::Log::WriteError(text);
          FinishTransfer(kResultCancel);
          return;
        }
        const int choice = shell_.AskErrorChoice(text);
        if (state_ != State::kTransferring) return;  // aborted or timed out meanwhile
        if (choice == kChoiceIgnore) {
          incomplete_ = true;
          ++nextIndex_;
        } else if (choice != kChoiceRetry) {
          FinishTransfer(kResultCancel);
          return;
        }
      }
      break;
  }
  Continue();
}

void TransferEngine::Continue() {
  if (state_ != State::kTransferring) return;
  if (abortRequested_) {
    FinishTransfer(kResultCancel);
    return;
  }
  AfterStep();
}

void TransferEngine::AfterStep() {
  // True also covers a shell that has already finished the transfer itself.
  if (shell_.ProcessNext()) return;
  // A list not at its end means the request could not be posted.
  const bool complete = !incomplete_ && nextIndex_ >= ids_.size();
  FinishTransfer(complete ? kResultOk : kResultCancel);
}

// Nothing is interrupted: the pending reply leads to the end through the flag, and without one the
// timer closes after 5 seconds.
void TransferEngine::Abort() {
  if (abortRequested_ || state_ == State::kEnded) return;
  shell_.ShowMessage(kAborting.GetText());
  abortRequested_ = true;
  shell_.EnableAbort(false);
  abortTimer_->Start(kAbortTimeoutMs);
}

void TransferEngine::FinishTransfer(int code) {
  // The first code wins; later calls during the shutdown cannot change the result.
  if (state_ == State::kDisconnecting || state_ == State::kClosing || state_ == State::kEnded) return;
  result_ = code;
  // A borrowed thread keeps its connection, so there is nothing to shut down.
  if (!own_) {
    CloseNow();
    return;
  }
  shell_.ShowMessage(kDisconnect.GetText());
  if (thread_->IsConnected() && thread_->RequestDisconnect()) {
    state_ = State::kDisconnecting;
    return;
  }
  Disconnected();
}

void TransferEngine::OnDisconnectReply() {
  if (state_ == State::kDisconnecting) Disconnected();
}

void TransferEngine::Disconnected() {
  if (thread_) thread_->Stop();
  state_ = State::kClosing;
  closeTimer_->Start(kCloseDelayMs);
}

void TransferEngine::CloseNow() {
  if (state_ == State::kEnded) return;
  closeTimer_->Stop();
  abortTimer_->Stop();
  // Waits up to 2.5 seconds; a thread still running stays owned and gets the destructor's longer
  // wait.
  ReleaseOwnThread(50);
  // Set before EndTransfer so that a nested call returns at once.
  state_ = State::kEnded;
  shell_.EndTransfer(result_);
}

bool TransferEngine::ReleaseOwnThread(uint32_t tries) {
  if (!own_) return true;
  own_->Stop();
  if (!own_->WaitEnded(tries)) return false;
  // The object goes only after the thread has ended, and thread_ is cleared with it because it
  // points to the same object.
  own_.reset();
  thread_ = nullptr;
  return true;
}
