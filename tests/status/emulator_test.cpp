// The status windows against the drive emulator over TCP: the error state
// with the drive's history and counters and an injected error, the two
// confirmations sending what they must (the emulator refuses one table at a
// time to tell the commands apart), the utilization statistics, the device
// information, the multi-pump text, and the actual values frame refreshing.
// Every window is a real window, its rows the control items the program
// makes for them; buttons are pressed with command events.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/grid.h>
#include <wx/listctrl.h>
#include <wx/menu.h>
#include <wx/notebook.h>
#include <wx/stattext.h>
#include <wx/display.h>
#include <wx/docview.h>
#include <wx/scrolwin.h>

#include "../documents/emulateddrive.h"
#include "documents/zelmor/zelmordevicedocument.h"
#include "linktypes/spfdatatypes.h"
#include "link/simulator/zelmorsimulator.h"
#include "status/confirmcommanddialog.h"
#include "status/deviceutilizationpanel.h"
#include "status/errorstatepanel.h"
#include "status/multipumppanel.h"
#include "status/statusframes.h"
#include "status/statusrowlayout.h"
#include "controls/items/controlitem.h"
#include "controls/items/controlitemerror.h"
#include "controls/values/controlitemwithedit.h"
#include "controls/values/controlitemwithled.h"
#include "widgets/indicators/led.h"
#include "widgets/values/textwithunit.h"
#include "support/wholewindow.h"
#include "support/windowmanager.h"
#include "widgets/windows/windowgeometry.h"
#include "controls/controlswindows.h"
#include "statustestsupport.h"
#include "qvx/threads/qvxevents.h"
#include "widgets/bars/refreshtimer.h"
#include "widgets/bars/statusbar.h"

namespace {

using doctest::Drive;
using doctest::Link;
using doctest::PumpUntil;
using statustest::HostFrame;

class TestView : public wxView {
 public:
  void OnDraw(wxDC*) override {}
};

class EmulatorTest : public ::testing::Test {
 protected:
  EmulatorTest() {
    ZelmorSimulator::Get();
    app.level = 3;
  }
  ~EmulatorTest() override {
    if (frame != nullptr) frame->Destroy();
    wxYield();
    doc.reset();
  }
  // Connects to an emulator started with these options and waits for data complete.
  void Connect(std::vector<std::string> options = {}) {
    ASSERT_TRUE(drive.Start(Link::kTcp, options));
    doc = std::make_unique<ZelmorDeviceDocument>();
    ASSERT_TRUE(doc->OnOpenDocument(drive.Address()));
    ASSERT_TRUE(PumpUntil([&] { return doc->GetState() == InverterDocument::kStateComplete ||
                                       doc->GetState() == InverterDocument::kStateFailed; }));
    ASSERT_EQ(doc->GetState(), InverterDocument::kStateComplete);
    ASSERT_TRUE(PumpUntil([&] { return doc->GetDescriptionIndex() == -1; }));
  }
  // Presses a button as a click does.
  static void Press(wxButton* button) {
    wxCommandEvent click(wxEVT_BUTTON, button->GetId());
    click.SetEventObject(button);
    button->ProcessWindowEvent(click);
  }
  // Reads the history and counters again and waits for the marker.
  void Reread(ErrorStatePanel* panel) {
    doctest::Recorder marker;
    doc->AddListener(&marker, 1, ErrorStatePanel::kMarkerId);
    panel->RequestValues();
    ASSERT_TRUE(PumpUntil([&] { return marker.Count(ErrorStatePanel::kMarkerId) > 0; }));
    doc->RemoveListener(&marker);
  }
  std::vector<wxString> Column(wxListCtrl* list, int column) {
    std::vector<wxString> out;
    for (int i = 0; i < list->GetItemCount(); ++i) out.push_back(list->GetItemText(i, column));
    return out;
  }

  statustest::ProgramRows rows;
  doctest::AppFixture app;
  doctest::FakeServices services;
  qvx::MessageCapture capture;
  Drive drive;
  std::unique_ptr<ZelmorDeviceDocument> doc;
  HostFrame* frame = nullptr;
};

TEST_F(EmulatorTest, ErrorStateShowsHistoryCountersAndTheInjectedError) {
  ASSERT_NO_FATAL_FAILURE(Connect({"--table=119:05000000"}));
  frame = new HostFrame(wxSize(900, 600));
  ErrorStatePanel* panel = frame->Put(new ErrorStatePanel(doc.get(), frame));
  Reread(panel);
  // The drive's three records, newest first (times 1234000, 1100000, 905000 s).
  EXPECT_EQ(Column(panel->GetHistoryList(), 1), (std::vector<wxString>{wxT("342:46:40"), wxT("305:33:20"),
                                                                        wxT("251:23:20")}));
  EXPECT_EQ(Column(panel->GetHistoryList(), 3), (std::vector<wxString>{wxT("46"), wxT("4"), wxT("11")}))
      << "the demo drive has feature 19: time, active time, number";
  EXPECT_EQ(Column(panel->GetHistoryList(), 2)[0], wxT("274:10:00"));
  ASSERT_NE(panel->GetCounterList(), nullptr);
  EXPECT_FALSE(panel->GetCounterEntries().empty());
  EXPECT_NE(Column(panel->GetCounterList(), 1)[0], wxT("No error"));
  ASSERT_NE(panel->GetCurrentErrorRow(), nullptr);
  EXPECT_EQ(doc->GetParameterPropertyUInt(0x70077, qvx::pkey::kValue, 0), 5u) << "the injected error";
  auto* row = dynamic_cast<ControlItemError*>(panel->GetCurrentErrorRow());
  ASSERT_NE(row, nullptr) << "the error list item";
  // The row lists the errors the drive holds: word 2 = 5 sets errors 32 and
  // 34, each with its number and its text from the drive's tables.
  EXPECT_TRUE(PumpUntil([&] { return row->GetErrorCount() == 2; }));
  EXPECT_EQ(Column(row->GetList(), 1), (std::vector<wxString>{wxT("32"), wxT("34")}));
  EXPECT_EQ(Column(row->GetList(), 2), (std::vector<wxString>{wxT("Overcurrent"), wxT("Earth fault")}));
  EXPECT_EQ(row->GetCounter()->GetLabel(), wxT("Number of errors: 2"));
  statustest::Screenshot("errorstate_emulator");

  // The acknowledge clears it on the drive; the next read shows it.
  ASSERT_TRUE(doc->AcknowledgeError(panel));
  ASSERT_TRUE(doc->WaitUntilQueueServed(200, 10));
  Reread(panel);
  EXPECT_EQ(doc->GetParameterPropertyUInt(0x70077, qvx::pkey::kValue, 99), 0u);
  doc->RequestParameter(0x70077);
  EXPECT_TRUE(PumpUntil([&] { return row->GetErrorCount() == 0; }));
  EXPECT_EQ(Column(row->GetList(), 1), std::vector<wxString>{wxString()});
  EXPECT_EQ(Column(row->GetList(), 2), std::vector<wxString>{wxT("No error")});
  EXPECT_EQ(row->GetCounter()->GetLabel(), wxT("Number of errors: 0"));
  EXPECT_EQ(capture.Count(), 0u);
}

TEST_F(EmulatorTest, ClearingTheHistoryUsesTable196AndTheDialogTable83) {
  // Table 83 refused: the dialog's form fails, the panel's form passes.
  ASSERT_NO_FATAL_FAILURE(Connect({"--fault-refuse-table=83"}));
  frame = new HostFrame(wxSize(900, 600));
  ErrorStatePanel* panel = frame->Put(new ErrorStatePanel(doc.get(), frame));
  Reread(panel);
  ASSERT_FALSE(panel->GetCounterEntries().empty());

  app.level = 4;  // the menu item's level
  auto* dialog = new DeleteErrorHistoryDialog(doc.get(), frame, wxID_ANY, wxT("Delete error history"));
  dialog->Show();
  Press(dialog->GetActionButton());
  ASSERT_TRUE(PumpUntil([&] { return capture.Count() == 1; }));
  EXPECT_EQ(capture.Messages()[0].message, wxT("E261 Sending delete error history failed!"));
  EXPECT_TRUE(dialog->IsShown()) << "a failure leaves the dialog open";
  EXPECT_TRUE(dialog->GetActionButton()->IsEnabled());
  Press(dialog->GetActionButton());
  ASSERT_TRUE(PumpUntil([&] { return capture.Count() == 2; })) << "a second press sends again";
  statustest::Screenshot("delete_history_dialog");
  dialog->Destroy();
  app.level = 3;

  ASSERT_NE(panel->GetClearButton(), nullptr) << "feature 20, level 3 and a thread";
  capture.Clear();
  qvx::MessageCapture yes(wxID_YES);
  Press(panel->GetClearButton());
  ASSERT_EQ(yes.Count(), 1u) << "the confirmation";
  ASSERT_TRUE(doc->WaitUntilQueueServed(200, 10));
  doctest::Pump();
  Reread(panel);
  EXPECT_EQ(yes.Count(), 1u) << "no failure message";
  EXPECT_TRUE(panel->GetCounterEntries().empty()) << "the drive's counters are gone";
  EXPECT_EQ(Column(panel->GetCounterList(), 1)[0], wxT("No error"));
}

TEST_F(EmulatorTest, TheDialogsCloseOnSuccessAndReportRefusals) {
  ASSERT_NO_FATAL_FAILURE(Connect({"--fault-refuse-table=196", "--fault-refuse-table=211"}));
  frame = new HostFrame();
  frame->Show();
  app.level = 4;
  auto* remove = new DeleteErrorHistoryDialog(doc.get(), frame, wxID_ANY, wxT("Delete error history"));
  remove->Show();
  Press(remove->GetActionButton());
  ASSERT_TRUE(PumpUntil([&] { return !remove->IsShown(); })) << "table 83 with code 10 is accepted";
  EXPECT_EQ(capture.Count(), 0u);
  remove->Destroy();

  auto* reset = new EthernetipParameterResetDialog(doc.get(), frame, wxID_ANY, wxT("Reset EtherNet/IP parameter"));
  reset->Show();
  EXPECT_EQ(reset->GetMessage()->GetLabel(), wxT("This resets all EhterNet/IP parameter.\nThis process cannot be undone."));
  statustest::Screenshot("ethernetip_reset_dialog");
  Press(reset->GetActionButton());
  ASSERT_TRUE(PumpUntil([&] { return capture.Count() == 1; }));
  EXPECT_EQ(capture.Messages()[0].message, wxT("E263 Sending reset EtherNet/IP parameter failed!"));
  EXPECT_TRUE(reset->IsShown());

  // Closed while its command is under way: the reply must not reach it.
  Press(reset->GetActionButton());
  reset->Destroy();
  wxYield();
  ASSERT_TRUE(doc->WaitUntilQueueServed(200, 10));
  doctest::Pump();
  EXPECT_EQ(capture.Count(), 1u) << "no message from a destroyed dialog";
}

// A document whose data are being read again (its state is no longer 10).
class RereadingDocument : public ZelmorDeviceDocument {
 public:
  void SetReading(bool reading) { state_ = reading ? kStateConnected : kStateComplete; }
};

TEST_F(EmulatorTest, TheDialogsCheckLevelConnectionAndDataAgainAtThePress) {
  ASSERT_TRUE(drive.Start(Link::kTcp, {}));
  auto* rereading = new RereadingDocument;
  doc.reset(rereading);
  ASSERT_TRUE(doc->OnOpenDocument(drive.Address()));
  ASSERT_TRUE(PumpUntil([&] { return doc->GetState() == InverterDocument::kStateComplete; }));
  frame = new HostFrame();
  frame->Show();
  auto* remove = new DeleteErrorHistoryDialog(doc.get(), frame, wxID_ANY, wxT("Delete error history"));
  remove->Show();
  // The level fell below the menu item's since the dialog opened: nothing is
  // sent (the drive would accept it and the dialog would close).
  app.level = 3;
  Press(remove->GetActionButton());
  ASSERT_EQ(capture.Count(), 1u);
  EXPECT_EQ(capture.Messages()[0].message, wxT("E261 Sending delete error history failed!"));
  doctest::Pump();
  ASSERT_TRUE(doc->WaitUntilQueueServed(200, 10));
  doctest::Pump();
  EXPECT_TRUE(remove->IsShown()) << "no reply: nothing was sent";
  EXPECT_EQ(capture.Count(), 1u);
  app.level = 4;
  Press(remove->GetActionButton());
  ASSERT_TRUE(PumpUntil([&] { return !remove->IsShown(); }));
  remove->Destroy();

  // The data are being read again: the reset waits for them.
  auto* reset = new EthernetipParameterResetDialog(doc.get(), frame, wxID_ANY, wxT("Reset EtherNet/IP parameter"));
  reset->Show();
  rereading->SetReading(true);
  Press(reset->GetActionButton());
  ASSERT_EQ(capture.Count(), 2u);
  EXPECT_EQ(capture.Messages()[1].message, wxT("E263 Sending reset EtherNet/IP parameter failed!"));
  ASSERT_TRUE(doc->WaitUntilQueueServed(200, 10));
  doctest::Pump();
  EXPECT_TRUE(reset->IsShown());
  rereading->SetReading(false);
  app.level = 1;  // the reset's menu item needs no level
  Press(reset->GetActionButton());
  ASSERT_TRUE(PumpUntil([&] { return !reset->IsShown(); }));
  EXPECT_EQ(capture.Count(), 2u);

  // The drive gone: the document keeps its data while its thread tries
  // again, but nothing is sent (it would go to whatever answers next).
  reset->Show();
  drive.Kill();
  // The thread learns of it at its next exchange with the drive.
  ASSERT_TRUE(doc->RequestParameter(0x70058));
  ASSERT_TRUE(PumpUntil([&] { return !doc->IsDeviceConnected(); }));
  ASSERT_EQ(doc->GetState(), InverterDocument::kStateComplete);
  ASSERT_TRUE(doc->HasCommThread());
  Press(reset->GetActionButton());
  ASSERT_EQ(capture.Count(), 3u);
  EXPECT_EQ(capture.Messages()[2].message, wxT("E263 Sending reset EtherNet/IP parameter failed!"));
  // Disconnected: nothing is sent either.
  doc->CloseCommunication();
  Press(reset->GetActionButton());
  ASSERT_EQ(capture.Count(), 4u);
  EXPECT_EQ(capture.Messages()[3].message, wxT("E263 Sending reset EtherNet/IP parameter failed!"));
  reset->Destroy();
}

TEST_F(EmulatorTest, TheDialogsWithoutDocumentOrThreadSaySo) {
  frame = new HostFrame();
  frame->Show();
  auto* reset = new EthernetipParameterResetDialog(nullptr, frame, wxID_ANY, wxT("Reset"));
  Press(reset->GetActionButton());
  ASSERT_EQ(capture.Count(), 1u);
  EXPECT_TRUE(capture.Messages()[0].message.StartsWith(wxT("E99999 Software: Internal error encountered, \nin file \n'"
                                                           "confirmcommanddialog.h'")))
      << capture.Messages()[0].message;
  reset->Destroy();
  ZelmorDeviceDocument offline;
  auto* remove = new DeleteErrorHistoryDialog(&offline, frame, wxID_ANY, wxT("Delete"));
  Press(remove->GetActionButton());
  ASSERT_EQ(capture.Count(), 2u) << "no thread: no reply would come";
  EXPECT_EQ(capture.Messages()[1].message, wxT("E261 Sending delete error history failed!"));
  remove->Destroy();
}

TEST_F(EmulatorTest, UtilizationShowsTheDrivesStatistics) {
  ASSERT_NO_FATAL_FAILURE(Connect());
  // The drive says it keeps them, so the task bar offers the window.
  EXPECT_TRUE(doc->HasGroup30Feature());
  TestView view;
  view.SetDocument(doc.get());
  auto* utilization = new DeviceUtilizationFrame(doc.get(), &view, nullptr, wxID_ANY, wxT("DeviceUtilization"));
  utilization->Show();
  DeviceUtilizationPanel* panel = utilization->GetContent();
  ASSERT_TRUE(PumpUntil([&] { return panel->GetRatedValueTable()->GetCellValue(0, 0) != wxT("0:00:00"); }));
  EXPECT_EQ(panel->GetRatedValueTable()->GetCellValue(0, 0), SPF::FormatSeconds(41000));
  EXPECT_EQ(panel->GetRatedValueTable()->GetCellValue(6, 3), SPF::FormatSeconds(749054));
  EXPECT_EQ(panel->GetTemperatureTable()->GetCellValue(1, 0), SPF::FormatSeconds(520000));
  doctest::Pump();
  const auto& slices = panel->GetPieData()->GetSlices();
  ASSERT_EQ(slices.size(), 7u);
  EXPECT_EQ(slices[0].value, 41000.0);
  EXPECT_EQ(slices[3].value, 254000.0);
  EXPECT_EQ(slices[3].colour, wxColour(148, 159, 177));
  // Every class is named, in the table and in the chart's legend.
  const struct {
    wxGrid* table;
    int row;
    const wchar_t* caption;
  } captions[] = {
      {panel->GetTemperatureTable(), 0, L"Internal temp. below 40 \u00b0C"},
      {panel->GetTemperatureTable(), 7, L"IGBT temp. above 90 \u00b0C"},
      {panel->GetRatedValueTable(), 0, L"below 25 %"},
      {panel->GetRatedValueTable(), 6, L"above 110 %"},
  };
  for (const auto& c : captions) EXPECT_EQ(c.table->GetRowLabelValue(c.row), wxString(c.caption)) << c.row;
  for (int r = 0; r < 8; ++r) EXPECT_FALSE(panel->GetTemperatureTable()->GetRowLabelValue(r).empty()) << r;
  for (const qvx::ChartSlice& slice : slices) EXPECT_FALSE(slice.label.empty()) << slice.value;
  EXPECT_EQ(slices[0].label, wxT("below 25 %"));
  EXPECT_EQ(utilization->GetStatusBar(), nullptr) << "no status bar, also for a device";
  EXPECT_EQ(utilization->GetMenuBar()->GetMenuCount(), 1u);
  // 800 x 550 and one pixel more, unless the named classes need more room
  // (the fitted size is the frame's minimum).
  EXPECT_EQ(utilization->GetSize(), wxSize(800, std::max(551, utilization->GetMinSize().GetHeight())));
  EXPECT_LE(utilization->GetMinSize().GetHeight(), 600);
  statustest::Screenshot("utilization_frame_table");
  panel->GetNotebook()->SetSelection(1);
  statustest::Screenshot("utilization_frame_pie");
  utilization->SetDocument(nullptr);
  delete utilization;
  wxYield();
}

TEST_F(EmulatorTest, FramesOfTheDrive) {
  ASSERT_NO_FATAL_FAILURE(Connect());
  TestView view;
  view.SetDocument(doc.get());

  auto* pump = new MultiPumpFrame(doc.get(), &view, nullptr, wxID_ANY, wxT("MultiPump"));
  pump->Show();
  EXPECT_EQ(pump->GetContent()->GetModeText()->GetLabel(), wxT("Not in multipump mode.")) << "the drive runs alone";
  EXPECT_EQ(pump->GetConnectionBar()->GetConnectionState(), 2);
  EXPECT_NE(pump->GetConnectionBar()->FindTextField(StatusTaskFrame::kStateFieldId), nullptr);
  EXPECT_EQ(pump->GetSize(), wxSize(300, 201));
  statustest::Screenshot("multipump_frame");
  pump->SetDocument(nullptr);
  delete pump;

  auto* errors = new ErrorStateFrame(doc.get(), &view, nullptr, wxID_ANY, wxT("Error"));
  errors->Show();
  ASSERT_NE(errors->GetRefreshControl(), nullptr);
  EXPECT_EQ(errors->GetRefreshControl()->GetMinimumTime(), 1.0);
  doctest::Recorder marker;
  doc->AddListener(&marker, 1, ErrorStatePanel::kMarkerId);
  wxCommandEvent tick(qvxEVT_REFRESH_TIMER, ErrorStateFrame::kRefreshId);
  errors->ProcessWindowEvent(tick);
  ASSERT_TRUE(PumpUntil([&] { return marker.Count(ErrorStatePanel::kMarkerId) > 0; }));
  doctest::Pump();
  EXPECT_EQ(errors->GetContent()->GetHistoryEntries().size(), 3u);
  // At the size it opens at, every entry shows inside the list and its tab
  // page (top to bottom: the list scrolls sideways), and nothing lies cut.
  for (int i = 0; i < 10; ++i) {
    wxYield();
    wxMilliSleep(10);
  }
  wxListCtrl* history = errors->GetContent()->GetHistoryList();
  wxWindow* page = history->GetParent();
  const wxRect tabs = page->GetScreenRect();
  for (long entry = 0; entry < 3; ++entry) {
    wxRect rect;
    ASSERT_TRUE(history->GetItemRect(entry, rect));
    rect.SetPosition(history->ClientToScreen(rect.GetPosition()));
    const wxRect list = history->GetScreenRect();
    EXPECT_TRUE(rect.y >= list.y && rect.GetBottom() <= list.GetBottom() && rect.y >= tabs.y &&
                rect.GetBottom() <= tabs.GetBottom())
        << "entry " << entry << " at y " << rect.y << ".." << rect.GetBottom() << ", the list ends at "
        << list.GetBottom() << ", its tabs at " << tabs.GetBottom();
  }
  for (const std::string& fault : qvtest::WholeWindowFaults(errors)) ADD_FAILURE() << fault;
  statustest::Screenshot("errorstate_frame");
  const int height = errors->GetSize().y;
  wxCommandEvent hide(wxEVT_MENU, ErrorStateFrame::kHistoryItemId);
  hide.SetInt(0);
  errors->ProcessWindowEvent(hide);
  EXPECT_FALSE(errors->IsShowingHistory());
  EXPECT_EQ(errors->GetSize().y, std::max(height / 2, errors->GetMinSize().y)) << "halved, down to its minimum";
  EXPECT_LT(errors->GetSize().y, height);
  errors->SetDocument(nullptr);
  delete errors;
  doc->RemoveListener(&marker);

  app.level = 4;
  auto* info = new DeviceInfoFrame(doc.get(), &view, nullptr, wxID_ANY, wxT("Device Info"));
  info->Show();
  ASSERT_TRUE(doc->WaitUntilQueueServed(200, 10));
  doctest::Pump();
  EXPECT_GT(info->GetRows().Rows().size(), 10u);
  EXPECT_EQ(info->HasProgramVersion(), doc->HasParameter(0x1F0001)) << "level 4";
  EXPECT_EQ(info->GetWindowStyle() & wxRESIZE_BORDER, 0) << "not resizable";
  // Every row, the operating-data counters at its end among them, shows its
  // caption.
  std::vector<long> shown;
  for (app::ControlItemInterface* row : info->GetRows().Rows()) {
    const long id = row->GetProperties().GetLong(wxT("valueid"), 0);
    shown.push_back(id);
    wxString caption;
    for (wxWindow* child : row->GetItemWindow()->GetChildren()) {
      if (auto* text = dynamic_cast<wxStaticText*>(child)) caption += text->GetLabel();
    }
    EXPECT_FALSE(caption.Trim().empty()) << std::hex << "row 0x" << id << " has no caption";
  }
  for (long id : {0x1E0013L, 0x1E0014L, 0x1E0015L}) {
    EXPECT_NE(std::find(shown.begin(), shown.end(), id), shown.end()) << std::hex << "0x" << id;
  }
  // Each value shows whole (the serial number is 13 characters long).
  for (int i = 0; i < 10; ++i) {
    wxYield();
    wxMilliSleep(10);
  }
  for (const std::string& fault : qvtest::WholeWindowFaults(info)) ADD_FAILURE() << fault;
  statustest::Screenshot("deviceinfo_frame");
  info->SetDocument(nullptr);
  delete info;
  wxYield();
}

TEST_F(EmulatorTest, ActualValuesRefreshAndCopyToTheSidebar) {
  // The drive's DC-link voltage (table 77) holds 612.5 V.
  ASSERT_NO_FATAL_FAILURE(Connect({"--table=77:00201944"}));
  TestView view;
  view.SetDocument(doc.get());
  auto* values = new ActualValuesFrame(doc.get(), &view, nullptr, wxID_ANY, wxT("Actual Values"));
  values->Show();
  ASSERT_NE(values->GetRefreshControl(), nullptr);
  EXPECT_DOUBLE_EQ(values->GetRefreshControl()->GetMinimumTime(), 0.2);
  ASSERT_FALSE(values->GetRows().Rows().empty());
  EXPECT_EQ(values->GetMinSize(), wxSize(400, 300));
  doctest::Recorder marker;
  doc->AddListener(&marker, 1, status::kActualValuesMarker);
  wxYield();  // the first idle refreshes
  ASSERT_TRUE(PumpUntil([&] { return marker.Count(status::kActualValuesMarker) > 0; }));
  wxCommandEvent tick(qvxEVT_REFRESH_TIMER, ActualValuesFrame::kRefreshId);
  values->ProcessWindowEvent(tick);
  ASSERT_TRUE(PumpUntil([&] { return marker.Count(status::kActualValuesMarker) > 1; }));
  // The row of 0x30005 shows the drive's value.
  app::ControlItemInterface* first = values->GetRows().Rows()[0];
  EXPECT_EQ(first->GetProperties().GetLong(wxT("valueid"), 0), 0x30005);
  // Each row is the control item for its value, showing what the drive
  // holds: the enable input's lamp lit, input 1's dark, the voltage's field
  // the injected value with its unit.
  const auto rowOf = [&](uint32_t id) -> ControlItem* {
    for (app::ControlItemInterface* r : values->GetRows().Rows()) {
      if (static_cast<uint32_t>(r->GetProperties().GetLong(wxT("valueid"), 0)) == id) {
        return dynamic_cast<ControlItem*>(r);
      }
    }
    return nullptr;
  };
  auto* enable = dynamic_cast<ControlItemWithLed*>(rowOf(0x30005));
  ASSERT_NE(enable, nullptr) << "a lamp for the enable input";
  EXPECT_EQ(enable->GetLed()->GetState(), 1) << "the drive's enable input is on";
  auto* input1 = dynamic_cast<ControlItemWithLed*>(rowOf(0x30001));
  ASSERT_NE(input1, nullptr);
  EXPECT_EQ(input1->GetLed()->GetState(), 0) << "digital input 1 is off";
  auto* voltage = dynamic_cast<ControlItemWithEdit*>(rowOf(0x6004D));
  ASSERT_NE(voltage, nullptr) << "a field for the DC-link voltage";
  EXPECT_TRUE(PumpUntil([&] { return voltage->GetField()->GetValueText() != wxT("0"); }, 5));
  EXPECT_EQ(voltage->GetField()->GetValueText(), wxT("612.5"));
  EXPECT_EQ(voltage->GetField()->GetUnitDisplayText().Strip(wxString::both), wxT("V"));
  statustest::Screenshot("actualvalues_frame");

  // A context menu outside every row selects nothing.
  EXPECT_EQ(values->SelectItemAt(wxPoint(-5, -5)), -1);
  const wxRect rect = first->GetItemWindow()->GetRect();
  ASSERT_EQ(values->SelectItemAt(rect.GetPosition() + wxPoint(2, 2)), 0);
  wxString posted;
  auto* root = new wxFrame(nullptr, wxID_ANY, wxT("root"));
  root->Bind(qvxEVT_COMMAND, [&](wxCommandEvent& e) { posted = e.GetString(); });
  values->Reparent(root);
  values->PostAddToSidebar();
  ASSERT_TRUE(PumpUntil([&] { return !posted.empty(); }, 5));
  EXPECT_EQ(posted, wxT("add2sidebar(196613)"));
  doc->RemoveListener(&marker);
  values->SetDocument(nullptr);
  delete values;
  root->Destroy();
  wxYield();
}

// Under a window manager whose frame the GUI library does not know yet (the
// process's first window), the frame opens as the View menu opens it, with
// every row in sight: nothing to scroll, so no scroll bar.
TEST_F(EmulatorTest, UnderAWindowManagerActualValuesOpenWithoutScrollBars) {
  if (!qvtest::RunsAlone()) {
    std::string printed;
    EXPECT_TRUE(qvtest::RunAloneUnderWindowManager(&printed)) << printed;
    return;
  }
  ASSERT_NO_FATAL_FAILURE(Connect());
  TestView view;
  view.SetDocument(doc.get());
  auto* values = new ActualValuesFrame(doc.get(), &view, nullptr, wxID_ANY, wxT("Actual Values"));
  qvx::PlaceNewFrame(values);
  values->Show();
  // Until the window manager's answers are in and the frame holds still.
  wxRect last;
  for (int still = 0, round = 0; still < 5 && round < 100; ++round) {
    for (int i = 0; i < 20; ++i) {
      wxYield();
      wxMilliSleep(5);
    }
    const wxRect now = values->GetScreenRect();
    still = values->IsShownOnScreen() && now == last ? still + 1 : 0;
    last = now;
  }
  auto* panel = dynamic_cast<wxScrolledWindow*>(values->FindWindow(wxT("panel")));
  ASSERT_NE(panel, nullptr);
  const wxSize rows = panel->GetVirtualSize();
  const wxSize seen = panel->GetClientSize();
  EXPECT_GE(seen.x, rows.x) << "the rows are " << rows.x << " px wide";
  EXPECT_GE(seen.y, rows.y) << "the rows are " << rows.y << " px tall, " << seen.y << " px are seen";
  EXPECT_EQ(panel->GetViewStart(), wxPoint(0, 0));
  EXPECT_TRUE(wxDisplay(0u).GetClientArea().Contains(wxRect(values->GetPosition(), values->GetSize())));
  statustest::Screenshot("actualvalues_frame_under_a_window_manager");
  values->SetDocument(nullptr);
  delete values;
  wxYield();
}

}  // namespace
