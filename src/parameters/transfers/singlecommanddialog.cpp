/*
 * Shared base for dialogs whose transfer is a single command. While the command runs, a timer
 * copies the connection's progress to the gauge. The derived class posts the command and passes
 * the status of its reply to FinishCommand, which picks the end result or has the engine run the
 * step again.
 */
#include "parameters/transfers/singlecommanddialog.h"

#include "documents/inverterdocument.h"
#include "link/connection.h"
#include "link/threads/invertercomthread.h"
#include "qvx/text/qvxlog.h"
#include "qvx/text/qvxrestext.h"

// Both texts are kept as references, so the caller's objects must outlive the dialog.
SingleCommandDialog::SingleCommandDialog(wxWindow* parent, InverterDocument* document, InverterComThread* thread,
                                         const qvx::ResText& title, const qvx::ResText& failure)
    : AccessParametersDialog(parent, thread),
      document_(document),
      title_(title),
      failure_(failure),
      progressTimer_(this, wxNewId()) {
  StartProgressTimer();
}

SingleCommandDialog::SingleCommandDialog(wxWindow* parent, InverterDocument* document, const wxString& address,
                                         const qvx::ResText& title, const qvx::ResText& failure)
    : AccessParametersDialog(parent, address),
      document_(document),
      title_(title),
      failure_(failure),
      progressTimer_(this, wxNewId()) {
  StartProgressTimer();
}

SingleCommandDialog::~SingleCommandDialog() { progressTimer_.Stop(); }

void SingleCommandDialog::StartProgressTimer() {
  // Bound by the timer's own id, so ticks of another timer do not arrive here.
  Bind(wxEVT_TIMER, &SingleCommandDialog::OnProgressTimer, this, progressTimer_.GetId());
  progressTimer_.Start(kProgressIntervalMs);
}

qvx::ParameterObjectVector* SingleCommandDialog::GetParameterVector() {
  return document_ ? document_->GetParameterVector() : nullptr;
}

wxString SingleCommandDialog::GetTitleText() { return title_.GetText(); }

wxString SingleCommandDialog::GetFailureText(uint32_t, int status) {
  const int code = InverterDocument::GetErrorCodeFromSPF(static_cast<SPF::ErrorCode>(status));
  // The description stays empty because the command concerns no single parameter.
  return failure_.Format(InverterDocument::GetParameterErrorText(code, wxString()));
}

void SingleCommandDialog::OnProgressTimer(wxTimerEvent&) {
  InverterComThread* thread = GetThread();
  // Without a thread or connection the gauge keeps its last position and the next tick tries
  // again.
  if (!thread || !thread->GetConnection()) return;
  SetProgress(static_cast<int>(thread->GetConnection()->GetProgress()));
  if (repaintOnProgress_) Update();
}

void SingleCommandDialog::FinishCommand(int status) {
  TransferEngine& engine = Engine();
  if (status == 0) {
    // An abort request cannot take back a command the drive has carried out; it only changes the
    // result to cancelled.
    engine.FinishTransfer(engine.IsAbortRequested() ? TransferEngine::kResultCancel : TransferEngine::kResultOk);
    return;
  }
  const wxString text = GetFailureText(0, status);
  // A batch run must not stop at a box, so it logs the text and falls through to the cancelled end
  // below.
  if (IsBatchMode()) {
    qvx::Log::WriteError(text);
  } else if (AskErrorChoiceBox(text, true) == TransferEngine::kChoiceRetry) {
    // The reply handler may have stopped the timer, and the repeated command needs the gauge to
    // follow it again.
    if (!progressTimer_.IsRunning()) progressTimer_.Start(kProgressIntervalMs);
    // Posts the command again; ends with 5101 when it cannot be posted.
    engine.Continue();
    return;
  }
  engine.FinishTransfer(TransferEngine::kResultCancel);
}
