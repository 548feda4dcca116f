#pragma once
// WriteLanguageTextDialog: writes the "label" texts of the listed parameters
// into a main-family drive as their names (the operator panel's language
// texts), over a connection of its own. The list ends at the first id whose
// label is empty.

#include <cstdint>

#include <wx/string.h>

#include "model/parameteridlist.h"
#include "parameters/transfers/accessparametersdialog.h"

class InverterDocument;
class InverterParameterObjectVector;
class ZelmorParameterSetWxEvent;

class WriteLanguageTextDialog : public AccessParametersDialog {
 public:
  WriteLanguageTextDialog(wxWindow* parent, const wxString& address, InverterParameterObjectVector* vector,
                          uint8_t accessLevel);

  // Pauses the document's own communication for the time of the dialog; an
  // empty address becomes the document's (a device document) or the port
  // dialog's answer; none gives 5101 without a dialog. A device document
  // receives the confirmed writes.
  static int Execute(wxWindow* parent, InverterDocument* document, InverterParameterObjectVector* vector,
                     const qvx::ParameterIdList& ids, uint8_t accessLevel, uint32_t writeMode,
                     const wxString& address);

 protected:
  qvx::ParameterObjectVector* GetParameterVector() override;
  bool ProcessNext() override;
  wxString GetTitleText() override;
  wxString GetFailureText(uint32_t id, int status) override;

 private:
  void OnParameterSet(ZelmorParameterSetWxEvent& event);

  InverterParameterObjectVector* vector_;
  [[maybe_unused]] uint8_t accessLevel_;
  InverterDocument* document_ = nullptr;
};
