/*
 * Turns GTK's overlay scrolling off unless the environment already sets the variable.
 */
#include "platform/toolkit.h"

#include <cstdlib>

namespace qv::platform {

void UseVisibleScrollBars() { ::setenv("GTK_OVERLAY_SCROLLING", "0", 0); }

}  // namespace qv::platform
