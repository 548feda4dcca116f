/*
 * Runs a small popup in which a text is edited in place, checked, and then either handed back or
 * dropped. The constructor builds the controls and sizers once. Enter, Tab and the OK button all
 * lead to AcceptInput, which passes the text to Accept only after CheckInput has found it valid.
 * CheckInput records its verdict in messageShown_; Place reads that flag to show or hide the
 * message row and resize the window, and OnPaint reads it to draw the red band. Place also leaves
 * the rectangle in textArea_ that OnPaint outlines.
 */
#include "widgets/values/popupeditor.h"

#include <wx/bmpbuttn.h>
#include <wx/dcbuffer.h>
#include <wx/settings.h>
#include <wx/statbmp.h>

#include "widgets/values/textvalidator.h"
#include "widgets/windows/textwrapper.h"
#include "widgets/windows/windowgeometry.h"

namespace qvx {

// Dynamic creation uses the default constructor, which leaves text_ and the sizers null. That is
// why the methods test these pointers before using them.
wxIMPLEMENT_DYNAMIC_CLASS(TextEditWithUnitPopupWindow, PopupWindow);

TextEditWithUnitPopupWindow::TextEditWithUnitPopupWindow(const PropertyMap& a, wxWindow* parent, wxWindowID id,
                                                         const wxPoint& position, const wxSize& size, long style,
                                                         const wxValidator& validator, const wxString& name)
    : PopupWindow(parent, id, position, size, style, name), requested_(position) {
  SetForegroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_INFOTEXT));
  SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_INFOBK));
  // OnPaint draws the whole background itself through a wxAutoBufferedPaintDC, which requires this
  // style.
  SetBackgroundStyle(wxBG_STYLE_PAINT);

  const wxString unitText = a.GetText(wxT("unit"), wxString());
  // Counts only when stored as a bool; with any other type the cursor goes to the end of the text
  // instead.
  const bool selectAll = a.TypeIs(wxT("selectall"), qv::TypedValue::kBool) && a.GetBool(wxT("selectall"), false);
  int unitWidth = 0;
  if (!unitText.empty()) GetTextExtent(unitText, &unitWidth, nullptr);

  // The unit's width comes out of the given size, so both together fill the field: with a width of
  // 120 and a unit 30 wide, the text box gets 90. The style flags let Enter and Tab reach the
  // popup's handlers instead of moving the focus. The control keeps its own clone of the
  // validator, so the caller's may be a temporary.
  text_ = new wxTextCtrl(this, kPopupInputId, a.GetText(wxT("value"), wxString()), wxDefaultPosition,
                         wxSize(size.GetWidth() - unitWidth, size.GetHeight()),
                         wxBORDER_NONE | wxWANTS_CHARS | wxTE_PROCESS_ENTER | wxTE_PROCESS_TAB, validator,
                         wxT("text"));
  // The height is read back from the created control, and the buttons and unit are made to match
  // it.
  const int h = text_->GetSize().GetHeight();
  wxBitmapButton* ok = CreatePopupButton(this, kPopupOkId, true, h);
  wxBitmapButton* cancel = CreatePopupButton(this, kPopupCancelId, false, h);
  imageSize_ = ok->GetBitmap().GetSize();
  if (unitWidth > 0) {
    unit_ = new wxStaticText(this, 6004, unitText, wxDefaultPosition, wxSize(unitWidth, h),
                             wxALIGN_CENTRE_HORIZONTAL | wxST_NO_AUTORESIZE, wxT("staticText"));
    unit_->SetBackgroundColour(text_->GetBackgroundColour());
    // Readable on the text box's colour whatever the tool-tip colours are.
    unit_->SetForegroundColour(text_->GetForegroundColour());
  }
  auto* icon = new wxStaticBitmap(this, wxID_ANY, MakeMessageBitmap(), wxDefaultPosition, wxDefaultSize, 0,
                                  wxT("staticBitmap"));
  icon->SetBackgroundColour(wxColour(255, 0, 0));
  message_ = new wxStaticText(this, wxID_ANY, wxT("!"), wxDefaultPosition, wxDefaultSize, 0, wxT("staticText"));
  message_->SetBackgroundColour(wxColour(255, 0, 0));
  message_->SetForegroundColour(wxColour(255, 255, 255));

  main_ = new wxBoxSizer(wxVERTICAL);
  main_->AddSpacer(5);
  auto* row = new wxBoxSizer(wxHORIZONTAL);
  row->Add(text_, 0, wxLEFT, 1);
  if (unit_) {
    row->Add(unit_, 0, wxRIGHT, 5);
  } else {
    row->AddSpacer(5);
  }
  row->Add(ok);
  row->Add(cancel);
  main_->Add(row, 0, wxEXPAND | wxLEFT | wxRIGHT, 5);
  messageRow_ = new wxBoxSizer(wxHORIZONTAL);
  messageRow_->Add(icon, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 2);
  messageRow_->AddSpacer(5);
  messageRow_->Add(message_, 0, wxALIGN_CENTER_VERTICAL);
  main_->Add(messageRow_, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 5);
  if (a.Has(wxT("helptext"))) {
    main_->Add(CreateTextSizer(this, a.GetText(wxT("helptext"), wxString())), 0,
               wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 5);
  }
  main_->AddSpacer(5);

  // The handlers are bound after all controls exist, because a text change can run CheckInput,
  // which uses message_ and the sizers.
  text_->Bind(wxEVT_KILL_FOCUS, [](wxFocusEvent&) {});
  text_->Bind(wxEVT_KEY_DOWN, &TextEditWithUnitPopupWindow::OnTextKey, this);
  text_->Bind(wxEVT_TEXT, &TextEditWithUnitPopupWindow::OnTextChanged, this);
  Bind(wxEVT_CHAR_HOOK, &TextEditWithUnitPopupWindow::OnCharHook, this);
  // The click may have moved the focus to the button, and focusing the text box again can change
  // its selection. Saving and restoring it keeps the user's place when the text is refused and the
  // popup stays open.
  ok->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
    long from = 0, to = 0;
    text_->GetSelection(&from, &to);
    text_->SetFocus();
    text_->SetSelection(from, to);
    AcceptInput(kPopupEnter);
  });
  cancel->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Cancel(); });
  Bind(wxEVT_PAINT, &TextEditWithUnitPopupWindow::OnPaint, this);
  selectAll_ = selectAll;
  if (selectAll) {
    text_->SelectAll();
  } else {
    text_->SetInsertionPointEnd();
  }
  SetSizer(main_);
}

TextEditWithUnitPopupWindow* TextEditWithUnitPopupWindow::Open(const PropertyMap& attributes, wxWindow* owner,
                                                               const wxPoint& position, const wxSize& size,
                                                               const wxValidator& validator,
                                                               const wxString& name) {
  return Open(attributes, owner, nullptr, wxID_ANY, position, size, wxBORDER_NONE, validator, name);
}

TextEditWithUnitPopupWindow* TextEditWithUnitPopupWindow::Open(const PropertyMap& attributes, wxWindow* owner,
                                                               wxEvtHandler* target, wxWindowID id,
                                                               const wxPoint& position, const wxSize& size,
                                                               long style, const wxValidator& validator,
                                                               const wxString& name) {
  auto* popup = new TextEditWithUnitPopupWindow(attributes, owner, id, position, size, style, validator, name);
  // Set before Show, so the popup never appears without its target. With null the base class's own
  // choice stays in force.
  if (target) popup->SetTarget(target);
  popup->Show();
  return popup;
}

// The point is kept because CheckInput calls Place again later, and the text box must return to
// the same spot after the window changes its size.
void TextEditWithUnitPopupWindow::Position(const wxPoint& screenPoint) {
  requested_ = screenPoint;
  Place();
}

// The order matters: the row's visibility decides the window size, and the text box's position can
// be measured only after Layout. The window then moves by the difference. With (200, 100)
// requested and the text box found at (206, 105), it moves by (-6, -5).
void TextEditWithUnitPopupWindow::Place() {
  if (!main_ || !text_) return;
  if (main_->IsShown(messageRow_) != messageShown_) Refresh();
  main_->Show(messageRow_, messageShown_, false);
  main_->SetSizeHints(this);
  Layout();
  const wxPoint at = GetChildScreenPosition(text_);
  if (at != requested_) Move(GetPosition() + (requested_ - at));
  KeepWindowOnDisplay(this, GetParent());
  // One pixel is added around the text box for the outline, and the right edge is stretched over
  // the unit. A text box at x 6, 90 wide, with a unit of 30 gives left 5 and right 126, so a width
  // of 122.
  textArea_ = text_->GetRect().Inflate(1, 1);
  if (unit_) textArea_.SetRight(unit_->GetRect().GetRight() + 1);
}

void TextEditWithUnitPopupWindow::OnShown() {
  if (!text_) return;
  // GTK may select the whole text when an entry takes the focus: set the
  // selection of the construction again.
  text_->SetFocus();
  if (selectAll_) {
    text_->SelectAll();
  } else {
    text_->SetInsertionPointEnd();
  }
}

void TextEditWithUnitPopupWindow::OnStartKey(wxKeyEvent& event) {
  if (!text_) return;
  if (event.GetKeyCode() == WXK_F2) {
    text_->SelectAll();
    return;
  }
  const wxChar c = event.GetUnicodeKey();
  // Keys without a character, such as the arrows, leave the text and its selection alone.
  if (c != WXK_NONE) {
    text_->SetValue(wxString(c));
    text_->SetInsertionPointEnd();
  }
}

// Without a TextValidator on the text box every text counts as valid. A valid result also clears
// the message and hides the row.
bool TextEditWithUnitPopupWindow::CheckInput() {
  if (!text_) return false;
  wxString message;
  bool valid = true;
  if (const auto* validator = dynamic_cast<const TextValidator*>(text_->GetValidator())) {
    const int result = validator->CheckText(text_->GetValue());
    if (result != kTextValid) {
      message = TextValidator::GetResultText(result);
      valid = false;
    }
  }
  message_->SetLabel(message);
  messageShown_ = !valid;
  Place();
  return valid;
}

void TextEditWithUnitPopupWindow::AcceptInput(int how) {
  if (CheckInput()) {
    // The result is always a text value, even for numbers; converting it is left to the receiver.
    Accept(qv::TypedValue(text_->GetValue().ToStdWstring()), how);
  } else {
    Place();
  }
}

// True means the key was one of the popup's own, not that the popup closed: Enter on an invalid
// text returns true and leaves it open. Plain F4 is not handled; with Ctrl or Alt it cancels.
bool TextEditWithUnitPopupWindow::HandleKey(wxKeyEvent& event) {
  const int code = event.GetKeyCode();
  if (code == WXK_ESCAPE || (code == WXK_F4 && (event.ControlDown() || event.AltDown()))) {
    Cancel();
  } else if (code == WXK_RETURN || code == WXK_NUMPAD_ENTER) {
    AcceptInput(kPopupEnter);
  } else if (code == WXK_TAB) {
    AcceptInput(event.ShiftDown() ? kPopupShiftTab : kPopupTab);
  } else {
    return false;
  }
  return true;
}

void TextEditWithUnitPopupWindow::OnTextKey(wxKeyEvent& event) {
  if (!HandleKey(event) || event.GetKeyCode() != WXK_TAB) event.Skip();
}

void TextEditWithUnitPopupWindow::OnCharHook(wxKeyEvent& event) {
  // The hook sees a key before the text box does, so unhandled keys must be skipped or nothing
  // could be typed.
  if (!HandleKey(event)) event.Skip();
}

void TextEditWithUnitPopupWindow::OnTextChanged(wxCommandEvent& event) {
  event.Skip();
  const auto* validator = dynamic_cast<const TextValidator*>(text_ ? text_->GetValidator() : nullptr);
  if (!validator) return;
  // An invalid number is not reported while the user types; a message row
  // already shown follows every change, and a text too long shows at once.
  if (messageShown_ || validator->CheckText(text_->GetValue()) == kTextTooLong) CheckInput();
}

void TextEditWithUnitPopupWindow::OnPaint(wxPaintEvent&) {
  wxAutoBufferedPaintDC dc(this);
  const wxPen outline(GetForegroundColour());
  dc.SetPen(outline);
  dc.SetBrush(wxBrush(GetBackgroundColour()));
  dc.DrawRectangle(wxRect(GetClientSize()));
  // The area is still empty until Place has run once.
  if (textArea_.width > 0 && textArea_.height > 0 && text_) {
    dc.SetBrush(wxBrush(text_->GetBackgroundColour()));
    dc.DrawRectangle(textArea_);
  }
  if (messageShown_ && messageRow_) {
    wxRect row(messageRow_->GetPosition(), messageRow_->GetSize());
    // Two pixels more above and below let the red band stand out around the icon and label; its
    // width is that of the expanded row.
    row.Inflate(0, 2);
    dc.SetPen(*wxRED_PEN);
    dc.SetBrush(*wxRED_BRUSH);
    dc.DrawRectangle(row);
  }
}

}  // namespace qvx
