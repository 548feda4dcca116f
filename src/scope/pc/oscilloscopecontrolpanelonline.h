#pragma once
// The PC-side oscilloscope's control column for a drive: the drive's signals
// per channel, roll mode, the two stop conditions and auto scaling, and the
// Start / Stop / Reset button. The panel sends the oscilloscope commands
// through the document and mirrors the model's state, which the document
// sets from the communication thread's reports: a 200 ms timer arranges the
// controls for each state, keeps the scale fields on the model (auto
// scaling moves them) and, while recording, keeps the diagram on the newest
// samples. Errors the document reports are shown once per press, one box at
// a time, and stop the recording. Its settings are kept under its window
// name, per drive type for a family without schematics.

#include <wx/timer.h>

#include <vector>

#include "scope/pc/oscilloscopecontrolpanel.h"

class wxButton;
class wxCheckBox;

namespace qvx {
class ResText;
}

class OscilloscopeControlPanelOnline : public OscilloscopeControlPanel {
 public:
  enum OnlineIds {
    kRollModeId = 6182,
    kStopOnErrorId = 6183,
    kStopOnVirtualOutputId = 6184,
    kAutoScaleId = 6185,
    kStartButtonId = 6186,
    kTimerId = 6187,
    kScopeListenerId = 6188,
    kDocumentListenerId = 6189,
  };
  enum Action { kActionNone = 0, kActionStart = 1, kActionStop = 2, kActionReset = 3 };

  struct SignalRecord {
    uint32_t id;  // 0: "Off"
    wxString label;
    wxString unit;
    int precision;
  };

  OscilloscopeControlPanelOnline(qvx::ScopeData* model, InverterDocument* document, wxWindow* parent,
                                 const wxString& name = wxS("OscilloscopeControlPanelOnline"));
  ~OscilloscopeControlPanelOnline() override;

  // Leaves the old document's listeners; with null also stops the timer and
  // forgets the model.
  void SetDocument(InverterDocument* document);
  void SaveSettings();

  // Empty for a family with schematics, else the drive's 0x50020 text.
  static wxString DevicePrefix(InverterDocument* document);

  wxButton* GetStartButton() const { return start_; }
  wxCheckBox* GetRollModeCheckBox() const { return rollMode_; }
  wxCheckBox* GetStopOnErrorCheckBox() const { return stopOnError_; }
  wxCheckBox* GetStopOnVirtualOutputCheckBox() const { return stopOnVirtualOutput_; }
  wxCheckBox* GetAutoScaleCheckBox() const { return autoScale_; }
  const std::vector<SignalRecord>& GetSignals() const { return signals_; }
  const wxTimer& GetTimer() const { return timer_; }
  int GetButtonAction() const { return action_; }
  bool IsFollowing() const { return follow_; }

  // What the timer tick does (tests call it instead of waiting).
  void Tick();
  void SelectChannelSignal(unsigned channel, uint32_t id);

 protected:
  void UpdateSamplesText() override;
  void OnChannelSignal(wxCommandEvent& event) override;

 private:
  void BuildSignalList();
  void FillSignalChoices();
  void CreateOptionControls();
  void LoadSettings();
  void RefreshSignals();
  void UpdateSignal(uint32_t id);
  void UpdateStartButton();
  // Shows the oscilloscope's state once it changed, by the step for it:
  // waiting for a start, recording (waiting for the trigger or running),
  // recorded (paused) or off.
  void UpdateStateControls();
  void ShowReadyToStart();
  // Running: the time position follows the newest samples.
  void ShowRecording(bool running);
  // After the first state shown, the time base fits the recorded duration.
  void ShowRecorded(bool first);
  void ShowScopeOff();
  // A recording runs or is held: its settings locked, the time free, the
  // button for the action.
  void ShowRecordControls(const qvx::ResText& label, const qvx::ResText& tip, int action);
  void EnableRecordOptions(bool enable);
  void SetStartButton(const qvx::ResText& label, const qvx::ResText& tip);
  void SyncChannelScales();
  void FollowNewestSamples();
  void ShowScopeError(int code);
  int IndexOfSignal(uint32_t id) const;

  void SetRollMode(bool on);
  void SetStopOnError(bool on);
  void SetStopOnVirtualOutput(bool on);
  void SetAutoScale(bool on);

  void OnRollMode(wxCommandEvent& event);
  void OnStopOnError(wxCommandEvent& event);
  void OnStopOnVirtualOutput(wxCommandEvent& event);
  void OnAutoScale(wxCommandEvent& event);
  void OnStartButton(wxCommandEvent& event);
  void OnTimer(wxTimerEvent& event);
  void OnScopeError(wxCommandEvent& event);
  void OnDocumentChanged(wxCommandEvent& event);
  void OnTimePositionUp(wxSpinEvent& event);
  void OnTimePositionDown(wxSpinEvent& event);
  void OnTimeScaleDown(wxSpinEvent& event);

  wxButton* start_ = nullptr;
  wxCheckBox* rollMode_ = nullptr;
  wxCheckBox* stopOnError_ = nullptr;
  wxCheckBox* stopOnVirtualOutput_ = nullptr;
  wxCheckBox* autoScale_ = nullptr;
  int action_ = kActionNone;
  wxTimer timer_;
  int lastShownState_ = 0;
  int lastShownError_ = 0;
  // One error box of the panel at a time: a second report while the first
  // box runs its own event loop is dropped.
  bool errorBoxOpen_ = false;
  bool follow_ = false;
  std::vector<SignalRecord> signals_;

  wxDECLARE_EVENT_TABLE();
  wxDECLARE_ABSTRACT_CLASS(OscilloscopeControlPanelOnline);
};
