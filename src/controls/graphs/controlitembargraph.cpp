/*
 * Shows a parameter as a bar relative to a second parameter that supplies the full scale. The
 * constructor builds and styles the child control, draws once through UpdateDisplay and then
 * listens to both parameters under one id, so a change of either recomputes bar and text.
 * UpdateDisplay reads its inputs afresh from the document each time and keeps no copy of them.
 * Without a document or parameter the constructor stops early and bar_ stays null, which
 * UpdateDisplay and Rescale check for.
 */
#include "controls/graphs/controlitembargraph.h"

#include <cmath>

#include "documents/inverterdocument.h"
#include "model/parameterkeys.h"
#include "qvx/values/qvxformat.h"
#include "widgets/graphs/bargraph.h"

// Gives the class wxWidgets run-time type information with ControlItem as its base. Abstract means
// that it cannot be created by class name, which suits a constructor that needs arguments.
wxIMPLEMENT_ABSTRACT_CLASS(ControlItemBarGraph, ControlItem);

namespace {

namespace key = ControlItemKeys;
namespace pkey = qvx::pkey;

constexpr int kChangedId = 6001;
constexpr int kNotifiedId = 6002;
constexpr int kRange = 10000;

wxSize ItemSize(const qvx::PropertyMap& a, const wxSize& size) {
  return qvx::GetSizeFromProperties(a, size, key::kWidth, key::kHeight);
}
wxPoint ItemPosition(const qvx::PropertyMap& a, const wxPoint& pos) {
  return qvx::GetPointFromProperties(a, pos, key::kX, key::kY);
}

}  // namespace

// A value of 25 on a full scale of 200 gives 1250, and -25 gives -1250. Values beyond the full
// scale are not cut to kRange: 300 on 200 gives 15000.
int ComputeBarValue(double value, double fullScale) {
  const double bar = value * kRange / fullScale;
  // A full scale of 0 leads to infinity or NaN, and both end here.
  if (!std::isfinite(bar)) return 0;
  // Converting a double outside the int range is undefined behaviour in C++, so both ends are
  // caught before the cast.
  if (bar >= 2147483647.0) return 2147483647;
  if (bar <= -2147483648.0) return -2147483647 - 1;
  return static_cast<int>(bar);
}

// Base and size 10 with factor 1.5 give 15.5 and so 15. With factor 0.5 the 5.5 counts as 5, and
// the floor of 7 wins. The floor is truncated too: a base of 9 has 6.3 and yields 6.
int RescaledPointSize(int basePointSize, double size, double factor) {
  const double scaled = size * factor + 0.5;
  const double floor = basePointSize * 0.7;
  const double chosen = floor > static_cast<int>(scaled) ? floor : scaled;
  return static_cast<int>(chosen);
}

ControlItemBarGraph::ControlItemBarGraph(const qvx::PropertyMap& attributes, InverterDocument* document,
                                         wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size,
                                         long style, const wxString& name)
    : ControlItem(attributes, document, parent, id, ItemPosition(attributes, pos), ItemSize(attributes, size), style,
                  name) {
  basePointSize_ = GetFont().GetPointSize();
  if (!HasDocumentAndParameter()) return;
  const qvx::PropertyMap& a = GetProperties();
  fullScaleId_ = a.GetULong(wxS("maxValueID"), 0);
  bar_ = new qvx::BarGraphControl(this, wxString(), wxPoint(0, 0), GetSize(),
                                  IsTransparent() ? wxTRANSPARENT_WINDOW : 0, wxS("BarGraphControl"));
  bar_->SetBarBorderWidth(a.GetLong(wxS("barBorderWidth"), 15), false);
  bar_->SetBarColour(a.GetColour(wxS("colorBarGraph"), wxColour(0, 0, 255)), false);
  bar_->SetBorderHeight(a.GetLong(wxS("borderHeight"), 15), false);
  bar_->SetCenterGapHeight(a.GetLong(wxS("centerGapHeight"), 15), false);
  bar_->SetTextBorderWidth(a.GetLong(wxS("textBorderWidth"), 15), false);
  bar_->SetTextColour(a.GetColour(wxS("colorText"), *wxBLACK), false);
  bar_->SetTextAlignment(wxALIGN_CENTRE_HORIZONTAL, false);
  // Has to be the same constant that ComputeBarValue multiplies by, so that a value equal to the
  // full scale reaches the end of the range.
  bar_->SetRange(kRange, false);
  bar_->SetValue(0, false);
  if (!IsTransparent()) bar_->SetBackgroundColour(GetBackgroundColour());
  Bind(wxEVT_COMMAND_ENTER, &ControlItemBarGraph::OnParameterChanged, this, kChangedId);
  Bind(wxEVT_COMMAND_ENTER, &ControlItemBarGraph::OnParameterNotified, this, kNotifiedId);
  UpdateDisplay();
  Listen(kChangedId, fullScaleId_);
  Listen(kChangedId, GetParameterId());
  MarkCreated();
}

void ControlItemBarGraph::UpdateDisplay() {
  InverterDocument* document = GetDocument();
  if (!document || !bar_) return;
  const uint32_t id = GetParameterId();
  // With both fallbacks in use, 50 on 100, the bar gets 5000, half of its range.
  const double full = document->GetParameterPropertyDouble(fullScaleId_, pkey::kValue, 100.0);
  const double value = document->GetParameterPropertyDouble(id, pkey::kValue, 50.0);
  const int precision = document->GetParameterPropertyInt(id, pkey::kPrec, -1);
  const int width = document->GetParameterPropertyInt(id, wxS("display double width"), -1);
  const wxString unit = document->GetParameterUnitText(id, pkey::kValue);
  bar_->SetValue(ComputeBarValue(value, full), false);
  bar_->SetLabel(qvx::FormatDoubleFixed(precision, width, unit, wxS(" "), wxString(), value), true);
}

void ControlItemBarGraph::OnParameterChanged(wxCommandEvent&) { UpdateDisplay(); }

void ControlItemBarGraph::OnParameterNotified(wxCommandEvent& event) {
  InverterDocument* document = GetDocument();
  const uint32_t id = static_cast<uint32_t>(event.GetInt());
  if (document && document->IsParameterPropertyModified(id, pkey::kValue)) return;
  UpdateDisplay();
}

void ControlItemBarGraph::Rescale(double factor, int originX, int originY) {
  // The base class goes first, because GetSize below has to return the rescaled size.
  ControlItem::Rescale(factor, originX, originY);
  if (!bar_) return;
  wxFont font = bar_->GetFont();
  // Starts from the size noted in the constructor and not from the current font, so rounding does
  // not add up over repeated calls: factor 2 and then 1 lead from 10 to 20 and back to 10.
  font.SetPointSize(RescaledPointSize(basePointSize_, basePointSize_, factor));
  bar_->SetFont(font);
  bar_->SetSize(GetSize());
  bar_->Move(0, 0);
}
