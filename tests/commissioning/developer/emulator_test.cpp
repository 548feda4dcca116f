// The developer window against the drive emulator over TCP, on a drive that
// reports the lookup table and the pulse map (feature flags 11 and 12): the
// frame reads the drive's tables into its grids and boxes, and "&Write" (at
// level 5, confirmed) puts a changed table and pulse map into the drive's
// memory pages, which a read of the drive then gives back.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include <wx/activityindicator.h>
#include <wx/button.h>
#include <wx/grid.h>
#include <wx/textctrl.h>

#include "../../documents/emulateddrive.h"
#include "app/startup/windowfactories.h"
#include "commissioning/commissioningwindows.h"
#include "commissioning/developer/developerframe.h"
#include "commissioning/developer/developerpanel.h"
#include "developertestsupport.h"
#include "documents/zelmor/zelmordevicedocument.h"
#include "link/simulator/zelmorsimulator.h"
#include "qvx/text/qvxmessage.h"

namespace {

using namespace developer;
using doctest::Drive;
using doctest::Link;
using doctest::PumpUntil;
namespace pkey = qvx::pkey;

// The demonstration drive's feature flags with the lookup table (11) and the
// pulse map (12) added.
std::string FeatureOption() {
  std::string hex = "2b1c1800002000";
  hex.resize(128, '0');
  return "--table=230:" + hex;
}

class EmulatorTest : public ::testing::Test {
 protected:
  EmulatorTest() {
    ZelmorSimulator::Get();
    app.level = 5;
  }
  ~EmulatorTest() override {
    if (frame != nullptr) frame->Destroy();
    if (host != nullptr) host->Destroy();
    wxYield();
    doc.reset();
  }
  void Connect() {
    ASSERT_TRUE(drive.Start(Link::kTcp, {FeatureOption()}));
    doc = std::make_unique<ZelmorDeviceDocument>();
    ASSERT_TRUE(doc->OnOpenDocument(drive.Address()));
    ASSERT_TRUE(PumpUntil([&] { return doc->GetState() == InverterDocument::kStateComplete ||
                                       doc->GetState() == InverterDocument::kStateFailed; }));
    ASSERT_EQ(doc->GetState(), InverterDocument::kStateComplete);
    ASSERT_TRUE(PumpUntil([&] { return doc->GetDescriptionIndex() == -1; }));
    ASSERT_TRUE(doc->HasGroup(28));
  }
  static void Press(DeveloperPanel* panel, int id) {
    wxCommandEvent click(wxEVT_BUTTON, id);
    click.SetEventObject(panel->GetButton(id));
    panel->GetButton(id)->ProcessWindowEvent(click);
  }
  // Presses the button and waits until the indicator it started has stopped
  // (the notifications of local changes are handled first: they stop it too).
  static void PressAndWait(DeveloperPanel* panel, int id) {
    doctest::Pump();
    Press(panel, id);
    ASSERT_TRUE(panel->GetActivityIndicator()->IsRunning());
    ASSERT_TRUE(PumpUntil([&] { return !panel->GetActivityIndicator()->IsRunning(); }));
  }
  uint32_t U(uint32_t id) { return doc->GetParameterPropertyUInt(id, pkey::kValue, 12345); }

  doctest::AppFixture app;
  doctest::FakeServices services;
  Drive drive;
  std::unique_ptr<ZelmorDeviceDocument> doc;
  DeveloperFrame* frame = nullptr;
  devtest::HostFrame* host = nullptr;
};

TEST_F(EmulatorTest, ReadFillsTheFrameFromTheDrivesTables) {
  ASSERT_NO_FATAL_FAILURE(Connect());
  // The frame as the document view opens it, through the registration.
  app::ResetWindowFactories();
  RegisterCommissioningWindows(app::GetWindowFactories());
  ASSERT_TRUE(app::HasTaskFrame(app::TaskFrameKind::kDeveloper));
  ASSERT_TRUE(app::HasCentrePanel(app::CentrePanelKind::kDeveloper));
  frame = dynamic_cast<DeveloperFrame*>(
      app::CreateTaskFrame(app::TaskFrameKind::kDeveloper, doc.get(), nullptr, nullptr, wxT("Developer"), wxT("frame")));
  ASSERT_NE(frame, nullptr);
  frame->Show();
  DeveloperPanel* panel = frame->GetPanel();
  ASSERT_NE(panel->GetPulseMapText(), nullptr);

  // Local changes first, so the read visibly replaces them.
  StoreLutImage(*doc, LutBinImage{});
  panel->RefreshAll();
  EXPECT_EQ(panel->GetHeaderGrid()->GetCellValue(5, 0), wxT(""));
  ASSERT_TRUE(PumpUntil([&] { return panel->GetButton(DeveloperPanel::kReadId)->IsEnabled(); }));
  ASSERT_NO_FATAL_FAILURE(PressAndWait(panel, DeveloperPanel::kReadId));
  // The demonstration drive's table: "DEMO LUT", lengths 8, scalars 0 and
  // 100, grid 10 r + c, tables i and 2 i, pulse map i.
  EXPECT_EQ(panel->GetHeaderGrid()->GetCellValue(5, 0), wxT("DEMO LUT"));
  EXPECT_EQ(panel->GetHeaderGrid()->GetCellValue(1, 0), wxT("8"));
  EXPECT_EQ(panel->GetScalarGrid()->GetCellValue(1, 0), wxT("100.000000"));
  EXPECT_EQ(panel->GetTableGrid()->GetCellValue(3, 5), wxT("35.000000"));
  EXPECT_TRUE(panel->GetTable1Text()->GetValue().StartsWith(wxT("0, 1, 2, 3, ")));
  EXPECT_TRUE(panel->GetTable2Text()->GetValue().EndsWith(wxT(", 510")));
  EXPECT_TRUE(PumpUntil([&] { return panel->GetPulseMapText()->GetValue().EndsWith(wxT(", 556")); }));
  devtest::Screenshot("frame");

  // The pane of the main window on the same document.
  host = new devtest::HostFrame(wxSize(1000, 1000));
  MainPanel* pane = app::CreateCentrePanel(app::CentrePanelKind::kDeveloper, doc.get(), host, wxT("panel"));
  ASSERT_NE(pane, nullptr);
  pane->Show();  // the main window shows a pane when it docks it
  host->Put(pane->GetPaneWindow());
  EXPECT_NE(pane->GetPaneWindow(), pane) << "inside a scrolled window of its own";
  auto* developerPane = dynamic_cast<DeveloperMainPanel*>(pane);
  ASSERT_NE(developerPane, nullptr);
  EXPECT_EQ(developerPane->GetPanel()->GetHeaderGrid()->GetCellValue(5, 0), wxT("DEMO LUT"));
  devtest::Screenshot("pane");

  // "E&xit" detaches the document before the frame closes.
  wxCommandEvent exitItem(wxEVT_MENU, DeveloperFrame::kExitId);
  frame->ProcessWindowEvent(exitItem);
  EXPECT_EQ(panel->GetDocument(), nullptr);
  frame = nullptr;
  app::ResetWindowFactories();
}

TEST_F(EmulatorTest, WriteAtLevelFivePutsTheTablesIntoTheDrivesPages) {
  ASSERT_NO_FATAL_FAILURE(Connect());
  host = new devtest::HostFrame;
  DeveloperPanel* panel = host->Put(new DeveloperPanel(doc.get(), host));
  ASSERT_TRUE(PumpUntil([&] { return panel->GetButton(DeveloperPanel::kWriteId)->IsEnabled(); }));

  const LutBinImage image = devtest::SampleImage(4321, 0x01, "WRITTEN");
  const SPF::PulsMapData map = devtest::SamplePulseMap(3);
  StoreLutImage(*doc, image);
  StorePulsMap(*doc, map);
  const SPF::LutHeader header = BuildLutHeader(doc.get());
  const SPF::LutData data = BuildLutData(doc.get());
  {
    qvx::MessageCapture yes(wxID_YES);
    ASSERT_NO_FATAL_FAILURE(PressAndWait(panel, DeveloperPanel::kWriteId));
    ASSERT_TRUE(doc->WaitUntilQueueServed(200, 10));
    ASSERT_TRUE(PumpUntil([&] { return U(kLutValue1Id) == 4321u; }));
    ASSERT_EQ(yes.Count(), 1u) << "the confirmation only, no failure";
  }

  // Forgotten here, then read back from the drive.
  StoreLutImage(*doc, LutBinImage{});
  StorePulsMap(*doc, SPF::PulsMapData{});
  ASSERT_NO_FATAL_FAILURE(PressAndWait(panel, DeveloperPanel::kReadId));
  EXPECT_EQ(BuildLutHeader(doc.get()), header);
  EXPECT_EQ(BuildLutData(doc.get()), data);
  EXPECT_TRUE(PumpUntil([&] { return BuildPulsMapData(doc.get()) == map; }));
  EXPECT_EQ(U(kTable1FirstId + 2), 1002u);
  EXPECT_EQ(U(kTable1FirstId + 3), 0u) << "length 3: the rest was sent as 0";
  EXPECT_EQ(panel->GetHeaderGrid()->GetCellValue(5, 0), wxT("WRITTEN"));

  // Declined: nothing reaches the drive.
  StoreLutImage(*doc, devtest::SampleImage(99, 0x01, "DECLINED"));
  {
    qvx::MessageCapture no(wxID_NO);
    Press(panel, DeveloperPanel::kWriteId);
    EXPECT_FALSE(panel->GetActivityIndicator()->IsRunning());
  }
  ASSERT_NO_FATAL_FAILURE(PressAndWait(panel, DeveloperPanel::kReadId));
  EXPECT_EQ(U(kLutValue1Id), 4321u);
}

}  // namespace
