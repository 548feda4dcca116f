#pragma once
// Shows and changes the PIN of a drive's Bluetooth interface (the "value" of
// parameter 0x200BE, read and written with the main family's own commands).
// The PIN is a secret: it is read only when the user asks, shown as a
// password unless the user turns on "Show PIN", and written only from the
// access level kMinimumWriteLevel on. A PIN has exactly six digits;
// "000000" is accepted with a warning.

#include <cstdint>

#include "firmware/devicesettingdialog.h"

class wxCheckBox;

class BluetoothPinDialog : public DeviceSettingDialog {
 public:
  static constexpr uint32_t kParameterId = 0x200BE;
  static constexpr size_t kMaxTypedLength = 6;
  static constexpr int kShowPinId = 6055;
  // Writing the PIN changes who may pair with the drive: "OEM" and above.
  static constexpr int kMinimumWriteLevel = 3;

  BluetoothPinDialog(InverterDocument* document, wxWindow* parent, const wxString& title, const wxString& name);

  static bool IsInvalidPin(const wxString& text);
  // True for a PIN anyone would try first.
  static bool IsWeakPin(const wxString& text);
  static wxString FormatPin(unsigned long pin);
  static wxString GetNameText();

  wxCheckBox* GetShowPinBox() const { return showPin_; }

 private:
  void OnText(wxCommandEvent& event) override;
  void OnRead(wxCommandEvent& event) override;
  void OnWrite(wxCommandEvent& event) override;
  void OnParameterChanged(wxCommandEvent& event) override;
  void OnShowPin(wxCommandEvent& event);
  bool MayWrite() const;

  wxCheckBox* showPin_ = nullptr;
};
