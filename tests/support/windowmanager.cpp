/*
 * Keeps openbox running as a child process while a WindowManager lives, and reruns the current
 * test in a fresh process under it. RunAloneUnderWindowManager() waits until the manager has
 * claimed the root window and then until it answers a frame-extents request, before it launches
 * this same executable filtered to one test. The variable set for that launch makes RunsAlone()
 * true there.
 */
#include "support/windowmanager.h"

// The test framework comes before the X headers, whose macros (None, Bool)
// would change its names.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "support/runcommand.h"

namespace qvtest {

namespace {

const char kAloneVariable[] = "QV_TEST_RUNS_ALONE";

// The condition is tested before the clock, so it is asked at least once even with a limit of 0
// seconds.
bool WaitFor(bool (*done)(), double seconds) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return true;
}

}  // namespace

WindowManager::WindowManager() {
  pid_ = ::fork();
  // If the exec fails, _exit ends the child without running the exit handlers or flushing the
  // stdio buffers it copied from the test program.
  if (pid_ == 0) {
    ::execlp("openbox", "openbox", "--sm-disable", static_cast<char*>(nullptr));
    ::_exit(127);
  }
  WaitFor(Running, 10);
}

WindowManager::~WindowManager() {
  // A failed fork leaves -1 here, and kill with -1 would signal every process this user may
  // signal.
  if (pid_ <= 0) return;
  Resume();  // a stopped manager would leave the request to end pending
  ::kill(pid_, SIGTERM);
  ::waitpid(pid_, nullptr, 0);
}

void WindowManager::Pause() {
  if (pid_ > 0) ::kill(pid_, SIGSTOP);
}

void WindowManager::Resume() {
  if (pid_ > 0) ::kill(pid_, SIGCONT);
}

bool WindowManager::Running() {
  int status = 0;
  return RunCommand("xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null", &status).find("window id") !=
         std::string::npos;
}

bool WindowManagerAnswers(double seconds) {
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) return false;
  const Window root = DefaultRootWindow(display);
  XSetWindowAttributes attributes{};
  attributes.event_mask = PropertyChangeMask;
  // The probe stays unmapped. The manager answers by setting a property on it, so property changes
  // must be selected before the request goes out.
  const Window probe =
      XCreateWindow(display, root, 0, 0, 10, 10, 0, CopyFromParent, InputOutput, CopyFromParent, CWEventMask, &attributes);
  const Atom extents = XInternAtom(display, "_NET_FRAME_EXTENTS", False);
  XEvent request{};
  request.xclient.type = ClientMessage;
  request.xclient.window = probe;
  request.xclient.message_type = XInternAtom(display, "_NET_REQUEST_FRAME_EXTENTS", False);
  request.xclient.format = 32;
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  bool answered = false;
  // Asked again every 100 ms: a request sent before the manager listens is
  // lost.
  for (int tick = 0; !answered && std::chrono::steady_clock::now() < end; ++tick) {
    if (tick % 10 == 0) {
      // The request names the probe but goes to the root window, with the event masks a window
      // manager selects there.
      XSendEvent(display, root, False, SubstructureRedirectMask | SubstructureNotifyMask, &request);
      XFlush(display);
    }
    while (XPending(display) > 0) {
      XEvent event;
      XNextEvent(display, &event);
      if (event.type == PropertyNotify && event.xproperty.atom == extents) answered = true;
    }
    if (!answered) ::usleep(10000);
  }
  XDestroyWindow(display, probe);
  XCloseDisplay(display);
  return answered;
}

bool RunsAlone() {
  const char* alone = std::getenv(kAloneVariable);
  return alone != nullptr && std::string(alone) == "1";
}

bool RunAloneUnderWindowManager(std::string* printed) {
  const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
  char self[4096];
  // readlink writes no terminating null, so one byte is held back for the one added below.
  const ssize_t length = ::readlink("/proc/self/exe", self, sizeof self - 1);
  if (test == nullptr || length <= 0) {
    *printed = "no running test or no program to run";
    return false;
  }
  self[length] = '\0';
  WindowManager manager;
  // Started, as a user's is, before the program.
  if (!WindowManager::Running() || !WindowManagerAnswers(10)) {
    *printed = "the window manager did not start or does not answer";
    return false;
  }
  const std::string filter = std::string(test->test_suite_name()) + "." + test->name();
  int status = 0;
  *printed = RunCommand(std::string(kAloneVariable) + "=1 '" + self + "' '--gtest_filter=" + filter + "' 2>&1",
                        &status);
  // A zero status is not enough: a skipped test, or a filter that matches nothing, also exits with
  // 0. The summary line proves that one test passed.
  return status == 0 && printed->find("[  PASSED  ] 1 test.") != std::string::npos;
}

}  // namespace qvtest
