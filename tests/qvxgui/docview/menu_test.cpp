// The menu and command helpers on a real frame's menu bar and tool bar.

#include "qvx/docview/qvxmenu.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/artprov.h>
#include <wx/choice.h>
#include <wx/frame.h>
#include <wx/toolbar.h>

#include <string>


namespace {

// Enumerators without a value count on from the one before, so kSave is 102, kExit 103 and
// kToolChoice 402. The tests spell these numbers out in their layout strings and also use kNew + 1
// and kNew + 2, so 151 and 152 must stay free.
enum {
  kOpen = 101,
  kSave,
  kExit,
  kNew = 150,
  kLanguage = 201,
  kSubItem = 211,
  kAbout = 301,
  kTool = 401,
  kToolChoice,
};

// Items of a menu by id, "-" for a separator: "101|-|150".
std::string Layout(const wxMenu* menu) {
  std::string text;
  for (const wxMenuItem* item : menu->GetMenuItems()) {
    // Every item adds at least one character, so the text is empty only before the first item and
    // no bar leads the result.
    if (!text.empty()) text += "|";
    text += item->IsSeparator() ? std::string("-") : std::to_string(item->GetId());
  }
  return text;
}

std::string Titles(const wxMenuBar* bar) {
  std::string text;
  for (size_t i = 0; i < bar->GetMenuCount(); ++i) {
    // GetMenuLabelText drops the mnemonic marker, so "&File" is listed as "File".
    text += (i ? "|" : "") + std::string(bar->GetMenuLabelText(i).utf8_str());
  }
  return text;
}

// Each test starts with File (101, 102, 103), Extra (201 and a submenu holding 211) and Help
// (301). The frame owns the menu bar, which owns its menus, and a submenu belongs to its parent
// menu, so the raw pointers here are only for looking things up.
class Menus : public ::testing::Test {
 protected:
  void SetUp() override {
    frame_ = new wxFrame(nullptr, wxID_ANY, "menus");
    file_ = new wxMenu;
    file_->Append(kOpen, "&Open");
    file_->Append(kSave, "&Save");
    file_->Append(kExit, "E&xit");
    extra_ = new wxMenu;
    extra_->Append(kLanguage, "&Language");
    sub_ = new wxMenu;
    sub_->Append(kSubItem, "Item");
    extra_->AppendSubMenu(sub_, "Sub");
    auto* help = new wxMenu;
    help->Append(kAbout, "&About");
    bar_ = new wxMenuBar;
    bar_->Append(file_, "&File");
    bar_->Append(extra_, "&Extra");
    bar_->Append(help, "&Help");
    frame_->SetMenuBar(bar_);
  }
  void TearDown() override {
    // Destroy only schedules a top-level window for deletion. The idle pass carries it out, so the
    // frame is gone before the next test builds its own.
    frame_->Destroy();
    wxTheApp->ProcessIdle();
  }

  wxFrame* frame_ = nullptr;
  wxMenuBar* bar_ = nullptr;
  wxMenu* file_ = nullptr;
  wxMenu* extra_ = nullptr;
  wxMenu* sub_ = nullptr;
};

TEST_F(Menus, InsertAfterAndBeforeTheReferenceWithTheSeparatorBetween) {
  wxMenuItem* after = qvx::InsertMenuItemAfter(bar_, kOpen, kNew, "&New", "help", true);
  ASSERT_NE(after, nullptr);
  EXPECT_EQ(after->GetId(), kNew);
  EXPECT_EQ(after->GetHelp(), "help");
  EXPECT_EQ(Layout(file_), "101|-|150|102|103");

  // The separator lands directly above the new item for both helpers: 101|-|150 after Open, and
  // 102|-|151|103 before Exit.
  EXPECT_NE(qvx::InsertMenuItemBefore(file_, kExit, kNew + 1, "Close", "", true), nullptr);
  EXPECT_EQ(Layout(file_), "101|-|150|102|-|151|103");

  // Inside a submenu, found through the menu bar.
  wxMenuItem* check =
      qvx::InsertMenuItemBefore(bar_, kSubItem, kNew + 2, "Check", "", false, wxITEM_CHECK);
  ASSERT_NE(check, nullptr);
  EXPECT_TRUE(check->IsCheckable());
  EXPECT_EQ(Layout(sub_), "152|211");
  wxMenu* holder = nullptr;
  // The check item took position 0 of the submenu, which moved 211 to position 1. The out
  // parameter receives the menu that really holds the item, not the one where the search began.
  EXPECT_EQ(qvx::FindMenuItemPosition(bar_, kSubItem, &holder), 1);
  EXPECT_EQ(holder, sub_);
}

TEST_F(Menus, AnExistingIdOrAMissingReferenceInsertsNothing) {
  wxMenuItem* save = bar_->FindItem(kSave);
  // An id already on the bar wins over the reference: Save is returned from the File menu although
  // the reference is in Help, and it is neither moved nor relabelled. With the separator flag set,
  // no separator is added either, as the unchanged layout below shows.
  EXPECT_EQ(qvx::InsertMenuItemAfter(bar_, kAbout, kSave, "again"), save);
  EXPECT_EQ(qvx::InsertMenuItemBefore(file_, kOpen, kSave, "again", "", true), save);
  EXPECT_EQ(qvx::InsertMenuItemAfter(bar_, 999, kNew, "New"), nullptr);
  EXPECT_EQ(qvx::InsertMenuItemAfter(extra_, kOpen, kNew, "New"), nullptr);  // not in that menu
  EXPECT_EQ(bar_->FindItem(kNew), nullptr);
  EXPECT_EQ(Layout(file_), "101|102|103");

  // Starting from a real menu shows that a failed search resets the holder to null.
  wxMenu* holder = file_;
  EXPECT_EQ(qvx::FindMenuItemPosition(bar_, 999, &holder), -1);
  EXPECT_EQ(holder, nullptr);
  EXPECT_EQ(qvx::FindMenuItemPosition(extra_, kSubItem), -1);  // only the menu's own items
}

TEST_F(Menus, HidingAnItemDestroysIt) {
  EXPECT_NE(qvx::ShowMenuItemAfter(true, bar_, kOpen, kNew, "New"), nullptr);
  EXPECT_EQ(qvx::ShowMenuItemAfter(false, bar_, kOpen, kNew, "New"), nullptr);
  EXPECT_EQ(Layout(file_), "101|102|103");
  // This item came from SetUp and not from a helper, yet hiding works the same way: it goes by id
  // and returns null.
  EXPECT_EQ(qvx::ShowMenuItemBefore(false, file_, kOpen, kSave, "Save"), nullptr);
  EXPECT_EQ(Layout(file_), "101|103");
  EXPECT_NE(qvx::ShowMenuItemBefore(true, file_, kExit, kSave, "Save"), nullptr);
  EXPECT_EQ(Layout(file_), "101|102|103");
}

TEST_F(Menus, HiddenMenusComeBackBesideTheirReference) {
  // Hiding needs neither a reference title nor a menu. The menu handed back no longer belongs to
  // the bar, so the caller must keep it until it is inserted again.
  wxMenu* hidden = qvx::ShowMenuAfter(false, frame_, "", nullptr, "Extra");
  EXPECT_EQ(hidden, extra_);
  EXPECT_EQ(Titles(bar_), "File|Help");
  EXPECT_EQ(qvx::ShowMenuAfter(false, frame_, "", nullptr, "Extra"), nullptr);

  // An unknown reference title inserts nothing and leaves the menu with the caller, so the next
  // call can still use it.
  EXPECT_EQ(qvx::ShowMenuAfter(true, bar_, "Nowhere", hidden, "&Extra"), nullptr);
  EXPECT_EQ(qvx::ShowMenuAfter(true, bar_, "File", hidden, "&Extra"), hidden);
  EXPECT_EQ(Titles(bar_), "File|Extra|Help");
  EXPECT_EQ(qvx::ShowMenuAfter(true, bar_, "File", hidden, "&Extra"), nullptr);  // already there

  auto* tools = new wxMenu;
  EXPECT_EQ(qvx::ShowMenuBefore(true, frame_, "Extra", tools, "&Tools"), tools);
  EXPECT_EQ(Titles(bar_), "File|Tools|Extra|Help");
  EXPECT_EQ(qvx::ShowMenuBefore(true, frame_, "Extra", nullptr, "Other"), nullptr);
}

TEST_F(Menus, SurplusSeparatorsGoFromTheTopTheMiddleAndTheEnd) {
  // This menu is never attached to a bar or window, so it can live on the stack.
  wxMenu menu;
  menu.AppendSeparator();
  menu.Append(1, "A");
  menu.AppendSeparator();
  menu.AppendSeparator();
  menu.Append(2, "B");
  menu.AppendSeparator();
  // Of the four separators the first, one of the middle pair and the last go, leaving the one
  // between A and B. A second pass finds nothing more to remove.
  EXPECT_EQ(qvx::RemoveSurplusSeparators(&menu), 3);
  EXPECT_EQ(Layout(&menu), "1|-|2");
  EXPECT_EQ(qvx::RemoveSurplusSeparators(&menu), 0);

  extra_->AppendSeparator();
  extra_->AppendSeparator();
  extra_->PrependSeparator();
  EXPECT_EQ(qvx::TidyMenu(frame_, "Extra"), 3);
  // Checked by position because the submenu entry was appended without an id of its own, so a
  // layout string could not name it.
  ASSERT_EQ(extra_->GetMenuItemCount(), 2u);
  EXPECT_EQ(extra_->FindItemByPosition(0)->GetId(), kLanguage);
  EXPECT_EQ(extra_->FindItemByPosition(1)->GetSubMenu(), sub_);
  EXPECT_EQ(qvx::TidyMenu(bar_, "Missing"), 0);
}

TEST_F(Menus, EnableCommandReachesMenuItemsToolsAndToolBarControls) {
  // The tool bar is created through the frame, which makes it the frame's own and lets a command
  // be found from the frame alone.
  wxToolBar* toolBar = frame_->CreateToolBar();
  toolBar->AddTool(kTool, "tool", wxArtProvider::GetBitmap(wxART_NEW, wxART_TOOLBAR));
  auto* choice = new wxChoice(toolBar, kToolChoice);
  toolBar->AddControl(choice);
  toolBar->Realize();

  // The three ids stand for three kinds of target: a menu item, a plain tool and a control placed
  // on the tool bar, whose own enabled state is checked.
  for (const int id : {kSave, kTool, kToolChoice}) qvx::DisableCommand(frame_, id);
  EXPECT_FALSE(bar_->IsEnabled(kSave));
  EXPECT_FALSE(toolBar->GetToolEnabled(kTool));
  EXPECT_FALSE(choice->IsEnabled());
  EXPECT_TRUE(bar_->IsEnabled(kOpen));

  for (const int id : {kSave, kTool, kToolChoice}) qvx::EnableCommand(frame_, id, true);
  EXPECT_TRUE(bar_->IsEnabled(kSave));
  EXPECT_TRUE(toolBar->GetToolEnabled(kTool));
  EXPECT_TRUE(choice->IsEnabled());
}

TEST(MenuHelpers, DoNothingWithoutAMenu) {
  // The null pointers are typed because the helpers are overloaded for menus, menu bars and
  // frames, and a bare nullptr would not pick one.
  wxMenu* noMenu = nullptr;
  wxMenuBar* noBar = nullptr;
  wxFrame* noFrame = nullptr;
  EXPECT_EQ(qvx::InsertMenuItemAfter(noMenu, 1, 2, "x"), nullptr);
  EXPECT_EQ(qvx::InsertMenuItemBefore(noBar, 1, 2, "x"), nullptr);
  EXPECT_EQ(qvx::ShowMenuItemAfter(true, noBar, 1, 2, "x"), nullptr);
  EXPECT_EQ(qvx::ShowMenuAfter(true, noFrame, "a", nullptr, "b"), nullptr);
  EXPECT_EQ(qvx::RemoveSurplusSeparators(noMenu), 0);
  EXPECT_EQ(qvx::TidyMenu(noFrame, "a"), 0);
  EXPECT_EQ(qvx::FindMenuItemPosition(noBar, 1, nullptr), -1);
  // These two calls return nothing to compare, so getting past them is the check.
  qvx::InsertSeparator(noMenu, 0);
  qvx::EnableCommand(noFrame, 1, true);
}

}  // namespace
