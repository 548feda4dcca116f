#pragma once
// What of a window a user cannot see whole: a shown control that lies
// partly outside the visible area of its parent (for a scrolled parent: its
// scrollable area), or whose own text does not fit it (a label, a button's
// or check box's text, a box's title, the selected entry of a choice, the
// text of a read-only field). Header only, for window tests.

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/grid.h>
#include <wx/radiobut.h>
#include <wx/scrolwin.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/tglbtn.h>
#include <wx/toolbar.h>
#include <wx/toplevel.h>
#include <wx/window.h>

#include <sstream>
#include <string>
#include <vector>

namespace qvtest {

namespace detail {

inline std::string Describe(const wxWindow* window) {
  std::ostringstream out;
  out << wxString(window->GetClassInfo()->GetClassName()).utf8_string();
  if (!window->GetName().empty()) out << " \"" << window->GetName().utf8_string() << "\"";
  const wxString label = window->GetLabel();
  if (!label.empty()) out << " '" << label.utf8_string() << "'";
  return out.str();
}

inline std::string Text(const wxRect& r) {
  std::ostringstream out;
  out << r.x << "," << r.y << " " << r.width << "x" << r.height;
  return out.str();
}

// The width a text needs in the window's font, without mnemonics.
inline int TextWidth(const wxWindow* window, const wxString& text) {
  int widest = 0;
  for (const wxString& line : wxSplit(wxControl::RemoveMnemonics(text), wxT('\n'), 0)) {
    widest = std::max(widest, window->GetTextExtent(line).x);
  }
  return widest;
}

// The part of its own text a control cannot show, or empty.
inline std::string CutText(const wxWindow* window) {
  const int width = window->GetSize().x;
  auto cut = [&](const wxString& text, int needed) {
    std::ostringstream out;
    out << "text '" << text.utf8_string() << "' needs " << needed << " px, has " << width;
    return out.str();
  };
  if (auto* label = dynamic_cast<const wxStaticText*>(window)) {
    if (label->HasFlag(wxST_ELLIPSIZE_START | wxST_ELLIPSIZE_MIDDLE | wxST_ELLIPSIZE_END)) return {};
    const int needed = TextWidth(label, label->GetLabel());
    return needed > width ? cut(label->GetLabelText(), needed) : std::string();
  }
  if (auto* box = dynamic_cast<const wxStaticBox*>(window)) {
    const int needed = TextWidth(box, box->GetLabel()) + 12;
    return needed > width ? cut(box->GetLabelText(), needed) : std::string();
  }
  if (dynamic_cast<const wxCheckBox*>(window) != nullptr || dynamic_cast<const wxRadioButton*>(window) != nullptr) {
    if (window->GetLabel().empty()) return {};
    const int needed = TextWidth(window, window->GetLabel()) + 18;
    return needed > width ? cut(window->GetLabel(), needed) : std::string();
  }
  if (dynamic_cast<const wxButton*>(window) != nullptr || dynamic_cast<const wxToggleButton*>(window) != nullptr) {
    if (window->GetLabel().empty()) return {};
    const int needed = TextWidth(window, window->GetLabel());
    return needed > width ? cut(window->GetLabel(), needed) : std::string();
  }
  if (auto* choice = dynamic_cast<const wxChoice*>(window)) {
    const wxString shown = choice->GetStringSelection();
    const int needed = TextWidth(choice, shown) + 30;
    return !shown.empty() && needed > width ? cut(shown, needed) : std::string();
  }
  if (auto* combo = dynamic_cast<const wxComboBox*>(window)) {
    const wxString shown = combo->GetValue();
    const int needed = TextWidth(combo, shown) + 50;
    return !shown.empty() && needed > width ? cut(shown, needed) : std::string();
  }
  // The program's own value fields and choices are at least 100 px wide and
  // wider where their text needs it (their best size).
  if (window->IsKindOf(wxClassInfo::FindClass(wxT("TextWithUnitCtrl"))) ||
      window->IsKindOf(wxClassInfo::FindClass(wxT("ChoiceCtrl")))) {
    const int needed = window->GetBestSize().x;
    return needed > width && needed > 100 ? cut(window->GetLabel(), needed) : std::string();
  }
  if (auto* field = dynamic_cast<const wxTextCtrl*>(window)) {
    if (field->IsEditable() || field->IsMultiLine()) return {};
    const wxString shown = field->GetValue();
    const int needed = TextWidth(field, shown) + 6;
    return !shown.empty() && needed > width ? cut(shown, needed) : std::string();
  }
  return {};
}

// Windows whose children are laid out by the toolkit or the window itself
// and looked at as one.
inline bool IsComposite(const wxWindow* window) {
  const wxString name = window->GetClassInfo()->GetClassName();
  return dynamic_cast<const wxGrid*>(window) != nullptr || name == wxT("wxSpinCtrl") || name == wxT("wxSpinCtrlDouble") ||
         name == wxT("wxDataViewCtrl") || name == wxT("wxListCtrl") || name == wxT("wxGenericListCtrl") ||
         name == wxT("wxSearchCtrl") || name == wxT("wxCalendarCtrl") ||
         name == wxT("wxChoicebook") || name == wxT("wxListbook");
}

// A frame's tool bar and status bar lie outside its client area.
inline bool IsFrameBar(const wxWindow* parent, const wxWindow* child) {
  const auto* frame = dynamic_cast<const wxFrame*>(parent);
  return frame != nullptr && (child == frame->GetStatusBar() || child == frame->GetToolBar());
}

// Rectangles on the screen: the toolkit gives the pages of a notebook their
// places in the notebook's parent.
inline void CollectFaults(const wxWindow* parent, std::vector<std::string>& faults) {
  wxRect area(parent->ClientToScreen(wxPoint(0, 0)), parent->GetClientSize());
  const auto* scrolled = dynamic_cast<const wxScrollHelper*>(parent);
  if (scrolled != nullptr) {
    area = wxRect(parent->ClientToScreen(scrolled->CalcScrolledPosition(wxPoint(0, 0))), parent->GetVirtualSize());
  }
  for (const wxWindow* child : parent->GetChildren()) {
    if (child->IsTopLevel() || !child->IsShown()) continue;
    wxRect rect = child->GetScreenRect();
    // The toolkit reports a box's place on the screen below its title; its
    // place in the parent is right.
    if (dynamic_cast<const wxStaticBox*>(child) != nullptr) {
      rect = wxRect(parent->ClientToScreen(child->GetPosition()), child->GetSize());
    }
    // A frame's bars lie outside its client area, inside the frame. The
    // toolkit places a box's frame a pixel off its place: a pixel over is
    // no fault.
    const wxRect inside = IsFrameBar(parent, child) ? parent->GetScreenRect() : area;
    if (!wxRect(inside).Inflate(2).Contains(rect) && rect.width > 0 && rect.height > 0) {
      const wxPoint origin = inside.GetPosition();
      faults.push_back(Describe(child) + " at " + Text(wxRect(rect.GetPosition() - origin, rect.GetSize())) +
                       " lies outside " + Describe(parent) + " " + Text(wxRect(wxPoint(0, 0), inside.GetSize())));
    }
    const std::string cut = CutText(child);
    if (!cut.empty()) faults.push_back(Describe(child) + ": " + cut);
    if (!IsComposite(child)) CollectFaults(child, faults);
  }
}

}  // namespace detail

// The controls the keyboard stops on below the window, in tab order: shown,
// enabled and taking the focus themselves (a panel that hands the focus to
// a child is no stop). A grid, a list or a tool bar is one stop, whose
// parts the arrow keys reach (a tool bar's controls are the toolkit's one
// stop between Tabs).
inline bool IsOneStop(const wxWindow* window) {
  return detail::IsComposite(window) || dynamic_cast<const wxToolBar*>(window) != nullptr;
}

inline bool TakesFocus(const wxWindow* window) {
  return window->IsEnabled() && window->AcceptsFocus() && window->AcceptsFocusFromKeyboard();
}

// The window or a shown window below it takes the focus.
inline bool HoldsFocusTaker(const wxWindow* window) {
  if (TakesFocus(window)) return true;
  for (const wxWindow* child : window->GetChildren()) {
    if (!child->IsTopLevel() && child->IsShownOnScreen() && HoldsFocusTaker(child)) return true;
  }
  return false;
}

inline void KeyboardStops(wxWindow* parent, std::vector<wxWindow*>& stops) {
  for (wxWindow* child : parent->GetChildren()) {
    if (child->IsTopLevel() || !child->IsShownOnScreen()) continue;
    if (IsOneStop(child)) {
      if (HoldsFocusTaker(child)) stops.push_back(child);
      continue;
    }
    const size_t before = stops.size();
    KeyboardStops(child, stops);
    // A bare panel without a control in it claims the focus for itself, but
    // the toolkit's traversal passes it by: no stop.
    const wxString kind = child->GetClassInfo()->GetClassName();
    const bool bare = kind.StartsWith(wxT("wx")) && (child->IsKindOf(wxCLASSINFO(wxPanel)) || kind == wxT("wxWindow"));
    if (stops.size() == before && !bare && TakesFocus(child)) stops.push_back(child);
  }
}

// Every fault of the shown window and its shown children, one line each.
inline std::vector<std::string> WholeWindowFaults(const wxWindow* window) {
  std::vector<std::string> faults;
  if (window == nullptr || !window->IsShown()) return faults;
  detail::CollectFaults(window, faults);
  return faults;
}

}  // namespace qvtest
