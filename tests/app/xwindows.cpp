#include "xwindows.h"

#include <X11/Xlib.h>

#include <string>

namespace apptest {

int CloseTopLevelWindows(const char* prefix) {
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) return 0;
  const Atom protocols = XInternAtom(display, "WM_PROTOCOLS", False);
  const Atom deleteWindow = XInternAtom(display, "WM_DELETE_WINDOW", False);
  Window root = 0, parent = 0;
  Window* children = nullptr;
  unsigned count = 0;
  int asked = 0;
  XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count);
  for (unsigned i = 0; i < count; ++i) {
    char* name = nullptr;
    if (XFetchName(display, children[i], &name) == 0 || name == nullptr) continue;
    const bool match = std::string(name).rfind(prefix, 0) == 0;
    XFree(name);
    if (!match) continue;
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = children[i];
    event.xclient.message_type = protocols;
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(deleteWindow);
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, children[i], False, NoEventMask, &event);
    ++asked;
  }
  if (children != nullptr) XFree(children);
  XCloseDisplay(display);
  return asked;
}

}  // namespace apptest
