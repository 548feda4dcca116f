/*
 * Gives the documents their timers, waits and dialogs through one exchangeable object.
 * GetDocumentServices returns the installed object or else the built-in one, whose dialog
 * functions show nothing and answer wxID_CANCEL or false, so callers see a cancelled dialog.
 */
#include "documents/documentservices.h"

#include <wx/defs.h>
#include <wx/timer.h>

#include "qvx/threads/qvxthread.h"

namespace {

class WxDocumentTimer : public DocumentTimer {
 public:
  explicit WxDocumentTimer(std::function<void()> onFire) : onFire_(std::move(onFire)) {
    // A wxTimer without an owner sends its events to itself, so the handler is bound on the timer.
    // It fires only while an event loop runs.
    timer_.Bind(wxEVT_TIMER, [this](wxTimerEvent&) {
      if (onFire_) onFire_();
    });
  }
  void Start(int milliseconds) override {
    interval_ = milliseconds;
    // Fires once; starting a running timer begins the interval again.
    timer_.Start(milliseconds, wxTIMER_ONE_SHOT);
  }
  void Stop() override { timer_.Stop(); }
  bool IsRunning() const override { return timer_.IsRunning(); }
  int GetInterval() const override { return interval_; }

 private:
  std::function<void()> onFire_;
  wxTimer timer_;
  int interval_ = 0;
};

DocumentServices defaultServices;
DocumentServices* installed = nullptr;

}  // namespace

std::unique_ptr<DocumentTimer> DocumentServices::CreateTimer(std::function<void()> onFire) {
  return std::make_unique<WxDocumentTimer>(std::move(onFire));
}

void DocumentServices::Sleep(uint32_t ms) { qvx::Thread::Sleep(ms); }

bool DocumentServices::WaitForThreadEnd(const qvx::Thread& thread, uint32_t tries, uint32_t ms) {
  return thread.WaitWhileRunning(tries, ms);
}

bool DocumentServices::WaitUntil(const std::function<bool()>& done, uint32_t rounds, uint32_t ms) {
  for (uint32_t i = 0; i < rounds; ++i) {
    if (done()) return true;
    Sleep(ms);
  }
  // One last test after the final sleep: 3 rounds of 10 ms test up to four times and sleep 30 ms,
  // and 0 rounds test once without sleeping.
  return done();
}

int DocumentServices::ShowControlWarningDialog(wxWindow*) { return wxID_CANCEL; }

int DocumentServices::RunWriteParametersDialog(wxWindow*, InverterDocument&, const qvx::ParameterIdList&, int, int,
                                               qvx::ParameterIdList*, const wxString&) {
  return wxID_CANCEL;
}

int DocumentServices::ShowDifferentValuesDialog(wxWindow*, InverterDocument&, const qvx::ParameterIdList&) {
  return wxID_CANCEL;
}

bool DocumentServices::RunReadAll(InverterDocument&) { return false; }

bool DocumentServices::ReportsConnectFailure(const InverterDocument&) const { return false; }

DocumentServices& GetDocumentServices() { return installed ? *installed : defaultServices; }

DocumentServices* SetDocumentServices(DocumentServices* services) {
  DocumentServices* previous = installed ? installed : &defaultServices;
  // The pointer is not owned and must stay valid while installed; null returns to the built-in
  // services. The result is never null, so a caller can pass it back later to restore the former
  // state.
  installed = services;
  return previous;
}
