#pragma once
// The program's version text, as the main window's title and the about box
// show it.

#include <wx/string.h>

namespace qvx {

// The version the program was built with ("0.1.0").
wxString GetProgramVersion();

}  // namespace qvx
