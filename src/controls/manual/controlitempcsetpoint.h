#pragma once
// The setpoint items. SetpointItemBase holds what the PC setpoint item and
// the setpoint controller item share: the override check box, the label,
// the value field with unit and the slider, and the one road of every entry
// (SetSetpoint: rounded, kept in the range and out of the band, written with
// send). ControlItemPCSetpoint ("CtrlItemPCSetpoint") is that item alone.
// Without write access the field and slider are disabled and the check box
// can only switch the override off.

#include <memory>

#include "controls/items/controlitem.h"
#include "controls/manual/setpointrules.h"

class WriteCoalescer;
class wxSlider;
class wxStaticText;
class wxToggleButton;
namespace qvx {
class CheckBox;
class DoubleWithUnitCtrl;
}  // namespace qvx

class SetpointItemBase : public ControlItem {
 public:
  static constexpr int kListenerId = 6050;
  static constexpr int kReplyId = 6051;
  static constexpr int kCheckId = 6052;
  static constexpr int kFieldId = 6053;
  static constexpr int kSliderId = 6054;
  static constexpr int kStartId = 6055;
  static constexpr int kStopId = 6056;

  ~SetpointItemBase() override;

  // The controller: 1 while start is pressed plus 2 while stop is; 0 for
  // the PC setpoint item.
  qv::TypedValue GetValueString() const override;
  void SetValueString(const qv::TypedValue&) override {}
  void RequestValue() override {}

  void SetSetpoint(double value);
  void UpdateFromDocument();
  SetpointRange GetRange() const;
  int GetSliderDeadZone() const;
  double GetCurrentSetpoint() const { return current_; }
  // Writes a coalesced setpoint at once (tests; the timer does it otherwise).
  void FlushPendingWrite();

  qvx::CheckBox* GetOverrideCheckBox() const { return check_; }
  qvx::DoubleWithUnitCtrl* GetValueField() const { return field_; }
  wxSlider* GetSlider() const { return slider_; }
  wxStaticText* GetLabelWindow() const { return labelWindow_; }
  wxToggleButton* GetStartButton() const { return start_; }
  wxToggleButton* GetStopButton() const { return stop_; }

 protected:
  // With `controller` the item has the start/stop row and the run flag
  // "spc is started".
  SetpointItemBase(const qvx::PropertyMap& attributes, InverterDocument* document, wxWindow* parent, wxWindowID id,
                   const wxPoint& pos, const wxSize& size, long style, const wxString& name, bool controller);
  wxSize DoGetBestSize() const override;
  virtual bool& ErrorGuard() const = 0;

 private:
  void ShowSetpoint(double value);
  void SendSetpoint(double value);
  void ShowError(int code);
  void OnParameterChanged(wxCommandEvent& event);
  void OnWriteReply(wxCommandEvent& event);
  void OnValueEntered(wxCommandEvent& event);
  void OnOverrideCheck(wxCommandEvent& event);
  void OnSliderScroll(wxScrollEvent& event);
  void OnSliderKeyDown(wxKeyEvent& event);
  void OnRunButton(wxCommandEvent& event);

  bool controller_;
  wxString labelText_;
  wxStaticText* labelWindow_ = nullptr;
  qvx::DoubleWithUnitCtrl* field_ = nullptr;
  wxSlider* slider_ = nullptr;
  qvx::CheckBox* check_ = nullptr;
  wxToggleButton* start_ = nullptr;
  wxToggleButton* stop_ = nullptr;
  double current_ = 0;
  std::unique_ptr<WriteCoalescer> writes_;

  wxDECLARE_ABSTRACT_CLASS(SetpointItemBase);
};

class ControlItemPCSetpoint : public SetpointItemBase {
 public:
  ControlItemPCSetpoint(const qvx::PropertyMap& attributes, InverterDocument* document, wxWindow* parent,
                        wxWindowID id, const wxPoint& pos, const wxSize& size, long style, const wxString& name);

 protected:
  bool& ErrorGuard() const override;

  wxDECLARE_ABSTRACT_CLASS(ControlItemPCSetpoint);
};
