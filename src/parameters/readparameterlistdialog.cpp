/*
 * Runs a single request for the whole parameter list as a modal transfer. Execute borrows the
 * document's communication thread, ProcessNext sends the request, and the reply event reaches
 * OnList, which forwards the list to the document and finishes the engine. A timer meanwhile
 * copies the connection's progress into the gauge, independently of the reply.
 */
#include "parameters/readparameterlistdialog.h"

#include "documents/documentcommpause.h"
#include "documents/inverterdocument.h"
#include "link/connection.h"
#include "link/invertercomthread.h"
#include "parameters/secondfamilytransfers.h"
#include "qvx/qvxlog.h"
#include "qvx/qvxrestext.h"

namespace {

const qvx::ResText kReading(wxT("ReadParameterListDlg"), wxT("reading"), wxT("Reading parameter list"));
const qvx::ResText kErrorMsg(wxT("ReadParameterListDlg"), wxT("errormsg"), wxT("Reading parameter list failed!\n$1"));

}  // namespace

ReadParameterListDialog::ReadParameterListDialog(wxWindow* parent, InverterDocument* document,
                                                 InverterComThread* thread)
    : AccessParametersDialog(parent, thread), document_(document), progressTimer_(this, wxNewId()) {
  Bind(wxEVT_TIMER, &ReadParameterListDialog::OnProgressTimer, this, progressTimer_.GetId());
  BindSecondFamilyEvent(*this, GetSecondFamilyTransfers().valueList, [this](wxCommandEvent& e) { OnList(e); });
  progressTimer_.Start(kProgressIntervalMs);
}

ReadParameterListDialog::~ReadParameterListDialog() { progressTimer_.Stop(); }

int ReadParameterListDialog::Execute(wxWindow* parent, InverterDocument* document) {
  if (!document) return TransferEngine::kResultTimeout;
  DocumentCommPause pause;
  // The pause is declared before the dialog and so is destroyed after it, which keeps the borrowed
  // thread available for the dialog's whole life.
  pause.Borrow(document);
  ReadParameterListDialog dialog(parent, document, pause.GetThread());
  // One entry with id 0 stands for the whole list, since the request is not made per parameter.
  // GetFailureText accordingly ignores its id.
  dialog.Engine().Ids() = {0};
  return dialog.ShowModal();
}

qvx::ParameterObjectVector* ReadParameterListDialog::GetParameterVector() {
  return document_ ? document_->GetParameterVector() : nullptr;
}

wxString ReadParameterListDialog::GetTitleText() { return kReading.GetText(); }

wxString ReadParameterListDialog::GetFailureText(uint32_t, int status) {
  const int code = InverterDocument::GetErrorCodeFromSPF(static_cast<SPF::ErrorCode>(status));
  return kErrorMsg.Format(InverterDocument::GetParameterErrorText(code, wxString()));
}

bool ReadParameterListDialog::ProcessNext() {
  PulseProgress();
  const SecondFamilyTransfers& second = GetSecondFamilyTransfers();
  // The request function is optional; a missing function and a refused request are treated alike,
  // as an incomplete transfer.
  if (second.requestParameterList && second.requestParameterList(GetThread(), this)) return true;
  Engine().MarkIncomplete();
  return false;
}

void ReadParameterListDialog::OnProgressTimer(wxTimerEvent&) {
  InverterComThread* thread = GetThread();
  if (!thread || !thread->GetConnection()) return;
  SetProgress(static_cast<int>(thread->GetConnection()->GetProgress()));
  Update();
}

void ReadParameterListDialog::OnList(wxCommandEvent& event) {
  TransferEngine& engine = Engine();
  // Replies that arrive when no transfer is running are dropped, so the engine is not finished
  // twice.
  if (engine.GetState() != TransferEngine::State::kTransferring) return;
  const int status = GetSecondFamilyTransfers().status(event);
  if (status == 0) {
    // wxPostEvent queues a copy, so the document handles the list later from its own event queue.
    // This happens even if an abort was requested: the list is still delivered, but the result is
    // cancel.
    if (document_) wxPostEvent(document_, event);
    engine.FinishTransfer(engine.IsAbortRequested() ? TransferEngine::kResultCancel : TransferEngine::kResultOk);
    return;
  }
  const wxString text = GetFailureText(0, status);
  if (IsBatchMode()) {
    qvx::Log::WriteError(text);
  } else {
    AskErrorChoiceBox(text, true);
  }
  // The user's answer in the error box is not evaluated; a failed read ends as cancelled either
  // way, as there is no further entry to go on with.
  engine.FinishTransfer(TransferEngine::kResultCancel);
}
