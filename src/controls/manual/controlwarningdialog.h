#pragma once
// The safety warning before manual control of a drive takes effect: the
// user must tick that the safety instructions are understood before
// "&Continue" can be pressed. The document remembers the acceptance.

#include <wx/string.h>

class wxWindow;

// Shows the warning modally: wxID_FORWARD (5106) for "&Continue",
// wxID_CANCEL for "&Cancel" and every other way of closing it.
int ShowControlWarningDialog(wxWindow* parent);

// The message (the copy command puts it on the clipboard).
wxString GetControlWarningMessage();
