/*
 * Fills slots of the application's factory table with functions that create the windows of this
 * area, so the code that opens them needs only the table and not their classes. The functions
 * capture nothing and can therefore be kept and called long after registration has returned.
 */
#include "commissioning/commissioningwindows.h"

#include "app/startup/windowfactories.h"
#include "commissioning/amortisation/amortisationdialog.h"
#include "commissioning/developer/developerframe.h"
#include "commissioning/selfcommissioning/selfcommissioning.h"
#include "commissioning/simulation/simulationpanel.h"

void RegisterCommissioningWindows(app::WindowFactories& factories) {
  // Self-commissioning wizard.
  factories.selfCommissioning = [](InverterDocument* document, wxWindow* parent) {
    // Unlike the other entries this one returns no window: it runs the wizard to its end and turns
    // the result into a dialog id.
    return SelfCommissioning::Execute(document, parent) ? wxID_OK : wxID_CANCEL;
  };

  // Developer frame and pane.
  factories.taskFrames[static_cast<size_t>(app::TaskFrameKind::kDeveloper)] =
      [](InverterDocument* document, wxView* view, wxWindow* parent, const wxString& title,
         const wxString& name) -> InverterDocViewFrame* { return new DeveloperFrame(document, view, parent, title, name); };
  // The slot is chosen by the numeric value of the enumerator, so the array must have room for
  // each kind used here.
  factories.centrePanels[static_cast<size_t>(app::CentrePanelKind::kDeveloper)] =
      [](InverterDocument* document, wxWindow* parent, const wxString& name) -> MainPanel* {
    return new DeveloperMainPanel(document, parent, name);
  };

  // Simulation pane.
  factories.centrePanels[static_cast<size_t>(app::CentrePanelKind::kSimulation)] =
      [](InverterDocument* document, wxWindow* parent, const wxString& name) -> MainPanel* {
    // This constructor takes the parent before the document, the reverse of the developer panel's.
    return new SimulationMainPanel(parent, document, wxDefaultPosition, wxDefaultSize, name);
  };

  // Amortisation dialog.
  factories.amortisationDialog = [](wxWindow* parent, const wxString& title, const wxString& name) -> wxDialog* {
    return new ZULAmortisationDialog(parent, title, name);
  };
}
