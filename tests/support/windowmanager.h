#pragma once
// A window manager (openbox) on a test's display, and tests of a window's
// first showing under one, each run in a process of its own.

#include <sys/types.h>

#include <string>

namespace qvtest {

// A window manager on the test's display while it lives.
class WindowManager {
 public:
  WindowManager();
  ~WindowManager();
  WindowManager(const WindowManager&) = delete;
  WindowManager& operator=(const WindowManager&) = delete;
  // It has taken the screen (the standard property it sets on the root window).
  static bool Running();
  // Stops the manager until Resume(): meanwhile it answers nothing, as a
  // manager that is busy elsewhere.
  void Pause();
  void Resume();

 private:
  pid_t pid_ = -1;
};

// True once the window manager has answered a request for a window's frame
// extents (_NET_REQUEST_FRAME_EXTENTS), at most `seconds` from now. A manager
// that has taken the screen may still be starting: a program whose first
// window asks it meanwhile gets no answer in the GUI library's time and shows
// that window without knowing its frame.
bool WindowManagerAnswers(double seconds);

// The GUI library learns the size of the window manager's frame around a
// kind of window from the process's first window of that kind and keeps it
// for the process's life. A test of a window's first showing under a
// manager therefore runs in a process in which no window was shown before
// (and leaves the other tests of its program without that knowledge):
// RunsAlone() is true in such a process. Elsewhere
// RunAloneUnderWindowManager() makes one, running the test program again
// with the current test alone, on this display, under a window manager
// started for it that answers frame-extent requests; true when that run
// passed, with what it printed in *printed.
bool RunsAlone();
bool RunAloneUnderWindowManager(std::string* printed);

}  // namespace qvtest
