/*
 * Asks for a file path through the installed chooser, or through the toolkit's dialog while none
 * is installed. SetFileChooser exchanges the function kept in a local static and returns the
 * previous one.
 */
#include "app/filechoice.h"

#include <wx/filedlg.h>

namespace app {

namespace {

FileChooser& Installed() {
  static FileChooser chooser;
  return chooser;
}

wxString ShowFileDialog(wxWindow* parent, const FileChoiceRequest& request) {
  const long style = request.save ? wxFD_SAVE | wxFD_OVERWRITE_PROMPT : wxFD_OPEN;
  wxFileDialog dialog(parent, request.title, request.folder, request.name, request.wildcard, style, wxDefaultPosition,
                      wxDefaultSize, wxT("filedlg"));
  // Cancel gives an empty path, so callers must test for it before using the result.
  return dialog.ShowModal() == wxID_OK ? dialog.GetPath() : wxString();
}

}  // namespace

wxString ChooseFile(wxWindow* parent, const FileChoiceRequest& request) {
  const FileChooser& chooser = Installed();
  return chooser ? chooser(parent, request) : ShowFileDialog(parent, request);
}

FileChooser SetFileChooser(FileChooser chooser) {
  FileChooser before = std::move(Installed());
  // Assigned right after the move, which leaves the stored function unspecified.
  Installed() = std::move(chooser);
  return before;
}

}  // namespace app
