#include "commissioning/commissioningwindows.h"

#include "app/windowfactories.h"
#include "commissioning/selfcommissioning/selfcommissioning.h"

void RegisterCommissioningWindows(app::WindowFactories& factories) {
  // Self-commissioning wizard.
  factories.selfCommissioning = [](InverterDocument* document, wxWindow* parent) {
    return SelfCommissioning::Execute(document, parent) ? wxID_OK : wxID_CANCEL;
  };

  // Developer frame and pane.

  // Simulation pane.

  // Amortisation dialog.
  (void)factories;
}
