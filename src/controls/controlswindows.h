#pragma once
// Registers the control panels' windows with the application: the control
// task frame and the control-item factories (by type and for a parameter),
// after registering this library's item types.

namespace app {
struct WindowFactories;
}

void RegisterControlsWindows(app::WindowFactories& factories);
