// A real GUI application object for the device-setting dialogs (Xvfb).

#include "support/guitestmain.h"

int main(int argc, char** argv) { return qvtest::RunGuiTests(argc, argv, wxT("settingstest")); }
