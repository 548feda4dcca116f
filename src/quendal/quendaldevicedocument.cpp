#include "quendal/quendaldevicedocument.h"

#include <wx/filename.h>

#include "documents/documenttemplates.h"
#include "documents/documenttexts.h"
#include "qvx/qvxappservices.h"
#include "qvx/qvxmessage.h"
#include "qvx/qvxstocktexts.h"
#include "quendal/quendaleparametertemplates.h"
#include "quendal/quendalparametertemplates.h"
#include "quendal/quendalrequests.h"
#include "widgets/messagedialog.h"

wxIMPLEMENT_DYNAMIC_CLASS(QuendalDeviceDocument, QuendalDocument);

QuendalDeviceDocument::~QuendalDeviceDocument() { LetThreadGo(); }

namespace {

// The descriptions are made before the vector and go after it.
struct FileVectorTemplates {
  explicit FileVectorTemplates(std::unique_ptr<InverterParameterTemplates> made) : templates(std::move(made)) {}
  std::unique_ptr<InverterParameterTemplates> templates;
};

class FileVector : private FileVectorTemplates, public QuendalParameterObjectVector {
 public:
  FileVector(bool kind1, wxWindow* parent)
      : FileVectorTemplates(kind1 ? std::unique_ptr<InverterParameterTemplates>(new QuendalEParameterTemplates(parent))
                                  : std::unique_ptr<InverterParameterTemplates>(new QuendalParameterTemplates(parent))) {
    SetKind1(kind1);
    SetTemplates(templates.get());
  }
};

}  // namespace

std::unique_ptr<InverterParameterObjectVector> QuendalNewFileVector(const wxString& path, wxWindow* parent) {
  return std::make_unique<FileVector>(QuendalDeviceDocument::IsKind1FileName(path), parent);
}

bool QuendalDeviceDocument::IsKind1FileName(const wxString& path) {
  return wxFileName(path).GetExt() == BrandText(wxT("FileExtension3"), wxT("?"));
}

bool QuendalDeviceDocument::StartConnection(const wxString& address) {
  port_.Assign(address);
  SetTitle(port_.GetDisplayName());
  SetFilename(wxString(), true);
  state_ = kStateOffline;
  UpdateAllViews();
  if (!StartCommunication()) return false;
  state_ = kStateConnecting;
  return true;
}

bool QuendalDeviceDocument::OnOpenDocument(const wxString& pathOrAddress) {
  if (DevicePort::Parse(pathOrAddress).IsDriveSupport()) {
    if (!StartConnection(pathOrAddress)) return false;
    UpdateAllViews();
    return true;
  }
  SetFilename(pathOrAddress, true);
  state_ = kStateOffline;
  Modify(false);
  const bool kind1 = IsKind1FileName(pathOrAddress);
  wxWindow* top = qvx::GetAppServices().GetTopWindow();
  SetKind1(kind1);
  if (kind1) {
    SetTemplates(new QuendalEParameterTemplates(top));
  } else {
    SetTemplates(new QuendalParameterTemplates(top));
  }
  if (!OpenParameterFile(pathOrAddress, FileFormat())) return false;
  UpdateAllViews();
  return true;
}

bool QuendalDeviceDocument::OnSaveDocument(const wxString& path) {
  if (!WriteParameterFile(path, FileFormat())) return false;
  // A drive's parameters stay marked as changed: the file does not write them to the drive.
  if (!IsDevice()) ClearModified();
  Modify(false);
  SetDocumentSaved(true);
  return true;
}

bool QuendalDeviceDocument::OnSaveModified() {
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
    if (answer == kWrite && WriteToDevice(GetDocumentWindow(), 1, nullptr) != wxID_OK) return false;
  }
  if (!InverterDocument::OnSaveModified()) return false;
  SendManualControlValues(nullptr, -1);
  return true;
}

void QuendalRegisterDocuments() {
  QuendalRegisterLink();
  // The class information of both documents, referenced so the linker keeps them.
  (void)wxCLASSINFO(QuendalDeviceDocument);
  (void)wxCLASSINFO(QuendalDocument);
}
