// The oscilloscope control panel the task bar takes while the centre pane
// shows the oscilloscope diagram, with the oscilloscope library's own
// windows registered: the online panel for a drive, one panel only however
// often the pane is shown, its oscilloscope group opened with it, and no
// panel and a collapsed group once the diagram moved to a frame; on the
// simulated drive its first channel is a value the drive's model gives.

#include "app/sidebar/taskbarpanel.h"
#include "widgets/bars/taskbar.h"
#include "app/startup/windowfactories.h"
#include "documents/inverterdocument.h"
#include "link/simulator/zelmorsimulator.h"
#include "mainframetestsupport.h"
#include "model/parameterkeys.h"
#include "scope/pc/oscilloscopecontrolpanel.h"
#include "scope/pc/oscilloscopecontrolpanelonline.h"
#include "scope/scopewindows.h"
#include "qvx/text/qvxrestext.h"
#include "widgets/values/choicectrl.h"

namespace {

using app::MainFrame;
using mftest::Pump;

class ScopeControlPanelTest : public mftest::MainFrameTest {
 protected:
  ScopeControlPanelTest() {
    ZelmorSimulator::Get();
    app::ResetWindowFactories();
    RegisterScopeWindows(app::GetWindowFactories());
  }
  ~ScopeControlPanelTest() override { app::ResetWindowFactories(); }
  // The first main window, on the simulated drive; null when it did not open.
  InverterDocument* OpenSimulatedDrive(MainFrame*& frame) {
    frame = StartWindow();
    frame->SetSize(1270, 900);
    if (manager_->CreateDocument(wxT("simulator.spf:"), wxDOC_SILENT) == nullptr) return nullptr;
    Pump(300);
    return frame->GetDocument();
  }
};

TEST_F(ScopeControlPanelTest, TheScopePaneBringsOneOnlineControlPanelIntoTheTaskBar) {
  MainFrame* frame = nullptr;
  InverterDocument* doc = OpenSimulatedDrive(frame);
  ASSERT_NE(doc, nullptr);
  ASSERT_TRUE(doc->IsDevice());
  app::TaskBarPanel* taskBar = frame->GetTaskBarPanel();
  ASSERT_NE(taskBar, nullptr);
  EXPECT_EQ(taskBar->GetControlPanel(), nullptr);

  frame->RunCommandText(wxT("scopepanel()"));
  Pump(300);
  ASSERT_TRUE(frame->IsScopeDiagramShown());
  wxWindow* panel = taskBar->GetControlPanel();
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(panel->GetName(), "OscilloscopeControlPanelOnline");
  EXPECT_EQ(panel->GetParent(), taskBar);
  EXPECT_TRUE(panel->IsShown());
  // The oscilloscope group is the open one.
  const int scopeGroup = taskBar->GetGroupNumber(app::TaskBarPanel::kIdScope);
  ASSERT_NE(scopeGroup, 0);
  qvx::TaskBarItem* group = taskBar->GetTaskBar()->FindGroup(scopeGroup);
  ASSERT_NE(group, nullptr);
  EXPECT_TRUE(group->IsExpanded());
  EXPECT_EQ(taskBar->GetTaskBar()->GetSelectedGroupId(), scopeGroup);
  mftest::Screenshot("scope-control-panel");

  // Shown again: the pane is made anew and so is its panel, still one.
  frame->RunCommandText(wxT("scopepanel()"));
  Pump(200);
  ASSERT_NE(taskBar->GetControlPanel(), nullptr);
  int panels = 0;
  for (wxWindow* child : taskBar->GetChildren()) {
    if (child->GetName().StartsWith(wxT("OscilloscopeControlPanel"))) ++panels;
  }
  EXPECT_EQ(panels, 1);
  frame->ShowScopeControlPanel();
  EXPECT_EQ(taskBar->GetControlPanel()->GetName(), "OscilloscopeControlPanelOnline");

  // The oscilloscope's own frame takes over: the centre goes empty and the
  // task bar drops the panel.
  wxCommandEvent view(wxEVT_MENU, MainFrame::kIdOscilloscope);
  frame->ProcessWindowEvent(view);
  Pump(300);
  EXPECT_FALSE(frame->IsScopeDiagramShown());
  EXPECT_EQ(taskBar->GetControlPanel(), nullptr);
  EXPECT_FALSE(group->IsExpanded()) << "the oscilloscope group collapses";
  EXPECT_NE(doc->FindView(wxT("oscilOnline")), nullptr) << "the frame shows the oscilloscope";
  frame->ShowScopeControlPanel();
  EXPECT_EQ(taskBar->GetControlPanel(), nullptr) << "no diagram, no panel";
  EXPECT_TRUE(messages.empty()) << messages.front();
}

// On the simulated drive, a fresh oscilloscope's first two channels are the
// frequency after the ramp and the motor current, as on a drive read over
// the link, and the first one moves with the drive's demonstration run.
TEST_F(ScopeControlPanelTest, OnTheSimulatedDriveTheFirstChannelIsTheFrequencyAfterTheRampAndItMoves) {
  MainFrame* frame = nullptr;
  InverterDocument* doc = OpenSimulatedDrive(frame);
  ASSERT_NE(doc, nullptr);
  frame->RunCommandText(wxT("scopepanel()"));
  Pump(300);
  auto* panel = dynamic_cast<OscilloscopeControlPanel*>(frame->GetTaskBarPanel()->GetControlPanel());
  ASSERT_NE(panel, nullptr);
  ASSERT_GE(panel->GetChannelControls().size(), 2u);
  EXPECT_EQ(panel->GetChannelControls()[0].signalChoice->GetShownText(), wxT("Frequency after ramp"));
  EXPECT_EQ(panel->GetChannelControls()[1].signalChoice->GetShownText(), wxT("Motor current"));
  EXPECT_TRUE(mftest::PumpUntil([&] {
    doc->RequestParameter(0x60068);
    Pump(100);
    return doc->GetParameterPropertyDouble(0x60068, qvx::pkey::kValue, 0.0) != 0.0;
  }, 30)) << "the frequency after the ramp stays 0";
  // Its powers in watts, as the model computes them; its output frequency's
  // range reaches the reverse run of its demonstration cycle (-50 Hz).
  EXPECT_EQ(doc->GetParameterUnitText(0x60061, qvx::pkey::kValue), wxT("W"));
  EXPECT_EQ(doc->GetParameterPropertyDouble(0x60049, qvx::pkey::kScaleLo, 0.0), -50.0);
  EXPECT_TRUE(messages.empty()) << messages.front();
}

}  // namespace

namespace {

// At the first-run size, in English and German, the control panel's Start
// button lies inside the task bar's scrolled area, whose scroll bar shows,
// and scrolled to, it lies whole in the task bar's visible part.
TEST_F(ScopeControlPanelTest, AtTheFirstRunSizeTheStartButtonIsReachable) {
  for (const wxString& language : {wxString(wxT("en_US")), wxString(wxT("de_DE"))}) {
    SCOPED_TRACE(language);
    ASSERT_TRUE(qvx::ResText::LoadTexts(language, nullptr));
    MainFrame* frame = StartWindow();
    frame->SetSize(1000, 700);
    ASSERT_NE(manager_->CreateDocument(wxT("simulator.spf:"), wxDOC_SILENT), nullptr);
    Pump(300);
    frame->RunCommandText(wxT("scopepanel()"));
    Pump(400);
    app::TaskBarPanel* taskBar = frame->GetTaskBarPanel();
    ASSERT_NE(taskBar, nullptr);
    wxWindow* panel = taskBar->GetControlPanel();
    ASSERT_NE(panel, nullptr);
    wxWindow* start = panel->FindWindow(OscilloscopeControlPanelOnline::kStartButtonId);
    ASSERT_NE(start, nullptr);
    EXPECT_TRUE(start->IsShown());
    const wxRect virtualArea(wxPoint(0, 0), taskBar->GetVirtualSize());
    const wxRect inArea(taskBar->CalcUnscrolledPosition(taskBar->ScreenToClient(start->GetScreenPosition())),
                        start->GetSize());
    EXPECT_TRUE(virtualArea.Contains(inArea)) << "at " << inArea.y << ".." << inArea.GetBottom() << " of "
                                              << virtualArea.height;
    if (virtualArea.height > taskBar->GetClientSize().y) {
      EXPECT_TRUE(taskBar->HasScrollbar(wxVERTICAL));
    }
    int unit = 1;
    taskBar->GetScrollPixelsPerUnit(nullptr, &unit);
    taskBar->Scroll(-1, std::max(0, inArea.GetBottom() - taskBar->GetClientSize().y + 10) / std::max(1, unit) + 1);
    Pump(100);
    const wxRect visible(taskBar->ClientToScreen(wxPoint(0, 0)), taskBar->GetClientSize());
    EXPECT_TRUE(visible.Contains(start->GetScreenRect()))
        << "scrolled: the button at " << start->GetScreenRect().y << ".." << start->GetScreenRect().GetBottom()
        << ", the task bar shows " << visible.y << ".." << visible.GetBottom();
    CloseEverything();
  }
  ASSERT_TRUE(qvx::ResText::LoadTexts(wxT("en_US"), nullptr));
}

}  // namespace
