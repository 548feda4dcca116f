#pragma once
// The application services of the benchmarks that open documents or windows:
// quiet (no boxes), resources taken from the source tree (the including
// target defines QV_SOURCE_ROOT); and a pump of queued events.

#include <wx/app.h>
#include <wx/string.h>

#include <cstdint>
#include <functional>

#include "platform/clock.h"
#include "qvx/config/qvxappservices.h"
#include "qvx/text/qvxrestext.h"

namespace benchsupport {

class BenchServices : public qvx::AppServices {
 public:
  bool IsQuiet() const override { return true; }
  wxString GetResourcePath(const wxString& name) const override {
    return wxString::FromUTF8(QV_SOURCE_ROOT "/resources/") + name;
  }
};

// Installs the services and the source tree's text tables.
inline void InstallBenchServices(BenchServices& services) {
  qvx::SetAppServices(&services);
  qvx::ResText::SetResourcesDir(wxString::FromUTF8(QV_SOURCE_ROOT "/resources"));
}

// Handles queued events until `done` holds; false after `seconds`.
inline bool PumpUntil(const std::function<bool()>& done, int seconds) {
  const int64_t end = qv::platform::MonotonicNanoseconds() + seconds * 1000000000LL;
  while (!done()) {
    if (qv::platform::MonotonicNanoseconds() > end) return false;
    wxAppConsole::GetInstance()->ProcessPendingEvents();
    qv::platform::SleepMilliseconds(1);
  }
  return true;
}

}  // namespace benchsupport
