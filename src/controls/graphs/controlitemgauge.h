#pragma once
// ControlItemGauge ("Gauge"): a round pointer instrument (qvx::CircularMeter)
// showing the bound parameter's "value" on the scale of its "scale_lo" and
// "scale_hi" (or the item's own "limit_lo"/"limit_hi"), with label and unit;
// pointer and value turn light grey while the drive is not connected.

#include "controls/items/controlitem.h"

namespace qvx {
class CircularMeter;
}

class ControlItemGauge : public ControlItem {
 public:
  ControlItemGauge(const qvx::PropertyMap& attributes, InverterDocument* document, wxWindow* parent, wxWindowID id,
                   const wxPoint& pos, const wxSize& size, long style, const wxString& name);

  bool AcceptsFocus() const override { return false; }
  void Rescale(double factor, int originX, int originY) override;

  // Fills the meter's map from the parameter, the attributes and the
  // connection state.
  void BuildGaugeProperties(qvx::PropertyMap& map);
  void UpdateValue();
  qvx::CircularMeter* GetMeter() const { return meter_; }

 private:
  void OnParameterChanged(wxCommandEvent& event);
  void OnConnectionChanged(wxCommandEvent& event);

  qvx::CircularMeter* meter_ = nullptr;
  int basePointSize_ = 0;
  double scaleLow_ = 0;
  double scaleHigh_ = 0;

  wxDECLARE_ABSTRACT_CLASS(ControlItemGauge);
};
