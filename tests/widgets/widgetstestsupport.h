#pragma once
// Driving modal dialogs, pumping the event loop and temporary
// configurations for the widget tests.

#include "support/dialogdriver.h"

#include <wx/app.h>
#include <wx/config.h>
#include <wx/dialog.h>
#include <wx/fileconf.h>
#include <wx/sstream.h>
#include <wx/timer.h>
#include <wx/utils.h>

#include <chrono>
#include <thread>

namespace widgetstest {

using qvtest::DialogDriver;

// Runs pending events for about the given time.
inline void Pump(int milliseconds) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
  do {
    wxYield();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  } while (std::chrono::steady_clock::now() < end);
}

// An empty in-memory configuration while it lives.
class TempConfig {
 public:
  TempConfig() {
    wxStringInputStream empty(wxString{});
    config_ = new wxFileConfig(empty);
    previous_ = wxConfigBase::Set(config_);
  }
  ~TempConfig() { delete wxConfigBase::Set(previous_); }
  wxFileConfig* operator->() const { return config_; }
  wxFileConfig* get() const { return config_; }

 private:
  wxFileConfig* config_;
  wxConfigBase* previous_;
};

}  // namespace widgetstest
