#pragma once
// Drives the modal dialog that the code under test opens (header only; for
// test programs with a GUI application object).

#include <wx/dialog.h>
#include <wx/timer.h>
#include <wx/toplevel.h>

#include <functional>

namespace qvtest {

// Polls for a modal dialog shown on screen and hands it to `act`, which must
// end it.
class DialogDriver : public wxTimer {
 public:
  explicit DialogDriver(std::function<void(wxDialog*)> act) : act_(std::move(act)) { Start(20); }
  void Notify() override {
    for (wxWindow* w : wxTopLevelWindows) {
      auto* dialog = dynamic_cast<wxDialog*>(w);
      if (dialog != nullptr && dialog->IsModal() && dialog->IsShownOnScreen()) {
        Stop();
        ++seen;
        act_(dialog);
        return;
      }
    }
  }
  int seen = 0;

 private:
  std::function<void(wxDialog*)> act_;
};

}  // namespace qvtest
