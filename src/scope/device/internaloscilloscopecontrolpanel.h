#pragma once
// The column of controls beside the device-side oscilloscope's diagram: per
// channel the signal (shown), the scale per division, the vertical position
// and the visibility; the time per division and the time position; and the
// recording configuration (prescaler, trigger, threshold). Every change goes
// into the scope model at once (the diagram redraws on its next tick); the
// panel never talks to the drive. The offline panel (opened files) is this
// panel as it stands; the online panel adds the drive's side.

#include <wx/arrstr.h>
#include <wx/panel.h>

#include <vector>

#include "qvx/scope/qvxscopedata.h"
#include "scope/scopecontrols.h"

class InverterDocument;
class wxBoxSizer;
class wxCheckBox;
class wxFlexGridSizer;
class wxSpinEvent;

namespace qvx {
class ChoiceCtrl;
class DoubleWithUnitCtrl;
class SpinButton;
class UInt32WithUnitCtrl;
}  // namespace qvx

class InternalOscilloscopeControlPanel : public wxPanel {
 public:
  enum Ids {
    kTimeScaleId = 6050,
    kTimeScaleSpinId = 6051,
    kTimePositionId = 6052,
    kTimePositionSpinId = 6053,
    kPreScalerId = 6054,
    kPreScalerSpinId = 6055,
    kTriggerId = 6056,
    kThresholdId = 6057,
    kThresholdSpinId = 6058,
    kFirstChannelId = 6059,  // 6059 + 6n ... 6064 + 6n
    kMaxChannels = 20,
  };

  using ChannelControls = scope::ChannelControls;


  // Hidden when it returns; the creator shows it.
  InternalOscilloscopeControlPanel(qvx::ScopeData* model, InverterDocument* document, wxWindow* parent,
                                   const wxString& name);
  ~InternalOscilloscopeControlPanel() override;

  qvx::ScopeData* GetScopeData() const { return model_; }
  const std::vector<ChannelControls>& GetChannelControls() const { return channels_; }
  qvx::DoubleWithUnitCtrl* GetTimeScaleCtrl() const { return timeScale_; }
  qvx::DoubleWithUnitCtrl* GetTimePositionCtrl() const { return timePosition_; }
  qvx::UInt32WithUnitCtrl* GetPreScalerCtrl() const { return preScaler_; }
  qvx::DoubleWithUnitCtrl* GetThresholdCtrl() const { return threshold_; }
  qvx::ChoiceCtrl* GetTriggerChoice() const { return trigger_; }

  // The time scale field's value in seconds per division.
  double ReadTimePerDiv() const;
  double LimitTimePosition(double position) const;

 protected:
  void EnableSignalChoices(bool enable);
  void EnableTimeControls(bool enable);
  void EnableConfigurationControls(bool enable);
  void EnableThreshold(bool enable);
  void SetChannelScale(unsigned channel, double scale);
  void SetChannelPosition(unsigned channel, double position);
  void SetTimePosition(double divisions);
  void SetPreScaler(unsigned value);
  void SetTrigger(long value);
  void SetThreshold(double value);
  void ApplyTimeScale();
  void FitTimeScale();
  void ClearScopeData();
  virtual void OnSignalSelected(wxCommandEvent& event);

  // The handlers the online panel extends.
  void OnTimeScaleUp(wxSpinEvent& event);
  void OnTimeScaleDown(wxSpinEvent& event);
  void OnTimePositionUp(wxSpinEvent& event);
  void OnTimePositionDown(wxSpinEvent& event);

  // The time scale field shows a row of the time-scale table.
  void ShowTimeScaleRow(int row);

  InverterDocument* document_;
  wxBoxSizer* mainSizer_ = nullptr;

 private:
  void CreateControls();
  void CreateChannelControls(unsigned channel, wxSizer* sizer);
  void CreateTimeControls(wxSizer* sizer);
  void CreateConfigurationControls(wxSizer* sizer);
  void UpdateControls();
  void KeepTimeWindow(double start, double end);
  // The time scale of a table row, the view kept as zooming keeps it.
  void ZoomToRow(int row);

  void OnTimeScaleSet(wxCommandEvent& event);
  void OnTimePositionSet(wxCommandEvent& event);
  void OnPreScalerSet(wxCommandEvent& event);
  void OnPreScalerUp(wxSpinEvent& event);
  void OnPreScalerDown(wxSpinEvent& event);
  void OnTriggerSelected(wxCommandEvent& event);
  void OnThresholdSet(wxCommandEvent& event);
  void OnThresholdUp(wxSpinEvent& event);
  void OnThresholdDown(wxSpinEvent& event);
  void OnContextMenu(wxContextMenuEvent& event);

  qvx::ScopeData* model_;
  qvx::DoubleWithUnitCtrl* timeScale_ = nullptr;
  qvx::DoubleWithUnitCtrl* timePosition_ = nullptr;
  wxFlexGridSizer* configGrid_ = nullptr;
  qvx::UInt32WithUnitCtrl* preScaler_ = nullptr;
  qvx::DoubleWithUnitCtrl* threshold_ = nullptr;
  qvx::ChoiceCtrl* trigger_ = nullptr;
  std::vector<ChannelControls> channels_;
  qvx::SpinButton* timeScaleSpin_ = nullptr;
  qvx::SpinButton* timePositionSpin_ = nullptr;
  qvx::SpinButton* preScalerSpin_ = nullptr;
  qvx::SpinButton* thresholdSpin_ = nullptr;
  wxArrayString triggerNames_;

  wxDECLARE_EVENT_TABLE();
  wxDECLARE_ABSTRACT_CLASS(InternalOscilloscopeControlPanel);
};

// For documents that are not device documents (opened files): the stored
// signals and configuration read-only, the display settings adjustable.
class InternalOscilloscopeControlPanelOffline : public InternalOscilloscopeControlPanel {
 public:
  InternalOscilloscopeControlPanelOffline(qvx::ScopeData* model, InverterDocument* document, wxWindow* parent,
                                          const wxString& name = wxS("InternalOscilloscopeControlPanelOffline"));

 private:
  wxDECLARE_EVENT_TABLE();
  wxDECLARE_ABSTRACT_CLASS(InternalOscilloscopeControlPanelOffline);
};
