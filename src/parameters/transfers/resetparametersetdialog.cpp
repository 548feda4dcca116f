/*
 * Runs a restore-defaults command as a transfer of one step. Execute sets up the engine and the
 * modal dialog, ProcessNext posts the request with the dialog as its reply target, and OnReply
 * passes the reply's status to FinishCommand. That call either ends the transfer or, on Retry,
 * leads back to ProcessNext.
 */
#include "parameters/transfers/resetparametersetdialog.h"

#include "documents/documentcommpause.h"
#include "documents/inverterdocument.h"
#include "parameters/transfers/secondfamilytransfers.h"
#include "qvx/text/qvxrestext.h"

namespace {

const qvx::ResText kReset(wxT("ResetParameterSetDlg"), wxT("reset"), wxT("Reset parameter set"));
const qvx::ResText kErrorMsg(wxT("ResetParameterSetDlg"), wxT("errormsg"), wxT("Reset parameter set failed!\n$1"));

}  // namespace

ResetParameterSetDialog::ResetParameterSetDialog(wxWindow* parent, InverterDocument* document,
                                                 const wxString& address)
    : SingleCommandDialog(parent, document, address, kReset, kErrorMsg) {
  BindSecondFamilyEvent(*this, GetSecondFamilyTransfers().restoreDefaults, [this](wxCommandEvent& e) { OnReply(e); });
}

int ResetParameterSetDialog::Execute(wxWindow* parent, InverterDocument* document) {
  if (!document) return TransferEngine::kResultTimeout;
  ResetParameterSetDialog dialog(parent, document, document->GetDevicePort().ToString());
  // The id is a placeholder: ProcessNext never looks at it, but the list needs one entry to give
  // the engine a step.
  dialog.Engine().Ids() = {0};
  DocumentCommPause pause(document);
  return dialog.ShowModal();
}

bool ResetParameterSetDialog::ProcessNext() {
  UpdateProgress();
  const SecondFamilyTransfers& second = GetSecondFamilyTransfers();
  if (second.requestRestoreDefaults && second.requestRestoreDefaults(GetThread(), this)) return true;
  // Nothing was reset.
  Engine().MarkIncomplete();
  return false;
}

void ResetParameterSetDialog::OnReply(wxCommandEvent& event) {
  // A reply outside a running transfer is dropped, so it cannot finish the command twice.
  if (Engine().GetState() != TransferEngine::State::kTransferring) return;
  // FinishCommand starts the timer again on Retry.
  StopProgressTimer();
  FinishCommand(GetSecondFamilyTransfers().status(event));
}
