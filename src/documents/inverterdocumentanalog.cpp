// The analog input type rule: when the type parameter of one of the three
// analog inputs changes, the input's manual-control value, its companion
// and its actual value take the limits, unit, precision and scaling of a
// current (0-20 mA) or voltage (-10/0-10 V) input; and whether any value of
// group 13 is under manual override.

#include "documents/inverterdocument.h"
#include "model/parameterkeys.h"

namespace pkey = qvx::pkey;

namespace {

struct AnalogInputIds {
  uint32_t type;       // the type parameter: 2 current, anything else voltage
  uint32_t input;      // the manual-control value (group 13)
  uint32_t companion;  // group 9
  uint32_t actual;     // group 6
};

constexpr AnalogInputIds kAnalogInputs[] = {
    {0x20019, 0xD0001, 0x90001, 0x60090},
    {0x20022, 0xD0002, 0x90002, 0x60091},
    {0x200E7, 0xD0003, 0x90007, 0x600EB},
};

constexpr int32_t kCurrentType = 2;

}  // namespace

bool InverterDocument::ApplyAnalogInputType(uint32_t id, qvx::ParameterObjectObserver* observer) {
  const AnalogInputIds* row = nullptr;
  for (const AnalogInputIds& r : kAnalogInputs) {
    if (r.type == id) row = &r;
  }
  if (row == nullptr) return false;
  if (!vector_) return true;
  const int32_t type = static_cast<int32_t>(GetParameterPropertyDouble(id, pkey::kValue, 1.0));
  if (GetParameterPropertyInt(row->input, pkey::kAnalogInputType, 0) == type) return true;
  if (!vector_->HasObject(row->companion)) vector_->CreateObject(row->companion, observer);

  if (vector_->HasObject(row->input)) {
    if (IsManualControlConfirmed()) {
      SetParameterValue(row->input, pkey::kManualOverride, qv::TypedValue(false), true, nullptr, 0);
    }
    vector_->SetProperty(row->input, pkey::kValue, qv::TypedValue(0.0), qvx::kSetAssign, nullptr);
    vector_->SetProperty(row->input, pkey::kAnalogInputType, qv::TypedValue(type), qvx::kSetAssign, nullptr);
  }

  const bool current = type == kCurrentType;
  const wxString unit = current ? wxT("mA") : wxT("V");
  const int32_t precision = current ? 1 : 2;
  // Voltage inputs of these two board types measure 0-10 V only.
  const double low = current || IsTypeRSR() || IsTypeRSS() ? 0.0 : -10.0;
  const double high = current ? 20.0 : 10.0;
  const auto set = [&](uint32_t target, const wxString& key, const qv::TypedValue& value) {
    vector_->SetProperty(target, key, value, qvx::kSetAssign, observer);
  };
  if (vector_->HasObject(row->input)) {
    set(row->input, pkey::kLimitLo, qv::TypedValue(low));
    set(row->input, pkey::kLimitHi, qv::TypedValue(high));
    set(row->input, pkey::kUnit, TextValue(unit));
    set(row->input, pkey::kPrec, qv::TypedValue(precision));
  }
  for (uint32_t target : {row->companion, row->actual}) {
    if (!vector_->HasObject(target)) continue;
    set(target, pkey::kUnit, TextValue(unit));
    set(target, pkey::kPrec, qv::TypedValue(precision));
    set(target, pkey::kPhysSlop, qv::TypedValue(current ? 2.0 : 1.0));
    set(target, pkey::kPhysYIntercept, qv::TypedValue(0.0));
  }
  return true;
}

bool InverterDocument::IsManualControlActive() const {
  if (!vector_) return false;
  for (size_t i = 0; i < vector_->GetObjectCount(); ++i) {
    const qvx::ParameterObject* o = vector_->GetObjectAt(i);
    if (o->GetGroup() == 13 && o->GetBool(pkey::kManualOverride, false)) return true;
  }
  return false;
}
