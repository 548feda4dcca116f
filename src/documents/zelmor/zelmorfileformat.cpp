/*
 * Builds the marker, type name and key that describe each kind of file, and recognises a file by
 * its marker. Detect gathers the markers from the factories, lets IdentifyFileTag find the
 * matching index and calls the factory at that index.
 */
#include "documents/zelmor/zelmorfileformat.h"

#include <wx/arrstr.h>

FileKind ZelmorFileFormat::ParameterFile() { return FileKind(wxT("*TZ*"), wxT("Zelmor"), kParameterKey); }

FileKind ZelmorFileFormat::MotorParameterFile() {
  return FileKind(wxT("*TM*"), wxT("ZelmorMotorParameter"), kMotorKey);
}

FileKind ZelmorFileFormat::ParameterUpdateFile() {
  return FileKind(wxT("*U2*"), wxT("ZelmorParameterUpdate"), kUpdateKey);
}

FileKind ZelmorFileFormat::ScopeFile() { return FileKind(wxT("*TS*"), wxT("ZelmorScope"), kScopeKey); }

FileKind QuendalFileKind() {
  return FileKind(wxT("*TQ*"), wxT("Quendal"), ZelmorFileFormat::kSecondFamilyKey);
}


bool ZelmorFileFormat::Detect(const wxString& path, FileKind& kind, wxString* error) {
  using Factory = FileKind (*)();
  // Marker and factory share one index, so 2 means ParameterUpdateFile. The Quendal kind is not in
  // the table, and its files are not detected here.
  static const Factory kFactories[] = {MotorParameterFile, ParameterFile, ParameterUpdateFile, ScopeFile};
  wxArrayString markers;
  for (Factory f : kFactories) markers.Add(f().GetMarker());
  int index = -1;
  const qvx::FileResult result = qvx::IdentifyFileTag(path, markers, &index);
  if (!result.IsOk()) {
    if (error != nullptr) *error = qvx::FormatFileError(path, result);
    return false;
  }
  // kind is assigned only after this check; on failure the caller's value is untouched.
  if (index < 0 || index >= static_cast<int>(markers.size())) return false;
  kind = kFactories[index]();
  return true;
}
