// A real GUI application object for the main-window tests (Xvfb), with the
// image handlers the tool icons need; a failed library assertion fails the
// running test instead of waiting in a box.

#include <gtest/gtest.h>
#include <wx/image.h>

#include "support/guitestmain.h"

namespace {

void Setup() {
  wxInitAllImageHandlers();
  wxTheApp->SetAppDisplayName(wxT("Inverter"));
}

}  // namespace

int main(int argc, char** argv) { return qvtest::RunGuiTests(argc, argv, wxT("mainframetest"), Setup); }
