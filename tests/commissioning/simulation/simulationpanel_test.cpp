// The simulation pane as a real window: its columns of simulation values on
// a document filled by the test (or the line saying there are none), its
// buttons against the simulated drive in a main window, clicked with the
// mouse, what it shows of the simulated drive, which has no simulation
// values, and the drive emulator's values over TCP.

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/frame.h>
#include <wx/sizer.h>
#include <wx/uiaction.h>

#include <vector>

#include "../../mainframe/mainframetestsupport.h"
#include "app/startup/windowfactories.h"
#include "commissioning/commissioningwindows.h"
#include "commissioning/simulation/simulationpanel.h"
#include "controls/controlswindows.h"
#include "documents/emulateddrive.h"
#include "documents/zelmor/zelmordocument.h"
#include "link/threads/zelmorevents.h"
#include "link/simulator/zelmorsimulator.h"
#include "model/parameterkeys.h"
#include "qvx/values/qvxpropertymap.h"

namespace {

using mftest::Pump;
using mftest::PumpUntil;

// A document without connection whose group-34 values the test makes.
class SimulationValuesDocument : public ZelmorDocument {
 public:
  void AddSimulationValues(size_t count) {
    for (uint32_t i = 0; i < count; ++i) {
      const uint32_t id = 0x220000 + i;
      Values().qvx::ParameterObjectVector::CreateObject(id, nullptr);
      Values().SetProperty(id, qvx::pkey::kValue, qv::TypedValue(static_cast<double>(i)), qvx::kSetAssign, nullptr);
    }
  }
};

// A light stand-in for the control items: a small window that keeps its id.
class StubItem : public wxPanel, public app::ControlItemInterface {
 public:
  StubItem(wxWindow* parent, uint32_t id) : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxSize(120, 4)), id_(id) {}
  wxWindow* GetItemWindow() override { return this; }
  qvx::PropertyMap& GetProperties() override { return properties_; }
  void RequestValue() override {}
  void SetDocument(InverterDocument*) override {}
  bool IsSelectable() const override { return true; }
  void DrawDottedFrame() override {}
  void DrawSolidFrame() override {}
  bool IsDragging() const override { return false; }
  void StartDrag() override {}
  uint32_t ParameterId() const { return id_; }

 private:
  uint32_t id_;
  qvx::PropertyMap properties_;
};

// The ids of the stub items in each column of the pane's item row.
std::vector<std::vector<uint32_t>> ColumnIds(SimulationMainPanel* pane) {
  std::vector<std::vector<uint32_t>> columns;
  wxSizer* main = pane->GetSizer();
  wxSizer* row = main->GetItem(main->GetItemCount() - 1)->GetSizer();
  for (wxSizerItem* column : row->GetChildren()) {
    std::vector<uint32_t> ids;
    for (wxSizerItem* item : column->GetSizer()->GetChildren()) {
      ids.push_back(static_cast<StubItem*>(item->GetWindow())->ParameterId());
    }
    columns.push_back(ids);
  }
  return columns;
}

class SimulationPaneColumns : public testing::Test {
 protected:
  SimulationPaneColumns() {
    app::ResetWindowFactories();
    app::GetWindowFactories().controlItemForParameter =
        [](uint32_t id, InverterDocument*, const qvx::PropertyMap&, wxWindow* parent, int, const wxPoint&,
           const wxSize&, long, const wxString&) -> app::ControlItemInterface* { return new StubItem(parent, id); };
    frame_ = new wxFrame(nullptr, wxID_ANY, wxT("simulation pane"), wxDefaultPosition, wxSize(900, 600));
  }
  ~SimulationPaneColumns() override {
    frame_->Destroy();
    Pump(20);
    app::ResetWindowFactories();
  }
  wxFrame* frame_;
};

TEST_F(SimulationPaneColumns, FiveHundredValuesMakeOneColumnAndTheNextStartsAnother) {
  struct Case {
    size_t values;
    std::vector<size_t> columns;
  };
  for (const Case& c : {Case{0, {}}, Case{1, {1}}, Case{500, {500}}, Case{501, {500, 1}}, Case{1001, {500, 500, 1}}}) {
    SCOPED_TRACE(c.values);
    SimulationValuesDocument document;
    document.AddSimulationValues(c.values);
    auto* pane = new SimulationMainPanel(frame_, &document);
    EXPECT_TRUE(pane->UsesSideBar());
    EXPECT_EQ(pane->GetColumnCount(), c.columns.size());
    const auto columns = ColumnIds(pane);
    std::vector<size_t> sizes;
    for (const auto& column : columns) sizes.push_back(column.size());
    EXPECT_EQ(sizes, c.columns);
    // In the document's order, column by column.
    uint32_t expected = 0x220000;
    for (const auto& column : columns) {
      for (uint32_t id : column) EXPECT_EQ(id, expected++);
    }
    EXPECT_EQ(pane->GetItems().size(), c.values);
    // Without values the pane says so.
    ASSERT_EQ(pane->GetNote() != nullptr, c.values == 0);
    if (c.values == 0) {
      EXPECT_EQ(pane->GetNote()->GetLabel(), wxT("This drive reports no simulation values."));
    }
    // The buttons are there in every case, disabled without a thread.
    ASSERT_NE(pane->GetSimulationPanel(), nullptr);
    EXPECT_EQ(pane->GetSimulationPanel()->GetInitButton()->GetLabel(), wxT("&Init"));
    EXPECT_EQ(pane->GetSimulationPanel()->GetResetButton()->GetLabel(), wxT("&Reset"));
    EXPECT_FALSE(pane->GetSimulationPanel()->GetInitButton()->IsEnabled());
    EXPECT_FALSE(pane->GetSimulationPanel()->GetResetButton()->IsEnabled());
    pane->Destroy();
  }
}

TEST_F(SimulationPaneColumns, AValueTheUserMayNotReadIsLeftOut) {
  SimulationValuesDocument document;
  document.AddSimulationValues(3);
  document.Values().SetProperty(0x220001, qvx::pkey::kPwlRd, qv::TypedValue(5L), qvx::kSetAssign, nullptr);
  auto* pane = new SimulationMainPanel(frame_, &document);
  EXPECT_EQ(ColumnIds(pane), (std::vector<std::vector<uint32_t>>{{0x220000, 0x220002}}));
  pane->Destroy();
}

// The pane in the main window of a simulator document, made through the
// registration as the program makes it.
class SimulationPaneOnTheSimulatedDrive : public mftest::MainFrameTest {
 protected:
  SimulationPaneOnTheSimulatedDrive() {
    ZelmorSimulator::Get();
    app::ResetWindowFactories();
    RegisterCommissioningWindows(app::GetWindowFactories());
  }
  ~SimulationPaneOnTheSimulatedDrive() override { app::ResetWindowFactories(); }

  static SimulationPanel* FindSimulationPanel(wxWindow* window) {
    if (auto* panel = dynamic_cast<SimulationPanel*>(window)) return panel;
    for (wxWindow* child : window->GetChildren()) {
      if (SimulationPanel* found = FindSimulationPanel(child)) return found;
    }
    return nullptr;
  }

  static void Click(wxButton* button) {
    wxUIActionSimulator mouse;
    mouse.MouseMove(button->GetScreenRect().GetPosition() + button->GetSize() / 2);
    Pump(50);
    mouse.MouseClick();
  }
};

TEST_F(SimulationPaneOnTheSimulatedDrive, InitAndResetReachTheDriveAndTheButtonsFollowTheThread) {
  app::MainFrame* frame = StartWindow();
  auto* document = dynamic_cast<InverterDocument*>(manager_->CreateDocument(wxT("simulator.spf:"), wxDOC_SILENT));
  ASSERT_NE(document, nullptr);
  ASSERT_TRUE(PumpUntil([&] { return document->GetState() == InverterDocument::kStateComplete; }, 60));
  frame = WindowOf(document);
  ASSERT_NE(frame, nullptr);
  frame->Raise();
  // A few simulation values, shown by the program's own control items.
  RegisterControlsWindows(app::GetWindowFactories());
  const struct {
    uint32_t id;
    const wchar_t* label;
    const wchar_t* unit;
    double value;
  } values[] = {{0x220001, L"Load torque", L"Nm", 12.5}, {0x220002, L"Inertia", L"kgm\u00b2", 0.04},
                {0x220003, L"Friction", L"%", 2}};
  for (const auto& v : values) {
    document->GetParameterVector()->qvx::ParameterObjectVector::CreateObject(v.id, nullptr);
    document->GetParameterVector()->SetProperty(v.id, qvx::pkey::kLabel, qv::TypedValue(std::wstring(v.label)), qvx::kSetAssign,
                                   nullptr);
    document->GetParameterVector()->SetProperty(v.id, qvx::pkey::kUnit, qv::TypedValue(std::wstring(v.unit)), qvx::kSetAssign,
                                   nullptr);
    document->GetParameterVector()->SetProperty(v.id, qvx::pkey::kValue, qv::TypedValue(v.value), qvx::kSetAssign, nullptr);
  }
  frame->ShowSimulationPane();
  Pump(300);
  SimulationPanel* panel = FindSimulationPanel(frame);
  ASSERT_NE(panel, nullptr);
  auto* pane = dynamic_cast<SimulationMainPanel*>(panel->GetParent());
  ASSERT_NE(pane, nullptr);
  EXPECT_EQ(pane->GetColumnCount(), 1u);
  EXPECT_EQ(pane->GetItems().size(), 3u);
  ASSERT_TRUE(PumpUntil([&] { return panel->GetInitButton()->IsEnabled(); }, 10));
  EXPECT_TRUE(panel->GetResetButton()->IsEnabled());
  mftest::Screenshot("simulation_pane");

  // The replies come to the panel, which shows nothing of them; the test
  // listens beside it.
  std::vector<int> initStatus;
  std::vector<int> resetStatus;
  panel->Bind(zelmorEVT_INIT_SIMULATION_REPLY,
              [&](ZelmorInitSimulationReplyWxEvent& event) { initStatus.push_back(static_cast<int>(event.GetStatus())); });
  panel->Bind(zelmorEVT_RESET_SIMULATION_REPLY,
              [&](ZelmorResetSimulationReplyWxEvent& event) { resetStatus.push_back(static_cast<int>(event.GetStatus())); });
  Click(panel->GetInitButton());
  ASSERT_TRUE(PumpUntil([&] { return !initStatus.empty(); }, 30));
  EXPECT_EQ(initStatus, std::vector<int>{0});
  EXPECT_TRUE(resetStatus.empty());
  Click(panel->GetResetButton());
  ASSERT_TRUE(PumpUntil([&] { return !resetStatus.empty(); }, 30));
  EXPECT_EQ(resetStatus, std::vector<int>{0});
  EXPECT_EQ(initStatus.size(), 1u);
  // The simulated drive keeps running its model through both.
  EXPECT_TRUE(ZelmorSimulator::Get().IsTimerRunning());

  // Without the thread both buttons go grey at the next tick, and come back
  // with a new one.
  document->CloseCommThread(50, 50);
  ASSERT_FALSE(document->HasCommThread());
  EXPECT_TRUE(PumpUntil([&] { return !panel->GetInitButton()->IsEnabled(); }, 10));
  EXPECT_FALSE(panel->GetResetButton()->IsEnabled());
  ASSERT_TRUE(document->StartCommunication());
  EXPECT_TRUE(PumpUntil([&] { return panel->GetInitButton()->IsEnabled(); }, 10));
  EXPECT_TRUE(panel->GetResetButton()->IsEnabled());
}

// On the simulated drive, whose link answers no simulation value, the pane
// says so in place of values; the emulator's drive reports its own four,
// read at connect, and the pane shows them.
TEST_F(SimulationPaneOnTheSimulatedDrive, ShowsTheDrivesSimulationValuesOrSaysItHasNone) {
  RegisterControlsWindows(app::GetWindowFactories());
  doctest::Drive emulator;
  ASSERT_TRUE(emulator.Start(doctest::Link::kTcp));
  const struct {
    wxString address;
    size_t values;
    const wchar_t* note;
  } drives[] = {
      {wxT("simulator.spf:"), 0,
       L"The simulated drive reports no simulation values.\nInit and Reset are accepted and change nothing."},
      {emulator.Address(), 4, nullptr},
  };
  for (const auto& drive : drives) {
    SCOPED_TRACE(drive.address.ToStdString());
    StartWindow();
    auto* document = dynamic_cast<InverterDocument*>(manager_->CreateDocument(drive.address, wxDOC_SILENT));
    ASSERT_NE(document, nullptr);
    ASSERT_TRUE(PumpUntil([&] { return document->GetState() == InverterDocument::kStateComplete; }, 60));
    app::MainFrame* frame = WindowOf(document);
    ASSERT_NE(frame, nullptr);
    frame->Raise();
    frame->ShowSimulationPane();
    Pump(500);
    SimulationPanel* panel = FindSimulationPanel(frame);
    ASSERT_NE(panel, nullptr);
    auto* pane = dynamic_cast<SimulationMainPanel*>(panel->GetParent());
    ASSERT_NE(pane, nullptr);
    EXPECT_EQ(pane->GetItems().size(), drive.values);
    if (drive.note != nullptr) {
      ASSERT_NE(pane->GetNote(), nullptr);
      EXPECT_EQ(pane->GetNote()->GetLabel(), wxString(drive.note));
      EXPECT_TRUE(pane->GetNote()->IsShownOnScreen());
      mftest::Screenshot("simulation_pane_simulator");
    } else {
      EXPECT_EQ(pane->GetNote(), nullptr);
      // The simulated frequency and load (tables 213 and 214) as the drive holds them.
      EXPECT_DOUBLE_EQ(document->GetParameterPropertyDouble(0x2200D5, qvx::pkey::kValue, 0.0), 50.0);
      EXPECT_DOUBLE_EQ(document->GetParameterPropertyDouble(0x2200D6, qvx::pkey::kValue, 0.0), 1.0);
      EXPECT_EQ(document->GetParameterLabel(0x2200D5), wxT("Simulated frequency"));
      mftest::Screenshot("simulation_pane_emulator");
    }
    EXPECT_TRUE(messages.empty()) << messages.front();
    CloseEverything();
  }
}

}  // namespace
