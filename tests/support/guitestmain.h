#pragma once
// The main of a test program whose tests need a real GUI application object
// (window tests under Xvfb): the application is made before the tests and
// torn down after them. Include it in the program's main.cpp only.

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/config.h>
#include <wx/evtloop.h>

#include "platform/toolkit.h"

namespace qvtest {

class GuiTestApp : public wxApp {
 public:
  explicit GuiTestApp(const wxString& name) : name_(name) {}
  bool OnInit() override {
    if (!name_.empty()) SetAppName(name_);
    return true;
  }

 private:
  wxString name_;
};

// A failed library assertion fails the running test: the library's own
// handler would open a box that nobody closes, and the test would wait in it.
inline void FailOnAssert(const wxString& file, int line, const wxString& func, const wxString& cond,
                         const wxString& msg) {
  ADD_FAILURE_AT(file.utf8_str(), line) << func << ": " << cond << " " << msg;
}

// Whether the tests run inside an active event loop, so that windows are
// shown and posted events are delivered as in the program, or pump events
// themselves.
enum class EventLoop { kNone, kActive };

// Runs every test under an application named `appName` (the library's
// default when empty), a failed library assertion failing the test;
// `setup` runs once the application exists.
inline int RunGuiTests(int argc, char** argv, const wxString& appName = wxString(), void (*setup)() = nullptr,
                       EventLoop loop = EventLoop::kNone) {
  testing::InitGoogleTest(&argc, argv);
  wxSetAssertHandler(FailOnAssert);
  wxConfigBase::DontCreateOnDemand();
  // The program's own toolkit settings, so that windows look as they do there.
  qv::platform::UseVisibleScrollBars();
  wxApp::SetInstance(new GuiTestApp(appName));
  if (!wxEntryStart(argc, argv) || !wxTheApp->CallOnInit()) return 2;
  if (setup) setup();
  int result = 0;
  if (loop == EventLoop::kActive) {
    wxGUIEventLoop eventLoop;
    wxEventLoopActivator activate(&eventLoop);
    result = RUN_ALL_TESTS();
  } else {
    result = RUN_ALL_TESTS();
  }
  wxTheApp->OnExit();
  wxEntryCleanup();
  return result;
}

}  // namespace qvtest
