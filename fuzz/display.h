#pragma once
// For targets that show windows: the toolkit started on the X display (Xvfb)
// with an application that does nothing of its own, no configuration file of
// the user's read or written, and its assertions made findings.
#include <wx/app.h>
#include <wx/config.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "toolkit.h"

namespace fuzzsupport {

class DisplayApp : public wxApp {
 public:
  bool OnInit() override { return true; }
};

// Once per process; `target` names the target in the message when no
// display is set.
inline void StartOnDisplay(const char* target) {
  if (std::getenv("DISPLAY") == nullptr) {
    std::fprintf(stderr, "%s needs an X display (run it under Xvfb)\n", target);
    std::abort();
  }
  // The toolkit keeps the arguments for the process's life.
  static std::string* const name = new std::string(target);
  static char* argv[] = {&(*name)[0], nullptr};
  int argc = 1;
  wxConfigBase::DontCreateOnDemand();
  StopAtAssertions();
  wxApp::SetInstance(new DisplayApp);
  if (!wxEntryStart(argc, argv) || !wxTheApp->CallOnInit()) std::abort();
}

// The events the windows posted, handled.
inline void Pump() {
  for (int i = 0; i < 3; ++i) {
    wxTheApp->ProcessPendingEvents();
    wxTheApp->Yield(true);
  }
}

}  // namespace fuzzsupport
