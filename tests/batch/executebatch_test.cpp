// The batch run inside a real main window, attended (no batch switch): a job
// runs every step whatever the ones before gave, shows its log pane while it
// runs and removes it at the end; without a job nothing happens.

#include <gtest/gtest.h>

#include "mainframe/mainframetestsupport.h"
#include "qvx/text/qvxlog.h"

namespace {

class ExecuteBatchTest : public mftest::MainFrameTest {};

TEST_F(ExecuteBatchTest, WithoutAJobNothingHappens) {
  app::MainFrame* frame = StartWindow();
  const size_t lines = qvx::Log::GetLines().size();
  frame->ExecuteBatch();
  EXPECT_NE(frame->GetCenterPaneName(), wxT("Log"));
  EXPECT_EQ(qvx::Log::GetLines().size(), lines);
  EXPECT_TRUE(messages.empty());
}

TEST_F(ExecuteBatchTest, AnAttendedRunGoesOnAfterAFailureAndRemovesItsPane) {
  app::MainFrame* frame = app::MainFrame::GetOrCreate(manager_.get());
  app::BatchJob job;
  for (const wxChar* file : {wxT("t.txt"), wxT("missing.zel"), wxT("u.doc")}) job.downloadFiles.push_back(file);
  frame->SetBatchJob(&job);
  // The pane shows while the steps run: the first step's message sees it.
  wxString paneDuringRun;
  qvx::SetMessageHandler([&](const qvx::MessageRequest& request) {
    if (paneDuringRun.empty()) paneDuringRun = frame->GetCenterPaneName();
    messages.push_back(request.message);
    return static_cast<int>(wxID_OK);
  });
  frame->Show();
  mftest::PumpUntil([&] { return frame->GetBatchJob() == nullptr; });
  EXPECT_EQ(paneDuringRun, wxT("Log"));
  // The missing device file reports its file error, then both unknown kinds
  // follow, in command-line order.
  ASSERT_EQ(messages.size(), 3u) << (messages.empty() ? wxString() : messages[0]);
  EXPECT_NE(messages[0].Find(wxT("missing.zel")), wxNOT_FOUND) << messages[0];
  EXPECT_EQ(messages[1], wxT("E132 Invalid file type. File 't.txt' not downloaded!"));
  EXPECT_EQ(messages[2], wxT("E132 Invalid file type. File 'u.doc' not downloaded!"));
  EXPECT_NE(frame->GetCenterPaneName(), wxT("Log"));
  const wxArrayString log = qvx::Log::GetLines();
  EXPECT_NE(log.Index(wxT("File download: 'missing.zel'")), wxNOT_FOUND);
  EXPECT_EQ(log.Index(wxT("Switch to batch mode")), wxNOT_FOUND);
}

}  // namespace
