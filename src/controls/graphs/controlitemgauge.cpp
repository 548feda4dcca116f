/*
 * Shows a parameter on a round meter and follows both its value and the connection state.
 * BuildGaugeProperties collects label, unit, limits and colours in a map, which the constructor
 * uses to create the meter and OnConnectionChanged uses to refresh it. The value is not part of
 * that map, so UpdateValue has to follow each time. A plain value change takes the short path
 * through UpdateValue, while a changed scale or connection rebuilds the map.
 */
#include "controls/graphs/controlitemgauge.h"

#include "controls/graphs/controlitembargraph.h"
#include "documents/inverterdocument.h"
#include "model/parameterkeys.h"
#include "widgets/indicators/circulargauge.h"

wxIMPLEMENT_ABSTRACT_CLASS(ControlItemGauge, ControlItem);

namespace {

namespace key = ControlItemKeys;
namespace pkey = qvx::pkey;

constexpr int kChangedId = 6001;
constexpr int kConnectionId = 6002;

// Puts red in the lowest byte, then green, then blue: (255, 0, 0) becomes 255 and (0, 0, 128)
// becomes 0x800000. The shift binds tighter than the bitwise or, so no brackets are needed.
uint32_t Packed(const wxColour& c) {
  return static_cast<uint32_t>(c.Red()) | static_cast<uint32_t>(c.Green()) << 8 |
         static_cast<uint32_t>(c.Blue()) << 16;
}

}  // namespace

ControlItemGauge::ControlItemGauge(const qvx::PropertyMap& attributes, InverterDocument* document,
                                   wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size,
                                   long style, const wxString& name)
    : ControlItem(attributes, document, parent, id, qvx::GetScaledPointFromProperties(attributes, pos),
                  qvx::GetScaledSizeFromProperties(attributes, size), style | wxTRANSPARENT_WINDOW, name) {
  basePointSize_ = GetFont().GetPointSize();
  // Leaves before the listeners are set up, so meter_ stays null and the methods that use it test
  // for that.
  if (!HasDocumentAndParameter()) return;
  qvx::PropertyMap map;
  BuildGaugeProperties(map);
  meter_ = new qvx::CircularMeter(map, this, wxPoint(0, 0), GetSize());
  UpdateValue();
  Bind(wxEVT_COMMAND_ENTER, &ControlItemGauge::OnParameterChanged, this, kChangedId);
  Bind(wxEVT_COMMAND_ENTER, &ControlItemGauge::OnConnectionChanged, this, kConnectionId);
  Listen(kChangedId, GetParameterId());
  Listen(kConnectionId, InverterDocument::kIdConnectionState);
  MarkCreated();
}

void ControlItemGauge::BuildGaugeProperties(qvx::PropertyMap& map) {
  InverterDocument* document = GetDocument();
  if (!document) return;
  const uint32_t id = GetParameterId();
  map.Set(pkey::kLabel, TextValue(document->GetParameterLabel(id)), qvx::kSetAssign);
  map.Set(pkey::kUnit, TextValue(document->GetParameterUnitText(id, pkey::kValue)), qvx::kSetAssign);
  map.Set(pkey::kPrec, document->GetParameterProperty(id, pkey::kPrec, qv::TypedValue()), qvx::kSetAssign);
  // For an unknown parameter the map ends with label, unit and precision; limits and colours are
  // not set.
  if (!document->HasParameter(id)) {
    SetUnknownParameterError();
    return;
  }
  // The parameter's own scale is remembered before attributes can replace the limits, because
  // OnParameterChanged compares against the parameter and not against what the meter shows.
  scaleLow_ = document->GetParameterPropertyDouble(id, pkey::kScaleLo, 0.0);
  scaleHigh_ = document->GetParameterPropertyDouble(id, pkey::kScaleHi, 0.0);
  map.Set(pkey::kLimitLo, qv::TypedValue(scaleLow_), qvx::kSetAssign);
  map.Set(pkey::kLimitHi, qv::TypedValue(scaleHigh_), qvx::kSetAssign);
  // Runs after the limits were set from the scale, so that the item's own limits take precedence.
  // With a scale of 0 to 50 and a limit_hi of 60, the meter goes from 0 to 60.
  map.SetFrom(pkey::kLimitLo, GetProperties(), qvx::kSetConvert);
  map.SetFrom(pkey::kLimitHi, GetProperties(), qvx::kSetConvert);
  const bool connected = document->IsDeviceConnected();
  const wxColour grey(192, 192, 192);
  const wxColour value = GetProperties().GetColour(wxS("color"), wxColour(0, 0, 128));
  map.Set(wxS("color pointer"), qv::TypedValue(Packed(connected ? wxColour(255, 0, 0) : grey)), qvx::kSetAssign);
  map.Set(wxS("color label"), qv::TypedValue(Packed(wxColour(96, 96, 96))), qvx::kSetAssign);
  map.Set(wxS("color value"), qv::TypedValue(Packed(connected ? value : grey)), qvx::kSetAssign);
  // The default of -1 keeps a limit that cannot be read from passing as 0, so the end angle is set
  // just for a scale that really starts at zero.
  if (map.GetDoubleStrict(pkey::kLimitLo, -1.0) == 0.0) {
    map.Set(wxS("end angle"), qv::TypedValue(90.0), qvx::kSetAssign);
  }
  map.Set(wxS("show extra unit"), qv::TypedValue(true), qvx::kSetAssign);
}

void ControlItemGauge::UpdateValue() {
  InverterDocument* document = GetDocument();
  if (!meter_ || !document) return;
  meter_->SetValue(document->GetParameterPropertyDouble(GetParameterId(), pkey::kValue, 0.0));
}

void ControlItemGauge::OnParameterChanged(wxCommandEvent& event) {
  InverterDocument* document = GetDocument();
  if (!document) return;
  const uint32_t id = GetParameterId();
  const double lo = document->GetParameterPropertyDouble(id, pkey::kScaleLo, 0.0);
  const double hi = document->GetParameterPropertyDouble(id, pkey::kScaleHi, 0.0);
  // NaN compares unequal, so a scale that is no number rebuilds too.
  if (!(lo == scaleLow_) || !(hi == scaleHigh_)) {
    // Passes the event on, since the handler reads the parameter id from it. The rebuild also
    // stores the new scale, so the next plain value change takes the short path again.
    OnConnectionChanged(event);
  } else {
    UpdateValue();
  }
}

void ControlItemGauge::OnConnectionChanged(wxCommandEvent& event) {
  InverterDocument* document = GetDocument();
  if (!meter_ || !document) return;
  // While the value of the parameter named in the event counts as modified, the meter is left as
  // it is. The remembered scale then stays old too, so a later parameter event finds the
  // difference again.
  if (document->IsParameterPropertyModified(static_cast<uint32_t>(event.GetInt()), pkey::kValue)) return;
  qvx::PropertyMap map;
  BuildGaugeProperties(map);
  meter_->SetProperties(map);
  UpdateValue();
}

void ControlItemGauge::Rescale(double factor, int originX, int originY) {
  ControlItem::Rescale(factor, originX, originY);
  if (!meter_) return;
  const int size = GetProperties().GetLong(wxS("fontsize"), basePointSize_);
  wxFont font = meter_->GetFont();
  // The text is a fifth larger than the font size: 10 at factor 1 gives 12.5 and so 12. The lower
  // bound still comes from basePointSize_, not from the fontsize attribute.
  font.SetPointSize(RescaledPointSize(basePointSize_, size * 1.2, factor));
  font.SetWeight(wxFONTWEIGHT_BOLD);
  meter_->SetFont(font);
  meter_->SetSize(GetSize());
  meter_->Move(0, 0);
}
