#pragma once
// Settings of the window system's toolkit that must be made before it starts.

namespace qv::platform {

// Scroll bars that always show where a window scrolls. The toolkit's default
// on Linux shows them only while the pointer moves over the window, so a page
// wider than its pane gives no sign of what lies beyond its edge. A choice
// the user made in the environment (GTK_OVERLAY_SCROLLING) is kept. Call it
// before the toolkit starts.
void UseVisibleScrollBars();

}  // namespace qv::platform
