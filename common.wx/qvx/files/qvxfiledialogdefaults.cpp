/*
 * Fills in what a file dialog's caller left open; a folder remembered for the window outranks the
 * one in the default path.
 */
#include "qvx/files/qvxfiledialogdefaults.h"

#include "qvx/files/qvxfiletypefilter.h"
#include "qvx/config/qvxwindowconfig.h"

#include <wx/filename.h>

namespace qvx {

wxString GetDefaultWildcard(const wxString& wildcard) {
  if (!wildcard.empty()) return wildcard;
  FileTypeFilter filter;
  filter.AddAllFiles();
  return filter.GetWildcard();
}

void SplitDefaultPath(const wxWindow* window, const wxString& key, const wxString& defaultPath, wxString& folder,
                      wxString& fileName) {
  // Cleared up front, so without a window or key the default path stays whole.
  folder.clear();
  if (window && !key.empty()) ReadWindowConfig(window, key, &folder);
  fileName = folder.empty() ? defaultPath : wxFileName(defaultPath).GetFullName();
}

}  // namespace qvx
