// The reference of the start-up benchmark: a wxWidgets program that shows a
// bare 1000 x 700 frame and nothing else, started the same way as ours.

#include <wx/app.h>
#include <wx/frame.h>

class BareFrameApp : public wxApp {
 public:
  bool OnInit() override {
    auto* frame = new wxFrame(nullptr, wxID_ANY, wxT("Inverter bare frame"), wxDefaultPosition, wxSize(1000, 700));
    frame->Show();
    return true;
  }
};

wxIMPLEMENT_APP(BareFrameApp);
