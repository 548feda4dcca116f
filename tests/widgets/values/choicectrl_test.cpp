/*
 * Drives the choice field and its popup list through mouse, key and button events and checks the
 * value, the shown text, the focus and the events that result. Each test builds its field from a
 * property map; the popup is then opened by a click, a typed character or OpenPopup, and accepting
 * or cancelling in it sends a changed, entered or cancelled event. A recorder on the parent panel
 * collects these events. Much of this happens only while the event loop runs, so the tests pump
 * events until the expected state is reached.
 */
#include "widgets/values/choicectrl.h"

#include <gtest/gtest.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include "support.h"

namespace {

using namespace qvx;
using valuetest::FindShown;
using valuetest::Key;
using valuetest::Pump;
using valuetest::PumpUntil;
using valuetest::Recorder;


// Three fields in a row: a text box before, the choice field, a text box
// after, so that focus moves can be seen.
class ChoiceTest : public valuetest::FrameTest {
 protected:
  // The recorder is attached last, after the field exists, and listens on the panel, which the
  // field's events reach as they travel up. The tests count on the four event types named here.
  void Build(const PropertyMap& attributes) {
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    before = new wxTextCtrl(panel, wxID_ANY, wxT("before"));
    choice = new ChoiceCtrl(attributes, panel, 77);
    after = new wxTextCtrl(panel, wxID_ANY, wxT("after"));
    sizer->Add(before, 0, wxALL, 5);
    sizer->Add(choice, 0, wxALL, 5);
    sizer->Add(after, 0, wxALL, 5);
    panel->SetSizer(sizer);
    panel->Layout();
    recorder = std::make_unique<Recorder>(
        panel, std::vector<wxEventType>{qvxEVT_CHOICECTRL_POPUP_OPENING, qvxEVT_CHOICECTRL_CHANGED,
                                        qvxEVT_CHOICECTRL_ENTERED, qvxEVT_CHOICECTRL_POPUP_CANCELLED});
    Pump();
  }
  ChoicePopupWindow* Popup() { return FindShown<ChoicePopupWindow>(); }
  // A test that stops early can leave its popup open, so popups are destroyed before the base
  // class takes down the rest.
  void TearDown() override {
    for (wxWindow* w : wxTopLevelWindows) {
      if (auto* popup = dynamic_cast<ChoicePopupWindow*>(w)) popup->Destroy();
    }
    valuetest::FrameTest::TearDown();
  }
  wxTextCtrl* before = nullptr;
  ChoiceCtrl* choice = nullptr;
  wxTextCtrl* after = nullptr;
  std::unique_ptr<Recorder> recorder;
};

PropertyMap TableAttributes() {
  PropertyMap a;
  // Entries have the form value:label and are separated by 0x1F. The literal is cut after each
  // \x1F on purpose: a hex escape takes in all hex digits that follow, so "\x1F1" would be read as
  // one character code.
  a.SetString(wxT("value_table"), wxT("0:Stop\x1F") wxT("1:Ramp up\x1F") wxT("2:Run\x1F") wxT("3:Ramp down\x1F")
                                      wxT("4:Fault\x1F") wxT("5:Service"));
  // The value 5 lies outside the limits 1 to 3 set below, which makes the popup test cover a
  // current value that the limits would leave out.
  a.SetLong(wxT("value"), 5);
  a.SetLong(wxT("limit_lo"), 1);
  a.SetLong(wxT("limit_hi"), 3);
  a.SetString(wxT("helptext"), wxT("Operating state of the drive"));
  return a;
}

wxArrayString Items(const wxComboBox* list) {
  wxArrayString items;
  for (unsigned i = 0; i < list->GetCount(); ++i) items.Add(list->GetString(i));
  return items;
}

TEST_F(ChoiceTest, ClickOpensThePopupOverTheFieldWithTheLimitedTable) {
  Build(TableAttributes());
  EXPECT_EQ(choice->GetShownText(), "5: Service");
  EXPECT_STREQ(choice->GetClassInfo()->GetClassName(), wxT("ChoiceCtrl"));
  wxUIActionSimulator sim;
  // The simulator moves the real pointer, to a spot 20 pixels right and 5 down from the field's
  // corner, so the field must be visible on the screen.
  sim.MouseMove(choice->GetScreenRect().GetLeftTop() + wxPoint(20, 5));
  sim.MouseClick();
  ASSERT_TRUE(PumpUntil([&] { return Popup() != nullptr; }));
  ChoicePopupWindow* popup = Popup();
  EXPECT_EQ(recorder->Count(qvxEVT_CHOICECTRL_POPUP_OPENING), 1);
  // Limits 1..3 and the current value 5 that the table keeps.
  const wxArrayString items = Items(popup->GetList());
  // Limits 1 to 3 let three of the six entries through, and the current value 5 is added as the
  // fourth, at index 3.
  ASSERT_EQ(items.size(), 4u);
  EXPECT_EQ(items[0], "1: Ramp up");
  EXPECT_EQ(items[2], "3: Ramp down");
  EXPECT_EQ(items[3], "5:");  // kept with an empty label
  EXPECT_EQ(popup->GetList()->GetSelection(), 3);
  // The list covers the field's face: its corner one pixel inside.
  EXPECT_EQ(popup->GetList()->GetScreenPosition(), choice->ClientToScreen(wxPoint(1, 1)));
  EXPECT_EQ(popup->GetParent(), choice);
  valuetest::Screenshot("choice-popup");

  // Index 1 in the limited list is "2: Run". The value must become 2, the number from the table,
  // and not the list index 1.
  popup->GetList()->SetSelection(1);
  wxKeyEvent enter = Key(wxEVT_KEY_DOWN, WXK_RETURN, 13, false, popup->GetList());
  popup->GetList()->ProcessWindowEvent(enter);
  ASSERT_TRUE(PumpUntil([&] { return recorder->Count(qvxEVT_CHOICECTRL_CHANGED) == 1; }));
  EXPECT_EQ(choice->GetValue(), 2);
  EXPECT_EQ(choice->GetShownText(), "2: Run");
  EXPECT_EQ(recorder->entries.back().id, 77);
  EXPECT_EQ(recorder->entries.back().value, 2);
  // The popup may go only after the changed event has arrived, hence another wait.
  EXPECT_TRUE(PumpUntil([&] { return valuetest::CountAlive<ChoicePopupWindow>() == 0; }));
}

TEST_F(ChoiceTest, AcceptingTheSameValueIsEnteredAndTabMovesTheFocus) {
  PropertyMap a;
  a.SetString(wxT("choice_list"), wxT("alpha,beta,\"gamma,delta\""));
  a.SetLong(wxT("value"), 1);
  Build(a);
  EXPECT_EQ(choice->GetShownText(), "beta");

  struct Step {
    int code;
    bool shift;
    wxWindow* focus;
  };
  // Tab goes on to the field after, Shift+Tab back to the one before, and Enter moves on like Tab.
  // In all three rounds the preselected item is accepted unchanged.
  for (const Step& step : {Step{WXK_TAB, false, after}, Step{WXK_TAB, true, before}, Step{WXK_RETURN, false, after}}) {
    choice->SetFocus();
    Pump();
    ASSERT_TRUE(choice->OpenPopup(false, wxString()));
    ASSERT_TRUE(PumpUntil([&] { return Popup() != nullptr; }));
    // The recorder keeps entries from earlier rounds and from this round's opening, so only
    // entries beyond this count answer the key.
    const size_t seen = recorder->entries.size();
    wxKeyEvent key = Key(wxEVT_KEY_DOWN, step.code, step.code, step.shift, Popup()->GetList());
    Popup()->GetList()->ProcessWindowEvent(key);
    // Waits for both the event and the focus, since they need not arrive in the same round of the
    // event loop.
    ASSERT_TRUE(PumpUntil([&] { return recorder->entries.size() > seen && wxWindow::FindFocus() == step.focus; }))
        << "key " << step.code << " shift " << step.shift;
    EXPECT_EQ(recorder->entries.back().type, qvxEVT_CHOICECTRL_ENTERED);
    EXPECT_TRUE(PumpUntil([&] { return valuetest::CountAlive<ChoicePopupWindow>() == 0; }));
  }
  EXPECT_EQ(recorder->Count(qvxEVT_CHOICECTRL_CHANGED), 0);
  EXPECT_EQ(choice->GetValue(), 1);
}

TEST_F(ChoiceTest, TypedCharacterPreselectsTheFirstMatchingItemOfAList) {
  PropertyMap a;
  a.SetString(wxT("choice_list"), wxT("alpha,Beta,bravo"));
  Build(a);
  choice->SetFocus();
  // Typing in the closed field opens the popup and ignores case, so 'b' selects "Beta" at index 1.
  wxKeyEvent b = Key(wxEVT_CHAR, 'b', 'b', false, choice);
  choice->ProcessWindowEvent(b);
  ASSERT_TRUE(PumpUntil([&] { return Popup() != nullptr; }));
  EXPECT_EQ(Popup()->GetList()->GetSelection(), 1);  // any case
  valuetest::Screenshot("choice-list-popup");
  // The popup's own start key compares with case.
  wxKeyEvent start = Key(wxEVT_CHAR, 'b', 'b', false, nullptr);
  // The same letter given to the popup itself skips "Beta" and selects "bravo" at index 2.
  Popup()->OnStartKey(start);
  EXPECT_EQ(Popup()->GetList()->GetSelection(), 2);
  wxKeyEvent escape = Key(wxEVT_KEY_DOWN, WXK_ESCAPE, 27, false, Popup()->GetList());
  Popup()->GetList()->ProcessWindowEvent(escape);
  ASSERT_TRUE(PumpUntil([&] { return recorder->Count(qvxEVT_CHOICECTRL_POPUP_CANCELLED) == 1; }));
  // Index 2 was selected when Escape came, yet the field keeps its value 0.
  EXPECT_EQ(choice->GetValue(), 0);
}

// Alt with a letter opens a menu (Alt+F the File menu): the field passes it
// on and opens nothing, also on a list that has an item of that letter.
TEST_F(ChoiceTest, ALetterWithAltIsLeftToTheMenus) {
  PropertyMap a;
  a.SetString(wxT("choice_list"), wxT("alpha,Beta,file"));
  Build(a);
  choice->SetFocus();
  // 'f' and 'F' match "file" and 'b' matches "Beta", so without the Alt key these letters would
  // have an item to select. False from ProcessWindowEvent means the event was left unhandled for
  // others.
  for (wxChar letter : {wxT('f'), wxT('F'), wxT('b')}) {
    wxKeyEvent alt = Key(wxEVT_CHAR, letter, letter, false, choice);
    alt.SetAltDown(true);
    EXPECT_FALSE(choice->ProcessWindowEvent(alt)) << "passed on: " << char(letter);
  }
  // Gives a popup opened with delay the time to appear before its absence is checked.
  Pump();
  EXPECT_EQ(Popup(), nullptr);
  EXPECT_EQ(recorder->Count(qvxEVT_CHOICECTRL_POPUP_OPENING), 0);
  EXPECT_EQ(choice->GetValue(), 0);
}

TEST_F(ChoiceTest, AcceptWithoutSelectionIsACancelNeverMinusOne) {
  PropertyMap a;
  a.SetString(wxT("choice_list"), wxT("a,b"));
  a.SetLong(wxT("value"), 7);  // outside the list: no selection
  Build(a);
  EXPECT_EQ(choice->GetShownText(), wxString());
  ASSERT_TRUE(choice->OpenPopup(false, wxString()));
  ASSERT_TRUE(PumpUntil([&] { return Popup() != nullptr; }));
  EXPECT_EQ(Popup()->GetList()->GetSelection(), wxNOT_FOUND);
  // Sends the button event directly to the OK button. With nothing selected the index is
  // wxNOT_FOUND, which is -1; it must not become the value, so the field keeps 7 and reports a
  // cancel.
  wxCommandEvent ok(wxEVT_BUTTON, kPopupOkId);
  Popup()->FindWindow(kPopupOkId)->ProcessWindowEvent(ok);
  ASSERT_TRUE(PumpUntil([&] { return recorder->Count(qvxEVT_CHOICECTRL_POPUP_CANCELLED) == 1; }));
  EXPECT_EQ(choice->GetValue(), 7);
  // Counts cannot be negative, so a sum of 0 means that neither event came.
  EXPECT_EQ(recorder->Count(qvxEVT_CHOICECTRL_CHANGED) + recorder->Count(qvxEVT_CHOICECTRL_ENTERED), 0);
}

TEST_F(ChoiceTest, ReadOnlyAndDisabledFieldsOpenNothing) {
  Build(TableAttributes());
  choice->SetReadOnly(true);
  choice->SetFocus();
  Pump();
  EXPECT_FALSE(choice->OpenPopup(true, wxString()));
  wxMouseEvent click(wxEVT_LEFT_DOWN);
  // A read-only field consumes the click, while the disabled one below returns false and lets it
  // pass on.
  EXPECT_TRUE(choice->ProcessWindowEvent(click));  // consumed
  wxKeyEvent enter = Key(wxEVT_CHAR, WXK_RETURN, 13, false, choice);
  choice->ProcessWindowEvent(enter);
  Pump();
  EXPECT_EQ(Popup(), nullptr);
  EXPECT_TRUE(recorder->entries.empty());  // Enter on a read-only field posts nothing
  EXPECT_TRUE(PumpUntil([&] { return wxWindow::FindFocus() == after; })) << "but still moves the focus";
  // Read-only is lifted first, so that being disabled is the only thing left to keep the popup
  // closed.
  choice->SetReadOnly(false);
  choice->Disable();
  wxMouseEvent disabledClick(wxEVT_LEFT_DOWN);
  EXPECT_FALSE(choice->ProcessWindowEvent(disabledClick));  // reaches the parent
  Pump();
  EXPECT_EQ(Popup(), nullptr);
}

TEST_F(ChoiceTest, SetValueAndChoicesUpdateTheShownText) {
  // With an empty property map there are no choices and the text is empty. Once SetChoices
  // supplies the items, value 0 shows the first of them.
  Build(PropertyMap());
  EXPECT_EQ(choice->GetShownText(), wxString());
  wxArrayString items;
  items.Add(wxT("on"));
  items.Add(wxT("off"));
  choice->SetChoices(items);
  EXPECT_EQ(choice->GetValue(), 0);
  EXPECT_EQ(choice->GetShownText(), "on");
  EXPECT_TRUE(choice->SetValue(1));
  // SetValue returns whether the value changed, so the second call with 1 gives false.
  EXPECT_FALSE(choice->SetValue(1));
  EXPECT_EQ(choice->GetShownText(), "off");
  choice->AppendChoice(wxT("auto"));
  EXPECT_TRUE(choice->SetValue(2));
  EXPECT_EQ(choice->GetShownText(), "auto");
  EXPECT_EQ(choice->GetBestSize().GetWidth(), 100);
}

}  // namespace
