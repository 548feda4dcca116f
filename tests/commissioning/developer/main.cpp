// A real GUI application object for the developer window tests (Xvfb), with
// a configuration file of its own in the test folder.

#include <cstdlib>
#include <string>

#include <wx/config.h>
#include <wx/fileconf.h>
#include <wx/log.h>

#include "support/guitestmain.h"

namespace {
void UseOwnConfig() {
  const char* tmp = std::getenv("QV_TEST_TMP");
  const std::string file = std::string(tmp ? tmp : "/tmp") + "/developer_test.conf";
  std::remove(file.c_str());
  wxConfigBase::Set(new wxFileConfig(wxT("developertest"), wxEmptyString, wxString::FromUTF8(file.c_str()),
                                     wxEmptyString, wxCONFIG_USE_LOCAL_FILE));
  // Log lines to the test's output: the toolkit's own log target would
  // collect them into a modal box at the end.
  delete wxLog::SetActiveTarget(new wxLogStderr);
}
}  // namespace

int main(int argc, char** argv) { return qvtest::RunGuiTests(argc, argv, wxT("developertest"), UseOwnConfig); }
