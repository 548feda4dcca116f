#pragma once
// Window tests: a shown top-level frame holding one content window; pictures
// of the screen come from support/screenshot.h.

#include <cstdlib>
#include <string>

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/frame.h>
#include <wx/sizer.h>

#include "support/screenshot.h"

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

}  // namespace qvtest
