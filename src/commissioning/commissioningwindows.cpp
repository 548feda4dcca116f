#include "commissioning/commissioningwindows.h"

#include "app/windowfactories.h"

void RegisterCommissioningWindows(app::WindowFactories& factories) {
  // Self-commissioning wizard.

  // Developer frame and pane.

  // Simulation pane.

  // Amortisation dialog.
  (void)factories;
}
