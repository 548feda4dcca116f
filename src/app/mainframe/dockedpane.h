#pragma once
// Sizing of a side pane of the main window to its content.

class wxWindow;

namespace app {

// When a docking manager manages the window and the window has a sizer:
// the pane's best and minimum size become the sizer's minimum size (wider
// by a vertical scroll bar when it is taller than the window), the layout
// is applied, and the minimum drops to 100 x 100 again so that the user can
// make the pane smaller.
void FitDockedPane(wxWindow* window);

}  // namespace app
