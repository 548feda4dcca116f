#pragma once
// What the manual-control items share: the error box of a refused or failed
// write (one at a time per item class), the run state of a start/stop pair,
// the override write that never starts the drive by itself, the check box
// centred in a strip of the side-bar layout, and the coalescing of setpoint
// writes. Main thread only.

#include <cstdint>
#include <functional>

#include <wx/event.h>
#include <wx/string.h>
#include <wx/timer.h>

#include "qv/numbers/typedvalue.h"

class InverterDocument;
class wxSizer;
class wxToggleButton;
class wxWindow;

// Shows the document's message for the code over the parent unless a box of
// the same guard is open; a message arriving meanwhile is dropped.
void ShowParameterError(bool& guard, wxWindow* parent, InverterDocument* document, int code, uint32_t id);

// Running: start pressed and disabled, stop released and enabled; stopped:
// the reverse.
void SetRunState(wxToggleButton* start, wxToggleButton* stop, bool running);

// Writes "manual override" = on with send. Switching it on first stores the
// run flag `runKey` = false (when not empty) and `valueKey` = its rest value,
// unsent, so that the override alone never starts the drive.
int WriteManualOverride(InverterDocument* document, uint32_t id, bool on, const wxString& runKey,
                        const wxString& valueKey, const qv::TypedValue& restValue, wxEvtHandler* requester,
                        int requesterId);

// The check box of the first row: centred in a strip `strip` wide for the
// side bar (spacers only when positive), else with a 5-pixel border all
// round.
void AddOverrideCheckBox(wxSizer* row, wxWindow* check, bool sidebar, int strip, int sidebarFlags);

// The latest value wins and at most one write goes out per interval (100 ms:
// ten writes a second), so that a dragged slider does not queue more writes
// than the link can carry.
class WriteCoalescer : public wxEvtHandler {
 public:
  static constexpr int kIntervalMs = 100;
  using Clock = std::function<int64_t()>;  // milliseconds, monotonic

  explicit WriteCoalescer(std::function<void(double)> write, Clock clock = Clock());
  ~WriteCoalescer() override;

  void Submit(double value);
  bool HasPending() const { return pending_; }
  double GetPending() const { return pendingValue_; }
  // Writes a pending value now (the timer's work).
  void Flush();
  // Forgets a pending value.
  void Cancel();

 private:
  void OnTimer(wxTimerEvent& event);
  int64_t Now() const;

  std::function<void(double)> write_;
  Clock clock_;
  wxTimer timer_;
  bool pending_ = false;
  double pendingValue_ = 0;
  int64_t lastWrite_ = -1000000;
};
