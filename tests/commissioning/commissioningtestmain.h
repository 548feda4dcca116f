#pragma once
// The main of the commissioning window tests (Xvfb): a real GUI application
// object with the image handlers the main window's icons need; a failed
// library assertion fails the running test, and log messages go to stderr
// instead of waiting in a box. Include it in a test program's main.cpp only.

#include <gtest/gtest.h>
#include <wx/image.h>
#include <wx/log.h>

#include "support/guitestmain.h"

namespace commissioningtest {

inline void Setup() {
  wxInitAllImageHandlers();
  delete wxLog::SetActiveTarget(new wxLogStderr);
}

inline int Run(int argc, char** argv, const wxString& appName) {
  return qvtest::RunGuiTests(argc, argv, appName, Setup);
}

}  // namespace commissioningtest
