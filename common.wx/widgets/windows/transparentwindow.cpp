/*
 * Pairs a window's background style, chosen before creation, with a matching way to paint it. The
 * caller keeps the flag that CreateOwnerDrawnWindow sets and passes it to PaintOwnerDrawnWindow.
 */
#include "widgets/windows/transparentwindow.h"

#include <wx/dcbuffer.h>
#include <wx/dcclient.h>
#include <wx/window.h>

namespace qvx {

bool RequestTransparentBackground(wxWindow* window, wxWindow* parent) {
  if (parent != nullptr && parent->IsTransparentBackgroundSupported()) {
    window->SetBackgroundStyle(wxBG_STYLE_TRANSPARENT);
    return true;
  }
  window->SetBackgroundStyle(wxBG_STYLE_PAINT);
  return false;
}

bool CreateOwnerDrawnWindow(wxWindow* window, wxWindow* parent, const wxPoint& pos, const wxSize& size, long style,
                            const wxString& name, bool* transparent) {
  if (parent == nullptr) return false;
  *transparent = (style & wxTRANSPARENT_WINDOW) != 0;
  if (*transparent) {
    // The result is not used: the flag follows the style bit alone, so painting stays unbuffered
    // even where the paint style was chosen instead.
    RequestTransparentBackground(window, parent);
  } else {
    window->SetBackgroundStyle(wxBG_STYLE_PAINT);
  }
  return window->Create(parent, wxID_ANY, pos, size, style, name);
}

void PaintOwnerDrawnWindow(wxWindow* window, bool transparent,
                           const std::function<void(wxDC& dc, const wxSize& size)>& draw) {
  if (transparent) {
    wxPaintDC dc(window);
    draw(dc, window->GetClientSize());
  } else {
    // The buffered DC requires the paint background style, which creation set for this case.
    wxAutoBufferedPaintDC dc(window);
    draw(dc, window->GetClientSize());
  }
}

}  // namespace qvx
