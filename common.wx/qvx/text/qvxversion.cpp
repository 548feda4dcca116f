/*
 * Turns the program file's comma-separated version fields into a version text and a build number.
 * The two GetProgram functions fetch the field list and pass it to the Format functions, which
 * also accept a list from elsewhere. A field needed for a text that does not parse yields that
 * text's not-available message instead of a partial result.
 */
#include "qvx/text/qvxversion.h"

#include "platform/version.h"

namespace qvx {

const wxChar* const kVersionNotAvailable = wxT("Version nicht verf\u00C3\u00BCgbar!");
const wxChar* const kBuildNumberNotAvailable = wxT("Buildnummer nicht verf\u00C3\u00BCgbar!");

namespace {

// The library's text-to-long conversion: leading white space, a sign and
// digits, nothing behind them; an empty text fails.
bool ToDecimal(const wxString& text, long* value) { return !text.empty() && text.ToLong(value, 10); }

}  // namespace

wxString GetVersionInfoString(const wxString& key) {
  if (key == wxT("FileVersion") || key == wxT("ProductVersion")) {
    return wxString::FromAscii(qv::platform::ProgramFileVersion());
  }
  return kVersionNotAvailable;
}

wxString FormatProgramVersion(const wxString& fileVersion) {
  if (fileVersion.empty()) return kVersionNotAvailable;
  // Without a comma BeforeFirst gives the whole text and AfterFirst an empty one, so a list of
  // fewer than three fields leaves c empty and fails the number test.
  const wxString a = fileVersion.BeforeFirst(wxT(','));
  const wxString rest = fileVersion.AfterFirst(wxT(','));
  const wxString b = rest.BeforeFirst(wxT(','));
  const wxString c = rest.AfterFirst(wxT(',')).BeforeFirst(wxT(','));
  long major = 0, minor = 0, revision = 0;
  if (!ToDecimal(a, &major) || !ToDecimal(b, &minor) || !ToDecimal(c, &revision)) return kVersionNotAvailable;
  wxString result = wxString::Format(wxT("%d.%02d"), int(major), int(minor));
  // 3,7,302,1 gives r = 2 and the text 3.07b (96 + 2 is the letter b); 3,7,102,1 gives r = 102,
  // fails the letter test and ends in α2.
  const long r = revision % 300;
  if (r > 0 && r <= 26) {
    result << wxChar(96 + r);
  } else if (revision >= 100 && revision <= 199) {
    result << wxString::Format(wxT("\u03B1%d"), int(revision - 100));
  } else if (revision >= 200 && revision <= 299) {
    result << wxString::Format(wxT("\u03B2%d"), int(revision - 200));
  }
  return result;
}

wxString FormatBuildNumber(const wxString& fileVersion) {
  if (fileVersion.empty()) return kBuildNumberNotAvailable;
  long build = 0;
  // AfterLast gives the whole text when there is no comma, so a lone number counts as the build.
  if (!ToDecimal(fileVersion.AfterLast(wxT(',')), &build)) return kBuildNumberNotAvailable;
  return wxString::Format(wxT("%d"), int(build));
}

wxString GetProgramVersion() { return FormatProgramVersion(GetVersionInfoString(wxT("FileVersion"))); }

wxString GetProgramBuildNumber() { return FormatBuildNumber(GetVersionInfoString(wxT("FileVersion"))); }

}  // namespace qvx
