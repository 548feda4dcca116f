// A real GUI application object for the application-frame tests (run under
// Xvfb), with the program's message dialog installed.

#include "widgets/windows/messagedialog.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/config.h>
#include <wx/image.h>

namespace {
class TestApp : public wxApp {
 public:
  bool OnInit() override {
    SetAppName(wxT("apptest"));
    SetAppDisplayName(wxT("Inverter"));
    wxInitAllImageHandlers();
    return true;
  }
};

// A failed library assertion fails the running test instead of waiting in
// a modal box.
void FailOnAssert(const wxString& file, int line, const wxString& func, const wxString& cond, const wxString& msg) {
  ADD_FAILURE_AT(file.utf8_str(), line) << func << ": " << cond << " " << msg;
}

}  // namespace

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  wxSetAssertHandler(FailOnAssert);
  wxConfigBase::DontCreateOnDemand();
  wxApp::SetInstance(new TestApp);
  if (!wxEntryStart(argc, argv) || !wxTheApp->CallOnInit()) return 2;
  qvx::InstallMessageDialog();
  const int result = RUN_ALL_TESTS();
  wxTheApp->OnExit();
  wxEntryCleanup();
  return result;
}
