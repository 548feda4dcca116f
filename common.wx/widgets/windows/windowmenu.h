#pragma once
// Entries a window adds to its own menu, the menu of its title bar. GTK
// leaves that menu to the window manager and gives the program no way into
// it, so the entries are offered as the context menu of the window's client
// area instead (right button, or the menu key, on the window or any child
// that does not show a context menu of its own). A chosen entry sends its
// menu command event to the window, as the title-bar entry would. Main
// (GUI) thread only.

#include <wx/string.h>

class wxMenu;
class wxTopLevelWindow;

namespace qvx {

// Appends an entry; a window's first entry also installs the context menu.
// The entries are forgotten when the window is destroyed.
void AppendWindowMenuItem(wxTopLevelWindow* window, int id, const wxString& text);

// The window's entries as a new menu owned by the caller; null when it has
// none.
wxMenu* CreateWindowMenu(const wxTopLevelWindow* window);

}  // namespace qvx
