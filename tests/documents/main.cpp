// wxWidgets initialised once (a console application object: posted events
// are handled by the tests' pumping, messages go to a capture or stderr),
// and a configuration of the run's own in the test folder.
#include <gtest/gtest.h>
#include <wx/config.h>
#include <wx/fileconf.h>
#include <wx/init.h>

#include <cstdlib>
#include <string>

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  wxConfigBase::DontCreateOnDemand();
  wxInitializer wx;
  if (!wx.IsOk()) return 2;
  const char* tmp = std::getenv("QV_TEST_TMP");
  const std::string file = std::string(tmp ? tmp : "/tmp") + "/documents_test.conf";
  std::remove(file.c_str());
  wxConfigBase* previous = wxConfigBase::Set(
      new wxFileConfig(wxEmptyString, wxEmptyString, wxString::FromUTF8(file), wxEmptyString, wxCONFIG_USE_LOCAL_FILE));
  delete previous;
  const int result = RUN_ALL_TESTS();
  delete wxConfigBase::Set(nullptr);
  return result;
}
