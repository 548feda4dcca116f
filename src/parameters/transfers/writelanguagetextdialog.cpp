/*
 * Sends one label per reply to the drive as a parameter name, with the engine deciding when the
 * next one goes out. Execute chooses the port, fills the engine's id list and runs the dialog;
 * ProcessNext posts the name for the current id, and OnParameterSet classifies the answer and
 * hands it back to the engine. The list must be in place before the dialog is shown, as an empty
 * one finishes at once with success.
 */
#include "parameters/transfers/writelanguagetextdialog.h"

#include "documents/documentcommpause.h"
#include "documents/inverterdocument.h"
#include "linktypes/spfparameterids.h"
#include "link/threads/zelmorcomthread.h"
#include "link/threads/zelmorevents.h"
#include "link/threads/zelmorrequests.h"
#include "model/inverterparametervector.h"
#include "model/parameterkeys.h"
#include "parameters/transfers/writeparametersdialog.h"
#include "qvx/text/qvxlog.h"
#include "qvx/text/qvxrestext.h"

namespace {

const qvx::ResText kWriting(wxT("WriteLanguageTextDlg"), wxT("writing"), wxT("Writing language texts"));
const qvx::ResText kErrorMsg(wxT("WriteLanguageTextDlg"), wxT("errormsg"), wxT("Writing failed!\n$1"));
const qvx::ResText kSkipped(wxT("WriteLanguageTextDlg"), wxT("skipped"), wxT("$1 not written (status $2)"));
const qvx::ResText kEnd(wxT("WriteLanguageTextDlg"), wxT("end"), wxT("Language texts end before $1 (no label)"));

}  // namespace

WriteLanguageTextDialog::WriteLanguageTextDialog(wxWindow* parent, const wxString& address,
                                                 InverterParameterObjectVector* vector, uint8_t accessLevel)
    : AccessParametersDialog(parent, address), vector_(vector), accessLevel_(accessLevel) {
  Bind(zelmorEVT_PARAMETER_SET, &WriteLanguageTextDialog::OnParameterSet, this);
}

int WriteLanguageTextDialog::Execute(wxWindow* parent, InverterDocument* document,
                                     InverterParameterObjectVector* vector, const qvx::ParameterIdList& ids,
                                     uint8_t accessLevel, uint32_t /*writeMode: names are written as they stand*/,
                                     const wxString& address) {
  // Declared before the dialog and so destroyed after it: the pause still holds while the dialog
  // and its connection are taken down.
  DocumentCommPause pause(document);
  wxString port = address.empty() ? WriteParametersDialog::SelectPort(parent, document, 0) : address;
  if (port.empty()) return TransferEngine::kResultCancel;
  WriteLanguageTextDialog dialog(parent, port, vector, accessLevel);
  // Stays null for other documents, and then confirmed writes are not posted anywhere.
  if (document && document->IsDevice()) dialog.document_ = document;
  dialog.Engine().Ids().assign(ids.begin(), ids.end());
  return dialog.ShowModal();
}

qvx::ParameterObjectVector* WriteLanguageTextDialog::GetParameterVector() { return vector_; }

wxString WriteLanguageTextDialog::GetTitleText() { return kWriting.GetText(); }

wxString WriteLanguageTextDialog::GetFailureText(uint32_t id, int status) {
  const int code = InverterDocument::GetErrorCodeFromSPF(static_cast<SPF::ErrorCode>(status));
  return kErrorMsg.Format(InverterDocument::GetParameterErrorText(code, DescribeId(id)));
}

bool WriteLanguageTextDialog::ProcessNext() {
  TransferEngine& engine = Engine();
  const std::vector<uint32_t>& ids = engine.Ids();
  while (engine.NextIndex() < ids.size() && !SPF::IsParameterLikeGroup(ids[engine.NextIndex()])) engine.Advance();
  UpdateProgress();
  if (engine.NextIndex() >= ids.size()) return false;
  const uint32_t id = ids[engine.NextIndex()];
  // Without a vector the label is empty, so the transfer ends at the first id with success.
  const wxString label = vector_ ? vector_->GetString(id, qvx::pkey::kLabel, wxString()) : wxString();
  if (label.empty()) {
    // The texts of a language end at the first parameter without one.
    qvx::Log::Write(kEnd.Format(DescribeId(id)));
    engine.FinishTransfer(TransferEngine::kResultOk);
    // True although no reply is awaited: the transfer is already finished, and false would make
    // the engine finish it again.
    return true;
  }
  // A request that cannot be posted returns false with the index still inside the list, which the
  // engine turns into 5101.
  return ZelmorRequestSetName(dynamic_cast<ZelmorComThread*>(GetThread()), id, label);
}

void WriteLanguageTextDialog::OnParameterSet(ZelmorParameterSetWxEvent& event) {
  TransferEngine& engine = Engine();
  if (engine.GetState() != TransferEngine::State::kTransferring) return;
  const SPF::ErrorCode status = event.GetStatus();
  TransferEngine::Reply kind = TransferEngine::Reply::kFailure;
  if (status == SPF::kOk) {
    kind = TransferEngine::Reply::kSuccess;
  } else if (status == SPF::kLoginRequired || status == SPF::kUndefinedError || status == SPF::kEmptyRecord) {
    // These statuses move on to the next id without a repeat or a question; the id stays out of
    // DoneIds, yet the result can still be 5100.
    kind = TransferEngine::Reply::kAcceptedSkip;
  }
  // Taken before OnReply, which moves the index on and would make the comparison fail.
  const bool matches = engine.IsExpectedId(event.GetId());
  if (matches && kind == TransferEngine::Reply::kSuccess && document_) {
    wxPostEvent(document_, event);
  } else if (matches && kind == TransferEngine::Reply::kAcceptedSkip) {
    qvx::Log::Write(kSkipped.Format(DescribeId(event.GetId()), wxString::Format(wxT("%d"), status)));
  }
  engine.OnReply(event.GetId(), kind, status, SPF::kWrongParameterId);
}
