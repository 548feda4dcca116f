#pragma once
// ReadMMIDataDialog: reads the operator-panel (MMI) records of a main-family
// drive, record after record from 0, over a connection of its own, until the
// drive reports the first empty record; every record read is forwarded to
// the document.

#include <cstdint>

#include <wx/string.h>

#include "parameters/transfers/accessparametersdialog.h"

class InverterDocument;
class ZelmorValueWxEvent;

class ReadMMIDataDialog : public AccessParametersDialog {
 public:
  ReadMMIDataDialog(wxWindow* parent, InverterDocument* document, const wxString& address);

  // Closes the document's own communication for the time of the dialog and
  // connects to its address. 5115 without a document.
  static int Execute(wxWindow* parent, InverterDocument* document);

 protected:
  bool ProcessNext() override;
  wxString GetTitleText() override;
  wxString GetFailureText(uint32_t id, int status) override;

 private:
  void OnValue(ZelmorValueWxEvent& event);

  InverterDocument* document_;
};
