// A real GUI application object for the self-commissioning wizard (Xvfb);
// the toolkit's own messages go to stderr, never to a box at exit.

#include <wx/image.h>
#include <wx/log.h>

#include "support/guitestmain.h"

namespace {
void Setup() {
  delete wxLog::SetActiveTarget(new wxLogStderr());
  wxInitAllImageHandlers();
}
}  // namespace

int main(int argc, char** argv) { return qvtest::RunGuiTests(argc, argv, wxT("selfcomtest"), &Setup); }
