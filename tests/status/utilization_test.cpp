// The device utilization panel on a document the test fills: table texts,
// slice lists with their values, labels and colours, the pie drawn into a
// memory bitmap, one redraw per full replacement, the refresh triggers and
// the extended counters of feature bit 53.

#include <gtest/gtest.h>

#include <cmath>

#include <wx/choice.h>
#include <wx/dcmemory.h>
#include <wx/grid.h>
#include <wx/notebook.h>
#include <wx/uiaction.h>

#include "status/deviceutilizationpanel.h"
#include "statustestsupport.h"
#include "widgets/graphs/piechart.h"

namespace {

using statustest::HostFrame;
using statustest::TestDocument;

// Fills counters in seconds and checks how the utilization panel turns them into h:mm:ss table
// texts and into slices of a pie chart. Data moves in steps: a report of a block's trigger id
// makes the panel reread that block into its table and slice lists, and the list picked in the
// choice is then loaded into the pie. The tests therefore set values, call doc.Tell and pump
// events before they compare. Colours are checked by drawing the pie into a bitmap and sampling a
// point.
class UtilizationTest : public ::testing::Test {
 protected:
  DeviceUtilizationPanel* Open() {
    frame = new HostFrame(wxSize(800, 550));
    return frame->Put(new DeviceUtilizationPanel(&doc, frame));
  }
  ~UtilizationTest() override {
    if (frame != nullptr) frame->Destroy();
    wxYield();
  }
  // The colour at an angle (degrees clockwise from twelve) half-way out.
  wxColour PieColourAt(qvx::PieChartCtrl* pie, const wxSize& size, double degrees) {
    // Drawing into a bitmap makes the result independent of whether the pie's notebook page is
    // showing.
    wxBitmap bitmap(size);
    wxMemoryDC dc(bitmap);
    dc.SetBackground(*wxWHITE_BRUSH);
    dc.Clear();
    pie->Draw(dc, size);
    // The geometry comes from the same size that Draw was given, so the sampled point lies on the
    // pie just drawn.
    const qvx::PieGeometry g = qvx::ComputePieGeometry(pie->GetChartLayout(size).plot);
    const double a = degrees * M_PI / 180.0;
    wxColour colour;
    // Sine goes to x and minus cosine to y because angles start at twelve and y grows downwards: 0
    // degrees is straight up, 90 is to the right. Half the radius keeps clear of the centre and
    // the rim.
    dc.GetPixel(static_cast<int>(g.centreX + std::sin(a) * g.radius * 0.5),
                static_cast<int>(g.centreY - std::cos(a) * g.radius * 0.5), &colour);
    return colour;
  }

  doctest::AppFixture app;
  qvx::MessageCapture capture;
  TestDocument doc;
  HostFrame* frame = nullptr;
};

TEST_F(UtilizationTest, AnEmptyDocumentShowsZerosAndEmptyCaptions) {
  DeviceUtilizationPanel* panel = Open();
  statustest::Pump();
  EXPECT_EQ(panel->GetTemperatureTable()->GetCellValue(0, 0), wxT("0:00:00"));
  EXPECT_EQ(panel->GetRatedValueTable()->GetCellValue(6, 3), wxT("0:00:00"));
  EXPECT_EQ(panel->GetTemperatureTable()->GetRowLabelValue(0), wxT(""));
  EXPECT_EQ(panel->GetExtendedTable(), nullptr);
  ASSERT_EQ(panel->GetPieData()->GetCount(), 7u);
  for (const auto& slice : panel->GetPieData()->GetSlices()) EXPECT_EQ(slice.value, 0.0);
  // The order counts as well: one request per block, each made by the time the panel is open.
  EXPECT_EQ(doc.requested, (std::vector<uint32_t>{0x1E000A, 0x1E001E, 0x1E0032})) << "no 0x1E0046 without bit 53";
  EXPECT_FALSE(panel->GetTemperatureTable()->IsEditable());
  // A total of 0: the empty grey circle, no slice colour.
  const wxSize size(400, 300);
  const wxColour centre = PieColourAt(panel->GetPieChart(), size, 45);
  for (size_t k = 0; k < 7; ++k) EXPECT_NE(centre, DeviceUtilizationPanel::SliceColour(k)) << k;
}

TEST_F(UtilizationTest, SlicesTablesAndThePicture) {
  // 90061 s = 25 * 3600 + 60 + 1, shown as 25:01:01. The total is four such parts, so class 0
  // covers 0 to 90 degrees and class 2 the rest, which is why 45 and 200 are sampled below.
  const uint32_t classes[7] = {90061, 0, 3 * 90061, 0, 0, 0, 0};  // 1/4 and 3/4 of the circle
  for (uint32_t k = 0; k < 7; ++k) {
    doc.Make(0x1E001F + k, {{qvx::pkey::kValue, qv::TypedValue(classes[k])},
                            {qvx::pkey::kLabel, TextValue(wxString::Format(wxT("class %u"), k))}});
    // The second block starts ten ids after the first and fills column 1; class 2 gets 12 s.
    doc.SetU(0x1E0029 + k, 10 + k);
  }
  // The largest 32-bit counter must not turn negative: 1193046 h use 4294965600 s, and the
  // remaining 1695 s are 28 min 15 s. A double holds the value exactly for the slice.
  doc.SetU(0x1E000B, 4294967295u);
  DeviceUtilizationPanel* panel = Open();
  statustest::Pump();
  EXPECT_EQ(panel->GetRatedValueTable()->GetCellValue(0, 0), wxT("25:01:01"));
  EXPECT_EQ(panel->GetRatedValueTable()->GetCellValue(2, 1), wxT("0:00:12"));
  EXPECT_EQ(panel->GetRatedValueTable()->GetColLabelValue(0), wxT("Motor current")) << "block A heads column 0";
  EXPECT_EQ(panel->GetRatedValueTable()->GetRowLabelValue(3), wxT("class 3"));
  EXPECT_EQ(panel->GetTemperatureTable()->GetCellValue(0, 0), wxT("1193046:28:15"));

  const auto& list1 = panel->GetSliceList(1);
  ASSERT_EQ(list1.size(), 7u);
  EXPECT_EQ(list1[2].value, 12.0);
  EXPECT_EQ(list1[2].label, wxT("class 2")) << "blocks B-D use block A's captions";
  EXPECT_EQ(list1[6].colour, wxColour(245, 144, 66));
  EXPECT_EQ(panel->GetSliceList(4).size(), 4u);
  EXPECT_EQ(panel->GetSliceList(4)[0].value, 4294967295.0);

  const wxSize size(400, 300);
  EXPECT_EQ(PieColourAt(panel->GetPieChart(), size, 45), wxColour(247, 70, 74)) << "first quarter: class 0";
  EXPECT_EQ(PieColourAt(panel->GetPieChart(), size, 200), wxColour(245, 242, 66)) << "the rest: class 2";
  statustest::Screenshot("utilization_table");

  // The user picks the IGBT temperature: one full replacement, one redraw.
  const unsigned long before = panel->GetPieChart()->GetDataChangeCount();
  panel->GetChoice()->SetSelection(5);
  // wxChoice sends no event for SetSelection, so the user's pick is imitated by an event handed to
  // the handler.
  wxCommandEvent choice(wxEVT_CHOICE, DeviceUtilizationPanel::kChoiceId);
  choice.SetEventObject(panel->GetChoice());
  panel->GetChoice()->GetEventHandler()->ProcessEvent(choice);
  EXPECT_EQ(panel->GetPieChart()->GetDataChangeCount(), before + 1);
  EXPECT_EQ(panel->GetPieData()->GetCount(), 4u);
  panel->GetNotebook()->SetSelection(1);
  statustest::Screenshot("utilization_pie");
}

TEST_F(UtilizationTest, TriggersRefreshTheirBlocksOnly) {
  // Set before Open because the extended table and its request for 0x1E0046 are expected as soon
  // as the panel is up.
  doc.SetFeature(53);
  DeviceUtilizationPanel* panel = Open();
  statustest::Pump();
  ASSERT_NE(panel->GetExtendedTable(), nullptr);
  EXPECT_EQ(doc.requested.back(), 0x1E0046u);
  // No event follows, so the pie changes to list 4 at the next reload, not here.
  panel->GetChoice()->SetSelection(4);

  doc.SetU(0x1E001F, 61);
  doc.SetU(0x1E000B, 7);
  doc.SetU(0x1E0047, 3725);
  doc.Tell(0x1E001E);
  statustest::Pump();
  EXPECT_EQ(panel->GetRatedValueTable()->GetCellValue(0, 0), wxT("0:00:00")) << "0x1E001E alone refreshes nothing";

  // This report rereads the rated value block: 61 s becomes 0:01:01. 0x1E000B already holds 7, but
  // list 4 keeps its old 0 until its own trigger arrives; a pie still on list 0 would show 61.
  doc.Tell(0x1E0032);
  statustest::Pump();
  EXPECT_EQ(panel->GetRatedValueTable()->GetCellValue(0, 0), wxT("0:01:01"));
  EXPECT_EQ(panel->GetPieData()->GetSlices()[0].value, 0.0) << "list 4 reloaded as it was";

  doc.Tell(0x1E000A);
  statustest::Pump();
  EXPECT_EQ(panel->GetTemperatureTable()->GetCellValue(0, 0), wxT("0:00:07"));
  EXPECT_EQ(panel->GetPieData()->GetSlices()[0].value, 7.0);

  doc.Tell(0x1E0046);
  statustest::Pump();
  EXPECT_EQ(panel->GetExtendedTable()->GetCellValue(0, 0), wxT("1:02:05"));

  // The table keeps its old text under the new, empty document, so a change to 8 would reveal that
  // the panel still listens to doc.
  TestDocument other;
  panel->SetDocument(&other);
  doc.SetU(0x1E000B, 8);
  doc.Tell(0x1E000A);
  statustest::Pump();
  EXPECT_EQ(panel->GetTemperatureTable()->GetCellValue(0, 0), wxT("0:00:07")) << "no reports after SetDocument";
  // other is a local and dies before the fixture destroys the panel, so the panel must let go of
  // it here.
  panel->SetDocument(nullptr);
}

}  // namespace
