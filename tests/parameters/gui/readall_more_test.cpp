// An own-thread transfer whose address gets no thread tells the user and
// gives 5101; an aborted read-all whose drive still owes an answer leaves
// that answer to a destroyed dialog, which it must not reach: the thread is
// the document's again and answers it. A link lost in the middle of a
// read-all drops the reads queued ahead: they are asked for again and the
// read completes, also with every other fault in the same read; the simulated drive, which answers no parameter record,
// ends the read with 5101 and one log line saying why rather than leaving it
// waiting.

#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/timer.h>

#include <algorithm>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "link/threads/invertercomthread.h"
#include "link/spf/spfqz.h"
#include "linktypes/spfparameterids.h"
#include "link/threads/zelmorrequests.h"
#include "model/parameterkeys.h"
#include "model/zelmorparametervector.h"
#include "parameters/transfers/writeparametersdialog.h"
#include "platform/clock.h"
#include "qvx/text/qvxlog.h"
#include "support/dialogdriver.h"
#include "transferfixture.h"

namespace {

using doctest::PumpUntil;
using transfertest::Link;

// Why no thread can be made for the address.
enum class Shortage {
  kEveryLibraryCopyInUse,  // as many drives open as the protocol library has copies
  kSecondFamilyNotBuiltIn,
};

struct NoThreadCase {
  const char* name;
  const wchar_t* address;
  Shortage shortage;
};

void PrintTo(const NoThreadCase& c, std::ostream* os) { *os << c.name; }

class NoThread : public ::testing::TestWithParam<NoThreadCase>, protected transfertest::TransferFixture {};

TEST_P(NoThread, TheUserIsToldAndTheTransferGives5101) {
  const NoThreadCase& param = GetParam();
  std::vector<std::unique_ptr<SPF::SPF_QZ>> held;
  const SecondFamilyLink registered = GetSecondFamily();
  if (param.shortage == Shortage::kEveryLibraryCopyInUse) {
    while (SPF::SPF_QZ::IsLibraryAvailable() && held.size() < 64) held.push_back(std::make_unique<SPF::SPF_QZ>());
    ASSERT_FALSE(SPF::SPF_QZ::IsLibraryAvailable());
  } else {
    RegisterSecondFamily(SecondFamilyLink());
  }

  ZelmorParameterObjectVector vector;
  vector.SetProperty(0x20005, qvx::pkey::kValue, qv::TypedValue(int32_t(1)), qvx::kSetAssign, nullptr);
  qvx::ParameterIdList written;
  const int result =
      WriteParametersDialog::Execute(frame, nullptr, &vector, {0x20005}, 2, 0, &written, 0, param.address);
  RegisterSecondFamily(registered);

  EXPECT_EQ(result, 5101);
  ASSERT_EQ(app.reported.size(), 1u);
  EXPECT_EQ(app.reported[0], wxT("Unable to start communication thread"));
  ASSERT_EQ(capture.Count(), 1u) << "shown once";
  EXPECT_EQ(capture.Messages()[0].message, app.reported[0]);
  EXPECT_TRUE(written.IsEmpty());
}

const NoThreadCase kNoThreadCases[] = {
    {"MainFamilyWithEveryLibraryCopyInUse", L"serial.spf:COM9|1000000", Shortage::kEveryLibraryCopyInUse},
    {"SecondFamilyNotBuiltIn", L"serial.drivesupport:COM21[1]", Shortage::kSecondFamilyNotBuiltIn},
};

INSTANTIATE_TEST_SUITE_P(Addresses, NoThread, ::testing::ValuesIn(kNoThreadCases),
                         [](const ::testing::TestParamInfo<NoThreadCase>& info) { return info.param.name; });

class LateAnswer : public ::testing::Test, protected transfertest::TransferFixture {};

TEST_F(LateAnswer, AnAnswerDueAfterTheAbortedDialogIsGoneReachesOnlyTheDocument) {
  // Request 40 is among the first reads, queued as the dialog is built: the
  // drive holds its answer back while the dialog opens and is aborted, and
  // the thread gives up on it only after the dialog has been destroyed.
  constexpr int kLateMs = 1500;
  Connect(Link::kTcp, {"--fault-late=40:" + std::to_string(kLateMs)});
  if (HasFatalFailure()) return;
  qvtest::DialogDriver driver([&](wxDialog* dialog) { transfertest::ClickAbort(dialog); });
  const int64_t start = qv::platform::MonotonicNanoseconds();
  EXPECT_EQ(ReadParametersDialog::ExecuteReadAll(frame, doc.get()), 5101);
  const int64_t returnedMs = (qv::platform::MonotonicNanoseconds() - start) / 1000000;
  EXPECT_EQ(driver.seen, 1);
  ASSERT_LT(returnedMs, kLateMs) << "the dialog is gone while the drive still owes the answer";

  // Past the late answer: nothing completes the document, and the thread,
  // its own again, answers it.
  const size_t before = received.size();
  PumpUntil([] { return false; }, kLateMs / 1000 + 1);
  EXPECT_EQ(completions, 0);
  EXPECT_NE(doc->GetState(), InverterDocument::kStateComplete);
  ASSERT_TRUE(doc->HasCommThread());
  EXPECT_EQ(doc->GetCommThread()->GetReplyHandler(), doc.get());
  ASSERT_TRUE(InverterRequestValue(doc->GetCommThread(), 0x20101));
  ASSERT_TRUE(PumpUntil([&] { return received.size() > before; }));
  EXPECT_EQ(received.back(), SPF::GetReadRequestId(0x20101));
}

// Gives up on a transfer dialog still open after `seconds` (Abort), so a
// read that waits for nothing fails instead of hanging the test.
class Watchdog : public wxTimer {
 public:
  explicit Watchdog(int seconds) { StartOnce(seconds * 1000); }
  void Notify() override {
    for (wxWindow* w : wxTopLevelWindows) {
      auto* dialog = dynamic_cast<wxDialog*>(w);
      if (dialog != nullptr && dialog->IsModal() && transfertest::AsTransfer(dialog) != nullptr) {
        fired = true;
        transfertest::ClickAbort(dialog);
      }
    }
  }
  bool fired = false;
};

class LinkLoss : public ::testing::Test, protected transfertest::TransferFixture {
 protected:
  // The read of everything ends 5100 with no box, and the document got
  // every value once, in list order, 0x20101 first.
  void ExpectACompleteRead() {
    Watchdog watchdog(30);
    EXPECT_EQ(ReadParametersDialog::ExecuteReadAll(frame, doc.get()), 5100);
    EXPECT_FALSE(watchdog.fired) << "the read waited for an answer nothing was asked for";
    ASSERT_TRUE(PumpUntil([&] { return completions == 1; }));
    qvx::ParameterIdList ids{0x20101};
    doc->GetCyclicParameterIds(ids);
    std::vector<uint32_t> expected;
    for (uint32_t id : ids) expected.push_back(SPF::GetReadRequestId(id));
    // What the document read itself before the dialog borrowed its thread
    // is not the dialog's.
    const auto first = std::find(received.begin(), received.end(), SPF::GetReadRequestId(0x20101));
    received.erase(received.begin(), first);
    ASSERT_GE(received.size(), expected.size());
    EXPECT_EQ(std::vector<uint32_t>(received.begin(), received.begin() + static_cast<long>(expected.size())),
              expected);
    EXPECT_EQ(capture.Count(), 0u) << (capture.Count() > 0 ? capture.Messages()[0].message : wxString());
  }
};

TEST_F(LinkLoss, ReadsDroppedWithALostLinkAreAskedForAgain) {
  // The drive drops the link after its 300th answer, in the middle of the
  // read-all: the thread reconnects at the next read.
  Connect(Link::kTcp, {"--fault-drop-after=300"});
  if (HasFatalFailure()) return;
  ExpectACompleteRead();
}

// Every fault kind in one read, as on a bad day: a late answer (the link is
// made again), a bad checksum, a truncated, a short and a noisy answer, and
// a dropped link. Over TCP the failed reads are asked for again while the
// whole list waits in the thread's queue, and reads posted again just
// before the link dropped outlive the queue the thread empties with the
// loss: they are answered ahead of the reads posted after the notice.
class EveryFault : public LinkLoss, public ::testing::WithParamInterface<Link> {};

TEST_P(EveryFault, InOneReadIsRiddenOut) {
  Connect(GetParam(), {"--fault-late=100:1500", "--fault-bad-crc=200", "--fault-truncated=300", "--fault-short=400",
                       "--fault-noise=500:55aa0102", "--fault-drop-after=600"});
  if (HasFatalFailure()) return;
  ExpectACompleteRead();
}

INSTANTIATE_TEST_SUITE_P(Links, EveryFault, ::testing::Values(Link::kTcp, Link::kPty), transfertest::LinkName);

TEST_F(LinkLoss, TheSimulatedDriveEndsABatchReadAllWith5101AndLogsWhy) {
  // The simulated drive answers no parameter record (status 7 for every
  // read of one), so a read of all parameters cannot succeed on it: it is
  // not tried, the log says why in one line, and a batch run goes on at
  // once with 5101 instead of waiting or asking.
  app.batch = true;
  doc = std::make_unique<ZelmorDeviceDocument>();
  ASSERT_TRUE(doc->OnOpenDocument(wxT("simulator.spf:")));
  ASSERT_TRUE(PumpUntil([&] { return doc->HasCommThread() && doc->IsDeviceConnected(); }));
  Watchdog watchdog(30);
  const size_t before = qvx::Log::GetLines().size();
  EXPECT_EQ(ReadParametersDialog::ExecuteReadAll(frame, doc.get()), 5101);
  // The log keeps a message of two lines as two lines.
  std::vector<std::string> said;
  const wxArrayString lines = qvx::Log::GetLines();
  for (size_t i = before; i < lines.size(); ++i) {
    if (lines[i].StartsWith(wxT("The simulated drive")) || lines[i].StartsWith(wxT("Reading parameter failed!"))) {
      said.push_back(lines[i].utf8_string());
      if (i + 1 < lines.size()) said.push_back(lines[i + 1].utf8_string());
    }
  }
  EXPECT_EQ(said, (std::vector<std::string>{"The simulated drive keeps no parameters to read:",
                                            "it runs with the values shown here. Write sends changed values to it."}));
  EXPECT_FALSE(watchdog.fired);
  EXPECT_EQ(capture.Count(), 0u) << "no box in a batch run";
  doctest::Pump();
  EXPECT_EQ(completions, 0);
  EXPECT_EQ(doc->GetCommThread()->GetReplyHandler(), doc.get());
}

}  // namespace
