#pragma once
// Files beside the program ("resources/open.png", "resources/logo.png"):
// names relative to the program file's folder, resolved to full paths.

#include <wx/string.h>

namespace app {

// The full path of a file named relative to the program's folder.
wxString ProgramFilePath(const wxString& relative);

// Resolves against this folder in place of the program's (tests: a
// fixture folder); empty restores the program's own.
void SetProgramFolder(const wxString& folder);

}  // namespace app
