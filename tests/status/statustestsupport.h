#pragma once
// Fixtures of the status window tests: a main-family document whose values,
// feature flags and connection the test sets, a frame to put a content
// panel in, event pumping and screenshots.

#include <cstdint>
#include <cstdlib>
#include <initializer_list>
#include <string>
#include <utility>

#include <wx/app.h>
#include <wx/frame.h>
#include <wx/sizer.h>

#include "../documents/documenttestsupport.h"
#include "app/startup/windowfactories.h"
#include "controls/controlswindows.h"
#include "documents/zelmor/zelmordocument.h"
#include "model/parameterkeys.h"
#include "support/hostframe.h"

namespace statustest {

namespace pkey = qvx::pkey;

// While it lives, the status windows' rows are the control items the
// program makes for them (unregistered, they would be the stand-in rows).
class ProgramRows {
 public:
  ProgramRows() { RegisterControlsWindows(app::GetWindowFactories()); }
  ~ProgramRows() { app::ResetWindowFactories(); }
  ProgramRows(const ProgramRows&) = delete;
  ProgramRows& operator=(const ProgramRows&) = delete;
};

class TestDocument : public ZelmorDocument {
 public:
  FeatureFlags GetFeatureFlags() const override { return flags; }
  bool IsDeviceConnected() const override { return connected; }
  uint32_t requestedCount = 0;
  std::vector<uint32_t> requested;
  bool RequestParameter(uint32_t id) override {
    requested.push_back(id);
    return true;
  }
  bool RequestGroup11Values() override {
    requested.push_back(0xB0000);
    return true;
  }
  void SetFeature(unsigned bit) { flags[bit / 8] |= static_cast<uint8_t>(1u << (bit % 8)); }
  void SetType(uint32_t code) { deviceTypeCode_ = code; }

  // A parameter with the given properties (created without template).
  void Make(uint32_t id, std::initializer_list<std::pair<wxString, qv::TypedValue>> properties) {
    Values().qvx::ParameterObjectVector::CreateObject(id, nullptr);
    for (const auto& p : properties) Values().SetProperty(id, p.first, p.second, qvx::kSetAssign, nullptr);
  }
  void Set(uint32_t id, const wxString& key, const qv::TypedValue& value) {
    if (!HasParameter(id)) Values().qvx::ParameterObjectVector::CreateObject(id, nullptr);
    Values().SetProperty(id, key, value, qvx::kSetAssign, nullptr);
  }
  void SetU(uint32_t id, uint32_t value) { Set(id, pkey::kValue, qv::TypedValue(value)); }
  void SetD(uint32_t id, double value) { Set(id, pkey::kValue, qv::TypedValue(value)); }
  void Tell(uint32_t id) { NotifyParameterChanged(id); }

  FeatureFlags flags{};
  bool connected = false;
};

inline void Pump() { doctest::Pump(); }

// A top-level frame holding one content window, shown.
class HostFrame : public qvtest::HostFrame {
 public:
  explicit HostFrame(const wxSize& size = wxSize(900, 600)) : qvtest::HostFrame(size, wxT("status test")) {}
};

// A picture of the whole screen (support/screenshot.h).
inline void Screenshot(const std::string& name) { qvtest::Screenshot("status_" + name); }

}  // namespace statustest
