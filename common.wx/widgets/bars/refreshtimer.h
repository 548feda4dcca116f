#pragma once
// The tool-bar control that switches the periodic refresh of a window's live
// values on and off and sets its period: a check box "Refresh" and a seconds
// field. While checked and shown it posts qvxEVT_REFRESH_TIMER to its parent
// at the chosen period. Check box and period are kept in the window group
// "control" of the configuration (shared by every instance; the one
// destroyed last decides).

#include <wx/checkbox.h>
#include <wx/control.h>
#include <wx/timer.h>

#include "qvx/threads/qvxevents.h"

namespace qvx {

class DoubleWithUnitCtrl;

class RefreshTimerCtrl : public wxControl {
 public:
  RefreshTimerCtrl() = default;
  // Position, size and name of the caller are not used.
  RefreshTimerCtrl(wxWindow* parent, wxWindowID id);
  ~RefreshTimerCtrl() override;

  // Seconds; also the time field's "minvalue".
  void SetMinimumTime(double seconds);
  bool Enable(bool enable = true) override;

  // Restarts the timer with the time field's value (raised to the minimum)
  // when the box is checked and shown on screen; else stops it.
  void ApplyTimerState();

  double GetRefreshTime() const { return refreshTime_; }
  double GetMinimumTime() const { return minimumTime_; }
  bool IsRunning() const { return timer_.IsRunning(); }
  int GetPeriod() const { return timer_.GetInterval(); }
  wxCheckBox* GetCheckBox() const { return check_; }
  DoubleWithUnitCtrl* GetTimeField() const { return time_; }

 private:
  void OnTimer(wxTimerEvent& event);

  wxWindow* parent_ = nullptr;
  DoubleWithUnitCtrl* time_ = nullptr;
  wxCheckBox* check_ = nullptr;
  double minimumTime_ = 0.001;
  double refreshTime_ = 0.5;
  wxTimer timer_;

  wxDECLARE_DYNAMIC_CLASS(RefreshTimerCtrl);
};

}  // namespace qvx
