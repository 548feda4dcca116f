#pragma once
// Registers the commissioning, simulation and developer windows with the
// application: the self-commissioning wizard, the developer frame and pane,
// the simulation pane and the amortisation dialog.

namespace app {
struct WindowFactories;
}

void RegisterCommissioningWindows(app::WindowFactories& factories);
