/*
 * Opens and saves three kinds of file on top of ZelmorDocument. The motor and update documents
 * hand their file kind to OpenParameterFile and then let LimitSaving compare access levels; their
 * saves pass through Saved, which resets the modified state only after a successful write. The
 * oscilloscope document loads its XML itself and reads the scopes into a local ScopeFileData
 * before taking them over.
 */
#include "documents/zelmor/zelmorfiledocuments.h"

#include <wx/filename.h>

#include "documents/busycursor.h"
#include "model/parameterkeys.h"
#include "qvx/config/qvxappservices.h"
#include "qvx/files/qvxencodedfile.h"
#include "qvx/text/qvxmessage.h"

wxIMPLEMENT_DYNAMIC_CLASS(ZelmorMotorDocument, ZelmorDocument);
wxIMPLEMENT_DYNAMIC_CLASS(zelmorDownloadDocument, ZelmorDocument);
wxIMPLEMENT_DYNAMIC_CLASS(ZelmorOscilloscopeDocument, ZelmorDocument);

namespace {

// A file whose level is above the application's may be looked at, not saved.
void LimitSaving(InverterDocument& document) {
  if (document.GetDocumentAccessLevel() > qvx::GetAppServices().GetAccessLevel()) {
    document.SetSaveAllowed(false);
    document.SetSaveAsAllowed(false);
  }
  document.UpdateAllViews();
}

// After a successful write: nothing is modified any more.
bool Saved(InverterDocument& document, bool written) {
  // After a failed write the modified marks stay, so the document still counts as unsaved.
  if (!written) return false;
  document.ClearModified();
  document.Modify(false);
  return true;
}

}  // namespace

bool ZelmorMotorDocument::OnOpenDocument(const wxString& path) {
  if (!OpenParameterFile(path, ZelmorFileFormat::MotorParameterFile())) return false;
  LimitSaving(*this);
  return true;
}

bool ZelmorMotorDocument::OnSaveDocument(const wxString& path) {
  return Saved(*this, WriteMotorParameterFile(path));
}

bool zelmorDownloadDocument::OnOpenDocument(const wxString& path) {
  if (!OpenParameterFile(path, ZelmorFileFormat::ParameterUpdateFile())) return false;
  // Has to precede LimitSaving, which asks GetDocumentAccessLevel and so gets this member. A file
  // of level 5 under an application of level 3 loses Save and Save As.
  fileLevel_ = Values().GetLong(0xF0001, qvx::pkey::kPwlUser, 3);
  LimitSaving(*this);
  return true;
}

bool zelmorDownloadDocument::OnSaveDocument(const wxString& path) {
  return Saved(*this, WriteParameterUpdateFile(path));
}

bool ZelmorOscilloscopeDocument::OnOpenDocument(const wxString& path) {
  DocumentBusyCursor busy;
  qvx::EncodedXMLFile file(ZelmorFileFormat::ScopeFile());
  const qvx::FileResult loaded = file.Load(path);
  if (!loaded.IsOk()) {
    qvx::ShowErrorMessage(GetDocumentWindow(), qvx::EncodedXMLFile::FormatError(path, loaded));
    return false;
  }
  // Read beside the document's data and taken over whole, as parameter files are.
  ScopeFileData scopes;
  // Leaves before TakeScopeData, so the title, file name and state also stay as they were.
  if (!ReadScopeRoots(file.GetRoot(), scopes)) return false;
  TakeScopeData(file.GetRoot(), scopes);
  state_ = kStateComplete;
  SetTitle(wxFileName(path).GetFullName());
  SetFilename(path, true);
  Modify(false);
  UpdateAllViews();
  return true;
}

bool ZelmorOscilloscopeDocument::OnSaveDocument(const wxString& path) {
  if (!WriteScopeFile(path)) return false;
  Modify(false);
  return true;
}
