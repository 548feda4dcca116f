/*
 * Supplies what owner-drawn value fields share: state setters that repaint, two size queries that
 * fold in the subclass's GetTextWidth, and LeaveByKey, which posts the subclass's event and hands
 * the focus on.
 */
#include "widgets/values/valuefield.h"

#include <wx/settings.h>

#include <algorithm>

#include "widgets/values/valuecontrolsupport.h"

namespace qvx {

wxIMPLEMENT_ABSTRACT_CLASS(ValueFieldCtrl, wxControl);

ValueFieldCtrl::ValueFieldCtrl() : disabledText_(wxSystemSettings::GetColour(wxSYS_COLOUR_GRAYTEXT)) {}

void ValueFieldCtrl::SetReadOnly(bool readOnly) {
  readOnly_ = readOnly;
  Refresh();
}

void ValueFieldCtrl::SetDisabledBackgroundColour(const wxColour& colour) {
  disabledBackground_ = colour;
  Refresh();
}

bool ValueFieldCtrl::Enable(bool enable) {
  const bool changed = wxControl::Enable(enable);
  if (changed) Refresh();
  return changed;
}

wxSize ValueFieldCtrl::GetMinSize() const {
  wxSize least = wxControl::GetMinSize();
  // An unset width stays unset, so that sizers take the best size, which already counts the text.
  // A set width of 80 with a text of 120 gives 120.
  if (least.x != wxDefaultCoord) least.x = std::max(least.x, GetTextWidth());
  return least;
}

wxSize ValueFieldCtrl::DoGetBestSize() const {
  int height = 0;
  GetTextExtent(wxT("MMMMMM"), nullptr, &height);
  return wxSize(std::max(100, GetTextWidth()), height + 10);
}

bool ValueFieldCtrl::LeaveByKey(int code, const wxKeyEvent& event, wxEventType entered) {
  switch (code) {
    case WXK_RETURN:
    case WXK_NUMPAD_ENTER:
      // Posted before the focus move is queued below; a read-only field skips the event but still
      // gives up the focus.
      if (!readOnly_) PostEvent(entered);
      break;
    case WXK_TAB:
    case WXK_UP:
    case WXK_DOWN:
      break;
    default:
      return false;
  }
  PostNavigationKeyForValueControl(this, event);
  return true;
}

}  // namespace qvx
