// The side bar's item list: the defaults of both families, the stored list
// with its gaps and the second family's key prefix, refusals, the feature
// flag's group mapping, the context menu's rules (driven by real context
// menu events), the log button's state, the error item, and switching the
// list by name without losing changes unasked.

#include <wx/button.h>

#include "sidebartestsupport.h"

namespace {

namespace pkey = qvx::pkey;

using app::SideBarPanel;
using sbtest::Pump;
using sbtest::TestDocument;
using sbtest::TestSideBar;

// Fixture for the list tests. The base class supplies an empty configuration, a shown frame and
// the message handler. The helpers here write and read stored lists directly, and they drive the
// bar by sending events to its own handlers, so no native menu opens.
class SideBarListTest : public sbtest::SideBarTest {
 protected:
  // Writes a stored list under the default name.
  static void Store(const wxString& prefix, long count, const std::map<int, long>& ids) {
    // The count is passed apart from the ids so that a test can leave gaps. Store("QX7", 1, {{0,
    // 0x20001}}) writes 1 to "QX7NumberOfParameterControls" and 131073 to "QX7ParameterId 0". A
    // count of 0 is a stored empty list, not a missing one, so the bar starts empty instead of
    // with its defaults. Index keys of an earlier, longer list are not removed here.
    wxConfigBase* config = wxConfigBase::Get();
    config->Write(wxT("/LastRun/WndSideBar/") + prefix + wxT("NumberOfParameterControls"), count);
    for (const auto& [index, id] : ids) {
      config->Write(wxString::Format(wxT("/LastRun/WndSideBar/%sParameterId %d"), prefix, index), id);
    }
  }
  // False means the key is absent; the value is then left as it was, so check the result before
  // reading it.
  static bool Stored(const wxString& key, long* value) {
    return wxConfigBase::Get()->Read(wxT("/LastRun/WndSideBar/") + key, value);
  }
  // A right click over the item, as the toolkit reports it.
  static void ContextMenuOver(SideBarPanel* bar, int index) {
    // The toolkit gives context menu positions in screen coordinates, hence ClientToScreen. The
    // point lies 3 pixels inside the item, so this works only for items that have a height. The
    // bar remembers the index it finds, and a following Command() acts on it.
    wxWindow* item = bar->GetItem(index)->GetItemWindow();
    wxContextMenuEvent event(wxEVT_CONTEXT_MENU, item->GetId(), item->ClientToScreen(wxPoint(3, 3)));
    event.SetEventObject(item);
    bar->ProcessWindowEvent(event);
  }
  // The event carries only the command id, so ContextMenuOver() must come first to choose the
  // item. Sent this way, a command arrives even when its menu entry is disabled.
  static void Command(SideBarPanel* bar, int id) {
    wxCommandEvent event(wxEVT_MENU, id);
    event.SetEventObject(bar);
    bar->ProcessWindowEvent(event);
  }
  static std::vector<uint32_t> Ids(const SideBarPanel* bar) { return bar->GetItemIds(); }

  // Held parameters (selectable items) and others (placeholders).
  void MakeParameters(std::initializer_list<uint32_t> ids) {
    for (uint32_t id : ids) doc.Make(id, wxString::Format(wxT("P%x"), id), qv::TypedValue(1.5));
  }

  // Initialised after the base class, whose document list owns it. That list holds pointers, so
  // the reference stays valid when a test calls NewDocument() again.
  TestDocument& doc = NewDocument();
};

TEST_F(SideBarListTest, AFirstStartShowsEachFamilysDefaultsAndAnyOtherNameStartsEmpty) {
  TestSideBar* first = NewSideBar(&doc);
  EXPECT_EQ(first->GetName(), "SideBar");
  EXPECT_EQ(Ids(first), (std::vector<uint32_t>{0x30005, 0x30001, 0x60049, 0x6004A, 0x6004B}));
  for (int i = 0; i < first->GetItemCount(); ++i) {
    EXPECT_EQ(first->GetItem(i)->GetProperties().GetText(wxT("layout"), wxString()), "sidebar");
  }
  first->DetachDocument();
  first->Destroy();

  // Detaching can write the list to the configuration. Emptying it makes the next bar start as on
  // a first run.
  sbtest::ClearConfiguration();
  TestDocument& second = NewDocument();
  second.secondFamily = true;
  TestSideBar* bar = NewSideBar(&second);
  EXPECT_EQ(Ids(bar), std::vector<uint32_t>{0x70101});
  bar->DetachDocument();
  bar->Destroy();

  sbtest::ClearConfiguration();
  // The bar comes up with the defaults under its usual name. The rename then looks for a list
  // stored under "Cockpit" and finds none.
  TestSideBar* named = NewSideBar(&doc);
  named->SetName(wxT("Cockpit"));
  EXPECT_TRUE(Ids(named).empty());
  EXPECT_TRUE(messages.empty()) << "the unchanged defaults are dropped without a question";
}

TEST_F(SideBarListTest, RefusesDuplicatesAndIdZeroAndMapsTheSignedActualValuesByFeatureFlag) {
  Store(wxString(), 0, {});
  TestSideBar* bar = NewSideBar(&doc);
  EXPECT_TRUE(bar->AddParameter(0x20001));
  EXPECT_FALSE(bar->AddParameter(0x20001));
  // 0 is the id a drop placeholder has in the list, so it can't name a parameter.
  EXPECT_FALSE(bar->AddParameter(0));
  // Only the part above the low 16 bits changes: without the flag 0x2400EA is shown as 0x600EA,
  // with it 0x600EA becomes 0x2400EA. An id already in the matching group stays as it is.
  const struct {
    bool flag;
    uint32_t added;
    uint32_t shown;
  } cases[] = {
      {false, 0x6006B, 0x6006B}, {false, 0x24006B, 0x6006B}, {false, 0x2400EA, 0x600EA},
      {true, 0x6006B, 0x24006B}, {true, 0x600EA, 0x2400EA},  {true, 0x24006B, 0x24006B},
  };
  // Item 0 (0x20001) stays through all cases and the item of the case before is removed. Otherwise
  // the second case, which also ends as 0x6006B, would be refused as a duplicate. The flags change
  // without any notification, so the mapping has to read them at the time of adding.
  for (const auto& c : cases) {
    doc.flags = {};
    // Byte 7, mask 0x04 is feature bit 58 (7 * 8 + 2), the same as SetFeatureBit(58).
    if (c.flag) doc.flags[7] = 0x04;
    while (bar->GetItemCount() > 1) bar->RemoveItemAt(1);
    EXPECT_TRUE(bar->AddParameter(c.added)) << std::hex << c.added;
    EXPECT_EQ(Ids(bar).back(), c.shown) << std::hex << c.added;
  }
  EXPECT_TRUE(messages.empty());
}

TEST_F(SideBarListTest, TheStoredListSkipsMissingIdsAndKeepsGapsWhenStored) {
  MakeParameters({0x20001, 0x20002, 0x60049});
  // Of five stored places, index 1 has no id and index 4 repeats index 0, which leaves three
  // items.
  Store(wxString(), 5, {{0, 0x20001}, {2, 0x20002}, {3, 0x60049}, {4, 0x20001}});
  TestSideBar* bar = NewSideBar(&doc);
  EXPECT_EQ(Ids(bar), (std::vector<uint32_t>{0x20001, 0x20002, 0x60049}));

  // A drop placeholder (no id) stands at index 1 when the list is stored.
  wxWindow* second = bar->GetItem(1)->GetItemWindow();
  // A point just below the item's top edge puts the placeholder before that item, so 0x20002 moves
  // from index 1 to 2.
  bar->OnDragOver(second->GetPosition() + wxPoint(5, 2));
  ASSERT_EQ(bar->GetItemCount(), 4);
  EXPECT_EQ(Ids(bar), (std::vector<uint32_t>{0x20001, 0, 0x20002, 0x60049}));
  // Indexes 2 and 3 were stored above with the very values expected below. Only with the
  // configuration emptied do the checks prove that DetachDocument() wrote them.
  sbtest::ClearConfiguration();
  bar->DetachDocument();
  long value = 0;
  ASSERT_TRUE(Stored(wxT("NumberOfParameterControls"), &value));
  // The placeholder counts as a place but gets no id key, so the items after it keep their
  // indexes.
  EXPECT_EQ(value, 4);
  EXPECT_FALSE(Stored(wxT("ParameterId 1"), &value));
  ASSERT_TRUE(Stored(wxT("ParameterId 2"), &value));
  EXPECT_EQ(value, 0x20002);
  ASSERT_TRUE(Stored(wxT("ParameterId 3"), &value));
  EXPECT_EQ(value, 0x60049);
}

TEST_F(SideBarListTest, TheSecondFamilysKeysStartWithTheDriveKind) {
  doc.secondFamily = true;
  // The key prefix comes from this parameter's value, so it must exist before the bar loads its
  // list.
  doc.Make(0x50020, wxT("type"), qv::TypedValue(std::wstring(L"QX7")));
  MakeParameters({0x70101, 0x20001});
  Store(wxT("QX7"), 1, {{0, 0x20001}});
  // A decoy: if the prefix were ignored, the bar would show 0x70101 instead of 0x20001.
  Store(wxString(), 1, {{0, 0x70101}});
  TestSideBar* bar = NewSideBar(&doc);
  EXPECT_EQ(Ids(bar), std::vector<uint32_t>{0x20001});
  ASSERT_TRUE(bar->AddParameter(0x70101));
  bar->DetachDocument();
  long value = 0;
  ASSERT_TRUE(Stored(wxT("QX7NumberOfParameterControls"), &value));
  EXPECT_EQ(value, 2);
  ASSERT_TRUE(Stored(wxT("QX7ParameterId 1"), &value));
  EXPECT_EQ(value, 0x70101);
  ASSERT_TRUE(Stored(wxT("NumberOfParameterControls"), &value));
  EXPECT_EQ(value, 1) << "the main family's list is another";
}

TEST_F(SideBarListTest, TheContextMenuMovesPastPlaceholdersAndFollowsTheSelectableEnds) {
  // A, two placeholders (parameters the document lacks), B, C.
  MakeParameters({0x20001, 0x20002, 0x20003});
  Store(wxString(), 0, {});
  TestSideBar* bar = NewSideBar(&doc);
  // Adding a parameter the document lacks succeeds too; it gives an item that can't be selected
  // but keeps its id in the list.
  for (uint32_t id : {0x20001u, 0x2FFF1u, 0x2FFF2u, 0x20002u, 0x20003u}) ASSERT_TRUE(bar->AddParameter(id));
  ASSERT_FALSE(bar->GetItem(1)->IsSelectable());

  // Placeholders have no height: only shown items get a menu.
  const struct {
    // Up and Top need a selectable item somewhere above, Down and Bottom one below. Index 3 has A
    // above it, beyond the two placeholders, and C below.
    int index;
    bool up, down;
  } states[] = {{0, false, true}, {3, true, true}, {4, true, false}};
  for (const auto& s : states) {
    bar->menus.clear();
    ContextMenuOver(bar, s.index);
    ASSERT_EQ(bar->menus.size(), 1u) << s.index;
    EXPECT_EQ(bar->GetContextIndex(), s.index);
    EXPECT_EQ(bar->menus[0].up, s.up) << s.index;
    EXPECT_EQ(bar->menus[0].top, s.up) << s.index;
    EXPECT_EQ(bar->menus[0].down, s.down) << s.index;
    EXPECT_EQ(bar->menus[0].bottom, s.down) << s.index;
    EXPECT_TRUE(bar->menus[0].remove);
  }

  ContextMenuOver(bar, 3);
  Command(bar, SideBarPanel::kIdUp);
  EXPECT_EQ(Ids(bar), (std::vector<uint32_t>{0x20002, 0x20001, 0x2FFF1, 0x2FFF2, 0x20003}))
      << "Up on B passes both placeholders and takes A's place";
  // A stands at index 1, and the next selectable item below is C at 4. A takes index 4, and the
  // placeholders and C each move up one.
  ContextMenuOver(bar, 1);
  Command(bar, SideBarPanel::kIdDown);
  EXPECT_EQ(Ids(bar), (std::vector<uint32_t>{0x20002, 0x2FFF1, 0x2FFF2, 0x20003, 0x20001}));
  ContextMenuOver(bar, 3);
  Command(bar, SideBarPanel::kIdTop);
  EXPECT_EQ(Ids(bar), (std::vector<uint32_t>{0x20003, 0x20002, 0x2FFF1, 0x2FFF2, 0x20001}));
  // Removing B at index 1 leaves C at 0, so the second removal takes C and only A remains
  // selectable.
  ContextMenuOver(bar, 1);
  Command(bar, SideBarPanel::kIdRemove);
  ContextMenuOver(bar, 0);
  Command(bar, SideBarPanel::kIdRemove);
  EXPECT_EQ(Ids(bar), (std::vector<uint32_t>{0x2FFF1, 0x2FFF2, 0x20001}));

  // Only placeholders above: Up and Top are offered no more, yet Top still
  // moves to index 0, and Bottom back to the end.
  bar->menus.clear();
  ContextMenuOver(bar, 2);
  ASSERT_EQ(bar->menus.size(), 1u);
  EXPECT_FALSE(bar->menus[0].up);
  EXPECT_FALSE(bar->menus[0].top);
  EXPECT_FALSE(bar->menus[0].down);
  Command(bar, SideBarPanel::kIdTop);
  EXPECT_EQ(Ids(bar), (std::vector<uint32_t>{0x20001, 0x2FFF1, 0x2FFF2}));
  ContextMenuOver(bar, 0);
  Command(bar, SideBarPanel::kIdBottom);
  EXPECT_EQ(Ids(bar), (std::vector<uint32_t>{0x2FFF1, 0x2FFF2, 0x20001}));

  // Beside the items nothing opens.
  bar->menus.clear();
  // Client height 690 is far below the single item with a height, and the event comes from the bar
  // itself, not from an item.
  wxContextMenuEvent below(wxEVT_CONTEXT_MENU, bar->GetId(), bar->ClientToScreen(wxPoint(5, 690)));
  bar->ProcessWindowEvent(below);
  EXPECT_TRUE(bar->menus.empty());
  EXPECT_TRUE(messages.empty());
}

TEST_F(SideBarListTest, TheLogButtonFollowsTheSelectableItemsAndTheErrorItemFollowsTheDocument) {
  MakeParameters({0x20001});
  Store(wxString(), 0, {});
  {
    // A file at level 3: no button; no error item while both error words are 0.
    app::AccessLevels::Set(3);
    // Level 3 is enough for the log button on a device, so its absence here is due to the document
    // being a file.
    doc.Make(0x70075, wxT("E1"), qv::TypedValue(static_cast<uint32_t>(0)));
    doc.Make(0x70077, wxT("E2"), qv::TypedValue(static_cast<uint32_t>(0)));
    TestSideBar* bar = NewSideBar(&doc);
    EXPECT_EQ(bar->GetLogButton(), nullptr);
    EXPECT_EQ(bar->GetErrorItem(), nullptr);
    bar->DetachDocument();
    bar->Destroy();
    // Changed while no bar shows the document; the next bar finds the word at 4 when it is set up.
    doc.Values().SetProperty(0x70075, pkey::kValue, qv::TypedValue(static_cast<uint32_t>(4)), qvx::kSetAssign,
                             nullptr);
    bar = NewSideBar(&doc);
    ASSERT_NE(bar->GetErrorItem(), nullptr) << "an error word that is not 0";
    bar->DetachDocument();
    bar->Destroy();
  }
  TestDocument& device = NewDocument();
  // Only the device port is set and `connected` stays false, so the error list and the log button
  // don't wait for a live connection. This document needs its own parameters, since
  // MakeParameters() fills `doc` only.
  device.MakeDevice();
  device.Make(0x20001, wxT("A"), qv::TypedValue(1.0));
  device.Make(0x60049, wxT("B"), qv::TypedValue(1.0));
  device.Make(0x70077, wxT("E"), qv::TypedValue(static_cast<uint32_t>(0)));
  app::AccessLevels::Set(2);
  TestSideBar* low = NewSideBar(&device);
  EXPECT_EQ(low->GetLogButton(), nullptr) << "level 2";
  EXPECT_NE(low->GetErrorItem(), nullptr) << "a device always shows its error list";
  low->DetachDocument();
  low->Destroy();

  app::AccessLevels::Set(3);
  TestSideBar* bar = NewSideBar(&device);
  ASSERT_NE(bar->GetLogButton(), nullptr);
  EXPECT_EQ(bar->GetLogButton()->GetLabel(), "Start log");
  EXPECT_FALSE(bar->GetLogButton()->IsEnabled()) << "no item";
  ASSERT_TRUE(bar->AddParameter(0x2FFF1));
  EXPECT_FALSE(bar->GetLogButton()->IsEnabled()) << "a placeholder only";
  ASSERT_TRUE(bar->AddParameter(0x20001));
  EXPECT_TRUE(bar->GetLogButton()->IsEnabled());
  // The placeholder holds index 0, so index 1 is 0x20001. Once it is gone only the placeholder is
  // left, and the button must go back to disabled.
  ContextMenuOver(bar, 1);
  Command(bar, SideBarPanel::kIdRemove);
  EXPECT_FALSE(bar->GetLogButton()->IsEnabled());

  // The refresh asks the items (the polled ones read), the error list, and
  // last the cycle's end.
  ASSERT_TRUE(bar->AddParameter(0x60049));
  // Drops requests made while the bar was built and filled, so that front() and back() belong to
  // this one cycle.
  device.requests.clear();
  bar->RequestValues();
  ASSERT_GE(device.requests.size(), 2u);
  // The placeholder 0x2FFF1 comes first in the list, yet the first request is for 0x60049: a
  // placeholder asks for nothing.
  EXPECT_EQ(device.requests.front(), 0x60049u);
  EXPECT_EQ(device.requests.back(), SideBarPanel::kCycleId);
  // The cycle id tells a listener that the values asked before it have been dealt with, so it must
  // come once and last.
  EXPECT_EQ(std::count(device.requests.begin(), device.requests.end(), SideBarPanel::kCycleId), 1);
  sbtest::Screenshot("sidebar-device");
}

TEST_F(SideBarListTest, NewComparisonValuesRebuildTheDataSetItemsAndADoubleClickOpensTheErrorWindow) {
  // As a device the document gets an error item although its error word is 0; the double click
  // below needs one.
  doc.MakeDevice();
  MakeParameters({0x20001, 0x60049});
  doc.Make(0x70077, wxT("E"), qv::TypedValue(static_cast<uint32_t>(0)));
  Store(wxString(), 0, {});
  TestSideBar* bar = NewSideBar(&doc);
  ASSERT_TRUE(bar->AddParameter(0x60049));
  ASSERT_TRUE(bar->AddParameter(0x20001));
  // Kept only to compare addresses. After the notification the second window may be gone, so
  // neither pointer may be dereferenced then.
  wxWindow* actual = bar->GetItem(0)->GetItemWindow();
  wxWindow* group2 = bar->GetItem(1)->GetItemWindow();
  doc.NotifyParameterChanged(SideBarPanel::kCompareValuesId);
  Pump();
  EXPECT_EQ(Ids(bar), (std::vector<uint32_t>{0x60049, 0x20001}));
  EXPECT_EQ(bar->GetItem(0)->GetItemWindow(), actual) << "not a data-set item";
  EXPECT_NE(bar->GetItem(1)->GetItemWindow(), group2) << "made again for the new values";

  sbtest::CommandRecorder recorder(frame);
  ASSERT_NE(bar->GetErrorItem(), nullptr);
  const wxRect error = bar->GetErrorItem()->GetItemWindow()->GetRect();
  wxMouseEvent click(wxEVT_LEFT_DCLICK);
  click.SetPosition(error.GetPosition() + wxPoint(3, 3));
  click.SetEventObject(bar);
  bar->ProcessWindowEvent(click);
  ASSERT_TRUE(sbtest::PumpUntil([&] { return !recorder.commands.empty(); }, 5));
  EXPECT_EQ(recorder.commands, std::vector<wxString>{wxT("errorwindow()")});
  recorder.commands.clear();
  // The same event again, now at the top of the bar over the first item. The short pump gives a
  // wrongly sent command time to arrive before the check.
  click.SetPosition(wxPoint(3, 3));
  bar->ProcessWindowEvent(click);
  Pump(50);
  EXPECT_TRUE(recorder.commands.empty()) << "beside the error list";
}

TEST_F(SideBarListTest, ANewNameAsksBeforeChangesAreDropped) {
  MakeParameters({0x20001, 0x20002});
  Store(wxString(), 1, {{0, 0x20001}});
  // Each pass starts from {0x20001} and adds 0x20002. Yes stores both before the bar changes to
  // the empty "Other" list, so both are back on return; No drops the addition and only 0x20001
  // returns. The lists are reset in each pass because the Yes pass has stored two ids.
  for (const int choice : {wxID_YES, wxID_NO}) {
    wxConfigBase::Get()->DeleteGroup(wxT("/LastRun/WndOther"));
    Store(wxString(), 1, {{0, 0x20001}});
    TestSideBar* bar = NewSideBar(&doc);
    ASSERT_TRUE(bar->AddParameter(0x20002));
    messages.clear();
    // The fixture's message handler returns this for the question that SetName() asks.
    answer = choice;
    bar->SetName(wxT("Other"));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_TRUE(messages[0].Contains(wxT("'SideBar'"))) << messages[0];
    EXPECT_TRUE(Ids(bar).empty());
    bar->SetName(wxT("SideBar"));
    EXPECT_EQ(messages.size(), 1u) << "an unchanged list goes without a question";
    if (choice == wxID_YES) {
      EXPECT_EQ(Ids(bar), (std::vector<uint32_t>{0x20001, 0x20002}));
    } else {
      EXPECT_EQ(Ids(bar), std::vector<uint32_t>{0x20001});
    }
    bar->Destroy();
    Pump();
  }
}

}  // namespace
