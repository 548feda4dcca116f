#include "app/startup/programfiles.h"

#include "platform/files.h"
#include "qvx/files/qvxfileresult.h"

#include <wx/filename.h>

namespace app {

namespace {

wxString& Override() {
  static wxString* folder = new wxString;
  return *folder;
}

}  // namespace

wxString ProgramFilePath(const wxString& relative) {
  // MakeFilePath keeps the base's folder: a file name inside the stand-in
  // folder serves as the program file.
  const wxString& folder = Override();
  const wxString base = folder.empty() ? wxString::FromUTF8(qv::platform::ProgramFile())
                                       : folder + wxFileName::GetPathSeparator() + wxT("program");
  return qvx::MakeFilePath(base, relative).GetFullPath();
}

void SetProgramFolder(const wxString& folder) { Override() = folder; }

}  // namespace app
