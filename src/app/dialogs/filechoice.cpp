/*
 * Puts file and single-item questions either to an installed function or to the toolkit's modal
 * dialogs. Each kind keeps its function in a static of its own, which ChooseFile or ChooseItem
 * looks up on every call, using the dialog while it is empty. The setters exchange the function
 * and hand back the previous one, so a caller can put it back later.
 */
#include "app/dialogs/filechoice.h"

#include <wx/choicdlg.h>
#include <wx/filedlg.h>

#include "widgets/windows/windowgeometry.h"

namespace app {

namespace {

// Created on first use, so it exists however early a chooser is installed.
FileChooser& Installed() {
  static FileChooser chooser;
  return chooser;
}

ItemChooser& InstalledItemChooser() {
  static ItemChooser chooser;
  return chooser;
}

int ShowChoiceDialog(wxWindow* parent, const ItemChoiceRequest& request) {
  wxSingleChoiceDialog dialog(parent, request.message, request.caption, request.items);
  qvx::SetAppIcon(&dialog);
  qvx::PlaceNearParent(&dialog);
  // Any end other than OK becomes -1, which cannot be mistaken for a list index.
  if (dialog.ShowModal() != wxID_OK) return -1;
  return dialog.GetSelection();
}

wxString ShowFileDialog(wxWindow* parent, const FileChoiceRequest& request) {
  const long style = request.save ? wxFD_SAVE | wxFD_OVERWRITE_PROMPT : wxFD_OPEN;
  wxFileDialog dialog(parent, request.title, request.folder, request.name, request.wildcard, style, wxDefaultPosition,
                      wxDefaultSize, wxT("filedlg"));
  return dialog.ShowModal() == wxID_OK ? dialog.GetPath() : wxString();
}

}  // namespace

wxString ChooseFile(wxWindow* parent, const FileChoiceRequest& request) {
  const FileChooser& chooser = Installed();
  return chooser ? chooser(parent, request) : ShowFileDialog(parent, request);
}

FileChooser SetFileChooser(FileChooser chooser) {
  FileChooser before = std::move(Installed());
  // The move above leaves the stored function in an unspecified state, so it must be assigned
  // before anyone asks for it.
  Installed() = std::move(chooser);
  return before;
}

int ChooseItem(wxWindow* parent, const ItemChoiceRequest& request) {
  const ItemChooser& chooser = InstalledItemChooser();
  return chooser ? chooser(parent, request) : ShowChoiceDialog(parent, request);
}

ItemChooser SetItemChooser(ItemChooser chooser) {
  ItemChooser before = std::move(InstalledItemChooser());
  InstalledItemChooser() = std::move(chooser);
  return before;
}

}  // namespace app
