#pragma once
// The control column of the PC-side oscilloscope: per channel the signal,
// the scale per division, the vertical position and the visibility; the
// time per division and the time position; the recording's duration and
// sample interval with the number of samples they give. Every change goes
// into the scope model at once (the diagram redraws on its next tick); the
// duration and interval stay in the fields until a recording starts. The
// panel shows no messages: values out of range are replaced.
//
// Hidden when it returns; the creator shows it. The offline panel (opened
// files) is this panel as it stands; the online panel adds the drive's side.

#include <wx/panel.h>

#include <vector>

#include "qvx/scope/qvxscopedata.h"
#include "scope/scopecontrols.h"

class InverterDocument;
class wxBoxSizer;
class wxFlexGridSizer;
class wxSpinEvent;
class wxStaticText;

class OscilloscopeControlPanel : public wxPanel {
 public:
  enum Ids {
    kTimeScaleId = scope::kTimeScaleId,
    kTimeScaleSpinId = scope::kTimeScaleSpinId,
    kTimePositionId = scope::kTimePositionId,
    kTimePositionSpinId = scope::kTimePositionSpinId,
    kDurationId = 6054,
    kDurationSpinId = 6055,
    kSampleIntervalId = 6056,
    kSampleIntervalSpinId = 6057,
    kSamplesTextId = 6058,
    kFirstChannelId = scope::kFirstChannelId,
  };
  using ChannelControls = scope::ChannelControls;

  OscilloscopeControlPanel(qvx::ScopeData* model, InverterDocument* document, wxWindow* parent,
                           const wxString& name);
  ~OscilloscopeControlPanel() override;

  qvx::ScopeData* GetScopeData() const { return scope_; }
  InverterDocument* GetInverterDocument() const { return document_; }
  const std::vector<ChannelControls>& GetChannelControls() const { return channels_; }
  qvx::DoubleWithUnitCtrl* GetTimeScaleCtrl() const { return time_.scale; }
  qvx::DoubleWithUnitCtrl* GetTimePositionCtrl() const { return time_.position; }
  qvx::DoubleWithUnitCtrl* GetDurationCtrl() const { return duration_; }
  qvx::DoubleWithUnitCtrl* GetSampleIntervalCtrl() const { return sampleInterval_; }
  wxStaticText* GetSamplesText() const { return samplesText_; }
  double GetMinSampleInterval() const { return minSampleInterval_; }
  double GetMaxSampleInterval() const { return maxSampleInterval_; }

  void EnableAcquisitionControls(bool enable);
  void EnableTimeControls(bool enable);
  void SetChannelScale(unsigned channel, double scale);
  void SetChannelPosition(unsigned channel, double position);
  // The time position limited (never before time 0 nor past the recording's
  // end), shown and stored.
  void SetTimePosition(double divisions);
  double LimitTimePosition(double divisions) const;
  // The time scale field into the model, the position limited anew.
  void ApplyTimePerDiv();
  // Position 0 and the smallest time base whose ten divisions cover the
  // duration field.
  void FitTimeBaseToDuration();
  // Field values in seconds.
  double GetTimePerDiv() const;
  double GetDuration() const;
  double GetSampleInterval() const;
  uint32_t GetCalculatedNoOfSamples() const;
  // Forgets the model: every operation that needs it does nothing after.
  void DetachScopeData() { scope_ = nullptr; }

  static double NextScaleStepUp(double value);
  static double NextScaleStepDown(double value);

 protected:
  virtual void UpdateSamplesText();
  virtual void OnChannelSignal(wxCommandEvent& event);
  // "$1 Samples" with the count in five places.
  void ShowSamples(uint32_t count);

  // The handlers the online panel extends.
  void OnTimeScaleUp(wxSpinEvent& event);
  void OnTimeScaleDown(wxSpinEvent& event);
  void OnTimePositionUp(wxSpinEvent& event);
  void OnTimePositionDown(wxSpinEvent& event);

  InverterDocument* document_;
  wxBoxSizer* mainSizer_ = nullptr;
  wxFlexGridSizer* acquisitionGrid_ = nullptr;
  wxWindow* acquisitionBox_ = nullptr;  // parent of the acquisition controls

 private:
  void CreateControls();
  void CreateChannelControls(unsigned channel, wxSizer* sizer);
  void CreateAcquisitionControls(wxSizer* sizer);
  void LoadFromScopeData();
  void ShowTimeBaseRow(int row);
  void ShowDurationRow(int row);
  void KeepTimeWindow(double start, double end);
  void ZoomToRow(int row);
  void FitSampleIntervalToMemory();
  void FitDurationToMemory();
  void StepDurationDown();
  void AfterDurationChange();

  void OnTimeScale(wxCommandEvent& event);
  void OnTimePosition(wxCommandEvent& event);
  void OnDuration(wxCommandEvent& event);
  void OnDurationUp(wxSpinEvent& event);
  void OnDurationDown(wxSpinEvent& event);
  void OnSampleInterval(wxCommandEvent& event);
  void OnSampleIntervalUp(wxSpinEvent& event);
  void OnSampleIntervalDown(wxSpinEvent& event);
  void OnChannelSignalEvent(wxCommandEvent& event);
  void OnContextMenu(wxContextMenuEvent& event);

  qvx::ScopeData* scope_;
  scope::TimeControls time_;
  qvx::DoubleWithUnitCtrl* duration_ = nullptr;
  qvx::DoubleWithUnitCtrl* sampleInterval_ = nullptr;
  wxStaticText* samplesText_ = nullptr;
  double minSampleInterval_ = 0.02;
  double maxSampleInterval_ = 30.0;
  std::vector<ChannelControls> channels_;
  qvx::SpinButton* durationSpin_ = nullptr;
  qvx::SpinButton* sampleIntervalSpin_ = nullptr;

  wxDECLARE_EVENT_TABLE();
  wxDECLARE_ABSTRACT_CLASS(OscilloscopeControlPanel);
};

// For documents that are not device documents (opened files): the stored
// recording's display settings.
class OscilloscopeControlPanelOffline : public OscilloscopeControlPanel {
 public:
  OscilloscopeControlPanelOffline(qvx::ScopeData* model, InverterDocument* document, wxWindow* parent,
                                  const wxString& name = wxS("OscilloscopeControlPanelOffline"));

 private:
  wxDECLARE_ABSTRACT_CLASS(OscilloscopeControlPanelOffline);
};
