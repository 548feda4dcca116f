#pragma once
// ResetParameterSetDialog: makes a second-family drive restore its default
// parameter set with one command over a connection of its own, the gauge
// following the progress the drive's library reports.

#include <wx/string.h>

#include "parameters/transfers/singlecommanddialog.h"

class InverterDocument;
class wxCommandEvent;

class ResetParameterSetDialog : public SingleCommandDialog {
 public:
  // `document` may be null (then no vector describes the ids).
  ResetParameterSetDialog(wxWindow* parent, InverterDocument* document, const wxString& address);

  // Closes the document's own communication for the time of the dialog and
  // resets over the document's address. 5115 without a document.
  static int Execute(wxWindow* parent, InverterDocument* document);

 protected:
  bool ProcessNext() override;

 private:
  void OnReply(wxCommandEvent& event);
};
