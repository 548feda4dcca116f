/*
 * Checks how a comma-separated file version becomes a version text and a build number, first with
 * fixed inputs and then with the version data built into the test program itself.
 */
#include "qvx/text/qvxversion.h"

#include <gtest/gtest.h>

namespace {

TEST(ProgramVersion, FileVersionFieldsGiveTheVersionTextAndBuildNumber) {
  const wxString na = qvx::kVersionNotAvailable;
  const wxString nb = qvx::kBuildNumberNotAvailable;
  // The second field is padded to two digits. In the third, 1 to 26 give a to z, 105 gives alpha
  // and 5, 299 gives beta and 99, and 301 starts again at a; 0, 27, 300 and 350 add nothing. The
  // build number is judged separately, so it can be present where the version is not.
  struct Case {
    const wchar_t* fileVersion;
    wxString version;
    wxString build;
  } cases[] = {
      {L"3, 73, 0, 45", wxT("3.73"), wxT("45")},
      {L"3, 7, 2, 45", wxT("3.07b"), wxT("45")},
      {L"3, 7, 26, 1", wxT("3.07z"), wxT("1")},
      {L"3, 7, 27, 1", wxT("3.07"), wxT("1")},
      {L"3, 7, 105, 1", wxT("3.07\u03B15"), wxT("1")},
      {L"3, 7, 299, 1", wxT("3.07\u03B299"), wxT("1")},
      {L"3, 7, 301, 1", wxT("3.07a"), wxT("1")},
      {L"3, 7, 300, 1", wxT("3.07"), wxT("1")},
      {L"3, 7, 350, 1", wxT("3.07"), wxT("1")},
      {L"3, 7, -1, 1", wxT("3.07"), wxT("1")},  // negative: no suffix
      {L"3.7.2.45", na, nb},                      // dots: nothing converts
      {L"3, 7", na, wxT("7")},                    // no third field
      {L"3 , 7, 2, 45", na, wxT("45")},           // a blank before the comma
      {L"", na, nb},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(qvx::FormatProgramVersion(c.fileVersion), c.version) << wxString(c.fileVersion);
    EXPECT_EQ(qvx::FormatBuildNumber(c.fileVersion), c.build) << wxString(c.fileVersion);
  }
  EXPECT_EQ(na, wxString(wxT("Version nicht verf\u00C3\u00BCgbar!")));
}

TEST(ProgramVersion, TheBuildAlwaysGivesAVersion) {
  EXPECT_NE(qvx::GetProgramVersion(), qvx::kVersionNotAvailable);
  EXPECT_NE(qvx::GetProgramBuildNumber(), qvx::kBuildNumberNotAvailable);
  EXPECT_EQ(qvx::GetVersionInfoString(wxT("NoSuchKey")), qvx::kVersionNotAvailable);
}

}  // namespace
