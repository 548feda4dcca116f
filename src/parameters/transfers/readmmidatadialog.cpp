/*
 * Reads numbered records from a drive one at a time, with a single request on its way. ProcessNext
 * asks for the record at the engine's index, and OnValue classifies the reply, forwards a good
 * record to the document and lets the engine go on. The first empty record ends the read
 * successfully, as does passing the last possible index.
 */
#include "parameters/transfers/readmmidatadialog.h"

#include "documents/documentcommpause.h"
#include "documents/inverterdocument.h"
#include "linktypes/spfparameterids.h"
#include "link/threads/zelmorcomthread.h"
#include "link/threads/zelmorevents.h"
#include "link/threads/zelmorrequests.h"
#include "qvx/text/qvxrestext.h"

namespace {

const qvx::ResText kReading(wxT("ReadMMIDataDlg"), wxT("reading"), wxT("Reading MMI data"));
const qvx::ResText kErrorMsg(wxT("ReadMMIDataDlg"), wxT("errormsg"), wxT("Reading MMI data failed.\n$1"));

// Record indexes 0 to 1023 exist.
constexpr uint32_t kLastRecord = 1023;

}  // namespace

ReadMMIDataDialog::ReadMMIDataDialog(wxWindow* parent, InverterDocument* document, const wxString& address)
    : AccessParametersDialog(parent, address), document_(document) {
  Bind(zelmorEVT_VALUE, &ReadMMIDataDialog::OnValue, this);
}

int ReadMMIDataDialog::Execute(wxWindow* parent, InverterDocument* document) {
  if (!document) return TransferEngine::kResultTimeout;
  const wxString address = document->GetDevicePort().ToString();
  ReadMMIDataDialog dialog(parent, document, address);
  // Group 14, record 0. The later ids are built from the engine's index, not taken from this list.
  dialog.Engine().Ids() = {0xE0000};
  DocumentCommPause pause(document);
  return dialog.ShowModal();
}

wxString ReadMMIDataDialog::GetTitleText() { return kReading.GetText(); }

wxString ReadMMIDataDialog::GetFailureText(uint32_t id, int status) {
  const int code = InverterDocument::GetErrorCodeFromSPF(static_cast<SPF::ErrorCode>(status));
  return kErrorMsg.Format(InverterDocument::GetParameterErrorText(code, DescribeId(id)));
}

bool ReadMMIDataDialog::ProcessNext() {
  TransferEngine& engine = Engine();
  // The index also drives the gauge: record 100 shows 40, and record 300 gives 120, which
  // SetProgress limits to 100.
  const uint32_t index = engine.NextIndex();
  // Past the last record every record was read (the end counts as complete).
  if (index > kLastRecord) return false;
  // Full at record 250.
  SetProgress(static_cast<int>(index * 0.4));
  // A refused request is marked incomplete below, to tell it from the plain false that ends a full
  // table.
  if (ZelmorRequestValue(dynamic_cast<ZelmorComThread*>(GetThread()), SPF::Type14Id(index))) return true;
  engine.MarkIncomplete();
  return false;
}

void ReadMMIDataDialog::OnValue(ZelmorValueWxEvent& event) {
  TransferEngine& engine = Engine();
  if (engine.GetState() != TransferEngine::State::kTransferring) return;
  const SPF::ErrorCode status = event.GetStatus();
  // Checked ahead of the rest, where this status would count as a failure.
  if (status == SPF::kEmptyRecord) {
    // The first empty record ends the table.
    engine.FinishTransfer(TransferEngine::kResultOk);
    return;
  }
  // Stays a failure for every status not singled out below.
  TransferEngine::Reply kind = TransferEngine::Reply::kFailure;
  if (status == SPF::kOk) {
    kind = TransferEngine::Reply::kSuccess;
    if (document_) wxPostEvent(document_, event);
  } else if (status == SPF::kReservedIndex) {
    // A reserved record is passed over without being forwarded.
    kind = TransferEngine::Reply::kAcceptedSkip;
  }
  // The reply is matched to the current index, which relies on one request being out at a time.
  engine.OnRecordReply(SPF::Type14Id(engine.NextIndex()), kind, status);
}
