// The wizard on a second-family drive of our drive-support library: no
// config and no paused page, a measurement the library runs to its end, and
// Cancel in the middle of one, which the library sees as a stop.

#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/docview.h>
#include <wx/frame.h>
#include <wx/timer.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

#include "../../../documents/documenttestsupport.h"
#include "../../../quendal/quendaltestsupport.h"
#include "app/startup/windowfactories.h"
#include "commissioning/commissioningwindows.h"
#include "commissioning/selfcommissioning/selfcommissioning.h"
#include "commissioning/selfcommissioning/selfcompages.h"
#include "parameters/parameterswindows.h"
#include "parameters/transfers/readparametersdialog.h"
#include "quendal/quendaldevicedocument.h"
#include "quendal/quendalrequests.h"
#include "quendal/transfers/quendaltransfers.h"

namespace {

using Id = SelfComPageId;

// The application's read of all values after the connect.
class ReadAllServices : public DocumentServices {
 public:
  // Installs itself as the services object for the whole process and keeps the one it replaces,
  // which the destructor puts back. Instances must therefore end in the reverse order of their
  // creation.
  explicit ReadAllServices(wxWindow* parent) : parent_(parent), previous_(SetDocumentServices(this)) {}
  ~ReadAllServices() override { SetDocumentServices(previous_); }
  bool RunReadAll(InverterDocument& document) override {
    ReadParametersDialog::ExecuteReadAll(parent_, &document);
    return true;
  }

 private:
  wxWindow* parent_;
  DocumentServices* previous_;
};

// The least a document needs to have a view with a frame: OnDraw is pure virtual in wxView and has
// to be defined, though nothing is drawn.
class FrameView : public wxView {
 public:
  explicit FrameView(wxFrame* frame) { SetFrame(frame); }
  void OnDraw(wxDC*) override {}
};

class Document : public QuendalDeviceDocument {
 public:
  // wxDocument's own version deletes the document when its last view is removed. Here the
  // fixture's unique_ptr owns the document, so that deletion must not happen.
  void OnChangedViewList() override {}
};

// Another drive on the port keeps the library's copy (and its test hooks).
class PortKeeper {
 public:
  explicit PortKeeper(const wxString& address) : thread_(QuendalComThread::Create()) {
    // The handler is in place before the thread starts, so the reply to the connect request, which
    // the constructor waits for, cannot be missed.
    thread_->SetReplyHandler(&replies_);
    EXPECT_EQ(thread_->Start(), 0);
    EXPECT_TRUE(QuendalRequestConnect(thread_.get(), address));
    EXPECT_TRUE(doctest::PumpUntil([&] { return !replies_.events.empty(); }, 10));
  }
  ~PortKeeper() {
    // The recorder is detached before the thread is told to stop, so that late replies do not
    // reach it during the shutdown.
    thread_->SetReplyHandler(nullptr);
    thread_->RequestStop();
    thread_->WaitWhileRunning(100, 50);
  }
  quendaltest::Hooks Hooks() { return quendaltest::Hooks(*thread_->GetQuendalConnection().GetDriveSupport()); }

 private:
  // Declared before the thread, so it is destroyed after it and outlives everything that could
  // still report to it.
  quendaltest::Recorder replies_;
  std::unique_ptr<QuendalComThread> thread_;
};

// Next wherever it is enabled; `act` may act first (true: it did).
class Operator : public wxTimer {
 public:
  Operator() { Start(100); }
  void Notify() override {
    SelfCommissioning* wizard = nullptr;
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
    // Another modal dialog beside the wizard makes the operator wait, since the wizard cannot take
    // input until that dialog has closed.
    if (wizard == nullptr || other || wizard->GetShownPage() == nullptr) return;
    current = wizard;
    const Id id = wizard->GetShownPage()->GetPageId();
    if (seen.empty() || seen.back() != id) {
      seen.push_back(id);
      wait = 0;
    }
    // The first two ticks on a page are let pass, which gives it time to settle before a callback
    // looks at it or a button is pressed.
    if (++wait < 3) return;
    // Unlike the wait above, this count is never set back. It also runs while `act` answers -1, so
    // a condition that never comes true ends in wxID_ABORT after about two minutes.
    if (++ticks > 1200) {
      wizard->EndModal(wxID_ABORT);
      return;
    }
    const int press = act ? act(id) : 0;
    if (press < 0) return;
    // A button named by `act` has to pass the same tests as Next: if it is missing, disabled or
    // hidden, the operator tries again on the next tick.
    auto* button = dynamic_cast<wxButton*>(wizard->FindWindow(press != 0 ? press : wxID_FORWARD));
    if (button == nullptr || !button->IsEnabled() || !button->IsShown()) return;
    // The activation page moves on by itself, so Next is not pressed there unless `act` names a
    // button.
    if (press == 0 && id == Id::kActivation) return;
    wxCommandEvent event(wxEVT_BUTTON, button->GetId());
    event.SetEventObject(button);
    button->ProcessWindowEvent(event);
    wait = 0;
  }
  std::vector<Id> seen;
  // The button to press on the page (0: Next when enabled, -1: none).
  std::function<int(Id)> act;
  // Set before `act` is called, so a callback can reach the wizard's pages through it.
  SelfCommissioning* current = nullptr;
  int wait = 0;
  int ticks = 0;
};

class SecondFamilyTest : public ::testing::Test {
 protected:
  SecondFamilyTest() {
    QuendalRegisterTransfers();
    QuendalRegisterDocuments();
    app.level = 3;
    app::ResetWindowFactories();
    RegisterParametersWindows(app::GetWindowFactories());
    RegisterCommissioningWindows(app::GetWindowFactories());
    frame = new wxFrame(nullptr, wxID_ANY, wxT("second family"), wxDefaultPosition, wxSize(300, 200));
    frame->Show();
    services = std::make_unique<ReadAllServices>(frame);
  }
  ~SecondFamilyTest() override {
    // The order matters: the view leaves the document before either is destroyed, and the
    // services, which hold the frame as a parent window, go before the frame.
    if (doc && doc->GetFirstView()) doc->RemoveView(doc->GetFirstView());
    view.reset();
    doc.reset();
    services.reset();
    frame->Destroy();
    doctest::Pump();
    app::ResetWindowFactories();
  }
  void Connect() {
    doc = std::make_unique<Document>();
    view = std::make_unique<FrameView>(frame);
    // SetDocument also adds the view to the document's list, which is why the destructor has to
    // remove it again.
    view->SetDocument(doc.get());
    ASSERT_TRUE(doc->OnOpenDocument(wxT("serial.drivesupport:COM43[1]")));
    ASSERT_TRUE(doctest::PumpUntil([&] { return doc->GetState() == InverterDocument::kStateComplete; }, 60));
    ASSERT_TRUE(doc->IsQuendal());
  }
  // The drive state as the drive reports it now.
  uint32_t DriveState() {
    // 99 is written into the local copy as a mark that no answer has come yet, so an old value
    // cannot pass for a new one. If the drive does not answer in time, the result is 99.
    doc->GetParameterVector()->SetProperty(0x70058, wxT("value"), qv::TypedValue(uint32_t(99)), qvx::kSetAssign,
                                           nullptr);
    doc->RequestParameter(0x70058);
    doctest::PumpUntil([&] { return doc->GetParameterPropertyUInt(0x70058, wxT("value"), 99) != 99; }, 10);
    return doc->GetParameterPropertyUInt(0x70058, wxT("value"), 99);
  }

  doctest::AppFixture app;
  qvx::MessageCapture capture{wxID_OK};
  wxFrame* frame;
  std::unique_ptr<ReadAllServices> services;
  std::unique_ptr<FrameView> view;
  std::unique_ptr<Document> doc;
};

TEST_F(SecondFamilyTest, AMeasurementRunsThroughTheFamilysPagesToTheEnd) {
  PortKeeper keeper(wxT("serial.drivesupport:COM43[2]"));
  // The hooks belong to the connection that the keeper holds, so the keeper has to live as long as
  // the test. The duration is set before the document connects to address [1] on the same port.
  quendaltest::Hooks hooks = keeper.Hooks();
  hooks.Get<DriveSupportTestSetSelfComMsFn>("DsTestSetSelfComMs")(3000);
  Connect();
  Operator user;
  // What the done page shows beside its Finish button.
  bool reading = true, finished = false, finishEnabled = false;
  wxString finishLabel;
  user.act = [&](Id id) {
    if (id != Id::kDone) return 0;
    auto* done = dynamic_cast<SelfComPageDone*>(user.current->GetPage(Id::kDone));
    // These are overwritten on each tick, so what remains is the state on the tick in which Finish
    // was pressed.
    reading = done->GetReadingBlock()->IsShown();
    finished = done->GetFinishedBlock()->IsShown();
    if (auto* next = dynamic_cast<wxButton*>(user.current->FindWindow(wxID_FORWARD))) {
      finishEnabled = next->IsEnabled();
      finishLabel = next->GetLabel();
    }
    return 0;
  };
  EXPECT_EQ(app::GetWindowFactories().selfCommissioning(doc.get(), frame), wxID_OK);
  // The activation page can pass between two ticks, so it is dropped from the list to keep the
  // comparison independent of timing.
  user.seen.erase(std::remove(user.seen.begin(), user.seen.end(), Id::kActivation), user.seen.end());
  EXPECT_EQ(user.seen, (std::vector<Id>{Id::kIntro, Id::kRelease, Id::kStandstill, Id::kStart, Id::kMeasurement,
                                        Id::kReset, Id::kDone}));
  // The read has ended: the page says so instead of "Reading parameters".
  EXPECT_FALSE(reading) << "no \"Reading parameters ... Please stand by.\" beside Finish";
  EXPECT_TRUE(finished);
  EXPECT_TRUE(finishEnabled);
  EXPECT_EQ(finishLabel, wxT("&Finish"));
  EXPECT_EQ(DriveState(), 0u) << "released again";
  EXPECT_EQ(capture.Count(), 0u) << (capture.Count() ? capture.Messages()[0].message : wxString());
}

TEST_F(SecondFamilyTest, CancelDuringTheMeasurementStopsTheDrive) {
  PortKeeper keeper(wxT("serial.drivesupport:COM43[2]"));
  quendaltest::Hooks hooks = keeper.Hooks();
  // With a minute to run, the measurement cannot end by itself before the Cancel.
  hooks.Get<DriveSupportTestSetSelfComMsFn>("DsTestSetSelfComMs")(60000);
  Connect();
  Operator user;
  user.act = [&](Id id) {
    if (id != Id::kMeasurement) return 0;
    // The operator waits with -1 until the document shows state 5, and only then cancels. The cast
    // gives both returns of the lambda the same type, int.
    return doc->GetParameterPropertyUInt(0x70058, wxT("value"), 0) == 5 ? int(wxID_CANCEL) : -1;
  };
  EXPECT_EQ(app::GetWindowFactories().selfCommissioning(doc.get(), frame), wxID_CANCEL);
  EXPECT_NE(std::find(user.seen.begin(), user.seen.end(), Id::kMeasurement), user.seen.end());
  // The measuring drive (state 5) stopped: no longer measuring.
  EXPECT_NE(DriveState(), 5u);
}

}  // namespace
