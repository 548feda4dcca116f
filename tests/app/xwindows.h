#pragma once
// Talking to the display as a window manager would (kept apart from the
// test framework, whose names the X headers' macros would change).

namespace apptest {

// Asks every top-level window whose name begins with `prefix` to close, as a
// window manager's close button does (WM_DELETE_WINDOW); how many were asked.
// Under a window manager the named window is the one inside its frame.
int CloseTopLevelWindows(const char* prefix);

// Where and how large each top-level window was when it was first mapped,
// from the window system's own notifications, recorded from this object's
// making on. Under a window manager that is the manager's frame around the
// program's window.
class FirstMaps {
 public:
  FirstMaps();
  ~FirstMaps();
  FirstMaps(const FirstMaps&) = delete;
  FirstMaps& operator=(const FirstMaps&) = delete;

  struct Rect {
    int x = 0, y = 0, width = 0, height = 0;
  };
  // The first mapped rectangle of the top-level window that holds (or is) a
  // window whose name holds `text`; false when none was seen.
  bool Of(const char* text, Rect* rect);

 private:
  struct State;
  State* state_;
};

}  // namespace apptest
