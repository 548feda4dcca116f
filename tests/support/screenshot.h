#pragma once
// Pictures of the (Xvfb) screen, for looking at a window as a user would.
//
// One switch for every test: QV_SCREENSHOT_DIR names a folder; while it is
// set, Screenshot("name") writes <folder>/name.png (with xwd and netpbm).
// Unset, nothing happens.

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/toplevel.h>
#include <wx/utils.h>
#include <wx/window.h>

namespace qvtest {

// The folder QV_SCREENSHOT_DIR names, empty when pictures are off.
inline std::string ScreenshotFolder() {
  const char* dir = std::getenv("QV_SCREENSHOT_DIR");
  return dir == nullptr ? std::string() : std::string(dir);
}

namespace detail {

// Lets every shown window draw what the last steps changed.
inline void DrawPending() {
  for (int i = 0; i < 10; ++i) {
    for (wxWindow* top : wxTopLevelWindows) {
      if (!top->IsShown()) continue;
      top->Refresh();
      top->Update();
    }
    wxYield();
    wxMilliSleep(20);
  }
}

// The screen area `area` into <folder>/<name>.png. The picture comes from
// the X server itself (xwd), which holds what is on the screen now: the
// toolkit's screen device context gives back an older picture of windows
// that changed. The outside programs run to their end without the test's
// event loop, so a test waiting in a modal dialog does not block them.
inline void SaveArea(wxRect area, const std::string& name) {
  const std::string folder = ScreenshotFolder();
  if (folder.empty()) return;
  DrawPending();
  area.Intersect(wxRect(wxPoint(0, 0), wxGetDisplaySize()));
  if (area.IsEmpty()) {
    ADD_FAILURE() << "screenshot " << name << ": nothing of it is on the screen";
    return;
  }
  const std::string path = folder + "/" + name + ".png";
  const std::string command = "xwd -root -silent | xwdtopnm 2>/dev/null | pnmcut -left " + std::to_string(area.x) +
                              " -top " + std::to_string(area.y) + " -width " + std::to_string(area.width) +
                              " -height " + std::to_string(area.height) + " | pnmtopng > '" + path + "'";
  if (std::system(command.c_str()) != 0) ADD_FAILURE() << "screenshot " << path << " (xwd and netpbm)";
}

}  // namespace detail

// The whole screen as <folder>/<name>.png, when QV_SCREENSHOT_DIR is set.
inline void Screenshot(const std::string& name) {
  if (ScreenshotFolder().empty()) return;
  detail::SaveArea(wxRect(wxPoint(0, 0), wxGetDisplaySize()), name);
}

// The top-level window `window`, with the window manager's frame when one
// runs, as <folder>/<name>.png. It is read from the window itself: the
// screen's picture holds no content for windows of another colour depth
// than the screen's (the toolkit's dialogs), which come out black there.
inline void Screenshot(const wxWindow& window, const std::string& name) {
  const std::string folder = ScreenshotFolder();
  if (folder.empty()) return;
  detail::DrawPending();
  using WindowOf = void* (*)(void*);
  using XidOf = unsigned long (*)(void*);
  const auto windowOf = reinterpret_cast<WindowOf>(dlsym(RTLD_DEFAULT, "gtk_widget_get_window"));
  const auto xidOf = reinterpret_cast<XidOf>(dlsym(RTLD_DEFAULT, "gdk_x11_window_get_xid"));
  void* gdkWindow = windowOf != nullptr ? windowOf(window.GetHandle()) : nullptr;
  if (xidOf == nullptr || gdkWindow == nullptr) {
    detail::SaveArea(window.GetScreenRect().Inflate(8), name);
    return;
  }
  // A window that is not whole on the screen cannot be read itself.
  const std::string path = folder + "/" + name + ".png";
  const std::string raw = path + ".xwd";
  const std::string read = "xwd -frame -silent -id " + std::to_string(xidOf(gdkWindow)) + " > '" + raw + "' 2>/dev/null";
  if (std::system(read.c_str()) != 0) {
    std::remove(raw.c_str());
    detail::SaveArea(window.GetScreenRect().Inflate(8), name);
    return;
  }
  const std::string convert = "xwdtopnm '" + raw + "' 2>/dev/null | pnmtopng > '" + path + "'";
  if (std::system(convert.c_str()) != 0) ADD_FAILURE() << "screenshot " << path << " (xwd and netpbm)";
  std::remove(raw.c_str());
}

}  // namespace qvtest
