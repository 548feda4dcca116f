/*
 * Shows a value and its unit as right-aligned painted text and has the user edit it in a popup
 * instead of in place. A double click, F2, a paste or a typed character leads through OpenPopup to
 * the popup, which gets a copy of the attributes and the validator; its OK comes back to
 * OnPopupOk, which has SetValueText parse and store the text and then posts an event to the
 * parent. The number controls keep their number beside the label and bring their own text
 * conversion, help text and validator. Limits, precision and hex display are read from the
 * attributes at each use.
 */
#include "widgets/values/textwithunit.h"

#include <wx/clipbrd.h>
#include <wx/dcbuffer.h>
#include <wx/settings.h>

#include <algorithm>
#include <cfloat>

#include "qv/numbers/numbercompare.h"
#include "qvx/values/qvxformat.h"
#include "widgets/values/popupeditor.h"
#include "widgets/graphs/drawhelpers.h"
#include "widgets/values/valuecontrolsupport.h"
#include "widgets/windows/windowgeometry.h"

// After an OK in the popup the parent gets CHANGED if SetValueText took a new value, otherwise
// ENTERED. ENTERED therefore also follows text that could not be parsed.
wxDEFINE_EVENT(qvxEVT_TEXTWITHUNIT_CHANGED, wxCommandEvent);
wxDEFINE_EVENT(qvxEVT_TEXTWITHUNIT_ENTERED, wxCommandEvent);
wxDEFINE_EVENT(qvxEVT_TEXTWITHUNIT_POPUP_OPENING, wxCommandEvent);
wxDEFINE_EVENT(qvxEVT_TEXTWITHUNIT_POPUP_CANCELLED, wxCommandEvent);

namespace qvx {

namespace {

// Null gives null, and the constructor then falls back to the control's own font.
wxWindow* TopLevelOf(wxWindow* window) { return window ? wxGetTopLevelParent(window) : nullptr; }

}  // namespace

// --- TextWithUnitCtrl -------------------------------------------------------------------

wxIMPLEMENT_DYNAMIC_CLASS(TextWithUnitCtrl, ValueFieldCtrl);

// Creates no window and binds no handlers; the long constructor does both.
TextWithUnitCtrl::TextWithUnitCtrl() = default;

// The position argument is ignored: the window is created at the default position. Label and
// background are set through wxControl, which bypasses this class's own versions, so construction
// neither grows the control nor overwrites fill_ and unitBackground_.
TextWithUnitCtrl::TextWithUnitCtrl(wxWindow* parent, wxWindowID id, const wxString& valueText,
                                   const wxString& unit, const PropertyMap& attributes, const wxPoint&,
                                   const wxSize& size, long style, const wxString& name) {
  // Without wxWANTS_CHARS a dialog may use Enter for its default button before OnChar sees it.
  if (style & wxTE_PROCESS_ENTER) style |= wxWANTS_CHARS;
  // wxAutoBufferedPaintDC in OnPaint requires this background style.
  SetBackgroundStyle(wxBG_STYLE_PAINT);
  Create(parent, id, wxDefaultPosition, size, style | wxBORDER_NONE, wxDefaultValidator, name);
  attributes_ = attributes;
  wxWindow* top = TopLevelOf(parent);
  unitFont_ = top ? top->GetFont() : GetFont();
  wxControl::SetBackgroundColour(*wxWHITE);
  SetForegroundColour(*wxBLACK);
  if (top) SetFont(top->GetFont());
  unit_ = unit;
  unitDisplay_ = unit.empty() ? wxString(wxT(" ")) : FormatUnit(unit, wxT(" "), wxT(" "));
  wxControl::SetLabel(valueText);
  UpdateToolTip();

  Bind(wxEVT_PAINT, &TextWithUnitCtrl::OnPaint, this);
  // Swallows the erase event, because Draw fills the whole client area itself and a separate erase
  // would flicker.
  Bind(wxEVT_ERASE_BACKGROUND, [](wxEraseEvent&) {});
  BindAllMouseEvents(this, &TextWithUnitCtrl::OnMouse);
  Bind(wxEVT_SET_FOCUS, &TextWithUnitCtrl::OnFocus, this);
  Bind(wxEVT_KILL_FOCUS, &TextWithUnitCtrl::OnFocus, this);
  Bind(wxEVT_CHAR, &TextWithUnitCtrl::OnChar, this);
  Bind(qvxEVT_POPUP_OK, &TextWithUnitCtrl::OnPopupOk, this);
  Bind(qvxEVT_POPUP_CANCEL, &TextWithUnitCtrl::OnPopupCancel, this);
}

TextWithUnitCtrl::~TextWithUnitCtrl() = default;

bool TextWithUnitCtrl::SetProperties(const PropertyMap& list, int mode) { return attributes_.SetAll(list, mode); }

// Changes the stored attributes and nothing else. Validators and help texts pick the change up
// when next fetched, but a label already formatted with an old "prec" or hex setting stays until
// the next SetValue.
bool TextWithUnitCtrl::SetProperty(const wxString& key, const qv::TypedValue& value, int mode) {
  return attributes_.Set(key, value, mode);
}

TextValidator* TextWithUnitCtrl::GetTextValidator() { return &validator_; }

wxString TextWithUnitCtrl::GetHelpText() const { return attributes_.GetText(wxT("helptext"), wxString()); }

// Puts the hint on its own line below the "helptext" attribute. If either is empty, the other is
// returned without a line break.
wxString TextWithUnitCtrl::JoinHelpText(const wxString& hint) const {
  wxString help = attributes_.GetText(wxT("helptext"), wxString());
  if (!hint.empty()) {
    if (!help.empty()) help += wxT("\n");
    help += hint;
  }
  return help;
}

wxString TextWithUnitCtrl::GetValueText() const { return GetLabel(); }

bool TextWithUnitCtrl::SetValueText(const wxString& text) {
  if (text == editorStartText_) return false;
  SetLabel(text);
  return true;
}

// An empty unit is displayed as one space. unitDisplay_ must be set before FitText and
// UpdateToolTip, since both measure it.
void TextWithUnitCtrl::SetUnit(const wxString& unit) {
  unit_ = unit;
  unitDisplay_ = unit.empty() ? wxString(wxT(" ")) : FormatUnit(unit, wxT(" "), wxT(" "));
  FitText();
  UpdateToolTip();
  Refresh();
}

void TextWithUnitCtrl::SetLabelAndUnit(const wxString& valueText, const wxString& unit) {
  // Goes past this class's SetLabel so that fitting, tooltip and repaint happen once, in SetUnit,
  // with the new value and the new unit together.
  wxControl::SetLabel(valueText);
  SetUnit(unit);
}

// Measures each part in its own font, as Draw paints them, and adds 4 pixels of slack.
int TextWithUnitCtrl::GetTextWidth() const {
  int value = 0, unit = 0;
  GetTextExtent(GetLabel(), &value, nullptr);
  GetTextExtent(unitDisplay_, &unit, nullptr, nullptr, nullptr, &unitFont_);
  return value + unit + 4;
}

// Does nothing while the text fits, so a shorter text never shrinks the control. The cached best
// size is dropped first because it may stem from the previous text.
void TextWithUnitCtrl::FitText() {
  if (GetTextWidth() <= GetSize().x) return;
  InvalidateBestSize();
  GrowToFit(this);
}

void TextWithUnitCtrl::SetLabel(const wxString& label) {
  wxControl::SetLabel(label);
  FitText();
  UpdateToolTip();
  Refresh();
}

void TextWithUnitCtrl::SetFillColour(const wxColour& c) { fill_ = c, Refresh(); }
void TextWithUnitCtrl::SetUnitBackgroundColour(const wxColour& c) { unitBackground_ = c, Refresh(); }
void TextWithUnitCtrl::SetUnitForegroundColour(const wxColour& c) { unitText_ = c, Refresh(); }
void TextWithUnitCtrl::SetDisabledForegroundColour(const wxColour& c) { disabledText_ = c, Refresh(); }
void TextWithUnitCtrl::SetUnitFont(const wxFont& font) { unitFont_ = font, Refresh(); }

// Also sets the fill and the unit background, so a separate unit background has to be set after
// this call.
bool TextWithUnitCtrl::SetBackgroundColour(const wxColour& colour) {
  fill_ = colour;
  unitBackground_ = colour;
  return wxControl::SetBackgroundColour(colour);
}

// Offers the full text as a tooltip once it takes more than 90 percent of the width: in a control
// 200 pixels wide, from 181 pixels on. Runs after FitText in SetLabel and SetUnit because it
// compares with the current size.
void TextWithUnitCtrl::UpdateToolTip() {
  const wxString text = GetLabel() + unitDisplay_;
  int width = 0;
  GetTextExtent(text, &width, nullptr);
  if (width <= GetSize().GetWidth() * 90 / 100) {
    if (GetToolTip()) UnsetToolTip();
  } else if (GetToolTipText() != text) {
    SetToolTip(text);
  }
}

// Queues the event under this control's id, so the handler runs after the calling method has gone
// on, not inside this call. Without a parent nothing is sent.
void TextWithUnitCtrl::PostEvent(wxEventType type) {
  if (!GetParent()) return;
  wxCommandEvent event(type, GetId());
  event.ResumePropagation(wxEVENT_PROPAGATE_MAX);
  wxPostEvent(GetParent(), event);
}

void TextWithUnitCtrl::OnPaint(wxPaintEvent&) {
  wxAutoBufferedPaintDC dc(this);
  Draw(dc);
}

void TextWithUnitCtrl::Draw(wxDC& dc) {
  const bool enabled = IsEnabled();
  const wxSize client = GetClientSize();
  dc.SetPen(*wxTRANSPARENT_PEN);
  dc.SetBrush(wxBrush(enabled ? fill_ : disabledBackground_));
  dc.DrawRectangle(wxRect(client));

  const wxString value = GetLabel();
  int h1 = 0, wv = 0, h2 = 0, wu = 0;
  dc.SetFont(GetFont());
  // Heights come from a space, so they depend on the font alone and an empty value still has a
  // line height.
  dc.GetTextExtent(wxT(" "), nullptr, &h1);
  dc.GetTextExtent(value, &wv, nullptr);
  dc.SetFont(unitFont_);
  dc.GetTextExtent(wxT(" "), nullptr, &h2);
  dc.GetTextExtent(unitDisplay_, &wu, nullptr);
  const int m = std::max(h1, h2);
  // Centres the taller line and aligns both texts at its bottom. With a client height of 20, h1 =
  // 16 and h2 = 12, m is 16 and top is 2; the value starts at 2 and the unit at 6, and both end at
  // 18.
  const int top = (client.GetHeight() - m) / 2;
  // Right-aligned while there is room. If the text is too wide it starts at 0, so the front of the
  // value stays visible and the end is cut off.
  const int x = std::max(0, client.GetWidth() - wu - wv);
  editorOrigin_ = wxPoint(0, 0);

  dc.SetBackgroundMode(wxBRUSHSTYLE_SOLID);
  dc.SetTextForeground(enabled ? unitText_ : disabledText_);
  dc.SetTextBackground(enabled ? unitBackground_ : disabledBackground_);
  dc.DrawText(unitDisplay_, x + wv, top + m - h2);
  dc.SetFont(GetFont());
  dc.SetTextForeground(enabled ? GetForegroundColour() : disabledText_);
  dc.SetTextBackground(enabled ? GetBackgroundColour() : disabledBackground_);
  dc.DrawText(value, x, top + m - h1);
  if (focused_) DrawFocusRect(this, dc, wxRect(client));
}

void TextWithUnitCtrl::OnMouse(wxMouseEvent& event) {
  if (!IsEnabled()) {
    event.Skip();
    return;
  }
  if (event.GetEventType() == wxEVT_LEFT_DCLICK) {
    OpenPopup(GetValueText(), true);
  } else if (event.ButtonDown()) {
    // The event is not skipped, so the focus has to be set here explicitly.
    SetFocus();
  } else if (event.GetEventType() == wxEVT_MOUSEWHEEL) {
    // Passed on so that a scrolling parent can still use the wheel.
    event.Skip();
  }
}

void TextWithUnitCtrl::OnFocus(wxFocusEvent& event) {
  focused_ = event.GetEventType() == wxEVT_SET_FOCUS;
  Refresh();
}

void TextWithUnitCtrl::OnChar(wxKeyEvent& event) {
  if (!IsEnabled()) {
    event.Skip();
    return;
  }
  const int code = event.GetKeyCode() & 0xFFFF;
  // Ctrl+C and Ctrl+V arrive as the control characters 3 and 22.
  if (code == 3) {
    CopyTextToClipboard(GetLabel());
  } else if (code == 22) {
    if (wxTheClipboard->Open()) {
      wxTextDataObject data;
      const bool got = wxTheClipboard->IsSupported(wxDF_UNICODETEXT) && wxTheClipboard->GetData(data);
      // Closed before the popup opens, so the clipboard is not held during editing. Pasted text
      // becomes the popup's start text; the control's value stays as it is until OK.
      wxTheClipboard->Close();
      if (got && !data.GetText().empty()) {
        OpenPopup(data.GetText(), false);
        return;
      }
    }
  }
  // Has to come before the test for codes below 32, which would otherwise skip Tab (9) and Enter
  // (13).
  if (LeaveByKey(code, event, qvxEVT_TEXTWITHUNIT_ENTERED)) return;
  // Tested before the range check below, because wxWidgets numbers its special keys from 300 and
  // F2 is one of them.
  if (code == WXK_F2) {
    OpenPopup(GetValueText(), true);
    return;
  }
  if (code < 32 || code == WXK_DELETE || code >= 300) {
    event.Skip();
    return;
  }
  // The typed character becomes the whole start text, unselected, so further typing appends to it.
  // A character the checker refuses is dropped without a sound or a skip.
  if (GetTextValidator()->IsValidChar(static_cast<wchar_t>(code))) {
    OpenPopup(wxString(static_cast<wchar_t>(code)), false);
  }
}

void TextWithUnitCtrl::OpenPopup(const wxString& startText, bool selectAll) {
  if (IsReadOnly()) return;
  PostEvent(qvxEVT_TEXTWITHUNIT_POPUP_OPENING);
  // Works on a copy, so the start value, unit and help text set for the popup do not end up in the
  // control's own attributes.
  PropertyMap editor = attributes_;
  editor.Set(wxT("value"), qv::TypedValue(startText.ToStdWstring()), kSetAssign);
  editor.Set(wxT("unit"), qv::TypedValue(unitDisplay_.ToStdWstring()), kSetAssign);
  const wxString help = GetHelpText();
  if (!help.empty()) editor.Set(wxT("helptext"), qv::TypedValue(help.ToStdWstring()), kSetAssign);
  editor.Set(wxT("selectall"), qv::TypedValue(selectAll), kSetAssign);
  editorStartText_ = startText;
  TextEditWithUnitPopupWindow::Open(editor, this, ClientToScreen(editorOrigin_), GetClientSize(),
                                    *GetTextValidator(), wxT("qvxTextEditWithUnitPopupWindow"));
}

// SetValueText returns true only when it stored something, and that selects the event. The event
// is queued after the value is stored, so its handler already reads the new one.
void TextWithUnitCtrl::OnPopupOk(PopupWindowOKEvent& event) {
  const bool changed = SetValueText(wxString(event.GetValue().ToString()));
  Refresh();
  PostEvent(changed ? qvxEVT_TEXTWITHUNIT_CHANGED : qvxEVT_TEXTWITHUNIT_ENTERED);
  if (GetParent()) {
    NavigateFromValueControl(this, event.GetHow() != kPopupShiftTab);
  }
}

void TextWithUnitCtrl::OnPopupCancel(PopupWindowCancelEvent&) {
  Refresh();
  PostEvent(qvxEVT_TEXTWITHUNIT_POPUP_CANCELLED);
}

// --- DoubleWithUnitCtrl ---------------------------------------------------------------------

wxIMPLEMENT_DYNAMIC_CLASS(DoubleWithUnitCtrl, TextWithUnitCtrl);

// Reloads limits and epsilons from the attributes on every call, so the result reflects the latest
// SetProperty. The validator is a member and remains owned by the control.
TextValidator* DoubleWithUnitCtrl::GetTextValidator() {
  const PropertyMap& a = Attributes();
  validator_.SetRange(a.GetDouble(wxT("minvalue"), -DBL_MAX), a.GetDouble(wxT("maxvalue"), DBL_MAX));
  if (a.Has(wxT("value_tolerable"))) validator_.SetTolerable(a.GetDouble(wxT("value_tolerable"), 0.0));
  validator_.SetEpsilon(a.GetDouble(wxT("epsilon_rel"), kDefaultRelativeEpsilon),
                        a.GetDouble(wxT("epsilon_abs"), kDefaultAbsoluteEpsilon));
  return &validator_;
}

// The minimum stands in for a missing tolerable value.
wxString DoubleWithUnitCtrl::GetHelpText() const {
  const PropertyMap& a = Attributes();
  const double minimum = a.GetDouble(wxT("minvalue"), -DBL_MAX);
  return JoinHelpText(FormatLimitsHint(minimum, a.GetDouble(wxT("maxvalue"), DBL_MAX),
                                       a.GetDouble(wxT("value_tolerable"), minimum), GetUnitDisplayText(),
                                       a.GetLong(wxT("prec"), -1)));
}

// Formats value_ without "prec", unlike the label, so editing starts from the stored number and
// not from its shortened display. NaN gives an empty text.
wxString DoubleWithUnitCtrl::GetValueText() const {
  return qv::IsNaN(value_) ? wxString() : FormatDoublePlain(-1, -1, value_);
}

// Text that is no number, an empty one included, leaves the value alone. So does a number equal to
// the current one within the epsilons, which avoids a change event for mere rounding. The limits
// are not consulted here.
bool DoubleWithUnitCtrl::SetValueText(const wxString& text) {
  double number = 0.0;
  if (!text.ToDouble(&number)) return false;
  const PropertyMap& a = Attributes();
  if (qv::IsEqual(number, value_, a.GetDouble(wxT("epsilon_rel"), kDefaultRelativeEpsilon),
                  a.GetDouble(wxT("epsilon_abs"), kDefaultAbsoluteEpsilon))) {
    return false;
  }
  SetValue(number);
  return true;
}

void DoubleWithUnitCtrl::SetValue(double value) {
  SetLabel(FormatDoublePlain(Attributes().GetLong(wxT("prec"), -1), -1, value));
  value_ = value;
}

// --- Int32WithUnitCtrl ---------------------------------------------------------------------

wxIMPLEMENT_DYNAMIC_CLASS(Int32WithUnitCtrl, TextWithUnitCtrl);

bool Int32WithUnitCtrl::IsHex() const { return Attributes().GetBool(wxT("display int as hex"), false); }

// The limits stay signed in hex mode too, since hex text stands for the 32-bit pattern of a signed
// value.
TextValidator* Int32WithUnitCtrl::GetTextValidator() {
  const PropertyMap& a = Attributes();
  const int32_t minimum = a.GetLong(wxT("minvalue"), INT32_MIN);
  const int32_t maximum = a.GetLong(wxT("maxvalue"), INT32_MAX);
  if (IsHex()) {
    hexValidator_.SetRange(minimum, maximum);
    if (a.Has(wxT("value_tolerable"))) hexValidator_.SetTolerable(a.GetLong(wxT("value_tolerable"), 0));
    return &hexValidator_;
  }
  validator_.SetRange(minimum, maximum);
  if (a.Has(wxT("value_tolerable"))) validator_.SetTolerable(a.GetLong(wxT("value_tolerable"), 0));
  return &validator_;
}

wxString Int32WithUnitCtrl::GetHelpText() const {
  const PropertyMap& a = Attributes();
  const int32_t minimum = a.GetLong(wxT("minvalue"), INT32_MIN);
  return JoinHelpText(FormatLimitsHint(minimum, a.GetLong(wxT("maxvalue"), INT32_MAX),
                                       a.GetLong(wxT("value_tolerable"), minimum), GetUnitDisplayText()));
}

wxString Int32WithUnitCtrl::GetValueText() const {
  // The cast yields the 32-bit pattern that SetValueText reads back: -1 becomes 4294967295,
  // written with eight F digits, and returns as -1.
  if (IsHex()) return FormatHex(Attributes().GetLong(wxT("prec"), -1), static_cast<uint32_t>(value_), wxString(), wxT("h"));
  return wxString::Format(wxT("%d"), value_);
}

bool Int32WithUnitCtrl::SetValueText(const wxString& text) {
  int32_t number = 0;
  if (IsHex()) {
    uint32_t pattern = 0;
    if (!ParseHexText(text, &pattern)) return false;
    number = static_cast<int32_t>(pattern);
  } else {
    long long wide = 0;
    // Parsed in 64 bits so that overflow shows: 2147483648 converts but exceeds INT32_MAX and is
    // refused. Base 10 reads "010" as ten, not as octal.
    if (!text.ToLongLong(&wide, 10) || wide < INT32_MIN || wide > INT32_MAX) return false;
    number = static_cast<int32_t>(wide);
  }
  if (number == value_) return false;
  SetValue(number);
  return true;
}

// Where long has 64 bits the low 32 are kept, so 4294967297 is stored as 1.
void Int32WithUnitCtrl::SetValue(long value) {
  const auto v = static_cast<int32_t>(value);
  SetLabel(IsHex() ? FormatHex(Attributes().GetLong(wxT("prec"), -1), static_cast<int64_t>(v), wxString(), wxT("h"))
                   : wxString::Format(wxT("%d"), v));
  value_ = v;
}

// --- UInt32WithUnitCtrl ---------------------------------------------------------------------

wxIMPLEMENT_DYNAMIC_CLASS(UInt32WithUnitCtrl, TextWithUnitCtrl);

bool UInt32WithUnitCtrl::IsHex() const { return Attributes().GetBool(wxT("display int as hex"), false); }

// Each mode has its own validator member, because the accepted characters and the number base
// differ.
TextValidator* UInt32WithUnitCtrl::GetTextValidator() {
  const PropertyMap& a = Attributes();
  const uint32_t minimum = a.GetULong(wxT("minvalue"), 0);
  const uint32_t maximum = a.GetULong(wxT("maxvalue"), UINT32_MAX);
  if (IsHex()) {
    hexValidator_.SetRange(minimum, maximum);
    return &hexValidator_;
  }
  validator_.SetRange(minimum, maximum);
  if (a.Has(wxT("value_tolerable"))) validator_.SetTolerable(a.GetULong(wxT("value_tolerable"), 0));
  return &validator_;
}

wxString UInt32WithUnitCtrl::GetHelpText() const {
  const PropertyMap& a = Attributes();
  const uint32_t minimum = a.GetULong(wxT("minvalue"), 0);
  return JoinHelpText(FormatLimitsHint(minimum, a.GetULong(wxT("maxvalue"), UINT32_MAX),
                                       a.GetULong(wxT("value_tolerable"), minimum), GetUnitDisplayText()));
}

wxString UInt32WithUnitCtrl::GetValueText() const {
  if (IsHex()) return FormatHex(Attributes().GetLong(wxT("prec"), -1), value_, wxString(), wxT("h"));
  return wxString::Format(wxT("%u"), value_);
}

bool UInt32WithUnitCtrl::SetValueText(const wxString& text) {
  uint32_t number = 0;
  if (IsHex()) {
    if (!ParseHexText(text, &number)) return false;
  } else {
    unsigned long long wide = 0;
    // The C conversion accepts a minus sign and wraps the result: "-18446744073709551615" would
    // come out as 1 and pass the range test. Hence the separate search for "-".
    if (!text.ToULongLong(&wide, 10) || wide > UINT32_MAX || text.Find(L'-') != wxNOT_FOUND) return false;
    number = static_cast<uint32_t>(wide);
  }
  if (number == value_) return false;
  SetValue(number);
  return true;
}

// Reduces the argument to 32 bits before formatting, so the label and value_ come from the same
// number.
void UInt32WithUnitCtrl::SetValue(unsigned long value) {
  const auto v = static_cast<uint32_t>(value);
  SetLabel(IsHex() ? FormatHex(Attributes().GetLong(wxT("prec"), -1), v, wxString(), wxT("h"))
                   : wxString::Format(wxT("%u"), v));
  value_ = v;
}

}  // namespace qvx
