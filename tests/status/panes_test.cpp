// The main window's panes and the registration: each pane holds its content
// under its title, hands a detaching document on to the content, and the
// registry makes the frames, panes and dialogs of the status windows.

#include <gtest/gtest.h>

#include <wx/docview.h>
#include <wx/frame.h>

#include "app/views/mainpanel.h"
#include "qvx/config/qvxwindowconfig.h"
#include <wx/menu.h>
#include "app/startup/windowfactories.h"
#include "status/deviceutilizationpanel.h"
#include "status/errorstatepanel.h"
#include "status/multipumppanel.h"
#include "status/statusframes.h"
#include "status/statusrows.h"
#include "status/statuspanes.h"
#include "status/statuswindows.h"
#include "statustestsupport.h"

namespace {

using statustest::TestDocument;

// Builds the status panes and frames under a plain host frame and checks what they hold, what they
// do when their document is taken away, and which window kinds the registry can create. The
// windows share doc, so the tests detach them with SetDocument(nullptr) before destroying them.
// The access level in app is set before a window is built, since the history part of the error
// window depends on it.
class PanesTest : public ::testing::Test {
 protected:
  PanesTest() {
    host = new wxFrame(nullptr, wxID_ANY, wxT("main"), wxDefaultPosition, wxSize(1000, 700));
    host->Show();
  }
  ~PanesTest() override {
    host->Destroy();
    wxYield();
  }

  // Declared first, so the control items are registered before any pane is built and reset after
  // the other members are gone.
  statustest::ProgramRows rows;
  doctest::AppFixture app;
  qvx::MessageCapture capture;
  TestDocument doc;
  wxFrame* host = nullptr;
};

TEST_F(PanesTest, PanesHoldTheirContentAndPassTheDocumentOn) {
  auto* pump = new MultiPumpMainPanel(host, &doc);
  EXPECT_NE(pump->GetPaneWindow(), pump) << "inside a scrolled window of its own";
  ASSERT_NE(pump->GetContent(), nullptr);
  EXPECT_FALSE(pump->UsesSideBar());
  pump->SetDocument(nullptr);
  EXPECT_EQ(pump->GetContent()->GetDocument(), nullptr);
  pump->Destroy();

  auto* utilization = new DeviceUtilizationMainPanel(host, &doc);
  EXPECT_EQ(utilization->GetPaneWindow(), utilization);
  utilization->SetDocument(nullptr);
  EXPECT_EQ(utilization->GetContent()->GetDocument(), nullptr);
  utilization->Destroy();

  // Level 1 is the level at which ErrorStateFrame drops its history part; the pane has to show it
  // all the same.
  app.level = 1;
  auto* errors = new ErrorStateMainPanel(host, &doc);
  errors->Show();
  EXPECT_TRUE(errors->GetContent()->IsHistoryShown()) << "the pane never hides the history part";
  // Emptied so that the last entry stems from Update and not from building the pane.
  doc.requested.clear();
  errors->Update();
  EXPECT_EQ(doc.requested.back(), ErrorStatePanel::kMarkerId);
  errors->SetDocument(nullptr);
  EXPECT_EQ(errors->GetContent()->GetDocument(), nullptr);
  // Emptied again: after the detach, Update must return without requesting anything.
  doc.requested.clear();
  errors->Update();
  EXPECT_TRUE(doc.requested.empty());
  errors->Destroy();

  // Three parameters from 0x30001 on give the three items counted below.
  for (uint32_t i = 0; i < 3; ++i) doc.SetU(0x30001 + i, i);
  auto* values = new ActualValuesMainPanel(&doc, host);
  EXPECT_TRUE(values->UsesSideBar());
  EXPECT_EQ(values->GetItems().size(), 3u);
  for (app::ControlItemInterface* item : values->GetItems()) {
    EXPECT_EQ(dynamic_cast<status::PlainRow*>(item), nullptr) << "the program's own items";
  }
  EXPECT_EQ(values->GetActualValueColumnCount(), 0u) << "no actual values, no column";
  values->Destroy();
  wxYield();
}

TEST_F(PanesTest, TheRegistryMakesTheStatusWindows) {
  // Clears what the rows member registered, so the queries below see just the entries
  // RegisterStatusWindows adds. kControl is asked for as a kind that it must not claim.
  app::ResetWindowFactories();
  RegisterStatusWindows(app::GetWindowFactories());
  using app::TaskFrameKind;
  for (TaskFrameKind kind : {TaskFrameKind::kActualValues, TaskFrameKind::kDeviceInfo, TaskFrameKind::kErrorState,
                             TaskFrameKind::kDeviceUtilization, TaskFrameKind::kMultiPump}) {
    EXPECT_TRUE(app::HasTaskFrame(kind));
  }
  EXPECT_FALSE(app::HasTaskFrame(TaskFrameKind::kControl));
  for (app::CentrePanelKind kind : {app::CentrePanelKind::kActualValues, app::CentrePanelKind::kErrorState,
                                    app::CentrePanelKind::kDeviceUtilization, app::CentrePanelKind::kMultiPump}) {
    EXPECT_TRUE(app::HasCentrePanel(kind));
  }
  EXPECT_TRUE(app::HasDocumentDialog(app::DocumentDialogKind::kDeleteErrorHistory));
  EXPECT_TRUE(app::HasDocumentDialog(app::DocumentDialogKind::kEthernetipParameterReset));

  InverterDocViewFrame* frame =
      app::CreateTaskFrame(TaskFrameKind::kMultiPump, &doc, nullptr, host, wxT("MultiPump"), wxT("frame"));
  ASSERT_NE(frame, nullptr);
  EXPECT_TRUE(frame->IsKindOf(wxCLASSINFO(MultiPumpFrame)));
  EXPECT_EQ(frame->GetName(), wxT("frame"));
  EXPECT_EQ(frame->GetStatusBar() != nullptr, true);
  // Destroy only queues a frame for deletion, so it lives on until the yield at the end; detaching
  // first means it no longer depends on doc in between.
  frame->SetDocument(nullptr);
  frame->Destroy();

  MainPanel* pane = app::CreateCentrePanel(app::CentrePanelKind::kErrorState, &doc, host, wxT("panel"));
  ASSERT_NE(pane, nullptr);
  EXPECT_TRUE(pane->IsKindOf(wxCLASSINFO(ErrorStateMainPanel)));
  pane->SetDocument(nullptr);
  pane->Destroy();
  wxYield();
}

TEST_F(PanesTest, ErrorFrameBelowLevelTwoDropsTheHistoryOnceAndStoresIt) {
  // The order of the two halves matters: the frame at level 1 must store the history setting as
  // false before the one at level 2 reads it.
  app.level = 1;
  auto* frame = new ErrorStateFrame(&doc, nullptr, host, wxID_ANY, wxT("Error"));
  EXPECT_EQ(frame->GetMenuBar()->FindItem(ErrorStateFrame::kHistoryItemId), nullptr) << "no History item";
  EXPECT_FALSE(frame->IsShowingHistory());
  EXPECT_FALSE(frame->GetContent()->IsHistoryShown());
  EXPECT_EQ(frame->GetRefreshControl(), nullptr) << "a file document has no refresh control";
  frame->SetDocument(nullptr);
  // delete runs the destructor at once, where Destroy would wait for the event loop, so the first
  // frame is completely gone before the second is built.
  delete frame;
  // Level 2 has the History item again, so an unticked item can now come from the stored setting
  // alone.
  app.level = 2;
  auto* again = new ErrorStateFrame(&doc, nullptr, host, wxID_ANY, wxT("Error"));
  EXPECT_FALSE(again->IsShowingHistory()) << "stored back as false";
  EXPECT_FALSE(again->GetMenuBar()->IsChecked(ErrorStateFrame::kHistoryItemId));
  again->SetDocument(nullptr);
  delete again;
}

}  // namespace
