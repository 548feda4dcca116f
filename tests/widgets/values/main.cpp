// A real GUI application object for the value-control tests (run under Xvfb).

#include <wx/image.h>

#include "support/guitestmain.h"

int main(int argc, char** argv) { return qvtest::RunGuiTests(argc, argv, wxString(), [] { wxInitAllImageHandlers(); }); }
