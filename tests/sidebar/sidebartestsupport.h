#pragma once
// Fixtures of the side-bar and task-bar tests: documents of both families
// with parameters made by hand (feature flags, connection and family chosen
// by the test), a shown frame that is the side bar's root window, the
// access level, and side bars whose file choice and context menu the test
// answers.

#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/config.h>
#include <wx/fileconf.h>
#include <wx/filefn.h>
#include <wx/frame.h>
#include <wx/log.h>
#include <wx/menu.h>
#include <wx/uiaction.h>
#include <wx/utils.h>

#include "app/startup/accesslevel.h"
#include "app/sidebar/sidebarpanel.h"
#include "app/startup/windowfactories.h"
#include "controls/controlstestsupport.h"
#include "documents/documenttestsupport.h"
#include "documents/zelmor/zelmordocument.h"
#include "model/parameterkeys.h"
#include "qvx/threads/qvxevents.h"
#include "qvx/text/qvxmessage.h"
#include "qvx/values/qvxpropertymap.h"

namespace sbtest {

// Empties the configuration (its file may not exist yet).
inline void ClearConfiguration() {
  const wxLogNull quiet;
  wxConfigBase::Get()->DeleteAll();
}

inline void RemoveIfThere(const wxString& file) {
  if (wxFileExists(file)) wxRemoveFile(file);
}

namespace pkey = qvx::pkey;

inline void Pump(int ms = 0) {
  for (int i = 0; i < 5; ++i) {
    wxTheApp->ProcessPendingEvents();
    wxTheApp->Yield(true);
  }
  if (ms > 0) {
    wxMilliSleep(ms);
    for (int i = 0; i < 5; ++i) {
      wxTheApp->ProcessPendingEvents();
      wxTheApp->Yield(true);
    }
  }
}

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

using ctltest::Screenshot;

// A main-family document whose family, device kind, connection and feature
// flags the test sets.
class TestDocument : public ZelmorDocument {
 public:
  FeatureFlags GetFeatureFlags() const override { return flags; }
  bool UsesSchematics() const override { return !secondFamily; }
  bool IsQuendalBase() const override { return secondFamily; }
  bool IsDeviceConnected() const override { return connected; }
  bool RequestParameter(uint32_t id) override {
    requests.push_back(id);
    return true;
  }
  void MakeDevice() { SetDevicePort(DevicePort::Parse(wxT("tcp.spf:?127.0.0.1"))); }
  void SetFeatureBit(unsigned bit) { flags[bit / 8] |= static_cast<uint8_t>(1u << (bit % 8)); }

  // A parameter with a label, a unit and a value.
  void Make(uint32_t id, const wxString& label, const qv::TypedValue& value, const wxString& unit = wxString()) {
    Values().qvx::ParameterObjectVector::CreateObject(id, nullptr);
    Values().SetProperty(id, pkey::kLabel, qv::TypedValue(label.ToStdWstring()), qvx::kSetAssign, nullptr);
    Values().SetProperty(id, pkey::kValue, value, qvx::kSetAssign, nullptr);
    if (!unit.empty()) Values().SetProperty(id, pkey::kUnit, qv::TypedValue(unit.ToStdWstring()), qvx::kSetAssign, nullptr);
  }

  FeatureFlags flags{};
  bool secondFamily = false;
  bool connected = false;
  std::vector<uint32_t> requests;
};

// Records the command texts that reach a window.
using ctltest::CommandRecorder;

// A side bar whose context menu and log file the test answers.
class TestSideBar : public app::SideBarPanel {
 public:
  using app::SideBarPanel::SideBarPanel;

  struct MenuState {
    bool up, down, top, bottom, remove;
  };
  std::vector<MenuState> menus;
  // The file the log goes to, and the file-type index the dialog returns;
  // an empty path answers Cancel.
  wxString logPath;
  int logFilter = 0;
  int chooserCalls = 0;
  wxString shownFolder;
  int shownFilter = -1;

 protected:
  void ShowContextMenu(wxMenu& menu) override {
    menus.push_back({menu.IsEnabled(kIdUp), menu.IsEnabled(kIdDown), menu.IsEnabled(kIdTop),
                     menu.IsEnabled(kIdBottom), menu.IsEnabled(kIdRemove)});
  }
  bool ChooseLogFile(wxString* folder, wxString* path, int* filterIndex) override {
    ++chooserCalls;
    shownFolder = *folder;
    shownFilter = *filterIndex;
    if (logPath.empty()) return false;
    *path = logPath;
    *folder = wxFileName(logPath).GetPath();
    *filterIndex = logFilter;
    return true;
  }
};

// A shown frame, the application's services (access level 2), every message
// recorded and answered by `answer`, and a fresh configuration group.
class SideBarTest : public ::testing::Test {
 protected:
  SideBarTest() {
    app::AccessLevels::Reset();
    // A configuration of the test's own, empty.
    const wxString file = doctest::TestFolder(wxT("sidebar")) + wxT("/settings.conf");
    if (wxFileExists(file)) wxRemoveFile(file);
    delete wxConfigBase::Set(
        new wxFileConfig(wxEmptyString, wxEmptyString, file, wxEmptyString, wxCONFIG_USE_LOCAL_FILE));
    previous_ = qvx::SetMessageHandler([this](const qvx::MessageRequest& request) {
      messages.push_back(request.message);
      return answer;
    });
    frame = new wxFrame(nullptr, wxID_ANY, wxT("side bar"), wxPoint(20, 20), wxSize(640, 700));
    frame->Show();
    Pump();
  }
  // The windows go before the documents they show.
  void TearDown() override {
    frame->DestroyChildren();
    Pump();
  }
  ~SideBarTest() override {
    frame->Destroy();
    Pump();
    qvx::SetMessageHandler(previous_);
    app::AccessLevels::Reset();
  }

  // A side bar in the frame for the document, shown and laid out.
  TestSideBar* NewSideBar(InverterDocument* document) {
    auto* bar = new TestSideBar(document, frame, wxID_ANY, wxDefaultPosition, wxSize(0, 0), 0, wxT("panel"));
    bar->SetSize(frame->GetClientSize());
    bar->Show();
    bar->RelayoutScrolled();
    Pump();
    return bar;
  }

  // A document that outlives every window of the test.
  TestDocument& NewDocument() {
    documents_.push_back(std::make_unique<TestDocument>());
    return *documents_.back();
  }

  doctest::AppFixture services;
  std::vector<wxString> messages;
  int answer = wxID_OK;
  wxFrame* frame = nullptr;

 private:
  std::vector<std::unique_ptr<TestDocument>> documents_;
  qvx::MessageHandler previous_;
};

}  // namespace sbtest
