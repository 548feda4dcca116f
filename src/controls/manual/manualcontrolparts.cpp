/*
 * Holds the steps common to the manual-control items: reporting a write error, showing the run
 * state, switching the override and pacing setpoint writes. The free functions keep no state; the
 * caller passes in the guard, the buttons and the document. WriteCoalescer holds one pending value
 * and a one-shot timer: Submit writes directly or parks the value, and the timer's Flush sends
 * what was parked last.
 */
#include "controls/manual/manualcontrolparts.h"

#include <wx/sizer.h>
#include <wx/tglbtn.h>

#include "documents/inverterdocument.h"
#include "model/parameterkeys.h"
#include "platform/clock.h"
#include "qvx/text/qvxmessage.h"

namespace pkey = qvx::pkey;

void ShowParameterError(bool& guard, wxWindow* parent, InverterDocument* document, int code, uint32_t id) {
  // A declined safety warning is the user's own choice, not an error.
  if (!document || guard || code == InverterDocument::kErrDeclined) return;
  // Set for as long as the box call runs, so that an error arriving from events handled meanwhile
  // returns at the test above.
  guard = true;
  qvx::ShowErrorMessage(parent, document->GetParameterErrorMessage(id, code), nullptr, qvx::kMsgErrorBox);
  guard = false;
}

void SetRunState(wxToggleButton* start, wxToggleButton* stop, bool running) {
  if (!start || !stop) return;
  stop->SetValue(!running);
  stop->Enable(running);
  start->SetValue(running);
  start->Enable(!running);
}

int WriteManualOverride(InverterDocument* document, uint32_t id, bool on, const wxString& runKey,
                        const wxString& valueKey, const qv::TypedValue& restValue, wxEvtHandler* requester,
                        int requesterId) {
  // Only the change from off to on resets these values; a repeated on leaves the run flag and the
  // value as they are.
  if (on && !document->GetParameterPropertyBool(id, pkey::kManualOverride, false)) {
    if (!runKey.empty()) document->SetParameterValue(id, runKey, qv::TypedValue(false), false, nullptr, -1);
    if (!valueKey.empty()) document->SetParameterValue(id, valueKey, restValue, false, nullptr, -1);
  }
  return document->SetParameterValue(id, pkey::kManualOverride, qv::TypedValue(on), true, requester, requesterId);
}

void AddOverrideCheckBox(wxSizer* row, wxWindow* check, bool sidebar, int strip, int sidebarFlags) {
  if (!sidebar) {
    row->Add(check, 0, wxALL, 5);
    return;
  }
  const int w = check->GetSize().GetWidth();
  if (strip > w) {
    const int before = (strip - w) / 2;
    // The remainder goes after the box, so no odd pixel is lost: strip 50 and width 21 give 14
    // before and 15 after.
    const int after = strip - w - before;
    if (before > 0) row->AddSpacer(before);
    row->Add(check, 0, sidebarFlags, 5);
    if (after > 0) row->AddSpacer(after);
  } else {
    row->Add(check, 0, sidebarFlags, 5);
  }
}

WriteCoalescer::WriteCoalescer(std::function<void(double)> write, Clock clock)
    : write_(std::move(write)), clock_(std::move(clock)), timer_(this) {
  Bind(wxEVT_TIMER, &WriteCoalescer::OnTimer, this);
}

WriteCoalescer::~WriteCoalescer() { timer_.Stop(); }

int64_t WriteCoalescer::Now() const {
  return clock_ ? clock_() : qv::platform::MonotonicNanoseconds() / 1000000;
}

void WriteCoalescer::Submit(double value) {
  const int64_t now = Now();
  if (!pending_ && now - lastWrite_ >= kIntervalMs) {
    lastWrite_ = now;
    write_(value);
    return;
  }
  pending_ = true;
  pendingValue_ = value;
  if (!timer_.IsRunning()) {
    // With the last write at 1000 ms and now at 1030 the timer waits 70 ms; later values replace
    // the parked one without restarting it.
    const int64_t wait = kIntervalMs - (now - lastWrite_);
    timer_.StartOnce(static_cast<int>(wait < 1 ? 1 : wait));
  }
}

void WriteCoalescer::Flush() {
  timer_.Stop();
  if (!pending_) return;
  // State is updated before the callback, so a Submit from inside write_ finds nothing pending and
  // a fresh interval.
  pending_ = false;
  lastWrite_ = Now();
  write_(pendingValue_);
}

void WriteCoalescer::Cancel() {
  timer_.Stop();
  pending_ = false;
}

void WriteCoalescer::OnTimer(wxTimerEvent&) { Flush(); }
