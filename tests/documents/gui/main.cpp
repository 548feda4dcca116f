// A real GUI application object for the document's window tests (Xvfb).

#include "support/guitestmain.h"

int main(int argc, char** argv) { return qvtest::RunGuiTests(argc, argv, wxT("documenttest")); }
