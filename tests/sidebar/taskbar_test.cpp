// The task bar: its groups over a table of document kind x access level x
// vendor, the commands real clicks on group headers and entries send to the
// root window, the select operations, the parameter entries following the
// document's filter groups (in place, with their icons), and the messages
// for missing or broken icons and too many filter groups.

#include <wx/dir.h>
#include <wx/ffile.h>
#include <wx/filename.h>
#include <wx/panel.h>

#include "app/startup/programfiles.h"
#include "app/sidebar/taskbarpanel.h"
#include "sidebartestsupport.h"
#include "widgets/values/gradientbutton.h"
#include "widgets/bars/taskbar.h"

namespace {

namespace pkey = qvx::pkey;

using app::TaskBarPanel;
using sbtest::CommandRecorder;
using sbtest::Pump;
using sbtest::PumpUntil;
using sbtest::TestDocument;

// The window ids of the groups a task bar shows, in order.
std::vector<int> GroupIds(const TaskBarPanel& panel) {
  // The bar's own group numbers only drive this walk, with position as the cursor shared by both
  // calls and 0 as the end. What is collected is the window id of each group, since those can be
  // compared with the kId constants.
  std::vector<int> ids;
  size_t position = 0;
  for (int item = panel.GetTaskBar()->GetFirstGroupId(position); item != 0;
       item = panel.GetTaskBar()->GetNextGroupId(position)) {
    ids.push_back(panel.GetTaskBar()->FindGroup(item)->GetId());
  }
  return ids;
}

// Turns the window id kIdParameter into the bar's group number first, because FindGroup takes that
// number and not the id. The cast yields null when the group is of another type.
qvx::TaskBarItemGroup* ParameterGroup(const TaskBarPanel& panel) {
  return dynamic_cast<qvx::TaskBarItemGroup*>(
      panel.GetTaskBar()->FindGroup(panel.GetGroupNumber(TaskBarPanel::kIdParameter)));
}

// Fixture with a program folder of its own, so a test decides which schematics and icons exist.
// The program folder, the resources folder and the vendor text are global settings that outlive a
// test, so the destructor sets them again for the next one.
class TaskBarTest : public sbtest::SideBarTest {
 protected:
  TaskBarTest() {
    folder_ = doctest::TestFolder(wxT("taskbar"));
    // With wxPATH_MKDIR_FULL missing parents are made too, and a folder left by an earlier test is
    // no error.
    wxFileName::Mkdir(folder_ + wxT("/schematics"), 0700, wxPATH_MKDIR_FULL);
    wxFileName::Mkdir(folder_ + wxT("/resources"), 0700, wxPATH_MKDIR_FULL);
    app::SetProgramFolder(folder_);
    vendor_ = qvx::ResText::Find(wxT("Text"), wxT("Brand"), wxT("Vendor"));
    // The brand texts may not be loaded yet. Then the defaults are loaded and the lookup is
    // repeated; if it still finds nothing, vendor_ stays null and SetVendor fails the test.
    if (vendor_ == nullptr) {
      qvx::ResText::LoadBrandDefaults();
      vendor_ = qvx::ResText::Find(wxT("Text"), wxT("Brand"), wxT("Vendor"));
    }
    if (vendor_ != nullptr) vendorText_ = vendor_->GetTranslation();
  }
  ~TaskBarTest() override {
    if (vendor_ != nullptr) vendor_->SetTranslation(vendorText_);
    app::SetProgramFolder(wxString());
    qvx::ResText::SetResourcesDir(wxString::FromUTF8(QV_SOURCE_ROOT "/resources"));
  }
  // Whether this file exists decides if a device document gets the "Cockpit" group, so call it
  // before the panel is built. The temporary wxFFile closes at the end of its statement, which
  // puts the content on disk by then.
  void SetCockpit(bool present) {
    const wxString file = folder_ + wxT("/schematics/cockpit.xml");
    if (present) {
      wxFFile(file, wxT("w")).Write(wxT("<schematic/>"));
    } else {
      sbtest::RemoveIfThere(file);
    }
  }
  void SetVendor(const wxString& text) {
    ASSERT_NE(vendor_, nullptr);
    vendor_->SetTranslation(text);
  }
  // A document with every group the table asks about.
  static void MakeAllGroups(TestDocument& doc) {
    // Parameters and feature bits are the same for each row of the table, so a difference in the
    // groups can only come from document kind, access level or vendor.
    for (uint32_t id : {0x20001u, 0x60049u, 0xB0000u, 0xD0001u, 0x1E0001u, 0x180001u, 0x190001u}) {
      doc.Make(id, wxT("p"), qv::TypedValue(1.0));
    }
    for (unsigned bit : {13u, 17u, 21u, 40u}) doc.SetFeatureBit(bit);
  }
  TaskBarPanel* NewTaskBar(InverterDocument* doc) {
    // The frame is the parent and owns the panel. Pumping afterwards lets pending layout and paint
    // events run before a test asks for positions or clicks.
    auto* panel = new TaskBarPanel(doc, frame, wxT("panel"));
    panel->SetSize(frame->GetClientSize());
    Pump();
    return panel;
  }
  void Click(wxWindow* window, const wxPoint& at) {
    wxUIActionSimulator sim;
    // The simulator moves the real pointer and needs screen coordinates, while callers pass a
    // point relative to the window. The move is pumped through before the button is pressed.
    sim.MouseMove(window->ClientToScreen(at));
    Pump(30);
    sim.MouseClick();
    Pump(30);
    Pump(500);  // no double click with the next one
  }
  // Real clicks until the command arrives (a click on a window that just
  // appeared can be lost on a loaded display).
  bool ClickFor(wxWindow* window, const wxPoint& at, CommandRecorder& recorder, const wxString& command) {
    // The first attempt that brings any command decides the result. A wrong command returns false
    // at once instead of clicking again, because another click on a group header could collapse
    // what the first one opened.
    for (int attempt = 0; attempt < 3; ++attempt) {
      // Only growth of the list counts, so commands recorded earlier are not taken for the answer
      // to this click.
      const size_t before = recorder.commands.size();
      Click(window, at);
      if (PumpUntil([&] { return recorder.commands.size() > before; }, 3)) return recorder.commands.back() == command;
    }
    return false;
  }

  wxString folder_;
  // Points to the text found by ResText::Find and is not deleted here. The text in vendorText_ is
  // what the destructor writes back.
  const qvx::ResText* vendor_ = nullptr;
  wxString vendorText_;
};

// Builds a fresh document and panel per row and compares the window ids in display order. The
// control group shows how the inputs combine: at level 2 a device has it for Zelmor but not for
// KALVOR, and at level 3 it is there for Kalvor too. The row without a device has no cockpit,
// control, simulation or scope group even at level 5.
TEST_F(TaskBarTest, GroupsFollowTheDocumentKindTheAccessLevelAndTheVendor) {
  using P = TaskBarPanel;
  const struct {
    bool device;
    int level;
    const wxChar* vendor;
    std::vector<int> groups;
  } cases[] = {
      {false, 5, wxT("Zelmor"),
       {P::kIdParameter, P::kIdActualValues, P::kIdError, P::kIdUtilization, P::kIdMultipump, P::kIdDeveloper}},
      {true, 2, wxT("Zelmor"),
       {P::kIdCockpit, P::kIdParameter, P::kIdActualValues, P::kIdError, P::kIdControl, P::kIdUtilization,
        P::kIdMultipump, P::kIdScope}},
      {true, 2, wxT("KALVOR"),
       {P::kIdCockpit, P::kIdParameter, P::kIdActualValues, P::kIdError, P::kIdUtilization, P::kIdMultipump,
        P::kIdScope}},
      {true, 3, wxT("Kalvor"),
       {P::kIdCockpit, P::kIdParameter, P::kIdActualValues, P::kIdError, P::kIdControl, P::kIdUtilization,
        P::kIdMultipump, P::kIdScope}},
      {true, 4, wxT("Zelmor"),
       {P::kIdCockpit, P::kIdParameter, P::kIdActualValues, P::kIdError, P::kIdControl, P::kIdUtilization,
        P::kIdMultipump, P::kIdDeveloper, P::kIdSimulation, P::kIdScope, P::kIdInternalScope}},
  };
  SetCockpit(true);
  for (const auto& c : cases) {
    TestDocument& doc = NewDocument();
    MakeAllGroups(doc);
    if (c.device) doc.MakeDevice();
    // Reset clears the level of the row before. Rows with level 2 rely on what Reset leaves, so
    // Set is called only above that.
    app::AccessLevels::Reset();
    if (c.level > 2) app::AccessLevels::Set(c.level);
    // The vendor must be set before the panel is created, since the groups are read right after
    // construction without any refresh.
    SetVendor(c.vendor);
    TaskBarPanel* panel = NewTaskBar(&doc);
    EXPECT_EQ(GroupIds(*panel), c.groups) << c.device << " " << c.level << " " << c.vendor;
    EXPECT_EQ(panel->GetTaskBar()->GetSelectedGroupId(), 0) << "no group is open after building";
    // The panel lets go of its document and is destroyed before the next row, so the frame does
    // not gather task bars.
    panel->DetachDocument();
    panel->Destroy();
  }
  // Without the cockpit page a device has no "Cockpit" group, and no message.
  SetCockpit(false);
  TestDocument& doc = NewDocument();
  MakeAllGroups(doc);
  doc.MakeDevice();
  TaskBarPanel* panel = NewTaskBar(&doc);
  // A group number of 0 means that the bar has no such group; the next check shows that
  // "Parameter" then moves to the front.
  EXPECT_EQ(panel->GetGroupNumber(TaskBarPanel::kIdCockpit), 0);
  EXPECT_EQ(GroupIds(*panel).front(), TaskBarPanel::kIdParameter);
  EXPECT_TRUE(messages.empty()) << messages.front();
}

TEST_F(TaskBarTest, ClicksOnGroupsAndEntriesSendTheirCommandsOnce) {
  TestDocument& doc = NewDocument();
  MakeAllGroups(doc);
  doc.MakeDevice();
  // Gives 0x20002 to 0x20005 the filter groups 2 to 5, one each, so that "Parameter" has enough
  // entries for the click on the third one.
  for (uint32_t index = 2; index < 6; ++index) {
    doc.Make(0x20000 + index, wxT("p"), qv::TypedValue(1.0));
    doc.Values().SetProperty(0x20000 + index, pkey::kFilterGroup, qv::TypedValue(static_cast<int32_t>(index)),
                             qvx::kSetAssign, nullptr);
  }
  TaskBarPanel* panel = NewTaskBar(&doc);
  CommandRecorder recorder(frame);
  qvx::TaskBarItemGroup* parameter = ParameterGroup(*panel);
  ASSERT_NE(parameter, nullptr);
  ASSERT_GE(panel->GetEntryValues().size(), 3u);

  // Opening "Parameter" sends the empty panel; its third entry the pane of
  // that filter group.
  ASSERT_TRUE(ClickFor(parameter->GetHeader(), wxPoint(10, 5), recorder, wxT("emptypanel()")));
  // The group needs time to open before its entries have a place; an empty rectangle would leave
  // nothing to click.
  Pump(200);
  const wxRect third = parameter->GetEntryRect(2);
  ASSERT_FALSE(third.IsEmpty());
  // The command carries the value of the entry and not its position: an entry with value 3 sends
  // "parameterpanel(3)".
  const wxString expected = wxString::Format(wxT("parameterpanel(%d)"), panel->GetEntryValues()[2]);
  ASSERT_TRUE(ClickFor(parameter, third.GetPosition() + wxPoint(4, 4), recorder, expected));

  // "Actual Values": its command once; collapsing it sends the empty panel,
  // opening it again its command again.
  auto* actual = dynamic_cast<qvx::TaskBarItemGroup*>(
      panel->GetTaskBar()->FindGroup(panel->GetGroupNumber(TaskBarPanel::kIdActualValues)));
  ASSERT_NE(actual, nullptr);
  // Cleared so that the comparison with a list of one command below also catches a second one sent
  // by the same click. The pumping before that check gives a late duplicate time to arrive.
  recorder.commands.clear();
  ASSERT_TRUE(ClickFor(actual->GetHeader(), wxPoint(10, 5), recorder, wxT("actualvaluespanel()")));
  Pump(200);
  EXPECT_EQ(recorder.commands, std::vector<wxString>{wxT("actualvaluespanel()")}) << "one command per change";
  ASSERT_TRUE(ClickFor(actual->GetHeader(), wxPoint(10, 5), recorder, wxT("emptypanel()")));
  ASSERT_TRUE(ClickFor(actual->GetHeader(), wxPoint(10, 5), recorder, wxT("actualvaluespanel()")));

  // Selecting the oscilloscope group sends nothing; collapsing it the empty panel.
  recorder.commands.clear();
  panel->SelectScopeGroup(true);
  Pump(200);
  EXPECT_EQ(panel->GetTaskBar()->GetSelectedGroupId(), panel->GetGroupNumber(TaskBarPanel::kIdScope));
  EXPECT_TRUE(recorder.commands.empty());
  panel->SelectScopeGroup(false);
  ASSERT_TRUE(PumpUntil([&] { return !recorder.commands.empty(); }, 5));
  EXPECT_EQ(recorder.commands, std::vector<wxString>{wxT("emptypanel()")});
  // Leaves "Parameter" selected, which the check after removing the control panel depends on.
  panel->SelectParameterGroup();
  Pump(100);

  // One control panel below the groups at a time.
  const int height = panel->GetBestSize().GetHeight();
  // The height of 80 is the least by which the best size must grow once the control panel is in. A
  // second panel is refused while this one is present, so the size and position checks still
  // concern the first.
  auto* control = new wxPanel(panel, wxID_ANY, wxDefaultPosition, wxSize(150, 80));
  EXPECT_TRUE(panel->SetControlPanel(control));
  EXPECT_FALSE(panel->SetControlPanel(new wxPanel(panel)));
  EXPECT_GE(panel->GetBestSize().GetHeight(), height + 80);
  EXPECT_GT(control->GetPosition().y, panel->GetTaskBar()->GetRect().GetBottom());
  EXPECT_TRUE(panel->RemoveControlPanel(true));
  // Nothing is left to remove, so the second call returns false.
  EXPECT_FALSE(panel->RemoveControlPanel(true));
  EXPECT_EQ(panel->GetTaskBar()->GetSelectedGroupId(), panel->GetGroupNumber(TaskBarPanel::kIdParameter));
  sbtest::Screenshot("taskbar-parameter-open");
  EXPECT_TRUE(messages.empty()) << messages.front();
}

TEST_F(TaskBarTest, ParameterEntriesFollowTheFilterGroupsInPlace) {
  qvx::ResText::SetResourcesDir(wxString::FromUTF8(QV_SOURCE_ROOT "/resources"));
  TestDocument& doc = NewDocument();
  // Five parameters in five filter groups give six entries, because an entry with value -1 comes
  // before the groups. Entry i has the id kIdFirstEntry + i.
  for (uint32_t group = 1; group <= 5; ++group) {
    doc.Make(0x20000 + group, wxT("p"), qv::TypedValue(1.0));
    doc.Values().SetProperty(0x20000 + group, pkey::kFilterGroup, qv::TypedValue(static_cast<int32_t>(group)),
                             qvx::kSetAssign, nullptr);
  }
  TaskBarPanel* panel = NewTaskBar(&doc);
  qvx::TaskBarItemGroup* group = ParameterGroup(*panel);
  ASSERT_NE(group, nullptr);
  EXPECT_EQ(panel->GetEntryValues(), (std::vector<int32_t>{-1, 1, 2, 3, 4, 5}));
  for (int i = 0; i < group->GetEntryCount(); ++i) EXPECT_TRUE(group->HasEntry(TaskBarPanel::kIdFirstEntry + i));

  // Two groups go away: the first entries keep their ids, the last two go.
  for (uint32_t g : {4u, 5u}) {
    doc.Values().SetProperty(0x20000 + g, pkey::kFilterGroup, qv::TypedValue(static_cast<int32_t>(3)),
                             qvx::kSetAssign, nullptr);
  }
  doc.NotifyParameterChanged(InverterDocument::kIdNames);
  // The entries are updated while events are pumped, so the test waits for the count. It goes on
  // using the same group pointer, which holds only because the group is changed in place and not
  // built anew.
  ASSERT_TRUE(PumpUntil([&] { return group->GetEntryCount() == 4; }, 5));
  EXPECT_EQ(panel->GetEntryValues(), (std::vector<int32_t>{-1, 1, 2, 3}));
  for (int id = TaskBarPanel::kIdFirstEntry; id < TaskBarPanel::kIdFirstEntry + 4; ++id) EXPECT_TRUE(group->HasEntry(id));
  EXPECT_FALSE(group->HasEntry(TaskBarPanel::kIdFirstEntry + 4));
  EXPECT_TRUE(messages.empty()) << messages.front();
}

TEST_F(TaskBarTest, MissingOrBrokenIconsAndTooManyGroupsAreReported) {
  // A resources folder with a broken filter-group icon and no default icon.
  const wxString resources = folder_ + wxT("/resources");
  sbtest::RemoveIfThere(resources + wxT("/parameter.png"));
  wxFFile(resources + wxT("/group1.png"), wxT("w")).Write(wxT("not a picture"));
  // Must come before the panel is built: the icons are loaded during construction, and the
  // messages are checked directly after it.
  qvx::ResText::SetResourcesDir(resources);
  TestDocument& doc = NewDocument();
  doc.Make(0x20001, wxT("p"), qv::TypedValue(1.0));
  doc.Values().SetProperty(0x20001, pkey::kFilterGroup, qv::TypedValue(static_cast<int32_t>(1)), qvx::kSetAssign,
                           nullptr);
  TaskBarPanel* panel = NewTaskBar(&doc);
  // One message for each icon, in entry order: the missing parameter.png first as E1101, then the
  // unreadable group1.png as E1102.
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_TRUE(messages[0].StartsWith(wxT("E1101 Tool 'parameter'"))) << messages[0];
  EXPECT_TRUE(messages[0].Contains(resources + wxT("/parameter.png"))) << messages[0];
  EXPECT_TRUE(messages[1].StartsWith(wxT("E1102 Tool 'group1'"))) << messages[1];
  EXPECT_EQ(panel->GetEntryValues(), (std::vector<int32_t>{-1, 1})) << "shown with empty bitmaps";
  panel->DetachDocument();
  panel->Destroy();

  // 105 filter groups give 106 entries: the 102nd (group 100) is refused.
  qvx::ResText::SetResourcesDir(wxString::FromUTF8(QV_SOURCE_ROOT "/resources"));
  messages.clear();
  TestDocument& many = NewDocument();
  // Groups 0 to 104 follow the entry -1, so group 99 is the 101st entry and the last one to fit.
  for (uint32_t g = 0; g < 105; ++g) {
    many.Make(0x20100 + g, wxT("p"), qv::TypedValue(1.0));
    many.Values().SetProperty(0x20100 + g, pkey::kFilterGroup, qv::TypedValue(static_cast<int32_t>(g)),
                              qvx::kSetAssign, nullptr);
  }
  panel = NewTaskBar(&many);
  // Groups 100 to 104 are all too many, yet only the first of them is reported.
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0], "E1201 Parameter group 100 too high!");
  EXPECT_EQ(panel->GetEntryValues().size(), static_cast<size_t>(TaskBarPanel::kMaxEntries));
  EXPECT_EQ(ParameterGroup(*panel)->GetEntryCount(), TaskBarPanel::kMaxEntries);
}

}  // namespace
