// A real GUI application object for the simulation pane tests (Xvfb), with the
// image handlers the main window's icons need; a failed library assertion
// fails the running test and log messages go to stderr instead of waiting
// in a box.

#include <gtest/gtest.h>
#include <wx/image.h>
#include <wx/log.h>

#include "support/guitestmain.h"

namespace {

void FailOnAssert(const wxString& file, int line, const wxString& func, const wxString& cond, const wxString& msg) {
  ADD_FAILURE_AT(file.utf8_str(), line) << func << ": " << cond << " " << msg;
}

void Setup() {
  wxInitAllImageHandlers();
  wxSetAssertHandler(FailOnAssert);
  delete wxLog::SetActiveTarget(new wxLogStderr);
}

}  // namespace

int main(int argc, char** argv) { return qvtest::RunGuiTests(argc, argv, wxT("simulationtest"), Setup); }
