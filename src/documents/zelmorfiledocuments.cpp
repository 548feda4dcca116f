/*
 * Opens and saves motor parameter files and parameter-update files. Each open reads the file under
 * its own kind, then LimitSaving withdraws saving if the document's level exceeds the
 * application's and refreshes the views. Each save hands the result of its write to Saved, which
 * passes a failure on unchanged.
 */
#include "documents/zelmorfiledocuments.h"

#include "model/parameterkeys.h"
#include "qvx/qvxappservices.h"

wxIMPLEMENT_DYNAMIC_CLASS(ZelmorMotorDocument, ZelmorDocument);
wxIMPLEMENT_DYNAMIC_CLASS(zelmorDownloadDocument, ZelmorDocument);

namespace {

// A file whose level is above the application's may be looked at, not saved.
void LimitSaving(InverterDocument& document) {
  // Equal levels may still save; only a strictly higher document level is barred.
  if (document.GetDocumentAccessLevel() > qvx::GetAppServices().GetAccessLevel()) {
    document.SetSaveAllowed(false);
    document.SetSaveAsAllowed(false);
  }
  document.UpdateAllViews();
}

// After a successful write: nothing is modified any more.
bool Saved(InverterDocument& document, bool written) {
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
  // Read after the file is open and before LimitSaving, which would otherwise judge by the
  // previous level. A file without the property counts as level 3.
  fileLevel_ = Values().GetLong(0xF0001, qvx::pkey::kPwlUser, 3);
  LimitSaving(*this);
  return true;
}

bool zelmorDownloadDocument::OnSaveDocument(const wxString& path) {
  return Saved(*this, WriteParameterUpdateFile(path));
}
