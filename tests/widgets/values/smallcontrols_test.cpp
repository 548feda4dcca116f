// Combo box, check box, column persistence and the context menu.

#include <gtest/gtest.h>
#include <wx/dcmemory.h>
#include <wx/dialog.h>
#include <wx/display.h>
#include <wx/fileconf.h>
#include <wx/grid.h>
#include <wx/listctrl.h>
#include <wx/sizer.h>
#include <wx/sstream.h>
#include <wx/statusbr.h>
#include <wx/timer.h>
#include <wx/uiaction.h>

#include <functional>

#include "widgets/values/checkbox.h"
#include "widgets/windows/columnpersistence.h"
#include "widgets/values/combobox.h"
#include "widgets/windows/popupmenu.h"
#include "support.h"

namespace {

using namespace qvx;
using valuetest::Pump;

// Copies the labels in list order, leaving the combo box and its selection as they are.
wxArrayString Items(const wxComboBox& combo) {
  wxArrayString items;
  for (unsigned i = 0; i < combo.GetCount(); ++i) items.Add(combo.GetString(i));
  return items;
}

// One string holds the number, order and text of the items, so a single comparison covers all
// three.
wxString Joined(const wxComboBox& combo) { return wxJoin(Items(combo), ','); }

// A table of value, colon and label, with \x1F between entries. The literals are kept in pieces
// because a hex escape swallows all hex digits that follow: in one literal, \x1F and the 2 of
// "2:Motor" would be read as a single escape.
const wxString kGroups = wxT("1:Basic\x1F") wxT("2:Motor\x1F") wxT("3:Ramps\x1F") wxT("4:Inputs");

class SmallControls : public valuetest::FrameTest {};

TEST_F(SmallControls, ComboBoxKeepsItsItemsAndSelectionWhereItCan) {
  auto* combo = new ComboBox;
  ASSERT_TRUE(combo->Create(panel, wxID_ANY, kGroups, wxT("Ramps")));
  // Passing wxID_ANY gives the control its fixed id 6050 and not a generated one.
  EXPECT_EQ(combo->GetId(), 6050);
  EXPECT_EQ(Joined(*combo), "Basic,Motor,Ramps,Inputs");
  // The initial text Ramps selects its entry; the result is the entry's value 3, not its position
  // 2.
  EXPECT_EQ(combo->GetSelectedValue(), 3);
  combo->SetItems(kGroups);
  EXPECT_EQ(combo->GetSelectedValue(), 3) << "the same table keeps the selection";
  // Without Motor, Ramps moves from position 2 to 1, but the selected value must remain 3.
  combo->SetItems(wxT("1:Basic\x1F") wxT("3:Ramps\x1F") wxT("4:Inputs"));
  EXPECT_EQ(Joined(*combo), "Basic,Ramps,Inputs") << "only the removed item went";
  EXPECT_EQ(combo->GetSelectedValue(), 3);
  // Further down, a label that differs in case reuses the item (its text
  // stays); at the entry's own position it does not.
  combo->SetItems(wxT("1:Basic\x1F") wxT("4:INPUTS"));
  EXPECT_EQ(Joined(*combo), "Basic,Inputs");
  // Ramps was selected and is no longer in the table, so the selection goes with it and does not
  // pass to a neighbour.
  EXPECT_EQ(combo->GetSelection(), wxNOT_FOUND);
  combo->SetItems(wxT("1:BASIC\x1F") wxT("4:Inputs"));
  EXPECT_EQ(Joined(*combo), "BASIC,Inputs");
  EXPECT_TRUE(combo->SelectValue(4));
  EXPECT_EQ(combo->GetSelectedValue(), 4);
  // No entry has the value 9; the failed call must leave the selection at 4.
  EXPECT_FALSE(combo->SelectValue(9));
  EXPECT_EQ(combo->GetSelectedValue(), 4);
  combo->SetItems(wxString());
  EXPECT_EQ(combo->GetCount(), 0u);
  EXPECT_FALSE(combo->HasSelection());
  EXPECT_EQ(combo->GetSelectedValue(), -1);
  // With nothing selected the default is reported in place of -1, until ClearDefault takes it
  // away.
  combo->SetDefaultValue(7);
  EXPECT_EQ(combo->GetSelectedValue(), 7);
  combo->ClearDefault();
  EXPECT_EQ(combo->GetSelectedValue(), -1);
}

TEST_F(SmallControls, CheckBoxWithoutLabelShowsItsFocusOnTheContainer) {
  auto* sizer = new wxBoxSizer(wxHORIZONTAL);
  auto* bare = new CheckBox(panel, 41, wxString());
  auto* labelled = new CheckBox(panel, 42, wxT("Enable"));
  sizer->Add(bare, 0, wxALL, 5);
  sizer->Add(labelled, 0, wxALL, 5);
  panel->SetSizer(sizer);
  panel->Layout();
  EXPECT_EQ(bare->GetCheckBox()->GetId(), 41);
  // The container is 6 pixels wider and higher than the inner box, which leaves a rim around it
  // for the focus display.
  EXPECT_EQ(bare->GetBestSize(), bare->GetCheckBox()->GetSize() + wxSize(6, 6));
  int clicks = 0;
  // Clicks of both boxes climb to the panel, so the id separates them. It also shows that the
  // event carries the id given to the container.
  panel->Bind(wxEVT_CHECKBOX, [&](wxCommandEvent& e) {
    if (e.GetId() == 41) ++clicks;
  });
  wxUIActionSimulator sim;
  // The simulator moves the real pointer, so the target is in screen coordinates, 6 pixels inside
  // the corner of the inner box.
  sim.MouseMove(bare->GetCheckBox()->GetScreenRect().GetPosition() + wxPoint(6, 6));
  sim.MouseClick();
  ASSERT_TRUE(valuetest::PumpUntil([&] { return clicks == 1; }));
  EXPECT_TRUE(bare->GetValue());
  bare->SetFocus();
  // The focus change is reported through the event loop, so the state is waited for and not read
  // at once.
  ASSERT_TRUE(valuetest::PumpUntil([&] { return bare->HasInnerFocus(); }));
  valuetest::Screenshot("check-boxes");
  labelled->SetFocus();
  ASSERT_TRUE(valuetest::PumpUntil([&] { return labelled->HasInnerFocus() && !bare->HasInnerFocus(); }));
  EXPECT_TRUE(bare->Enable(false));
  EXPECT_FALSE(bare->GetCheckBox()->IsEnabled());
  // wxWindow::Enable returns false when the state stays the same; callers of this class get true
  // in that case too.
  EXPECT_TRUE(bare->Enable(false)) << "success even without a change";
  bare->SetToolTip(wxT("tip"));
  EXPECT_EQ(bare->GetCheckBox()->GetToolTipText(), "tip");
  // A null tip removes the tool tip, and the removal has to reach the inner box just as the text
  // did.
  bare->SetToolTip(static_cast<wxToolTip*>(nullptr));
  EXPECT_EQ(bare->GetCheckBox()->GetToolTipText(), wxString());
  CheckBox empty;
  EXPECT_FALSE(empty.GetValue());
  EXPECT_FALSE(empty.AcceptsFocus());
}

// A grid class of the program, known by its class-information name.
class ParameterGrid : public wxGrid {
 public:
  // The class-information macro below creates objects through the default constructor, so it must
  // exist.
  ParameterGrid() = default;
  ParameterGrid(wxWindow* parent) : wxGrid(parent, wxID_ANY) {}
  wxDECLARE_DYNAMIC_CLASS(ParameterGrid);
};
// Registers the name ParameterGrid. Without the macro pair the object would report the class
// information of wxGrid, and the configuration paths expected below would not match.
wxIMPLEMENT_DYNAMIC_CLASS(ParameterGrid, wxGrid);

class ColumnWidths : public valuetest::ConfigFrameTest {};

TEST_F(ColumnWidths, SavedPerWindowAndRestoredUnderTheWindowsGroup) {
  auto* grid = new ParameterGrid(panel);
  grid->CreateGrid(2, 5);
  EXPECT_EQ(GetGridConfigPath(grid), "/LastRun/GridParameterGrid");  // default name "grid"
  grid->SetName(wxString());
  EXPECT_EQ(GetGridConfigPath(grid), "/LastRun/GridParameterGrid");
  // Widths 40 to 44 differ per column, so a value stored under the wrong column would show.
  for (int c = 0; c < 5; ++c) grid->SetColSize(c, 40 + c);
  SaveGridColumnWidths(grid);
  // Saving leaves the configuration's current path in the grid's group. Relative keys used
  // afterwards resolve there, which is why the keys here are absolute.
  EXPECT_EQ(config->GetPath(), "/LastRun/GridParameterGrid");
  EXPECT_EQ(config->Read(wxT("/LastRun/GridParameterGrid/Column4"), 0L), 44);

  // Dropping the saved group leaves column 3 without a key. Column9 has no counterpart among the
  // five columns: it must be skipped and stay stored.
  config->DeleteGroup(wxT("/LastRun/GridParameterGrid"));
  config->Write(wxT("/LastRun/GridParameterGrid/Column0"), 27L);
  config->Write(wxT("/LastRun/GridParameterGrid/Column1"), 300L);
  config->Write(wxT("/LastRun/GridParameterGrid/Column2"), 90L);
  config->Write(wxT("/LastRun/GridParameterGrid/Column9"), 90L);
  RestoreGridColumnWidths(grid);
  EXPECT_EQ(grid->GetColSize(0), 27);
  EXPECT_EQ(grid->GetColSize(1), 300);
  EXPECT_EQ(grid->GetColSize(2), 90);
  EXPECT_EQ(grid->GetColSize(3), 43) << "no key: unchanged";
  EXPECT_TRUE(config->HasEntry(wxT("/LastRun/GridParameterGrid/Column9")));

  auto* list = new wxListCtrl(panel, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxLC_REPORT, wxDefaultValidator,
                              wxT("ErrorHistory"));
  list->AppendColumn(wxT("Time"), wxLIST_FORMAT_LEFT, 120);
  list->AppendColumn(wxT("Error"), wxLIST_FORMAT_LEFT, 200);
  // A list is filed under its window name, here ErrorHistory, after the prefix List.
  EXPECT_EQ(GetListConfigPath(list), "/LastRun/ListErrorHistory");
  SaveListColumnWidths(list);
  EXPECT_EQ(config->Read(wxT("/LastRun/ListErrorHistory/Column1"), 0L), 200);
  config->Write(wxT("/LastRun/ListErrorHistory/Column0"), 60L);
  RestoreListColumnWidths(list);
  EXPECT_EQ(list->GetColumnWidth(0), 60);
  // No new value was written for this column, so the 200 saved above comes back.
  EXPECT_EQ(list->GetColumnWidth(1), 200);
  EXPECT_EQ(config->GetPath(), "/LastRun/ListErrorHistory");
}

TEST_F(ColumnWidths, AStoredWidthIsKeptWithinWhatTheWindowCanShow) {
  auto* grid = new ParameterGrid(panel);
  grid->CreateGrid(2, 1);
  auto* list = new wxListCtrl(panel, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxLC_REPORT, wxDefaultValidator,
                              wxT("ErrorHistory"));
  list->AppendColumn(wxT("Time"), wxLIST_FORMAT_LEFT, 120);
  const int screen = wxDisplay(0u).GetGeometry().width;
  // Keeps the row with 90 below the upper limit, so it passes through unchanged.
  ASSERT_GT(screen, 200);
  const int gridMin = grid->GetColMinimalAcceptableWidth();
  // Each row has the stored number and the width expected in the grid and in the list, whose lower
  // limits differ. The last row is 2^32 + 40: the limit has to be applied to the long before it is
  // narrowed to int, or 40 would come out.
  const struct {
    long stored;
    int grid, list;
  } cases[] = {
      {90, 90, 90},
      {-1, gridMin, kMinRestoredColumnWidth},  // would be the library's "fit the label"
      {-2, gridMin, kMinRestoredColumnWidth},  // would be the list's "fit the header"
      {-500, gridMin, kMinRestoredColumnWidth},
      {0, gridMin, kMinRestoredColumnWidth},
      {3, gridMin, kMinRestoredColumnWidth},
      {long{screen}, screen, screen},
      {long{screen} + 1, screen, screen},
      {100000, screen, screen},
      {4294967336L, screen, screen},  // 40 once cut to 32 bits
  };
  for (const auto& c : cases) {
    config->Write(wxT("/LastRun/GridParameterGrid/Column0"), c.stored);
    config->Write(wxT("/LastRun/ListErrorHistory/Column0"), c.stored);
    RestoreGridColumnWidths(grid);
    RestoreListColumnWidths(list);
    EXPECT_EQ(grid->GetColSize(0), c.grid) << c.stored;
    EXPECT_EQ(list->GetColumnWidth(0), c.list) << c.stored;
  }
}

// Runs the steps while the modal menu is open, then closes it with Escape.
class MenuDriver : public wxTimer {
 public:
  // The timer starts here, so the driver must be built before Popup, which blocks until the menu
  // closes. It then fires inside the menu's own loop, 150 ms being the time for the menu to open.
  explicit MenuDriver(std::function<void()> steps) : steps_(std::move(steps)) { StartOnce(150); }
  // Escape comes last because the steps need the open menu; without it Popup would keep waiting.
  void Notify() override {
    steps_();
    ran = true;
    wxUIActionSimulator().Char(WXK_ESCAPE);
  }
  bool ran = false;

 private:
  std::function<void()> steps_;
};

TEST_F(SmallControls, ContextMenuShowsHelpInTheFramesStatusBarAndForwardsCommands) {
  frame->CreateStatusBar();
  frame->SetStatusText(wxT("Ready"));
  auto* owner = new wxPanel(panel, wxID_ANY, wxPoint(10, 10), wxSize(100, 60));
  int ownerCommands = 0;
  owner->Bind(wxEVT_MENU, [&](wxCommandEvent& e) {
    if (e.GetId() == 901) ++ownerCommands;
  });
  {
    // The block ends the menu's life, so what its destructor does to the status bar can be checked
    // afterwards.
    PopupMenu menu(owner);
    menu.Append(901, wxT("Copy value"), wxT("Copies the value to the clipboard"));
    menu.AppendSeparator();
    menu.Append(902, wxT("Reset"), wxT("Resets the value"));
    // Filled while the menu is open, because closing it puts the former text back.
    wxString during, overSeparator;
    MenuDriver driver([&] {
      wxMenuEvent highlight(wxEVT_MENU_HIGHLIGHT, 901);
      frame->ProcessWindowEvent(highlight);
      during = frame->GetStatusBar()->GetStatusText();
      wxMenuEvent separator(wxEVT_MENU_HIGHLIGHT, wxID_SEPARATOR);
      frame->ProcessWindowEvent(separator);
      overSeparator = frame->GetStatusBar()->GetStatusText();
      // Command events travel from child to parent, so one that reaches the frame does not get to
      // the owner by itself; the menu must hand it on. From the owner it could climb to the frame
      // again, hence the check for exactly one.
      wxCommandEvent command(wxEVT_MENU, 901);
      frame->ProcessWindowEvent(command);
    });
    menu.Popup(wxPoint(5, 5));
    EXPECT_TRUE(driver.ran);
    EXPECT_EQ(menu.GetFrame(), frame);
    EXPECT_EQ(during, "Copies the value to the clipboard");
    EXPECT_EQ(overSeparator, wxString());
    EXPECT_EQ(ownerCommands, 1) << "handed on to the owner, once";
    EXPECT_EQ(frame->GetStatusBar()->GetStatusText(), "Ready") << "put back after closing";
  }
  EXPECT_EQ(frame->GetStatusBar()->GetStatusText(), wxString()) << "the destroyed menu leaves field 0 empty";

  frame->SetStatusText(wxT("Ready"));
  { PopupMenu unused(owner); }
  EXPECT_EQ(frame->GetStatusBar()->GetStatusText(), "Ready") << "a menu never shown changes nothing";

  // Inside a dialog there is no frame: the owner shows the menu itself.
  auto* dialog = new wxDialog(frame, wxID_ANY, wxT("dialog"));
  auto* inDialog = new wxPanel(dialog);
  dialog->Show();
  Pump();
  PopupMenu menu(inDialog);
  menu.Append(903, wxT("Item"));
  MenuDriver driver([] {});
  menu.Popup();
  EXPECT_TRUE(driver.ran);
  EXPECT_EQ(menu.GetFrame(), nullptr);
  EXPECT_EQ(frame->GetStatusBar()->GetStatusText(), "Ready");
  // Destroy only queues the dialog, so inDialog outlives the menu, which goes when this function
  // returns.
  dialog->Destroy();
}

}  // namespace
