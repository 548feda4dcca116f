/*
 * A field shows the text of one value from a list, and a popup window with a combo box picks
 * another. The field keeps its state in an attribute map, which also carries the opening mode and
 * the typed start key to the popup; the popup reads the map in its constructor. A choice comes
 * back through OnPopupOk, which stores the value, notifies the parent and moves the focus on,
 * while OnPopupCancel leaves value and focus order alone. Without a value table a value is a
 * position in the list; with one, positions are translated through the table.
 */
#include "widgets/values/choicectrl.h"

#include <wx/bmpbuttn.h>
#include <wx/clipbrd.h>
#include <wx/dcbuffer.h>
#include <wx/settings.h>
#include <wx/sizer.h>

#include <algorithm>
#include <climits>

#include "qvx/files/qvxcsvstring.h"

#include "widgets/values/displayformat.h"
#include "widgets/graphs/drawhelpers.h"
#include "widgets/windows/textwrapper.h"
#include "widgets/values/valuecontrolsupport.h"
#include "widgets/values/valuetable.h"
#include "widgets/windows/windowgeometry.h"

wxDEFINE_EVENT(qvxEVT_CHOICECTRL_POPUP_OPENING, wxCommandEvent);
wxDEFINE_EVENT(qvxEVT_CHOICECTRL_CHANGED, wxCommandEvent);
wxDEFINE_EVENT(qvxEVT_CHOICECTRL_ENTERED, wxCommandEvent);
wxDEFINE_EVENT(qvxEVT_CHOICECTRL_POPUP_CANCELLED, wxCommandEvent);

namespace qvx {

namespace {

// Key codes that count as typed characters: not control codes, Delete, the
// mouse and modifier codes or the keypad's special keys.
bool IsCharacterKey(int code) {
  // The bounds are inclusive: 300 and 308 are refused, 299 and 309 pass. Function keys pass too,
  // so OnChar has to deal with F2 and F4 before it asks here.
  return code >= 32 && code != 127 && !(code >= 300 && code <= 308) && !(code >= 397 && code <= 416);
}

}  // namespace

// --- ChoiceCtrl -------------------------------------------------------------------------

wxIMPLEMENT_DYNAMIC_CLASS(ChoiceCtrl, ValueFieldCtrl);

ChoiceCtrl::ChoiceCtrl() = default;

ChoiceCtrl::ChoiceCtrl(wxWindow* parent) { Init(parent, 6052, wxDefaultSize, wxTE_PROCESS_ENTER | wxWANTS_CHARS); }

ChoiceCtrl::ChoiceCtrl(const wxArrayString& choices, wxWindow* parent, const wxSize& size) {
  // The window has to exist first, because SetChoices measures the shown text with the window's
  // font.
  Init(parent, 6056, size, 0);
  SetChoices(choices);
}

// The map is filled before Init runs, since Init ends by looking up the text for the map's value.
ChoiceCtrl::ChoiceCtrl(const PropertyMap& attributes, wxWindow* parent, wxWindowID id) : attributes_(attributes) {
  Init(parent, id, wxDefaultSize, 0);
}

ChoiceCtrl::~ChoiceCtrl() = default;

void ChoiceCtrl::Init(wxWindow* parent, wxWindowID id, const wxSize& size, long style) {
  // The auto-buffered paint DC used in OnPaint requires this background style.
  SetBackgroundStyle(wxBG_STYLE_PAINT);
  Create(parent, id, wxDefaultPosition, size, style | wxBORDER_NONE, wxDefaultValidator, wxT("qvxChoiceCtrl"));
  SetBackgroundColour(*wxWHITE);
  SetForegroundColour(*wxBLACK);
  Bind(wxEVT_PAINT, &ChoiceCtrl::OnPaint, this);
  BindAllMouseEvents(this, &ChoiceCtrl::OnMouse);
  Bind(wxEVT_CHAR, &ChoiceCtrl::OnChar, this);
  Bind(wxEVT_SET_FOCUS, &ChoiceCtrl::OnFocus, this);
  Bind(wxEVT_KILL_FOCUS, &ChoiceCtrl::OnFocus, this);
  Bind(qvxEVT_POPUP_OK, &ChoiceCtrl::OnPopupOk, this);
  Bind(qvxEVT_POPUP_CANCEL, &ChoiceCtrl::OnPopupCancel, this);
  UpdateText();
}

bool ChoiceCtrl::SetProperties(const PropertyMap& attributes, int mode) {
  const bool result = attributes_.SetAll(attributes, mode);
  Refresh();
  return result;
}

long ChoiceCtrl::GetValue() const { return attributes_.GetLong(wxT("value"), 0); }

// Returns whether the map took a different value; OnPopupOk chooses its event by that. The text is
// looked up again even for an equal value, since AppendChoice and ClearChoices alter the list
// without doing so.
bool ChoiceCtrl::SetValue(long value) {
  bool changed = false;
  if (value != GetValue()) {
    attributes_.Set(wxT("value"), qv::TypedValue(static_cast<int32_t>(value)), kSetAssign, &changed);
    if (changed) Refresh();
  }
  UpdateText();
  return changed;
}

void ChoiceCtrl::SetChoices(const wxArrayString& choices) {
  attributes_.Set(wxT("choice_list"), qv::TypedValue(JoinCsvFields(choices, wxT(","), wxT("\"")).ToStdWstring()), kSetAssign);
  // The old position may mean nothing in the new list, so the first choice becomes the value.
  attributes_.Set(wxT("value"), qv::TypedValue(int32_t{0}), kSetAssign);
  UpdateText();
  Refresh();
}

void ChoiceCtrl::AppendChoice(const wxString& item) { AddChoiceListItem(attributes_, item); }

void ChoiceCtrl::ClearChoices() { attributes_.Set(wxT("choice_list"), qv::TypedValue(L""), kSetAssign); }

void ChoiceCtrl::SetDisabledTextColour(const wxColour& colour) {
  disabledText_ = colour;
  Refresh();
}

bool ChoiceCtrl::SetBackgroundColour(const wxColour& colour) {
  background_ = colour;
  const bool result = wxControl::SetBackgroundColour(colour);
  Refresh();
  return result;
}

int ChoiceCtrl::GetTextWidth() const {
  // The text is drawn 3 px inside each edge.
  return shownText_.empty() ? 0 : GetTextExtent(shownText_).x + 8;
}

// A value without a text shows as empty. The field grows when the text does not fit and is not
// shrunk here: a text of 40 pixels counts as 48, so a field 45 wide grows while one 48 wide stays.
// The cached best size is dropped first so that the growth uses a fresh one.
void ChoiceCtrl::UpdateText() {
  wxString text;
  shownText_ = GetChoiceText(attributes_, static_cast<int32_t>(GetValue()), &text) ? text : wxString();
  if (GetTextWidth() > GetSize().x) {
    InvalidateBestSize();
    GrowToFit(this);
  }
}

// The event is queued, not handled at once, and carries the value as it is now. A field without a
// parent posts nothing.
void ChoiceCtrl::PostEvent(wxEventType type) {
  if (!GetParent()) return;
  wxCommandEvent event(type, GetId());
  event.SetInt(static_cast<int>(GetValue()));
  wxPostEvent(GetParent(), event);
}

void ChoiceCtrl::OnPaint(wxPaintEvent&) {
  wxAutoBufferedPaintDC dc(this);
  Draw(dc);
}

void ChoiceCtrl::Draw(wxDC& dc) {
  const bool enabled = IsEnabled();
  const wxRect client(GetClientSize());
  dc.SetPen(*wxTRANSPARENT_PEN);
  dc.SetBrush(wxBrush(enabled ? background_ : disabledBackground_));
  dc.DrawRectangle(client);
  dc.SetFont(GetFont());
  dc.SetTextForeground(enabled ? GetForegroundColour() : disabledText_);
  dc.SetTextBackground(enabled ? background_ : disabledBackground_);
  dc.SetBackgroundMode(wxBRUSHSTYLE_SOLID);
  wxRect textRect = client;
  textRect.x += 3;
  textRect.width -= 6;
  {
    // Cuts a long text at the margins: in a field 100 wide it may cover pixels 3 to 96. The
    // clipper's block ends before the focus rectangle is drawn, which needs the full client area.
    wxDCClipper clip(dc, textRect);
    dc.DrawLabel(shownText_, textRect, wxALIGN_LEFT | wxALIGN_CENTER_VERTICAL);
  }
  if (hasFocus_) DrawFocusRect(this, dc, client);
}

void ChoiceCtrl::OnMouse(wxMouseEvent& event) {
  if (!IsEnabled()) {
    event.Skip();
    return;
  }
  const wxEventType type = event.GetEventType();
  if (type == wxEVT_LEFT_DOWN) {
    OpenPopup(true, wxString());
  } else if (event.ButtonDClick()) {
    // The second press of a double click arrives as its own event type, so it sets the focus and
    // does not open another popup.
    SetFocus();
  } else if (type == wxEVT_MOUSEWHEEL) {
    // The wheel is passed on, so that a scrolling parent can use it; the remaining mouse events
    // end here.
    event.Skip();
  }
}

void ChoiceCtrl::OnChar(wxKeyEvent& event) {
  if (!IsEnabled()) {
    event.Skip();
    return;
  }
  const int code = event.GetKeyCode();
  // Keys that leave the field come first; once one is handled, it must not also open the popup.
  if (LeaveByKey(code, event, qvxEVT_CHOICECTRL_ENTERED)) return;
  switch (code) {
    case 3:  // Ctrl+C
      CopyTextToClipboard(shownText_);
      event.Skip();
      return;
    case WXK_F2:
      OpenPopup(false, wxString());
      return;
    case WXK_F4:
      OpenPopup(true, wxString());
      return;
    default:
      break;
  }
  // A letter with Alt is a menu's mnemonic (Alt+F the File menu), which
  // the toolkit hands to the field with the focus first: it is no typing.
  if (IsCharacterKey(code) && !event.AltDown() && !event.MetaDown()) {
    const wxChar c = event.GetUnicodeKey();
    // A key without a Unicode character opens the popup with no start key, so the present value
    // stays preselected.
    OpenPopup(false, c != WXK_NONE ? wxString(c) : wxString());
    return;
  }
  event.Skip();
}

void ChoiceCtrl::OnFocus(wxFocusEvent& event) {
  hasFocus_ = event.GetEventType() == wxEVT_SET_FOCUS;
  Refresh();
  event.Skip();
}

// Refuses a read-only field. Otherwise both opening settings are written to the map each time,
// because the map outlives the popup and would still hold those of the last opening.
bool ChoiceCtrl::OpenPopup(bool showDropDown, const wxString& startKey) {
  if (IsReadOnly()) return false;
  attributes_.Set(wxT("show_drop_down_list"), qv::TypedValue(showDropDown), kSetAssign);
  if (startKey.empty()) {
    // A key left from earlier typing would preselect its match instead of the current value.
    attributes_.Remove(wxT("choice_start_key"));
  } else {
    attributes_.Set(wxT("choice_start_key"), qv::TypedValue(startKey.ToStdWstring()), kSetAssign);
  }
  // Queued, so the parent handles it after the popup below has been built.
  PostEvent(qvxEVT_CHOICECTRL_POPUP_OPENING);
  ChoicePopupWindow::Open(attributes_, this, ClientToScreen(wxPoint(0, 0)), GetClientSize());
  return true;
}

// The parent learns of a changed value or, if the same one was confirmed, of a mere entry.
// Shift+Tab in the popup moves the focus back, the other ways of accepting move it forward.
void ChoiceCtrl::OnPopupOk(PopupWindowOKEvent& event) {
  const bool changed = SetValue(event.GetValue().GetLong(0));
  Refresh();
  PostEvent(changed ? qvxEVT_CHOICECTRL_CHANGED : qvxEVT_CHOICECTRL_ENTERED);
  NavigateFromValueControl(this, event.GetHow() != kPopupShiftTab);
}

void ChoiceCtrl::OnPopupCancel(PopupWindowCancelEvent&) {
  Refresh();
  PostEvent(qvxEVT_CHOICECTRL_POPUP_CANCELLED);
}

// --- ChoicePopupWindow -----------------------------------------------------------------------

wxIMPLEMENT_DYNAMIC_CLASS(ChoicePopupWindow, PopupWindow);

ChoicePopupWindow::ChoicePopupWindow(const PropertyMap& a, wxWindow* parent, wxWindowID id,
                                     const wxPoint& position, const wxSize& size, long style,
                                     const wxString& name)
    : PopupWindow(parent, id, position, size, style, name), requested_(position) {
  SetForegroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_INFOTEXT));
  SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_INFOBK));
  SetBackgroundStyle(wxBG_STYLE_PAINT);

  const int32_t value = a.GetLong(wxT("value"), 0);
  wxArrayString items;
  // The value serves as the position unless the table or a start key gives another one below.
  int selection = value;
  if (a.Has(wxT("value_table"))) {
    const wxString displayTemplate = a.GetText(wxT("value_table_generate_template"), wxString());
    table_.Parse(a.GetText(wxT("value_table"), wxString()));
    table_.KeepRange(a.GetLong(wxT("limit_lo"), INT32_MIN), a.GetLong(wxT("limit_hi"), INT32_MAX));
    // Added after the range was applied, so that the current value can still be selected when it
    // lies outside the limits, as 12 does with limits 0 and 10.
    if (!table_.HasValue(value)) table_.Add(value, wxString());
    table_.GetTexts(items, displayTemplate);
    hasTable_ = true;
    selection = static_cast<int>(table_.IndexOf(value));
  } else if (a.Has(wxT("choice_list"))) {
    items = GetChoiceListItems(a);
    if (a.Has(wxT("choice_start_key"))) {
      // Upper case on both sides makes the match case-blind, and the first match wins: "b" in
      // Apple, Banana, Blue gives position 1. Without a match the current value's position stays.
      const wxString key = a.GetText(wxT("choice_start_key"), wxString()).Upper();
      for (size_t i = 0; i < items.size(); ++i) {
        if (items[i].Upper().StartsWith(key)) {
          selection = static_cast<int>(i);
          break;
        }
      }
    }
  } else {
    items.Add(wxString(qv::TypedValue(value).ToString()));
  }

  list_ = new wxComboBox(this, kPopupInputId, wxString(), wxDefaultPosition, size, items,
                         wxCB_READONLY | wxWANTS_CHARS | wxBORDER_NONE, wxDefaultValidator, wxT("choice"));
  // The list's height sets that of both buttons, so the list has to be created before them.
  const int h = list_->GetSize().GetHeight();
  wxBitmapButton* ok = CreatePopupButton(this, kPopupOkId, true, h);
  wxBitmapButton* cancel = CreatePopupButton(this, kPopupCancelId, false, h);
  auto* row = new wxBoxSizer(wxHORIZONTAL);
  row->Add(list_, 0, wxLEFT, 1);
  row->AddSpacer(5);
  row->Add(ok);
  row->Add(cancel);
  list_->Bind(wxEVT_KEY_DOWN, &ChoicePopupWindow::OnListKey, this);
  Bind(wxEVT_CHAR_HOOK, &ChoicePopupWindow::OnCharHook, this);

  column_ = new wxBoxSizer(wxVERTICAL);
  column_->Add(5, 5);
  column_->Add(row, 0, wxEXPAND | wxLEFT | wxRIGHT, 5);
  const wxString help = a.GetText(wxT("helptext"), wxString());
  if (!help.empty()) column_->Add(CreateTextSizer(this, help), 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 5);
  column_->Add(5, 5);

  // A position outside the list selects nothing: value 5 in a list of three gives wxNOT_FOUND, and
  // accepting then cancels.
  list_->SetSelection(selection >= 0 && static_cast<unsigned>(selection) < list_->GetCount() ? selection
                                                                                            : wxNOT_FOUND);
  showDropDown_ = a.GetBool(wxT("show_drop_down_list"), false);
  // GTK's combo box has no separate drop-down width: its list is at least
  // as wide as the box and grows to its widest item by itself.

  ok->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
    list_->SetFocus();
    AcceptSelection(kPopupEnter);
  });
  cancel->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Cancel(); });
  // The drop-down list is a window of its own that takes the keyboard.
  list_->Bind(wxEVT_COMBOBOX_DROPDOWN, [this](wxCommandEvent& e) {
    SetKeepOpenOnDeactivation(true);
    e.Skip();
  });
  list_->Bind(wxEVT_COMBOBOX_CLOSEUP, [this](wxCommandEvent& e) {
    SetKeepOpenOnDeactivation(false);
    e.Skip();
  });
  Bind(wxEVT_PAINT, &ChoicePopupWindow::OnPaint, this);
  SetSizer(column_);
  // Comes last because it needs the list and the finished sizer to measure where the list ends up.
  Place();
}

// The size is that of the combo box, not of the popup, which is larger by its buttons and margins.
// A null target leaves the popup's own setting as it is.
ChoicePopupWindow* ChoicePopupWindow::Open(const PropertyMap& attributes, wxWindow* owner, const wxPoint& position,
                                           const wxSize& size, wxEvtHandler* target) {
  auto* popup = new ChoicePopupWindow(attributes, owner, wxID_ANY, position, size, wxBORDER_NONE,
                                      wxT("qvxChoicePopupWindowNameStr"));
  if (target) popup->SetTarget(target);
  popup->Show();
  return popup;
}

// With no selection this is a cancel. In a table holding 10, 20 and 30, position 1 gives 20; for a
// plain choice list it gives 1.
void ChoicePopupWindow::AcceptSelection(int how) {
  const int position = list_ ? list_->GetSelection() : wxNOT_FOUND;
  if (position == wxNOT_FOUND) {
    Cancel();
    return;
  }
  const int32_t value = hasTable_ ? table_.GetValueAt(static_cast<size_t>(position)) : position;
  Accept(qv::TypedValue(value), how);
}

void ChoicePopupWindow::Position(const wxPoint& screenPoint) {
  requested_ = screenPoint;
  Place();
}

void ChoicePopupWindow::Place() {
  if (!column_ || !list_) return;
  column_->SetSizeHints(this);
  Layout();
  // The requested point is meant for the list, not for the popup's corner. With 5 pixels of margin
  // and 1 more at its left, the list of a popup at (200, 100) lies at (206, 105); if (200, 100)
  // was requested, the popup moves to (194, 95).
  const wxPoint at = GetChildScreenPosition(list_);
  if (at != requested_) Move(GetPosition() + (requested_ - at));
  // Done after the move, which can push the popup over a display's edge.
  KeepWindowOnDisplay(this, GetParent());
}

// Unlike the start key in the constructor, this match is case-sensitive. It starts from the top
// each time, and without a match the selection stays.
void ChoicePopupWindow::OnStartKey(wxKeyEvent& event) {
  const wxChar c = event.GetUnicodeKey();
  if (c == WXK_NONE || !list_) return;
  for (unsigned i = 0; i < list_->GetCount(); ++i) {
    if (list_->GetString(i).StartsWith(wxString(c))) {
      list_->SetSelection(static_cast<int>(i));
      return;
    }
  }
}

void ChoicePopupWindow::OnShown() {
  if (!list_) return;
  list_->SetFocus();
  if (showDropDown_) {
    // Cleared so that a later showing does not drop the list down again.
    showDropDown_ = false;
    CallAfter([this] {
      // The popup may have been hidden or answered before this queued call runs.
      if (!IsShown() || IsResultSent()) return;
      SetKeepOpenOnDeactivation(true);
      list_->Popup();
    });
  }
}

// Returns whether the key was acted on; the callers decide from that whether to pass it on.
bool ChoicePopupWindow::HandleKey(wxKeyEvent& event) {
  const int code = event.GetKeyCode();
  if (code == WXK_ESCAPE || (code == WXK_F4 && event.AltDown())) {
    Cancel();
  } else if (code == WXK_RETURN || code == WXK_NUMPAD_ENTER) {
    AcceptSelection(kPopupEnter);
  } else if (code == WXK_TAB) {
    AcceptSelection(event.ShiftDown() ? kPopupShiftTab : kPopupTab);
  } else {
    return false;
  }
  return true;
}

void ChoicePopupWindow::OnListKey(wxKeyEvent& event) {
  // Tab is swallowed here once handled, or it would also move the focus inside the popup. Enter
  // and Escape act and are still passed on, as are unhandled keys.
  if (!HandleKey(event) || event.GetKeyCode() != WXK_TAB) event.Skip();
}

void ChoicePopupWindow::OnCharHook(wxKeyEvent& event) {
  // GTK hands the keys of a read-only combo box to its inner button; the
  // hook of the top-level window sees them first whichever child has them.
  if (!HandleKey(event)) event.Skip();
}

void ChoicePopupWindow::OnPaint(wxPaintEvent&) {
  wxAutoBufferedPaintDC dc(this);
  dc.SetBrush(wxBrush(GetBackgroundColour()));
  dc.SetPen(wxPen(GetForegroundColour()));
  dc.DrawRectangle(wxRect(GetClientSize()));
}

}  // namespace qvx
