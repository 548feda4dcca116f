// InverterDocument: the save and close questions the device documents of
// both families share.

#include "documents/documenttexts.h"
#include "documents/inverterdocument.h"
#include "qvx/config/qvxappservices.h"
#include "qvx/text/qvxmessage.h"
#include "qvx/text/qvxstocktexts.h"
#include "widgets/windows/messagedialog.h"

bool InverterDocument::SaveDeviceParameterFile(const wxString& path, const FileKind& kind) {
  // A failed write returns before any flag changes, so the document still counts as unsaved.
  if (!WriteParameterFile(path, kind)) return false;
  // A device document keeps its marks of modified parameters: saving a file does not write them to
  // the drive, and the close question below depends on them.
  if (!IsDevice()) ClearModified();
  Modify(false);
  SetDocumentSaved(true);
  return true;
}

bool InverterDocument::AskDeviceCloseQuestions() {
  if (state_ != kStateComplete || IsSimulator()) return true;
  if (IsDevice() && HasModifiedGroup2Or14()) {
    enum { kWrite = 1, kDiscard = 2, kAbort = 3 };
    const wxString close = DocumentTexts::SaveClose.GetText();
    // Closing the box stands for its third button, Abort.
    const int answer = qvx::ShowMessageWithButtons(
        GetDocumentWindow(), DocumentTexts::SaveWriteQuestion.GetText(),
        DocumentTexts::SaveTitle.Format(close, qvx::GetAppDisplayName()), qvx::kMsgIconQuestion | qvx::kMsgCustomCancel3,
        kWrite, DocumentTexts::SaveWriteAnd.Format(close), kDiscard, DocumentTexts::SaveDiscardAnd.Format(close), kAbort,
        qvx::stock::ButtonAbort.GetText());
    if (answer == kAbort) return false;
    // A write that does not end with wxID_OK keeps the document open; Discard goes on to the
    // ordinary save question.
    if (answer == kWrite && WriteToDevice(GetDocumentWindow(), 1, nullptr) != wxID_OK) return false;
  }
  // The qualified call bypasses overrides in derived documents. Manual control values are sent
  // only after every question has let the closing proceed.
  if (!InverterDocument::OnSaveModified()) return false;
  SendManualControlValues(nullptr, -1);
  return true;
}
