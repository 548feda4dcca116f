// A GUI application object for the transfer dialogs' window tests (Xvfb).
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/config.h>

namespace {
class TransferTestApp : public wxApp {
 public:
  bool OnInit() override {
    SetAppName(wxT("transfertest"));
    return true;
  }
};
}  // namespace

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  wxConfigBase::DontCreateOnDemand();
  wxApp::SetInstance(new TransferTestApp);
  if (!wxEntryStart(argc, argv) || !wxTheApp->CallOnInit()) return 2;
  const int result = RUN_ALL_TESTS();
  wxTheApp->OnExit();
  wxEntryCleanup();
  return result;
}
