// A real GUI application object for the application-frame tests (run under
// Xvfb), with the program's message dialog installed.

#include <wx/image.h>

#include "support/guitestmain.h"
#include "widgets/windows/messagedialog.h"

namespace {
void Setup() {
  wxTheApp->SetAppDisplayName(wxT("Inverter"));
  wxInitAllImageHandlers();
  qvx::InstallMessageDialog();
}
}  // namespace

int main(int argc, char** argv) { return qvtest::RunGuiTests(argc, argv, wxT("apptest"), Setup); }
