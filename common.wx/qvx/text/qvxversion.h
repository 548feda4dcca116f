#pragma once
// The program's version texts, built from the program file's version fields
// ("FileVersion": major, minor, revision, build, joined by ","): the version
// text that titles, the about box and saved files carry (for example
// "3.07b") and the build number that the about box shows.

#include <wx/string.h>

namespace qvx {

// The texts when the version cannot be read ("verfügbar" kept as the two
// characters U+00C3 U+00BC, as the program has always stored it).
extern const wxChar* const kVersionNotAvailable;
extern const wxChar* const kBuildNumberNotAvailable;

// A value of the program file's version information: "FileVersion" and
// "ProductVersion" (the fields the build sets); kVersionNotAvailable for any
// other key.
wxString GetVersionInfoString(const wxString& key);

// "%d.%02d" of the first two fields, then from the third (r = its remainder
// by 300): 1-26 a letter "a"-"z"; else 100-199 "α" and the number less 100;
// 200-299 "β" and the number less 200; else nothing (and nothing for a
// negative field). kVersionNotAvailable when a field is no whole number.
wxString GetProgramVersion();
wxString FormatProgramVersion(const wxString& fileVersion);

// The number after the last ","; kBuildNumberNotAvailable when it is none.
wxString GetProgramBuildNumber();
wxString FormatBuildNumber(const wxString& fileVersion);

}  // namespace qvx
