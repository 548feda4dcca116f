#pragma once
// ControlItemTimer ("Timer"): switches another parameter (attribute
// "listener") on and off, until further notice ("start") or for a number of
// seconds ("start timer"), with the remaining seconds counted down in its
// field. The duration is the "value" of the bound parameter. Opening a page
// switches nothing on unless "StartOnInit" asks for it and, for a drive,
// manual control has been accepted; an item that switched its listener on
// switches it off again when it goes.

#include <cstdint>

#include <wx/timer.h>

#include "controls/items/controlitem.h"

class wxToggleButton;
namespace qvx {
class DoubleWithUnitCtrl;
class TransparentStaticText;
}  // namespace qvx

class ControlItemTimer : public ControlItem {
 public:
  static constexpr int kListenerId = 6050;
  static constexpr int kReplyId = 6051;
  static constexpr int kFieldId = 6052;
  static constexpr int kStartId = 6053;
  static constexpr int kStartTimerId = 6054;
  static constexpr int kStopId = 6055;
  static constexpr int kTimerId = 6056;
  static constexpr double kDefaultDuration = 30.0;

  ControlItemTimer(const qvx::PropertyMap& attributes, InverterDocument* document, wxWindow* parent,
                   wxWindowID id, const wxPoint& pos, const wxSize& size, long style, const wxString& name);
  ~ControlItemTimer() override;

  qv::TypedValue GetValueString() const override { return qv::TypedValue(GetPeriod()); }
  void SetValueString(const qv::TypedValue&) override {}
  void RequestValue() override {}
  void Rescale(double factor, int originX, int originY) override;
  // Switches a listener it switched on off in the document it leaves.
  void SetDocument(InverterDocument* document) override;

  double GetPeriod() const;
  void SetRunState(int buttonId);
  void ReloadPeriod();
  void UpdateFromDocument();
  // One count-down tick (the timer's work).
  void Tick();

  qvx::DoubleWithUnitCtrl* GetField() const { return field_; }
  wxToggleButton* GetStartButton() const { return start_; }
  wxToggleButton* GetStartTimerButton() const { return startTimer_; }
  wxToggleButton* GetStopButton() const { return stop_; }
  qvx::TransparentStaticText* GetLabelWindow() const { return label_; }
  bool IsCounting() const { return timer_.IsRunning(); }
  bool IsListenerOn() const { return listenerOn_; }

 protected:
  wxSize DoGetBestSize() const override;

 private:
  void WriteListener(bool on);
  void OnButton(wxCommandEvent& event);
  void OnTimer(wxTimerEvent& event);
  void OnValueEntered(wxCommandEvent& event);
  void OnParameterChanged(wxCommandEvent& event);

  wxString labelText_;
  qvx::TransparentStaticText* label_ = nullptr;
  qvx::DoubleWithUnitCtrl* field_ = nullptr;
  wxToggleButton* start_ = nullptr;
  wxToggleButton* startTimer_ = nullptr;
  wxToggleButton* stop_ = nullptr;
  uint32_t listener_ = 0;
  wxTimer timer_;
  double duration_ = kDefaultDuration;
  int baseFontSize_ = 0;
  wxSize fieldSize_;
  wxSize buttonSizes_[3];
  bool listenerOn_ = false;

  wxDECLARE_ABSTRACT_CLASS(ControlItemTimer);
};
