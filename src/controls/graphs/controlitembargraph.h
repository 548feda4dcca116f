#pragma once
// ControlItemBarGraph ("BarGraph"): the bound parameter's "value" as a bar
// whose full scale is the "value" of the parameter "maxValueID", with the
// value and its unit as the bar's text; drawn by qvx::BarGraphControl.

#include "controls/items/controlitem.h"

namespace qvx {
class BarGraphControl;
}

// The bar for a value and a full scale: value x 10000 / full, truncated
// toward zero and kept within the int range; 0 when not finite.
int ComputeBarValue(double value, double fullScale);
// The point size of a rescaled font: base x factor + 0.5 truncated, never
// below 70 % of the base.
int RescaledPointSize(int basePointSize, double size, double factor);

class ControlItemBarGraph : public ControlItem {
 public:
  ControlItemBarGraph(const qvx::PropertyMap& attributes, InverterDocument* document, wxWindow* parent,
                      wxWindowID id, const wxPoint& pos, const wxSize& size, long style, const wxString& name);

  bool AcceptsFocus() const override { return false; }
  void Rescale(double factor, int originX, int originY) override;
  void UpdateDisplay();

  qvx::BarGraphControl* GetBarControl() const { return bar_; }
  uint32_t GetFullScaleId() const { return fullScaleId_; }

 private:
  void OnParameterChanged(wxCommandEvent& event);
  void OnParameterNotified(wxCommandEvent& event);

  qvx::BarGraphControl* bar_ = nullptr;
  uint32_t fullScaleId_ = 0;
  int basePointSize_ = 0;

  wxDECLARE_ABSTRACT_CLASS(ControlItemBarGraph);
};
