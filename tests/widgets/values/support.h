#pragma once
// Shared pieces of the value-control tests: pumping the event loop, a shown
// frame with a panel, finding open popups, recording command events, key
// events and screenshots on request.

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/fileconf.h>
#include <wx/sstream.h>
#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/stopwatch.h>
#include <wx/utils.h>

#include <cstdlib>
#include <vector>

#include "support/screenshot.h"

namespace valuetest {

// Runs the event loop (pending events, idle deletion, GTK) for a while.
inline void Pump(int milliseconds = 60) {
  wxStopWatch watch;
  do {
    wxTheApp->ProcessPendingEvents();
    wxYield();
    wxTheApp->ProcessIdle();
    wxMilliSleep(2);
  } while (watch.Time() < milliseconds);
}

// Pumps until the condition holds or the time is up; the condition's value.
template <typename Condition>
bool PumpUntil(Condition condition, int milliseconds = 2000) {
  wxStopWatch watch;
  while (!condition() && watch.Time() < milliseconds) Pump(10);
  return condition();
}

// The first shown top-level window of the class, or null.
template <typename T>
T* FindShown() {
  for (wxWindow* w : wxTopLevelWindows) {
    auto* t = dynamic_cast<T*>(w);
    if (t && t->IsShown() && !wxPendingDelete.Member(t)) return t;
  }
  return nullptr;
}

template <typename T>
int CountAlive() {
  int n = 0;
  for (wxWindow* w : wxTopLevelWindows) {
    if (dynamic_cast<T*>(w) && !wxPendingDelete.Member(w)) ++n;
  }
  return n;
}

// Command events of the given types that reach a window.
class Recorder {
 public:
  struct Entry {
    wxEventType type;
    int id;
    int value;
  };
  Recorder(wxWindow* window, const std::vector<wxEventType>& types) {
    for (wxEventType type : types) {
      window->Bind(wxEventTypeTag<wxCommandEvent>(type), [this](wxCommandEvent& e) {
        entries.push_back({e.GetEventType(), e.GetId(), e.GetInt()});
      });
    }
  }
  int Count(wxEventType type) const {
    int n = 0;
    for (const Entry& e : entries) n += e.type == type ? 1 : 0;
    return n;
  }
  std::vector<Entry> entries;
};

// A key event as GTK delivers it.
inline wxKeyEvent Key(wxEventType type, int code, wxChar unicode = 0, bool shift = false, wxWindow* object = nullptr) {
  wxKeyEvent event(type);
  event.m_keyCode = code;
  event.m_uniChar = unicode ? unicode : (code < WXK_START && code >= 32 ? static_cast<wxChar>(code) : 0);
  event.SetShiftDown(shift);
  if (object) {
    event.SetEventObject(object);
    event.SetId(object->GetId());
  }
  return event;
}

// A picture of the whole screen (support/screenshot.h).
inline void Screenshot(const char* name) { qvtest::Screenshot(name); }

// A shown frame with a panel for the controls.
class FrameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    frame = new wxFrame(nullptr, wxID_ANY, "values", wxPoint(100, 100), wxSize(460, 320));
    panel = new wxPanel(frame);
    frame->Show();
    frame->Raise();
    Pump(100);
  }
  void TearDown() override {
    frame->Destroy();
    Pump(50);
  }
  wxFrame* frame = nullptr;
  wxPanel* panel = nullptr;
};

// The frame with an in-memory configuration as the process-wide one.
class ConfigFrameTest : public FrameTest {
 protected:
  void SetUp() override {
    wxStringInputStream empty(wxString{});
    config = new wxFileConfig(empty);
    delete wxConfigBase::Set(config);
    FrameTest::SetUp();
  }
  void TearDown() override {
    FrameTest::TearDown();
    delete wxConfigBase::Set(nullptr);
  }
  wxFileConfig* config = nullptr;
};

}  // namespace valuetest
