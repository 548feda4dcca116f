/*
 * Decides which page of the self-commissioning sequence is shown and what is asked of the drive on
 * it. OnEnter subscribes to the values a page needs, OnNotification and OnTick judge them by
 * shown_, and a change of page is requested through Show, taking effect here when OnEnter runs.
 * OnLeave has to run before the OnEnter of the next page, since it drops the old subscriptions and
 * hands over leftPause_. activeCount_ records that the drive was seen measuring; the end of a
 * measurement, the start timeout and the reading of results on the error page depend on it. Drive
 * states are numbered differently per family, so they are read through the family-aware tests.
 */
#include "commissioning/selfcommissioning/selfcomcontroller.h"

#include "app/startup/brand.h"
#include "commissioning/selfcommissioning/selfcomtexts.h"

using Page = SelfComPageId;
using namespace selfcomid;

namespace {

// Pause steps of a running measurement (0x1400d1).
bool IsRunningStep(uint32_t step) { return step == 0 || step == 4; }
// Steps in neither group, such as 1 or 5, change nothing: they neither open the pause page nor
// confirm that the measurement went on.
bool IsPauseStep(uint32_t step) { return step == 2 || step == 3 || step == 6; }

// Control words of a drive whose measurement ended (0x70075, 0x70077).
constexpr int32_t kMeasurementDone = 0x1000000;
// Counts as a pending fault only together with a control word A of 0.
constexpr int32_t kFaultPending = 0x4000;

}  // namespace

// The configuration and pause pages depend on the drive; the other pages exist for each family.
// kCount is no page.
bool SelfComController::HasPage(SelfComFamily family, bool rdsd, SelfComPageId page) {
  if (page == Page::kConfig) return family == SelfComFamily::kMain;
  if (page == Page::kPaused) return family == SelfComFamily::kMain && !rdsd;
  return page != Page::kCount;
}

// Lists the fixed successions only. The moves to the reset, done and error pages, and those back
// to an earlier page, come from Show.
std::vector<SelfComLink> SelfComController::PageLinks(SelfComFamily family, bool rdsd) {
  std::vector<SelfComLink> links;
  if (family == SelfComFamily::kMain) {
    links.push_back({Page::kIntro, Page::kConfig, true});
    links.push_back({Page::kConfig, Page::kRelease, true});
  } else {
    links.push_back({Page::kIntro, Page::kRelease, true});
  }
  links.push_back({Page::kRelease, Page::kStandstill, true});
  links.push_back({Page::kStandstill, Page::kStart, true});
  links.push_back({Page::kStart, Page::kActivation, false});
  if (HasPage(family, rdsd, Page::kPaused)) links.push_back({Page::kPaused, Page::kMeasurement, false});
  return links;
}

// Family and type are read once here; the page logic relies on them staying the same for the whole
// run.
SelfComController::SelfComController(SelfComDrive& drive, SelfComView& view, int accessLevel)
    : drive_(drive),
      view_(view),
      family_(drive.GetFamily()),
      rdsd_(drive.IsTypeRDSD()),
      accessLevel_(accessLevel) {}

uint32_t SelfComController::State() const { return drive_.GetUInt(kDriveState); }

// The number of times the measuring state must have been counted before another state is taken as
// the end of the measurement.
uint32_t SelfComController::RunsNeeded() const {
  return family_ == SelfComFamily::kSecond ? kSecondRunsNeeded : kMainRunsNeeded;
}

// The same number means different things per family: state 3 is released on a main drive but
// awaiting release on a second-family one. Without a known family this test and the state tests
// below are false.
bool SelfComController::IsReleased() const {
  if (family_ == SelfComFamily::kMain) return State() == 3;
  return family_ == SelfComFamily::kSecond && State() == 0;
}

bool SelfComController::IsAwaitingRelease() const {
  if (family_ == SelfComFamily::kMain) return State() == 2;
  return family_ == SelfComFamily::kSecond && State() == 3;
}

bool SelfComController::IsFault() const {
  if (family_ == SelfComFamily::kMain) return State() == 5;
  return family_ == SelfComFamily::kSecond && State() == 2;
}

bool SelfComController::IsReleaseLost() const { return family_ == SelfComFamily::kSecond && State() == 7; }

// A main drive reports a value that must be exactly 0. For the second family state 0 stands for
// both released and standstill.
bool SelfComController::IsStandstill() const {
  if (family_ == SelfComFamily::kMain) return drive_.GetDouble(kStandstill) == 0.0;
  return family_ == SelfComFamily::kSecond && State() == 0;
}

// A request made while switching is off is dropped, not kept for later.
void SelfComController::Show(SelfComPageId page) {
  if (switchingAllowed_) view_.ShowPage(page);
}

// The text is set before the page is requested, so it is ready when the error page is entered.
void SelfComController::Fail(const wxString& text) {
  errorText_ = text;
  Show(Page::kError);
}

// The own set lets OnNotification ignore values of ids the current page did not ask for.
void SelfComController::Listen(uint32_t id) {
  listened_.insert(id);
  drive_.Listen(id);
}

void SelfComController::StopListening() {
  listened_.clear();
  drive_.StopListening();
}

void SelfComController::TryAcknowledge() {
  // One question at a time; a refusal holds for the rest of the visit.
  if (asking_ || declined_) return;
  asking_ = true;
  const bool yes = view_.ConfirmAcknowledge();
  asking_ = false;
  if (!yes) {
    declined_ = true;
    return;
  }
  // The page may have changed while the question was open, so the fault is acknowledged only if
  // the release page is still shown. Only an acknowledgement the drive accepted is counted.
  if (shown_ == Page::kRelease && drive_.AcknowledgeFault()) ++acknowledged_;
}

void SelfComController::OnEnter(SelfComPageId page, int64_t nowMs) {
  shown_ = page;
  // A confirmed pause is awaited on the measurement page only.
  awaitingResume_ = page == Page::kMeasurement && leftPause_;
  // Used up by the first page entered after the pause. If that is the error page, a later
  // measurement does not wait for a resume.
  leftPause_ = false;
  const bool main = family_ == SelfComFamily::kMain;
  switch (page) {
    case Page::kIntro:
      break;
    case Page::kConfig:
      Listen(kMode);
      Listen(kModeRDSD);
      break;
    case Page::kRelease:
      acknowledged_ = 0;
      declined_ = false;
      Listen(kDriveState);
      if (main) {
        Listen(kControlA);
        Listen(kControlB);
        // Reads the values already held, so a fault that exists on entry is handled without
        // waiting for a notification.
        controlA_ = drive_.GetInt(kControlA);
        controlB_ = drive_.GetInt(kControlB);
        if (IsFault() && controlA_ == 0 && controlB_ == kFaultPending) TryAcknowledge();
      }
      break;
    case Page::kStandstill:
    case Page::kStart:
      Listen(kStandstill);
      Listen(kDriveState);
      break;
    case Page::kActivation:
      // Success here only means that the request went out; OnStartReply moves on to the
      // measurement page or to the error page.
      if (!drive_.StartMeasurement()) Fail(selfcom::ErrorActivate.Format(app::brand::Name.GetText()));
      break;
    case Page::kMeasurement:
      // Set on each entry, so the time limit in OnTick starts afresh after a pause.
      measurementSince_ = nowMs;
      if (main) {
        Listen(kDriveState);
        if (!rdsd_) {
          Listen(kPauseStep);
          if (drive_.HasFeature(57)) Listen(kProgress);
        }
        // The drive may already be measuring on entry, and then no further state change need
        // arrive to be counted. The count is not reset here, so it outlasts a pause.
        if (State() == 4) ++activeCount_;
      } else if (family_ == SelfComFamily::kSecond) {
        Listen(kDriveState);
        if (State() == 5) ++activeCount_;
      } else {
        view_.ReportUnexpectedCase(__LINE__);
      }
      break;
    case Page::kPaused:
      if (drive_.HasFeature(22) || drive_.HasFeature(54)) Listen(kPauseStep);
      // A fault while the measurement waits ends it as during the measurement.
      Listen(kDriveState);
      break;
    case Page::kReset:
      Listen(kDriveState);
      break;
    case Page::kDone:
      EnterDone();
      break;
    case Page::kError:
      // -1 matches none of the values tested in OnErrorPageValue, so nothing is decided until both
      // words have arrived.
      errorControlA_ = -1;
      errorControlB_ = -1;
      if (main && accessLevel_ >= 2 && drive_.HasFeature(22)) {
        Listen(kControlB);
        Listen(kControlA);
        drive_.Request(kControlB);
        drive_.Request(kControlA);
      }
      break;
    case Page::kCount:
      break;
  }
}

// Reads the results with the timer stopped and page switching off, so a value arriving meanwhile
// cannot replace the page. Both are restored before the outcome is judged, because Show would
// otherwise drop the error page. finished_ becomes true only after a successful read with no
// second pass to follow.
void SelfComController::EnterDone() {
  finished_ = false;
  switchingAllowed_ = false;
  view_.StopTimer();
  if (family_ != SelfComFamily::kMain) {
    // The page says "Reading parameters" until the drive has answered, then
    // that the identification is finished; an unanswered read fails.
    const bool read = drive_.ReadFilteredParameters();
    switchingAllowed_ = true;
    view_.StartTimer();
    if (!read) {
      Show(Page::kError);
      return;
    }
    finished_ = true;
    view_.FinishDonePage(false);
    return;
  }
  const int result = view_.ReadResults(Page::kDone);
  switchingAllowed_ = true;
  view_.StartTimer();
  if (result != kReadOk) {
    drive_.RequestFilteredParameters();
    // The error page is not requested again if it is already shown.
    if (shown_ != Page::kError) Show(Page::kError);
    return;
  }
  const bool secondPass = view_.ShowDoneResults();
  // The next pass must be seen measuring anew; with the old count its first idle state would be
  // taken for the end. finished_ stays false, so a lost connection still leads to the error page.
  if (secondPass) activeCount_ = 0;
  finished_ = !secondPass;
  view_.FinishDonePage(secondPass);
}

void SelfComController::OnLeave(SelfComPageId page) {
  switch (page) {
    case Page::kPaused:
      // Leaving the pause page is what lets the drive go on. leftPause_ tells the next OnEnter
      // that this happened, and OnTick then watches whether the drive resumes.
      drive_.ContinueMeasurement();
      StopListening();
      leftPause_ = true;
      break;
    // The first two subscribe to nothing. The error page drops its subscriptions in
    // OnErrorPageValue before it reads results or moves on.
    case Page::kIntro:
    case Page::kActivation:
    case Page::kError:
      break;
    default:
      StopListening();
      break;
  }
}

void SelfComController::OnCancel(SelfComPageId page) {
  switch (page) {
    case Page::kIntro:
    case Page::kDone:
    case Page::kError:
      break;
    // Covers the pages before activation too, so a stop is sent there even if no measurement was
    // started.
    default:
      drive_.StopMeasurement();
      break;
  }
  StopListening();
}

void SelfComController::OnNotification(uint32_t id, int64_t /*nowMs*/) {
  if (!IsListening(id)) return;
  const bool main = family_ == SelfComFamily::kMain;
  switch (shown_) {
    case Page::kRelease:
      if (!main) break;
      if (id == kControlB) controlB_ = drive_.GetInt(kControlB);
      if (id == kControlA) {
        controlA_ = drive_.GetInt(kControlA);
        // Judged when A arrives, with the last known B; a change of B alone raises no question.
        // After one accepted acknowledgement there are no more questions during this visit.
        if (controlA_ == 0 && controlB_ == kFaultPending && acknowledged_ == 0) TryAcknowledge();
      }
      break;
    case Page::kStandstill:
      if (id == kDriveState && !IsReleased()) Show(Page::kRelease);
      break;
    case Page::kStart:
      if (main) {
        if (id == kDriveState && !IsReleased()) {
          Show(Page::kRelease);
        } else if (id == kStandstill && !IsStandstill()) {
          Show(Page::kStandstill);
        }
      } else if (family_ == SelfComFamily::kSecond) {
        // Lost release has to be tested first, as state 7 is not standstill either. State 7 goes
        // back to the release page, state 3 to the standstill page.
        if (id == kDriveState && IsReleaseLost()) {
          Show(Page::kRelease);
        } else if (id == kDriveState && !IsStandstill()) {
          Show(Page::kStandstill);
        }
      } else {
        view_.ReportUnexpectedCase(__LINE__);
      }
      break;
    case Page::kMeasurement:
      OnMeasurementValue(id);
      break;
    case Page::kPaused:
      if (!main) {
        view_.ReportUnexpectedCase(__LINE__);
      } else if (id == kDriveState && IsFault()) {
        Show(Page::kError);
      } else if (id == kPauseStep && IsRunningStep(drive_.GetUInt(kPauseStep))) {
        Show(Page::kMeasurement);
      }
      break;
    case Page::kReset:
      if (id != kDriveState) break;
      if (main) {
        const uint32_t state = State();
        // Other states keep the page waiting; OnTick sets no time limit here and ends the page
        // only on a lost connection.
        if (state == 2 || state == 3 || state == 7) Show(Page::kDone);
      } else if (family_ == SelfComFamily::kSecond) {
        if (State() == 0) Show(Page::kDone);
      } else {
        view_.ReportUnexpectedCase(__LINE__);
      }
      break;
    case Page::kError:
      if (main) OnErrorPageValue(id);
      break;
    default:
      break;
  }
}

// A fault is tested first, so it leads to the error page whether or not the drive was seen
// measuring. After enough sightings, the first state that is neither a fault nor measuring means
// the end and opens the reset page.
void SelfComController::OnMeasurementValue(uint32_t id) {
  if (family_ == SelfComFamily::kNone) {
    view_.ReportUnexpectedCase(__LINE__);
    return;
  }
  const bool main = family_ == SelfComFamily::kMain;
  if (id == kDriveState) {
    const uint32_t state = State();
    const uint32_t measuring = main ? 4 : 5;
    if (IsFault()) {
      Show(Page::kError);
    } else if (activeCount_ < RunsNeeded() || state == measuring) {
      // Until the drive has been seen measuring, other states are the
      // moments before it begins.
      if (state == measuring) ++activeCount_;
    } else {
      Show(Page::kReset);
    }
    return;
  }
  if (!main || id != kPauseStep) return;
  const uint32_t step = drive_.GetUInt(kPauseStep);
  // Confirms the resume, which switches off the second timeout in OnTick.
  if (IsRunningStep(step)) awaitingResume_ = false;
  if (IsPauseStep(step)) Show(Page::kPaused);
}

void SelfComController::OnErrorPageValue(uint32_t id) {
  if (id == kControlB) errorControlB_ = drive_.GetInt(kControlB);
  if (id == kControlA) errorControlA_ = drive_.GetInt(kControlA);
  // Without a measurement seen there are no results to look for, and the page keeps showing its
  // error.
  if (activeCount_ < kMainRunsNeeded) return;
  if (errorControlA_ == kMeasurementDone && (errorControlB_ == 0 || errorControlB_ == kFaultPending)) {
    // Stopped before the read, so that values arriving meanwhile cannot start a second one.
    StopListening();
    view_.ShowErrorReading();
    if (view_.ReadResults(Page::kError) == kReadOk) view_.ShowErrorResults();
  } else if (errorControlA_ == 0 && errorControlB_ == kFaultPending) {
    StopListening();
    Show(Page::kDone);
  }
}

void SelfComController::OnTick(int64_t nowMs) {
  drive_.Request(kDriveState);
  if (family_ == SelfComFamily::kMain) {
    drive_.Request(kStandstill);
    drive_.Request(kActualB);
    // With feature 22 the step is polled throughout; without it only while a resume is awaited, by
    // the request further down.
    if ((shown_ == Page::kMeasurement || shown_ == Page::kPaused) && drive_.HasFeature(22)) drive_.Request(kPauseStep);
    if (shown_ == Page::kMeasurement && drive_.HasFeature(54)) drive_.Request(kProgress);
    // After a confirmed pause the step tells whether the drive went on.
    if (shown_ == Page::kMeasurement && awaitingResume_ && !drive_.HasFeature(22)) drive_.Request(kPauseStep);
    if (shown_ == Page::kIntro || shown_ == Page::kConfig || shown_ == Page::kRelease) {
      const uint32_t state = State();
      // On these pages the controller has not started a measurement yet, so a measuring drive was
      // started elsewhere or earlier. It is stopped and the sequence ends with an error.
      if (state == 4) {
        drive_.StopMeasurement();
        Fail(selfcom::ErrorAlreadyActive.Format(app::brand::Name.GetText()));
        return;
      }
      if (state == 5) {
        drive_.Request(kControlA);
        drive_.Request(kControlB);
      }
    }
  }
  // A lost connection ends every page but the error page and a finished done
  // page, whose results are already shown.
  const bool exempt = shown_ == Page::kError || (shown_ == Page::kDone && finished_);
  if (!exempt && !drive_.IsConnected()) {
    Fail(selfcom::ErrorConnection.GetText());
    return;
  }
  // The limit covers getting started and resuming only. Once the drive was seen measuring and no
  // resume is awaited, the measurement may take any length of time.
  if (shown_ == Page::kMeasurement && nowMs - measurementSince_ > kMeasuringTimeoutMs) {
    // The same rule at the start and after each confirmed pause: a drive
    // that does not get going in time is stopped.
    if (activeCount_ < RunsNeeded()) {
      drive_.StopMeasurement();
      Fail(selfcom::ErrorNotMeasuring.Format(app::brand::Name.GetText()));
    } else if (awaitingResume_) {
      drive_.StopMeasurement();
      Fail(selfcom::ErrorNotContinuing.Format(app::brand::Name.GetText()));
    }
  }
}

void SelfComController::OnStartReply(int status) {
  // A reply that comes after the page was left, for example after a lost connection, is ignored.
  if (shown_ != Page::kActivation) return;
  if (status == 0) {
    Show(Page::kMeasurement);
  } else {
    Fail(selfcom::ErrorActivate.Format(app::brand::Name.GetText()));
  }
}

// A refusal leads to the error page from whichever page is shown. Success needs no action, since
// the pause step shows whether the drive resumed.
void SelfComController::OnContinueReply(int status) {
  if (status != 0) Fail(selfcom::ErrorActivate.Format(app::brand::Name.GetText()));
}
