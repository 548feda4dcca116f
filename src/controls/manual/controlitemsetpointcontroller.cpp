/*
 * Derives the controller item from the setpoint item base by passing true as its last constructor
 * argument. All instances hand out the same file-level error flag, so an error box opened for one
 * of them holds back those of the others.
 */
#include "controls/manual/controlitemsetpointcontroller.h"

wxIMPLEMENT_ABSTRACT_CLASS(ControlItemSetpointController, SetpointItemBase);

namespace {

bool controllerErrorOpen = false;

}  // namespace

ControlItemSetpointController::ControlItemSetpointController(const qvx::PropertyMap& attributes,
                                                             InverterDocument* document, wxWindow* parent,
                                                             wxWindowID id, const wxPoint& pos, const wxSize& size,
                                                             long style, const wxString& name)
    : SetpointItemBase(attributes, document, parent, id, pos, size, style, name, true) {}

bool& ControlItemSetpointController::ErrorGuard() const { return controllerErrorOpen; }
