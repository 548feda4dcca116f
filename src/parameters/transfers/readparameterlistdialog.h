#pragma once
// ReadParameterListDialog: reads the whole parameter list of a second-family
// drive with one command through the document's thread and forwards it to
// the document; the gauge follows the progress the drive's library reports.

#include "parameters/transfers/singlecommanddialog.h"

class InverterDocument;
class wxCommandEvent;

class ReadParameterListDialog : public SingleCommandDialog {
 public:
  // `document` (the forward target) may be null.
  ReadParameterListDialog(wxWindow* parent, InverterDocument* document, InverterComThread* thread);

  // Borrows the document's thread for the read. 5115 without a document.
  static int Execute(wxWindow* parent, InverterDocument* document);

 protected:
  bool ProcessNext() override;

 private:
  void OnList(wxCommandEvent& event);
};
