#pragma once
// ControlItemWithLed ("ItemWithLed"): an on/off parameter as a green LED,
// with an "on/off" button where the user may write it and, for the drive's
// stimulation parameters, a manual-override check box. The LED follows the
// document only; a button click writes the opposite of what it shows.

#include <cstdint>

#include "controls/items/controlitem.h"

class awxLed;
class wxButton;
class wxStaticText;
namespace qvx {
class CheckBox;
}

class ControlItemWithLed : public ControlItem {
 public:
  static constexpr int kListenerId = 6050;
  static constexpr int kReplyId = 6051;
  static constexpr int kCheckId = 6052;
  static constexpr int kButtonId = 6053;

  ControlItemWithLed(const qvx::PropertyMap& attributes, InverterDocument* document, wxWindow* parent,
                     wxWindowID id, const wxPoint& pos, const wxSize& size, long style, const wxString& name);

  // The LED state (0 unlit, 1 lit, 2 blinking) as a long.
  qv::TypedValue GetValueString() const override;
  void SetValueString(const qv::TypedValue& value) override;
  bool AcceptsFocus() const override { return check_ != nullptr || button_ != nullptr; }
  // Reads the parameter and shows it (not the toolkit's repaint-now).
  void UpdateFromDocument();

  awxLed* GetLed() const { return led_; }
  wxButton* GetButton() const { return button_; }
  qvx::CheckBox* GetOverrideCheckBox() const { return check_; }
  wxStaticText* GetMarker() const { return marker_; }
  wxStaticText* GetIdWindow() const { return idText_; }
  wxStaticText* GetLabelWindow() const { return label_; }

 protected:
  wxSize DoGetBestSize() const override;

 private:
  void OnParameterChanged(wxCommandEvent& event);
  void OnButton(wxCommandEvent& event);
  void OnOverrideCheck(wxCommandEvent& event);

  wxString labelText_;
  wxStaticText* idText_ = nullptr;
  wxStaticText* label_ = nullptr;
  wxStaticText* marker_ = nullptr;
  qvx::CheckBox* check_ = nullptr;
  awxLed* led_ = nullptr;
  wxButton* button_ = nullptr;

  wxDECLARE_ABSTRACT_CLASS(ControlItemWithLed);
};
