// The PC-side oscilloscope's windows as real windows under Xvfb, driven by
// the events their controls send: the diagram's layout, redraw throttle and
// image export; the offline column over a stored recording; the frames'
// menus, sizes and the items a stopped recording enables; error boxes once
// per press; and whole recordings from the frame against the simulated
// drive and the drive emulator: 2 s at 20 ms, stopped by the drive's end of
// time, exported and read back; a comment typed into the comment dialog
// with real keys and clicks, shown in the diagram, exported and saved.

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/config.h>
#include <wx/fileconf.h>
#include <wx/filename.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/menu.h>
#include <wx/sizer.h>
#include <wx/sstream.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/textdlg.h>
#include <wx/uiaction.h>

#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "app/views/mainpanel.h"
#include "app/startup/windowfactories.h"
#include "documents/documenttestsupport.h"
#include "documents/emulateddrive.h"
#include "documents/zelmor/zelmordevicedocument.h"
#include "documents/zelmor/zelmorfiledocuments.h"
#include "link/deviceport.h"
#include "link/threads/invertercomthread.h"
#include "qvx/text/qvxlog.h"
#include "qvx/text/qvxmessage.h"
#include "qvx/scope/qvxscopefile.h"
#include "qvx/files/qvxxmlparser.h"
#include "scope/pc/oscilloscopecontrolpanelonline.h"
#include "scope/pc/oscilloscopediagrampanel.h"
#include "scope/pc/oscilloscopeframe.h"
#include "scope/pc/oscilloscopemenu.h"
#include "scope/scopefilechoice.h"
#include "scope/scopewindows.h"
#include "support/dialogdriver.h"
#include "support/runcommand.h"
#include "widgets/values/choicectrl.h"
#include "widgets/values/spinbutton.h"
#include "widgets/values/textwithunit.h"
#include "support/screenshot.h"
#include "scope/scopetestsupport.h"

namespace {

using Panel = OscilloscopeControlPanel;
using Online = OscilloscopeControlPanelOnline;
using Config = scopetest::TempConfig;
using scopetest::Check;
using scopetest::Choose;
using scopetest::Click;
using scopetest::SpinOf;
using scopetest::TempDir;
using scopetest::Type;
using scopetest::Yield;
using scopetest::YieldUntil;

// Answers every file question with one path and filter entry.
struct Chooser {
  Chooser() {
    previous = scope::SetFileChooser([this](scope::FileChoice& c) {
      ++asked;
      c.path = wxString::FromUTF8(path);
      c.chosenDirectory = wxFileName(c.path).GetPath();
      c.filterIndex = index;
      return true;
    });
  }
  ~Chooser() { scope::SetFileChooser(previous); }
  std::string path;
  int index = 0;
  int asked = 0;
  scope::FileChooser previous;
};

void Spin(wxWindow* panel, int id, int direction) { ASSERT_TRUE(SpinOf(panel, id)->Step(direction)); }

void Screenshot(const char* name) { qvtest::Screenshot(name); }

// A stored PC-side recording: frequency and current, 12 samples 20 ms apart.
struct Stored {
  explicit Stored(int samples = 12, double duration = 59.2) : raw(393216, 4, true), model(&raw) {
    model.SetInvalidID(0);
    model.SetChannelID(0, 0x60068);
    model.SetChannelID(1, 0x6004B);
    model.SetChannelInfo(0, qvx::ScopeChannelInfo(wxS("Frequency"), wxS("Hz"), 2, wxColour(224, 0, 0), 10, 0));
    model.SetChannelInfo(1, qvx::ScopeChannelInfo(wxS("Current"), wxS("A"), 2, wxColour(0, 0, 255), 2, 0));
    model.SetScale(0, 10);
    model.SetScale(1, 2);
    for (int i = 0; i < samples; ++i) {
      model.AppendSampleAt({40.0 + i, 1.0 + 0.1 * i}, 133500000000000000ULL + i * 200000ULL);
    }
    model.Update();
    // Stopping sets the duration from the samples; a file may hold another.
    model.SetState(qvx::ScopeData::eScopePaused);
    model.SetDuration(duration);
  }
  qv::ScopeRawData raw;
  qvx::ScopeData model;
};

// --- Diagram ----------------------------------------------------------------------------------

TEST(OscilloscopeDiagram, LayoutAt800x600ThrottleAndImageExport) {
  doctest::AppFixture app;
  Config config;
  Stored s;
  s.model.SetTimePerDiv(0.02);
  // The test ticks the diagram itself; its own timer stays out of the way.
  config->Write(wxS("/LastRun/WndOscilloscopeDiagramPanel/UpdateInterval"), 3600000L);
  auto* frame = new wxFrame(nullptr, wxID_ANY, wxS("diagram"), wxPoint(0, 0), wxSize(900, 700));
  auto* diagram = new OscilloscopeDiagramPanel(&s.model, nullptr, frame);
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  sizer->Add(diagram, 0, wxFIXED_MINSIZE);
  diagram->SetMinSize(wxSize(800, 600));
  frame->SetSizer(sizer);
  diagram->Show();
  frame->Show();
  frame->Layout();
  ASSERT_TRUE(YieldUntil([&] { return diagram->GetClientSize() == wxSize(800, 600); }, 10));
  wxBitmap picture;
  diagram->RenderToBitmap(picture);
  EXPECT_EQ(picture.GetSize(), wxSize(800, 600));

  // Layout: 10 px margin, range bar (13 high, 8 drawn) over the middle half
  // of the diagram, ground column 14, one label row, info and time lines of
  // 12, the value column at the right.
  const scope::ScopeDiagram& d = diagram->GetDiagram();
  const wxRect plot = d.GetPlotArea();
  const wxRect values = d.GetValueStrip();
  const wxRect labels = d.GetLabelCell(0);
  EXPECT_EQ(plot.GetTopLeft(), wxPoint(24, 23));
  EXPECT_EQ(d.GetGroundStrip(), wxRect(10, 23, 14, plot.height));
  EXPECT_EQ(d.GetRangeBar(), wxRect(24 + 25 * plot.width / 100, 10, plot.width - 2 * (25 * plot.width / 100), 8));
  EXPECT_EQ(values.x, plot.GetRight() + 1 + 10);
  EXPECT_EQ(values.GetRight(), 789);
  EXPECT_EQ(labels.x, 24);
  EXPECT_EQ(labels.y + labels.height - 5, 590) << "the label row ends at the bottom margin";
  EXPECT_EQ(d.GetLabelCell(1).x, 24 + labels.width) << "both labels in one row";
  EXPECT_EQ(d.GetCommentLine(), wxRect(24, labels.y - 5 - 12, plot.width, 12));
  EXPECT_EQ(d.GetTimeLine(), wxRect(24, plot.GetBottom() + 6, plot.width + 5, 12));
  EXPECT_EQ(d.GetTimeDecimals(), 2) << "0.02 s per division";
  EXPECT_EQ(d.GetLabel(0), wxS("Frequency: ")) << "no per-division text set here";

  // The throttle: a running, unchanged recording redraws every tick below a
  // minute per division, every 2nd tick at 100 s, every 10th above an hour;
  // a stopped one not at all.
  int paints = 0;
  diagram->Bind(wxEVT_PAINT, [&](wxPaintEvent& e) {
    ++paints;
    e.Skip();
  });
  auto ticks = [&](int n) {
    Yield(50);
    paints = 0;
    for (int i = 0; i < n; ++i) {
      wxTimerEvent tick(const_cast<wxTimer&>(diagram->GetTimer()));
      diagram->ProcessWindowEvent(tick);
      Yield(25);  // the toolkit paints what was refreshed
    }
    return paints;
  };
  struct Case {
    double perDiv;
    int state;
    int paints;
  } cases[] = {{1, 3, 20}, {100, 3, 10}, {4000, 3, 2}, {1, 4, 0}};
  for (const Case& c : cases) {
    s.model.SetTimePerDiv(c.perDiv);
    s.model.SetState(static_cast<qvx::ScopeData::ScopeState>(c.state));
    ticks(1);  // the change itself is drawn at once
    EXPECT_EQ(ticks(20), c.paints) << c.perDiv << " s/div, state " << c.state;
  }
  EXPECT_EQ(ScopeDiagramPanel::TickDivisor(100, 500), 2);
  EXPECT_EQ(ScopeDiagramPanel::TickDivisor(1, 15000), 2);
  EXPECT_EQ(ScopeDiagramPanel::TickDivisor(1, 25000), 4);
  EXPECT_EQ(ScopeDiagramPanel::TickDivisor(4000, 10), 10);

  if (wxImage::FindHandler(wxBITMAP_TYPE_PNG) == nullptr) wxInitAllImageHandlers();
  // Image export through the menu command: PNG for entry 0, BMP for entry 1,
  // both at the client size.
  Chooser chooser;
  for (int index : {0, 1}) {
    chooser.path = TempDir() + "/scope-image-" + std::to_string(::getpid()) + (index == 0 ? ".png" : ".bmp");
    chooser.index = index;
    wxCommandEvent exportImage(wxEVT_MENU, OscilloscopeMenu::kExportImage);
    frame->ProcessWindowEvent(exportImage);
    std::ifstream in(chooser.path, std::ios::binary);
    char magic[2] = {};
    in.read(magic, 2);
    EXPECT_EQ(std::string(magic, 2), index == 0 ? std::string("\x89P") : std::string("BM"));
    wxImage image(wxString::FromUTF8(chooser.path), index == 0 ? wxBITMAP_TYPE_PNG : wxBITMAP_TYPE_BMP);
    EXPECT_EQ(image.GetSize(), wxSize(800, 600));
    std::remove(chooser.path.c_str());
  }
  EXPECT_EQ(chooser.asked, 2);
  // A picture that cannot be saved: one box names the file and the
  // system's reason, and what stood there stays.
  const std::string base = TempDir() + "/scope-image-" + std::to_string(::getpid());
  std::filesystem::create_directories(base + "-taken.png");
  std::ofstream(base + "-taken.png/inside") << "kept";
  const struct {
    std::string path;
    const char* message;
  } refused[] = {
      {base + "-missing/picture.png", "E10202 Unable to create file '%s'!\nSystem error #00000002H - "},
      {base + "-taken.png", "E10205 Unable to write to file '%s'!\nSystem error #00000015H - "},
  };
  for (const auto& r : refused) {
    qvx::MessageCapture capture;
    chooser.path = r.path;
    chooser.index = 0;
    wxCommandEvent exportImage(wxEVT_MENU, OscilloscopeMenu::kExportImage);
    frame->ProcessWindowEvent(exportImage);
    EXPECT_EQ(capture.Count(), 1u) << r.path;
    if (capture.Count() != 1) continue;
    EXPECT_TRUE(capture.Messages()[0].message.StartsWith(wxString::Format(r.message, wxString::FromUTF8(r.path))))
        << capture.Messages()[0].message;
  }
  std::string kept;
  std::ifstream(base + "-taken.png/inside") >> kept;
  EXPECT_EQ(kept, "kept");
  std::filesystem::remove_all(base + "-taken.png");
  diagram->SetScopeData(nullptr);
  EXPECT_FALSE(diagram->GetTimer().IsRunning());
  frame->Destroy();
  Yield();
}

// --- Offline column ---------------------------------------------------------------------------

TEST(OscilloscopeOfflinePanel, ShowsTheRecordingAndStepsScalesTimeAndAcquisition) {
  doctest::AppFixture app;
  Config config;
  Stored s;
  s.model.SetChannelID(3, 0);
  auto* frame = new wxFrame(nullptr, wxID_ANY, wxS("offline"), wxPoint(0, 0), wxSize(340, 900));
  auto* panel = new OscilloscopeControlPanelOffline(&s.model, nullptr, frame);
  EXPECT_FALSE(panel->IsShown()) << "the creator shows it";
  panel->Show();
  frame->Show();
  Yield(100);
  const auto& ch = panel->GetChannelControls();
  ASSERT_EQ(ch.size(), 4u);
  EXPECT_EQ(ch[0].signalChoiceId, 6059);
  EXPECT_EQ(ch[3].showChannelCheckBoxId, 6082);
  EXPECT_EQ(ch[1].signalChoice->GetShownText(), wxS("Current"));
  EXPECT_FALSE(ch[0].signalChoice->IsEnabled());
  EXPECT_EQ(ch[0].scaleCtrl->GetUnit(), wxS("Hz/div"));
  EXPECT_EQ(s.model.GetChannelInfo(0).GetPerDiv(), wxS("10 Hz/div"));
  EXPECT_TRUE(ch[3].scaleCtrl->GetLabel().empty());
  EXPECT_FALSE(ch[3].scaleCtrl->IsEnabled());
  EXPECT_FALSE(ch[3].showChannelCheckBox->GetValue());
  EXPECT_FALSE(ch[3].showChannelCheckBox->IsEnabled());
  // 59.2 s show as 1 min; the samples text holds the 12 samples in five places.
  EXPECT_EQ(panel->GetDurationCtrl()->GetValue(), 1);
  EXPECT_EQ(panel->GetDurationCtrl()->GetUnit(), wxS("min"));
  EXPECT_EQ(panel->GetSamplesText()->GetLabel(), wxS("   12 Samples"));
  EXPECT_FALSE(panel->GetDurationCtrl()->IsEnabled());
  EXPECT_TRUE(panel->GetTimeScaleCtrl()->IsEnabled());
  EXPECT_EQ(panel->GetTimeScaleCtrl()->GetUnit(), wxS("s/div"));

  // Channel scales by the 1-2-5 series, positions by half divisions without bound.
  const double up[] = {2, 5, 10, 20};
  Type(ch[0].scaleCtrl, wxS("1"));
  for (double v : up) {
    Spin(panel, ch[0].scaleSpinId, +1);
    EXPECT_DOUBLE_EQ(s.model.GetScale(0), v);
  }
  const double down[] = {10, 5, 2, 1, 0.5, 0.2};
  for (double v : down) {
    Spin(panel, ch[0].scaleSpinId, -1);
    EXPECT_DOUBLE_EQ(s.model.GetScale(0), v);
  }
  Type(ch[0].scaleCtrl, wxS("-3"));
  EXPECT_EQ(s.model.GetScale(0), 1.0);
  for (int i = 0; i < 15; ++i) Spin(panel, ch[1].positionSpinId, -1);
  EXPECT_EQ(s.model.GetPosition(1), -7.5);
  Check(ch[1].showChannelCheckBox, false);
  EXPECT_FALSE(s.model.IsChannelVisible(1));

  // Time base: 1 min -> 2 min -> 3 min -> 0.1 h on a long recording; an
  // entered 0.0005 s becomes 0.001 s, 2 d/div becomes 0.5 d/div.
  s.model.SetDuration(345600);
  panel->GetTimeScaleCtrl()->SetUnit(wxS("min/div"));
  Type(panel->GetTimeScaleCtrl(), wxS("1"));
  const double steps[] = {120, 180, 360};
  for (double v : steps) {
    Spin(panel, Panel::kTimeScaleSpinId, +1);
    EXPECT_DOUBLE_EQ(s.model.GetTimePerDiv(), v);
  }
  EXPECT_EQ(panel->GetTimeScaleCtrl()->GetUnit(), wxS("h/div"));
  panel->GetTimeScaleCtrl()->SetUnit(wxS("s/div"));
  Type(panel->GetTimeScaleCtrl(), wxS("0.0005"));
  EXPECT_DOUBLE_EQ(s.model.GetTimePerDiv(), 0.001);
  panel->GetTimeScaleCtrl()->SetUnit(wxS("d/div"));
  Type(panel->GetTimeScaleCtrl(), wxS("2"));
  EXPECT_DOUBLE_EQ(s.model.GetTimePerDiv(), 43200);
  // The whole recording in view: spin up changes nothing.
  s.model.SetDuration(30);
  panel->GetTimeScaleCtrl()->SetUnit(wxS("s/div"));
  Type(panel->GetTimeScaleCtrl(), wxS("6"));
  Spin(panel, Panel::kTimeScaleSpinId, +1);
  EXPECT_DOUBLE_EQ(s.model.GetTimePerDiv(), 6);
  // Spin down at 0.1 s with 0.02 s sampling gives 0.01.
  s.model.SetSampleInterval(0.02);
  Type(panel->GetTimeScaleCtrl(), wxS("0.1"));
  Spin(panel, Panel::kTimeScaleSpinId, -1);
  EXPECT_DOUBLE_EQ(s.model.GetTimePerDiv(), 0.01);
  // Position limits at 1 s/div over 30 s: -20 .. 0.
  Type(panel->GetTimeScaleCtrl(), wxS("1"));
  Type(panel->GetTimePositionCtrl(), wxS("-25"));
  EXPECT_EQ(s.model.GetTimeOffset(), -20);
  Type(panel->GetTimePositionCtrl(), wxS("3"));
  EXPECT_EQ(s.model.GetTimeOffset(), 0);

  // Acquisition (disabled here; the rules hold for the live panel): 4 d at
  // 0.02 s raises the interval to 1 s; the interval down to 0.5 s lowers the
  // duration to 2 d; the interval spins up to its 30 s maximum.
  Type(panel->GetSampleIntervalCtrl(), wxS("0.02"));
  panel->GetDurationCtrl()->SetUnit(wxS("d"));
  Type(panel->GetDurationCtrl(), wxS("4"));
  EXPECT_DOUBLE_EQ(panel->GetSampleInterval(), 1);
  Spin(panel, Panel::kSampleIntervalSpinId, -1);
  EXPECT_DOUBLE_EQ(panel->GetSampleInterval(), 0.5);
  EXPECT_DOUBLE_EQ(panel->GetDuration(), 172800);
  for (int i = 0; i < 8; ++i) Spin(panel, Panel::kSampleIntervalSpinId, +1);
  EXPECT_DOUBLE_EQ(panel->GetSampleInterval(), 30);
  // Duration spin down from 10 s at 0.1 s: 5 s and 0.05 s; at the minimum
  // only the duration moves; 0.5 s typed becomes 1 s, 5 d becomes 4 d.
  panel->GetDurationCtrl()->SetUnit(wxS("s"));
  Type(panel->GetDurationCtrl(), wxS("10"));
  Type(panel->GetSampleIntervalCtrl(), wxS("0.1"));
  Spin(panel, Panel::kDurationSpinId, -1);
  EXPECT_DOUBLE_EQ(panel->GetDuration(), 5);
  EXPECT_DOUBLE_EQ(panel->GetSampleInterval(), 0.05);
  Type(panel->GetSampleIntervalCtrl(), wxS("0.001"));
  EXPECT_DOUBLE_EQ(panel->GetSampleInterval(), 0.02) << "the minimum";
  Spin(panel, Panel::kDurationSpinId, -1);
  EXPECT_DOUBLE_EQ(panel->GetDuration(), 2);
  EXPECT_DOUBLE_EQ(panel->GetSampleInterval(), 0.02);
  Type(panel->GetDurationCtrl(), wxS("0.5"));
  EXPECT_DOUBLE_EQ(panel->GetDuration(), 1);
  panel->GetDurationCtrl()->SetUnit(wxS("d"));
  Type(panel->GetDurationCtrl(), wxS("5"));
  EXPECT_DOUBLE_EQ(panel->GetDuration(), 345600);
  frame->Destroy();
  Yield();
}

TEST(OscilloscopeOfflinePanel, AZeroTimeBaseIsFittedToTheDuration) {
  doctest::AppFixture app;
  Config config;
  Stored s(3, 30);
  s.model.SetTimePerDiv(0);
  auto* frame = new wxFrame(nullptr, wxID_ANY, wxS("offline"));
  auto* panel = new OscilloscopeControlPanelOffline(&s.model, nullptr, frame);
  EXPECT_EQ(panel->GetTimeScaleCtrl()->GetValue(), 0.1);
  EXPECT_EQ(panel->GetTimeScaleCtrl()->GetUnit(), wxS("min/div"));
  EXPECT_EQ(s.model.GetTimeOffset(), 0);
  EXPECT_DOUBLE_EQ(s.model.GetTimePerDiv(), 6);
  frame->Destroy();
  Yield();
}

// --- Frames and menus -------------------------------------------------------------------------

TEST(OscilloscopeFrames, RegisteredFramesMenusAndSizes) {
  doctest::AppFixture app;
  Config config;
  // State 5 is none of the PC side's: the panel reports the unexpected case.
  qvx::MessageCapture capture;
  app::ResetWindowFactories();
  RegisterScopeWindows(app::GetWindowFactories());
  EXPECT_TRUE(app::HasTaskFrame(app::TaskFrameKind::kOscilloscopeOnline));
  EXPECT_TRUE(app::HasTaskFrame(app::TaskFrameKind::kOscilloscopeOffline));
  EXPECT_TRUE(app::HasCentrePanel(app::CentrePanelKind::kOscilloscopeDiagram));
  ZelmorOscilloscopeDocument file;
  qvx::ScopeData* model = PcScopeModelOf(&file);
  ASSERT_NE(model, nullptr);
  EXPECT_EQ(PcScopeModelOf(&file), model);
  EXPECT_EQ(model->GetMaxNoOfSamples(), 393216u);
  EXPECT_EQ(model->GetNoOfChannels(), 4u);
  EXPECT_EQ(model->GetInvalidID(), 0u);

  // A file's menu: no save item, exit right after the comment.
  InverterDocViewFrame* offline = app::CreateTaskFrame(app::TaskFrameKind::kOscilloscopeOffline, &file, nullptr,
                                                       nullptr, wxS("Oscilloscope"), wxS("frame"));
  ASSERT_NE(offline, nullptr);
  offline->Show();
  Yield(100);
  auto* frame = wxDynamicCast(offline, OscilloscopeFrame);
  ASSERT_NE(frame, nullptr);
  wxMenuBar* bar = frame->GetMenuBar();
  ASSERT_EQ(bar->GetMenuCount(), 2u);
  EXPECT_EQ(bar->GetMenuLabelText(0), wxS("Oscilloscope"));
  EXPECT_EQ(bar->GetMenuLabelText(1), wxS("Edit"));
  wxMenu* first = bar->GetMenu(0);
  ASSERT_EQ(first->GetMenuItemCount(), 4u);
  EXPECT_EQ(first->FindItemByPosition(0)->GetId(), 6022);
  EXPECT_EQ(first->FindItemByPosition(2)->GetId(), 6024);
  EXPECT_EQ(first->FindItemByPosition(3)->GetId(), wxID_EXIT);
  EXPECT_NE(bar->GetMenu(1)->FindItem(wxID_COPY), nullptr);
  EXPECT_EQ(frame->GetControlPanel()->GetName(), wxS("OscilloscopeControlPanelOffline"));
  EXPECT_LT(frame->GetControlPanel()->GetPosition().x, frame->GetDiagram()->GetPosition().x);
  const wxSize fitted = frame->GetMinSize();
  EXPECT_EQ(frame->GetSize(), wxSize(fitted.y * 3 / 2, fitted.y)) << "offline: 3:2 of the fitted height";
  // The device-side menu never shares an id with this one.
  std::unique_ptr<wxMenu> internal(app::CreateDocumentMenu(app::DocumentMenuKind::kInternalOscilloscope, &file, nullptr));
  for (size_t i = 0; i < internal->GetMenuItemCount(); ++i) {
    EXPECT_EQ(first->FindItem(internal->FindItemByPosition(i)->GetId()), nullptr);
  }
  // Exit closes the frame alone.
  wxCommandEvent exitEvent(wxEVT_MENU, wxID_EXIT);
  frame->ProcessWindowEvent(exitEvent);
  Yield(100);
  EXPECT_TRUE(wxTopLevelWindows.Find(offline) == nullptr);

  // A device document (not connected) gets the online frame with save, the
  // save and data-export items enabled only in state 4.
  ZelmorDeviceDocument device;
  device.SetDevicePort(DevicePort(wxS("tcp.spf:?127.0.0.1")));
  ASSERT_TRUE(device.IsDevice());
  InverterDocViewFrame* online = app::CreateTaskFrame(app::TaskFrameKind::kOscilloscopeOnline, &device, nullptr,
                                                      nullptr, wxS("Oscilloscope"), wxS("frame"));
  ASSERT_NE(online, nullptr);
  online->Show();
  Yield(100);
  auto* onlineFrame = wxDynamicCast(online, OscilloscopeFrameOnline);
  ASSERT_NE(onlineFrame, nullptr);
  const wxSize min = onlineFrame->GetMinSize();
  EXPECT_EQ(onlineFrame->GetSize(), wxSize(min.y * 3 / 2, min.y * 5 / 4)) << "online: 5/4 of the fitted height";
  wxMenuBar* onlineBar = onlineFrame->GetMenuBar();
  qvx::ScopeData* deviceModel = PcScopeModelOf(&device);
  for (int state = 0; state <= 5; ++state) {
    deviceModel->SetState(static_cast<qvx::ScopeData::ScopeState>(state));
    onlineFrame->UpdateFrame();
    EXPECT_EQ(onlineBar->IsEnabled(OscilloscopeMenu::kExportData), state == 4) << state;
    EXPECT_EQ(onlineBar->IsEnabled(OscilloscopeMenu::kSaveScopeData), state == 4) << state;
  }
  onlineFrame->Close();
  Yield(50);

  // The main window's pane and the task bar's control panels show the same
  // model, under the window names the frames use.
  auto* host = new wxFrame(nullptr, wxID_ANY, wxS("main"));
  MainPanel* pane = app::CreateCentrePanel(app::CentrePanelKind::kOscilloscopeDiagram, &device, host,
                                           wxS("OscilloscopeDiagramPanel"));
  auto* diagram = wxDynamicCast(pane, OscilloscopeDiagramPanel);
  ASSERT_NE(diagram, nullptr);
  EXPECT_EQ(diagram->GetScopeData(), deviceModel);
  const auto& panels = app::GetWindowFactories().scopeControlPanels;
  wxWindow* onlinePanel =
      panels[static_cast<size_t>(app::ScopeControlPanelKind::kOnline)](&device, host, wxS("OscilloscopeControlPanelOnline"));
  wxWindow* offlinePanel =
      panels[static_cast<size_t>(app::ScopeControlPanelKind::kOffline)](&file, host, wxS("OscilloscopeControlPanelOffline"));
  EXPECT_NE(wxDynamicCast(onlinePanel, OscilloscopeControlPanelOnline), nullptr);
  EXPECT_NE(wxDynamicCast(offlinePanel, OscilloscopeControlPanelOffline), nullptr);
  EXPECT_EQ(wxDynamicCast(offlinePanel, OscilloscopeControlPanel)->GetScopeData(), model);
  // Its scope commands sit in the main window's menu bar with the device
  // side's, each with its own ids.
  std::unique_ptr<wxMenu> pcMenu(app::CreateDocumentMenu(app::DocumentMenuKind::kOscilloscope, &device, nullptr));
  ASSERT_NE(pcMenu, nullptr);
  EXPECT_NE(pcMenu->FindItem(6021), nullptr);
  EXPECT_NE(pcMenu->FindItem(6023), nullptr);
  host->Destroy();
  Yield(50);
  app::ResetWindowFactories();
}

// --- Recordings against a drive ---------------------------------------------------------------

// The device document the panels use, keeping what its last start command
// asked the link for.
class ObservedDocument : public ZelmorDeviceDocument {
 public:
  int OscilloscopeCommand(int command, uint32_t durationMs, uint32_t periodMs, bool endless, bool stateTrigger,
                          bool inputTrigger) override {
    if (command == kScopeStart) {
      startDurationMs = durationMs;
      startPeriodMs = periodMs;
    }
    return ZelmorDeviceDocument::OscilloscopeCommand(command, durationMs, periodMs, endless, stateTrigger,
                                                     inputTrigger);
  }
  uint32_t startDurationMs = 0;
  uint32_t startPeriodMs = 0;
};

class Recording : public ::testing::TestWithParam<doctest::Link> {
 protected:
  void SetUp() override {
    ASSERT_TRUE(drive.Start(GetParam()));
    doc = std::make_unique<ObservedDocument>();
    ASSERT_TRUE(doc->OnOpenDocument(drive.Address()));
    ASSERT_TRUE(doctest::PumpUntil([&] { return doc->GetState() == InverterDocument::kStateComplete; }, 60))
        << doc->GetState();
    app::ResetWindowFactories();
    RegisterScopeWindows(app::GetWindowFactories());
    InverterDocViewFrame* made = app::CreateTaskFrame(app::TaskFrameKind::kOscilloscopeOnline, doc.get(), nullptr,
                                                      nullptr, wxS("Oscilloscope"), wxS("frame"));
    frame = wxDynamicCast(made, OscilloscopeFrameOnline);
    ASSERT_NE(frame, nullptr);
    frame->Move(0, 0);
    frame->Show();
    panel = frame->GetOnlinePanel();
    model = frame->GetScopeData();
    ASSERT_EQ(model, PcScopeModelOf(doc.get()));
    ASSERT_TRUE(YieldUntil([&] { return panel->GetButtonAction() == Online::kActionStart; }, 10));
  }
  // Starts a recording of that many seconds at 20 ms, neither rolling nor
  // stopped by an error.
  void StartRecording(const wxString& seconds) {
    Check(panel->GetRollModeCheckBox(), false);
    Check(panel->GetStopOnErrorCheckBox(), false);
    panel->GetDurationCtrl()->SetUnit(wxS("s"));
    Type(panel->GetDurationCtrl(), seconds);
    Type(panel->GetSampleIntervalCtrl(), wxS("0.02"));
    Click(panel->GetStartButton());
  }
  void TearDown() override {
    if (frame != nullptr) {
      frame->Destroy();
      Yield(50);
    }
    doc.reset();
    app::ResetWindowFactories();
  }

  doctest::AppFixture app;
  doctest::FakeServices services;
  qvx::MessageCapture capture;
  Config config;
  doctest::Drive drive;
  std::unique_ptr<ObservedDocument> doc;
  OscilloscopeFrameOnline* frame = nullptr;
  Online* panel = nullptr;
  qvx::ScopeData* model = nullptr;
};

TEST_P(Recording, TwoSecondsAtTwentyMillisecondsStopExportAndReset) {
  const auto& ch = panel->GetChannelControls();
  // A fresh configuration: the output frequency at 10 and the motor current
  // at 2 per division when the drive offers them, else its first signal.
  const auto& signals = panel->GetSignals();
  ASSERT_GE(signals.size(), 2u);
  EXPECT_EQ(signals.back().id, 0u) << "\"Off\" comes last";
  if (model->GetChannelID(0) == 0x60068u) {
    EXPECT_EQ(model->GetScale(0), 10);
  } else {
    Choose(ch[0].signalChoice, 0);
  }
  ASSERT_GT(model->GetNoOfValidChannels(), 0u);
  EXPECT_TRUE(panel->GetStartButton()->IsEnabled());
  EXPECT_TRUE(panel->GetDurationCtrl()->IsEnabled()) << "state 1: acquisition open";
  EXPECT_FALSE(panel->GetTimeScaleCtrl()->IsEnabled()) << "state 1: time closed";
  EXPECT_EQ(panel->GetStopOnVirtualOutputCheckBox() != nullptr, doc->HasParameter(0x80005));

  Check(panel->GetRollModeCheckBox(), false);
  Check(panel->GetStopOnErrorCheckBox(), false);
  panel->GetDurationCtrl()->SetUnit(wxS("s"));
  Type(panel->GetDurationCtrl(), wxS("2"));
  Type(panel->GetSampleIntervalCtrl(), wxS("0.02"));
  EXPECT_EQ(panel->GetSamplesText()->GetLabel(), wxS("  101 Samples"));
  Click(panel->GetStartButton());
  EXPECT_NE(model->GetState(), qvx::ScopeData::eScopeWaitForMotor);
  ASSERT_TRUE(YieldUntil([&] { return model->GetState() == qvx::ScopeData::eScopeRunning; }, 10));
  ASSERT_TRUE(YieldUntil([&] { return model->GetNoOfSamples() > 40; }, 10));
  EXPECT_EQ(panel->GetStartButton()->GetLabel(), wxS("&Stop"));
  EXPECT_FALSE(panel->GetDurationCtrl()->IsEnabled());
  EXPECT_TRUE(panel->GetTimeScaleCtrl()->IsEnabled());
  frame->UpdateFrame();
  EXPECT_FALSE(frame->GetMenuBar()->IsEnabled(OscilloscopeMenu::kExportData)) << "not while recording";
  Screenshot(GetParam() == doctest::Link::kSimulator ? "pcscope-running-simulator.png" : "pcscope-running-emulator.png");

  // The drive's end of time stops it.
  ASSERT_TRUE(YieldUntil([&] { return model->GetState() == qvx::ScopeData::eScopePaused; }, 30)) << model->GetState();
  ASSERT_TRUE(YieldUntil([&] { return panel->GetButtonAction() == Online::kActionReset; }, 5));
  EXPECT_EQ(panel->GetStartButton()->GetLabel(), wxS("&Reset"));
  const uint32_t samples = model->GetNoOfSamples();
  // About 101: a loaded machine may let the thread skip a slot or two.
  EXPECT_GE(samples, 80u);
  EXPECT_LE(samples, 102u);
  EXPECT_EQ(panel->GetSamplesText()->GetLabel(), wxString::Format(wxS("%5u Samples"), samples));
  EXPECT_DOUBLE_EQ(model->GetTimePerDiv(), 0.2) << "fitted to the 2 s";
  frame->UpdateFrame();
  EXPECT_TRUE(frame->GetMenuBar()->IsEnabled(OscilloscopeMenu::kExportData));
  EXPECT_TRUE(frame->GetMenuBar()->IsEnabled(OscilloscopeMenu::kSaveScopeData));

  // Export through the frame's menu; Python's csv reads about 101 rows with
  // a time column rising from 0.
  Chooser chooser;
  chooser.path = TempDir() + "/pcscope-e2e-" + std::to_string(::getpid()) + ".csv";
  wxCommandEvent exportData(wxEVT_MENU, OscilloscopeMenu::kExportData);
  frame->ProcessWindowEvent(exportData);
  EXPECT_EQ(chooser.asked, 1);
  const std::string script = chooser.path + ".py";
  std::ofstream(script) << "import csv,sys\n"
                           "rows=list(csv.reader(open(sys.argv[1],encoding='utf-16',newline=''),delimiter='\\t'))\n"
                           "t=[float(r[0]) for r in rows[2:]]\n"
                           "assert rows[1][0]=='Timestamp', rows[1]\n"
                           "assert t[0]==0 and all(b>a for a,b in zip(t,t[1:])), t\n"
                           "assert 1.8<t[-1]<2.2, t[-1]\n"
                           "print(len(t), len(rows[2]))\n";
  int status = 0;
  const std::string out = qvtest::RunCommand("python3 " + script + " " + chooser.path + " 2>&1", &status);
  EXPECT_EQ(status, 0) << out;
  EXPECT_EQ(out, std::to_string(samples) + " " + std::to_string(1 + model->GetNoOfValidChannels()) + "\n");
  std::remove(script.c_str());
  std::remove(chooser.path.c_str());

  // An error the document reports is shown once per press, and stops.
  const size_t before = capture.Count();
  doc->NotifyScopeListeners(7);
  doc->NotifyScopeListeners(7);
  Yield(100);
  EXPECT_EQ(capture.Count(), before + 1);
  EXPECT_NE(capture.Messages().back().message.find(wxS("Oscilloscope:")), wxString::npos);

  // Reset: no samples, ready again.
  Click(panel->GetStartButton());
  ASSERT_TRUE(YieldUntil([&] { return panel->GetButtonAction() == Online::kActionStart; }, 5));
  EXPECT_EQ(model->GetNoOfSamples(), 0u);
  doc->NotifyScopeListeners(7);
  Yield(100);
  EXPECT_EQ(capture.Count(), before + 2) << "shown again after the next press";
}

// The first descendant of `parent` of type T, or null.
template <typename T>
T* FindChild(wxWindow* parent) {
  for (wxWindow* child : parent->GetChildren()) {
    if (auto* found = dynamic_cast<T*>(child)) return found;
    if (T* below = FindChild<T>(child)) return below;
  }
  return nullptr;
}

// A real click into the window, near its top left corner.
void RealClick(wxWindow* window) {
  wxUIActionSimulator sim;
  sim.MouseMove(window->GetScreenRect().GetPosition() + wxPoint(8, 8));
  Yield(50);
  sim.MouseClick();
  Yield(100);
}

struct CommentDialogSeen {
  wxString title;
  wxString prompt;
  wxString offered;  // the value the dialog opened with
  wxString typed;    // the value when it was answered
};

// Opens the comment dialog through the frame's menu command; `answer`
// works the dialog's text field with real keys (the field is focused by a
// real click and its text selected, so typing replaces it) and gives the
// button to click: wxID_OK or wxID_CANCEL. `shot` names a screenshot of
// the answered dialog.
CommentDialogSeen CommentThroughTheDialog(wxFrame* frame, const std::function<int()>& answer,
                                          const char* shot = nullptr) {
  CommentDialogSeen seen;
  qvtest::DialogDriver driver([&](wxDialog* dialog) {
    Yield(200);
    seen.title = dialog->GetTitle();
    if (auto* prompt = FindChild<wxStaticText>(dialog)) seen.prompt = prompt->GetLabel();
    wxTextCtrl* text = FindChild<wxTextCtrl>(dialog);
    wxWindow* ok = dialog->FindWindow(wxID_OK);
    wxWindow* cancel = dialog->FindWindow(wxID_CANCEL);
    if (dynamic_cast<wxTextEntryDialog*>(dialog) != nullptr && text != nullptr && ok != nullptr &&
        cancel != nullptr) {
      seen.offered = text->GetValue();
      RealClick(text);
      text->SelectAll();
      const int button = answer();
      seen.typed = text->GetValue();
      if (shot != nullptr) Screenshot(shot);
      RealClick(button == wxID_OK ? ok : cancel);
      YieldUntil([&] { return !dialog->IsModal(); }, 10);
    }
    // A dialog the clicks did not end (a failed expectation) ends here.
    if (dialog->IsModal()) dialog->EndModal(wxID_CANCEL);
  });
  wxCommandEvent addComment(wxEVT_MENU, OscilloscopeMenu::kAddComment);
  frame->ProcessWindowEvent(addComment);
  EXPECT_EQ(driver.seen, 1) << "one dialog per command";
  return seen;
}

// A duration and an interval typed in seconds reach the link as the nearest
// milliseconds: 2.006 s and 1.001 s are a hair below 2006 and 1001 ms as
// binary numbers, so cutting off the fraction would give 2005 and 1000.
TEST_P(Recording, TheStartButtonAsksTheLinkForTheTypedTimesInRoundedMilliseconds) {
  if (model->GetChannelID(0) != 0x60068u) Choose(panel->GetChannelControls()[0].signalChoice, 0);
  ASSERT_GT(model->GetNoOfValidChannels(), 0u);
  Check(panel->GetRollModeCheckBox(), false);
  Check(panel->GetStopOnErrorCheckBox(), false);
  panel->GetDurationCtrl()->SetUnit(wxS("s"));
  Type(panel->GetDurationCtrl(), wxS("2.006"));
  Type(panel->GetSampleIntervalCtrl(), wxS("1.001"));
  ASSERT_DOUBLE_EQ(panel->GetDuration(), 2.006);
  ASSERT_DOUBLE_EQ(panel->GetSampleInterval(), 1.001);
  Click(panel->GetStartButton());
  EXPECT_EQ(doc->startDurationMs, 2006u);
  EXPECT_EQ(doc->startPeriodMs, 1001u);
  // The link thread samples at that period until the drive's end of time.
  ASSERT_TRUE(YieldUntil([&] { return model->GetState() == qvx::ScopeData::eScopePaused; }, 30)) << model->GetState();
  ASSERT_NE(doc->GetCommThread(), nullptr);
  EXPECT_EQ(doc->GetCommThread()->GetSamplePeriod(), 1001u * 10000u) << "in 100-ns ticks";
  EXPECT_GE(model->GetNoOfSamples(), 2u);
  EXPECT_EQ(capture.Count(), 0u) << (capture.Count() ? capture.Messages()[0].message : wxString());
}

TEST_P(Recording, ACommentTypedIntoTheDialogReachesTheDiagramTheExportAndTheFile) {
  // One second at 20 ms, stopped by the drive's end of time.
  if (model->GetChannelID(0) != 0x60068u) Choose(panel->GetChannelControls()[0].signalChoice, 0);
  ASSERT_GT(model->GetNoOfValidChannels(), 0u);
  StartRecording(wxS("1"));
  ASSERT_TRUE(YieldUntil([&] { return model->GetState() == qvx::ScopeData::eScopePaused; }, 30)) << model->GetState();
  const uint32_t samples = model->GetNoOfSamples();
  ASSERT_GT(samples, 0u);
  ASSERT_TRUE(model->GetStartTime().IsValid()) << "a recording has its start";
  EXPECT_TRUE(model->GetComment().empty());

  // Typed with real keys (capitals through Shift), confirmed with a click on OK.
  const wxString comment = wxS("Run 7, ramp to 50 Hz");
  CommentDialogSeen seen = CommentThroughTheDialog(frame, [] {
    wxUIActionSimulator sim;
    sim.Text("Run 7, ramp to 50 Hz");
    Yield(200);
    return wxID_OK;
  }, "pcscope-comment-dialog.png");
  EXPECT_EQ(seen.title, wxS("Add Comment"));
  EXPECT_EQ(seen.prompt, wxS("Enter comment"));
  EXPECT_TRUE(seen.offered.empty());
  EXPECT_EQ(seen.typed, comment);
  EXPECT_EQ(model->GetComment(), comment);
  EXPECT_EQ(model->GetNoOfSamples(), samples) << "the recording itself is unchanged";

  // The diagram's info line: the start time, then the comment.
  const scope::ScopeDiagram& diagram = frame->GetDiagram()->GetDiagram();
  EXPECT_TRUE(YieldUntil([&] { return diagram.GetStampText().EndsWith(wxS("    ") + comment); }, 10))
      << diagram.GetStampText();
  Screenshot(GetParam() == doctest::Link::kSimulator ? "pcscope-comment-simulator.png" : "pcscope-comment-emulator.png");

  // The export's info line: the start time and the comment, read by Python's csv.
  Chooser chooser;
  chooser.path = TempDir() + "/pcscope-comment-" + std::to_string(::getpid()) + ".csv";
  wxCommandEvent exportData(wxEVT_MENU, OscilloscopeMenu::kExportData);
  frame->ProcessWindowEvent(exportData);
  ASSERT_EQ(chooser.asked, 1);
  int status = 0;
  const std::string out = qvtest::RunCommand(
      "python3 -c \"import csv,sys; r=list(csv.reader(open(sys.argv[1],encoding='utf-16',newline=''),"
      "delimiter='\\t')); print(len(r[0])); print(r[0][-1]); print(len(r)-2)\" " +
          chooser.path + " 2>&1",
      &status);
  EXPECT_EQ(status, 0) << out;
  EXPECT_EQ(out, "2\n" + comment.ToStdString() + "\n" + std::to_string(samples) + "\n");
  std::remove(chooser.path.c_str());

  // The saved recording holds it: a file document opened from it shows it.
  chooser.path = TempDir() + "/pcscope-comment-" + std::to_string(::getpid()) + ".zovadura";
  wxCommandEvent save(wxEVT_MENU, OscilloscopeMenu::kSaveScopeData);
  frame->ProcessWindowEvent(save);
  ASSERT_EQ(chooser.asked, 2);
  {
    ZelmorOscilloscopeDocument file;
    ASSERT_TRUE(file.OnOpenDocument(wxString::FromUTF8(chooser.path)));
    qvx::ScopeData* reopened = PcScopeModelOf(&file);
    ASSERT_NE(reopened, nullptr);
    EXPECT_EQ(reopened->GetComment(), comment);
    EXPECT_EQ(reopened->GetNoOfSamples(), samples);
  }
  std::remove(chooser.path.c_str());

  // The dialog offers the comment; typing and Cancel change nothing.
  seen = CommentThroughTheDialog(frame, [] {
    wxUIActionSimulator sim;
    sim.Text("other");
    Yield(200);
    return wxID_CANCEL;
  });
  EXPECT_EQ(seen.offered, comment);
  EXPECT_EQ(seen.typed, wxS("other"));
  EXPECT_EQ(model->GetComment(), comment);

  // OK on an emptied field clears it, in the diagram too.
  seen = CommentThroughTheDialog(frame, [] {
    wxUIActionSimulator sim;
    sim.Char(WXK_BACK);
    Yield(200);
    return wxID_OK;
  });
  EXPECT_TRUE(seen.typed.empty()) << seen.typed;
  EXPECT_TRUE(model->GetComment().empty());
  EXPECT_TRUE(YieldUntil([&] { return !diagram.GetStampText().Contains(comment); }, 10)) << diagram.GetStampText();
  EXPECT_EQ(capture.Count(), 0u) << "no message on the way";
}

// A drive that goes away mid-recording (its cable pulled, its power cut) or
// stops answering for longer than the link waits: the recording stops at
// once with the samples it has, Reset is offered, and the user is told once,
// by the document's box on the lost link (a second box from the oscilloscope
// would say the same); the log says the link is lost.
class LostDrive : public Recording {
 protected:
  void LoseTheDriveWhileRecording(const std::function<void()>& lose) {
    StartRecording(wxS("20"));
    ASSERT_TRUE(YieldUntil([&] { return model->GetNoOfSamples() > 20; }, 10));
    lose();
    ASSERT_TRUE(YieldUntil([&] { return model->GetState() == qvx::ScopeData::eScopePaused; }, 10)) << model->GetState();
    ASSERT_TRUE(YieldUntil([&] { return panel->GetButtonAction() == Online::kActionReset; }, 5));
    const uint32_t samples = model->GetNoOfSamples();
    EXPECT_GT(samples, 20u);
    EXPECT_LT(samples, 1001u) << "20 s were asked for; the drive went within the first seconds";
    Yield(1500);
    EXPECT_EQ(model->GetNoOfSamples(), samples) << "no sample after the loss";
    EXPECT_TRUE(doc->IsLinkDown());
    // The document's box follows when the drive stays away.
    for (doctest::FakeTimer* timer : services.timers) {
      if (timer->IsRunning()) timer->Fire();
    }
    wxString told;
    for (const auto& m : capture.Messages()) told << m.message << wxS("\n");
    ASSERT_EQ(capture.Count(), 1u) << told;
    EXPECT_TRUE(capture.Messages().front().message.StartsWith(wxS("The link to the drive at '")))
        << capture.Messages().front().message;
    const wxArrayString lines = qvx::Log::GetLines();
    EXPECT_NE(lines.Index(wxS("Link to the drive lost: the values shown are not confirmed")), wxNOT_FOUND);
    frame->UpdateFrame();
    EXPECT_TRUE(frame->GetMenuBar()->IsEnabled(OscilloscopeMenu::kSaveScopeData)) << "what was recorded can be kept";
  }
};

TEST_P(LostDrive, StopsTheRecordingWithItsSamplesAndSaysSoOnce) {
  LoseTheDriveWhileRecording([&] { drive.Kill(); });
}

TEST_P(LostDrive, ADriveSilentForSecondsStopsTheRecordingAndIsToldOnce) {
  LoseTheDriveWhileRecording([&] {
    drive.Freeze(true);
    ASSERT_TRUE(YieldUntil([&] { return model->GetState() == qvx::ScopeData::eScopePaused; }, 10));
    drive.Freeze(false);
  });
}

INSTANTIATE_TEST_SUITE_P(Drives, LostDrive, ::testing::Values(doctest::Link::kTcp, doctest::Link::kPty),
                         [](const ::testing::TestParamInfo<doctest::Link>& info) {
                           return info.param == doctest::Link::kTcp ? std::string("Tcp") : std::string("Pty");
                         });

INSTANTIATE_TEST_SUITE_P(Drives, Recording, ::testing::Values(doctest::Link::kSimulator, doctest::Link::kTcp),
                         [](const ::testing::TestParamInfo<doctest::Link>& info) {
                           return info.param == doctest::Link::kSimulator ? std::string("SimulatedDrive")
                                                                          : std::string("Emulator");
                         });

}  // namespace
