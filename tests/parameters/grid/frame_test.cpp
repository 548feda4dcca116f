// The parameter frame and the parameter pane on screen: the frame's menus by
// mode, family and level, its first-idle set-up, the new-entry checks, the
// AutoWrite question; the pane's headline, button and lookup-table block;
// screenshots of both on a document connected to the drive emulator.

#include <gtest/gtest.h>

#include <wx/checkbox.h>
#include <wx/grid.h>
#include <wx/menu.h>

#include <string>
#include <vector>

#include "../../documents/emulateddrive.h"
#include "documents/zelmor/zelmordevicedocument.h"
#include "gridtestsupport.h"
#include "parameters/grid/parameterframe.h"
#include "parameters/grid/parametermainpanel.h"
#include "widgets/values/combobox.h"
#include "widgets/windows/tipwindow.h"

namespace {

using namespace gridtest;

class Frames : public GridFixture {
 protected:
  // Calls the set-up directly instead of waiting for the first idle event, so menus and grid are
  // ready on return. The caller must destroy the frame.
  ParameterFrame* Open(ParameterFrame::FrameType type, InverterDocument* document) {
    auto* made = new ParameterFrame(type, -1, document, nullptr, frame, wxString(), wxT("frame"));
    made->InitialSetUp();
    Pump();
    return made;
  }
};

TEST_F(Frames, AValueFrameOfAFileHasTheFileMenuAndNoDeviceMenu) {
  Make(0x20005, {{&pkey::kValue, D(1)}});
  ParameterFrame* f = Open(ParameterFrame::kParValue, doc.get());
  EXPECT_EQ(f->GetName(), "ParValue");
  EXPECT_EQ(f->GetFrameTitle(), "Parameter");
  EXPECT_TRUE(f->IsShown());
  wxMenuBar* bar = f->GetMenuBar();
  ASSERT_NE(bar, nullptr);
  ASSERT_EQ(bar->GetMenuCount(), 1u) << "no Device menu for a file, no manuals";
  EXPECT_EQ(bar->GetMenuLabelText(0), "Parameter");
  EXPECT_EQ(MenuLabels(bar->GetMenu(0)),
            (std::vector<std::string>{"Save", "Save As", "-", "Export", "Data sets", "Compare", "-", "Exit"}));
  // The grid bears the frame's name, as the configuration path read below does.
  EXPECT_EQ(f->GetGrid()->GetName(), "ParValue");
  EXPECT_EQ(f->GetGrid()->GetRowIds(), (std::vector<uint32_t>{0x20005}));
  ASSERT_NE(f->GetFilterCombo(), nullptr);
  EXPECT_EQ(f->GetAutoWriteCheckBox(), nullptr) << "only on a device";
  f->Destroy();
  // Destroying a frame only schedules its deletion; the pump carries it out before the stored
  // settings are read.
  Pump();
  // Starts at 0 so that the -1 expected below, the group passed to Open, can come only from the
  // configuration.
  long stored = 0;
  EXPECT_TRUE(config.Get()->Read(wxT("/LastRun/WndParValue/ComboSelected"), &stored));
  EXPECT_EQ(stored, -1);
}

TEST_F(Frames, NewEntriesAtLevel5CheckTheirIndex) {
  app.level = 5;
  Make(0x20005, {{&pkey::kValue, D(1)}});
  ParameterFrame* admin = Open(ParameterFrame::kParAdmin, doc.get());
  const std::vector<std::string> file = MenuLabels(admin->GetMenuBar()->GetMenu(0));
  EXPECT_NE(std::find(file.begin(), file.end(), "New Parameter"), file.end());
  struct Case {
    const wchar_t* text;
    bool made;
    const char* error;
  };
  // Text that is no whole number gives E501, an index out of range E503 and one already in use
  // E502. 599 is the highest index accepted and 600 the first refused; 5 is taken by the parameter
  // made above.
  for (const Case& c : {Case{L"12a", false, "E501"}, Case{L"", false, "E501"}, Case{L"600", false, "E503"},
                        Case{L"70000", false, "E503"}, Case{L"-3", false, "E503"}, Case{L"599", true, ""},
                        Case{L"5", false, "E502"}}) {
    SCOPED_TRACE(wxString(c.text));
    // Emptied for each case so that the count below covers this entry alone.
    capture.Clear();
    EXPECT_EQ(admin->AddNewEntry(c.text), c.made);
    if (c.made) {
      EXPECT_EQ(capture.Count(), 0u);
    } else {
      ASSERT_EQ(capture.Count(), 1u);
      EXPECT_TRUE(capture.Messages()[0].message.StartsWith(c.error)) << capture.Messages()[0].message;
    }
  }
  // 599 is 0x257, which joins the upper part 2 to make 0x20257.
  EXPECT_TRUE(doc->HasParameter(0x20257));
  EXPECT_EQ(admin->GetGrid()->FindRow(0x20257), admin->GetGrid()->GetNumberRows() - 1) << "appended as a row";
  ParameterFrame* mmi = Open(ParameterFrame::kMMIAdmin, doc.get());
  EXPECT_EQ(mmi->GetName(), "MMIAdmin");
  // The MMI frame has its own range: 1023 is accepted and 1024 refused, where the parameter frame
  // stops at 599.
  EXPECT_TRUE(mmi->AddNewEntry(wxT("1023")));
  capture.Clear();
  EXPECT_FALSE(mmi->AddNewEntry(wxT("1024")));
  EXPECT_TRUE(capture.Messages()[0].message.StartsWith("E503"));
  admin->Destroy();
  mmi->Destroy();
}

TEST_F(Frames, AtLevel4ThereIsNoNewEntry) {
  app.level = 4;
  Make(0x20005, {{&pkey::kValue, D(1)}});
  ParameterFrame* admin = Open(ParameterFrame::kParAdmin, doc.get());
  // The whole list is compared, so an added New Parameter entry would fail here.
  EXPECT_EQ(MenuLabels(admin->GetMenuBar()->GetMenu(0)),
            (std::vector<std::string>{"Save", "Save As", "-", "Export", "Data sets", "-", "Exit"}));
  admin->Destroy();
}

TEST_F(Frames, SwitchingAutoWriteOnWithModifiedValuesAsksFirst) {
  Make(0x20005, {{&pkey::kValue, D(1)}});
  // With a device port set, the file document gets the AutoWrite box that a plain file lacks, and
  // no emulator is needed.
  doc->SetDevicePort(DevicePort(wxT("tcp.spf:?127.0.0.1")));
  // Switched off before the frame opens, so the box starts unticked and the value set below stays
  // modified instead of being written.
  doc->SetAutoWrite(false);
  ParameterFrame* f = Open(ParameterFrame::kParValue, doc.get());
  ASSERT_NE(f->GetAutoWriteCheckBox(), nullptr);
  EXPECT_FALSE(f->GetAutoWriteCheckBox()->GetValue());
  ASSERT_EQ(doc->SetParameterValue(0x20005, pkey::kValue, D(2), true, nullptr, -1), 0);
  capture.Clear();
  EXPECT_FALSE(f->SwitchAutoWrite(true)) << "the capture declines";
  ASSERT_EQ(capture.Count(), 1u);
  // The question opens with the number of modified values, here the single one set above.
  EXPECT_TRUE(capture.Messages()[0].message.StartsWith("1 modified")) << capture.Messages()[0].message;
  EXPECT_FALSE(doc->GetAutoWrite());
  // After a refusal the box must go back to unticked, in step with the document.
  EXPECT_FALSE(f->GetAutoWriteCheckBox()->GetValue());
  capture.Clear();
  EXPECT_TRUE(f->SwitchAutoWrite(false));
  EXPECT_EQ(capture.Count(), 0u) << "switching off asks nothing";
  f->Destroy();
}

TEST_F(Frames, ThePaneShowsTheLookupTableBlockByTheSelector) {
  // Group 33 replaces the default group 5 that Make sets, so this parameter and the next belong to
  // the pane opened for group 33. The three table entries further down stay in group 5.
  Make(0x20005, {{&pkey::kValue, D(1)}, {&pkey::kFilterGroup, L(33)}});
  // The selector: its value decides whether the lookup-table block is shown and how many rows it
  // has.
  Make(0x2016E, {{&pkey::kValue, L(40)}, {&pkey::kFilterGroup, L(33)}});
  Make(0x180001, {{&pkey::kValue, qv::TypedValue(uint32_t(7))}, {&pkey::kLabel, S(L"Table id")}});
  Make(0x180006, {{&pkey::kValue, S(L"curve A")}, {&pkey::kLabel, S(L"Table name")}});
  // Shown only when the selector is 120. One decimal and the unit turn 2.5 into the text "2.5 V".
  Make(0x192710, {{&pkey::kValue, D(2.5)}, {&pkey::kPrec, L(1)}, {&pkey::kUnit, S(L"V")}, {&pkey::kLabel, S(L"Scale")}});
  auto* pane = new ParameterMainPanel(33, doc.get(), frame, wxT("panel"));
  frame->GetSizer()->Add(pane, 1, wxEXPAND);
  frame->Layout();
  Pump();
  EXPECT_EQ(pane->FindWindow(ParameterMainPanel::kIdCommissioning), nullptr) << "a file has no commissioning";
  ASSERT_NE(pane->GetLookupTable(), nullptr);
  EXPECT_TRUE(pane->IsLookupTableShown());
  EXPECT_EQ(pane->GetLookupTable()->GetNumberRows(), 2);
  EXPECT_EQ(pane->GetLookupTable()->GetCellValue(0, 0), "7");
  EXPECT_EQ(pane->GetLookupTable()->GetCellValue(1, 0), "curve A");
  // Storing the value is followed by a notification, which is what makes the pane look at the
  // selector again.
  const auto select = [&](int v) {
    Set(0x2016E, pkey::kValue, L(v));
    doc->NotifyParameterChanged(0x2016E);
    Pump();
  };
  select(120);
  EXPECT_EQ(pane->GetLookupTable()->GetNumberRows(), 3);
  EXPECT_EQ(pane->GetLookupTable()->GetCellValue(2, 0), "2.5 V");
  // Going back to 40 must remove the third row, not just leave it from the 120 case.
  select(40);
  EXPECT_EQ(pane->GetLookupTable()->GetNumberRows(), 2);
  // At 0 the whole block disappears, while the grid keeps its rows.
  select(0);
  EXPECT_FALSE(pane->IsLookupTableShown());
  // Only the two parameters of group 33 are rows of the grid; the table entries appear in the
  // block alone.
  EXPECT_EQ(pane->GetGrid()->GetRowIds(), (std::vector<uint32_t>{0x20005, 0x2016E}));
  pane->Destroy();
}

// The demonstration drive of the emulator in the frame and in the pane.
TEST_F(Frames, OnTheEmulatedDriveTheFrameAndThePaneShowItsParameters) {
  // Declared before the document so that it is destroyed after it. Both are locals and go before
  // the fixture's frame does, so the windows showing the document must be destroyed within the
  // test.
  doctest::Drive drive;
  ZelmorDeviceDocument device;
  ASSERT_TRUE(ConnectToEmulator(drive, device));
  ParameterFrame* f = Open(ParameterFrame::kParValue, &device);
  ASSERT_NE(f->GetAutoWriteCheckBox(), nullptr);
  EXPECT_TRUE(f->GetAutoWriteCheckBox()->GetValue()) << "write-through is on for a new device document";
  wxMenuBar* bar = f->GetMenuBar();
  ASSERT_GE(bar->GetMenuCount(), 2u);
  EXPECT_EQ(MenuLabels(bar->GetMenu(1)), (std::vector<std::string>{"Write values", "Read everything", "Auto write values"}));
  EXPECT_GT(f->GetGrid()->GetNumberRows(), 20);
  f->SetSize(wxRect(20, 20, 640, 700));
  f->Raise();
  gridtest::Screenshot("parameter-frame");
  f->Destroy();
  // Carries out the frame's scheduled deletion before the pane opens on the same document.
  Pump();
  auto* pane = new ParameterMainPanel(-1, &device, frame, wxT("panel"));
  // Passing true destroys the fixture's grid along with its sizer entry, leaving the space to the
  // pane; the member is then set to null so that nothing reaches the dead window.
  frame->GetSizer()->Clear(true);
  grid = nullptr;
  frame->GetSizer()->Add(pane, 1, wxEXPAND);
  pane->Show();  // as the main window does when it docks it
  frame->SetSize(wxRect(0, 0, 900, 700));
  frame->Layout();
  frame->Raise();
  Pump();
  EXPECT_EQ(pane->GetTitle()->GetLabel(), device.GetFilterGroupName(-1));
  gridtest::Screenshot("parameter-pane");
  // A message raised at any point on the way fails the test with its own text.
  for (const qvx::MessageRequest& m : capture.Messages()) ADD_FAILURE() << m.message;
  pane->Destroy();  // before the document it shows
  Pump();
}

}  // namespace
