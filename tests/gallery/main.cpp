// A real GUI application for the gallery (Xvfb): the windows of every
// library registered as the program registers them, and the image handlers
// the tool icons need.

#include <wx/image.h>
#include <wx/log.h>
#include <wx/tooltip.h>

#include "qvx/text/qvxrestext.h"
#include "registerlibraries.h"
#include "gallery.h"
#include "support/guitestmain.h"
#include "widgets/windows/windowgeometry.h"

namespace {

void Setup() {
  gallery::ListenToTheToolkit();
  wxInitAllImageHandlers();
  wxTheApp->SetAppDisplayName(wxT("Inverter"));
  delete wxLog::SetActiveTarget(new wxLogStderr);
  program::RegisterLibraries();
  // No tool tip stands over a window that is pictured.
  wxToolTip::Enable(false);
  // Dialogs first show at their size, as in the program.
  qvx::SizeDialogsBeforeFirstShow();
  // The text tables, brand names among them, before the first window test
  // registers the document templates (the second family's templates are
  // offered as the brand table names their files).
  qvx::ResText::SetResourcesDir(wxString::FromUTF8(QV_SOURCE_ROOT "/resources"));
  qvx::ResText::LoadTexts(wxT("en_US"), nullptr);
}

}  // namespace

int main(int argc, char** argv) { return qvtest::RunGuiTests(argc, argv, wxT("gallerytest"), Setup); }
