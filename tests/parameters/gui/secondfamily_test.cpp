// The second family's transfers on screen against our drive-support
// library: the parameter-set reset over an own connection (a failure asks
// Abort/Retry/Ignore and only Retry sends it again; Abort while connecting
// gives 5101), the parameter list read through a lent thread (again on
// Retry), a write refused for a drive of the wrong kind (E414) or of the
// other family, and the reads before a write, repeated on Retry.

#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/frame.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "../../documents/documenttestsupport.h"
#include "../../quendal/quendaltestsupport.h"
#include "link/threads/invertercomthread.h"
#include "link/threads/zelmorrequests.h"
#include "model/inverterparametervector.h"
#include "model/parameterkeys.h"
#include "model/zelmorparametervector.h"
#include "parameters/transfers/readparameterlistdialog.h"
#include "parameters/transfers/resetparametersetdialog.h"
#include "parameters/transfers/writeparametersdialog.h"
#include "quendal/quendalcomthread.h"
#include "quendal/transfers/quendaltransfers.h"
#include "support/dialogdriver.h"
#include "transferfixture.h"

namespace {

using doctest::PumpUntil;

// A thread of our own on the port, connected: the drives' library copy that
// the dialogs' connections to the same port share, with its test functions.
class PortHolder {
 public:
  explicit PortHolder(const wxString& address) : thread_(InverterComThread::Create(address)) {
    thread_->SetReplyHandler(&replies_);
    EXPECT_EQ(thread_->Start(), 0);
    EXPECT_TRUE(InverterRequestConnect(thread_.get(), address));
    EXPECT_TRUE(PumpUntil([&] { return !replies_.events.empty(); }));
  }
  ~PortHolder() {
    thread_->SetReplyHandler(nullptr);
    thread_->RequestStop();
    thread_->WaitWhileRunning(100, 50);
  }
  quendaltest::Hooks Hooks() {
    return quendaltest::Hooks(*static_cast<QuendalComThread*>(thread_.get())->GetQuendalConnection().GetDriveSupport());
  }
  InverterComThread* Thread() { return thread_.get(); }
  quendaltest::Recorder& Replies() { return replies_; }

 private:
  quendaltest::Recorder replies_;
  std::unique_ptr<InverterComThread> thread_;
};

class SecondFamilyTest : public ::testing::Test {
 protected:
  SecondFamilyTest() : frame(new wxFrame(nullptr, wxID_ANY, wxT("transfer"))) {
    QuendalRegisterTransfers();
    frame->Show();
  }
  ~SecondFamilyTest() override {
    frame->Destroy();
    doctest::Pump();
  }

  doctest::AppFixture app;
  transfertest::TransferServices services;
  qvx::MessageCapture capture{wxID_RETRY};
  wxFrame* frame;
};

TEST_F(SecondFamilyTest, TheParameterSetIsResetOverAnOwnConnection) {
  PortHolder port(wxT("serial.drivesupport:COM21[2]"));
  quendaltest::Hooks hooks = port.Hooks();
  const int before = hooks.Calls("RestoreDefaultParamSet");
  transfertest::ScreenshotOnEvent shot("secondfamily-reset", wxEVT_TIMER);
  ResetParameterSetDialog dialog(frame, nullptr, wxT("serial.drivesupport:COM21[1]"));
  dialog.Engine().Ids() = {0};
  EXPECT_TRUE(dialog.IsProgressTimerRunning());
  EXPECT_EQ(dialog.ShowModal(), 5100);
  EXPECT_FALSE(dialog.IsProgressTimerRunning());
  EXPECT_EQ(hooks.Calls("RestoreDefaultParamSet"), before + 1);
  EXPECT_EQ(capture.Count(), 0u);
  EXPECT_EQ(ResetParameterSetDialog::Execute(frame, nullptr), 5115);
}

// A reset the drive refuses `failures` times in a row, answered alike each time.
struct ResetFailureCase {
  const char* name;
  int answer;
  bool batch;
  int failures;
  size_t boxes;
  int result;
  int calls;
};

class ResetFailure : public SecondFamilyTest, public ::testing::WithParamInterface<ResetFailureCase> {};

TEST_P(ResetFailure, OnlyRetrySendsTheResetAgain) {
  const ResetFailureCase& param = GetParam();
  PortHolder port(wxT("serial.drivesupport:COM22[2]"));
  quendaltest::Hooks hooks = port.Hooks();
  hooks.Inject("RestoreDefaultParamSet", 4, param.failures);
  const int before = hooks.Calls("RestoreDefaultParamSet");
  app.batch = param.batch;
  qvx::MessageCapture answers(param.answer);
  ResetParameterSetDialog dialog(frame, nullptr, wxT("serial.drivesupport:COM22[1]"));
  dialog.Engine().Ids() = {0};
  EXPECT_EQ(dialog.ShowModal(), param.result);
  ASSERT_EQ(answers.Count(), param.boxes);
  for (const qvx::MessageRequest& m : answers.Messages()) {
    EXPECT_TRUE(m.message.StartsWith(wxT("Reset parameter set failed!\n"))) << m.message;
  }
  EXPECT_EQ(hooks.Calls("RestoreDefaultParamSet"), before + param.calls);
  EXPECT_FALSE(dialog.IsProgressTimerRunning());
}

INSTANTIATE_TEST_SUITE_P(Answers, ResetFailure,
                         ::testing::Values(ResetFailureCase{"Abort", wxID_ABORT, false, 1, 1, 5101, 1},
                                           ResetFailureCase{"Ignore", wxID_IGNORE, false, 1, 1, 5101, 1},
                                           ResetFailureCase{"Retry", wxID_RETRY, false, 1, 1, 5100, 2},
                                           ResetFailureCase{"RetryFailingAgain", wxID_RETRY, false, 2, 2, 5100, 3},
                                           ResetFailureCase{"Batch", wxID_RETRY, true, 1, 0, 5101, 1}),
                         [](const ::testing::TestParamInfo<ResetFailureCase>& info) { return info.param.name; });

TEST_F(SecondFamilyTest, AbortWhileConnectingGives5101) {
  PortHolder port(wxT("serial.drivesupport:COM23[2]"));
  port.Hooks().SetLatency(100);
  qvtest::DialogDriver driver([&](wxDialog* dialog) {
    wxCommandEvent click(wxEVT_BUTTON, wxID_ABORT);
    click.SetEventObject(dialog->FindWindow(wxID_ABORT));
    dialog->FindWindow(wxID_ABORT)->GetEventHandler()->ProcessEvent(click);
  });
  ResetParameterSetDialog dialog(frame, nullptr, wxT("serial.drivesupport:COM23[1]"));
  dialog.Engine().Ids() = {0};
  EXPECT_EQ(dialog.ShowModal(), 5101);
  EXPECT_EQ(driver.seen, 1);
  port.Hooks().SetLatency(0);
}

TEST_F(SecondFamilyTest, TheParameterListIsReadThroughALentThread) {
  PortHolder port(wxT("serial.drivesupport:COM24[1]"));
  // Without a document of the family (not built yet) nothing receives the list.
  transfertest::ScreenshotOnEvent shot("secondfamily-list", wxEVT_TIMER);
  ReadParameterListDialog dialog(frame, nullptr, port.Thread());
  dialog.Engine().Ids() = {0};
  EXPECT_EQ(dialog.ShowModal(), 5100);
  EXPECT_EQ(port.Thread()->GetReplyHandler(), nullptr) << "the dialog let go of the thread";
  port.Thread()->SetReplyHandler(&port.Replies());
  EXPECT_EQ(capture.Count(), 0u);

  // A failed read asks; Retry (the fixture's answer) reads again.
  port.Hooks().Inject("ReadParameterListFromDrive", 4, 1);
  const int before = port.Hooks().Calls("ReadParameterListFromDrive");
  ReadParameterListDialog failing(frame, nullptr, port.Thread());
  failing.Engine().Ids() = {0};
  EXPECT_EQ(failing.ShowModal(), 5100);
  ASSERT_EQ(capture.Count(), 1u);
  EXPECT_TRUE(capture.Messages()[0].message.StartsWith(wxT("Reading parameter list failed!\n")));
  EXPECT_EQ(port.Hooks().Calls("ReadParameterListFromDrive"), before + 2);
  port.Thread()->SetReplyHandler(&port.Replies());
  EXPECT_EQ(ReadParameterListDialog::Execute(frame, nullptr), 5115);
}

// A vector of the second family, as its parameter files will bring.
class SecondFamilyVector : public InverterParameterObjectVector {
 public:
  explicit SecondFamilyVector(bool e) : e_(e) {}
  bool IsQuendal() const override { return true; }
  bool IsQuendalStandard() const override { return !e_; }
  bool IsQuendalE() const override { return e_; }

 private:
  bool e_;
};

TEST_F(SecondFamilyTest, AWriteToADriveOfTheWrongKindIsRefusedWithE414) {
  SecondFamilyVector vector(true);  // wants a kind-1 drive; bus 1 carries kind 2
  EXPECT_EQ(WriteParametersDialog::Execute(frame, nullptr, &vector, {0x20001}, 2, 0, nullptr, 0,
                                           wxT("serial.drivesupport:COM25[1]")),
            5101);
  ASSERT_EQ(capture.Count(), 1u);
  EXPECT_EQ(capture.Messages()[0].message, wxString::Format(wxT("E414 Invalid device! [%u]"), 0x0102u));
}

TEST_F(SecondFamilyTest, AMainFamilyVectorIsNotWrittenToASecondFamilyDrive) {
  ZelmorParameterObjectVector vector;
  vector.SetProperty(0x20005, qvx::pkey::kValue, qv::TypedValue(int32_t(1)), qvx::kSetAssign, nullptr);
  EXPECT_EQ(WriteParametersDialog::Execute(frame, nullptr, &vector, {0x20005}, 2, 0, nullptr, 0,
                                           wxT("serial.drivesupport:COM27[1]")),
            5101);
  ASSERT_EQ(capture.Count(), 1u);
  EXPECT_TRUE(capture.Messages()[0].message.StartsWith(wxT("Nothing written: the parameters are of the main")))
      << capture.Messages()[0].message;
}

// The reads before a write of the base variant, the next `failures` single
// reads failing: a failed request's later replies are waited for, not
// asked about, so three failures fail the repeated request once more.
struct PreReadCase {
  const char* name;
  int failures;
  int answer;
  size_t boxes;
  size_t values;
};

class PreRead : public SecondFamilyTest, public ::testing::WithParamInterface<PreReadCase> {};

TEST_P(PreRead, TheBaseVariantReadsItsSetsBeforeWriting) {
  const PreReadCase& param = GetParam();
  PortHolder port(wxT("serial.drivesupport:COM26[2]"));
  port.Hooks().Inject("ReadSingleParameterFromDrive", 4, param.failures);
  qvx::MessageCapture answers(param.answer);
  SecondFamilyVector vector(false);  // a kind-2 drive
  WriteParametersDialog dialog(frame, wxT("serial.drivesupport:COM26[1]"), &vector, 2, 0);
  dialog.Engine().Ids() = {0x20005};
  // A vector that is not the family's own has no linked values: the id
  // cannot be written and the write reports it.
  EXPECT_EQ(dialog.ShowModal(), 5101);
  EXPECT_EQ(dialog.GetPreReadValues().size(), param.values) << "0x2000E and 0x20025 read before the end marker";
  ASSERT_EQ(answers.Count(), param.boxes);
  for (const qvx::MessageRequest& m : answers.Messages()) {
    EXPECT_TRUE(m.message.StartsWith(wxT("Writing parameter failed!\n"))) << m.message;
  }
}

INSTANTIATE_TEST_SUITE_P(Failures, PreRead,
                         ::testing::Values(PreReadCase{"None", 0, wxID_ABORT, 0, 2},
                                           PreReadCase{"Abort", 1, wxID_ABORT, 1, 0},
                                           PreReadCase{"Ignore", 1, wxID_IGNORE, 1, 0},
                                           PreReadCase{"Retry", 1, wxID_RETRY, 1, 2},
                                           PreReadCase{"RetryFailingAgain", 3, wxID_RETRY, 2, 2}),
                         [](const ::testing::TestParamInfo<PreReadCase>& info) { return info.param.name; });

}  // namespace
