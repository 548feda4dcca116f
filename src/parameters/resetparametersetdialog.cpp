/*
 * Sends one restore-defaults command to a drive and waits for its single reply behind a modal
 * progress dialog. Execute pauses the document's communication and shows the dialog; ProcessNext
 * then issues the command and OnReply turns the answer into the dialog's result. In between, a
 * timer copies the connection's own progress figure to the gauge, because one command gives the
 * engine no steps to count.
 */
#include "parameters/resetparametersetdialog.h"

#include "documents/documentcommpause.h"
#include "documents/inverterdocument.h"
#include "link/connection.h"
#include "link/invertercomthread.h"
#include "parameters/secondfamilytransfers.h"
#include "qvx/qvxlog.h"
#include "qvx/qvxrestext.h"

namespace {

const qvx::ResText kReset(wxT("ResetParameterSetDlg"), wxT("reset"), wxT("Reset parameter set"));
const qvx::ResText kErrorMsg(wxT("ResetParameterSetDlg"), wxT("errormsg"), wxT("Reset parameter set failed!\n$1"));

}  // namespace

ResetParameterSetDialog::ResetParameterSetDialog(wxWindow* parent, InverterDocument* document,
                                                 const wxString& address)
    : AccessParametersDialog(parent, address), document_(document), progressTimer_(this, wxNewId()) {
  Bind(wxEVT_TIMER, &ResetParameterSetDialog::OnProgressTimer, this, progressTimer_.GetId());
  BindSecondFamilyEvent(*this, GetSecondFamilyTransfers().restoreDefaults, [this](wxCommandEvent& e) { OnReply(e); });
  // Runs before any thread exists; OnProgressTimer ignores the ticks until there is a connection.
  progressTimer_.Start(kProgressIntervalMs);
}

ResetParameterSetDialog::~ResetParameterSetDialog() { progressTimer_.Stop(); }

int ResetParameterSetDialog::Execute(wxWindow* parent, InverterDocument* document) {
  if (!document) return TransferEngine::kResultTimeout;
  ResetParameterSetDialog dialog(parent, document, document->GetDevicePort().ToString());
  dialog.Engine().Ids() = {0};
  // Must be in place before ShowModal, whose first idle starts the transfer to the same address.
  DocumentCommPause pause(document);
  return dialog.ShowModal();
}

qvx::ParameterObjectVector* ResetParameterSetDialog::GetParameterVector() {
  return document_ ? document_->GetParameterVector() : nullptr;
}

wxString ResetParameterSetDialog::GetTitleText() { return kReset.GetText(); }

wxString ResetParameterSetDialog::GetFailureText(uint32_t, int status) {
  const int code = InverterDocument::GetErrorCodeFromSPF(static_cast<SPF::ErrorCode>(status));
  return kErrorMsg.Format(InverterDocument::GetParameterErrorText(code, wxString()));
}

bool ResetParameterSetDialog::ProcessNext() {
  UpdateProgress();
  const SecondFamilyTransfers& second = GetSecondFamilyTransfers();
  if (second.requestRestoreDefaults && second.requestRestoreDefaults(GetThread(), this)) return true;
  // Nothing was reset.
  Engine().MarkIncomplete();
  // A bare false would count as a finished list, hence the mark before it.
  return false;
}

void ResetParameterSetDialog::OnProgressTimer(wxTimerEvent&) {
  InverterComThread* thread = GetThread();
  if (!thread || !thread->GetConnection()) return;
  SetProgress(static_cast<int>(thread->GetConnection()->GetProgress()));
}

void ResetParameterSetDialog::OnReply(wxCommandEvent& event) {
  TransferEngine& engine = Engine();
  // A reply that comes after the transfer has ended must not finish it twice.
  if (engine.GetState() != TransferEngine::State::kTransferring) return;
  // Stopped first, so that no tick moves the gauge while the error box below is open.
  progressTimer_.Stop();
  const int status = GetSecondFamilyTransfers().status(event);
  if (status == 0) {
    // An abort cannot recall the command: the drive has restored its defaults, yet the result is
    // still Cancel.
    engine.FinishTransfer(engine.IsAbortRequested() ? TransferEngine::kResultCancel : TransferEngine::kResultOk);
    return;
  }
  const wxString text = GetFailureText(0, status);
  // A batch run has nobody to answer a box, so the text goes to the log.
  if (IsBatchMode()) {
    qvx::Log::WriteError(text);
  } else {
    AskErrorChoiceBox(text, true);
  }
  // Whatever the answer: the reset is not repeated.
  engine.FinishTransfer(TransferEngine::kResultCancel);
}
