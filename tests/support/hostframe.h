#pragma once
// Window tests: a shown top-level frame holding one content window, and a
// picture of the whole (Xvfb) screen for looking at a window as a user would.

#include <cstdlib>
#include <string>

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/frame.h>
#include <wx/sizer.h>

namespace qvtest {

class HostFrame : public wxFrame {
 public:
  HostFrame(const wxSize& size, const wxString& title)
      : wxFrame(nullptr, wxID_ANY, title, wxDefaultPosition, size) {}
  // The content fills the frame with a 10 px border; the frame is shown.
  template <class Content>
  Content* Put(Content* content) {
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(content, 1, wxEXPAND | wxALL, 10);
    SetSizer(sizer);
    Show();
    Layout();
    wxYield();
    return content;
  }
};

// Saves the screen as /tmp/<name>.png when QV_SCREENSHOT is set.
inline void Screenshot(const std::string& name) {
  if (std::getenv("QV_SCREENSHOT") == nullptr) return;
  for (wxWindow* top : wxTopLevelWindows) {
    top->Refresh();
    top->Update();
  }
  for (int i = 0; i < 20; ++i) wxYield();
  const std::string command = "import -window root /tmp/" + name + ".png";
  if (std::system(command.c_str()) != 0) ADD_FAILURE() << command;
}

}  // namespace qvtest
