/*
 * Operates a task bar with two groups through mouse events and direct calls, and compares the menu
 * commands that arrive at the frame. Opening or closing a group posts the group's command, and
 * clicking an entry posts the entry's, so the recorded list shows both what happened and in which
 * order. The fixture builds the bar anew for each test, with both groups closed. TakeCommands
 * pumps and empties the list, which keeps one step's commands out of the next check.
 */
#include "widgets/bars/taskbar.h"

#include <gtest/gtest.h>
#include <wx/artprov.h>
#include <wx/sizer.h>

#include <vector>

#include "graphsupport.h"
#include "widgets/values/gradientbutton.h"

namespace {

using graphtest::Mouse;
using graphtest::Pump;
using graphtest::ShownFrame;

// A task bar filling a shown frame, recording the commands that reach it.
class TaskBarTest : public testing::Test {
 protected:
  void SetUp() override {
    bar = new qvx::TaskBar(frame.get());
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(bar, 1, wxEXPAND);
    frame->SetSizer(sizer);
    frame->Bind(wxEVT_MENU, [this](wxCommandEvent& e) { commands.push_back(e.GetId()); });
    first = bar->AddGroup(7050, wxT("group"), wxT("Parameters"));
    second = bar->AddGroup(7051, wxT("group"), wxT("Windows"));
    // The cast relies on the type name "group" passed to AddGroup above.
    group = static_cast<qvx::TaskBarItemGroup*>(bar->FindGroup(first));
    // Only the icon's size matters here: its 16 pixels enter the expected best size, its content
    // is not looked at.
    const wxBitmap icon(16, 16);
    group->AddEntry(7061, wxT("All parameters"), icon);
    group->AddEntry(7062, wxT("Motor"), icon);
    // Layout gives the bar its share of the frame, without which headers and entries would have no
    // usable positions for the mouse.
    frame->Layout();
    Pump();
  }

  // Pumps first because commands are posted, then swaps, so the next call returns only what came
  // later.
  std::vector<int> TakeCommands() {
    Pump();
    std::vector<int> taken;
    taken.swap(commands);
    return taken;
  }

  // Press and release fall on the same point inside the header, which makes them a click; the Pump
  // then delivers it.
  void ClickHeader(qvx::TaskBarItemGroup* g) {
    wxWindow* header = g->GetHeader();
    Mouse(header, wxEVT_LEFT_DOWN, wxPoint(5, 5));
    Mouse(header, wxEVT_LEFT_UP, wxPoint(5, 5));
    Pump();
  }

  // Three pixels inside the entry's corner, so its edge is not hit. The rectangle is empty unless
  // the group is open and laid out.
  wxPoint EntryPoint(int index) { return group->GetEntryRect(index).GetTopLeft() + wxPoint(3, 3); }

  ShownFrame frame{wxSize(300, 400)};
  qvx::TaskBar* bar = nullptr;
  qvx::TaskBarItemGroup* group = nullptr;
  int first = 0;
  int second = 0;
  std::vector<int> commands;
};

TEST_F(TaskBarTest, ItemsGetIdsInOrder) {
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 2);
  // An unknown type name yields 0, the value for "no group", and uses up no id.
  EXPECT_EQ(bar->AddGroup(7052, wxT("list"), wxT("x")), 0);
  // The position is a cursor that the two calls move on; 0 marks the end of the walk.
  size_t position = 0;
  EXPECT_EQ(bar->GetFirstGroupId(position), 1);
  EXPECT_EQ(bar->GetNextGroupId(position), 2);
  EXPECT_EQ(bar->GetNextGroupId(position), 0);
  EXPECT_EQ(bar->FindGroupIdByName(wxT("Windows")), 2);
  EXPECT_EQ(bar->FindGroupIdByName(wxT("windows")), 0);
  EXPECT_EQ(bar->FindGroup(3), nullptr);
  EXPECT_EQ(bar->GetName(), wxT("TaskBar"));
  EXPECT_STREQ(bar->GetClassInfo()->GetClassName(), L"qvx::TaskBar");
  EXPECT_STREQ(group->GetClassInfo()->GetBaseClassName1(), L"TaskBarItem");
}

TEST_F(TaskBarTest, NewGroupShowsOnlyItsHeader) {
  EXPECT_FALSE(group->IsExpanded());
  EXPECT_EQ(bar->GetSelectedGroupId(), 0);
  for (wxWindow* child : group->GetChildren()) {
    if (child != group->GetHeader()) {
      EXPECT_FALSE(child->IsShown()) << child->GetName();
    }
  }
  EXPECT_TRUE(group->HasEntry(7062));
  EXPECT_FALSE(group->HasEntry(7063));
}

TEST_F(TaskBarTest, HeaderClicksOpenOneGroupAtATime) {
  ClickHeader(group);
  EXPECT_EQ(TakeCommands(), std::vector<int>{7050});
  EXPECT_EQ(bar->GetSelectedGroupId(), first);
  EXPECT_TRUE(group->IsExpanded());
  // The name "staticText" is the default that wxStaticText gives itself, so this finds a label
  // inside the group.
  EXPECT_TRUE(wxWindow::FindWindowByName(wxT("staticText"), group)->IsShown());

  auto* other = static_cast<qvx::TaskBarItemGroup*>(bar->FindGroup(second));
  ClickHeader(other);
  EXPECT_EQ(TakeCommands(), (std::vector<int>{7050, 7051}));  // the open one closes first
  EXPECT_EQ(bar->GetSelectedGroupId(), second);
  EXPECT_FALSE(group->IsExpanded());

  ClickHeader(other);
  EXPECT_EQ(TakeCommands(), std::vector<int>{7051});
  EXPECT_EQ(bar->GetSelectedGroupId(), 0);

  EXPECT_TRUE(bar->SelectGroup(first));
  EXPECT_TRUE(bar->SelectGroup(first));  // closes and opens again
  // The first call opens the group, the second closes and reopens it: one command plus two makes
  // three.
  EXPECT_EQ(TakeCommands(), (std::vector<int>{7050, 7050, 7050}));
  EXPECT_FALSE(bar->SelectGroup(9));
  bar->CollapseGroup(0);
  EXPECT_TRUE(TakeCommands().empty());
}

TEST_F(TaskBarTest, EntryFiresOnPressAndReleaseOnIt) {
  ASSERT_TRUE(bar->SelectGroup(first));
  // Drops the command that opening the group has posted, so the checks below see entry commands
  // only.
  TakeCommands();
  ASSERT_FALSE(group->GetEntryRect(0).IsEmpty());
  EXPECT_EQ(group->HitTest(EntryPoint(1)), 7062);
  EXPECT_EQ(group->HitTest(wxPoint(-5, -5)), -1);

  Mouse(group, wxEVT_LEFT_DOWN, EntryPoint(0));
  Mouse(group, wxEVT_LEFT_UP, EntryPoint(0));
  EXPECT_EQ(TakeCommands(), std::vector<int>{7061});

  Mouse(group, wxEVT_LEFT_DOWN, EntryPoint(0));
  // Released on another entry than the pressed one, so neither of the two fires.
  Mouse(group, wxEVT_LEFT_UP, EntryPoint(1));
  EXPECT_TRUE(TakeCommands().empty());

  // Leaving the group after the press forgets it.
  Mouse(group, wxEVT_LEFT_DOWN, EntryPoint(1));
  Mouse(group, wxEVT_LEAVE_WINDOW, wxPoint(-1, -1));
  Mouse(group, wxEVT_ENTER_WINDOW, EntryPoint(1));
  Mouse(group, wxEVT_LEFT_UP, EntryPoint(1));
  EXPECT_TRUE(TakeCommands().empty());

  // A disabled group passes clicks on.
  group->Disable();
  Mouse(group, wxEVT_LEFT_DOWN, EntryPoint(0));
  Mouse(group, wxEVT_LEFT_UP, EntryPoint(0));
  EXPECT_TRUE(TakeCommands().empty());
}

TEST_F(TaskBarTest, EntriesRemoveAndBestSizesAdd) {
  EXPECT_FALSE(group->RemoveEntry(-1));
  // With two entries the valid indexes are 0 and 1, so 2 is the first one past the end.
  EXPECT_FALSE(group->RemoveEntry(2));
  EXPECT_TRUE(group->RemoveEntry(0));
  EXPECT_EQ(group->GetEntryCount(), 1);
  EXPECT_FALSE(group->HasEntry(7061));
  // Removing entry 0 moved "Motor" down to index 0, so this renames it.
  group->SetEntryText(0, wxT("Motor data"));
  group->SetEntryText(5, wxT("ignored"));

  const wxSize a = bar->FindGroup(first)->GetBestSize();
  const wxSize b = bar->FindGroup(second)->GetBestSize();
  EXPECT_EQ(bar->GetBestSize(), wxSize(std::max(a.x, b.x), a.y + b.y));
  const wxSize caption = group->GetTextExtent(wxT("Parameters"));
  const wxSize entry = group->GetTextExtent(wxT("Motor data"));
  // The group is still closed, yet its size counts the entry. With a caption of 60 x 13 and an
  // entry text of 70 x 13 it would be max(80, 106) = 106 wide and 13 + 16 = 29 high.
  EXPECT_EQ(a, wxSize(std::max(caption.x + 20, entry.x + 16 + 20), caption.y + std::max(16, entry.y)));
}

}  // namespace
