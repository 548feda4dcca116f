#pragma once
// The device-side oscilloscope's control panel while a drive is connected:
// the signal each channel records, automatic scaling, the time axis that
// follows the newest sample, the settings kept from one run to the next, and
// the recording in the drive: configure, start and stop, the drive's state
// polled every 200 ms (600 ms for an "RS" drive), and the read-back of a
// finished record block by block into the scope model, with a time-out and
// retries for a block that does not come.

#include <wx/timer.h>

#include <array>
#include <cstdint>
#include <vector>

#include "scope/device/internaloscilloscopecontrolpanel.h"
#include "scope/device/internalscoperules.h"

class wxButton;
class wxGauge;
class wxStaticBoxSizer;
class wxTextCtrl;

class InternalOscilloscopeControlPanelOnline : public InternalOscilloscopeControlPanel {
 public:
  enum OnlineIds {
    kAutoScaleId = 6182,
    kStatusTimerId = 6183,
    kBlockTimerId = 6184,
    kScopeListenerId = 6185,
    kDocumentListenerId = 6186,
    kStartButtonId = 6187,
    kConfigureButtonId = 6188,
    kGetDataButtonId = 6189,
    kBlockTimeoutTimerId = 6190,
  };
  // How long a requested block may take before it is asked for again, and
  // how often (a failed read on the thread sends no answer at all).
  static constexpr int kBlockTimeoutMs = 2000;
  static constexpr int kBlockTimeoutRsMs = 5000;
  static constexpr int kBlockRetries = 3;
  // The error shown when a block stays away after its retries: the
  // communication error of the document's error texts.
  static constexpr int kBlockTimeoutError = 7;

  struct SignalInfo {
    uint32_t id;
    wxString name;
    wxString unit;
    int precision;
  };

  InternalOscilloscopeControlPanelOnline(qvx::ScopeData* model, InverterDocument* document, wxWindow* parent,
                                         const wxString& name = wxS("InternalOscilloscopeControlPanelOnline"));
  ~InternalOscilloscopeControlPanelOnline() override;

  void SaveSettings();
  // Leaves the old document's lists; null also stops the polling and
  // forgets the scope model.
  void SetDocument(InverterDocument* document);
  void SetChannelSignal(unsigned channel, uint32_t id);
  void SetAutoScale(bool on);
  void KeepNewestSampleInView();
  void ScrollToNewestSample();

  // The key prefix of the settings: empty without a document or for a family
  // that shows schematics, else the text of the drive's parameter 0x50020.
  static wxString DevicePrefix(InverterDocument* document);

  const std::vector<SignalInfo>& GetSignalList() const { return signals_; }
  int GetStartAction() const { return startAction_; }
  bool IsReadingBack() const { return readingBack_; }
  bool IsFollowing() const { return following_; }
  int GetLastErrorStatus() const { return lastErrorStatus_; }
  uint32_t GetDeviceState() const { return deviceState_; }
  const scope::InternalScopeReadBack& GetReadBack() const { return readBack_; }
  wxTimer& GetStatusTimer() { return statusTimer_; }
  wxTimer& GetBlockTimer() { return blockTimer_; }
  wxTimer& GetBlockTimeoutTimer() { return blockTimeoutTimer_; }
  wxButton* GetStartButton() const { return startButton_; }
  wxButton* GetConfigureButton() const { return configureButton_; }
  wxButton* GetGetDataButton() const { return getDataButton_; }
  wxGauge* GetGauge() const { return gauge_; }
  wxTextCtrl* GetStateText() const { return stateText_; }
  wxCheckBox* GetAutoScaleCheckBox() const { return autoScale_; }
  // Block requests sent, repeats included (tests follow the read-back).
  int GetBlockRequests() const { return blockRequests_; }

  // The names of the drive's recording states 0-5 (empty for others).
  static wxString DeviceStateName(uint32_t state);

 protected:
  void OnSignalSelected(wxCommandEvent& event) override;

 private:
  void BuildSignalList();
  void FillSignalChoices();
  void CreateAutoScaleControl();
  void CreateRecordingControls();
  void LoadSettings();
  void UpdateControlsFromScopeData();
  void RefreshChannelSignals();
  void SyncChannelFields();
  void StepBackToNewestSample();
  int FindSignal(uint32_t id) const;
  bool AnyChannelHasSignal() const;
  void SetStartAction(int action);
  void ShowCommandError(int status);
  int SendCommand(int command);
  void RequestBlock();
  void EndReadBack();
  void ShowStateDisplay();
  void OnBlockArrived();
  bool IsAnswerToRequest(const qv::InternalScopeBlockOrigin& origin) const;

  void OnAutoScale(wxCommandEvent& event);
  void OnTimePositionUpOnline(wxSpinEvent& event);
  void OnTimePositionDownOnline(wxSpinEvent& event);
  void OnTimeScaleDownOnline(wxSpinEvent& event);
  void OnStatusTimer(wxTimerEvent& event);
  void OnBlockTimer(wxTimerEvent& event);
  void OnBlockTimeout(wxTimerEvent& event);
  void OnScopeEvent(wxCommandEvent& event);
  void OnDocumentNotification(wxCommandEvent& event);
  void OnStartButton(wxCommandEvent& event);
  void OnConfigureButton(wxCommandEvent& event);
  void OnGetDataButton(wxCommandEvent& event);

  wxCheckBox* autoScale_ = nullptr;
  int startAction_ = 1;
  wxTimer statusTimer_;
  wxTimer blockTimer_;
  wxTimer blockTimeoutTimer_;
  int lastScopeState_ = 0;
  int lastErrorStatus_ = 0;
  // One error box of the panel at a time: a second report while the first
  // box runs its own event loop is dropped.
  bool errorBoxOpen_ = false;
  bool following_ = false;
  bool readingBack_ = false;
  wxStaticBoxSizer* recordingBox_ = nullptr;
  wxTextCtrl* stateText_ = nullptr;
  wxButton* startButton_ = nullptr;
  wxButton* configureButton_ = nullptr;
  wxButton* getDataButton_ = nullptr;
  wxGauge* gauge_ = nullptr;
  uint32_t deviceState_ = 0;
  scope::InternalScopeReadBack readBack_;
  std::vector<SignalInfo> signals_;
  // A block was asked for and has not come (a block event without one was
  // not asked for by this panel and is not taken), and its repeats so far.
  bool blockOutstanding_ = false;
  int blockRepeats_ = 0;
  // The store's number of the last block taken: an answer to the block
  // asked for is newer and comes from that very block.
  uint32_t takenSerial_ = 0;
  int blockRequests_ = 0;

  wxDECLARE_EVENT_TABLE();
  wxDECLARE_ABSTRACT_CLASS(InternalOscilloscopeControlPanelOnline);
};
