#pragma once
// Talking to the display as a window manager would (kept apart from the
// test framework, whose names the X headers' macros would change).

namespace apptest {

// Asks every top-level window whose name begins with `prefix` to close, as a
// window manager's close button does (WM_DELETE_WINDOW); how many were asked.
int CloseTopLevelWindows(const char* prefix);

}  // namespace apptest
