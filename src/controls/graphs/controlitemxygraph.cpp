/*
 * Turns up to four formula texts into curves by evaluating each one at evenly spaced x values. The
 * constructor reads the interval and sample count, creates the graph, compiles the formulas and
 * registers the item as listener for what they read. A change event then goes through
 * OnParameterChanged to Recompute, which clears all points and fills the curves anew. The graph
 * must be attached and the formulas parsed before the first Recompute, since that returns at once
 * without a graph.
 */
#include "controls/graphs/controlitemxygraph.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "controls/controltexts.h"
#include "documents/inverterdocument.h"
#include "model/parameterkeys.h"
#include "qv/numbers/numbertext.h"
#include "model/parametercalcvar.h"
#include "widgets/graphs/xygraph.h"

wxIMPLEMENT_ABSTRACT_CLASS(ControlItemXYGraph, GraphItemBase);

namespace {

namespace pkey = qvx::pkey;

const wxString kParameterPrefix = wxS("parameter:");

// 8-bit text for the calculator: characters outside ASCII become "_".
std::string ToAscii(const wxString& text) {
  // Gives one byte for each character, so a foreign character stays visible as "_" and makes a
  // number such as "12é" fail to parse instead of passing as 12.
  std::string out;
  out.reserve(text.length());
  for (wxUniChar c : text) out.push_back(c.GetValue() < 128 ? static_cast<char>(c.GetValue()) : '_');
  return out;
}

}  // namespace

bool ParseParameterId(const wxString& text, uint32_t* id) {
  const std::string digits = ToAscii(text);
  // A digit first: strtoul also takes blanks and a sign, and
  // "-18446744073709551615" wraps to 1.
  if (digits.empty() || digits[0] < '0' || digits[0] > '9') return false;
  char* end = nullptr;
  const unsigned long value = std::strtoul(digits.c_str(), &end, 0);
  // The whole text must be consumed: "12a" stops at "a", and "08" stops at "8" because the leading
  // 0 selects octal, so both are refused.
  if (end == digits.c_str() || *end != 0 || value > 0xFFFFFFFFul) return false;
  *id = static_cast<uint32_t>(value);
  return true;
}

ControlItemXYGraph::ControlItemXYGraph(const qvx::PropertyMap& attributes, InverterDocument* document,
                                       wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size,
                                       long style, const wxString& name)
    : GraphItemBase(attributes, document, parent, id, pos, size, style, name) {
  if (!document) {
    SetErrorText(ControlTexts::NoDocument.GetText());
    return;
  }
  qv::CLocaleGuard cLocale;
  const qvx::PropertyMap& props = GetProperties();
  auto* graph = new qvx::XYGraphControl(this, wxString(), wxPoint(0, 0), GetClientSize(), GraphStyle(),
                                        wxS("XYGraphControl"));
  // The default 0 leaves the curves empty, because Recompute needs at least two samples.
  samples_ = std::min(props.GetULong(wxS("samples"), 0), kMaxPoints);
  xmin_ = props.GetDouble(wxS("xmin"), 0.0);
  xmax_ = props.GetDouble(wxS("xmax"), 1.0);
  ymin_ = props.GetDouble(wxS("ymin"), 0.0);
  const wxString ymaxText = props.GetText(wxS("ymax"), wxString());
  if (ymaxText.StartsWith(kParameterPrefix)) {
    uint32_t parameter = 0;
    if (!ParseParameterId(ymaxText.Mid(kParameterPrefix.length()), &parameter) ||
        !document->HasParameter(parameter)) {
      SetErrorText(ControlTexts::InvalidAttribute.Format(wxS("XYGraph"), wxS("ymax"), ymaxText));
      return;
    }
    // A nonzero id makes Recompute read the top of the y axis again on each run; 0 stands for a
    // fixed top.
    ymaxId_ = parameter;
    ymax_ = document->GetParameterPropertyDouble(parameter, pkey::kValue, 0.0);
  } else {
    ymax_ = props.GetDouble(wxS("ymax"), 1.0);
  }
  AttachGraph(graph);
  graph->SetCurveCapacity(samples_);
  graph->SetGridDivisions(static_cast<int>(std::min(props.GetULong(wxS("divcount"), 10), 1000u)));
  graph->SetMarkLastPoint(false);
  qvx::ParameterObjectRPNCalcVar* variables = document->GetIndexedIdTable();
  for (int k = 0; k < 4; ++k) {
    const std::string text = ToAscii(props.GetText(wxString::Format(wxS("formula%d"), k + 1), wxString()));
    // A formula that does not compile is not reported: its curve shows
    // what the calculator makes of it.
    formulas_[k].Parse(text.c_str(), variables);
    hasFormula_[k] = !formulas_[k].IsEmpty();
    document->AddListenersByIndex(this, formulas_[k]);
  }
  for (int k = 0; k < 4; ++k) graph->SetRange(k, xmin_, ymin_, xmax_, ymax_);
  Bind(wxEVT_COMMAND_ENTER, &ControlItemXYGraph::OnParameterChanged, this, kListenerId);
  Recompute();
  MarkCreated();
}

void ControlItemXYGraph::Recompute() {
  InverterDocument* document = GetDocument();
  qvx::XYGraphControl* graph = GetGraph();
  // With one sample the step below would divide by zero, and with none the unsigned samples_ - 1
  // would wrap around.
  if (!document || !graph || samples_ < 2) return;
  graph->ClearCurves();
  if (ymaxId_ != 0) {
    ymax_ = document->GetParameterPropertyDouble(ymaxId_, pkey::kValue, 0.0);
    for (int k = 0; k < 4; ++k) graph->SetRange(k, xmin_, ymin_, xmax_, ymax_);
  }
  qvx::ParameterObjectRPNCalcVar* variables = document->GetIndexedIdTable();
  // Both ends of the interval are sampled: 0 to 1 with 5 samples gives a step of 0.25 and x = 0,
  // 0.25, 0.5, 0.75, 1.
  const double dx = (xmax_ - xmin_) / (samples_ - 1);
  for (uint32_t i = 0; i < samples_; ++i) {
    // Multiplying by the index keeps rounding errors from adding up over many samples.
    const double x = xmin_ + i * dx;
    for (int k = 0; k < 4; ++k) {
      formulas_[k].SetInput(x);
      if (hasFormula_[k]) graph->AddPoint(k, x, formulas_[k].Evaluate(variables, nullptr));
    }
  }
  RedrawGraph();
}

void ControlItemXYGraph::OnParameterChanged(wxCommandEvent&) { Recompute(); }
