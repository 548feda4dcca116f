#pragma once
// Fixtures of the control-item tests: a document of the main family holding
// parameters made by hand (no drive), a frame to put items in, event
// pumping and screenshots.

#include <cstdlib>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <functional>
#include <vector>

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/uiaction.h>
#include <wx/utils.h>

#include "documents/documenttestsupport.h"
#include "documents/zelmor/zelmordocument.h"
#include "model/parameterkeys.h"
#include "qvx/threads/qvxevents.h"
#include "qvx/text/qvxmessage.h"
#include "support/screenshot.h"

namespace ctltest {

namespace pkey = qvx::pkey;

inline void Pump(int ms = 0) {
  for (int i = 0; i < 5; ++i) {
    wxTheApp->ProcessPendingEvents();
    wxYield();
  }
  if (ms > 0) {
    wxMilliSleep(ms);
    for (int i = 0; i < 5; ++i) {
      wxTheApp->ProcessPendingEvents();
      wxYield();
    }
  }
}

// Handles window and queued events until `done` holds, at most `seconds`.
inline bool PumpUntil(const std::function<bool()>& done, int seconds = 30) {
  const wxLongLong end = wxGetLocalTimeMillis() + seconds * 1000;
  while (!done()) {
    if (wxGetLocalTimeMillis() > end) return false;
    Pump();
    wxMilliSleep(2);
  }
  Pump();
  return true;
}

// Records the command texts that reach a window.
class CommandRecorder : public wxEvtHandler {
 public:
  explicit CommandRecorder(wxWindow* window) : window_(window) {
    window_->Bind(qvxEVT_COMMAND, &CommandRecorder::OnCommand, this);
  }
  ~CommandRecorder() override { window_->Unbind(qvxEVT_COMMAND, &CommandRecorder::OnCommand, this); }
  std::vector<wxString> commands;

 private:
  void OnCommand(wxCommandEvent& event) { commands.push_back(event.GetString()); }
  wxWindow* window_;
};

using Props = std::initializer_list<std::pair<const wxString*, qv::TypedValue>>;

// A parameter with the given properties (no template).
inline void Make(ZelmorDocument& doc, uint32_t id, Props properties) {
  doc.Values().qvx::ParameterObjectVector::CreateObject(id, nullptr);
  for (const auto& p : properties) doc.Values().SetProperty(id, *p.first, p.second, qvx::kSetAssign, nullptr);
}

// A picture of the whole screen (support/screenshot.h).
inline void Screenshot(const char* name) { qvtest::Screenshot(name); }

// A shown frame with a panel, a file document of the main family and the
// services the documents ask (access level 2, warnings answered by the test).
class ItemTest : public ::testing::Test {
 protected:
  ItemTest() : doc(std::make_unique<ZelmorDocument>()) {
    frame = new wxFrame(nullptr, wxID_ANY, wxT("items"), wxPoint(20, 20), wxSize(640, 480));
    panel = new wxPanel(frame);
    frame->Show();
    Pump();
  }
  ~ItemTest() override {
    frame->Destroy();
    Pump();
  }
  void Make(uint32_t id, Props properties) { ctltest::Make(*doc, id, properties); }
  // Changes a property as a reply from the drive would, and lets the
  // notifications run.
  void Change(uint32_t id, const wxString& property, const qv::TypedValue& value) {
    doc->Values().SetProperty(id, property, value, qvx::kSetAssign, nullptr);
    doc->NotifyParameterChanged(id);
    Pump();
  }
  void Click(wxWindow* window, const wxPoint& at = wxPoint(5, 5)) {
    wxUIActionSimulator sim;
    sim.MouseMove(window->ClientToScreen(at));
    Pump(30);
    sim.MouseClick();
    Pump(30);
  }

  doctest::AppFixture app;
  doctest::FakeServices services;
  qvx::MessageCapture capture;
  std::unique_ptr<ZelmorDocument> doc;
  wxFrame* frame = nullptr;
  wxPanel* panel = nullptr;
};

}  // namespace ctltest
