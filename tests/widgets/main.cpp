// A real GUI application object for the widget tests (run under Xvfb),
// with the program's message dialog installed as the program installs it.

#include <wx/image.h>

#include "support/guitestmain.h"
#include "widgets/windows/messagedialog.h"

namespace {
void Setup() {
  wxInitAllImageHandlers();
  qvx::InstallMessageDialog();
}
}  // namespace

int main(int argc, char** argv) { return qvtest::RunGuiTests(argc, argv, wxT("widgettest"), Setup); }
