#pragma once
// The file choice of the oscilloscope windows' save and export commands: a
// save dialog (window name "filedlg", overwrite prompt) by default. The
// toolkit's native dialog cannot be answered by a test, so the choice goes
// through one replaceable function.

#include <wx/string.h>

#include <functional>

class wxWindow;

namespace scope {

struct FileChoice {
  wxWindow* parent = nullptr;
  wxString title;
  wxString directory;  // the folder to start in
  wxString wildcard;
  int filterIndex = 0;  // in: preselected entry; out: the chosen one
  wxString path;        // out: the chosen file
  wxString chosenDirectory;  // out: its folder
};

// True when the user chose a file (filled into `choice`), false on cancel.
using FileChooser = std::function<bool(FileChoice& choice)>;

bool ChooseSaveFile(FileChoice& choice);
// Installs a chooser (an empty one restores the dialog) and returns the one
// before it.
FileChooser SetFileChooser(FileChooser chooser);

}  // namespace scope
