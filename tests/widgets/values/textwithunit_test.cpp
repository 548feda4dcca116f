/*
 * Drives fields that draw a value with its unit and open a popup editor to change it. The fixture
 * puts the field between two plain text boxes, so that focus moves in both directions can be seen,
 * and records the command events that reach the panel. A usual round sets a value, opens the
 * editor by key, double click or call, changes the text and ends with a key or button; then value,
 * event and focus are checked. Opening, closing and focus changes finish in the event loop, hence
 * the waiting between steps. Other tests cover hex texts, tool tips, drawing and the editor's
 * layout.
 */
#include "widgets/values/textwithunit.h"

#include <gtest/gtest.h>
#include <wx/bmpbuttn.h>
#include <wx/dcmemory.h>
#include <wx/dialog.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include "widgets/values/popupeditor.h"
#include "support.h"

namespace {

using namespace qvx;
using valuetest::FindShown;
using valuetest::Key;
using valuetest::Pump;
using valuetest::PumpUntil;
using valuetest::Recorder;

class ValueField : public valuetest::FrameTest {
 protected:
  // Creation order sets the tab order, so the three windows are made as before, field, after.
  template <typename Field>
  Field* Build(const PropertyMap& attributes, const wxString& unit = wxT("V"), int width = 160) {
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    before = new wxTextCtrl(panel, wxID_ANY, wxT("before"));
    auto* field = new Field(panel, 55, wxString(), unit, attributes, wxDefaultPosition, wxSize(width, 30),
                            wxTE_PROCESS_ENTER);
    after = new wxTextCtrl(panel, wxID_ANY, wxT("after"));
    sizer->Add(before, 0, wxALL, 5);
    sizer->Add(field, 0, wxALL, 5);
    sizer->Add(after, 0, wxALL, 5);
    panel->SetSizer(sizer);
    panel->Layout();
    // Bound on the parent, so it proves that the events climb out of the field. It is made last:
    // whatever is sent during construction is not counted.
    recorder = std::make_unique<Recorder>(
        panel, std::vector<wxEventType>{qvxEVT_TEXTWITHUNIT_CHANGED, qvxEVT_TEXTWITHUNIT_ENTERED,
                                        qvxEVT_TEXTWITHUNIT_POPUP_OPENING, qvxEVT_TEXTWITHUNIT_POPUP_CANCELLED});
    Pump();
    return field;
  }
  // Looks the editor up anew on each call, as a field's editor is destroyed after use. Null if
  // none is shown.
  TextEditWithUnitPopupWindow* Editor() { return FindShown<TextEditWithUnitPopupWindow>(); }
  // Needs an open editor. The key goes straight to its text box, whatever window has the keyboard.
  // Codes below 128 double as the character; special keys carry none.
  void Press(int code, bool shift = false) {
    wxTextCtrl* text = Editor()->GetTextBox();
    wxKeyEvent key = Key(wxEVT_KEY_DOWN, code, code < 128 ? code : 0, shift, text);
    text->ProcessWindowEvent(key);
  }
  // Counts existing editors, hidden ones included, so an editor that is merely hidden does not
  // pass as gone.
  bool EditorGone() {
    return PumpUntil([] { return valuetest::CountAlive<TextEditWithUnitPopupWindow>() == 0; });
  }
  // An editor is a top-level window and can be left over when an assertion ends a test early. It
  // goes before the frame that holds its field.
  void TearDown() override {
    for (wxWindow* w : wxTopLevelWindows) {
      if (auto* popup = dynamic_cast<TextEditWithUnitPopupWindow*>(w)) popup->Destroy();
    }
    valuetest::FrameTest::TearDown();
  }
  wxTextCtrl* before = nullptr;
  wxTextCtrl* after = nullptr;
  std::unique_ptr<Recorder> recorder;
};

// Two decimals apply to the drawn label and to the limits in the help text.
PropertyMap Limits(double minimum, double maximum) {
  PropertyMap a;
  a.SetDouble(wxT("minvalue"), minimum);
  a.SetDouble(wxT("maxvalue"), maximum);
  a.SetLong(wxT("prec"), 2);
  a.SetString(wxT("helptext"), wxT("Output voltage"));
  return a;
}

TEST_F(ValueField, TooLargeAfterEnterKeepsTheEditorOpenUntilCorrected) {
  auto* field = Build<DoubleWithUnitCtrl>(Limits(0.0, 400.0));
  EXPECT_EQ(field->GetValueText(), wxString()) << "no value before the first SetValue";
  field->SetValue(230.0);
  EXPECT_EQ(field->GetLabel(), "230.00");
  EXPECT_EQ(field->GetValueText(), "230");  // automatic precision for the editor
  field->SetFocus();
  Pump();
  // Typing the digit 5 opens the editor with the text 5; x opens nothing.
  wxKeyEvent x = Key(wxEVT_CHAR, 'x', 'x', false, field);
  field->ProcessWindowEvent(x);
  Pump();
  EXPECT_EQ(Editor(), nullptr);
  wxUIActionSimulator sim;
  // This is a real key press that goes to the window with the focus, which is why the field was
  // focused before.
  sim.Char('5');
  ASSERT_TRUE(PumpUntil([&] { return Editor() != nullptr; })) << "typed key opens the editor";
  TextEditWithUnitPopupWindow* editor = Editor();
  EXPECT_EQ(recorder->Count(qvxEVT_TEXTWITHUNIT_POPUP_OPENING), 1);
  EXPECT_EQ(editor->GetTextBox()->GetValue(), "5");
  // The caret stands behind the 5, so the next typed digit continues the number.
  EXPECT_EQ(editor->GetTextBox()->GetInsertionPoint(), 1);
  EXPECT_TRUE(editor->HasUnitLabel());
  // The text box lies where the value was drawn: at the field's origin.
  EXPECT_EQ(editor->GetPosition() + editor->GetTextBox()->GetPosition(), field->ClientToScreen(wxPoint(0, 0)) + wxPoint(1, 1));

  editor->GetTextBox()->SetValue(wxT("5000"));
  Pump();
  EXPECT_FALSE(editor->IsMessageShown()) << "an invalid number is not reported while typing";
  // 5000 is above the maximum of 400. Enter must refuse it, and from then on the message follows
  // the text.
  Press(WXK_RETURN);
  Pump();
  // Compares with the earlier pointer, so an editor closed and opened again would fail.
  ASSERT_EQ(Editor(), editor) << "stays open";
  EXPECT_TRUE(editor->IsMessageShown());
  EXPECT_EQ(editor->GetMessage(), "Value too large!");
  valuetest::Screenshot("value-editor-message");
  editor->GetTextBox()->SetValue(wxT("-1"));
  EXPECT_EQ(editor->GetMessage(), "Value too small!") << "follows every change once shown";
  editor->GetTextBox()->SetValue(wxT("240"));
  EXPECT_FALSE(editor->IsMessageShown());
  Press(WXK_RETURN);
  // 240 differs from the old 230, so the event is CHANGED and not ENTERED.
  ASSERT_TRUE(PumpUntil([&] { return recorder->Count(qvxEVT_TEXTWITHUNIT_CHANGED) == 1; }));
  EXPECT_EQ(field->GetValue(), 240.0);
  EXPECT_EQ(field->GetLabel(), "240.00");
  EXPECT_EQ(recorder->entries.back().id, 55);
  EXPECT_TRUE(PumpUntil([&] { return wxWindow::FindFocus() == after; }))
      << "Enter moves the focus forward, not to "
      << (wxWindow::FindFocus() ? wxWindow::FindFocus()->GetName() : wxString("none"));
  EXPECT_TRUE(EditorGone());
}

TEST_F(ValueField, OkTabAndShiftTabAcceptAndMoveTheFocus) {
  auto* field = Build<DoubleWithUnitCtrl>(Limits(0.0, 400.0));
  field->SetValue(10.0);
  struct Step {
    const char* how;
    wxWindow* focus;
  };
  // Each way of accepting gets its own round with a fresh editor and the focus target it must lead
  // to.
  for (const Step& step : {Step{"ok", after}, Step{"tab", after}, Step{"shift-tab", before}}) {
    field->SetFocus();
    Pump();
    field->OpenPopup(field->GetValueText(), true);
    ASSERT_TRUE(PumpUntil([&] { return Editor() != nullptr; }));
    TextEditWithUnitPopupWindow* editor = Editor();
    // One step of a double above 10: the text differs, but accepting it must report ENTERED and
    // not CHANGED.
    editor->GetTextBox()->SetValue(wxT("10.000000000000002"));  // equal within the epsilons
    // As a std::string the comparisons below look at the text and not at pointers.
    const std::string how = step.how;
    if (how == "ok") {
      wxCommandEvent click(wxEVT_BUTTON, kPopupOkId);
      editor->FindWindow(kPopupOkId)->ProcessWindowEvent(click);
    } else {
      Press(WXK_TAB, how == "shift-tab");
    }
    ASSERT_TRUE(PumpUntil([&] { return wxWindow::FindFocus() == step.focus; })) << step.how;
    EXPECT_EQ(recorder->entries.back().type, qvxEVT_TEXTWITHUNIT_ENTERED) << step.how;
    // The next round must start without this editor.
    EXPECT_TRUE(EditorGone());
  }
  EXPECT_EQ(recorder->Count(qvxEVT_TEXTWITHUNIT_CHANGED), 0);
}

TEST_F(ValueField, EscapeCancelsAndTheFocusStays) {
  auto* field = Build<Int32WithUnitCtrl>(PropertyMap(), wxString());
  field->SetValue(12);
  field->SetFocus();
  Pump();
  wxKeyEvent f2 = Key(wxEVT_CHAR, WXK_F2, 0, false, field);
  field->ProcessWindowEvent(f2);
  ASSERT_TRUE(PumpUntil([&] { return Editor() != nullptr; }));
  EXPECT_TRUE(Editor()->HasUnitLabel()) << "the one-blank unit display text keeps a margin";
  long from = 0, to = 0;
  Editor()->GetTextBox()->GetSelection(&from, &to);
  EXPECT_EQ(from, 0);
  // The text is 12, so the selection from 0 to 2 covers it all.
  EXPECT_EQ(to, 2) << "F2 selects the whole text";
  Press(WXK_ESCAPE);
  ASSERT_TRUE(PumpUntil([&] { return recorder->Count(qvxEVT_TEXTWITHUNIT_POPUP_CANCELLED) == 1; }));
  EXPECT_EQ(field->GetValue(), 12);
  // Cancelling reports its own event and must not count as an accepted entry as well.
  EXPECT_EQ(recorder->Count(qvxEVT_TEXTWITHUNIT_ENTERED), 0);
  EXPECT_TRUE(EditorGone());
}

// A field in a modal dialog, edited with the window system's own input: a
// double click opens the editor and typed keys reach it, although the
// dialog keeps the rest of the program from input while it is open.
TEST_F(ValueField, RealKeysReachTheEditorOfAFieldInAModalDialog) {
  wxDialog dialog(frame, wxID_ANY, wxT("modal"), wxPoint(150, 150), wxSize(300, 120));
  auto* field = new DoubleWithUnitCtrl(&dialog, 55, wxString(), wxT("V"), Limits(0.0, 400.0), wxDefaultPosition,
                                       wxSize(160, 30), wxTE_PROCESS_ENTER);
  field->Move(20, 20);
  field->SetValue(230.0);
  // The panel's recorder is not used here: command events stop at a dialog, so they are counted on
  // the dialog itself.
  int changed = 0;
  dialog.Bind(qvxEVT_TEXTWITHUNIT_CHANGED, [&](wxCommandEvent&) { ++changed; });
  bool opened = false;
  // Queued before ShowModal, which blocks; the steps then run inside the modal loop.
  dialog.CallAfter([&] {
    dialog.Raise();  // the keyboard's window, as a window manager makes it
    Pump(200);
    wxUIActionSimulator sim;
    // The middle of a field 160 wide and 30 high.
    sim.MouseMove(field->GetScreenRect().GetLeftTop() + wxPoint(80, 15));
    sim.MouseDblClick();
    // Kept in a variable and asserted after ShowModal, so that EndModal is reached even if no
    // editor appears.
    opened = PumpUntil([&] { return Editor() != nullptr; });
    if (opened) {
      Pump(200);
      sim.Text("12");
      sim.Char(WXK_RETURN);
      PumpUntil([&] { return changed == 1; });
    }
    dialog.EndModal(wxID_OK);
  });
  dialog.ShowModal();
  ASSERT_TRUE(opened) << "a double click opens the editor";
  EXPECT_EQ(changed, 1);
  // 12 and not a mix with 230: the typed digits replaced the old text.
  EXPECT_EQ(field->GetValue(), 12.0);
  EXPECT_TRUE(EditorGone());
}

TEST_F(ValueField, NavigationKeysOnTheFieldMoveTheFocus) {
  auto* field = Build<DoubleWithUnitCtrl>(Limits(0.0, 400.0));
  struct Step {
    int code;
    bool shift;
    wxWindow* focus;
  };
  // The down and up arrows act like Tab and Shift-Tab, since a field that is not being edited has
  // no other use for them.
  for (const Step& step : {Step{WXK_TAB, false, after}, Step{WXK_TAB, true, before}, Step{WXK_DOWN, false, after},
                           Step{WXK_UP, false, before}}) {
    field->SetFocus();
    Pump();
    wxKeyEvent key = Key(wxEVT_CHAR, step.code, step.code < 128 ? step.code : 0, step.shift, field);
    field->ProcessWindowEvent(key);
    EXPECT_TRUE(PumpUntil([&] { return wxWindow::FindFocus() == step.focus; })) << step.code << " " << step.shift;
  }
  field->SetFocus();
  Pump();
  // On the field itself Enter reports ENTERED without opening an editor.
  wxKeyEvent enter = Key(wxEVT_CHAR, WXK_RETURN, 13, false, field);
  field->ProcessWindowEvent(enter);
  EXPECT_TRUE(PumpUntil([&] { return recorder->Count(qvxEVT_TEXTWITHUNIT_ENTERED) == 1; }));
  EXPECT_EQ(valuetest::CountAlive<TextEditWithUnitPopupWindow>(), 0);
}

TEST_F(ValueField, HexFieldsEditTheTextTheyShow) {
  PropertyMap a;
  a.SetBool(wxT("display int as hex"), true);
  a.SetLong(wxT("prec"), 4);
  auto* field = Build<Int32WithUnitCtrl>(a, wxString());
  field->SetValue(255);
  // The precision is the least number of hex digits here: 255 is FF, filled up to 00FF.
  EXPECT_EQ(field->GetLabel(), "00FFh");
  field->SetValue(-1);
  EXPECT_EQ(field->GetLabel(), "FFFFFFFFFFFFFFFFh");
  // The label spreads -1 over 16 digits, but the editor text has 8, because the hex validator
  // takes 32 bits at most.
  EXPECT_EQ(field->GetValueText(), "FFFFFFFFh");
  // The editor's start text passes the field's own validator and reads back.
  EXPECT_EQ(field->GetTextValidator()->CheckText(field->GetValueText()), 0);
  field->OpenPopup(field->GetValueText(), true);
  ASSERT_TRUE(PumpUntil([&] { return Editor() != nullptr; }));
  // Accepting the start text unchanged must read FFFFFFFFh back as -1, not as 4294967295.
  Press(WXK_RETURN);
  ASSERT_TRUE(PumpUntil([&] { return recorder->Count(qvxEVT_TEXTWITHUNIT_ENTERED) == 1; }));
  EXPECT_EQ(field->GetValue(), -1);
  EXPECT_TRUE(field->SetValueText(wxT("100h")));
  EXPECT_EQ(field->GetValue(), 256);

  a.SetLong(wxT("prec"), -1);
  auto* unsignedField = new UInt32WithUnitCtrl(panel, wxID_ANY, wxString(), wxString(), a);
  unsignedField->SetValue(4294967295ul);
  EXPECT_EQ(unsignedField->GetValueText(), "FFFFFFFFh");
  EXPECT_EQ(unsignedField->GetTextValidator()->CheckText(unsignedField->GetValueText()), 0);
  EXPECT_FALSE(unsignedField->SetValueText(wxT("FFFFFFFFh")));
  // 1A is read as hex: 16 + 10 = 26.
  EXPECT_TRUE(unsignedField->SetValueText(wxT("1A")));
  EXPECT_EQ(unsignedField->GetValue(), 26u);

  auto* decimal = new Int32WithUnitCtrl(panel, wxID_ANY, wxString(), wxString(), PropertyMap());
  decimal->SetValue(-1);
  EXPECT_EQ(decimal->GetLabel(), "-1");
  EXPECT_EQ(decimal->GetTextValidator()->CheckText(wxT("0x10")), 0);
  EXPECT_FALSE(decimal->SetValueText(wxT("0x10"))) << "base 10 only: no change";
  auto* plain = new UInt32WithUnitCtrl(panel, wxID_ANY, wxString(), wxString(), PropertyMap());
  plain->SetValue(4294967295ul);
  // The largest 32-bit value must not turn into -1 on its way to the text.
  EXPECT_EQ(plain->GetValueText(), "4294967295");
}

TEST_F(ValueField, ToolTipOnlyWhenValueAndUnitFillMoreThanNinetyPercent) {
  auto* field = Build<TextWithUnitCtrl>(PropertyMap(), wxT("1/min"), 120);
  // A unit without blanks of its own is shown in brackets between blanks, and that text counts
  // towards the width.
  EXPECT_EQ(field->GetUnitDisplayText(), " [1/min] ");
  field->SetLabel(wxT("1"));
  EXPECT_EQ(field->GetToolTipText(), wxString());
  field->SetLabel(wxT("12345678901234567890"));
  EXPECT_EQ(field->GetToolTipText(), "12345678901234567890 [1/min] ");
  // Exactly 90 % of the width: no tool tip.
  wxString text;
  int width = 0;
  for (int n = 1; n < 60; ++n) {
    const wxString candidate(wxT('8'), n);
    field->GetTextExtent(candidate + field->GetUnitDisplayText(), &width, nullptr);
    if (width > 0) {
      text = candidate;
      // The smallest whole width of which the text takes no more than 90 %. A text of 50 pixels
      // gives 5000 / 90 = 55 with a remainder, so 56, and 50 of 56 is about 89 %.
      field->SetSize(wxSize(width * 100 / 90 + (width * 100 % 90 ? 1 : 0), 30));
      break;
    }
  }
  field->SetLabel(text);
  EXPECT_EQ(field->GetToolTipText(), wxString());
  // Two pixels less tip the balance: in the example 50 of 53 is about 94 %.
  field->SetSize(wxSize(width * 100 / 90 - 2, 30));
  // Going through a different text makes the next call a real change, judged against the new
  // width.
  field->SetLabel(text + wxT(" "));
  field->SetLabel(text);
  EXPECT_NE(field->GetToolTipText(), wxString());
}

TEST_F(ValueField, DrawsValueAndUnitRightAlignedAndTheHelpCarriesTheLimits) {
  auto* field = Build<DoubleWithUnitCtrl>(Limits(0.0, 400.0));
  field->SetValue(1.5);
  EXPECT_EQ(field->GetHelpText(), "Output voltage\nMin value = 0.00 V \nMax value = 400.00 V ");
  // Even a text as short as 1 with its unit asks for 100 pixels. The panel owns the new field and
  // deletes it.
  EXPECT_EQ((new TextWithUnitCtrl(panel, wxID_ANY, wxT("1"), wxT("V"), PropertyMap()))->GetBestSize().GetWidth(),
            100);
  field->Refresh();
  field->Update();
  Pump();
  valuetest::Screenshot("value-field");
  // The rightmost dark pixels belong to the unit, which ends one blank
  // before the right edge; the left part stays white.
  const wxSize size = field->GetClientSize();
  wxBitmap shot(size);
  wxMemoryDC memory(shot);
  // Drawn into a bitmap, the pixels can be read whatever covers the window on the screen.
  field->Draw(memory);
  // A bitmap has to be released from its DC before it is converted.
  memory.SelectObject(wxNullBitmap);
  const wxImage image = shot.ConvertToImage();
  // The start values are the wrong way round on purpose: if no dark pixel is found, rightmostDark
  // stays -1 and the first assertion reports it.
  int leftmostDark = size.x, rightmostDark = -1;
  for (int y = 0; y < size.y; ++y) {
    for (int x = 0; x < size.x; ++x) {
      if (image.GetRed(x, y) < 128) {
        leftmostDark = std::min(leftmostDark, x);
        rightmostDark = std::max(rightmostDark, x);
      }
    }
  }
  ASSERT_GE(rightmostDark, 0) << "something is drawn";
  EXPECT_GT(leftmostDark, size.x / 2) << "right-aligned";
  EXPECT_LT(rightmostDark, size.x - 2) << "the trailing blank is the right margin";
}

TEST_F(ValueField, EditorImagesFollowTheTextBoxHeight) {
  PropertyMap a;
  a.SetString(wxT("value"), wxT("abc"));
  a.SetString(wxT("unit"), wxT(" mm "));
  // The editor is built here without a field; value and unit come from the attributes.
  auto* small = new TextEditWithUnitPopupWindow(a, panel, wxID_ANY, wxPoint(300, 300), wxSize(120, 18),
                                                wxBORDER_NONE, TextValidatorString(4), wxT("editor"));
  // A box 18 high gets images of 10 pixels, the one 40 high below gets 16.
  EXPECT_EQ(small->GetButtonImageSize(), wxSize(10, 10));
  auto* large = new TextEditWithUnitPopupWindow(a, panel, wxID_ANY, wxPoint(300, 300), wxSize(120, 40),
                                                wxBORDER_NONE, TextValidatorString(4), wxT("editor"));
  EXPECT_EQ(large->GetButtonImageSize(), wxSize(16, 16));
  EXPECT_TRUE(large->HasUnitLabel());
  a.SetString(wxT("unit"), wxString());
  auto* noUnit = new TextEditWithUnitPopupWindow(a, panel, wxID_ANY, wxPoint(300, 300), wxSize(120, 30),
                                                 wxBORDER_NONE, wxDefaultValidator, wxT("editor"));
  EXPECT_FALSE(noUnit->HasUnitLabel());
  EXPECT_TRUE(noUnit->CheckInput()) << "a text box without our validator accepts every text";
  noUnit->Destroy();
  small->Destroy();
  // Left open at the end; the fixture's TearDown destroys it.
  large->Show();
  Pump();
  // A text past the maximum length is reported at once.
  large->GetTextBox()->AppendText(wxT("de"));
  EXPECT_TRUE(large->IsMessageShown());
  EXPECT_EQ(large->GetMessage(), "Text too long!");
  wxKeyEvent seven = Key(wxEVT_CHAR, '7', '7');
  // The start key replaces the whole text, and with one character left the message has to go.
  large->OnStartKey(seven);
  EXPECT_EQ(large->GetTextBox()->GetValue(), "7");
  EXPECT_FALSE(large->IsMessageShown());
}

}  // namespace
