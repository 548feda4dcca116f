// The main window follows its document's states: 5 the connecting pane,
// 7 an empty centre pane, 10 the full layout; against the drive emulator
// over TCP (opened through the document manager, as the connect command
// does) and the simulated drive. The state poll asks for the drive state
// once a second.

#include <wx/checkbox.h>
#include <wx/textctrl.h>
#include <wx/toolbar.h>

#include <algorithm>
#include <cstdlib>
#include <map>

#include "app/mainframe/connectingpanel.h"
#include "documents/zelmor/zelmordevicedocument.h"
#include "documents/zelmor/zelmorfiledocuments.h"
#include "documents/emulateddrive.h"
#include "link/simulator/zelmorsimulator.h"
#include "mainframetestsupport.h"
#include "qvx/text/qvxrestext.h"
#include "widgets/bars/statusbar.h"
#include "support/screenshot.h"

namespace {

using app::MainFrame;
using mftest::MainFrames;
using mftest::Pump;
using mftest::Screenshot;
using mftest::ShowsConnected;
using mftest::PumpUntil;
using mftest::ToolIds;

// What the main window showed after the updates of its document: a view
// added after the main view is told after it.
struct Seen {
  int state;
  wxString pane;
  bool toolBar;
  bool selectionMenu;
};

class RecordingView : public wxView {
 public:
  void OnDraw(wxDC*) override {}
  void OnUpdate(wxView*, wxObject*) override {
    auto* doc = dynamic_cast<InverterDocument*>(GetDocument());
    MainFrame* frame = nullptr;
    for (MainFrame* f : MainFrames()) {
      if (f->qvx::DocFrame::GetDocument() == doc) frame = f;
    }
    if (doc == nullptr || frame == nullptr) return;
    Seen s{doc->GetState(), frame->GetCenterPaneName(), frame->GetToolBar() != nullptr,
           frame->GetMenuBar()->FindMenu(wxT("Selection")) != wxNOT_FOUND};
    // The last look at each state and pane counts: building the layout
    // updates the views once more from inside.
    if (!seen.empty() && seen.back().state == s.state && seen.back().pane == s.pane) {
      seen.back() = s;
    } else {
      seen.push_back(s);
    }
  }
  std::vector<Seen> seen;
};

const Seen* Find(const std::vector<Seen>& seen, int state) {
  for (const Seen& s : seen) {
    if (s.state == state) return &s;
  }
  return nullptr;
}

class StatesTest : public mftest::MainFrameTest {
 protected:
  StatesTest() { ZelmorSimulator::Get(); }
};

TEST_F(StatesTest, TheEmulatorOverTcpShowsConnectingEmptyAndFullLayouts) {
  doctest::Drive drive;
  ASSERT_TRUE(drive.Start(doctest::Link::kTcp));
  MainFrame* start = StartWindow();
  // The recorder joins the document's views before it opens.
  auto* recorder = new RecordingView;
  wxDocument* document = manager_->CreateDocument(drive.Address(), wxDOC_SILENT);
  ASSERT_NE(document, nullptr);
  recorder->SetDocument(document);
  auto* doc = dynamic_cast<InverterDocument*>(document);
  ASSERT_NE(doc, nullptr);
  EXPECT_EQ(WindowOf(document), start) << "the free start-up window takes the document";
  // Connecting until the drive's answer is handled on the event loop.
  EXPECT_EQ(doc->GetState(), InverterDocument::kStateConnecting);
  EXPECT_EQ(start->GetCenterPaneName(), "Connect");
  ASSERT_TRUE(PumpUntil([&] { return doc->GetState() == InverterDocument::kStateComplete; }, 60));
  Pump(300);
  Screenshot("mainframe-emulator");

  // The connecting state came before the recorder; the window showed its pane.
  MainFrame* frame = WindowOf(document);
  ASSERT_EQ(frame, start);
  const Seen* connected = Find(recorder->seen, InverterDocument::kStateConnected);
  ASSERT_NE(connected, nullptr);
  EXPECT_EQ(connected->pane, "Schematic");
  EXPECT_FALSE(connected->toolBar);
  EXPECT_FALSE(connected->selectionMenu);
  const Seen* complete = Find(recorder->seen, InverterDocument::kStateComplete);
  ASSERT_NE(complete, nullptr);
  EXPECT_EQ(complete->pane, "Schematic");
  EXPECT_TRUE(complete->toolBar);
  EXPECT_TRUE(complete->selectionMenu);
  EXPECT_TRUE(ShowsConnected(frame->GetMainStatusBar()));
  EXPECT_NE(frame->GetMainStatusBar()->FindTextField(MainFrame::kFieldDriveState), nullptr);
  const std::vector<int> tools = ToolIds(frame->GetToolBar());
  const int expected[] = {wxID_OPEN, wxID_SAVE, MainFrame::kIdConnect, MainFrame::kIdWriteValues,
                          MainFrame::kIdReadAll, -MainFrame::kIdRefresh, -MainFrame::kIdAutoWriteCheck};
  for (int id : expected) {
    EXPECT_NE(std::find(tools.begin(), tools.end(), id), tools.end()) << id;
  }
  EXPECT_TRUE(messages.empty()) << messages.front();
}

TEST_F(StatesTest, TheSimulatorAddressOpensADocumentConnectedToTheSimulatedDrive) {
  MainFrame* start = StartWindow();
  wxDocument* document = manager_->CreateDocument(wxT("simulator.spf:"), wxDOC_SILENT);
  ASSERT_NE(document, nullptr);
  auto* doc = dynamic_cast<ZelmorDeviceDocument*>(document);
  ASSERT_NE(doc, nullptr);
  EXPECT_TRUE(doc->IsSimulator());
  EXPECT_EQ(WindowOf(document), start);
  // The parameter set is complete at once; the simulated drive answers live values.
  EXPECT_EQ(doc->GetState(), InverterDocument::kStateComplete);
  EXPECT_TRUE(doc->GetFilename().empty()) << "the shipped file is never saved back";
  ASSERT_TRUE(PumpUntil([&] { return doc->IsDeviceConnected(); }, 20));
  doc->UpdateAllViews();
  Pump(300);
  EXPECT_EQ(start->GetCenterPaneName(), "Schematic");
  ASSERT_NE(start->GetToolBar(), nullptr);
  EXPECT_TRUE(ShowsConnected(start->GetMainStatusBar()));
  EXPECT_TRUE(doc->HasParameter(0x20001)) << "the drive's parameters were read from the simulated drive";
  EXPECT_TRUE(messages.empty()) << messages.front();
  Screenshot("mainframe-simulator-address");
}

TEST_F(StatesTest, TheConnectingPaneNamesThePortOrTheAddress) {
  const struct {
    const wxChar* address;
    const wxChar* message;
  } cases[] = {
      {wxT("tcp.spf:?192.168.7.9"), wxT("Trying to connect to 'Inverter' device with IP address '192.168.7.9' ...")},
      {wxT("serial.spf:COM4"), wxT("Trying to connect to 'Inverter' device on port 'COM4' ...")},
      {wxT("serial.spf:COM4[2]"), wxT("Trying to connect to 'Inverter' device on port 'COM4[2]' ...")},
  };
  qvx::ResText::LoadBrandDefaults();
  MainFrame* frame = StartWindow();
  for (const auto& c : cases) {
    ZelmorDeviceDocument doc;
    doc.SetDevicePort(DevicePort::Parse(c.address));
    frame->SetDocument(&doc);
    doc.SetConnectionState(InverterDocument::kStateConnecting);
    frame->UpdateFromDocument();
    EXPECT_EQ(frame->GetCenterPaneName(), "Connect") << c.address;
    auto* pane = dynamic_cast<MainPanelConnect*>(frame->GetCenterPanel());
    ASSERT_NE(pane, nullptr);
    EXPECT_EQ(pane->GetMessage(), c.message);
    // Docked is its scrolled window, with the panel in the middle.
    EXPECT_EQ(frame->GetCenterWindow(), pane->GetParent());
    frame->UpdateFromDocument();
    EXPECT_EQ(frame->GetCenterPanel(), pane) << "the same state twice changes no pane";
    Screenshot("mainframe-connecting");
    frame->SetDocument(nullptr);
  }
  // Without a document only the title.
  MainPanelConnect bare(nullptr, frame, wxT("panel"));
  EXPECT_TRUE(bare.GetMessage().empty());
}

// A simulated-drive document that counts the reads it is asked for.
class CountingDocument : public ZelmorDeviceDocument {
 public:
  bool RequestParameter(uint32_t id) override {
    ++requests[id];
    return ZelmorDeviceDocument::RequestParameter(id);
  }
  std::map<uint32_t, int> requests;
};

// The simulated drive as the program shows it: a device document of the
// main family whose parameters are a file's, connected to the simulated
// drive for its live values, with its main view in the main window.
CountingDocument* OpenSimulatedDrive(wxDocManager* manager) {
  auto* doc = new CountingDocument;
  wxDocTemplate* deviceTemplate = nullptr;
  for (wxObject* object : manager->GetTemplates()) {
    auto* t = static_cast<wxDocTemplate*>(object);
    if (t->GetDocClassInfo() == wxCLASSINFO(ZelmorDeviceDocument)) deviceTemplate = t;
  }
  EXPECT_NE(deviceTemplate, nullptr);
  doc->SetDocumentTemplate(deviceTemplate);
  doc->SetDevicePort(DevicePort::Parse(wxT("simulator.spf:")));
  for (uint32_t id : {0x20001u, 0x60049u, 0x70058u, 0xB0000u, 0xD0001u}) doc->Values().CreateObject(id, nullptr);
  manager->AddDocument(doc);
  EXPECT_NE(deviceTemplate->CreateView(doc), nullptr);
  ZelmorSimulator::Get().Start();
  doc->SetDataComplete();
  EXPECT_TRUE(doc->StartCommunication());
  doc->UpdateAllViews();
  EXPECT_TRUE(PumpUntil([&] { return doc->IsDeviceConnected(); }, 20));
  doc->UpdateAllViews();
  Pump(200);
  return doc;
}

TEST_F(StatesTest, TheSimulatedDriveGetsTheFullLayoutAndItsStateIsPolledEverySecond) {
  MainFrame* frame = StartWindow();
  CountingDocument* doc = OpenSimulatedDrive(manager_.get());
  EXPECT_EQ(WindowOf(doc), frame);
  EXPECT_EQ(frame->GetCenterPaneName(), "Schematic");
  ASSERT_NE(frame->GetToolBar(), nullptr);
  EXPECT_TRUE(ShowsConnected(frame->GetMainStatusBar()));
  Screenshot("mainframe-simulator");
  if (!qvtest::ScreenshotFolder().empty()) {
    // Wide enough for the whole tool bar with its controls.
    frame->SetSize(1270, 700);
    Screenshot("mainframe-simulator-wide");
    frame->SetSize(1000, 700);
  }

  doc->requests.clear();
  Pump(3300);
  EXPECT_GE(doc->requests[InverterDocument::kIdDriveState], 3);
  EXPECT_LE(doc->requests[InverterDocument::kIdDriveState], 4);
  EXPECT_EQ(doc->requests.count(0x700C2), 0u) << "the active data set only when the document has it";
  doc->Values().CreateObject(0x700C2, nullptr);
  Pump(1200);
  EXPECT_GE(doc->requests[0x700C2], 1);
}


// At the first-run size the tool bar of the simulated drive keeps every tool
// and both controls at its right end inside the window (the controls come
// last, so the tools before them are inside too); labels go when they would
// push the end out, and come back when the window is wide enough for them.
TEST_F(StatesTest, AtTheFirstRunSizeEveryToolBarControlIsInsideTheWindow) {
  for (const wxString& language : {wxString(wxT("en_US")), wxString(wxT("de_DE"))}) {
    SCOPED_TRACE(language);
    ASSERT_TRUE(qvx::ResText::LoadTexts(language, nullptr));
    MainFrame* frame = StartWindow();
    frame->SetSize(1000, 700);
    CountingDocument* doc = OpenSimulatedDrive(manager_.get());
    ASSERT_EQ(WindowOf(doc), frame);
    wxToolBar* bar = frame->GetToolBar();
    ASSERT_NE(bar, nullptr);
    Pump(300);
    const wxRect inside(wxPoint(0, 0), bar->GetClientSize());
    EXPECT_LE(bar->GetSize().x, frame->GetClientSize().x);
    int controls = 0;
    for (size_t i = 0; i < bar->GetToolsCount(); ++i) {
      const wxToolBarToolBase* tool = bar->GetToolByPos(static_cast<int>(i));
      if (!tool->IsControl()) continue;
      ++controls;
      wxControl* control = tool->GetControl();
      EXPECT_TRUE(control->IsShownOnScreen()) << control->GetName();
      const wxRect rect = control->GetRect();
      EXPECT_TRUE(inside.Contains(rect)) << control->GetName() << " at " << rect.x << "," << rect.y << " "
                                         << rect.width << "x" << rect.height << " in " << inside.width;
      if (auto* check = dynamic_cast<wxCheckBox*>(control)) {
        EXPECT_GE(rect.width, check->GetTextExtent(check->GetLabel()).x) << "the label is whole";
      }
    }
    EXPECT_EQ(controls, 2) << "the refresh control and the auto-write check box";
    Screenshot(("mainframe-toolbar-first-run-" + language).utf8_str());
    // Wide enough again, the labels return.
    const bool labelledAtFirstRun = bar->HasFlag(wxTB_TEXT);
    frame->SetSize(2400, 700);
    Pump(100);
    EXPECT_TRUE(frame->GetToolBar()->HasFlag(wxTB_TEXT));
    frame->SetSize(1000, 700);
    Pump(100);
    EXPECT_EQ(frame->GetToolBar()->HasFlag(wxTB_TEXT), labelledAtFirstRun);
    CloseEverything();
  }
  ASSERT_TRUE(qvx::ResText::LoadTexts(wxT("en_US"), nullptr));
}

TEST_F(StatesTest, ARebuildHandsTheDocumentAndItsConnectionToTheNewWindow) {
  MainFrame* frame = StartWindow();
  CountingDocument* doc = OpenSimulatedDrive(manager_.get());
  ASSERT_EQ(WindowOf(doc), frame);
  wxView* view = frame->GetView();
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(frame->GetMenuBar()->FindMenu(wxT("Administration")), wxNOT_FOUND);
  app::AccessLevels::Set(3);
  MainFrame* next = frame->RebuildMainWindow(true);
  Pump(300);
  ASSERT_EQ(MainFrames().size(), 1u);
  EXPECT_EQ(MainFrames()[0], next);
  EXPECT_EQ(WindowOf(doc), next);
  EXPECT_EQ(next->GetView(), view);
  EXPECT_EQ(view->GetFrame(), next);
  EXPECT_NE(next->GetMenuBar()->FindMenu(wxT("Administration")), wxNOT_FOUND);
  EXPECT_NE(next->GetToolBar()->FindById(MainFrame::kIdDisconnectTool), nullptr);
  EXPECT_TRUE(doc->IsDeviceConnected()) << "the rebuild neither disconnects nor reconnects";
  EXPECT_TRUE(ShowsConnected(next->GetMainStatusBar()));
}

TEST_F(StatesTest, ARebuildGivesAMotorFileTheSaveRightsOfTheLevel) {
  MainFrame* frame = StartWindow();
  ZelmorMotorDocument motor;
  frame->SetDocument(&motor);
  MainFrame* next = frame->RebuildMainWindow(false);
  Pump(200);
  EXPECT_FALSE(motor.IsSaveAllowed());
  EXPECT_FALSE(motor.IsSaveAsAllowed());
  app::AccessLevels::Set(3);
  next = next->RebuildMainWindow(false);
  Pump(200);
  EXPECT_TRUE(motor.IsSaveAllowed());
  EXPECT_TRUE(motor.IsSaveAsAllowed());
  ASSERT_EQ(MainFrames().size(), 1u);
  next->SetDocument(nullptr);
}

}  // namespace

namespace {

TEST_F(StatesTest, AFailedConnectionShowsE122AndClosesTheDocument) {
  // A port on which nothing listens: the connection is refused.
  ::setenv("QV_SPF_TCP_PORT", "9", 1);
  MainFrame* frame = StartWindow();
  wxDocument* document = manager_->CreateDocument(wxT("tcp.spf:?127.0.0.1"), wxDOC_SILENT);
  ASSERT_NE(document, nullptr);
  ASSERT_TRUE(PumpUntil([&] { return manager_->GetDocuments().empty(); }, 30));
  Pump(200);
  const auto e122 = std::find_if(messages.begin(), messages.end(),
                                 [](const wxString& m) { return m.StartsWith(wxT("E122 Cannot load data")); });
  EXPECT_NE(e122, messages.end());
  ASSERT_EQ(MainFrames().size(), 1u);
  EXPECT_EQ(MainFrames()[0], frame);
  EXPECT_EQ(frame->GetDocument(), nullptr);
  EXPECT_EQ(frame->GetCenterPaneName(), "Schematic");
  EXPECT_EQ(frame->GetToolBar(), nullptr);
  EXPECT_EQ(frame->GetMainStatusBar()->GetConnectionState(), qvx::StatusBar::kNoDevice);
}

}  // namespace
