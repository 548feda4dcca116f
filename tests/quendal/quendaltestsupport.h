#pragma once
// Helpers of the second-family tests: the drives our library emulates for
// them, its test-only functions resolved from a binding's copy, and a
// handler that keeps every reply it is given.

#include <wx/app.h>
#include <wx/event.h>

#include <memory>
#include <vector>

#include "drivesupport/drivesupporttest.h"
#include <wx/filename.h>

#include "platform/files.h"
#include "platform/library.h"
#include "quendal/quendaldrivesupport.h"
#include "quendal/quendalevents.h"

namespace quendaltest {

// Ports of the emulated drives (set for the whole run, see quendaltestsupport.cpp):
//   COM3: bus 1 kind 2, bus 2 kind 1, bus 3 a drive of neither kind;
//   com3: bus 1 kind 1 (another port: case counts);
//   COM5: bus 1 kind 2 with serial "SN-5";
//   COM6: the largest bus addresses, kind 1 at 2147483647, kind 2 below;
//   any other port: bus 1 kind 2, bus 2 kind 1.
constexpr char kDrives[] = "COM3:1=2,2=1,3=0;com3:1=1;COM5:1=2/SN-5;COM6:2147483647=1,2147483646=2;*:1=2,2=1";

// A file beside the test program.
inline wxString ProgramFile(const char* name) {
  return wxFileName(wxString(qv::platform::ProgramFolder().c_str(), *wxConvFileName), name).GetFullPath();
}

// Delivers on the main thread what was posted.
inline void Pump() { wxAppConsole::GetInstance()->ProcessPendingEvents(); }

// The test functions of the copy a binding loaded.
struct Hooks {
  explicit Hooks(const Quendal::DriveSupportWrapper& binding) : module(binding.GetModule()) {}
  template <class Fn>
  Fn Get(const char* name) const {
    return reinterpret_cast<Fn>(qv::platform::LibrarySymbol(module, name));
  }
  void Inject(const char* function, int status, int count = 1) const {
    Get<DriveSupportTestInjectFn>("DsTestInject")(function, status, count);
  }
  int Calls(const char* function) const { return Get<DriveSupportTestCallCountFn>("DsTestCallCount")(function); }
  void DropCalls(int count) const { Get<DriveSupportTestDropCallsFn>("DsTestDropCalls")(count); }
  void SetSerial(int bus, const wchar_t* serial) const {
    Get<DriveSupportTestSetSerialFn>("DsTestSetSerial")(bus, serial);
  }
  void SetState(int bus, uint32_t state, uint32_t detail = 0) const {
    Get<DriveSupportTestSetStateFn>("DsTestSetState")(bus, state, detail);
  }
  void SetLatency(int ms) const { Get<DriveSupportTestSetLatencyFn>("DsTestSetLatency")(ms); }
  int Setpoint(int bus) const { return Get<DriveSupportTestGetSetpointFn>("DsTestGetSetpoint")(bus); }

  qvx::ModuleHandle module;
};

// Keeps a copy of every reply of the family.
class Recorder : public wxEvtHandler {
 public:
  Recorder();
  std::vector<std::unique_ptr<wxEvent>> events;

  template <class Event>
  const Event* As(size_t i) const {
    return i < events.size() ? dynamic_cast<const Event*>(events[i].get()) : nullptr;
  }
  // The last reply of the class; null when there is none.
  template <class Event>
  const Event* Last() const {
    for (size_t i = events.size(); i-- > 0;) {
      if (auto* event = dynamic_cast<const Event*>(events[i].get())) return event;
    }
    return nullptr;
  }

 private:
  template <class Event>
  void Take(const wxEventTypeTag<Event>& type) {
    Bind(type, [this](Event& event) { events.emplace_back(event.Clone()); });
  }
};

}  // namespace quendaltest
