#pragma once
// Numbers of the scope data file and its CSV export: written in the C
// locale with 17 significant digits, so that every double reads back the
// same; read with "." or, from files written under a decimal comma, ",".

#include <wx/string.h>

namespace qvx {

// "%.17g" in the C locale ("nan", "inf" and "-inf" for those values).
wxString FormatScopeDouble(double value);
// True when the whole text (blanks around it allowed) is one number.
bool ParseScopeDouble(const wxString& text, double* value);

}  // namespace qvx
