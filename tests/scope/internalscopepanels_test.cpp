// The device-side oscilloscope's control panels as real windows under Xvfb,
// driven by the events their controls send: the offline column over a stored
// record (read-only signals and configuration, live scales, positions,
// visibility and time axis), the live panel's settings with and without the
// device prefix, and the whole recording road against the drive emulator:
// signals chosen, configured, started, the drive's state polled, the record
// read back block by block, compared with what the emulator recorded, saved
// and read again, and drawn; a drive that vanishes mid read-back ends with
// one error after its retries.

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/config.h>
#include <wx/docview.h>
#include <wx/fileconf.h>
#include <wx/frame.h>
#include <wx/gauge.h>
#include <wx/menu.h>
#include <wx/sizer.h>
#include <wx/sstream.h>
#include <wx/textctrl.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "documents/documentcommpause.h"
#include "documents/documenttestsupport.h"
#include "documents/emulateddrive.h"
#include "documents/zelmor/zelmordevicedocument.h"
#include "link/threads/invertercomthread.h"
#include "model/parameterkeys.h"
#include "qvx/text/qvxlog.h"
#include "qvx/text/qvxmessage.h"
#include "scope/device/internaloscilloscopecontrolpanelonline.h"
#include "app/startup/windowfactories.h"
#include "scope/device/internaloscilloscopediagrampanel.h"
#include "scope/device/internaloscilloscopeframe.h"
#include "scope/scopewindows.h"
#include "qvx/scope/qvxscopefile.h"
#include "support/runcommand.h"
#include "widgets/values/choicectrl.h"
#include "widgets/values/spinbutton.h"
#include "widgets/bars/statusbar.h"
#include "widgets/values/textwithunit.h"
#include "support/screenshot.h"
#include "scope/scopetestsupport.h"

namespace {

using Panel = InternalOscilloscopeControlPanel;
using Online = InternalOscilloscopeControlPanelOnline;
using Config = scopetest::TempConfig;
using scopetest::Check;
using scopetest::Choose;
using scopetest::Click;
using scopetest::SpinOf;
using scopetest::Type;
using scopetest::Yield;
using scopetest::YieldUntil;


void Screenshot(const char* name) { qvtest::Screenshot(name); }

// --- Offline ------------------------------------------------------------------------------------

// A stored record of 10 s: dc_voltage, motor_current and I_alpha, the fourth
// channel unused.
struct Stored {
  Stored() : raw(2000, 4, true), model(&raw) {
    model.SetInvalidID(33);
    model.SetDurationTolerance(0.05);
    const wxString names[] = {wxS("dc_voltage"), wxS("motor_current"), wxS("I_alpha")};
    const wxString units[] = {wxS("V"), wxS("A"), wxS("A")};
    for (uint32_t c = 0; c < 3; ++c) {
      model.SetChannelID(c, 0x1A0008 + c);
      model.SetChannelInfo(c, qvx::ScopeChannelInfo(names[c], units[c], 1, *wxRED, 1, 0));
    }
    model.SetChannelID(3, 33);
    model.SetChannelInfo(3, qvx::ScopeChannelInfo(wxS("Off"), wxString(), 0, *wxBLACK, 1, 0));
    for (int i = 0; i < 2000; ++i) {
      model.AppendSampleAt({560.0 + i % 7, 4.0 + 0.001 * i, std::sin(i * 0.01)}, 133000000000000000ULL + i * 50000ULL);
    }
    model.SetState(qvx::ScopeData::eScopePaused);
    model.SetDuration(10);
    model.SetTimePerDiv(0.2);
    model.SetScale(0, 100);
    model.SetPreScaler(5);
    model.SetTrigger(3);
    model.SetThreshold(500);
  }
  qv::ScopeRawData raw;
  qvx::ScopeData model;
};

TEST(InternalScopeOfflinePanel, ShowsTheRecordReadOnlyAndAdjustsTheView) {
  Stored s;
  auto* frame = new wxFrame(nullptr, wxID_ANY, wxS("offline"), wxPoint(0, 0), wxSize(320, 900));
  auto* panel = new InternalOscilloscopeControlPanelOffline(&s.model, nullptr, frame);
  EXPECT_FALSE(panel->IsShown()) << "the creator shows it";
  panel->Show();
  frame->Show();
  Yield(100);
  const auto& ch = panel->GetChannelControls();
  ASSERT_EQ(ch.size(), 4u);
  for (size_t n = 0; n < 4; ++n) {
    EXPECT_FALSE(ch[n].signalChoice->IsEnabled()) << n;
    EXPECT_EQ(ch[n].signalChoiceId, 6059 + 6 * static_cast<int>(n));
    EXPECT_EQ(ch[n].showChannelCheckBoxId, 6064 + 6 * static_cast<int>(n));
  }
  EXPECT_EQ(ch[1].signalChoice->GetShownText(), wxS("motor_current"));
  EXPECT_EQ(ch[0].scaleCtrl->GetLabel(), wxS("100"));
  EXPECT_EQ(ch[0].scaleCtrl->GetUnit(), wxS("V/div"));
  // The unused fourth channel: blank and disabled.
  EXPECT_TRUE(ch[3].scaleCtrl->GetLabel().empty());
  EXPECT_FALSE(ch[3].scaleCtrl->IsEnabled());
  EXPECT_FALSE(ch[3].positionSpin->IsEnabled());
  EXPECT_FALSE(ch[3].showChannelCheckBox->IsEnabled());
  EXPECT_FALSE(ch[3].showChannelCheckBox->GetValue());
  EXPECT_TRUE(ch[2].scaleCtrl->IsEnabled());
  // The configuration, read-only.
  EXPECT_EQ(panel->GetPreScalerCtrl()->GetValue(), 5u);
  EXPECT_EQ(panel->GetTriggerChoice()->GetShownText(), wxS("DCVoltage"));
  EXPECT_EQ(panel->GetThresholdCtrl()->GetValue(), 500);
  EXPECT_FALSE(panel->GetPreScalerCtrl()->IsEnabled());
  EXPECT_FALSE(panel->GetTriggerChoice()->IsEnabled());
  EXPECT_FALSE(panel->GetThresholdCtrl()->IsEnabled());
  // Time fields after loading: seconds per division in s/div.
  EXPECT_EQ(panel->GetTimeScaleCtrl()->GetUnit(), wxS("s/div"));
  EXPECT_EQ(panel->GetTimeScaleCtrl()->GetValue(), 0.2);
  Screenshot("internalscope-offline.png");

  // Scale steps by the 1-2-5 series through the spin, typed 0 becomes 1.
  const uint32_t changes = s.model.GetChangeCount();
  struct Step {
    double from;
    int direction;
    double to;
  } steps[] = {{1, +1, 2}, {1, -1, 0.5}, {0.3, +1, 0.5}, {0.3, -1, 0.2}, {5, +1, 10}, {2, -1, 1}};
  for (const Step& st : steps) {
    Type(ch[1].scaleCtrl, wxString::FromCDouble(st.from));
    ASSERT_TRUE(ch[1].scaleSpin->Step(st.direction));
    EXPECT_DOUBLE_EQ(s.model.GetScale(1), st.to) << st.from << " " << st.direction;
  }
  EXPECT_GT(s.model.GetChangeCount(), changes) << "the diagram sees the change";
  Type(ch[1].scaleCtrl, wxS("0.5"));
  EXPECT_EQ(s.model.GetChannelInfo(1).GetPerDiv(), wxS("0.5 A/div"));
  EXPECT_EQ(s.model.GetChannelInfo(1).GetScaling(), 0.5);
  Type(ch[1].scaleCtrl, wxS("0"));
  EXPECT_EQ(s.model.GetScale(1), 1.0);
  // Positions step by 0.5 without bounds.
  for (int i = 0; i < 3; ++i) ch[2].positionSpin->Step(-1);
  EXPECT_EQ(s.model.GetPosition(2), -1.5);
  EXPECT_EQ(s.model.GetChannelInfo(2).GetOffset(), -1.5);
  Check(ch[0].showChannelCheckBox, false);
  EXPECT_FALSE(s.model.IsChannelVisible(0));

  // Time position limited to -40 .. 0 (10 s, tolerance 0.05 s, 0.2 s/div).
  struct Typed {
    const wchar_t* text;
    double position;
  } positions[] = {{L"3", 0}, {L"-50", -40}, {L"-12.5", -12.5}};
  for (const Typed& p : positions) {
    Type(panel->GetTimePositionCtrl(), p.text);
    EXPECT_EQ(s.model.GetTimeOffset(), p.position) << p.text;
  }
  // Typed time scales: limited at both ends, kept in between.
  struct Scale {
    const wchar_t* text;
    double shown;
    const wchar_t* unit;
  } scales[] = {{L"0.00005", 0.1, L"ms/div"}, {L"50000", 0.5, L"d/div"}, {L"0.3", 0.3, L"s/div"}};
  for (const Scale& sc : scales) {
    panel->GetTimeScaleCtrl()->SetUnit(wxS("s/div"));
    Type(panel->GetTimeScaleCtrl(), sc.text);
    EXPECT_EQ(panel->GetTimeScaleCtrl()->GetValue(), sc.shown) << sc.text;
    EXPECT_EQ(panel->GetTimeScaleCtrl()->GetUnit(), sc.unit) << sc.text;
  }
  // Spin from 2 s/div: up to 0.1 min/div (no 5 s row), and back.
  panel->GetTimeScaleCtrl()->SetUnit(wxS("s/div"));
  Type(panel->GetTimeScaleCtrl(), wxS("0.5"));
  Type(panel->GetTimeScaleCtrl(), wxS("2"));
  s.model.SetDuration(1000);
  ASSERT_TRUE(SpinOf(panel, Panel::kTimeScaleSpinId)->Step(+1));
  EXPECT_EQ(panel->GetTimeScaleCtrl()->GetUnit(), wxS("min/div"));
  EXPECT_DOUBLE_EQ(s.model.GetTimePerDiv(), 6);
  ASSERT_TRUE(SpinOf(panel, Panel::kTimeScaleSpinId)->Step(-1));
  EXPECT_DOUBLE_EQ(s.model.GetTimePerDiv(), 2);
  // The whole record in view: spin up does nothing.
  s.model.SetDuration(10);
  SpinOf(panel, Panel::kTimeScaleSpinId)->Step(+1);
  EXPECT_DOUBLE_EQ(s.model.GetTimePerDiv(), 2);

  // The configuration handlers (the controls are disabled here, the rules
  // hold for the live panel): prescaler and trigger presets.
  SpinOf(panel, Panel::kPreScalerSpinId)->Step(+1);
  EXPECT_EQ(s.model.GetPreScaler(), 8u) << "up from 5";
  Type(panel->GetPreScalerCtrl(), wxS("5"));
  SpinOf(panel, Panel::kPreScalerSpinId)->Step(-1);
  EXPECT_EQ(s.model.GetPreScaler(), 4u) << "down from 5";
  Type(panel->GetPreScalerCtrl(), wxS("4096"));
  SpinOf(panel, Panel::kPreScalerSpinId)->Step(+1);
  EXPECT_EQ(s.model.GetPreScaler(), 4096u);
  Choose(panel->GetTriggerChoice(), 3);
  EXPECT_EQ(s.model.GetThreshold(), 0.2);
  EXPECT_EQ(panel->GetThresholdCtrl()->GetUnit(), wxS("V"));
  EXPECT_TRUE(panel->GetThresholdCtrl()->IsEnabled());
  Choose(panel->GetTriggerChoice(), 0);
  EXPECT_FALSE(panel->GetThresholdCtrl()->IsEnabled());
  EXPECT_EQ(panel->GetThresholdCtrl()->GetValue(), 0.2) << "kept";
  EXPECT_EQ(s.model.GetTrigger(), 0u);
  SpinOf(panel, Panel::kThresholdSpinId)->Step(-1);
  EXPECT_EQ(s.model.GetThreshold(), 0.2);
  frame->Destroy();
  Yield();
}

// --- Live panel settings ------------------------------------------------------------------------

class NoSchematicsDocument : public ZelmorDeviceDocument {
 public:
  bool UsesSchematics() const override { return false; }
};

TEST(InternalScopeOnlinePanel, SettingsCarryTheDevicePrefixOnlyWithoutSchematics) {
  doctest::AppFixture app;
  doctest::FakeServices services;
  Config config;
  NoSchematicsDocument driveA, driveB;
  driveA.Values().CreateObject(0x50020, nullptr);
  driveA.Values().SetProperty(0x50020u, qvx::pkey::kValue, qv::TypedValue(std::wstring(L"DRIVE-A")), qvx::kSetAssign, nullptr);
  EXPECT_EQ(Online::DevicePrefix(&driveA), wxS("DRIVE-A"));
  EXPECT_EQ(Online::DevicePrefix(&driveB), wxString());
  ZelmorDeviceDocument family;
  EXPECT_EQ(Online::DevicePrefix(&family), wxString()) << "a family with schematics shares one set";
  EXPECT_EQ(Online::DevicePrefix(nullptr), wxString());

  auto* frame = new wxFrame(nullptr, wxID_ANY, wxS("settings"), wxPoint(0, 0), wxSize(320, 900));
  auto open = [&](InverterDocument* doc, qv::ScopeRawData& raw, qvx::ScopeData& model) {
    raw.SetInvalidID(33);
    return new Online(&model, doc, frame);
  };
  {
    qv::ScopeRawData raw(2000, 4, true);
    qvx::ScopeData model(&raw);
    model.SetState(qvx::ScopeData::eScopeWaitForMotor);
    Online* panel = open(&family, raw, model);
    // A fresh configuration on the family with schematics: all off, channel
    // 0 at 10 and channel 1 at 2 per division.
    for (uint32_t n = 0; n < 4; ++n) EXPECT_EQ(model.GetChannelID(n), 33u) << n;
    EXPECT_EQ(model.GetScale(0), 10);
    EXPECT_EQ(model.GetScale(1), 2);
    EXPECT_TRUE(panel->GetAutoScaleCheckBox()->GetValue()) << "missing AutoScale is true";
    EXPECT_TRUE(panel->GetChannelControls()[0].signalChoice->IsEnabled());
    EXPECT_FALSE(panel->GetChannelControls()[1].signalChoice->IsEnabled());
    EXPECT_EQ(panel->GetStatusTimer().GetInterval(), 200);
    panel->Destroy();
  }
  {
    qv::ScopeRawData raw(2000, 4, true);
    qvx::ScopeData model(&raw);
    model.SetState(qvx::ScopeData::eScopeWaitForMotor);
    Online* panel = open(&driveA, raw, model);
    const auto& ch = panel->GetChannelControls();
    // Choosing a signal: its unit, scale 1 and position 0 in the blanked
    // fields, the show box checked, the samples cleared.
    Choose(ch[0].signalChoice, 9);
    EXPECT_EQ(model.GetChannelID(0), 0x1A0009u);
    EXPECT_EQ(ch[0].scaleCtrl->GetUnit(), wxS("A/div"));
    EXPECT_EQ(ch[0].scaleCtrl->GetValue(), 1.0);
    EXPECT_EQ(ch[0].positionCtrl->GetValue(), 0.0);
    EXPECT_TRUE(ch[0].showChannelCheckBox->GetValue());
    EXPECT_EQ(model.GetChannelInfo(0).GetPerDiv(), wxS("1 A/div"));
    Choose(ch[1].signalChoice, 8);
    Type(ch[1].scaleCtrl, wxS("50"));
    Choose(ch[1].signalChoice, 31);
    EXPECT_EQ(ch[1].scaleCtrl->GetValue(), 50) << "another signal keeps the scale";
    Choose(ch[1].signalChoice, 33);
    EXPECT_TRUE(ch[1].scaleCtrl->GetLabel().empty());
    EXPECT_FALSE(ch[1].scaleCtrl->IsEnabled());
    EXPECT_EQ(model.GetChannelID(1), 33u);
    Check(panel->GetAutoScaleCheckBox(), false);
    panel->Destroy();  // writes the settings
  }
  EXPECT_EQ(config->Read(wxS("/LastRun/WndInternalOscilloscopeControlPanelOnline/DRIVE-AParameterId0"), 0L),
            0x1A0009L);
  // The family's set (written by the first panel) stays apart.
  EXPECT_EQ(config->Read(wxS("/LastRun/WndInternalOscilloscopeControlPanelOnline/ParameterId0"), 0L), 33L);
  {
    // The same drive finds its set again; another drive does not.
    qv::ScopeRawData raw(2000, 4, true), rawB(2000, 4, true);
    qvx::ScopeData model(&raw), modelB(&rawB);
    model.SetState(qvx::ScopeData::eScopeWaitForMotor);
    modelB.SetState(qvx::ScopeData::eScopeWaitForMotor);
    Online* panel = open(&driveA, raw, model);
    EXPECT_EQ(model.GetChannelID(0), 0x1A0009u);
    EXPECT_EQ(model.GetChannelID(1), 33u);
    EXPECT_FALSE(panel->GetAutoScaleCheckBox()->GetValue());
    Online* other = open(&driveB, rawB, modelB);
    EXPECT_EQ(modelB.GetChannelID(0), 33u);
    EXPECT_TRUE(other->GetAutoScaleCheckBox()->GetValue());
    other->Destroy();
    panel->Destroy();
  }
  frame->Destroy();
  Yield();
}

// --- Registration and frames -------------------------------------------------------------------

TEST(InternalScopeWindows, TheRegisteredFramesPanesAndMenuShowTheDocumentsModel) {
  doctest::AppFixture app;
  Config config;
  app::ResetWindowFactories();
  RegisterScopeWindows(app::GetWindowFactories());
  EXPECT_TRUE(app::HasTaskFrame(app::TaskFrameKind::kInternalOscilloscopeOnline));
  EXPECT_TRUE(app::HasTaskFrame(app::TaskFrameKind::kInternalOscilloscopeOffline));
  EXPECT_TRUE(app::HasCentrePanel(app::CentrePanelKind::kInternalOscilloscopeDiagram));
  EXPECT_TRUE(app::HasCentrePanel(app::CentrePanelKind::kOscilloscopeDiagram));
  ZelmorDeviceDocument doc;
  qvx::ScopeData* model = InternalScopeModelOf(&doc);
  ASSERT_NE(model, nullptr);
  EXPECT_EQ(InternalScopeModelOf(&doc), model) << "one model per document";
  EXPECT_EQ(doc.FindInternalOscilloscope(), model) << "the document's own";
  EXPECT_EQ(InternalScopeModelOf(nullptr), nullptr);
  {
    // A model the document holds already (as a file read makes it) is the
    // one the windows show, whatever its size.
    ZelmorDeviceDocument opened;
    qvx::ScopeData* held = opened.GetInternalOscilloscope(0, 0);
    EXPECT_EQ(InternalScopeModelOf(&opened), held);
  }
  EXPECT_EQ(model->GetNoOfChannels(), 4u);
  EXPECT_EQ(model->GetMaxNoOfSamples(), 2000u);
  EXPECT_EQ(model->GetInvalidID(), 33u);

  for (auto kind : {app::TaskFrameKind::kInternalOscilloscopeOffline, app::TaskFrameKind::kInternalOscilloscopeOnline}) {
    InverterDocViewFrame* frame =
        app::CreateTaskFrame(kind, &doc, nullptr, nullptr, wxS("InternalOscilloscope"), wxS("InternalOscilloscopeFrame"));
    ASSERT_NE(frame, nullptr);
    frame->Show();
    Yield(100);
    auto* scopeFrame = wxDynamicCast(frame, InternalOscilloscopeFrame);
    ASSERT_NE(scopeFrame, nullptr);
    EXPECT_TRUE(scopeFrame->GetDiagram()->IsShown());
    EXPECT_TRUE(scopeFrame->GetControlPanel()->IsShown());
    EXPECT_EQ(scopeFrame->GetControlPanel()->GetScopeData(), model);
    EXPECT_EQ(scopeFrame->GetControlPanel()->GetName(),
              kind == app::TaskFrameKind::kInternalOscilloscopeOnline ? wxS("InternalOscilloscopeControlPanelOnline")
                                                                     : wxS("InternalOscilloscopeControlPanelOffline"));
    EXPECT_LT(scopeFrame->GetControlPanel()->GetPosition().x, scopeFrame->GetDiagram()->GetPosition().x);
    if (kind == app::TaskFrameKind::kInternalOscilloscopeOnline) Screenshot("internalscope-frame-online.png");
    frame->Close();
    Yield(50);
  }
  // A file document's menu has no "save scope data".
  std::unique_ptr<wxMenu> menu(app::CreateDocumentMenu(app::DocumentMenuKind::kInternalOscilloscope, &doc, nullptr));
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(menu->FindItem(6121), nullptr);
  EXPECT_NE(menu->FindItem(6122), nullptr);
  EXPECT_NE(menu->FindItem(6124), nullptr);
  app::ResetWindowFactories();
}

// --- The recording road against the emulator ---------------------------------------------------

// The frame of the document's first view, with the status bar whose
// connection state the panel reads.
class FrameView : public wxView {
 public:
  void OnDraw(wxDC*) override {}
};

struct Dump {
  uint32_t oldest = 0;
  std::vector<std::array<float, 5>> rows;
  bool Read(const std::string& path) {
    std::ifstream in(path);
    std::string word;
    if (!(in >> word >> oldest) || word != "oldest") return false;
    std::string line;
    std::getline(in, line);
    rows.clear();
    while (std::getline(in, line)) {
      std::array<float, 5> r{};
      std::istringstream fields(line);
      std::string cell;
      for (float& v : r) {
        if (!std::getline(fields, cell, ';')) return false;
        v = std::strtof(cell.c_str(), nullptr);
      }
      rows.push_back(r);
    }
    return rows.size() == 2000;
  }
};

class LiveRoad : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* tmp = std::getenv("QV_TEST_TMP");
    dumpPath = std::string(tmp ? tmp : "/tmp") + "/internalscope-dump-" + std::to_string(::getpid()) + ".txt";
    std::remove(dumpPath.c_str());
    ASSERT_TRUE(drive.Start(doctest::Link::kTcp, {"--scope-cycle-us=250", "--scope-dump=" + dumpPath}));
    doc = std::make_unique<ZelmorDeviceDocument>();
    ASSERT_TRUE(doc->OnOpenDocument(drive.Address()));
    ASSERT_TRUE(doctest::PumpUntil([&] { return doc->GetState() == InverterDocument::kStateComplete; }))
        << doc->GetState();
    frame = new wxFrame(nullptr, wxID_ANY, wxS("InternalOscilloscope"), wxPoint(0, 0), wxSize(1180, 940));
    bar = new qvx::StatusBar(frame);
    frame->SetStatusBar(bar);
    bar->SetConnectionState(2);
    view = new FrameView;
    view->SetFrame(frame);
    view->SetDocument(doc.get());
    model = InternalScopeModelOf(doc.get());
    ASSERT_NE(model, nullptr);
    // The running thread was handed the document's store with the model.
    ASSERT_NE(doc->GetCommThread(), nullptr);
    EXPECT_EQ(doc->GetCommThread()->GetInternalScopeData(), model->GetRawData());
    EXPECT_EQ(model->GetState(), qvx::ScopeData::eScopeWaitForMotor);
    panel = new Online(model, doc.get(), frame);
    diagram = new InternalOscilloscopeDiagramPanel(model, doc.get(), frame);
    diagram->Show();
    auto* sizer = new wxBoxSizer(wxHORIZONTAL);
    sizer->Add(panel, 0, wxEXPAND);
    sizer->Add(diagram, 1, wxEXPAND);
    frame->SetSizer(sizer);
    panel->Show();
    frame->Show();
    frame->Layout();
    Yield(100);
  }
  void TearDown() override {
    if (frame != nullptr) {
      panel->SetDocument(nullptr);
      diagram->SetScopeData(nullptr);
      frame->Destroy();
      Yield();
    }
    if (doc) {
      // A set-up that stopped before the view leaves none.
      if (view != nullptr) {
        doc->RemoveView(view);
        view->SetFrame(nullptr);
        delete view;
      }
      doc.reset();
    }
    std::remove(dumpPath.c_str());
  }
  bool StateShown(const wxString& name, int seconds = 30) {
    return YieldUntil([&] { return panel->GetStateText()->GetValue() == name; }, seconds);
  }
  // For a failure's message: what the panel shows and what it goes by, the
  // link, the boxes asked for and the log's last lines.
  std::string Situation() const {
    std::ostringstream out;
    out << "shown " << panel->GetStateText()->GetValue() << ", drive's record state "
        << model->GetInternalScopeStatus().state << ", drive state "
        << doc->GetParameterPropertyUInt(InverterDocument::kIdDriveState, qvx::pkey::kValue, 0) << ", document state "
        << doc->GetState() << (doc->IsDeviceConnected() ? ", connected" : ", not connected")
        << (doc->IsLinkDown() ? ", link down" : "") << "; boxes:";
    for (const qvx::MessageRequest& m : capture.Messages()) out << " [" << m.message << "]";
    const wxArrayString lines = qvx::Log::GetLines();
    out << "; log:";
    for (size_t i = lines.size() > 8 ? lines.size() - 8 : 0; i < lines.size(); ++i) out << "\n  " << lines[i];
    return out.str();
  }
  // Channels 0 and 2 record dc_voltage and motor_current; the drive's
  // record is finished and Get Data may begin.
  void RecordChannelsZeroAndTwo() {
    const auto& ch = panel->GetChannelControls();
    ASSERT_TRUE(StateShown(wxS("eScopeOff"))) << Situation();
    Choose(ch[0].signalChoice, 8);
    Choose(ch[2].signalChoice, 9);
    ASSERT_TRUE(YieldUntil([&] { return panel->GetStartButton()->IsEnabled(); }));
    Click(panel->GetStartButton());
    ASSERT_TRUE(StateShown(wxS("eScopeDataAvailable"))) << Situation();
    ASSERT_TRUE(YieldUntil([&] { return panel->GetGetDataButton()->IsEnabled(); }));
  }
  // The read-back's record of channels 0 and 2 equals what the drive
  // recorded, in ring order.
  void ExpectTheDrivesRecord() {
    Dump dump;
    ASSERT_TRUE(dump.Read(dumpPath));
    ASSERT_EQ(model->GetNoOfSamples(), 2000u);
    const uint32_t first = model->GetFirstIndex();
    const float t0 = dump.rows[dump.oldest][0];
    for (uint32_t j = 0; j < 2000; ++j) {
      const auto& row = dump.rows[(dump.oldest + j) % 2000];
      ASSERT_EQ(model->GetValue(0, first + j), static_cast<double>(row[1])) << j;
      ASSERT_EQ(model->GetValue(2, first + j), static_cast<double>(row[3])) << j;
      ASSERT_NEAR(model->GetSampleTime(first + j), static_cast<double>(row[0] - t0), 1.01e-7) << j;
    }
  }

  doctest::AppFixture app;
  doctest::FakeServices services;
  qvx::MessageCapture capture;
  Config config;
  doctest::Drive drive;
  std::string dumpPath;
  std::unique_ptr<ZelmorDeviceDocument> doc;
  wxFrame* frame = nullptr;
  qvx::StatusBar* bar = nullptr;
  FrameView* view = nullptr;
  qvx::ScopeData* model = nullptr;
  Online* panel = nullptr;
  InternalOscilloscopeDiagramPanel* diagram = nullptr;
};

TEST_F(LiveRoad, ConfiguresRecordsReadsBackAndMatchesTheDrive) {
  const auto& ch = panel->GetChannelControls();
  // The status polling shows the drive's idle state.
  ASSERT_TRUE(StateShown(wxS("eScopeOff"))) << panel->GetStateText()->GetValue();
  EXPECT_FALSE(panel->GetStartButton()->IsEnabled()) << "no channel has a signal";
  // Channels 0 and 2 record dc_voltage and motor_current, 1 and 3 nothing.
  Choose(ch[0].signalChoice, 8);
  Choose(ch[2].signalChoice, 9);
  EXPECT_EQ(model->GetChannelID(0), 0x1A0008u);
  EXPECT_EQ(model->GetChannelID(1), 33u);
  // Prescaler 1, free run; configure writes them without arming.
  EXPECT_EQ(panel->GetPreScalerCtrl()->GetValue(), model->GetPreScaler());
  Type(panel->GetPreScalerCtrl(), wxS("4"));
  ASSERT_TRUE(SpinOf(panel, Panel::kPreScalerSpinId)->Step(-1));
  ASSERT_TRUE(SpinOf(panel, Panel::kPreScalerSpinId)->Step(-1));
  EXPECT_EQ(model->GetPreScaler(), 1u);
  Choose(panel->GetTriggerChoice(), 0);
  Click(panel->GetConfigureButton());
  ASSERT_TRUE(YieldUntil([&] { return model->GetInternalScopeSetup().signal[0] == 8; }));
  ASSERT_TRUE(YieldUntil([&] { return panel->GetStartButton()->IsEnabled(); }));
  EXPECT_EQ(panel->GetStartAction(), 1);

  // Start arms the recording: the model runs, the drive records 2000
  // samples (0.5 s at 250 us) and reports them available.
  Click(panel->GetStartButton());
  ASSERT_TRUE(StateShown(wxS("eScopeDataAvailable"))) << panel->GetStateText()->GetValue();
  // A slow poll can show the drive's state for the first time together with
  // the model's change to running; the panel takes the drive's state (Stop)
  // on the next poll, and only then does the read-back end in Reset.
  ASSERT_TRUE(YieldUntil([&] { return panel->GetStartAction() == 2; }));
  EXPECT_TRUE(panel->GetGetDataButton()->IsEnabled());
  EXPECT_EQ(model->GetInternalScopeSetup().command, 1u);
  EXPECT_EQ(model->GetInternalScopeSetup().signal[2], 9);
  EXPECT_EQ(model->GetInternalScopeSetup().signal[1], 33);
  EXPECT_EQ(capture.Count(), 0u);

  // Get Data: 125 blocks of the time base and of each channel with a
  // signal, one discarded block for each without.
  Click(panel->GetGetDataButton());
  EXPECT_TRUE(panel->IsReadingBack());
  EXPECT_EQ(panel->GetGauge()->GetRange(), 375);
  EXPECT_FALSE(panel->GetStatusTimer().IsRunning());
  EXPECT_EQ(panel->GetGetDataButton()->GetLabel(), wxS("Stop Get Data"));
  ASSERT_TRUE(YieldUntil([&] { return !panel->IsReadingBack(); }, 60)) << panel->GetBlockRequests();
  EXPECT_EQ(panel->GetBlockRequests(), 125 * 3 + 2);
  EXPECT_EQ(model->GetState(), qvx::ScopeData::eScopePaused);
  EXPECT_TRUE(panel->GetStatusTimer().IsRunning());
  EXPECT_EQ(panel->GetGetDataButton()->GetLabel(), wxS("Get Data"));
  EXPECT_EQ(capture.Count(), 0u);

  // The rebuilt record equals what the drive recorded, in ring order.
  ASSERT_NO_FATAL_FAILURE(ExpectTheDrivesRecord());
  const uint32_t first = model->GetFirstIndex();
  EXPECT_NEAR(model->GetDuration(), 1999 * 0.00025, 1e-6);
  EXPECT_DOUBLE_EQ(model->GetSampleInterval(), 0.00025);
  // The time scale fits the record: 0.05 s/div shows 0.5 s.
  EXPECT_EQ(panel->GetTimeScaleCtrl()->GetUnit(), wxS("ms/div"));
  EXPECT_EQ(panel->GetTimeScaleCtrl()->GetValue(), 50);

  // The next state display turns Start into Reset and locks the signals.
  ASSERT_TRUE(YieldUntil([&] { return panel->GetStartAction() == 3; }));
  EXPECT_FALSE(ch[0].signalChoice->IsEnabled());
  EXPECT_FALSE(panel->GetPreScalerCtrl()->IsEnabled());
  EXPECT_TRUE(panel->GetTimeScaleCtrl()->IsEnabled());

  // The diagram draws the curves in the channels' colours.
  Yield(300);
  wxBitmap picture;
  diagram->RenderToBitmap(picture);
  const wxImage image = picture.ConvertToImage();
  const wxColour c0 = model->GetChannelInfo(0).GetColour();
  int hits = 0;
  for (int y = 0; y < image.GetHeight(); ++y) {
    for (int x = 0; x < image.GetWidth(); ++x) {
      hits += image.GetRed(x, y) == c0.Red() && image.GetGreen(x, y) == c0.Green() && image.GetBlue(x, y) == c0.Blue();
    }
  }
  EXPECT_GT(hits, 200) << "channel 0's curve";
  Screenshot("internalscope-live.png");

  // The record in a scope file and back: the same samples.
  qvx::XmlNode root = qvx::XmlNode::CreateTopNode(wxS("Device"));
  ASSERT_TRUE(qvx::WriteInternalScopeRoot(root, *model));
  const qvx::XmlNode parsed = qvx::XmlNode::ParseString(root.CreateString(), wxS("Device"));
  qv::ScopeRawData copyRaw(0, 0, false);
  qvx::ScopeData copy(&copyRaw);
  ASSERT_TRUE(qvx::ReadInternalScopeRoot(parsed, copy));
  ASSERT_EQ(copy.GetNoOfSamples(), 2000u);
  for (uint32_t j = 0; j < 2000; j += 97) {
    EXPECT_EQ(copy.GetValue(2, copy.GetFirstIndex() + j), model->GetValue(2, first + j)) << j;
  }
  EXPECT_EQ(copy.GetPreScaler(), 1u);

  // Reset clears the record; the button offers Start again.
  Click(panel->GetStartButton());
  EXPECT_EQ(model->GetNoOfSamples(), 0u);
  EXPECT_EQ(model->GetState(), qvx::ScopeData::eScopeWaitForMotor);
  EXPECT_EQ(panel->GetStartAction(), 1);
}

// A window too busy to take its events for longer than a block's time-out
// (a slow redraw on a loaded machine): the answer that came meanwhile is
// taken, not asked for again, and no answer is taken for a block it does
// not hold.
TEST_F(LiveRoad, AStalledWindowAsksForNoBlockTwiceAndTakesEveryAnswerForItsOwnBlock) {
  ASSERT_NO_FATAL_FAILURE(RecordChannelsZeroAndTwo());
  Click(panel->GetGetDataButton());
  ASSERT_TRUE(panel->IsReadingBack());
  // Stalled while the first block and then a block of channel 0 are on their
  // way.
  wxMilliSleep(Online::kBlockTimeoutMs + 500);
  ASSERT_TRUE(YieldUntil([&] { return panel->GetBlockRequests() >= 160; }));
  wxMilliSleep(Online::kBlockTimeoutMs + 500);
  ASSERT_TRUE(YieldUntil([&] { return !panel->IsReadingBack(); }, 60)) << panel->GetBlockRequests();
  EXPECT_EQ(panel->GetBlockRequests(), 125 * 3 + 2);
  EXPECT_EQ(model->GetState(), qvx::ScopeData::eScopePaused);
  ASSERT_NO_FATAL_FAILURE(ExpectTheDrivesRecord());
  EXPECT_EQ(capture.Count(), 0u);
}

// A second answer to a block asked for before (the reply to a repeat that
// came after all) reaches the panel while it waits for the next block: it
// is not taken for that block, and the block's own answer is.
TEST_F(LiveRoad, AnAnswerToAnEarlierBlockIsNotTakenForTheBlockAskedFor) {
  ASSERT_NO_FATAL_FAILURE(RecordChannelsZeroAndTwo());
  Click(panel->GetGetDataButton());
  ASSERT_TRUE(YieldUntil([&] { return panel->GetBlockRequests() >= 100; }));
  // The drive holds the next block's answer back (well within the link's
  // answer time) while an answer to the block before arrives.
  drive.Freeze(true);
  Yield(20);
  const int buffer = panel->GetReadBack().GetBuffer();
  const int block = panel->GetReadBack().GetBlock();
  ASSERT_GT(block, 0);
  qv::InternalScopeBlock stale;
  for (float& v : stale.values) v = -12345.0f;
  model->GetRawData()->SetInternalScopeBlock(stale, static_cast<uint8_t>(buffer), static_cast<uint8_t>(block - 1));
  doc->NotifyParameterChanged(InverterDocument::kIdInternalScopeData);
  Yield(20);
  drive.Freeze(false);
  // The stale block's values (-12345) would stand in the record.
  ASSERT_TRUE(YieldUntil([&] { return !panel->IsReadingBack(); }, 60)) << panel->GetBlockRequests();
  EXPECT_EQ(model->GetState(), qvx::ScopeData::eScopePaused);
  ASSERT_NO_FATAL_FAILURE(ExpectTheDrivesRecord());
}

// Communication closed and started again (as a modal window that takes it
// does): the new thread gets the document's store and notifier, so the
// panel's configure still lands in the model the windows show.
TEST_F(LiveRoad, ANewCommunicationThreadRecordsIntoTheSameModel) {
  ASSERT_TRUE(StateShown(wxS("eScopeOff")));
  {
    DocumentCommPause pause(doc.get());
    ASSERT_TRUE(pause.IsPaused());
    EXPECT_FALSE(doc->HasCommThread());
  }
  ASSERT_TRUE(YieldUntil([&] { return doc->IsDeviceConnected(); }));
  ASSERT_NE(doc->GetCommThread(), nullptr);
  EXPECT_EQ(doc->GetCommThread()->GetInternalScopeData(), model->GetRawData());
  EXPECT_EQ(InternalScopeModelOf(doc.get()), model);
  Choose(panel->GetChannelControls()[1].signalChoice, 9);
  Click(panel->GetConfigureButton());
  ASSERT_TRUE(YieldUntil([&] { return model->GetInternalScopeSetup().signal[1] == 9; }));
  ASSERT_TRUE(YieldUntil([&] { return panel->GetStartButton()->IsEnabled(); }));
  EXPECT_EQ(model->GetState(), qvx::ScopeData::eScopeWaitForMotor) << "configured without arming, nothing held";
  EXPECT_EQ(capture.Count(), 0u);
}

TEST_F(LiveRoad, ADriveThatVanishesMidReadBackEndsWithOneErrorAfterItsRetries) {
  const auto& ch = panel->GetChannelControls();
  ASSERT_TRUE(StateShown(wxS("eScopeOff")));
  Choose(ch[0].signalChoice, 30);
  ASSERT_TRUE(YieldUntil([&] { return panel->GetStartButton()->IsEnabled(); }));
  Click(panel->GetStartButton());
  ASSERT_TRUE(StateShown(wxS("eScopeDataAvailable")));
  Click(panel->GetGetDataButton());
  ASSERT_TRUE(YieldUntil([&] { return panel->GetBlockRequests() > 20; }));
  drive.Kill();
  const int before = panel->GetBlockRequests();
  ASSERT_TRUE(YieldUntil([&] { return !panel->IsReadingBack(); }, 60));
  EXPECT_GE(panel->GetBlockRequests() - before, Online::kBlockRetries) << "the lost block asked for again";
  // The one box tells of the lost link (the document's timer shows it a
  // second after the loss, the link still down); the read-back says
  // nothing more.
  for (doctest::FakeTimer* timer : services.timers) {
    if (timer->IsRunning() && timer->GetInterval() == 1000) timer->Fire();
  }
  EXPECT_EQ(capture.Count(), 1u) << "one box, not one per repeat";
  if (capture.Count() > 0) {
    EXPECT_TRUE(capture.Messages()[0].message.StartsWith(wxS("The link to the drive at '127.0.0.1' is lost.")))
        << capture.Messages()[0].message;
  }
  EXPECT_EQ(panel->GetLastErrorStatus(), Online::kBlockTimeoutError);
  EXPECT_EQ(panel->GetGetDataButton()->GetLabel(), wxS("Get Data"));
  EXPECT_TRUE(panel->GetStatusTimer().IsRunning());
  EXPECT_NE(model->GetState(), qvx::ScopeData::eScopePaused) << "no record from a part";
}

}  // namespace
