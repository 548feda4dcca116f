#pragma once
// ControlItemSetpointController ("ItemSetpointController"): the setpoint
// item with a third row of "start" and "stop" buttons that write the
// parameter's run flag "spc is started"; the setpoint rules are those of the
// PC setpoint item.

#include "controls/manual/controlitempcsetpoint.h"

class ControlItemSetpointController : public SetpointItemBase {
 public:
  ControlItemSetpointController(const qvx::PropertyMap& attributes, InverterDocument* document, wxWindow* parent,
                                wxWindowID id, const wxPoint& pos, const wxSize& size, long style,
                                const wxString& name);

 protected:
  bool& ErrorGuard() const override;

  wxDECLARE_ABSTRACT_CLASS(ControlItemSetpointController);
};
