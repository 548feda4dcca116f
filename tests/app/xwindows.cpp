/*
 * Looks at the X server's windows over connections of its own to ask top-level windows to close
 * and to tell where a window stood when it was first mapped. Both jobs search by name from the
 * root's children downwards, under a guard that drops X errors. FirstMaps has to exist before the
 * windows it is asked about appear, since it learns of them from root events queued after its
 * construction; Of drains that queue, then answers from the recorded rectangles.
 */
#include "xwindows.h"

#include <X11/Xlib.h>

#include <map>
#include <string>

namespace apptest {

namespace {

// The window's name begins with the text, or holds it anywhere.
bool NameMatches(Display* display, Window window, const char* text, bool anywhere) {
  char* name = nullptr;
  if (XFetchName(display, window, &name) == 0 || name == nullptr) return false;
  const std::string named(name);
  // Searching backwards from position 0 can match only at the start: "Err" fits "Error" but not
  // "An Error".
  const bool match = anywhere ? named.find(text) != std::string::npos : named.rfind(text, 0) == 0;
  XFree(name);
  return match;
}

// The window, or one below it a few levels down, that carries the name (a
// window manager's frame holds the program's window one or two levels
// down); 0 when none does.
Window FindNamed(Display* display, Window window, const char* text, bool anywhere, int depth) {
  if (NameMatches(display, window, text, anywhere)) return window;
  // The depth is tested after the name, so a depth of 3 covers the window itself and three levels
  // below it.
  if (depth == 0) return 0;
  Window root = 0, parent = 0;
  Window* children = nullptr;
  unsigned count = 0;
  if (XQueryTree(display, window, &root, &parent, &children, &count) == 0) return 0;
  Window found = 0;
  for (unsigned i = 0; i < count && found == 0; ++i) found = FindNamed(display, children[i], text, anywhere, depth - 1);
  if (children != nullptr) XFree(children);
  return found;
}

// Windows vanish while they are looked at: the errors of this connection
// are dropped while the guard lives (the handler is the process's, so the
// toolkit's own comes back after).
int IgnoreErrors(Display*, XErrorEvent*) { return 0; }

class IgnoredErrors {
 public:
  explicit IgnoredErrors(Display* display) : display_(display), previous_(XSetErrorHandler(IgnoreErrors)) {}
  ~IgnoredErrors() {
    // The round trip brings in errors of requests already sent while they are still ignored; later
    // they would reach the restored handler. The display must therefore still be open here.
    XSync(display_, False);
    XSetErrorHandler(previous_);
  }
  IgnoredErrors(const IgnoredErrors&) = delete;
  IgnoredErrors& operator=(const IgnoredErrors&) = delete;

 private:
  Display* display_;
  XErrorHandler previous_;
};

}  // namespace

int CloseTopLevelWindows(const char* prefix) {
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) return 0;
  const Atom protocols = XInternAtom(display, "WM_PROTOCOLS", False);
  const Atom deleteWindow = XInternAtom(display, "WM_DELETE_WINDOW", False);
  Window root = 0, parent = 0;
  Window* children = nullptr;
  unsigned count = 0;
  int asked = 0;
  {
    const IgnoredErrors ignored(display);
    XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count);
    for (unsigned i = 0; i < count; ++i) {
      const Window window = FindNamed(display, children[i], prefix, false, 3);
      if (window == 0) continue;
      // A polite request that the program may refuse, so the result counts the windows asked, not
      // those closed.
      XEvent event{};
      event.xclient.type = ClientMessage;
      event.xclient.window = window;
      event.xclient.message_type = protocols;
      event.xclient.format = 32;
      event.xclient.data.l[0] = static_cast<long>(deleteWindow);
      event.xclient.data.l[1] = CurrentTime;
      XSendEvent(display, window, False, NoEventMask, &event);
      ++asked;
    }
    if (children != nullptr) XFree(children);
  }
  XCloseDisplay(display);
  return asked;
}

struct FirstMaps::State {
  Display* display = nullptr;
  std::map<Window, Rect> now;
  std::map<Window, Rect> first;
};

FirstMaps::FirstMaps() : state_(new State) {
  state_->display = XOpenDisplay(nullptr);
  if (state_->display == nullptr) return;
  XSelectInput(state_->display, DefaultRootWindow(state_->display), SubstructureNotifyMask);
  // Makes sure the server has the event selection before the constructor returns, so that no
  // window created afterwards is missed.
  XSync(state_->display, False);
}

FirstMaps::~FirstMaps() {
  if (state_->display != nullptr) XCloseDisplay(state_->display);
  delete state_;
}

bool FirstMaps::Of(const char* text, Rect* rect) {
  Display* display = state_->display;
  if (display == nullptr) return false;
  const Window root = DefaultRootWindow(display);
  const IgnoredErrors ignored(display);
  XSync(display, False);
  while (XPending(display) > 0) {
    XEvent event;
    XNextEvent(display, &event);
    if (event.type == CreateNotify && event.xcreatewindow.parent == root) {
      const XCreateWindowEvent& e = event.xcreatewindow;
      state_->now[e.window] = Rect{e.x, e.y, e.width, e.height};
    } else if (event.type == ConfigureNotify && event.xconfigure.event == root) {
      const XConfigureEvent& e = event.xconfigure;
      state_->now[e.window] = Rect{e.x, e.y, e.width, e.height};
    } else if (event.type == MapNotify && event.xmap.event == root) {
      const auto known = state_->now.find(event.xmap.window);
      // An existing entry is kept: a window configured to (50, 50), mapped, moved to (80, 80) and
      // mapped again stays at (50, 50).
      if (known != state_->now.end()) state_->first.emplace(event.xmap.window, known->second);
    }
  }
  // Names are read now, so a window already destroyed is not found. Among several matches the
  // lowest window id wins, not the earliest map.
  for (const auto& [window, first] : state_->first) {
    if (FindNamed(display, window, text, true, 3) == 0) continue;
    *rect = first;
    return true;
  }
  return false;
}

}  // namespace apptest
