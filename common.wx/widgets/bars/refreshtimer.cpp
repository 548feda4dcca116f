/*
 * Combines a check box and a seconds field into a control that drives a repeating timer. The
 * constructor restores both settings from the window configuration, builds the children, binds the
 * events and then calls ApplyTimerState, the one place that starts the timer. User edits, Enable
 * and SetMinimumTime go through that method too. Each tick reaches OnTimer, which posts an event
 * to the parent, and the destructor writes the settings back.
 */
#include "widgets/bars/refreshtimer.h"

#include <wx/sizer.h>

#include "qvx/text/qvxrestext.h"
#include "qvx/config/qvxwindowconfig.h"
#include "widgets/values/textwithunit.h"

namespace qvx {

namespace {

const ResTextMenu ToolRefresh(wxT("Application"), wxT("tool.refresh"), wxT("Refresh"));
const ResTextMenu HelpToolRefresh(wxT("Application"), wxT("help tool.refresh"), wxT("Refresh values periodically"));

constexpr int kCheckId = 0;
constexpr int kTimeId = 1;
constexpr int kTimerId = 2;
const wxString kRefreshTime = wxT("RefreshTime");
const wxString kCheckboxSelected = wxT("CheckboxSelected");

}  // namespace

wxIMPLEMENT_DYNAMIC_CLASS(RefreshTimerCtrl, wxControl);

RefreshTimerCtrl::RefreshTimerCtrl(wxWindow* parent, wxWindowID id) : parent_(parent), timer_(this, kTimerId) {
  Create(parent, id, wxDefaultPosition, wxDefaultSize, wxBORDER_NONE, wxDefaultValidator, wxT("control"));
  if (parent) {
    SetBackgroundColour(parent->GetBackgroundColour());
    SetForegroundColour(parent->GetForegroundColour());
  }
  ReadWindowConfig(this, kRefreshTime, &refreshTime_);

  check_ = new wxCheckBox(this, kCheckId, ToolRefresh.GetText() + wxT(" "), wxDefaultPosition, wxDefaultSize,
                          wxTRANSPARENT_WINDOW, wxDefaultValidator, wxT("check"));
  check_->SetToolTip(HelpToolRefresh.GetText());
  PropertyMap attributes;
  attributes.SetDouble(wxT("minvalue"), minimumTime_);
  attributes.SetDouble(wxT("maxvalue"), 60.0);
  time_ = new DoubleWithUnitCtrl(this, kTimeId, wxString(), wxT("s"), attributes, wxDefaultPosition,
                                 wxSize(80, -1), 0, wxT("text"));
  time_->SetValue(refreshTime_);
  auto* sizer = new wxBoxSizer(wxHORIZONTAL);
  sizer->Add(check_, 0, wxALIGN_CENTER_VERTICAL | wxALIGN_CENTER_HORIZONTAL);
  sizer->Add(time_, 0, wxEXPAND);
  SetSizer(sizer);
  sizer->SetSizeHints(this);
  Layout();

  check_->SetValue(true);
  // The box stays checked unless the configuration supplies a value.
  bool checked = true;
  if (ReadWindowConfig(this, kCheckboxSelected, &checked)) check_->SetValue(checked);

  Bind(qvxEVT_TEXTWITHUNIT_CHANGED, [this](wxCommandEvent&) { ApplyTimerState(); }, kTimeId);
  Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { ApplyTimerState(); }, kCheckId);
  Bind(wxEVT_TIMER, &RefreshTimerCtrl::OnTimer, this, kTimerId);
  ApplyTimerState();
}

// The child controls still exist here, since the base class destroys them later, so the box can be
// read.
RefreshTimerCtrl::~RefreshTimerCtrl() {
  WriteWindowConfig(this, kRefreshTime, refreshTime_);
  if (check_) WriteWindowConfig(this, kCheckboxSelected, check_->GetValue());
  timer_.Stop();
}

// A period below the new minimum is raised at once: a field at 0.5 with a minimum of 2 becomes 2,
// and the timer runs at 2000 ms.
void RefreshTimerCtrl::SetMinimumTime(double seconds) {
  minimumTime_ = seconds;
  if (time_) time_->SetProperty(wxT("minvalue"), qv::TypedValue(seconds), kSetAssign);
  ApplyTimerState();
}

// Only the two children change state; the base class's Enable is not called.
bool RefreshTimerCtrl::Enable(bool enable) {
  if (check_) check_->Enable(enable);
  if (time_) time_->Enable(enable);
  ApplyTimerState();
  Refresh(true);
  return true;
}

void RefreshTimerCtrl::ApplyTimerState() {
  if (timer_.IsRunning()) timer_.Stop();
  if (!time_ || !check_) return;
  double t = time_->GetValue();
  // Written as a negated comparison so that NaN also falls back to the minimum.
  if (!(t >= minimumTime_)) t = minimumTime_;
  time_->SetValue(t);
  refreshTime_ = t;
  // Visibility is sampled only at this moment, so code that shows or hides the control later has
  // to call this method again.
  if (check_->GetValue() && check_->IsShownOnScreen()) {
    // Seconds become whole milliseconds, the fraction cut off: 0.5 gives 500.
    timer_.Start(static_cast<int>(t * 1000.0), wxTIMER_CONTINUOUS);
  }
}

void RefreshTimerCtrl::OnTimer(wxTimerEvent&) {
  if (!parent_) return;
  wxCommandEvent event(qvxEVT_REFRESH_TIMER, GetId());
  event.ResumePropagation(wxEVENT_PROPAGATE_MAX);
  // Queues a copy, so handlers run later from the event loop and not inside the timer callback.
  wxPostEvent(parent_, event);
}

}  // namespace qvx
