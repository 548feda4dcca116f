#pragma once
// Registers the status windows with the application: the five task frames,
// the four centre panels, the two confirmations, and the plain rows that
// stand in for control items until that library is registered.

namespace app {
struct WindowFactories;
}

void RegisterStatusWindows(app::WindowFactories& factories);
