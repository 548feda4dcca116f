// The wizard as an operator runs it, on a document connected to the drive
// emulator over TCP: Next through the pages to a real motor identification,
// the identified values on the result page, and Cancel in the middle of a
// measurement, which the emulator sees as a stop. With QV_SCREENSHOT_DIR set
// to a folder, every page is saved there as a picture (support/screenshot.h).

#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/stattext.h>
#include <wx/timer.h>

#include <cstdlib>
#include <functional>
#include <algorithm>
#include <map>
#include <set>
#include <memory>
#include <string>

#include "../../../documents/documenttestsupport.h"
#include "app/startup/windowfactories.h"
#include "commissioning/commissioningwindows.h"
#include "commissioning/selfcommissioning/selfcommissioning.h"
#include "commissioning/selfcommissioning/selfcompages.h"
#include "commissioning/selfcommissioning/selfcomtexts.h"
#include "controls/controlswindows.h"
#include "documents/zelmor/zelmordevicedocument.h"
#include "emulatorprocess.h"
#include "parameters/parameterswindows.h"
#include "support/screenshot.h"

namespace {

using Id = SelfComPageId;

// The array is indexed by the enum's numeric value, so its order must follow the order in which
// SelfComPageId declares the pages. A page added to the enum without a name here would be read
// past the end.
const char* PageName(Id id) {
  static const char* const kNames[] = {"intro",       "config", "release", "standstill", "start", "activation",
                                       "measurement", "paused", "reset",   "done",       "error"};
  return kNames[static_cast<int>(id)];
}

// The value of "key=" in the emulator's status line.
std::string Field(const std::string& status, const std::string& key) {
  // The leading space and the trailing "=" make the match a whole key, so "state" is not found
  // inside a longer key. A key with no space before it, at the very start of the line, is not
  // found either.
  const size_t at = status.find(" " + key + "=");
  if (at == std::string::npos) return std::string();
  // The 2 covers the space and the "=": for key "state" the match " state=" is 7 characters long,
  // and at + 5 + 2 is the first character of the value.
  const size_t from = at + key.size() + 2;
  // For the last value on the line find returns npos, and the huge length that results makes
  // substr take everything to the end.
  return status.substr(from, status.find(' ', from) - from);
}

// Acts on the wizard as an operator: Next wherever it is enabled, Finish on
// the result page; `onPage` may act first (true: it did).
class Operator : public wxTimer {
 public:
  // The wizard blocks the test in its modal loop, so all the operator's acts come from timer
  // events which that loop delivers, one every 100 ms.
  Operator() { Start(100); }
  void Notify() override {
    // The dialog is looked up afresh on each tick, so a tick after the wizard has closed finds
    // null and does nothing.
    wizard = nullptr;
    bool other = false;
    for (wxWindow* w : wxTopLevelWindows) {
      auto* dialog = dynamic_cast<wxDialog*>(w);
      if (dialog == nullptr || !dialog->IsModal()) continue;
      if (auto* found = dynamic_cast<SelfCommissioning*>(dialog)) {
        wizard = found;
      } else {
        other = true;
      }
    }
    if (wizard == nullptr || other) return;  // the read dialog runs by itself
    SelfComPageBase* page = wizard->GetShownPage();
    if (page == nullptr) return;
    const Id id = page->GetPageId();
    // Only a change of page is recorded: many ticks on one page give one entry, and a page that is
    // entered again later gives a second. A page that comes and goes between two ticks leaves no
    // entry.
    if (seen.empty() || seen.back() != id) {
      seen.push_back(id);
      ticksOnPage = 0;
    }
    if (++ticksOnPage < 4) return;  // drawn before it is shot or left
    if (ticksOnPage == 4) Shoot(id);
    // The callback runs on each tick from the fourth one on a page, not once per visit. Tests use
    // that to poll: returning true holds the operator on the page until the next tick, returning
    // false lets it go on to Next.
    if (onPage && onPage(id)) return;
    // The count runs over all pages together, so 1200 ticks are about two minutes. wxID_ABORT is a
    // result that no test expects, which turns a stuck wizard into a failed test instead of a
    // hang.
    if (++ticks > 1200) {
      wizard->EndModal(wxID_ABORT);
      return;
    }
    auto* next = dynamic_cast<wxButton*>(wizard->FindWindow(wxID_FORWARD));
    if (next == nullptr || !next->IsEnabled() || !next->IsShown()) return;
    // The pages not named here, activation, measurement, reset and error, are left alone even when
    // their button is enabled; the wizard or the test's callback has to move on from them.
    if (id == Id::kDone || id == Id::kIntro || id == Id::kConfig || id == Id::kRelease || id == Id::kStandstill ||
        id == Id::kStart || id == Id::kPaused) {
      Press(wxID_FORWARD);
    }
  }
  // The event goes straight to the button's handlers, which run before this returns. Nothing here
  // checks that the button is enabled or exists, so the caller must know that the page offers it.
  void Press(int buttonId) {
    wxWindow* button = wizard->FindWindow(buttonId);
    wxCommandEvent press(wxEVT_BUTTON, buttonId);
    press.SetEventObject(button);
    button->ProcessWindowEvent(press);
    // Starting the count again gives the wizard another four ticks to react, so one page is not
    // pressed twice in quick succession.
    ticksOnPage = 0;
  }
  void Shoot(Id id) {
    if (qvtest::ScreenshotFolder().empty() || shot[id]) return;
    shot[id] = true;
    qvtest::Screenshot(std::string("selfcommissioning-") + PageName(id));
  }

  SelfCommissioning* wizard = nullptr;
  std::vector<Id> seen;
  // Empty by default; the test sets it before Run(), and its lambda may use `wizard`, which Notify
  // has just found.
  std::function<bool(Id)> onPage;
  std::map<Id, bool> shot;
  int ticksOnPage = 0;
  int ticks = 0;
};

class EndToEndTest : public ::testing::Test {
 protected:
  EndToEndTest() {
    // Level 4 lets the result page show the details row, which stays hidden at level 3.
    app.level = 4;
    // Emptying the registry first means that only the windows registered below are in it, whatever
    // an earlier test left behind.
    app::ResetWindowFactories();
    RegisterParametersWindows(app::GetWindowFactories());
    RegisterControlsWindows(app::GetWindowFactories());
    RegisterCommissioningWindows(app::GetWindowFactories());
    frame = new wxFrame(nullptr, wxID_ANY, wxT("selfcom"), wxDefaultPosition, wxSize(300, 200));
    frame->Show();
  }
  ~EndToEndTest() override {
    // The document goes while the frame still exists. Destroy() on a top-level window only
    // schedules the deletion, so events are pumped before the registry is emptied.
    doc.reset();
    frame->Destroy();
    doctest::Pump();
    app::ResetWindowFactories();
  }
  void Connect(std::vector<std::string> options) {
    // Port 0 lets the system choose a free port, so parallel runs do not collide. The chosen port
    // is known only after Start.
    options.push_back("--tcp=127.0.0.1:0");
    options.push_back("--control");
    std::string error;
    ASSERT_TRUE(emulator.Start(options, &error)) << error;
    ::setenv("QV_SPF_TCP_PORT", std::to_string(emulator.TcpPort()).c_str(), 1);
    // The port has to be in the environment before the document opens, because the address passed
    // to OnOpenDocument names the host alone.
    doc = std::make_unique<ZelmorDeviceDocument>();
    ASSERT_TRUE(doc->OnOpenDocument(wxT("tcp.spf:?127.0.0.1")));
    // Waiting for either final state ends the wait at once when the connection fails; the
    // assertion after it tells the two apart.
    ASSERT_TRUE(doctest::PumpUntil([&] {
      return doc->GetState() == InverterDocument::kStateComplete || doc->GetState() == InverterDocument::kStateFailed;
    }));
    ASSERT_EQ(doc->GetState(), InverterDocument::kStateComplete);
  }
  // Runs the wizard through the registry, as the main window does.
  int Run() { return app::GetWindowFactories().selfCommissioning(doc.get(), frame); }

  doctest::AppFixture app;
  qvx::MessageCapture capture{wxID_YES};
  driveemu::EmulatorProcess emulator;
  wxFrame* frame;
  std::unique_ptr<ZelmorDeviceDocument> doc;
};

TEST_F(EndToEndTest, AMeasurementRunsToTheResultPageWithTheIdentifiedValues) {
  Connect({"--release=on", "--selfcom-ms=3000", "--selfcom-rating=4"});
  Operator user;
  wxString rating, saliency, harmonics;
  std::vector<uint32_t> shown;
  bool finishedBlock = false, detailsRow = false;
  user.onPage = [&](Id id) {
    if (id != Id::kDone) return false;
    auto* done = dynamic_cast<SelfComPageDone*>(user.wizard->GetPage(Id::kDone));
    // While the reading block is shown the values are not yet complete. Returning true keeps the
    // operator from pressing Finish, and the next tick looks again.
    if (done->GetReadingBlock()->IsShown()) return true;
    rating = done->GetRatingLine()->GetLabel();
    saliency = done->GetSaliencyLine()->GetLabel();
    harmonics = done->GetHarmonicsLine()->GetLabel();
    shown = done->GetShownIds();
    finishedBlock = done->GetFinishedBlock()->IsShown();
    detailsRow = done->GetDetailsRow()->IsShown();
    return false;  // then Finish
  };
  EXPECT_EQ(Run(), wxID_OK);
  // The activation page may pass between two looks of the operator.
  user.seen.erase(std::remove(user.seen.begin(), user.seen.end(), Id::kActivation), user.seen.end());
  EXPECT_EQ(user.seen, (std::vector<Id>{Id::kIntro, Id::kConfig, Id::kRelease, Id::kStandstill, Id::kStart,
                                        Id::kMeasurement, Id::kReset, Id::kDone}));
  EXPECT_EQ(rating, selfcom::Rate4.GetText());
  EXPECT_TRUE(detailsRow);
  EXPECT_EQ(saliency, wxT(" 3.10%    |    "));
  EXPECT_EQ(harmonics, wxT(" 0.90%"));
  EXPECT_TRUE(finishedBlock);
  // The three identified parameters the drive names, by group and index.
  ASSERT_EQ(shown.size(), 3u);
  // The order on the page does not matter here, so sets are compared. The size was checked first,
  // since a set would hide a duplicate.
  EXPECT_EQ(std::set<uint32_t>(shown.begin(), shown.end()), (std::set<uint32_t>{0x2010B, 0x201A2, 0x201A3}));
  // The identified value has to reach the document itself, not just the labels of the page.
  EXPECT_NEAR(doc->GetParameterPropertyDouble(0x2010B, wxT("value"), 0.0), 2.87, 1e-6);
  const std::string status = emulator.Control("status");
  EXPECT_EQ(Field(status, "outcome"), "finished") << status;
  EXPECT_EQ(Field(status, "stops"), "0") << status;
  // The condition in the message guards Messages()[0], which must not be touched while the list is
  // empty.
  EXPECT_EQ(capture.Count(), 0u) << (capture.Count() ? capture.Messages()[0].message : wxString());
}

TEST_F(EndToEndTest, APauseStepWaitsForTheOperatorAndNextContinuesTheMeasurement) {
  Connect({"--release=on", "--selfcom-ms=3000", "--selfcom-pause=3:30"});
  Operator user;
  std::string paused;
  bool warning = false;
  user.onPage = [&](Id id) {
    // The callback sees this page on several ticks; the empty check keeps the status of the first
    // look, taken before Next is pressed.
    if (id == Id::kPaused && paused.empty()) {
      paused = emulator.Control("status");
      auto* page = dynamic_cast<SelfComPageProcessPaused*>(user.wizard->GetPage(Id::kPaused));
      warning = page->GetWarningRow()->IsShown();
    }
    return false;
  };
  EXPECT_EQ(Run(), wxID_OK);
  EXPECT_EQ(Field(paused, "phase"), "paused") << paused;
  EXPECT_TRUE(warning);
  ASSERT_NE(std::find(user.seen.begin(), user.seen.end(), Id::kPaused), user.seen.end());
  EXPECT_EQ(user.seen.back(), Id::kDone);
  EXPECT_EQ(Field(emulator.Control("status"), "outcome"), "finished");
}

TEST_F(EndToEndTest, CancelDuringTheMeasurementStopsTheDrive) {
  // A minute of measurement leaves ample time for the Cancel to arrive in the middle of it.
  Connect({"--release=on", "--selfcom-ms=60000"});
  Operator user;
  std::string during;
  user.onPage = [&](Id id) {
    if (id != Id::kMeasurement) return false;
    const std::string status = emulator.Control("status");
    // The measurement page can appear before the drive has begun to measure. A Cancel at that
    // point would test something else, so the operator waits for the phase.
    if (Field(status, "phase") != "measuring") return true;
    during = status;
    user.Press(wxID_CANCEL);
    return true;
  };
  EXPECT_EQ(Run(), wxID_CANCEL);
  EXPECT_EQ(Field(during, "state"), "4") << during;
  std::string status;
  // Run() can return before the emulator has dealt with the stop, so its status is polled. The
  // checks below use the last status fetched here.
  ASSERT_TRUE(doctest::PumpUntil([&] {
    status = emulator.Control("status");
    return Field(status, "outcome") == "cancelled";
  }));
  EXPECT_EQ(Field(status, "state"), "3") << status;
  EXPECT_EQ(Field(status, "phase"), "idle") << status;
  EXPECT_EQ(Field(status, "stops"), "1") << status;
}

TEST_F(EndToEndTest, AFaultDuringTheMeasurementEndsOnTheErrorPageWithTheValuesReadSoFar) {
  Connect({"--release=on", "--selfcom-ms=3000", "--selfcom-fault=40"});
  Operator user;
  bool results = false;
  user.onPage = [&](Id id) {
    if (id != Id::kError) return false;
    auto* error = dynamic_cast<SelfComPageError*>(user.wizard->GetPage(Id::kError));
    // The error page may come up before its results box; the tick is claimed until the box is
    // there.
    if (!error->GetResultsBox()->IsShown()) return true;
    results = true;
    user.Press(wxID_CANCEL);
    return true;
  };
  EXPECT_EQ(Run(), wxID_CANCEL);
  EXPECT_TRUE(results);
  ASSERT_FALSE(user.seen.empty());
  EXPECT_EQ(user.seen.back(), Id::kError);
  // Having seen the measurement page shows that the error came out of a running measurement and
  // not from an earlier step.
  EXPECT_NE(std::find(user.seen.begin(), user.seen.end(), Id::kMeasurement), user.seen.end());
  const std::string status = emulator.Control("status");
  EXPECT_EQ(Field(status, "outcome"), "failed") << status;
}

TEST_F(EndToEndTest, TheReleasePageAsksBeforeItAcknowledgesADriveFault) {
  Connect({"--release=on"});
  emulator.Control("trip 0 16384");
  // The wizard must meet the drive already in fault, state 5, or the release page would have
  // nothing to ask about.
  ASSERT_TRUE(doctest::PumpUntil([&] { return Field(emulator.Control("status"), "state") == "5"; }));
  Operator user;
  user.onPage = [&](Id id) {
    // Reaching standstill shows that the release page let the operator pass; cancelling there ends
    // the test before a measurement starts.
    if (id != Id::kStandstill) return false;
    user.Press(wxID_CANCEL);
    return true;
  };
  EXPECT_EQ(Run(), wxID_CANCEL);
  ASSERT_GE(capture.Count(), 1u);
  EXPECT_EQ(capture.Messages()[0].message, selfcom::AcknowledgeQuestion.GetText());
  EXPECT_EQ(user.seen, (std::vector<Id>{Id::kIntro, Id::kConfig, Id::kRelease, Id::kStandstill}));
  // State 3 instead of 5 shows that the fault really was acknowledged on the drive.
  EXPECT_EQ(Field(emulator.Control("status"), "state"), "3");
}

TEST_F(EndToEndTest, ALostConnectionShowsTheErrorPage) {
  Connect({"--release=on"});
  Operator user;
  wxString error;
  user.onPage = [&](Id id) {
    if (id == Id::kRelease) {
      emulator.Kill();
      // Claiming the tick means Next is never pressed on the release page, so the wizard has to
      // reach the error page by itself.
      return true;
    }
    if (id == Id::kError) {
      // The text is copied before EndModal, since the wizard is not available to the test after
      // Run().
      error = user.wizard->GetErrorText();
      user.wizard->EndModal(wxID_CANCEL);
      return true;
    }
    return false;
  };
  EXPECT_EQ(Run(), wxID_CANCEL);
  EXPECT_EQ(error, selfcom::ErrorConnection.GetText());
}

}  // namespace
