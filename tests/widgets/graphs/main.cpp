// A GUI application object with an active event loop, so that windows are
// shown and posted events are delivered as in the program (run under Xvfb).

#include "support/guitestmain.h"

int main(int argc, char** argv) {
  return qvtest::RunGuiTests(argc, argv, wxString(), nullptr, qvtest::EventLoop::kActive);
}
