// A GUI application object for the transfer dialogs' window tests (Xvfb).

#include "support/guitestmain.h"

int main(int argc, char** argv) { return qvtest::RunGuiTests(argc, argv, wxT("transfertest")); }
