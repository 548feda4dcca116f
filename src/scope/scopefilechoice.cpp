/*
 * Asks where to save a file, through a replaceable function or, while none is set, the wx save
 * dialog. Either way the answer is written into the caller's FileChoice.
 */
#include "scope/scopefilechoice.h"

#include <wx/filedlg.h>

namespace scope {

namespace {

FileChooser& Chooser() {
  static FileChooser chooser;
  return chooser;
}

bool ShowSaveDialog(FileChoice& choice) {
  wxFileDialog dialog(choice.parent, choice.title, choice.directory, wxEmptyString, choice.wildcard,
                      wxFD_SAVE | wxFD_OVERWRITE_PROMPT, wxDefaultPosition, wxDefaultSize, wxS("filedlg"));
  dialog.SetFilterIndex(choice.filterIndex);
  // Cancelling returns before any field of the choice is changed.
  if (dialog.ShowModal() != wxID_OK) return false;
  choice.path = dialog.GetPath();
  choice.chosenDirectory = dialog.GetDirectory();
  choice.filterIndex = dialog.GetFilterIndex();
  return true;
}

}  // namespace

bool ChooseSaveFile(FileChoice& choice) {
  const FileChooser& chooser = Chooser();
  return chooser ? chooser(choice) : ShowSaveDialog(choice);
}

FileChooser SetFileChooser(FileChooser chooser) {
  // Returned so that the caller can restore it later.
  FileChooser previous = std::move(Chooser());
  Chooser() = std::move(chooser);
  return previous;
}

}  // namespace scope
