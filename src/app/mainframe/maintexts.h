#pragma once
// The texts of the main window: menu labels and help texts, pane captions,
// the connecting pane and the window's messages. Texts that other parts of
// the program define already are looked up by their name, so that one text
// object carries each translation.

#include <wx/string.h>

#include "qvx/text/qvxrestext.h"

namespace app::texts {

// The current text of the text of that type, domain and key; the default
// when the program has no such text.
wxString Lookup(const wxString& type, const wxString& domain, const wxString& key, const wxString& defaultText);
// Lookup of a menu text ("Menu").
wxString Menu(const wxString& domain, const wxString& key, const wxString& defaultText);

const qvx::ResText& ErrorCannotLoad();  // E122
wxString AccessLevelTip();              // "Current access level"
wxString TipReconnect();
wxString HelpReconnect();
wxString TipDisconnect();
wxString HelpDisconnect();
wxString ConnectDialogTitle();    // "Connect to Device"
wxString ConnectDialogMessage();  // "Select com port for device:"
wxString SideBarTitle();  // "My Controls"
wxString TaskBarTitle();  // "Tasks"

}  // namespace app::texts
