// A real GUI application object for the dialog tests (run under Xvfb).

#include "support/guitestmain.h"

int main(int argc, char** argv) { return qvtest::RunGuiTests(argc, argv); }
