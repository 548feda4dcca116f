// The multi-pump panel on a document the test fills: the mode decision,
// the status cells and their colours, the error suffix, the pressure texts,
// inactive columns, the second master's view, the poll and the acknowledge.

#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/grid.h>
#include <wx/stattext.h>

#include "link/threads/zelmorevents.h"
#include "status/multipumppanel.h"
#include "statustestsupport.h"

namespace {

using statustest::HostFrame;
using statustest::TestDocument;

// Drives a MultiPumpPanel through a document whose raw parameter ids the tests write, then reads
// back grid texts, cell colours, the mode text, the timer and the button. Values go in first,
// through Group and the fixture's own Pump, which fills the column of one pump. Where a test needs
// the panel to react to a report, doc.Tell names the changed id and statustest::Pump, a different
// function, lets the events through before anything is checked. The last test needs no window,
// since it calls the static colour decision directly.
class MultiPumpTest : public ::testing::Test {
 protected:
  MultiPumpPanel* Open() {
    frame = new HostFrame(wxSize(1100, 500));
    return frame->Put(new MultiPumpPanel(&doc, frame));
  }
  // Mode 4 is fixed here because the other modes never reach the grid; role and second then pick
  // the view. No Tell is sent, so the tests call this before Open.
  void Group(uint32_t role, uint32_t second, uint32_t count) {
    doc.SetU(0x20008, 4);
    doc.SetU(0x20063, role);
    doc.SetU(0x200D9, second);
    doc.SetU(0x200D5, count);
  }
  // The fault, w1, w2 and speed blocks start ten ids apart, so p has to stay below 10: p = 10
  // would put the fault flag at 0x20003D, which is w1 of pump 0.
  void Pump(int p, uint32_t state, double speed = 0.0, uint32_t fault = 0, uint32_t w1 = 0, uint32_t w2 = 0) {
    doc.SetU(0x20000B + p, state);
    doc.SetD(0x200051 + p, speed);
    doc.SetU(0x200033 + p, fault);
    doc.SetU(0x20003D + p, w1);
    doc.SetU(0x200047 + p, w2);
  }
  wxString State(uint32_t s) { return doc.GetTemplates()->GetStateText(s); }
  // Destroy merely queues a top-level window for deletion; the yield carries it out while doc,
  // which the panel points to, is still alive. frame stays null in a test that never calls Open.
  ~MultiPumpTest() override {
    if (frame != nullptr) frame->Destroy();
    wxYield();
  }

  doctest::AppFixture app;
  qvx::MessageCapture capture;
  TestDocument doc;
  HostFrame* frame = nullptr;
};

TEST_F(MultiPumpTest, ModeDecision) {
  struct Case {
    uint32_t mode, role, second;
    const wchar_t* text;  // null: the grid
  };
  // All rows run through one panel, so each also tests the switch from the row before. With role
  // 2, second 1 or 3 gives the grid and 2 the emergency text; with role 0, second 1 does not help.
  const Case cases[] = {
      {3, 1, 0, L"Not in multipump mode."},
      {4, 1, 0, nullptr},
      {4, 2, 3, nullptr},
      {4, 2, 1, nullptr},
      {4, 2, 2, L"Configured as slave with emergency mode."},
      {4, 2, 0, L"Configured as slave."},
      {4, 0, 1, L"Configured as slave."},
  };
  MultiPumpPanel* panel = Open();
  // No Tell has been sent yet, so the mode must already be decided by the time Open returns.
  EXPECT_FALSE(panel->IsGridShown());
  EXPECT_EQ(panel->GetModeText()->GetLabel(), wxT("Not in multipump mode.")) << "an empty document";
  for (const Case& c : cases) {
    doc.SetU(0x20008, c.mode);
    doc.SetU(0x20063, c.role);
    doc.SetU(0x200D9, c.second);
    // One report of 0x20063 has to be enough for all three values: from the first row to the
    // second just the mode changes, 3 to 4, and still the grid must appear.
    doc.Tell(0x20063);
    statustest::Pump();
    EXPECT_EQ(panel->IsGridShown(), c.text == nullptr) << c.mode << c.role << c.second;
    // The poll timer is tied to the grid: it must stop again whenever a text replaces the grid.
    EXPECT_EQ(panel->GetTimer().IsRunning(), c.text == nullptr);
    if (c.text != nullptr) {
      EXPECT_EQ(panel->GetModeText()->GetLabel(), c.text);
    }
  }
  // The last row left mode 4 with role 0, so role 1 alone brings the grid back. Without the grid
  // shown, the check after the next report would prove nothing.
  doc.SetU(0x20063, 1);
  doc.Tell(0x20063);
  statustest::Pump();
  ASSERT_TRUE(panel->IsGridShown());
  doc.SetU(0x20008, 3);
  doc.Tell(0x200D5);
  statustest::Pump();
  EXPECT_TRUE(panel->IsGridShown()) << "0x200D5 alone does not change the mode";
}

TEST_F(MultiPumpTest, MasterViewCellsColoursAndSuffixes) {
  Group(1, 0, 4);
  doc.Make(0x6004E, {{qvx::pkey::kValue, qv::TypedValue(25.0)}, {qvx::pkey::kUnit, TextValue(wxT("Hz"))}});
  // Source 2 makes both pressures plain percentages, hence the % texts expected in rows 6 and 7.
  doc.SetU(0x20006, 2);
  doc.SetD(0x6008B, 40.0);
  doc.SetD(0x6008A, 38.5);
  doc.SetU(0x200001, 3725);
  Pump(0, 3, 12.0, 1, 0, 0);    // own column: fault flag does not override, speed from 0x6004B
  // Pump 0 was given speed 12.0 above, which would colour its cell dark green. With 0 here the
  // bright green shows which of the two was read.
  doc.SetD(0x6004B, 0.0);
  Pump(1, 2, 0.0, 1, 0, 0);     // faulted slave without bits: state 5 and Timeout
  // Bits 0 and 31 are set while the fault flag is 0: the status cell gets no suffix, yet the bits
  // are enough to enable the button.
  Pump(2, 3, 30.0, 0, 0x80000001, 0);
  Pump(3, 7);                   // unknown state: white, the others still written
  MultiPumpPanel* panel = Open();
  doc.Tell(MultiPumpPanel::kRecordId);
  statustest::Pump();
  wxGrid* g = panel->GetGrid();
  EXPECT_EQ(g->GetCellBackgroundColour(2, 0), wxColour(0, 255, 0)) << "state 3, own speed 0";
  EXPECT_EQ(g->GetCellValue(2, 0), State(3) + wxT(" (1):\nTimeout"));
  EXPECT_EQ(g->GetCellValue(3, 0), wxT("25.00 Hz"));
  // 3725 s = 1 * 3600 + 2 * 60 + 5.
  EXPECT_EQ(g->GetCellValue(5, 0), wxT("1:02:05"));
  EXPECT_EQ(g->GetCellValue(6, 0), wxT("40.00 %"));
  EXPECT_EQ(g->GetCellValue(7, 0), wxT("38.50 %"));
  EXPECT_EQ(g->GetCellBackgroundColour(2, 1), wxColour(255, 64, 64));
  EXPECT_EQ(g->GetCellValue(2, 1), State(5) + wxT(" (1):\nTimeout"));
  EXPECT_EQ(g->GetCellBackgroundColour(2, 2), wxColour(0, 176, 80)) << "running: dark green, state 7's text";
  EXPECT_EQ(g->GetCellValue(2, 2), State(7));
  EXPECT_EQ(g->GetCellBackgroundColour(2, 3), wxColour(255, 255, 255));
  EXPECT_EQ(g->GetCellValue(5, 3), wxT("0:00:00")) << "the update goes on after an unknown state";
  // A count of 4 leaves columns 4 and 5 of the six without a pump; they keep their heading and
  // number.
  for (int c = 4; c < 6; ++c) {
    EXPECT_EQ(g->GetCellValue(2, c), wxT("Inactive"));
    EXPECT_EQ(g->GetCellBackgroundColour(2, c), wxColour(192, 192, 192));
    EXPECT_EQ(g->GetCellValue(3, c), wxT("-"));
    EXPECT_EQ(g->GetCellValue(0, c), wxT("Slave"));
    EXPECT_EQ(g->GetCellValue(1, c), wxString::Format(wxT("%d"), c + 1));
  }
  EXPECT_TRUE(panel->GetButton()->IsEnabled()) << "pump 2 has error bits";
  // wxGrid holds back repainting while its batch count is above 0, so a batch left open would
  // freeze the display.
  EXPECT_EQ(g->GetBatchCount(), 0) << "every update closes its batch";
  statustest::Screenshot("multipump_panel");

  // GetPumpErrorText reads the document itself, so no report is needed. Codes are bit number plus
  // one: w1 supplies 1 to 31 and w2 starts at 32, which is why bit 31 of w1 has no code to list.
  doc.SetU(0x200033 + 2, 1);
  EXPECT_EQ(panel->GetPumpErrorText(2), wxT(" (2):\n1: ") + doc.GetDeviceErrorText(1)) << "bit 31 counted, not listed";
  // 0x5 sets bits 0 and 2, codes 1 and 3; bit 0 of the second word is code 32, which makes the
  // count 3.
  doc.SetU(0x20003D + 2, 0x5);
  doc.SetU(0x200047 + 2, 0x1);
  EXPECT_EQ(panel->GetPumpErrorText(2), wxT(" (3):\n1: ") + doc.GetDeviceErrorText(1) + wxT("\n3: ") +
                                            doc.GetDeviceErrorText(3) + wxT("\n32: ") + doc.GetDeviceErrorText(32));
}

TEST_F(MultiPumpTest, PressureTextsBySource) {
  MultiPumpPanel* panel = Open();
  // With source 0 the percentage is scaled between the two limits: 1.0 + 50 / 100 * (9.0 - 1.0) =
  // 5.00. The actual value is 4.126 rounded to two places.
  doc.SetD(0x6008B, 50.0);
  doc.SetD(0x20068, 1.0);
  doc.SetD(0x20069, 9.0);
  doc.Make(0x90005, {{qvx::pkey::kValue, qv::TypedValue(4.126)}, {qvx::pkey::kUnit, TextValue(wxT("bar"))}});
  doc.SetU(0x20006, 0);
  panel->UpdatePressureTexts();
  EXPECT_EQ(panel->GetTargetPressureText(), wxT("5.00 bar"));
  EXPECT_EQ(panel->GetActualPressureText(), wxT("4.13 bar"));
  // Missing parameters count as 0 with an empty unit; the space before the unit remains in the
  // text.
  doc.SetU(0x20006, 4);
  panel->UpdatePressureTexts();
  EXPECT_EQ(panel->GetTargetPressureText(), wxT("0.00 ")) << "source 4 without its parameters";
}

TEST_F(MultiPumpTest, SecondMasterViewPollAndAcknowledge) {
  Group(2, 3, 2);
  doc.SetU(0x20002A, 1);
  Pump(0, 4);
  Pump(1, 2);
  MultiPumpPanel* panel = Open();
  EXPECT_TRUE(panel->IsGridShown());
  doc.Tell(MultiPumpPanel::kRecordId);
  statustest::Pump();
  wxGrid* g = panel->GetGrid();
  EXPECT_EQ(g->GetCellValue(0, 1), wxT("Secound Master"));
  EXPECT_EQ(g->GetCellBackgroundColour(0, 1), wxColour(0, 176, 80));
  EXPECT_EQ(g->GetCellBackgroundColour(0, 0), wxColour(255, 128, 0));
  EXPECT_EQ(g->GetCellBackgroundColour(2, 0), wxColour(0, 255, 255)) << "the master as a slave column";
  EXPECT_EQ(g->GetCellValue(6, 0), wxT("-"));
  EXPECT_EQ(g->GetCellValue(2, 2), wxT("Inactive"));
  // Neither pump has a fault flag or an error bit, so there is nothing to acknowledge.
  EXPECT_FALSE(panel->GetButton()->IsEnabled());

  // Cleared so that the list holds the requests of a single tick; the comparison covers their
  // order too.
  doc.requested.clear();
  // Handing the event over directly avoids waiting for the real interval. The cast is needed
  // because GetTimer returns a const reference and wxTimerEvent takes a mutable one.
  wxTimerEvent tick(const_cast<wxTimer&>(panel->GetTimer()));
  panel->GetEventHandler()->ProcessEvent(tick);
  EXPECT_EQ(doc.requested, (std::vector<uint32_t>{0x90005, 0x90006, 0x6008B, 0x6008A, 0x6004E, 0x200000}));

  // Both replies go in before the count is checked: one message in total means that code 39
  // reports and code 0 stays silent.
  ZelmorAckMultipumpErrorsReplyWxEvent refused(SPF::ErrorCode(39));
  panel->GetEventHandler()->ProcessEvent(refused);
  ZelmorAckMultipumpErrorsReplyWxEvent fine(SPF::ErrorCode(0));
  panel->GetEventHandler()->ProcessEvent(fine);
  ASSERT_EQ(capture.Count(), 1u);
  EXPECT_EQ(capture.Messages()[0].message, wxT("E262 Sending acknowledge multipump errors failed!"));
}

TEST(MultiPumpLook, StatusCellTable) {
  struct Case {
    uint32_t state;
    double speed;
    wxColour colour;
    uint32_t shown;
    bool known;
  };
  // Speed matters for state 3: above 0 it turns dark green and shows text 7. As an input, 7 is
  // itself unknown and white.
  const Case cases[] = {
      {0, 0, {255, 128, 0}, 0, true},   {1, 0, {255, 128, 0}, 1, true},   {6, 0, {255, 128, 0}, 6, true},
      {11, 0, {255, 128, 0}, 11, true}, {2, 0, {152, 255, 152}, 2, true}, {3, 0, {0, 255, 0}, 3, true},
      {3, 1.5, {0, 176, 80}, 7, true},  {4, 0, {0, 255, 255}, 4, true},   {5, 0, {255, 64, 64}, 5, true},
      {8, 0, {255, 64, 64}, 8, true},   {7, 0, {255, 255, 255}, 7, false}, {12, 0, {255, 255, 255}, 12, false},
  };
  for (const Case& c : cases) {
    wxColour colour;
    // No case expects 99, so a call that leaves shown unwritten is caught, for unknown states as
    // well.
    uint32_t shown = 99;
    EXPECT_EQ(MultiPumpPanel::StatusCellLook(c.state, c.speed, &colour, &shown), c.known) << c.state;
    EXPECT_EQ(colour, c.colour) << c.state;
    EXPECT_EQ(shown, c.shown) << c.state;
  }
}

}  // namespace
