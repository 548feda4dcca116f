#pragma once
// ResetParameterSetDialog: makes a second-family drive restore its default
// parameter set with one command over a connection of its own, the gauge
// following the progress the drive's library reports.

#include <memory>

#include <wx/string.h>
#include <wx/timer.h>

#include "parameters/accessparametersdialog.h"

class InverterDocument;
class wxCommandEvent;

class ResetParameterSetDialog : public AccessParametersDialog {
 public:
  static constexpr int kProgressIntervalMs = 250;

  // `document` may be null (then no vector describes the ids).
  ResetParameterSetDialog(wxWindow* parent, InverterDocument* document, const wxString& address);
  ~ResetParameterSetDialog() override;

  // Closes the document's own communication for the time of the dialog and
  // resets over the document's address. 5115 without a document.
  static int Execute(wxWindow* parent, InverterDocument* document);

  bool IsProgressTimerRunning() const { return progressTimer_.IsRunning(); }

 protected:
  qvx::ParameterObjectVector* GetParameterVector() override;
  bool ProcessNext() override;
  wxString GetTitleText() override;
  wxString GetFailureText(uint32_t id, int status) override;

 private:
  void OnProgressTimer(wxTimerEvent& event);
  void OnReply(wxCommandEvent& event);

  InverterDocument* document_;
  wxTimer progressTimer_;
};
