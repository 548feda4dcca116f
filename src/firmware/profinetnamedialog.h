#pragma once
// Shows and changes the PROFINET station name of a drive (the "value" of
// parameter 0x160001). While the user types, the name is checked against
// the station-name rules; Write is offered only for a valid name and only
// when the drive accepts a written name ("FeatureWriteProfiNetName").

#include "firmware/devicesettingdialog.h"

class ProfinetNameDialog : public DeviceSettingDialog {
 public:
  static constexpr uint32_t kParameterId = 0x160001;
  static constexpr size_t kMaxNameLength = 127;
  static constexpr size_t kMaxLabelLength = 63;

  ProfinetNameDialog(InverterDocument* document, wxWindow* parent, const wxString& title, const wxString& name);

  // The message of the first rule the name breaks, empty for a valid name.
  // `emptyValid`: the drive takes an empty name ("FeatureProfiNetNameExtended").
  static wxString CheckName(const wxString& text, bool emptyValid);
  static wxString GetNameText();

 private:
  static wxString CheckLabels(const wxString& text);
  void OnText(wxCommandEvent& event) override;
  void OnRead(wxCommandEvent& event) override;
  void OnWrite(wxCommandEvent& event) override;
  void OnParameterChanged(wxCommandEvent& event) override;
};
