// A real GUI application object for the widget tests (run under Xvfb),
// with the program's message dialog installed as the program installs it.

#include "widgets/windows/messagedialog.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/config.h>
#include <wx/image.h>

namespace {
class TestApp : public wxApp {
 public:
  bool OnInit() override {
    SetAppName(wxT("widgettest"));
    wxInitAllImageHandlers();
    return true;
  }
};
}  // namespace

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  wxConfigBase::DontCreateOnDemand();
  wxApp::SetInstance(new TestApp);
  if (!wxEntryStart(argc, argv) || !wxTheApp->CallOnInit()) return 2;
  qvx::InstallMessageDialog();
  const int result = RUN_ALL_TESTS();
  wxTheApp->OnExit();
  wxEntryCleanup();
  return result;
}
