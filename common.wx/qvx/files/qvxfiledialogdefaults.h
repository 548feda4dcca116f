#pragma once
// What the open and save dialogs start with: the wildcard, and the folder
// and file name from the folder remembered for the window.

#include <wx/string.h>

class wxWindow;

namespace qvx {

// The wildcard, or the "All files" entry when it is empty.
wxString GetDefaultWildcard(const wxString& wildcard);

// The folder is the one remembered for the window under the key (read only
// with a window and a key; empty when none is remembered). With a folder the
// file name is the name and extension of the default path, without one the
// whole default path.
void SplitDefaultPath(const wxWindow* window, const wxString& key, const wxString& defaultPath, wxString& folder,
                      wxString& fileName);

}  // namespace qvx
