#pragma once
// ControlItemPCOnOff ("ItemPCOnOff"): runs and stops the drive from the PC.
// A check box switches the parameter's "manual override", the toggle buttons
// "start" and "stop" write its "value" (bool); the document decides what
// reaches the drive, and the item follows the document's notifications.
// Without write access to the parameter the buttons are disabled and the
// check box can only switch the override off.

#include "controls/items/controlitem.h"

class wxStaticText;
class wxToggleButton;
namespace qvx {
class CheckBox;
}

class ControlItemPCOnOff : public ControlItem {
 public:
  static constexpr int kListenerId = 6050;
  static constexpr int kReplyId = 6051;
  static constexpr int kCheckId = 6052;
  static constexpr int kStartId = 6053;
  static constexpr int kStopId = 6054;

  ControlItemPCOnOff(const qvx::PropertyMap& attributes, InverterDocument* document, wxWindow* parent,
                     wxWindowID id, const wxPoint& pos, const wxSize& size, long style, const wxString& name);

  // 1 while the start button is pressed, plus 2 while stop is (a "long").
  qv::TypedValue GetValueString() const override;
  void SetValueString(const qv::TypedValue&) override {}
  void RequestValue() override {}
  void UpdateFromDocument();

  qvx::CheckBox* GetOverrideCheckBox() const { return check_; }
  wxToggleButton* GetStartButton() const { return start_; }
  wxToggleButton* GetStopButton() const { return stop_; }
  wxStaticText* GetLabelWindow() const { return labelWindow_; }

 protected:
  wxSize DoGetBestSize() const override;

 private:
  void OnParameterChanged(wxCommandEvent& event);
  void OnWriteReply(wxCommandEvent& event);
  void OnOverrideCheck(wxCommandEvent& event);
  void OnStart(wxCommandEvent& event);
  void OnStop(wxCommandEvent& event);
  void WriteRunValue(bool running);
  void ShowError(int code);

  wxString labelText_;
  wxStaticText* labelWindow_ = nullptr;
  qvx::CheckBox* check_ = nullptr;
  wxToggleButton* start_ = nullptr;
  wxToggleButton* stop_ = nullptr;

  wxDECLARE_ABSTRACT_CLASS(ControlItemPCOnOff);
};
