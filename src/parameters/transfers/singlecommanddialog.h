#pragma once
// SingleCommandDialog: a transfer dialog for a second-family drive that
// sends one command and waits for its one reply while the gauge follows the
// progress the drive's library reports (polled every 250 ms). The reply
// ends the transfer: 5100 (5101 after an abort) for status 0, otherwise the
// failure text: logged in batch runs (5101), else shown with Abort/Retry/
// Ignore, where Retry sends the command again and the others end with 5101.

#include <wx/timer.h>

#include "parameters/transfers/accessparametersdialog.h"

class InverterDocument;
namespace qvx {
class ResText;
}

class SingleCommandDialog : public AccessParametersDialog {
 public:
  static constexpr int kProgressIntervalMs = 250;

  ~SingleCommandDialog() override;

  bool IsProgressTimerRunning() const { return progressTimer_.IsRunning(); }

 protected:
  // `document` may be null; `title` is the dialog's message, `failure` the
  // failure text with the drive's error text for $1.
  SingleCommandDialog(wxWindow* parent, InverterDocument* document, InverterComThread* thread,
                      const qvx::ResText& title, const qvx::ResText& failure);
  SingleCommandDialog(wxWindow* parent, InverterDocument* document, const wxString& address,
                      const qvx::ResText& title, const qvx::ResText& failure);

  qvx::ParameterObjectVector* GetParameterVector() override;
  wxString GetTitleText() override;
  wxString GetFailureText(uint32_t id, int status) override;

  InverterDocument* GetDocument() const { return document_; }
  void StopProgressTimer() { progressTimer_.Stop(); }
  // Ends the transfer on the reply's status or, on Retry, sends the command again (see above).
  void FinishCommand(int status);

  // Each tick also repaints the dialog at once.
  bool repaintOnProgress_ = false;

 private:
  void StartProgressTimer();
  void OnProgressTimer(wxTimerEvent& event);

  InverterDocument* document_;
  const qvx::ResText& title_;
  const qvx::ResText& failure_;
  wxTimer progressTimer_;
};
