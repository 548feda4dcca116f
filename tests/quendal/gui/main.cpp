// A real GUI application object for the second family's window tests (Xvfb).

#include <wx/image.h>
#include <wx/log.h>

#include <cstdlib>

#include "documents/applicationtexts.h"
#include "support/guitestmain.h"

namespace {
// Library log lines go to standard error, never into a box that would wait.
void SetUp() {
  delete wxLog::SetActiveTarget(new wxLogStderr);
  wxInitAllImageHandlers();
  if (ApplicationTextCount() == 0) std::abort();
}
}  // namespace

int main(int argc, char** argv) { return qvtest::RunGuiTests(argc, argv, wxT("quendaltest"), SetUp); }
