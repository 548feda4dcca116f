/*
 * Fetches a drive's parameter list with one command over the document's own thread. Execute
 * borrows the thread, ProcessNext sends the command, and OnList posts the answer to the document
 * and finishes the command.
 */
#include "parameters/transfers/readparameterlistdialog.h"

#include "documents/documentcommpause.h"
#include "documents/inverterdocument.h"
#include "parameters/transfers/secondfamilytransfers.h"
#include "qvx/text/qvxrestext.h"

namespace {

const qvx::ResText kReading(wxT("ReadParameterListDlg"), wxT("reading"), wxT("Reading parameter list"));
const qvx::ResText kErrorMsg(wxT("ReadParameterListDlg"), wxT("errormsg"), wxT("Reading parameter list failed!\n$1"));

}  // namespace

ReadParameterListDialog::ReadParameterListDialog(wxWindow* parent, InverterDocument* document,
                                                 InverterComThread* thread)
    : SingleCommandDialog(parent, document, thread, kReading, kErrorMsg) {
  repaintOnProgress_ = true;
  BindSecondFamilyEvent(*this, GetSecondFamilyTransfers().valueList, [this](wxCommandEvent& e) { OnList(e); });
}

int ReadParameterListDialog::Execute(wxWindow* parent, InverterDocument* document) {
  if (!document) return TransferEngine::kResultTimeout;
  // Declared before the dialog and so destroyed after it: the dialog gives up the reply handler
  // while the thread is still borrowed.
  DocumentCommPause pause;
  pause.Borrow(document);
  ReadParameterListDialog dialog(parent, document, pause.GetThread());
  dialog.Engine().Ids() = {0};
  return dialog.ShowModal();
}

bool ReadParameterListDialog::ProcessNext() {
  // No percentage is known when the command goes out, so the gauge only pulses.
  PulseProgress();
  const SecondFamilyTransfers& second = GetSecondFamilyTransfers();
  if (second.requestParameterList && second.requestParameterList(GetThread(), this)) return true;
  Engine().MarkIncomplete();
  return false;
}

void ReadParameterListDialog::OnList(wxCommandEvent& event) {
  // Drops a list that arrives after the transfer has ended.
  if (Engine().GetState() != TransferEngine::State::kTransferring) return;
  const int status = GetSecondFamilyTransfers().status(event);
  // Only a successful list is forwarded. wxPostEvent queues a copy, so the document can handle it
  // after this event and the dialog are gone.
  if (status == 0 && GetDocument()) wxPostEvent(GetDocument(), event);
  FinishCommand(status);
}
