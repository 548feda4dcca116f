#pragma once
// The oscilloscope library's windows for the application: the device-side
// diagram as a centre pane, the device-side control panels of the task bar
// and the device-side scope menu. Called once at start-up, before the first
// window.

namespace app {
struct WindowFactories;
}

void RegisterScopeWindows(app::WindowFactories& factories);
