/*
 * Opens either a live drive or a parameter file under one document class, deciding by whether the
 * given text parses as a drive-support address. An address goes to StartConnection; a file gets
 * its kind and descriptions from its extension before its content is read. QuendalNewFileVector
 * makes the same choice for a vector without a document.
 */
#include "quendal/quendaldevicedocument.h"

#include <wx/filename.h>

#include "documents/documenttemplates.h"
#include "documents/documenttexts.h"
#include "qvx/config/qvxappservices.h"
#include "qvx/text/qvxmessage.h"
#include "qvx/text/qvxstocktexts.h"
#include "quendal/quendaleparametertemplates.h"
#include "quendal/quendalparametertemplates.h"
#include "quendal/quendalrequests.h"
#include "widgets/windows/messagedialog.h"

wxIMPLEMENT_DYNAMIC_CLASS(QuendalDeviceDocument, QuendalDocument);

// Runs while the object is still a complete device document. The base destructor calls LetThreadGo
// again, finds thread_ empty and returns.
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
    // The vector gets a plain pointer; ownership stays with the first base, which is built before
    // the vector and destroyed after it.
    SetTemplates(templates.get());
  }
};

}  // namespace

std::unique_ptr<InverterParameterObjectVector> QuendalNewFileVector(const wxString& path, wxWindow* parent) {
  return std::make_unique<FileVector>(QuendalDeviceDocument::IsKind1FileName(path), parent);
}

bool QuendalDeviceDocument::IsKind1FileName(const wxString& path) {
  // The comparison is case-sensitive, so an extension that differs only in case counts as kind 2.
  return wxFileName(path).GetExt() == BrandText(wxT("FileExtension3"), wxT("?"));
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
  // Kind and descriptions are set before OpenParameterFile, so they are in place while the file is
  // read. If reading fails they stay set, and only the view update is skipped.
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

bool QuendalDeviceDocument::OnSaveDocument(const wxString& path) { return SaveDeviceParameterFile(path, FileFormat()); }

bool QuendalDeviceDocument::OnSaveModified() { return AskDeviceCloseQuestions(); }

void QuendalRegisterDocuments() {
  QuendalRegisterLink();
  // The class information of both documents, referenced so the linker keeps them.
  (void)wxCLASSINFO(QuendalDeviceDocument);
  (void)wxCLASSINFO(QuendalDocument);
}
