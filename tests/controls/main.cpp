// A real GUI application for the control-item tests (Xvfb), the item types
// registered as the program registers them, and a configuration of the
// run's own.

#include <cstdio>
#include <cstdlib>
#include <string>

#include <wx/fileconf.h>
#include <wx/image.h>

#include "controls/items/controlitemfactory.h"
#include "support/guitestmain.h"

namespace {

void Setup() {
  wxInitAllImageHandlers();
  RegisterControlItems();
  const char* tmp = std::getenv("QV_TEST_TMP");
  const std::string file = std::string(tmp ? tmp : "/tmp") + "/controls_test.conf";
  std::remove(file.c_str());
  delete wxConfigBase::Set(new wxFileConfig(wxEmptyString, wxEmptyString, wxString::FromUTF8(file), wxEmptyString,
                                            wxCONFIG_USE_LOCAL_FILE));
}

}  // namespace

int main(int argc, char** argv) { return qvtest::RunGuiTests(argc, argv, wxT("controlstest"), &Setup); }
