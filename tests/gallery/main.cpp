// A real GUI application for the gallery (Xvfb): the windows of every
// library registered as the program registers them, and the image handlers
// the tool icons need; a failed library assertion fails the running test.

#include <gtest/gtest.h>
#include <wx/image.h>
#include <wx/log.h>

#include "registerlibraries.h"
#include "support/guitestmain.h"

namespace {

void FailOnAssert(const wxString& file, int line, const wxString& func, const wxString& cond, const wxString& msg) {
  ADD_FAILURE_AT(file.utf8_str(), line) << func << ": " << cond << " " << msg;
}

void Setup() {
  wxInitAllImageHandlers();
  wxTheApp->SetAppDisplayName(wxT("Inverter"));
  wxSetAssertHandler(FailOnAssert);
  delete wxLog::SetActiveTarget(new wxLogStderr);
  program::RegisterLibraries();
}

}  // namespace

int main(int argc, char** argv) { return qvtest::RunGuiTests(argc, argv, wxT("gallerytest"), Setup); }
