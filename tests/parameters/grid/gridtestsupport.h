#pragma once
// Shared pieces of the parameter grid's window tests: a shown frame holding
// a grid, a file document whose parameters the test makes, the event loop,
// popups and screenshots.

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/config.h>
#include <wx/fileconf.h>
#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/sizer.h>
#include <wx/stopwatch.h>
#include <wx/utils.h>

#include <cstdlib>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "../../documents/documenttestsupport.h"
#include "../../documents/emulateddrive.h"
#include "documents/zelmor/zelmordevicedocument.h"
#include "documents/zelmor/zelmordocument.h"
#include "model/parameterkeys.h"
#include "parameters/grid/parametergrid.h"
#include "widgets/values/popupwindow.h"
#include "../../widgets/values/support.h"
#include "support/screenshot.h"

namespace gridtest {

namespace pkey = qvx::pkey;

using valuetest::FindShown;
using valuetest::Pump;

template <typename Condition>
bool PumpUntil(Condition condition, int milliseconds = 5000) {
  return valuetest::PumpUntil(condition, milliseconds);
}

// A picture of the whole screen (support/screenshot.h).
inline void Screenshot(const char* name) { qvtest::Screenshot(name); }

// A configuration of its own per test (column widths, sort order).
class ScratchConfig {
 public:
  ScratchConfig() : config_(new wxFileConfig(wxT("gridtest"), wxString(), Path(), wxString(), wxCONFIG_USE_LOCAL_FILE)) {
    previous_ = wxConfigBase::Set(config_);
  }
  ~ScratchConfig() {
    wxConfigBase::Set(previous_);
    delete config_;
    if (wxFileExists(Path())) wxRemoveFile(Path());
  }
  wxConfigBase* Get() const { return config_; }
  static wxString Path() { return wxString::Format(wxT("/tmp/gridtest-%lu.ini"), wxGetProcessId()); }

 private:
  wxConfigBase* config_;
  wxConfigBase* previous_ = nullptr;
};

using Props = std::initializer_list<std::pair<const wxString*, qv::TypedValue>>;

// A frame with a grid and a document whose parameters the test makes.
class GridFixture : public ::testing::Test {
 protected:
  GridFixture() {
    if (wxFileExists(ScratchConfig::Path())) wxRemoveFile(ScratchConfig::Path());
    frame = new wxFrame(nullptr, wxID_ANY, wxT("grid"), wxDefaultPosition, wxSize(900, 500), wxDEFAULT_FRAME_STYLE,
                        wxT("gridframe"));
    grid = new ParameterGrid(frame, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0, wxT("panel"));
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(grid, 1, wxEXPAND);
    frame->SetSizer(sizer);
    frame->Show();
    frame->Layout();
    doc = std::make_unique<ZelmorDocument>();
    Pump();
  }
  ~GridFixture() override {
    for (wxWindow* w : wxTopLevelWindows) {
      if (dynamic_cast<qvx::PopupWindow*>(w)) w->Destroy();
    }
    frame->Destroy();
    Pump();
    doc.reset();
  }

  // A parameter with the given properties (made without a template); it
  // may be written at every level.
  void Make(uint32_t id, Props properties) {
    ZelmorParameterObjectVector& v = doc->Values();
    v.qvx::ParameterObjectVector::CreateObject(id, nullptr);
    v.SetProperty(id, pkey::kPwlWr, qv::TypedValue(int32_t(1)), qvx::kSetAssign, nullptr);
    v.SetProperty(id, pkey::kPwlRd, qv::TypedValue(int32_t(1)), qvx::kSetAssign, nullptr);
    v.SetProperty(id, pkey::kFilterGroup, qv::TypedValue(int32_t(5)), qvx::kSetAssign, nullptr);
    v.SetProperty(id, pkey::kZelmorId, qv::TypedValue(wxString::Format(wxT("%2d.%03d"), 5, id & 0xFFFF).ToStdWstring()),
                  qvx::kSetAssign, nullptr);
    for (const auto& p : properties) v.SetProperty(id, *p.first, p.second, qvx::kSetAssign, nullptr);
    v.MarkPropertyClean(id, wxT("*"));
  }
  void Set(uint32_t id, const wxString& key, const qv::TypedValue& value) {
    doc->Values().SetProperty(id, key, value, qvx::kSetAssign, nullptr);
  }
  wxString Cell(uint32_t id, const wxString& key) const {
    const int row = grid->FindRow(id), col = grid->FindColumn(key);
    return row < 0 || col < 0 ? wxString(wxT("<none>")) : grid->GetCellValue(row, col);
  }
  wxColour Back(uint32_t id, const wxString& key) const {
    return grid->GetCellBackgroundColour(grid->FindRow(id), grid->FindColumn(key));
  }

  doctest::AppFixture app;
  doctest::FakeServices services;
  qvx::MessageCapture capture;
  ScratchConfig config;
  wxFrame* frame = nullptr;
  ParameterGrid* grid = nullptr;
  std::unique_ptr<ZelmorDocument> doc;
};

// Starts the drive emulator over TCP and connects the document to it, with
// every parameter read.
inline ::testing::AssertionResult ConnectToEmulator(doctest::Drive& drive, ZelmorDeviceDocument& device) {
  if (!drive.Start(doctest::Link::kTcp)) return ::testing::AssertionFailure() << "no emulator";
  if (!device.OnOpenDocument(drive.Address())) return ::testing::AssertionFailure() << "not opened";
  if (!PumpUntil([&] { return device.GetState() == InverterDocument::kStateComplete; }, 30000)) {
    return ::testing::AssertionFailure() << "not read whole";
  }
  return ::testing::AssertionSuccess();
}

// The labels of a menu's items, "-" for a separator.
inline std::vector<std::string> MenuLabels(wxMenu* menu) {
  std::vector<std::string> labels;
  for (wxMenuItem* item : menu->GetMenuItems()) {
    labels.push_back(item->IsSeparator() ? "-" : item->GetItemLabelText().ToStdString());
  }
  return labels;
}

inline qv::TypedValue D(double v) { return qv::TypedValue(v); }
inline qv::TypedValue L(int32_t v) { return qv::TypedValue(v); }
inline qv::TypedValue S(const wchar_t* v) { return qv::TypedValue(std::wstring(v)); }

}  // namespace gridtest
