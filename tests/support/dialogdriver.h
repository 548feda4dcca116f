#pragma once
// Drives the modal dialog that the code under test opens (header only; for
// test programs with a GUI application object).

#include <wx/dialog.h>
#include <wx/event.h>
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

// Hands each dialog to `look` as it is shown, for dialogs that end by
// themselves: a poll can miss one that ends before the poll's next tick (a
// read over loopback that is done within a few milliseconds). `look` must
// not end the dialog.
class DialogWatcher : public wxEventFilter {
 public:
  explicit DialogWatcher(std::function<void(wxDialog*)> look) : look_(std::move(look)) { wxEvtHandler::AddFilter(this); }
  ~DialogWatcher() override { wxEvtHandler::RemoveFilter(this); }
  DialogWatcher(const DialogWatcher&) = delete;
  DialogWatcher& operator=(const DialogWatcher&) = delete;
  int FilterEvent(wxEvent& event) override {
    if (event.GetEventType() != wxEVT_SHOW || !static_cast<wxShowEvent&>(event).IsShown()) return Event_Skip;
    auto* dialog = dynamic_cast<wxDialog*>(event.GetEventObject());
    if (dialog == nullptr) return Event_Skip;
    ++seen;
    look_(dialog);
    return Event_Skip;
  }
  int seen = 0;

 private:
  std::function<void(wxDialog*)> look_;
};

}  // namespace qvtest
