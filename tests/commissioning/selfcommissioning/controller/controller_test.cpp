// The wizard's course against a fake drive on a fake clock: every page
// transition, the commands sent on entering, leaving and cancelling a page,
// the poll and every way to the error page.

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "commissioning/selfcommissioning/selfcomcontroller.h"

namespace {

using P = SelfComPageId;
using F = SelfComFamily;
using namespace selfcomid;

// Answers the controller from plain fields and records what it asks for, so a test sets the
// drive's condition first and checks the recorded calls afterwards. Course joins this fake, a
// FakeView and the controller: a test stores a value and notifies, or moves the clock and ticks,
// the controller reads the value back from here and queues page requests in the view, and Course
// then carries out the switches.
class FakeDrive : public SelfComDrive {
 public:
  F GetFamily() const override { return family; }
  bool IsTypeRDSD() const override { return rdsd; }
  bool HasFeature(unsigned bit) const override { return features.count(bit) != 0; }
  // A value that was never set reads as 0. That is the second family's released state, so a fresh
  // drive of that family already counts as released, while main-family tests have to set 3
  // themselves.
  uint32_t GetUInt(uint32_t id) const override { return values.count(id) ? static_cast<uint32_t>(values.at(id)) : 0; }
  int32_t GetInt(uint32_t id) const override { return values.count(id) ? static_cast<int32_t>(values.at(id)) : 0; }
  // A missing value reads as -1.0 here, not as 0. For the main family 0.0 is standstill and 0.5 or
  // -1.0 is not, so a test has to set kStandstill to get a drive that stands still.
  double GetDouble(uint32_t id) const override { return values.count(id) ? values.at(id) : -1.0; }
  bool IsConnected() const override { return connected; }
  void Request(uint32_t id) override { requested.push_back(id); }
  bool StartMeasurement() override {
    // Recorded before the result is returned, so a start that could not be queued still appears in
    // commands.
    commands.push_back("start");
    return startQueued;
  }
  void StopMeasurement() override { commands.push_back("stop"); }
  bool ContinueMeasurement() override {
    commands.push_back("continue");
    return true;
  }
  bool AcknowledgeFault() override {
    commands.push_back("ack");
    return true;
  }
  void RequestFilteredParameters() override { commands.push_back("filtered"); }
  bool ReadFilteredParameters() override {
    commands.push_back("read filtered");
    return filteredAnswered;
  }
  void Listen(uint32_t id) override { listened.insert(id); }
  void StopListening() override { listened.clear(); }

  F family = F::kMain;
  bool rdsd = false;
  std::set<unsigned> features;
  std::map<uint32_t, double> values;
  bool connected = true;
  bool startQueued = true;
  bool filteredAnswered = true;
  std::vector<uint32_t> requested;
  std::vector<std::string> commands;
  std::set<uint32_t> listened;
};

// ShowPage only queues the page. The switch happens later in Course::Settle, once the controller's
// handler has returned, so OnLeave and OnEnter do not run in the middle of another handler.
class FakeView : public SelfComView {
 public:
  void ShowPage(P page) override { requests.push_back(page); }
  void StartTimer() override {
    timerRunning = true;
    ++timerStarts;
  }
  void StopTimer() override { timerRunning = false; }
  int ReadResults(P page) override {
    reads.push_back(page);
    // Sampled in the middle of the read because both states are back to normal once the page is
    // entered, too late for the test body to see them. The controller pointer must be set by then,
    // which Make does.
    switchingDuringRead = controller->IsSwitchingAllowed();
    timerDuringRead = timerRunning;
    return readResult;
  }
  bool ShowDoneResults() override {
    ++doneResults;
    return secondPass;
  }
  void FinishDonePage(bool second) override { finishedWith.push_back(second); }
  void ShowErrorReading() override { ++errorReading; }
  void ShowErrorResults() override { ++errorResults; }
  bool ConfirmAcknowledge() override {
    ++questions;
    return answer;
  }
  void ReportUnexpectedCase(int) override { ++unexpected; }

  SelfComController* controller = nullptr;
  std::vector<P> requests;
  bool timerRunning = true;
  int timerStarts = 0;
  std::vector<P> reads;
  // Starts at the value the done page test rejects, as does timerDuringRead, so a read that never
  // took place fails the test instead of passing unnoticed.
  bool switchingDuringRead = true;
  bool timerDuringRead = true;
  // With this result the done page goes on to show its results; the failed read test returns 5101
  // instead and ends on the error page.
  int readResult = 5100;
  bool secondPass = false;
  int doneResults = 0;
  std::vector<bool> finishedWith;
  int errorReading = 0;
  int errorResults = 0;
  int questions = 0;
  bool answer = true;
  int unexpected = 0;
};

// The wizard's part: switches pages as the controller asks (leave, then
// enter), keeps the fake clock.
class Course : public ::testing::Test {
 protected:
  // Begins a fresh run on the intro page. The drive and view go back to their defaults, so
  // features, values and answers must be set after this call, and likewise after ToMeasurement,
  // which calls it. The clock is not reset, so time never runs backwards between two runs in one
  // test.
  void Make(F family, bool rdsd = false, int level = 2) {
    drive = FakeDrive();
    view = FakeView();
    history.clear();
    drive.family = family;
    drive.rdsd = rdsd;
    controller = std::make_unique<SelfComController>(drive, view, level);
    view.controller = controller.get();
    shown = P::kIntro;
    controller->OnEnter(P::kIntro, now);
    Settle();
  }
  // Carries out the page switches the controller asked for.
  void Settle() {
    while (!view.requests.empty()) {
      const P next = view.requests.front();
      // Removed before the switch, because OnLeave and OnEnter may queue further pages. Entering
      // kDone with a failed read, for example, queues kError, and the same loop then moves on to
      // it.
      view.requests.erase(view.requests.begin());
      // A repeated request for the page already shown is dropped; leaving and entering it again
      // would repeat the commands tied to that page.
      if (next == shown) continue;
      controller->OnLeave(shown);
      shown = next;
      history.push_back(next);
      controller->OnEnter(next, now);
    }
  }
  // The user goes to the page (Next or Back).
  void Go(P page) {
    // Unlike Settle this also re-enters the page that is already shown, and it does not consult
    // PageLinks, so a test can jump straight to any page.
    controller->OnLeave(shown);
    shown = page;
    history.push_back(page);
    controller->OnEnter(page, now);
    Settle();
  }
  void Value(uint32_t id, double value) {
    // Stored first, since the notification carries only the id and the controller reads the value
    // back from the drive. It is delivered whether or not the id is in drive.listened, so tests
    // check that set separately.
    drive.values[id] = value;
    controller->OnNotification(id, now);
    Settle();
  }
  void Tick(int64_t ms = 500) {
    // The clock moves before the tick, so the controller sees the new time. At the default step
    // 100 ticks make 50 seconds.
    now += ms;
    controller->OnTick(now);
    Settle();
  }
  bool Sent(const std::string& command) const {
    for (const auto& c : drive.commands) {
      if (c == command) return true;
    }
    return false;
  }
  bool Requested(uint32_t id) const {
    for (uint32_t r : drive.requested) {
      if (r == id) return true;
    }
    return false;
  }
  // Runs a main-family drive to the measurement page.
  void ToMeasurement(F family, bool rdsd = false) {
    Make(family, rdsd);
    // The released state of the family: 3 for the main one, 0 for the second.
    drive.values[kDriveState] = family == F::kMain ? 3 : 0;
    drive.values[kStandstill] = 0;
    for (P p : {P::kConfig, P::kRelease, P::kStandstill, P::kStart}) {
      // Only the main family has a config page in its course.
      if (p == P::kConfig && family != F::kMain) continue;
      Go(p);
    }
    Go(P::kActivation);
    // Reply 0 means the start was accepted. The controller only asks for the measurement page
    // here, so Settle has to follow.
    controller->OnStartReply(0);
    Settle();
    // A failed ASSERT leaves this helper only; the calling test carries on after it.
    ASSERT_EQ(shown, P::kMeasurement);
  }

  FakeDrive drive;
  FakeView view;
  // Declared after drive and view so that it is destroyed before them, as it works on both by
  // reference.
  std::unique_ptr<SelfComController> controller;
  P shown = P::kIntro;
  std::vector<P> history;
  int64_t now = 1000;
};

// Checks the links in order. The paused page belongs only to main-family drives that are not RDSD,
// the config page to the main family on either board, and the error page to each combination
// although no link leads to it.
TEST(SelfComPageOrder, PagesAndLinksFollowFamilyAndBoardType) {
  struct Case {
    F family;
    bool rdsd;
    std::vector<SelfComLink> links;
    bool config;
    bool paused;
  };
  const Case cases[] = {
      {F::kMain,
       false,
       {{P::kIntro, P::kConfig, true},
        {P::kConfig, P::kRelease, true},
        {P::kRelease, P::kStandstill, true},
        {P::kStandstill, P::kStart, true},
        {P::kStart, P::kActivation, false},
        {P::kPaused, P::kMeasurement, false}},
       true,
       true},
      {F::kMain,
       true,
       {{P::kIntro, P::kConfig, true},
        {P::kConfig, P::kRelease, true},
        {P::kRelease, P::kStandstill, true},
        {P::kStandstill, P::kStart, true},
        {P::kStart, P::kActivation, false}},
       true,
       false},
      {F::kSecond,
       false,
       {{P::kIntro, P::kRelease, true},
        {P::kRelease, P::kStandstill, true},
        {P::kStandstill, P::kStart, true},
        {P::kStart, P::kActivation, false}},
       false,
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.family) * 10 + c.rdsd);
    const auto links = SelfComController::PageLinks(c.family, c.rdsd);
    // Fatal, because the loop below indexes the expected links by the actual count.
    ASSERT_EQ(links.size(), c.links.size());
    for (size_t i = 0; i < links.size(); ++i) {
      EXPECT_EQ(links[i].from, c.links[i].from) << i;
      EXPECT_EQ(links[i].to, c.links[i].to) << i;
      EXPECT_EQ(links[i].chained, c.links[i].chained) << i;
    }
    EXPECT_EQ(SelfComController::HasPage(c.family, c.rdsd, P::kConfig), c.config);
    EXPECT_EQ(SelfComController::HasPage(c.family, c.rdsd, P::kPaused), c.paused);
    EXPECT_TRUE(SelfComController::HasPage(c.family, c.rdsd, P::kError));
  }
}

TEST_F(Course, DriveStateRolesPerFamily) {
  struct Case {
    F family;
    uint32_t state;
    double standstill;
    bool released, awaiting, fault, lost, still;
  };
  // The same number means different things per family: 3 is released for the main family but
  // awaiting release for the second, and 2 is awaiting release for the main family but a fault for
  // the second. Standstill comes from the measured value in the main family (state 7 with 0.0 is
  // still) and from the state in the second (state 0 is still even at 9.0, state 3 is not even at
  // 0.0).
  const Case cases[] = {
      {F::kMain, 3, 0.0, true, false, false, false, true},   {F::kMain, 2, 0.5, false, true, false, false, false},
      {F::kMain, 5, -1.0, false, false, true, false, false}, {F::kMain, 7, 0.0, false, false, false, false, true},
      {F::kSecond, 0, 9.0, true, false, false, false, true}, {F::kSecond, 3, 0.0, false, true, false, false, false},
      {F::kSecond, 2, 0.0, false, false, true, false, false}, {F::kSecond, 7, 0.0, false, false, false, true, false},
      {F::kNone, 3, 0.0, false, false, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.family) * 100 + c.state);
    Make(c.family);
    // Written straight into the map without a notification, so only the query methods are
    // exercised and no page handler runs.
    drive.values[kDriveState] = c.state;
    drive.values[kStandstill] = c.standstill;
    EXPECT_EQ(controller->IsReleased(), c.released);
    EXPECT_EQ(controller->IsAwaitingRelease(), c.awaiting);
    EXPECT_EQ(controller->IsFault(), c.fault);
    EXPECT_EQ(controller->IsReleaseLost(), c.lost);
    EXPECT_EQ(controller->IsStandstill(), c.still);
  }
}

TEST_F(Course, PollAsksForTheFamilysValues) {
  Make(F::kSecond);
  // Both features are set, yet the second family's poll still asks for the drive state alone.
  drive.features = {22, 54};
  Tick();
  EXPECT_EQ(drive.requested, std::vector<uint32_t>{kDriveState});
  drive.values[kDriveState] = 4;  // not the main family's measuring state here
  Tick();
  EXPECT_FALSE(Requested(kControlA));
  EXPECT_FALSE(Requested(kPauseStep));
  EXPECT_EQ(shown, P::kIntro);

  ToMeasurement(F::kMain);
  drive.features = {22, 54};
  // Drops what was asked for on the way here. The comparison below then covers exactly one tick,
  // including the order of the ids and any duplicates.
  drive.requested.clear();
  Tick();
  EXPECT_EQ(drive.requested, (std::vector<uint32_t>{kDriveState, kStandstill, kActualB, kPauseStep, kProgress}));
}

// A fault state on the intro page makes the poll ask for both control words but leaves the page
// alone. The measuring state 4, found before the wizard started anything itself, sends a stop and
// shows the error page.
TEST_F(Course, AMeasurementAlreadyRunningWhenTheWizardOpensIsStopped) {
  Make(F::kMain);
  drive.values[kDriveState] = 5;
  Tick();
  EXPECT_TRUE(Requested(kControlA));
  EXPECT_TRUE(Requested(kControlB));
  EXPECT_EQ(shown, P::kIntro);
  drive.values[kDriveState] = 4;
  Tick();
  EXPECT_EQ(drive.commands, std::vector<std::string>{"stop"});
  EXPECT_EQ(shown, P::kError);
  EXPECT_NE(controller->GetErrorText().Find(wxT("is already active")), wxNOT_FOUND);
}

TEST_F(Course, ALostConnectionShowsTheErrorPageFromEveryPageButTheErrorAndFinishedDonePages) {
  for (P page : {P::kIntro, P::kConfig, P::kRelease, P::kStandstill, P::kStart, P::kActivation, P::kMeasurement,
                 P::kPaused, P::kReset}) {
    SCOPED_TRACE(static_cast<int>(page));
    Make(F::kMain);
    drive.connected = true;
    Go(page);
    drive.connected = false;
    Tick();
    EXPECT_EQ(shown, P::kError);
    EXPECT_EQ(controller->GetErrorText(), wxT("ERROR:\nThe connection to the device is lost!"));
  }
  Make(F::kMain);
  Go(P::kDone);
  // FakeView offers no second pass by default, so the done page finishes as soon as it is entered.
  // That is the condition under which a lost connection no longer matters.
  ASSERT_TRUE(controller->IsFinished());
  drive.connected = false;
  Tick();
  EXPECT_EQ(shown, P::kDone);
}

TEST_F(Course, ReleasePageAsksBeforeItAcknowledgesAFault) {
  Make(F::kMain);
  drive.values[kDriveState] = 5;
  drive.values[kControlA] = 0;
  // With word A at 0, this value in word B makes the page ask about acknowledging. Both are set
  // before the page is entered, so the question comes on entry without a notification.
  drive.values[kControlB] = 0x4000;
  view.answer = false;
  Go(P::kRelease);
  EXPECT_EQ(view.questions, 1);
  EXPECT_FALSE(Sent("ack"));
  // A refusal holds for the visit: the drive's repeated words ask nothing more.
  Value(kControlA, 0);
  EXPECT_EQ(view.questions, 1);
  EXPECT_FALSE(Sent("ack"));

  view.answer = true;
  // Leaving the page and coming back starts a new visit, so the earlier refusal is forgotten and
  // the question is put again.
  Go(P::kStandstill);
  Go(P::kRelease);
  EXPECT_EQ(view.questions, 2);
  EXPECT_EQ(drive.commands, std::vector<std::string>{"ack"});
  // Accepted once: notifications do not acknowledge again on this visit.
  Value(kControlA, 0);
  EXPECT_EQ(drive.commands.size(), 1u);
}

TEST_F(Course, ReleasePageAcknowledgesFromNotificationsInAnyState) {
  Make(F::kMain);
  drive.values[kDriveState] = 2;
  Go(P::kRelease);
  EXPECT_EQ(view.questions, 0);
  // Word B alone asks nothing, although an unset word A already reads as 0 from the fake. The
  // question comes only when A is reported as well.
  Value(kControlB, 0x4000);
  EXPECT_EQ(view.questions, 0);
  Value(kControlA, 0);
  EXPECT_EQ(view.questions, 1);
  EXPECT_EQ(drive.commands, std::vector<std::string>{"ack"});
  // The second family's release page listens to the state alone.
  Make(F::kSecond);
  Go(P::kRelease);
  EXPECT_FALSE(drive.listened.count(kControlA));
  EXPECT_TRUE(drive.listened.count(kDriveState));
}

// Each page goes back to the step whose condition was lost. In the main family a lost release
// leads to kRelease and motion (12.5) to kStandstill. In the second family state 7 leads to
// kRelease and state 3 to kStandstill.
TEST_F(Course, StandstillAndStartPagesGoBackWhenTheDriveChanges) {
  Make(F::kMain);
  drive.values[kDriveState] = 3;
  drive.values[kStandstill] = 0;
  Go(P::kStandstill);
  Value(kDriveState, 2);
  EXPECT_EQ(shown, P::kRelease);
  // Restores the released state, so that the next change is the only reason to go back.
  Value(kDriveState, 3);
  Go(P::kStart);
  Value(kStandstill, 12.5);
  EXPECT_EQ(shown, P::kStandstill);
  Value(kStandstill, 0);
  Go(P::kStart);
  Value(kDriveState, 5);
  EXPECT_EQ(shown, P::kRelease);

  Make(F::kSecond);
  drive.values[kDriveState] = 0;
  Go(P::kStart);
  Value(kDriveState, 7);
  EXPECT_EQ(shown, P::kRelease);
  Value(kDriveState, 0);
  Go(P::kStart);
  Value(kDriveState, 3);
  EXPECT_EQ(shown, P::kStandstill);

  // Without a known family the state cannot be interpreted: the view is told of an unexpected case
  // and the page stays.
  Make(F::kNone);
  Go(P::kStart);
  Value(kDriveState, 3);
  EXPECT_EQ(view.unexpected, 1);
  EXPECT_EQ(shown, P::kStart);
}

TEST_F(Course, ActivationStartsTheMeasurementAndEveryFailureEndsOnTheErrorPage) {
  struct Case {
    bool queued;
    int reply;  // -1: none
    P page;
  };
  // A reply of 0 leads to the measurement and any failure to the error page: reply 40 arrives
  // after a queued start, while a start that is not queued fails on entering the page, with no
  // reply needed.
  for (const Case& c : {Case{true, 0, P::kMeasurement}, Case{true, 40, P::kError}, Case{false, -1, P::kError}}) {
    SCOPED_TRACE(c.reply);
    Make(F::kMain);
    drive.startQueued = c.queued;
    Go(P::kActivation);
    if (c.reply >= 0) controller->OnStartReply(c.reply);
    // OnStartReply is called directly, so the page it asks for is still waiting in the view.
    Settle();
    EXPECT_EQ(shown, c.page);
    EXPECT_EQ(drive.commands, std::vector<std::string>{"start"});
    if (c.page == P::kError) {
      EXPECT_EQ(controller->GetErrorText(), wxT("ERROR:\nThe Inverter Self Commissioning cannot be activated."));
    }
  }
}

// Traces the count of measuring notifications. Twenty times state 3 leaves it at 0, the first 4 is
// not enough for the following 3 to end the run, and the second 4 brings it to 2. Only then does
// leaving state 4 (here to 2) lead to the reset page, which in turn waits for state 4 to end.
TEST_F(Course, MainMeasurementEndsOnlyAfterTheDriveWasSeenMeasuringTwice) {
  ToMeasurement(F::kMain);
  EXPECT_EQ(controller->GetActiveCount(), 0u);
  EXPECT_TRUE(drive.listened.count(kPauseStep));
  // Progress is fetched by the poll instead, as the request list in PollAsksForTheFamilysValues
  // shows.
  EXPECT_FALSE(drive.listened.count(kProgress));
  // States before the drive begins are ignored.
  for (int i = 0; i < 20; ++i) Value(kDriveState, 3);
  EXPECT_EQ(shown, P::kMeasurement);
  Value(kDriveState, 4);
  Value(kDriveState, 3);
  EXPECT_EQ(shown, P::kMeasurement);
  Value(kDriveState, 4);
  EXPECT_EQ(controller->GetActiveCount(), 2u);
  Value(kDriveState, 4);
  EXPECT_EQ(shown, P::kMeasurement);
  Value(kDriveState, 2);
  EXPECT_EQ(shown, P::kReset);
  Value(kDriveState, 4);
  EXPECT_EQ(shown, P::kReset);
  Value(kDriveState, 3);
  EXPECT_EQ(shown, P::kDone);
  EXPECT_EQ(view.reads, std::vector<P>{P::kDone});
}

TEST_F(Course, SecondFamilyMeasurementWaitsForItsMeasuringState) {
  ToMeasurement(F::kSecond);
  // Nine notifications of a drive that never measured do not end it.
  for (int i = 0; i < 12; ++i) Value(kDriveState, 0);
  EXPECT_EQ(shown, P::kMeasurement);
  Value(kDriveState, 5);
  Value(kDriveState, 5);
  EXPECT_EQ(shown, P::kMeasurement);
  Value(kDriveState, 0);
  EXPECT_EQ(shown, P::kReset);
  Value(kDriveState, 0);
  EXPECT_EQ(shown, P::kDone);
  // The second family does not read through the view's ReadResults; its values come from
  // ReadFilteredParameters on the drive.
  EXPECT_TRUE(view.reads.empty());
  EXPECT_TRUE(Sent("read filtered"));
  EXPECT_TRUE(controller->IsFinished());
}

// The second family's done page reads its values with the timer stopped,
// then ends the wizard (Finish); without an answer it ends on the error page.
TEST_F(Course, SecondFamilyDonePageFinishesOnlyOnceItsValuesAreRead) {
  Make(F::kSecond);
  Go(P::kDone);
  EXPECT_EQ(drive.commands, std::vector<std::string>{"read filtered"});
  EXPECT_TRUE(view.timerRunning);
  // The timer runs from the start in the fake, so timerRunning alone would not show a restart; the
  // count proves the page started it again after reading.
  EXPECT_EQ(view.timerStarts, 1);
  EXPECT_EQ(view.finishedWith, std::vector<bool>{false});
  EXPECT_TRUE(controller->IsFinished());
  EXPECT_EQ(shown, P::kDone);

  Make(F::kSecond);
  drive.filteredAnswered = false;
  Go(P::kDone);
  EXPECT_TRUE(view.finishedWith.empty());
  EXPECT_FALSE(controller->IsFinished());
  EXPECT_EQ(shown, P::kError);
}

// A fault ends the run whatever was seen before: the main drive had measured only once and the
// second not at all.
TEST_F(Course, AFaultDuringTheMeasurementEndsOnTheErrorPage) {
  ToMeasurement(F::kMain);
  Value(kDriveState, 4);
  Value(kDriveState, 5);
  EXPECT_EQ(shown, P::kError);
  ToMeasurement(F::kSecond);
  Value(kDriveState, 2);
  EXPECT_EQ(shown, P::kError);
}

TEST_F(Course, AMeasurementThatNeverBeginsTimesOutToTheErrorPage) {
  for (F family : {F::kMain, F::kSecond}) {
    SCOPED_TRACE(static_cast<int>(family));
    ToMeasurement(family);
    // Removes the "start" sent on activation, so the stop after the time-out must be the only
    // command left.
    drive.commands.clear();
    // The clock has not moved since the page was entered. After this many ticks the elapsed time
    // is at most the time-out and the page must stay; the one extra tick goes past it.
    const int ticks = static_cast<int>(SelfComController::kMeasuringTimeoutMs / 500);
    for (int i = 0; i < ticks; ++i) Tick();
    EXPECT_EQ(shown, P::kMeasurement);
    Tick();
    EXPECT_EQ(shown, P::kError);
    EXPECT_EQ(drive.commands, std::vector<std::string>{"stop"});
    EXPECT_NE(controller->GetErrorText().Find(wxT("did not start measuring")), wxNOT_FOUND);
  }
  // Once seen measuring, a long run is no time-out.
  ToMeasurement(F::kSecond);
  // A single measuring notification is enough to end the wait for the start; the 200 ticks that
  // follow are 100 seconds.
  Value(kDriveState, 5);
  for (int i = 0; i < 200; ++i) Tick();
  EXPECT_EQ(shown, P::kMeasurement);
}

// Steps 2 and 3 open the paused page and step 6 keeps it open, while 1 does not open it and 4
// closes it. The continue command belongs to leaving the page, so it is sent whether the drive or
// the user ends the pause.
TEST_F(Course, PauseStepsLeadToThePausedPageAndContinueOnLeaving) {
  ToMeasurement(F::kMain);
  drive.features = {22};
  Value(kPauseStep, 1);
  EXPECT_EQ(shown, P::kMeasurement);
  Value(kPauseStep, 3);
  EXPECT_EQ(shown, P::kPaused);
  EXPECT_TRUE(drive.listened.count(kPauseStep));
  Value(kPauseStep, 6);
  EXPECT_EQ(shown, P::kPaused);
  // The drive goes on by itself: leaving still sends the continue command.
  Value(kPauseStep, 4);
  EXPECT_EQ(shown, P::kMeasurement);
  EXPECT_TRUE(Sent("continue"));
  // The user's Next from the paused page; a refused continue ends the run.
  Value(kPauseStep, 2);
  ASSERT_EQ(shown, P::kPaused);
  drive.commands.clear();
  Go(P::kMeasurement);
  EXPECT_EQ(drive.commands, std::vector<std::string>{"continue"});
  // Any reply but 0 would do here; it arrives when the measurement page is already shown again.
  controller->OnContinueReply(9);
  Settle();
  EXPECT_EQ(shown, P::kError);
}

// After the operator confirmed a pause the drive must go on within the
// start's time-out; a drive that stays in its pause while it reports its
// measuring state is stopped and the error page says so.
TEST_F(Course, ADriveThatDoesNotGoOnAfterAConfirmedPauseTimesOutToTheErrorPage) {
  struct Case {
    const char* name;
    std::set<unsigned> features;
    int goesOn;  // pause step reported after the continue; -1: none
    P page;
  };
  const Case cases[] = {
      {"stuck, step polled", {22}, -1, P::kError},
      {"stuck, step not polled", {}, -1, P::kError},
      {"goes on", {22}, 0, P::kMeasurement},
      {"goes on (step 4)", {}, 4, P::kMeasurement},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ToMeasurement(F::kMain);
    drive.features = c.features;
    // Two sightings before the pause rule out the start's own time-out, so what expires below can
    // only be the wait after the pause.
    Value(kDriveState, 4);
    Value(kDriveState, 4);
    Value(kPauseStep, 3);
    ASSERT_EQ(shown, P::kPaused);
    // The operator reads the pause text for longer than the time-out.
    for (int i = 0; i < 100; ++i) Tick();
    ASSERT_EQ(shown, P::kPaused) << "the operator decides";
    Go(P::kMeasurement);
    // Forgets the start and continue commands; a stop is then the only command a stuck drive may
    // leave behind, and a drive that goes on leaves none.
    drive.commands.clear();
    drive.requested.clear();
    // A reported step of 0 or 4 ends the wait. Without it the drive still holds step 3 from the
    // pause.
    if (c.goesOn >= 0) Value(kPauseStep, c.goesOn);
    const int ticks = static_cast<int>(SelfComController::kMeasuringTimeoutMs / 500);
    for (int i = 0; i < ticks; ++i) {
      // State 4 is repeated on purpose: it does not count as going on. Only Tick moves the clock,
      // so each turn lasts 500 ms.
      Value(kDriveState, 4);
      Tick();
    }
    EXPECT_EQ(shown, P::kMeasurement);
    if (c.goesOn < 0) {
      // Asked for in both stuck cases, even without feature 22, because the controller needs the
      // step to tell whether the drive has gone on.
      EXPECT_TRUE(Requested(kPauseStep)) << "the step is asked for";
    }
    Tick();
    EXPECT_EQ(shown, c.page);
    if (c.page == P::kError) {
      EXPECT_EQ(drive.commands, std::vector<std::string>{"stop"});
      EXPECT_EQ(controller->GetErrorText(), wxT("ERROR:\nThe Inverter Self Commissioning did not continue in time."));
    } else {
      EXPECT_TRUE(drive.commands.empty());
    }
  }
  // A drive that ends its measurement after the pause goes to the reset page.
  ToMeasurement(F::kMain);
  Value(kDriveState, 4);
  Value(kDriveState, 4);
  Value(kPauseStep, 3);
  Go(P::kMeasurement);
  // The two sightings from before the pause still count, so the first other state ends the
  // measurement. It also ends the wait, since 50 more seconds bring no error page.
  Value(kDriveState, 2);
  EXPECT_EQ(shown, P::kReset);
  for (int i = 0; i < 100; ++i) Tick();
  EXPECT_EQ(shown, P::kReset);
}

TEST_F(Course, AFaultWhileTheMeasurementPausesEndsOnTheErrorPage) {
  ToMeasurement(F::kMain);
  drive.features = {22};
  Value(kDriveState, 4);
  Value(kPauseStep, 3);
  ASSERT_EQ(shown, P::kPaused);
  EXPECT_TRUE(drive.listened.count(kDriveState));
  Value(kDriveState, 4);
  EXPECT_EQ(shown, P::kPaused) << "still measuring";
  Value(kDriveState, 5);
  EXPECT_EQ(shown, P::kError);
}

TEST_F(Course, RdsdDrivesNeitherListenToNorShowPauseSteps) {
  ToMeasurement(F::kMain, true);
  drive.features = {57};
  EXPECT_FALSE(drive.listened.count(kPauseStep));
  // Delivered although the page does not listen to it, which shows that the step itself is ignored
  // for these drives.
  Value(kPauseStep, 3);
  EXPECT_EQ(shown, P::kMeasurement);
}

// For the main family 2, 3 and 7 each complete the reset while 4 does not; for the second family 0
// does and 3 does not.
TEST_F(Course, ResetPageWaitsForTheInitialisedState) {
  for (uint32_t state : {2u, 3u, 7u}) {
    Make(F::kMain);
    Go(P::kReset);
    Value(kDriveState, 4);
    EXPECT_EQ(shown, P::kReset);
    Value(kDriveState, state);
    EXPECT_EQ(shown, P::kDone) << state;
  }
  Make(F::kSecond);
  Go(P::kReset);
  Value(kDriveState, 3);
  EXPECT_EQ(shown, P::kReset);
  Value(kDriveState, 0);
  EXPECT_EQ(shown, P::kDone);
}

// Switching and the timer are both off only during the read and back on afterwards. If the view
// offers a second pass the wizard is not finished, and a later visit to kDone without one finishes
// it.
TEST_F(Course, DonePageReadsWithTheTimerStoppedAndOffersTheSecondPass) {
  Make(F::kMain);
  view.secondPass = true;
  Go(P::kDone);
  EXPECT_FALSE(view.switchingDuringRead);
  EXPECT_FALSE(view.timerDuringRead);
  EXPECT_TRUE(view.timerRunning);
  EXPECT_TRUE(controller->IsSwitchingAllowed());
  EXPECT_EQ(view.finishedWith, std::vector<bool>{true});
  EXPECT_EQ(controller->GetActiveCount(), 0u);
  EXPECT_FALSE(controller->IsFinished());
  view.secondPass = false;
  Go(P::kConfig);
  Go(P::kDone);
  EXPECT_EQ(view.finishedWith, (std::vector<bool>{true, false}));
  EXPECT_TRUE(controller->IsFinished());
}

TEST_F(Course, AFailedResultReadEndsOnTheErrorPage) {
  Make(F::kMain);
  // Set beforehand to show that a failed read keeps an existing error text instead of replacing
  // it.
  controller->SetErrorText(wxT("earlier"));
  view.readResult = 5101;
  Go(P::kDone);
  EXPECT_TRUE(Sent("filtered"));
  EXPECT_EQ(shown, P::kError);
  EXPECT_EQ(controller->GetErrorText(), wxT("earlier"));
  EXPECT_EQ(view.doneResults, 0);
}

TEST_F(Course, ErrorPageReadsTheResultsOrGoesToDoneByTheControlWords) {
  ToMeasurement(F::kMain);
  // Must be in place before the fault, because the error page decides on entry whether to listen
  // to the control words.
  drive.features = {22};
  Value(kDriveState, 4);
  Value(kDriveState, 4);
  Value(kDriveState, 5);
  ASSERT_EQ(shown, P::kError);
  EXPECT_TRUE(Requested(kControlA));
  // Word B is reported before A in each of these runs, and the page acts once both are known. B at
  // 0 with A at 0x1000000 reads the results on the error page; B at 0x4000 with A at 0 goes to the
  // done page.
  Value(kControlB, 0);
  Value(kControlA, 0x1000000);
  EXPECT_EQ(view.errorReading, 1);
  EXPECT_EQ(view.reads.back(), P::kError);
  EXPECT_EQ(view.errorResults, 1);
  EXPECT_TRUE(drive.listened.empty());

  ToMeasurement(F::kMain);
  drive.features = {22};
  Value(kDriveState, 4);
  Value(kDriveState, 4);
  Value(kDriveState, 5);
  Value(kControlB, 0x4000);
  Value(kControlA, 0);
  EXPECT_EQ(shown, P::kDone);

  // Before the drive measured twice the words change nothing; without
  // feature 22 the page does not listen.
  ToMeasurement(F::kMain);
  drive.features = {22};
  Value(kDriveState, 5);
  Value(kControlB, 0x4000);
  Value(kControlA, 0);
  EXPECT_EQ(shown, P::kError);
  ToMeasurement(F::kMain);
  Value(kDriveState, 5);
  EXPECT_TRUE(drive.listened.empty());
}

TEST_F(Course, CancelStopsTheDriveFromConfigToReset) {
  struct Case {
    P page;
    bool stop;
  };
  const Case cases[] = {{P::kIntro, false},      {P::kConfig, true},  {P::kRelease, true},
                        {P::kStandstill, true},  {P::kStart, true},   {P::kActivation, true},
                        {P::kMeasurement, true}, {P::kPaused, true},  {P::kReset, true},
                        {P::kDone, false},       {P::kError, false}};
  for (F family : {F::kMain, F::kSecond}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(static_cast<int>(c.page));
      Make(family);
      Go(c.page);
      // Entering some pages already sends commands, such as "start" on activation, so only what
      // OnCancel itself sends may count.
      drive.commands.clear();
      controller->OnCancel(c.page);
      EXPECT_EQ(Sent("stop"), c.stop);
      // Cancelling has to end the listening on each page, including those where no stop is sent.
      EXPECT_TRUE(drive.listened.empty());
    }
  }
}

}  // namespace
