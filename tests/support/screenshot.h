#pragma once
// Pictures of the (Xvfb) screen, for looking at a window as a user would.
//
// One switch for every test: QV_SCREENSHOT_DIR names a folder; while it is
// set, Screenshot("name") writes <folder>/name.png. Unset, nothing happens.
// The picture is taken in process (the screen's device context), so it
// needs no outside program and cannot block a test that waits inside a modal
// dialog or an event filter.

#include <cstdlib>
#include <string>

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/dcscreen.h>
#include <wx/image.h>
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

// The screen area `area` into <folder>/<name>.png.
inline void SaveArea(wxRect area, const std::string& name) {
  const std::string folder = ScreenshotFolder();
  if (folder.empty()) return;
  DrawPending();
  area.Intersect(wxRect(wxPoint(0, 0), wxGetDisplaySize()));
  if (area.IsEmpty()) {
    ADD_FAILURE() << "screenshot " << name << ": nothing of it is on the screen";
    return;
  }
  wxBitmap bitmap(area.GetSize());
  {
    wxMemoryDC memory(bitmap);
    wxScreenDC screen;
    memory.Blit(0, 0, area.width, area.height, &screen, area.x, area.y);
  }
  if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) wxImage::AddHandler(new wxPNGHandler);
  const wxString path = wxString::FromUTF8(folder + "/" + name + ".png");
  if (!bitmap.SaveFile(path, wxBITMAP_TYPE_PNG)) ADD_FAILURE() << "screenshot " << path;
}

}  // namespace detail

// The whole screen as <folder>/<name>.png, when QV_SCREENSHOT_DIR is set.
inline void Screenshot(const std::string& name) {
  if (ScreenshotFolder().empty()) return;
  detail::SaveArea(wxRect(wxPoint(0, 0), wxGetDisplaySize()), name);
}

// The screen area of `window`, its frame included, as <folder>/<name>.png.
inline void Screenshot(const wxWindow& window, const std::string& name) {
  if (ScreenshotFolder().empty()) return;
  detail::SaveArea(window.GetScreenRect().Inflate(8), name);
}

}  // namespace qvtest
