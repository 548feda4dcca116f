/*
 * Drives the popup cell editors of a grid from opening to write-back. The fixture gives five cells
 * an editor; a test opens one, types into its popup or picks from its list, and checks what
 * arrived. The top row reads and writes through ParameterGateway, which holds the values and
 * records each write, while the editors made with a null gateway work on the text of the grid
 * itself. Popups open and close through the event loop, so the helpers pump events before a result
 * is read.
 */
#include "widgets/values/gridcelleditor.h"

#include <gtest/gtest.h>
#include <wx/grid.h>
#include <wx/sizer.h>

#include <cmath>
#include <limits>
#include <vector>

#include "widgets/values/choicectrl.h"
#include "widgets/values/popupeditor.h"
#include "support.h"

namespace {

using namespace qvx;
using valuetest::FindShown;
using valuetest::Key;
using valuetest::Pump;
using valuetest::PumpUntil;

// Cells of a small parameter table: column 0 a double, 1 a long, 2 a
// choice; the attributes describe them as a parameter grid would.
class ParameterGateway : public GridGateway {
 public:
  // The copy starts with the current values and the writes so far; later writes to it do not show
  // in the original.
  GridGateway* Clone() const override { return new ParameterGateway(*this); }
  bool ReadCell(int, int col, wxGrid*, PropertyMap* a, int mode) override {
    switch (col) {
      case 0:
        a->Set(wxT("value"), qv::TypedValue(number), mode);
        // The relative part alone counts here: 1 % of 100 is 1, so 100.5 passes as unchanged and
        // 101.5 as a change.
        a->SetDouble(wxT("epsilon_rel"), 0.01);
        a->SetDouble(wxT("epsilon_abs"), 0.0);
        a->SetDouble(wxT("limit_hi"), 1000.0);
        a->SetString(wxT("unit"), wxT("V"));
        break;
      case 1:
        a->Set(wxT("value"), qv::TypedValue(integer), mode);
        break;
      default:
        a->Set(wxT("value"), qv::TypedValue(choice), mode);
        a->SetString(wxT("value_table"), wxT("0:Off\x1F") wxT("1:On"));
        break;
    }
    return true;
  }
  bool WriteCell(int, int col, wxGrid*, const qv::TypedValue* value) override {
    // Recorded for every call, even one that brings the old value, so a test can tell "not
    // written" from "written unchanged". The row is ignored.
    written.push_back(col);
    if (col == 0) number = value->GetDouble(0.0);
    if (col == 1) integer = value->GetLong(0);
    if (col == 2) choice = value->GetLong(0);
    return true;
  }
  double number = 100.0;
  int32_t integer = 5;
  int32_t choice = 0;
  std::vector<int> written;
};

// The attributes the popup was opened with.
template <typename Editor>
class Capturing : public Editor {
 public:
  // The map is kept as a bare pointer and must outlive the editor and its clones.
  Capturing(GridGateway* gateway, PropertyMap* seen) : Editor(gateway), seen_(seen) {}
  // A clone gets the same map, so the attributes reach the test whichever copy opens the popup.
  wxGridCellEditor* Clone() const override { return new Capturing(this->GetGateway(), seen_); }
  void ConfigurePopup(PropertyMap& attributes) override {
    // The base class goes first so that the copy also holds what the editor itself adds, such as
    // the line with the maximum length.
    Editor::ConfigurePopup(attributes);
    *seen_ = attributes;
  }

 private:
  PropertyMap* seen_;
};

class GridEditors : public valuetest::FrameTest {
 protected:
  void SetUp() override {
    valuetest::FrameTest::SetUp();
    grid = new wxGrid(panel, wxID_ANY, wxDefaultPosition, wxSize(420, 200));
    grid->CreateGrid(2, 3);
    grid->SetColSize(0, 140);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(grid, 1, wxEXPAND);
    panel->SetSizer(sizer);
    panel->Layout();
    // The grid takes ownership of each editor, but the gateway stays a member of the fixture.
    grid->SetCellEditor(0, 0, new GridCellDoublePopupEditor(&gateway));
    grid->SetCellEditor(0, 1, new GridCellPopupEditor(&gateway));
    grid->SetCellEditor(0, 2, new Capturing<GridCellChoicePopupEditor>(&gateway, &seen));
    grid->SetCellEditor(1, 0, new Capturing<GridCellStringPopupEditor>(nullptr, &seen));
    grid->SetCellEditor(1, 1, new GridCellHexPopupEditor(nullptr));
    grid->SetCellValue(1, 0, wxT("name"));
    grid->SetCellValue(1, 1, wxT("FF"));
    Pump();
  }
  void TearDown() override {
    // A test that stops at a failed assertion can leave its popup open; it goes before the base
    // fixture takes down the frame.
    for (wxWindow* w : wxTopLevelWindows) {
      if (dynamic_cast<PopupWindow*>(w)) w->Destroy();
    }
    valuetest::FrameTest::TearDown();
  }
  // Opens the cell's editor; its text popup.
  TextEditWithUnitPopupWindow* Edit(int row, int col) {
    // The cursor moves first because EnableCellEditControl edits the cell under it. The popup
    // shows later, hence the wait; the result is null if none appears in time.
    grid->SetGridCursor(row, col);
    grid->EnableCellEditControl();
    PumpUntil([] { return FindShown<TextEditWithUnitPopupWindow>() != nullptr; });
    return FindShown<TextEditWithUnitPopupWindow>();
  }
  // Replaces the whole text and sends the finishing key to the text box. Pass closes = false for
  // input the popup should refuse: the wait for the end of the edit is then left out, and the same
  // popup can be typed into again.
  void Type(TextEditWithUnitPopupWindow* popup, const wxString& text, int key = WXK_RETURN, bool closes = true) {
    popup->GetTextBox()->SetValue(text);
    wxKeyEvent event = Key(wxEVT_KEY_DOWN, key, key < 128 ? key : 0, false, popup->GetTextBox());
    popup->GetTextBox()->ProcessWindowEvent(event);
    if (closes) PumpUntil([&] { return !grid->IsCellEditControlEnabled(); });
    Pump();
  }
  ParameterGateway gateway;
  PropertyMap seen;
  wxGrid* grid = nullptr;
};

TEST_F(GridEditors, DoubleCellWithRelativeEpsilonTreatsANearbyValueAsUnchanged) {
  TextEditWithUnitPopupWindow* popup = Edit(0, 0);
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(popup->GetTextBox()->GetValue(), "100");
  long from = 0, to = 0;
  popup->GetTextBox()->GetSelection(&from, &to);
  EXPECT_EQ(to - from, 3) << "the text starts selected";
  valuetest::Screenshot("grid-double-editor");
  Type(popup, wxT("100.5"));
  EXPECT_TRUE(gateway.written.empty()) << "within 1 %: no change";

  popup = Edit(0, 0);
  ASSERT_NE(popup, nullptr);
  Type(popup, wxT("2000"), WXK_RETURN, false);
  EXPECT_TRUE(grid->IsCellEditControlEnabled()) << "above limit_hi the popup stays open";
  ASSERT_EQ(FindShown<TextEditWithUnitPopupWindow>(), popup);
  EXPECT_EQ(popup->GetMessage(), "Value too large!");
  // The popup refused 2000 but is still usable, so the same pointer serves. 101.5 is 1.5 away from
  // 100, more than the tolerance of 1, and gets written.
  Type(popup, wxT("101.5"));
  ASSERT_EQ(gateway.written, std::vector<int>{0});
  EXPECT_EQ(gateway.number, 101.5);

  popup = Edit(0, 0);
  ASSERT_NE(popup, nullptr);
  Type(popup, wxT("5"), WXK_ESCAPE);
  EXPECT_EQ(gateway.written.size(), 1u) << "a cancel writes nothing";
  EXPECT_EQ(gateway.number, 101.5);
}

TEST_F(GridEditors, ATextThatDoesNotConvertToTheCellsTypeIsNotWrittenBack) {
  TextEditWithUnitPopupWindow* popup = Edit(0, 1);
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(popup->GetTextBox()->GetValue(), wxString()) << "the base kind hands the value on untyped";
  // "five" gives no long, so WriteCell is not called and the cell keeps 5; "6" below converts and
  // arrives as a number.
  Type(popup, wxT("five"));
  EXPECT_TRUE(gateway.written.empty());
  EXPECT_EQ(gateway.integer, 5);
  popup = Edit(0, 1);
  ASSERT_NE(popup, nullptr);
  Type(popup, wxT("6"));
  EXPECT_EQ(gateway.written, std::vector<int>{1});
  EXPECT_EQ(gateway.integer, 6);
}

TEST_F(GridEditors, StringCellHelpCarriesTheMaximumLengthAndTheTableTakesTheText) {
  grid->SetCellValue(1, 0, wxT("pump"));
  TextEditWithUnitPopupWindow* popup = Edit(1, 0);
  ASSERT_NE(popup, nullptr);
  EXPECT_FALSE(seen.Has(wxT("helptext"))) << "no limit, no help";
  Type(popup, wxT("pump"));
  EXPECT_EQ(grid->GetCellValue(1, 0), "pump") << "same text: no change";
  popup = Edit(1, 0);
  Type(popup, wxT("fan"));
  EXPECT_EQ(grid->GetCellValue(1, 0), "fan");

  // With limit_hi and help text (through a gateway that adds them).
  class Limited : public GridGateway {
   public:
    // The base class fills in the cell's text first and the limit is added to it. WriteCell is not
    // overridden, so an accepted text still lands in the grid's table.
    bool ReadCell(int row, int col, wxGrid* g, PropertyMap* a, int mode) override {
      GridGateway::ReadCell(row, col, g, a, mode);
      a->SetLong(wxT("limit_hi"), 20);
      if (withHelp) a->SetString(wxT("helptext"), wxT("Pump name"));
      return true;
    }
    bool withHelp = true;
  } limited;
  grid->SetCellEditor(1, 0, new Capturing<GridCellStringPopupEditor>(&limited, &seen));
  popup = Edit(1, 0);
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(seen.GetText(wxT("helptext"), wxString()), "Pump name\nMax length = 20 characters");
  valuetest::Screenshot("grid-string-editor");
  // The limit is inclusive: 21 characters are refused, 20 are taken.
  Type(popup, wxString(wxT('x'), 21), WXK_RETURN, false);
  EXPECT_EQ(popup->GetMessage(), "Text too long!");
  Type(popup, wxString(wxT('x'), 20));
  EXPECT_EQ(grid->GetCellValue(1, 0), wxString(wxT('x'), 20));
  // The next edit reads the cell anew, so clearing the flag is enough. The length line then stands
  // alone, without a leading line break.
  limited.withHelp = false;
  popup = Edit(1, 0);
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(seen.GetText(wxT("helptext"), wxString()), "Max length = 20 characters");
  Type(popup, wxT("x"), WXK_ESCAPE);
}

TEST_F(GridEditors, HexCellWithoutLimitsTakesTheWholeRange) {
  TextEditWithUnitPopupWindow* popup = Edit(1, 1);
  ASSERT_NE(popup, nullptr);
  Type(popup, wxT("FFFFFFFF"));
  EXPECT_EQ(grid->GetCellValue(1, 1), "FFFFFFFF");
  popup = Edit(1, 1);
  // FFFFFFFF is the largest 32-bit value; 100000000 is one more and no longer fits.
  Type(popup, wxT("100000000"), WXK_RETURN, false);
  EXPECT_EQ(popup->GetMessage(), "Invalid number!");
  Type(popup, wxT("0"));
  EXPECT_EQ(grid->GetCellValue(1, 1), "0");
}

TEST_F(GridEditors, ChoiceCellOpensItsListAtOnceOnlyWithF4) {
  // GetCellEditor hands out a counted reference, which the DecRef at the end gives back.
  auto* editor = grid->GetCellEditor(0, 2);
  wxKeyEvent f4 = Key(wxEVT_KEY_DOWN, WXK_F4);
  // More than a query: the key asked about here decides how the next edit opens. After F4 the
  // attributes carry show_drop_down_list as true, after the letter below as false.
  EXPECT_TRUE(editor->IsAcceptedKey(f4));
  grid->SetGridCursor(0, 2);
  grid->EnableCellEditControl();
  ASSERT_TRUE(PumpUntil([] { return FindShown<ChoicePopupWindow>() != nullptr; }));
  EXPECT_TRUE(seen.GetBool(wxT("show_drop_down_list"), false));
  EXPECT_EQ(seen.GetType(wxT("value")), qv::TypedValue::kLong);
  ChoicePopupWindow* popup = FindShown<ChoicePopupWindow>();
  popup->GetList()->SetSelection(1);
  popup->AcceptSelection(kPopupEnter);
  PumpUntil([&] { return !grid->IsCellEditControlEnabled(); });
  Pump();
  EXPECT_EQ(gateway.written, std::vector<int>{2});
  EXPECT_EQ(gateway.choice, 1);

  wxKeyEvent letter = Key(wxEVT_KEY_DOWN, 'o', 'o');
  EXPECT_TRUE(editor->IsAcceptedKey(letter));
  grid->EnableCellEditControl();
  ASSERT_TRUE(PumpUntil([] { return FindShown<ChoicePopupWindow>() != nullptr; }));
  // The default is true on purpose, so a missing key fails as well: the flag must really be stored
  // as false.
  EXPECT_FALSE(seen.GetBool(wxT("show_drop_down_list"), true));
  FindShown<ChoicePopupWindow>()->AcceptSelection(kPopupEnter);  // same value
  PumpUntil([&] { return !grid->IsCellEditControlEnabled(); });
  Pump();
  EXPECT_EQ(gateway.written.size(), 1u) << "the same value is no change";
  editor->DecRef();
}

TEST(GridEditorKeys, ControlKeysStartNoEditAndTextKindsAskTheirValidator) {
  // No grid or gateway is needed, as the answer depends on the key and the kind of editor: 'x' is
  // refused for a number and accepted for a string.
  GridCellDoublePopupEditor number(nullptr);
  wxKeyEvent letter = Key(wxEVT_KEY_DOWN, 'x', 'x');
  wxKeyEvent digit = Key(wxEVT_KEY_DOWN, '7', '7');
  wxKeyEvent shift = Key(wxEVT_KEY_DOWN, WXK_SHIFT);
  EXPECT_FALSE(number.IsAcceptedKey(letter));
  EXPECT_TRUE(number.IsAcceptedKey(digit));
  EXPECT_FALSE(number.IsAcceptedKey(shift));
  GridCellStringPopupEditor text(nullptr);
  EXPECT_TRUE(text.IsAcceptedKey(letter));
}

}  // namespace
