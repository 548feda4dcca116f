// The read-all dialog on screen, lent the thread of a document connected to
// the drive emulator: every value reaches the document, which completes once;
// Abort while the drive answers late gives 5101 and no completion; a document
// without a thread gets the connect error and 5101.

#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/filefn.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/utils.h>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "linktypes/spfparameterids.h"
#include "support/dialogdriver.h"
#include "transferfixture.h"
#include "support/screenshot.h"

namespace {

using doctest::PumpUntil;

using transfertest::AsTransfer;
using transfertest::Link;

class ReadAllTest : public ::testing::TestWithParam<Link>, protected transfertest::TransferFixture {};

// The document got the value of every id of the complete read, in list order
// and each once, 0x20101 first (values it read itself afterwards may follow).
void ExpectEveryIdForwardedInOrder(InverterDocument& doc, const std::vector<uint32_t>& received) {
  qvx::ParameterIdList ids;
  ids.Add(0x20101);
  doc.GetCyclicParameterIds(ids);
  std::vector<uint32_t> expected;
  for (uint32_t id : ids) expected.push_back(SPF::GetReadRequestId(id));
  ASSERT_GE(received.size(), expected.size());
  EXPECT_EQ(std::vector<uint32_t>(received.begin(), received.begin() + static_cast<long>(expected.size())),
            expected);
}

TEST_P(ReadAllTest, ReadsEveryValueAndCompletesTheDocumentOnce) {
  Connect(GetParam());
  std::vector<uint32_t> asked;
  std::vector<uint32_t> done;
  wxString message;
  // Watched as it is shown, not polled for: over loopback the read can end
  // before a poll would find the dialog.
  qvtest::DialogWatcher driver([&](wxDialog* dialog) {
    AccessParametersDialog* transfer = AsTransfer(dialog);
    ASSERT_NE(transfer, nullptr);
    message = transfer->GetMessageText();
  });
  const int result = ReadParametersDialog::ExecuteReadAll(frame, doc.get());
  EXPECT_EQ(result, 5100);
  EXPECT_EQ(driver.seen, 1);
  ASSERT_TRUE(PumpUntil([&] { return doc->GetState() == InverterDocument::kStateComplete; }))
      << "state " << doc->GetState();
  EXPECT_EQ(completions, 1);

  ExpectEveryIdForwardedInOrder(*doc, received);
  EXPECT_GT(doc->Values().GetObjectCount(), 150u) << "the grouped reads brought every value";
  EXPECT_EQ(capture.Count(), 0u);
  EXPECT_TRUE(doc->HasCommThread()) << "the thread went back to the document";
  EXPECT_EQ(doc->GetCommThread()->GetReplyHandler(), doc.get());
}

// With pictures on, the dialog is photographed while the read runs, and the
// read still ends as before: the picture is taken in process, no outside
// program waits on the display the modal dialog holds.
TEST_F(ReadAllTest, APictureOfTheDialogWhileItReadsLeavesTheReadWhole) {
  char folder[] = "/tmp/readallshotXXXXXX";
  ASSERT_NE(mkdtemp(folder), nullptr);
  const char* before = std::getenv("QV_SCREENSHOT_DIR");
  const std::string saved = before == nullptr ? std::string() : before;
  setenv("QV_SCREENSHOT_DIR", folder, 1);
  // One answer 300 ms late keeps the dialog up long enough for the picture.
  Connect(Link::kTcp, {"--fault-late=150:300"});
  wxSize dialogSize;
  qvtest::DialogDriver driver([&](wxDialog* dialog) {
    dialogSize = dialog->GetScreenRect().GetSize();
    qvtest::Screenshot(*dialog, "readall");
  });
  const int result = ReadParametersDialog::ExecuteReadAll(frame, doc.get());
  if (before == nullptr) unsetenv("QV_SCREENSHOT_DIR"); else setenv("QV_SCREENSHOT_DIR", saved.c_str(), 1);
  EXPECT_EQ(result, 5100);
  EXPECT_EQ(driver.seen, 1);
  const wxString path = wxString::FromUTF8(folder) + wxT("/readall.png");
  wxImage picture;
  if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) wxImage::AddHandler(new wxPNGHandler);
  ASSERT_TRUE(wxFileExists(path));
  ASSERT_TRUE(picture.LoadFile(path, wxBITMAP_TYPE_PNG));
  // The dialog's own picture, with the window manager's frame where one runs.
  EXPECT_GE(picture.GetWidth(), dialogSize.x);
  EXPECT_GE(picture.GetHeight(), dialogSize.y);
  EXPECT_LE(picture.GetWidth(), dialogSize.x + 64);
  EXPECT_LE(picture.GetHeight(), dialogSize.y + 64);
  wxRemoveFile(path);
  rmdir(folder);
}

INSTANTIATE_TEST_SUITE_P(Links, ReadAllTest, ::testing::Values(Link::kTcp, Link::kPty),
                         transfertest::LinkName);

TEST_F(ReadAllTest, TheListedReadBringsTheIdentificationGroups) {
  Connect(Link::kTcp);
  EXPECT_EQ(ReadParametersDialog::ExecuteReadListed(frame, doc.get()), 5100);
  qvx::ParameterIdList ids{0x20101};
  doc->GetIdentificationGroupIds(ids);
  std::vector<uint32_t> expected;
  for (uint32_t id : ids) expected.push_back(SPF::GetReadRequestId(id));
  EXPECT_EQ(received, expected);
  ASSERT_TRUE(PumpUntil([&] { return completions == 1; }));
}

class ReadAllFailures : public ReadAllTest {
 protected:
  void ExpectBrokenAnswersReadAgain(std::vector<std::string> faults);
};

TEST_F(ReadAllFailures, AbortWhileTheDriveAnswersLateGives5101AndNoCompletion) {
  // The connect takes the first requests; a late answer mid-read.
  Connect(Link::kTcp, {"--fault-late=40:1500"});
  qvtest::DialogDriver driver([&](wxDialog* dialog) {
    transfertest::ClickAbort(dialog);
    EXPECT_FALSE(dialog->FindWindow(wxID_ABORT)->IsEnabled());
    EXPECT_EQ(AsTransfer(dialog)->GetMessageText(), wxT("Aborting"));
  });
  EXPECT_EQ(ReadParametersDialog::ExecuteReadAll(frame, doc.get()), 5101);
  doctest::Pump();
  EXPECT_EQ(completions, 0);
  EXPECT_NE(doc->GetState(), InverterDocument::kStateComplete);
}

// Broken answers while later reads wait in the thread's queue: the failed id
// is asked for again after them, and the document still gets every value
// once, in list order, and one completion. Early in the read the replies
// arrive while the dialog opens and wait for its start; later ones are
// taken as they come.
void ReadAllFailures::ExpectBrokenAnswersReadAgain(std::vector<std::string> faults) {
  Connect(Link::kTcp, std::move(faults));
  if (HasFatalFailure()) return;
  EXPECT_EQ(ReadParametersDialog::ExecuteReadAll(frame, doc.get()), 5100);
  ASSERT_TRUE(PumpUntil([&] { return completions == 1; }));
  ExpectEveryIdForwardedInOrder(*doc, received);
  EXPECT_EQ(capture.Count(), 0u) << "one failure of an id asks nothing";
  EXPECT_EQ(doc->GetCommThread()->GetReplyHandler(), doc.get());
}

TEST_F(ReadAllFailures, FailedRepliesWhileTheDialogOpensAreAskedAgainAndEveryValueArrivesOnceInOrder) {
  ExpectBrokenAnswersReadAgain({"--fault-bad-crc=40", "--fault-short=44"});
}

TEST_F(ReadAllFailures, FailedRepliesLateInTheReadAreAskedAgainAndEveryValueArrivesOnceInOrder) {
  ExpectBrokenAnswersReadAgain({"--fault-bad-crc=420", "--fault-short=560"});
}

// One answer comes later than the library waits: the link is closed and
// made again, the read that went unanswered and those queued behind it are
// asked for again, and the read ends with every value and no box. Request
// 150 and 400 fall into the first read-all; 1100 into a second one. (Over
// the pty the drive's one line stays silent while it holds the answer back,
// so only an answer late by less than the four tries of a read is
// survivable there.)
struct LateCase {
  const char* name;
  Link link;
  const char* fault;
  int readAlls;  // read-alls run; the late answer falls into the last one
};

void PrintTo(const LateCase& c, std::ostream* os) { *os << c.name; }

class OneLateAnswer : public ::testing::TestWithParam<LateCase>, protected transfertest::TransferFixture {};

TEST_P(OneLateAnswer, IsDroppedAndTheReadEndsWithEveryValue) {
  Connect(GetParam().link, {GetParam().fault});
  if (HasFatalFailure()) return;
  for (int run = 1; run <= GetParam().readAlls; ++run) {
    received.clear();
    EXPECT_EQ(ReadParametersDialog::ExecuteReadAll(frame, doc.get()), 5100) << "read-all " << run;
    ASSERT_EQ(capture.Count(), 0u) << "read-all " << run << ": " << capture.Messages()[0].message;
    ASSERT_TRUE(PumpUntil([&] { return completions == run; })) << "read-all " << run;
    // What the document read itself before the dialog borrowed its thread
    // is not the dialog's.
    const auto first = std::find(received.begin(), received.end(), SPF::GetReadRequestId(0x20101));
    received.erase(received.begin(), first);
    ExpectEveryIdForwardedInOrder(*doc, received);
  }
  EXPECT_EQ(doc->GetCommThread()->GetReplyHandler(), doc.get());
}

const LateCase kLateCases[] = {
    {"TcpEarlyInTheRead", Link::kTcp, "--fault-late=150:1500", 1},
    {"TcpLateInTheReadAndLongerThanAnyWait", Link::kTcp, "--fault-late=400:6000", 1},
    {"TcpInASecondRead", Link::kTcp, "--fault-late=1100:1500", 2},
    {"PtyEarlyInTheRead", Link::kPty, "--fault-late=150:1500", 1},
};

INSTANTIATE_TEST_SUITE_P(Faults, OneLateAnswer, ::testing::ValuesIn(kLateCases),
                         [](const ::testing::TestParamInfo<LateCase>& info) { return info.param.name; });

TEST_F(ReadAllFailures, NoDocumentGives5115AndAThreadlessOneTheConnectError) {
  EXPECT_EQ(ReadParametersDialog::ExecuteReadAll(frame, nullptr), 5115);
  ZelmorDeviceDocument idle;  // never connected: no thread to lend
  EXPECT_EQ(ReadParametersDialog::ExecuteReadAll(frame, &idle), 5101);
  EXPECT_EQ(capture.Count(), 1u) << "the connect error for the empty address";
}

}  // namespace
