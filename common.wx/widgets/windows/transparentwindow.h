#pragma once
// See-through backgrounds of the library's own windows. GTK lets a window
// with a window of its own show its parent only on a compositing display;
// elsewhere the window system paints the theme's background under such a
// window, which matches a plain parent.

#include <wx/gdicmn.h>
#include <wx/string.h>

#include <functional>

class wxDC;
class wxWindow;

namespace qvx {

// Called before the window is created (the display is asked through the
// created parent): a transparent background style where the display
// supports it (true), else the paint style (false), under which the window
// paints everything itself.
bool RequestTransparentBackground(wxWindow* window, wxWindow* parent);

// Creates an owner-drawn window under the parent (none: false, nothing
// done): see-through (RequestTransparentBackground) when the style holds
// wxTRANSPARENT_WINDOW, which *transparent tells, else in the paint style.
// False when the toolkit did not create it.
bool CreateOwnerDrawnWindow(wxWindow* window, wxWindow* parent, const wxPoint& pos, const wxSize& size, long style,
                            const wxString& name, bool* transparent);

// The paint handler of such a window: draws the client area through `draw`,
// straight onto the window where it is see-through (what lies under it must
// show), through a buffer otherwise, so that it does not flicker.
void PaintOwnerDrawnWindow(wxWindow* window, bool transparent,
                           const std::function<void(wxDC& dc, const wxSize& size)>& draw);

}  // namespace qvx
