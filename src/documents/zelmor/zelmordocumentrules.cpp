// ZelmorDocument: the rules that keep dependent parameters in step, the
// manual-control parameters and the formula parameters.

#include <algorithm>
#include <cmath>

#include "documents/zelmor/zelmordocument.h"
#include "linktypes/spfparameterids.h"
#include "model/parameterfilter.h"
#include "model/parameterkeys.h"
#include "qv/numbers/numbercompare.h"
#include "qv/numbers/numbertext.h"

namespace pkey = qvx::pkey;

namespace {

// FLT_EPSILON and FLT_MIN, handed to qv::IsEqual in UpdateAnalogInputScaling to tell whether the
// two ends of an input range coincide, although the values compared are doubles.
constexpr double kFloatEpsilon = 1.1920928955078125e-07;
constexpr double kFloatMin = 1.1754943508222875e-38;
// Formulas may feed each other; a cascade deeper than this is a cycle.
constexpr int kMaxCascadeDepth = 16;

// The ids belonging to one analog input. A change of any of the first six, type to valueHigh,
// starts AnalogInputRule; scaled, raw1 and raw2 are what that rule writes, so they must stay out
// of FindInputRow or the rule would start itself again.
struct AnalogInput {
  uint32_t type, low, high, unitSource, valueLow, valueHigh, scaled, raw1, raw2, control;
  uint32_t boardMask;  // 0: every board type
};

const AnalogInput kInputs[] = {
    {0x20019, 0x2001A, 0x2001B, 0x20067, 0x20068, 0x20069, 0x90005, 0x90001, 0x60090, 0xD0001, 0},
    {0x20022, 0x20023, 0x20024, 0x2006A, 0x2006B, 0x2006C, 0x90006, 0x90002, 0x60091, 0xD0002, 0x1E99},
    {0x200E7, 0x200E8, 0x200E9, 0x200F5, 0x200F6, 0x200F7, 0x90009, 0x90007, 0x600EB, 0xD0003, 0x1E80},
};

// Gives the row whose inputs contain id, or -1. 0x20068 gives row 0, while 0x90005, the scaled id
// of that row, gives -1 and is found by FindScaledRow instead. Both loops count to 3, the number
// of rows in kInputs.
int FindInputRow(uint32_t id) {
  for (int row = 0; row < 3; ++row) {
    const AnalogInput& in = kInputs[row];
    if (id == in.type || id == in.low || id == in.high || id == in.unitSource || id == in.valueLow ||
        id == in.valueHigh) {
      return row;
    }
  }
  return -1;
}

int FindScaledRow(uint32_t id) {
  for (int row = 0; row < 3; ++row) {
    if (kInputs[row].scaled == id) return row;
  }
  return -1;
}

// The parameters whose change sets others.
constexpr uint32_t kSetpointMinimum = 0x20000;
constexpr uint32_t kMaximumFrequency = 0x20001;
constexpr uint32_t kDataSetSwitch = 0x2008A;
constexpr uint32_t kRatedVoltage = 0x20144;
constexpr uint32_t kRatedCurrent = 0x20146;
constexpr uint32_t kRatedPower = 0x20147;
constexpr uint32_t kRatedSpeed = 0x20149;
constexpr uint32_t kMotorKind = 0x20170;

// One of the characters the device name is joined from.
bool IsNameCharacter(uint32_t id) { return (id >= 0x20046 && id <= 0x2004F) || (id >= 0x20090 && id <= 0x20099); }

// Depth of the running cascade of change rules.
class DepthGuard {
 public:
  // Counts up before TooDeep is asked, so 16 nested levels run and the 17th is refused. The
  // destructor counts down again on the early return as well.
  explicit DepthGuard(int& depth) : depth_(depth) { ++depth_; }
  ~DepthGuard() { --depth_; }
  bool TooDeep() const { return depth_ > kMaxCascadeDepth; }

 private:
  int& depth_;
};

}  // namespace

// Goes by which object exists, so the answer depends on CreateManualControlParameters having
// chosen between the two. Without 0xD005D it is 0xD005B.
uint32_t ZelmorDocument::GetSetpointParameterId() const { return values_->HasObject(0xD005D) ? 0xD005D : 0xD005B; }

// Announces a value that a rule has just written. Whatever depends on id is brought up to date
// first, so a listener told about id already finds its dependents recomputed.
void ZelmorDocument::Follow(uint32_t id) {
  OnParameterChanged(id);
  NotifyParameterChanged(id);
}

void ZelmorDocument::UpdateAnalogInputType(uint32_t changedId, qvx::ParameterObjectObserver* observer) {
  ApplyAnalogInputType(changedId, observer);
}

// Entry point for every changed value, and re-entered through Follow and RunFormulas, which all
// share ruleDepth_. Derived texts come first, then the fixed rule, then the formulas. A cascade
// that goes too deep ends silently here.
void ZelmorDocument::OnParameterChanged(uint32_t id) {
  DepthGuard depth(ruleDepth_);
  if (depth.TooDeep()) return;
  RefreshDerivedTexts(id);
  if (IsNameCharacter(id)) {
    // While the value of id is marked modified, its dependent values are left alone; only the data
    // set switch is exempt from this. The formulas below run in either case.
    JoinDeviceName();
  } else if (id == kDataSetSwitch || !values_->IsPropertyModified(id, pkey::kValue)) {
    RunDependentValueRule(id);
  }
  RunFormulas(id, ruleDepth_);
}

void ZelmorDocument::RunDependentValueRule(uint32_t id) {
  const int row = FindInputRow(id);
  if (row >= 0) {
    // Row 0 needs no board test. An input id on a board outside the mask still ends here and does
    // not go on to the switch.
    if (row == 0 || SPF::IsInBoardTypeMask(applBoardType_, kInputs[row].boardMask)) AnalogInputRule(row);
    return;
  }
  switch (id) {
    case kSetpointMinimum: SetpointMinimumRule(); break;
    case kMaximumFrequency: MaximumFrequencyRule(); break;
    case kMotorKind: MotorKindRule(); break;
    case kRatedPower: RatedPowerRule(); break;
    case kRatedSpeed: SpeedScaleRule(); break;
    case kRatedCurrent: RatedCurrentRule(); break;
    case kRatedVoltage: RatedVoltageRule(); break;
    case kDataSetSwitch: DataSetSwitchRule(); break;
    default: break;
  }
}

// The fallback stands in for a missing value only. A stored 0 comes through as 0, which is why
// several rules test for it themselves.
double ZelmorDocument::RuleValue(uint32_t id, double fallback) const {
  return values_->GetDouble(id, pkey::kValue, fallback);
}

// Writes without an observer, so nobody hears of the change until the caller runs Follow on the
// same id.
void ZelmorDocument::SetRuleValue(uint32_t id, const wxString& key, double value) {
  values_->SetProperty(id, key, qv::TypedValue(value), qvx::kSetAssign, nullptr);
}

// Both ends are written before Follow, so no listener is told of a range with one new and one old
// end.
void ZelmorDocument::SetRuleScale(uint32_t id, double lo, double hi) {
  SetRuleValue(id, pkey::kScaleLo, lo);
  SetRuleValue(id, pkey::kScaleHi, hi);
  Follow(id);
}

// The setpoint's smallest amount either way.
void ZelmorDocument::SetpointMinimumRule() {
  const uint32_t p = GetSetpointParameterId();
  const double v = RuleValue(kSetpointMinimum, 0.0);
  SetRuleValue(p, pkey::kMinValueNeg, -v);
  SetRuleValue(p, pkey::kMinValuePos, v);
  Follow(p);
}

// The setpoint's limits (0: 50) with its value kept inside them and sent,
// and the same range for 0x60049.
void ZelmorDocument::MaximumFrequencyRule() {
  double m = RuleValue(kMaximumFrequency, 50.0);
  // A missing value and a stored 0 both end up as 50, so the limits never collapse to an empty
  // range.
  if (m == 0.0) m = 50.0;
  const uint32_t p = GetSetpointParameterId();
  SetRuleValue(p, pkey::kLimitLo, -m);
  SetRuleValue(p, pkey::kLimitHi, m);
  double current = values_->GetDouble(p, pkey::kValue, 0.0);
  // With a maximum of 50, a setpoint of -60 becomes -50 and one of 70 becomes 50; one already
  // inside is not written. Updating current lets the second test judge the corrected value.
  if (-m > current) {
    SetRuleValue(p, pkey::kValue, -m);
    current = -m;
  }
  if (current > m) SetRuleValue(p, pkey::kValue, m);
  Follow(p);
  // Comes after the clamp, so that the setpoint already lies within the new limits when it is
  // sent.
  SendPCSetpoint(nullptr);
  SetRuleScale(0x60049, -m, m);
}

// Motor kinds 1 and 2 put their own preset (100, 200) into 0x2016F unless
// it is 0.
void ZelmorDocument::MotorKindRule() {
  const int a = values_->GetLong(kMotorKind, pkey::kValue, 0);
  const int b = values_->GetLong(0x2016F, pkey::kValue, 0);
  // A missing 0x2016F reads as 0 and is therefore left alone too. Kind 2 with 100 stored gives
  // 200; kind 3 changes nothing.
  if (b != 0 && (a == 1 || a == 2)) {
    SetParameterValue(0x2016F, pkey::kValue, qv::TypedValue(int32_t{a == 1 ? 100 : 200}), true, nullptr, -1);
  }
}

// Twice the rated power (0: 10) either way for 0x60061 and 0x60064, and
// the range of 0x60065, which also depends on it.
void ZelmorDocument::RatedPowerRule() {
  // A rated power of 7.5 gives -15 to 15. A missing one counts as 1 and gives -2 to 2, while a
  // stored 0 gives -10 to 10.
  double v = 2.0 * RuleValue(kRatedPower, 1.0);
  if (v == 0.0) v = 10.0;
  for (uint32_t target : {0x60061u, 0x60064u}) SetRuleScale(target, -v, v);
  SpeedScaleRule();
}

// 0x60065: 1.5 times the rated power over the rated angular speed (none,
// or 0: 50) either way.
void ZelmorDocument::SpeedScaleRule() {
  // Revolutions per minute to radians per second, with 6.28 for two pi: 1500 gives 157. A rated
  // power of 3 then gives y = 4.5 / 157, about 0.029.
  const double w = RuleValue(kRatedSpeed, 1.0) * 6.28 / 60.0;
  double y = 50.0;
  // A speed of 0 would divide by zero, so it keeps the 50 set above.
  if (w > 0) {
    y = 1.5 * RuleValue(kRatedPower, 1.0) / w;
    if (y == 0.0) y = 50.0;
  }
  SetRuleScale(0x60065, -y, y);
}

// 0x6004B and 0x60062: up to 1.5 times the rated current (0: 10).
void ZelmorDocument::RatedCurrentRule() {
  // A rated current of 4 gives the range 0 to 6; unlike the power ranges, this one has no negative
  // side.
  double v = 1.5 * RuleValue(kRatedCurrent, 1.0);
  if (v == 0.0) v = 10.0;
  for (uint32_t target : {0x6004Bu, 0x60062u}) SetRuleScale(target, 0.0, v);
}

// The range is fixed at 0 to 500 whatever the voltage is; the change only causes it to be written
// and announced.
void ZelmorDocument::RatedVoltageRule() { SetRuleScale(0x6004A, 0.0, 500.0); }

// A drive with data sets and their feature bit reads which set is active.
void ZelmorDocument::DataSetSwitchRule() {
  if (HasDataSetSwitch() && HasFeatureBit(1, 2)) {
    // Group 7 and index 0xC2 together make the id 0x700C2, which is added before it is requested.
    AddParameter(7, 0xC2, false);
    RequestParameter(0x700C2);
  }
}

// Brings everything that hangs on one input into step. Type and scaling must be updated first,
// because the slope, intercept and lower limit read further down are the ones
// UpdateAnalogInputScaling has just stored. The collector gathers the ids touched on the way so
// that they can be announced together.
void ZelmorDocument::AnalogInputRule(int row) {
  const AnalogInput& in = kInputs[row];
  qvx::ModifiedOrCreatedCollector collector;
  UpdateAnalogInputType(in.type, &collector);
  UpdateAnalogInputScaling(in.scaled, &collector);
  // Writes the stored unscaled readings back through SetRawValue, so that the values derived from
  // them follow the new scaling without waiting for a new reading.
  if (values_->HasProperty(in.raw1, pkey::kUnscaledValue)) {
    values_->SetRawValue(in.raw1, &collector, values_->GetDouble(in.raw1, pkey::kUnscaledValue, 0.0));
    values_->SetRawValue(in.raw2, &collector, values_->GetDouble(in.raw2, pkey::kUnscaledValue, 0.0));
    NotifyParametersChanged(collector.GetIds());
    values_->MarkCleanList(&collector.GetIds());
    NotifyParameterChanged(kIdRecomputed);
  }
  // Type 2 gives both raw values a scale of 0 to 20, any other type -10 to 10.
  const bool current = values_->GetLong(in.type, pkey::kValue, 0) == 2;
  for (uint32_t raw : {in.raw1, in.raw2}) {
    values_->SetProperty(raw, pkey::kScaleLo, qv::TypedValue(current ? 0.0 : -10.0), qvx::kSetAssign, nullptr);
    values_->SetProperty(raw, pkey::kScaleHi, qv::TypedValue(current ? 20.0 : 10.0), qvx::kSetAssign, nullptr);
  }
  Follow(in.raw1);
  Follow(in.raw2);
  const double slope = values_->GetDouble(in.scaled, pkey::kPhysSlop, 0.0);
  const double intercept = values_->GetDouble(in.scaled, pkey::kPhysYIntercept, 0.0);
  const double limitLo = values_->GetDouble(in.scaled, pkey::kLimitLo, 0.0);
  // The scale ends are the line's values at 10 and -10. With slope 6.25 and intercept -12.5 they
  // are 50 and -75; if the input starts above zero, say at 2, the lower end is raised to 0.
  const double hi = intercept + 10.0 * slope;
  double lo = intercept - 10.0 * slope;
  if (limitLo > 0.0 && lo < 0.0) lo = 0.0;
  values_->SetProperty(in.scaled, pkey::kScaleLo, qv::TypedValue(lo), qvx::kSetAssign, nullptr);
  values_->SetProperty(in.scaled, pkey::kScaleHi, qv::TypedValue(hi), qvx::kSetAssign, nullptr);
  Follow(in.scaled);
}

// Lays a straight line through (d, b) and (e, c), taken from the active data set, and stores it as
// slope and intercept of the scaled value. An id that is no row's scaled id gives false and
// changes nothing.
bool ZelmorDocument::UpdateAnalogInputScaling(uint32_t scaledId, qvx::ParameterObjectObserver* observer) {
  const int row = FindScaledRow(scaledId);
  if (row < 0) return false;
  const AnalogInput& in = kInputs[row];
  const wxString unit = values_->GetValueText(in.unitSource, pkey::kValue, wxString());
  const wxString unit2 = values_->GetValueText(in.unitSource, pkey::kValue2, wxString());
  const bool second = GetActiveDataSet() == 2;
  const wxString& key = second ? pkey::kValue2 : pkey::kValue;
  const wxString& text = second ? unit2 : unit;
  const double b = values_->GetDouble(in.valueLow, key, 0.0);
  const double c = values_->GetDouble(in.valueHigh, key, 10.0);
  // The stored ends are ten times the raw value: 20 and 100 become 2 and 10. With values 0 and 50
  // the slope is 50 / 8 = 6.25 and the intercept 50 - 62.5 = -12.5.
  const double d = 0.1 * values_->GetDouble(in.low, key, 0.0);
  const double e = 0.1 * values_->GetDouble(in.high, key, 100.0);
  double slope = 1.0;
  // Coinciding ends would divide by zero. They keep slope 1, and the line still passes through (e,
  // c).
  if (!qv::IsEqual(d, e, kFloatEpsilon, kFloatMin)) slope = (c - b) / (e - d);
  const double intercept = c - slope * e;
  // The precision that shows a 0.5 % step of the range; 0 where the range
  // gives no finite step.
  const double step = 10.0 / e * c * 0.005;
  int prec = 0;
  // With e = 10 and c = 50 the step is 0.25, and -log10 of it, 0.6, rounds up to 1 decimal. A step
  // of 5 gives 0. The test also keeps log10 away from zero, negative and infinite steps, such as
  // those from e = 0.
  if (std::isfinite(step) && step > 0) prec = std::clamp(static_cast<int>(std::ceil(-std::log10(step))), 0, 15);
  if (!values_->HasObject(scaledId)) values_->CreateObject(scaledId, observer);
  values_->SetProperty(scaledId, pkey::kUnit, TextValue(text), qvx::kSetAssign, observer);
  values_->SetProperty(scaledId, pkey::kPrec, qv::TypedValue(int32_t{prec}), qvx::kSetAssign, observer);
  values_->SetProperty(scaledId, pkey::kPhysSlop, qv::TypedValue(slope), qvx::kSetAssign, observer);
  values_->SetProperty(scaledId, pkey::kPhysYIntercept, qv::TypedValue(intercept), qvx::kSetAssign, observer);
  values_->SetProperty(scaledId, pkey::kLimitLo, qv::TypedValue(d), qvx::kSetAssign, observer);
  // The two end values carry the units of both data sets, whichever is active; the scaled value
  // above has only the active one.
  for (uint32_t end : {in.valueLow, in.valueHigh}) {
    values_->SetProperty(end, pkey::kUnit, TextValue(unit), qvx::kSetAssign, observer);
    values_->SetProperty(end, pkey::kUnit2, TextValue(unit2), qvx::kSetAssign, observer);
  }
  return true;
}

void ZelmorDocument::CreateManualControlParameters() {
  const qv::TypedValue off(false);
  const qv::TypedValue zero(0.0);
  const std::pair<uint32_t, uint32_t> flags[] = {
      {0x30001, 0xD000B}, {0x30002, 0xD000C}, {0x30003, 0xD000D}, {0x30004, 0xD000E}, {0x3000F, 0xD000F},
      {0x30010, 0xD0010}, {0x80001, 0xD001F}, {0x80002, 0xD0020}, {0x80007, 0xD0021}, {0x80003, 0xD0029},
      {0x80004, 0xD002A}};
  for (const auto& f : flags) AddManualControlParameter(f.first, f.second, off);
  const std::pair<uint32_t, uint32_t> analog[] = {
      {0x90001, 0xD0001}, {0x90002, 0xD0002}, {0x90007, 0xD0003}, {0x90003, 0xD0015}};
  for (const auto& a : analog) AddManualControlParameter(a.first, a.second, zero);
  // An upper limit below 14, or none at all, gives 0xD005B; otherwise 0xD005D and 0xD005E are
  // added. GetSetpointParameterId later relies on this choice.
  if (values_->GetULong(0x20007, pkey::kLimitHi, 0) < 14) {
    AddManualControlParameter(0, 0xD005B, zero);
  } else {
    AddManualControlParameter(0, 0xD005D, zero);
    AddManualControlParameter(0, 0xD005E, off);
  }
  AddManualControlParameter(0, 0xD005C, off);
  // Must come last, since the first two rules write to the setpoint chosen above. The other three
  // ids are the type ids of the analog inputs, one for each row of kInputs.
  for (uint32_t id : {0x20000u, 0x20001u, 0x20019u, 0x20022u, 0x200E7u}) OnParameterChanged(id);
}

// ---- Formulas --------------------------------------------------------------------------

void ZelmorDocument::ClearFormulas() {
  // A formula that reads several variables has one entry for each, all with the same calculator.
  // Later copies of the pointer are set to null before the delete, so each calculator is freed
  // once.
  for (size_t i = 0; i < formulas_.size(); ++i) {
    qv::RPNCalc* calculator = formulas_[i].calculator;
    if (calculator == nullptr) continue;
    for (size_t j = i + 1; j < formulas_.size(); ++j) {
      if (formulas_[j].calculator == calculator) formulas_[j].calculator = nullptr;
    }
    delete calculator;
  }
  formulas_.clear();
}

void ZelmorDocument::PrepareFormulas() {
  ClearFormulas();
  for (size_t i = 0; i < values_->GetObjectCount(); ++i) {
    const qvx::ParameterObject* o = values_->GetObjectAt(i);
    const uint32_t id = o->GetId();
    if (o->HasProperty(pkey::kFormula)) {
      wxString text = o->GetString(pkey::kFormula, wxString());
      // The double sign has to go first: for id 0x20147, "##" becomes 0x20147 and "#20001" becomes
      // 0x20001. In the other order "##" would turn into "0x0x".
      text.Replace(wxT("##"), wxString::Format(wxT("0x%x"), id));
      text.Replace(wxT("#"), wxT("0x"));
      RegisterFormula(text, id);
    }
    if (o->HasProperty(pkey::kSplineDataPoints) && o->GetGroup() != 18) {
      const qv::CLocaleGuard locale(qv::CLocaleGuard::kNumberCategory);
      const wxString points = o->GetString(pkey::kSplineDataPoints, wxString());
      curves_.SetCurve(o->GetULong(pkey::kSplineIndex, 0xFFFFFFFF), points.wc_str());
    }
  }
}

// Parses one formula and files it under every variable it reads, so that RunFormulas finds it from
// any of them. The entries hold plain pointers; the unique_ptr keeps ownership until the end.
void ZelmorDocument::RegisterFormula(const wxString& text, uint32_t formulaId) {
  auto calculator = std::make_unique<qv::RPNCalc>();
  qvx::ParameterObjectRPNCalcVar& variables = values_->GetCalcVar();
  {
    const qv::CLocaleGuard locale(qv::CLocaleGuard::kNumberCategory);
    calculator->Parse(text.utf8_str().data(), &variables);
  }
  std::vector<uint32_t> read;
  calculator->CollectReadVariables(read);
  wxString requests;
  for (uint32_t variable : read) {
    const uint32_t source = variables.GetVariableId(variable);
    formulas_.push_back({source, calculator.get()});
    // RunFormulas looks at this mark first and returns at once for an id without it.
    values_->SetProperty(source, pkey::kHasDependent, qv::TypedValue(true), qvx::kSetAssign, nullptr);
    calculator->Evaluate(&variables, nullptr);
    if (SPF::IsGroupReadId(source)) {
      if (!requests.empty()) requests << wxT("|");
      // Ids are joined in decimal: sources 0x20001 and 0x20147, if both are group-read ids, give
      // "131073|131399".
      requests << wxString::Format(wxT("%d"), static_cast<int>(source));
    }
  }
  if (!requests.empty()) {
    values_->SetProperty(formulaId, pkey::kRequestIds, TextValue(requests), qvx::kSetAssign, nullptr);
  }
  // From here ClearFormulas is responsible for the delete. A formula that reads nothing has no
  // entry, so its calculator is freed on return instead.
  if (!read.empty()) calculator.release();
}

void ZelmorDocument::RunFormulas(uint32_t id, int depth) {
  if (depth > kMaxCascadeDepth || !values_->GetBool(id, pkey::kHasDependent, false)) return;
  qvx::ParameterObjectRPNCalcVar& variables = values_->GetCalcVar();
  // A copy: a formula's cascade must not see the list change under it.
  const std::vector<Formula> formulas = formulas_;
  for (const Formula& formula : formulas) {
    if (formula.id != id || formula.calculator == nullptr) continue;
    formula.calculator->Evaluate(&variables, &curves_);
    std::vector<uint32_t> written;
    formula.calculator->CollectWrittenVariables(written);
    for (uint32_t variable : written) {
      const uint32_t target = variables.GetVariableId(variable);
      // Marked clean before the cascade, because OnParameterChanged holds back the dependent rule
      // of a modified value. Formulas that feed each other come back through that call, where the
      // depth limit ends the loop.
      values_->MarkClean(target);
      NotifyParameterChanged(target);
      if (values_->GetBool(target, pkey::kHasDependent, false)) OnParameterChanged(target);
    }
  }
}
