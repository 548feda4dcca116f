#pragma once
// The file dialogs of the main window's file commands behind one
// replaceable function: the toolkit's native dialog cannot be answered from
// tests, which install a chooser of their own. The single-choice list of the
// language-text download sits behind a seam of the same kind.

#include <wx/arrstr.h>
#include <wx/string.h>

#include <functional>

class wxWindow;

namespace app {

struct FileChoiceRequest {
  bool save = false;  // a save dialog that asks before overwriting, else an open dialog
  wxString title;
  wxString folder;    // where the dialog starts (empty: the system's choice)
  wxString wildcard;  // the file types (qvx::FileTypeFilter)
  wxString name;      // the file name proposed (empty: none)
};

// The full path chosen; empty when the user cancelled.
using FileChooser = std::function<wxString(wxWindow* parent, const FileChoiceRequest& request)>;

wxString ChooseFile(wxWindow* parent, const FileChoiceRequest& request);

// Installs a chooser and returns the one before it; an empty one restores
// the toolkit's dialog.
FileChooser SetFileChooser(FileChooser chooser);

struct ItemChoiceRequest {
  wxString message;
  wxString caption;
  wxArrayString items;
};

// The index of the item chosen; -1 when the user cancelled.
using ItemChooser = std::function<int(wxWindow* parent, const ItemChoiceRequest& request)>;

// The toolkit's single-choice dialog (the application icon, placed near its
// parent) unless a chooser is installed.
int ChooseItem(wxWindow* parent, const ItemChoiceRequest& request);

ItemChooser SetItemChooser(ItemChooser chooser);

}  // namespace app
