#pragma once
// The X server called directly, on a connection of its own:
// - pointer moves and button presses through the test extension, which,
//   unlike wxUIActionSimulator, never run the event loop (a drag and drop
//   runs its own loop inside the handler that starts it, so a gesture's
//   later steps come from a timer in that loop; a simulator that yields
//   there would run the next step inside the current one);
// - the owner of a selection, so that a program that has just taken the
//   clipboard can wait until the server knows it.
//
// The libraries are loaded at run time (only their run-time packages are on
// the machines).

#include <dlfcn.h>

#include <X11/Xlib.h>

namespace gridtest {

class X11Direct {
 public:
  X11Direct() {
    x11_ = dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
    xtst_ = dlopen("libXtst.so.6", RTLD_NOW | RTLD_LOCAL);
    if (!x11_ || !xtst_) return;
    open_ = reinterpret_cast<OpenDisplay>(dlsym(x11_, "XOpenDisplay"));
    close_ = reinterpret_cast<CloseDisplay>(dlsym(x11_, "XCloseDisplay"));
    sync_ = reinterpret_cast<Sync>(dlsym(x11_, "XSync"));
    intern_ = reinterpret_cast<InternAtom>(dlsym(x11_, "XInternAtom"));
    owner_ = reinterpret_cast<GetSelectionOwner>(dlsym(x11_, "XGetSelectionOwner"));
    motion_ = reinterpret_cast<FakeMotion>(dlsym(xtst_, "XTestFakeMotionEvent"));
    button_ = reinterpret_cast<FakeButton>(dlsym(xtst_, "XTestFakeButtonEvent"));
    if (open_ && close_ && sync_ && intern_ && owner_ && motion_ && button_) display_ = open_(nullptr);
  }
  ~X11Direct() {
    if (display_) close_(display_);
    if (xtst_) dlclose(xtst_);
    if (x11_) dlclose(x11_);
  }
  X11Direct(const X11Direct&) = delete;
  X11Direct& operator=(const X11Direct&) = delete;

  bool IsOk() const { return display_ != nullptr; }
  // Screen coordinates of the default screen.
  void Move(int x, int y) {
    motion_(display_, -1, x, y, CurrentTime);
    sync_(display_, False);
  }
  void Press(bool down) {
    button_(display_, 1, down ? True : False, CurrentTime);
    sync_(display_, False);
  }
  // The window that owns the "CLIPBOARD" selection, 0 for none.
  unsigned long ClipboardOwner() {
    return owner_(display_, intern_(display_, "CLIPBOARD", False));
  }

 private:
  using OpenDisplay = Display* (*)(const char*);
  using CloseDisplay = int (*)(Display*);
  using Sync = int (*)(Display*, Bool);
  using InternAtom = Atom (*)(Display*, const char*, Bool);
  using GetSelectionOwner = Window (*)(Display*, Atom);
  using FakeMotion = int (*)(Display*, int, int, int, unsigned long);
  using FakeButton = int (*)(Display*, unsigned int, Bool, unsigned long);

  void* x11_ = nullptr;
  void* xtst_ = nullptr;
  OpenDisplay open_ = nullptr;
  CloseDisplay close_ = nullptr;
  Sync sync_ = nullptr;
  InternAtom intern_ = nullptr;
  GetSelectionOwner owner_ = nullptr;
  FakeMotion motion_ = nullptr;
  FakeButton button_ = nullptr;
  Display* display_ = nullptr;
};

}  // namespace gridtest
