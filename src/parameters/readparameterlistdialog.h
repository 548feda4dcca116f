#pragma once
// ReadParameterListDialog: reads the whole parameter list of a second-family
// drive with one command through the document's thread and forwards it to
// the document; the gauge follows the progress the drive's library reports.

#include <wx/timer.h>

#include "parameters/accessparametersdialog.h"

class InverterDocument;
class wxCommandEvent;

class ReadParameterListDialog : public AccessParametersDialog {
 public:
  static constexpr int kProgressIntervalMs = 250;

  // `document` (the forward target) may be null.
  ReadParameterListDialog(wxWindow* parent, InverterDocument* document, InverterComThread* thread);
  ~ReadParameterListDialog() override;

  // Borrows the document's thread for the read. 5115 without a document.
  static int Execute(wxWindow* parent, InverterDocument* document);

 protected:
  qvx::ParameterObjectVector* GetParameterVector() override;
  bool ProcessNext() override;
  wxString GetTitleText() override;
  wxString GetFailureText(uint32_t id, int status) override;

 private:
  void OnProgressTimer(wxTimerEvent& event);
  void OnList(wxCommandEvent& event);

  InverterDocument* document_;
  wxTimer progressTimer_;
};
