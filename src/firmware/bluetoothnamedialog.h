#pragma once
// Shows and changes the name of a drive's Bluetooth interface: the property
// "usr_name" of parameter 0x200BD of the current document. A name has 0 to
// 10 characters, each a letter, a digit, "-", blank or "_".

#include "firmware/devicesettingdialog.h"

class BluetoothNameDialog : public DeviceSettingDialog {
 public:
  static constexpr uint32_t kParameterId = 0x200BD;
  static constexpr size_t kMaxTypedLength = 10;

  // With a document, asks it for the name at once.
  BluetoothNameDialog(InverterDocument* document, wxWindow* parent, const wxString& title, const wxString& name);

  static bool IsInvalidName(const wxString& text);
  // "Bluetooth Name", the base of the dialog's title.
  static wxString GetNameText();

 private:
  void OnText(wxCommandEvent& event) override;
  void OnRead(wxCommandEvent& event) override;
  void OnWrite(wxCommandEvent& event) override;
  void OnParameterChanged(wxCommandEvent& event) override;
};
