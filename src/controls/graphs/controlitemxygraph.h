#pragma once
// ControlItemXYGraph ("XYGraph"): up to four curves y = f(x) over a fixed x
// interval, computed by calculator programs whose variables are parameter
// properties of the document (x is register 0). Any change of a parameter
// a formula reads computes every curve again. The y axis may take its top
// from a parameter ("ymax" = "parameter:<id>").

#include <cstdint>
#include <memory>

#include "controls/graphs/graphitembase.h"
#include "qv/numbers/rpncalc.h"

// The id after "parameter:" in "ymax": a whole number from its first
// character on, in the base its prefix gives ("0x" hexadecimal, "0" octal),
// at most 32 bits; false otherwise.
bool ParseParameterId(const wxString& text, uint32_t* id);

class ControlItemXYGraph : public GraphItemBase {
 public:
  static constexpr int kListenerId = 6001;

  ControlItemXYGraph(const qvx::PropertyMap& attributes, InverterDocument* document, wxWindow* parent,
                     wxWindowID id, const wxPoint& pos, const wxSize& size, long style, const wxString& name);

  // Computes and redraws every curve from the document's current values.
  void Recompute();

  uint32_t GetSamples() const { return samples_; }
  double GetYMax() const { return ymax_; }

 private:
  void OnParameterChanged(wxCommandEvent& event);

  qv::RPNCalc formulas_[4];
  bool hasFormula_[4] = {false, false, false, false};
  double xmax_ = 1.0;
  double xmin_ = 0.0;
  double ymax_ = 1.0;
  double ymin_ = 0.0;
  uint32_t samples_ = 0;
  uint32_t ymaxId_ = 0;

  wxDECLARE_ABSTRACT_CLASS(ControlItemXYGraph);
};
