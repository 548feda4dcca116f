// The control frame on a file document: which items it makes and in which
// groups, the manuals menu, the context menu's hit test and the side-bar
// command, the status bar; and the items' placement by anchor in a real
// panel.

#include <gtest/gtest.h>

#include <set>

#include <wx/file.h>
#include <wx/filename.h>
#include <wx/menu.h>

#include "app/startup/programfiles.h"
#include "controls/manual/controlframe.h"
#include "controls/items/controlitem.h"
#include "controls/items/controlitemfactory.h"
#include "controlstestsupport.h"
#include "widgets/bars/statusbar.h"

namespace {

namespace key = ControlItemKeys;
namespace pkey = ctltest::pkey;
using ctltest::Pump;
using ctltest::PumpUntil;
using qv::TypedValue;

// Fills a file document by hand, opens a ControlFrame on it and checks the items, menus, status
// bar, hit test and side-bar command that result. The parameters, and the manuals in a temporary
// program folder, must be in place before Open() constructs the frame. Menu choices are sent as
// events straight to the frame, and their effects are caught by a replaced file launcher or a
// command recorder. The placement test needs no ControlFrame: it puts single items into the
// fixture's panel.
std::vector<wxString> launched;
// Takes the place of the real launcher, so a chosen manual starts no viewer and only its path is
// kept.
bool RecordLaunch(const wxString& path) {
  launched.push_back(path);
  return true;
}

// Gives each test a program folder of its own, so the manuals menu can list only what that test
// wrote there.
class Frame : public ctltest::ItemTest {
 protected:
  // CreateTempFileName reserves its unique name by creating a file, which must go before a
  // directory can take the same name.
  Frame() {
    folder = wxFileName::CreateTempFileName(wxT("controls-frame"));
    wxRemoveFile(folder);
    wxMkdir(folder);
    app::SetProgramFolder(folder);
  }
  // Destroy() on a top-level window only schedules its deletion; Pump() lets that happen while the
  // document, a member of the base fixture, still exists. The program folder is global, so it is
  // reset before the directory is removed.
  ~Frame() override {
    if (control) control->Destroy();
    Pump();
    app::SetProgramFolder(wxString());
    wxFileName::Rmdir(folder, wxPATH_RMDIR_RECURSIVE);
  }
  // The pump lets the show and size events run, so that item positions are settled when a test
  // reads them.
  void Open() {
    control = new ControlFrame(doc.get(), nullptr, nullptr, wxT("Control"), wxT("frame"));
    control->Move(50, 50);
    control->Show();
    Pump(100);
  }
  wxString folder;
  ControlFrame* control = nullptr;
};

TEST_F(Frame, ManualItemsTheirGroupsAndTheManualsMenu) {
  const TypedValue writable(0);
  Make(0xD005D, {{&pkey::kValue, TypedValue(0.0)}, {&pkey::kManualOverride, TypedValue(false)}, {&pkey::kPwlWr, writable}});
  Make(0xD005E, {{&pkey::kValue, TypedValue(false)}, {&pkey::kManualOverride, TypedValue(false)}});
  Make(0xD005C, {{&pkey::kValue, TypedValue(false)}});
  wxMkdir(folder + wxT("/manuals"));
  // The text file is there to be passed over: three of these four names may become menu entries.
  for (const wxChar* name : {wxT("a.pdf"), wxT("b.pdf"), wxT("c.pdf"), wxT("notes.txt")}) {
    wxFile(folder + wxT("/manuals/") + name, wxFile::write).Write(wxT("%PDF"));
  }
  Open();
  // 0xD005B is missing; the family's parameters 0x20005 and 0x20007 get no
  // item on this document; the factory makes the three manual items.
  ASSERT_EQ(control->GetItems().size(), 3u);
  EXPECT_STREQ(control->GetItems()[0]->GetClassInfo()->GetClassName(), wxT("ControlItemPCSetpoint"));
  EXPECT_STREQ(control->GetItems()[1]->GetClassInfo()->GetClassName(), wxT("ControlItemPCOnOff"));
  EXPECT_STREQ(control->GetItems()[2]->GetClassInfo()->GetClassName(), wxT("ControlItemPushButton"));
  EXPECT_FALSE(control->HasFlag(wxRESIZE_BORDER));
  EXPECT_FALSE(control->HasFlag(wxMAXIMIZE_BOX));
  auto* bar = dynamic_cast<qvx::StatusBar*>(control->GetStatusBar());
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->GetConnectionState(), 0) << "a file leaves the lamp as it is";

  wxMenuBar* menus = control->GetMenuBar();
  ASSERT_EQ(menus->GetMenuCount(), 2u);
  EXPECT_EQ(menus->GetMenuLabelText(0), wxT("Control"));
  EXPECT_EQ(menus->GetMenuLabelText(1), wxT("Help"));
  // Collected as a set, so the check does not depend on the order in which the folder lists its
  // files.
  std::set<wxString> labels;
  for (int id = ControlFrame::kFirstManualId; id < ControlFrame::kFirstManualId + 3; ++id) {
    wxMenuItem* item = menus->FindItem(id);
    ASSERT_NE(item, nullptr) << id;
    labels.insert(item->GetItemLabelText());
  }
  EXPECT_EQ(labels, (std::set<wxString>{wxT("a.pdf"), wxT("b.pdf"), wxT("c.pdf")}));
  // The three manuals take the ids from kFirstManualId to kFirstManualId + 2; a fourth entry would
  // mean that notes.txt got in.
  EXPECT_EQ(menus->FindItem(ControlFrame::kFirstManualId + 3), nullptr);
  // The launcher is shared by all control frames, so the previous one is kept and put back right
  // after the event.
  auto previous = ControlFrame::SetFileLauncher(&RecordLaunch);
  wxCommandEvent open(wxEVT_MENU, ControlFrame::kFirstManualId + 1);
  control->ProcessWindowEvent(open);
  ControlFrame::SetFileLauncher(previous);
  ASSERT_EQ(launched.size(), 1u);
  // The offset from kFirstManualId is the index into GetManualFiles(): id + 1 opens entry 1. The
  // path is compared with that list and not with a fixed name, as the file order is left open.
  EXPECT_EQ(launched[0], control->GetManualFiles()[1]);
}

TEST_F(Frame, ContextMenuCopiesTheItemUnderTheMouseToTheSideBar) {
  Make(0xD005C, {{&pkey::kValue, TypedValue(false)}, {&pkey::kLabel, TypedValue(L"Manual control off")}});
  Make(0xD005E, {{&pkey::kValue, TypedValue(false)}, {&pkey::kManualOverride, TypedValue(false)}});
  Open();
  ASSERT_EQ(control->GetItems().size(), 2u);
  EXPECT_EQ(control->GetMenuBar()->GetMenuCount(), 1u) << "no manuals: no Help menu";
  // The push button 0xD005C was made first but comes second: the frame's own order decides, not
  // the order of creation.
  ControlItem* button = control->GetItems()[1];
  // HitTest takes a point in the same coordinates as the item's position and returns the item's
  // index, or -1 where there is none.
  EXPECT_EQ(control->HitTest(button->GetPosition() + wxPoint(2, 2)), 1);
  EXPECT_EQ(control->HitTest(wxPoint(-5, -5)), -1);

  // Declared after Open(), so it unbinds from the frame at the end of the test, before the fixture
  // destroys that frame.
  ctltest::CommandRecorder root(control);
  // The menu runs modally: Escape closes it once it is open.
  control->CallAfter([] {
    // Queued before ShowItemMenu, because that call does not return until the menu closes; the
    // menu's own event loop runs this.
    wxUIActionSimulator sim;
    sim.Char(WXK_ESCAPE);
  });
  // Unlike HitTest, this takes a screen position.
  control->ShowItemMenu(button->GetScreenPosition() + wxPoint(3, 3));
  EXPECT_EQ(control->GetSelectedItem(), 1);
  // Escape chose nothing, so the command is sent by hand; it acts on the selection, which outlives
  // the closed menu.
  wxCommandEvent add(wxEVT_MENU, ControlFrame::kAddToSidebarId);
  control->ProcessWindowEvent(add);
  ASSERT_TRUE(PumpUntil([&] { return !root.commands.empty(); }, 5));
  // The command carries the id in decimal: 0xD005C = 13 * 65536 + 92 = 852060.
  EXPECT_EQ(root.commands, std::vector<wxString>{wxT("add2sidebar(852060)")}) << "0xD005C";

  // No Escape is queued this time, so a menu opening here would hold up the test.
  control->ShowItemMenu(control->GetPanel()->GetScreenPosition() + wxPoint(600, 600));
  EXPECT_EQ(control->GetSelectedItem(), -1) << "outside every item: no menu";
}

TEST_F(Frame, ItemsArePlacedByTheirAnchor) {
  struct Case {
    const wxChar* anchor;
    wxPoint position;
  };
  // The anchor names the point of the item that lies at (200, 100). For a 100 x 40 item, "bottom
  // right" gives 200 - 100 = 100 and 100 - 40 = 60, "center" gives 200 - 50 = 150 and 100 - 20 =
  // 80, and an empty anchor means the top left corner.
  for (const Case& c : {Case{wxT("bottom right"), {100, 60}}, Case{wxT(""), {200, 100}},
                        Case{wxT("center"), {150, 80}}}) {
    qvx::PropertyMap a;
    a.SetLong(key::kX, 200);
    a.SetLong(key::kY, 100);
    a.SetLong(key::kWidth, 100);
    a.SetLong(key::kHeight, 40);
    a.SetString(key::kAnchor, c.anchor);
    ControlItem* item = ControlItemFactory::Create(wxT("Rect"), a, nullptr, panel, -1, wxDefaultPosition,
                                                   wxSize(100, 40), 0, wxT("ControlItem"));
    // PlaceAt takes its origin in screen coordinates while GetPosition is relative to the panel;
    // using the panel's own corner as origin makes the two agree.
    const wxPoint origin = panel->ClientToScreen(wxPoint(0, 0));
    item->PlaceAt(origin.x, origin.y, 1.0);
    EXPECT_EQ(item->GetPosition(), c.position) << c.anchor;
    EXPECT_EQ(item->GetPlacementOrigin(1.0), origin) << "the inverse";
    a.SetString(key::kScaling, wxT("no"));
    item->GetProperties().SetString(key::kScaling, wxT("no"));
    item->Rescale(2.0, origin.x, origin.y);
    EXPECT_EQ(item->GetSize(), wxSize(100, 40)) << "kept";
    item->GetProperties().Remove(key::kScaling);
    item->GetProperties().Remove(key::kWidth);
    // With scaling allowed again the height doubles from 40 to 80, while the missing width counts
    // as 0 and stays 0.
    item->Rescale(2.0, origin.x, origin.y);
    EXPECT_EQ(item->GetSize(), wxSize(0, 80)) << "no width: 0";
  }
}

}  // namespace
