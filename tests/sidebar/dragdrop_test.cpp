// Drag and drop of the side bar, driven through its drop target with the
// calls the toolkit makes during a drag (enter/over, leave, data): the
// placeholder shows where a new parameter lands, a dragged item of the side
// bar moves along under the band rule, a drop adds or moves, leaving puts
// everything back, and an item dragged out onto nothing is removed.

#include <wx/dnd.h>

#include "app/sidebar/sidebardroptarget.h"
#include "sidebartestsupport.h"

namespace {

namespace pkey = qvx::pkey;

using app::SideBarPanel;
using sbtest::Pump;
using sbtest::TestDocument;
using sbtest::TestSideBar;

// The side bar's drop target with the dropped data supplied by the test
// (outside a real drag the toolkit has no data to fetch).
class FakeDropTarget : public app::SPFDropTarget {
 public:
  FakeDropTarget(SideBarPanel* bar, uint32_t id) : SPFDropTarget(bar), id_(id) {}

 protected:
  bool FetchData() override {
    GetParameterData()->SetParameterId(id_);
    return true;
  }

 private:
  uint32_t id_;
};

class DragDropTest : public sbtest::SideBarTest {
 protected:
  DragDropTest() {
    wxConfigBase::Get()->Write(wxT("/LastRun/WndSideBar/NumberOfParameterControls"), 0L);
    for (uint32_t id : {0x20001u, 0x20002u, 0x20003u, 0x20004u, 0x70077u}) {
      doc.Make(id, wxString::Format(wxT("P%x"), id), qv::TypedValue(static_cast<uint32_t>(0)));
    }
  }
  ~DragDropTest() override { app::GetWindowFactories().draggedParameterId = saved_; }

  TestSideBar* Bar(std::initializer_list<uint32_t> ids) {
    TestSideBar* bar = NewSideBar(&doc);
    for (uint32_t id : ids) EXPECT_TRUE(bar->AddParameter(id)) << std::hex << id;
    Pump();
    return bar;
  }
  // The id a running drag carries, as the drag source reports it.
  void Dragging(uint32_t id) {
    app::GetWindowFactories().draggedParameterId = [id] { return id; };
  }
  static wxRect RectOf(const SideBarPanel* bar, int index) { return bar->GetItem(index)->GetItemWindow()->GetRect(); }
  static wxDropTarget* Target(SideBarPanel* bar) { return bar->GetDropTarget(); }
  static void Over(SideBarPanel* bar, const wxPoint& at) { Target(bar)->OnDragOver(at.x, at.y, wxDragCopy); }

  TestDocument& doc = NewDocument();

 private:
  app::WindowFactories::DraggedParameterId saved_ = app::GetWindowFactories().draggedParameterId;
};

TEST_F(DragDropTest, ANewParameterShowsAPlaceholderWhereItWouldLand) {
  TestSideBar* bar = Bar({0x20001, 0x20002, 0x20003});
  ASSERT_NE(dynamic_cast<app::SPFDropTarget*>(Target(bar)), nullptr);
  Dragging(0x20004);
  // Over the middle item: the placeholder stands before it.
  const wxRect middle = RectOf(bar, 1);
  Over(bar, wxPoint(5, middle.GetTop() + 2));
  ASSERT_EQ(bar->GetItemCount(), 4);
  EXPECT_EQ(bar->GetItemIds(), (std::vector<uint32_t>{0x20001, 0, 0x20002, 0x20003}));
  EXPECT_EQ(bar->GetDropIndex(), 1);
  EXPECT_EQ(bar->GetDragSourceIndex(), -1);
  EXPECT_EQ(RectOf(bar, 1).GetHeight(), 30) << "the placeholder is a spacer item";
  // Below the last item: at the end.
  Over(bar, wxPoint(5, RectOf(bar, 3).GetBottom() + 40));
  EXPECT_EQ(bar->GetItemIds(), (std::vector<uint32_t>{0x20001, 0x20002, 0x20003, 0}));
  EXPECT_EQ(bar->GetDropIndex(), 3);
  // Leaving the side bar removes it.
  Target(bar)->OnLeave();
  EXPECT_EQ(bar->GetItemIds(), (std::vector<uint32_t>{0x20001, 0x20002, 0x20003}));
  EXPECT_EQ(bar->GetDropIndex(), -1);

  // Dropped over the middle: the new item takes the placeholder's place.
  Over(bar, wxPoint(5, RectOf(bar, 1).GetTop() + 2));
  bar->SetDropTarget(new FakeDropTarget(bar, 0x20004));
  EXPECT_EQ(Target(bar)->OnData(5, 10, wxDragCopy), wxDragCopy);
  EXPECT_EQ(bar->GetItemIds(), (std::vector<uint32_t>{0x20001, 0x20004, 0x20002, 0x20003}));
  EXPECT_EQ(bar->GetDropIndex(), -1);
  EXPECT_TRUE(messages.empty());
}

TEST_F(DragDropTest, AMovedItemFollowsTheBandRuleAndGoesBackWhenTheDragIsCancelled) {
  // Short items and a tall one (0x20004).
  TestSideBar* bar = Bar({0x20001, 0x20002, 0x20004, 0x20003});
  bar->GetItem(2)->GetItemWindow()->SetMinSize(wxSize(-1, 150));
  bar->RelayoutScrolled();
  Pump();
  const int shortHeight = RectOf(bar, 0).GetHeight();
  ASSERT_GT(RectOf(bar, 2).GetHeight(), 3 * shortHeight);
  Dragging(0x20001);
  Over(bar, wxPoint(5, RectOf(bar, 0).GetTop() + 2));
  EXPECT_EQ(bar->GetDragSourceIndex(), 0);
  EXPECT_EQ(bar->GetDropIndex(), 0);
  EXPECT_EQ(bar->GetItemCount(), 4) << "no placeholder for an item of the side bar";

  // Over the middle of the tall item with a selectable item between: at once.
  Over(bar, wxPoint(5, RectOf(bar, 2).GetTop() + RectOf(bar, 2).GetHeight() / 2));
  EXPECT_EQ(bar->GetItemIds(), (std::vector<uint32_t>{0x20002, 0x20004, 0x20001, 0x20003}));
  EXPECT_EQ(bar->GetDropIndex(), 2);

  // Back up over the tall neighbour: not in its middle, only within its top
  // band of the dragged item's height.
  const wxRect tall = RectOf(bar, 1);
  Over(bar, wxPoint(5, tall.GetTop() + tall.GetHeight() / 2));
  EXPECT_EQ(bar->GetItemIds(), (std::vector<uint32_t>{0x20002, 0x20004, 0x20001, 0x20003}));
  Over(bar, wxPoint(5, tall.GetTop() + shortHeight / 2));
  EXPECT_EQ(bar->GetItemIds(), (std::vector<uint32_t>{0x20002, 0x20001, 0x20004, 0x20003}));
  EXPECT_EQ(bar->GetDropIndex(), 1);

  // Escape (the toolkit's leave): back to where the drag began.
  Target(bar)->OnLeave();
  EXPECT_EQ(bar->GetItemIds(), (std::vector<uint32_t>{0x20001, 0x20002, 0x20004, 0x20003}));
  EXPECT_EQ(bar->GetDragSourceIndex(), -1);

  // Dropped: the moved item stays where it is, not doubled.
  Over(bar, wxPoint(5, RectOf(bar, 3).GetTop() + 1));
  EXPECT_EQ(bar->GetItemIds(), (std::vector<uint32_t>{0x20002, 0x20004, 0x20003, 0x20001}));
  bar->SetDropTarget(new FakeDropTarget(bar, 0x20001));
  const wxRect last = RectOf(bar, 3);
  EXPECT_EQ(Target(bar)->OnData(5, last.GetTop() + 1, wxDragMove), wxDragMove);
  EXPECT_EQ(bar->GetItemIds(), (std::vector<uint32_t>{0x20002, 0x20004, 0x20003, 0x20001}));
  EXPECT_TRUE(messages.empty());
}

TEST_F(DragDropTest, DropsOfShownSecondSetAndUnknownParameters) {
  TestSideBar* bar = Bar({0x20001, 0x20002, 0x20003});
  // Shown already, dragged from another window: the existing item moves.
  Dragging(0x20003);
  Over(bar, wxPoint(5, RectOf(bar, 0).GetTop() + 2));
  bar->SetDropTarget(new FakeDropTarget(bar, 0x20003));
  EXPECT_EQ(Target(bar)->OnData(5, 2, wxDragCopy), wxDragCopy);
  EXPECT_EQ(bar->GetItemIds(), (std::vector<uint32_t>{0x20003, 0x20001, 0x20002}));

  // The second data set of a held parameter is taken.
  Dragging(0x100002);
  bar->SetDropTarget(new FakeDropTarget(bar, 0x100002));
  Over(bar, wxPoint(5, RectOf(bar, 2).GetBottom() + 50));
  EXPECT_EQ(Target(bar)->OnData(5, 600, wxDragCopy), wxDragCopy);
  EXPECT_EQ(bar->GetItemIds(), (std::vector<uint32_t>{0x20003, 0x20001, 0x20002, 0x100002}));

  // A parameter the document does not hold: E302, placeholder gone.
  Dragging(0x2FFF0);
  bar->SetDropTarget(new FakeDropTarget(bar, 0x2FFF0));
  Over(bar, wxPoint(5, RectOf(bar, 1).GetTop() + 2));
  EXPECT_EQ(bar->GetItemCount(), 5);
  EXPECT_EQ(Target(bar)->OnData(5, 2, wxDragCopy), wxDragNone);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0], "E302 Can't insert this item into this sidebar!");
  EXPECT_EQ(bar->GetItemIds(), (std::vector<uint32_t>{0x20003, 0x20001, 0x20002, 0x100002}));

  // Data that cannot be fetched is refused without a message.
  bar->SetDropTarget(new app::SPFDropTarget(bar));
  EXPECT_EQ(Target(bar)->OnData(5, 2, wxDragCopy), wxDragNone);
  EXPECT_EQ(messages.size(), 1u);
}

TEST_F(DragDropTest, AnItemDraggedOutOntoNothingIsRemoved) {
  TestSideBar* bar = Bar({0x20001, 0x20002});
  wxPostEvent(bar, wxCommandEvent(ControlItemDropNowhereEvent, 0x20001));
  Pump();
  EXPECT_EQ(bar->GetItemIds(), std::vector<uint32_t>{0x20002});
  // An id the side bar does not show changes nothing.
  wxPostEvent(bar, wxCommandEvent(ControlItemDropNowhereEvent, 0x20004));
  Pump();
  EXPECT_EQ(bar->GetItemIds(), std::vector<uint32_t>{0x20002});
}

}  // namespace
