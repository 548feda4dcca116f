// QuendalDocument: the dependent values. Some parameters bound others
// (limits, the PC setpoint's range and dead band), set the display ranges
// of actual values, bound their pair partner, or open menu groups by an
// access code. A rule runs only for a value the drive reported or confirmed,
// never for one the user typed and has not written.

#include "model/parameterfilter.h"
#include "model/parameterkeys.h"
#include "quendal/quendaldocument.h"

namespace pkey = qvx::pkey;

namespace {

constexpr uint32_t kRemoteEnable = 0xD005E;
constexpr uint32_t kSpeedDisplay = 0x70101;
constexpr uint32_t kVariableDisplay = 0x70102;

// Kind 1's pairs: each value bounds its partner from its side.
constexpr uint32_t kPairs[][2] = {{0x200D8, 0x200D9}, {0x200DB, 0x200DC}, {0x20133, 0x20134}, {0x20331, 0x20332}};

// The program's access levels the rules give whole menu groups.
constexpr int32_t kUserLevel = 2;
constexpr int32_t kOemLevel = 3;

qv::TypedValue Text(const wxString& text) { return qv::TypedValue(text.ToStdWstring()); }

}  // namespace

// The fallback is 1.0, so a maximum without a value gives a range of -1 to 1 instead of an empty
// one.
double QuendalDocument::RuleValue(uint32_t id) const { return GetParameterPropertyDouble(id, pkey::kValue, 1.0); }

// With a null observer the change reaches no collector, and the caller has to notify by itself, as
// the rules for the variable display do.
void QuendalDocument::SetRuleProperty(uint32_t id, const wxString& key, const qv::TypedValue& value,
                                      qvx::ParameterObjectObserver* observer) {
  values_->SetProperty(id, key, value, qvx::kSetAssign, observer);
}

// A code not read yet gives 0, which looks the same as a code of 0. The rules therefore check
// HasAccessCode before they compare.
int32_t QuendalDocument::AccessCode(uint32_t id) const {
  const auto it = accessCodes_.find(id);
  return it == accessCodes_.end() ? 0 : it->second;
}

void QuendalDocument::OnParameterChanged(uint32_t id) {
  // A drive that reports state 2 drops the program's remote enable.
  if (values_->GetULong(kIdDriveState, pkey::kValue, 0) == 2 &&
      values_->GetBool(kIdPcSetpoint, pkey::kManualOverride, false) && values_->HasObject(kRemoteEnable)) {
    // This check runs for whichever id changed, not just the drive state. It changes the vector
    // and notifies, but sends nothing to the drive.
    qvx::ModifiedOrCreatedCollector collector;
    SetRuleProperty(kRemoteEnable, pkey::kValue, qv::TypedValue(false), &collector);
    NotifyParametersChanged(collector.GetIds());
  }
  if (kind1_) {
    UpdateDependentValuesKind1(id);
  } else {
    UpdateDependentValuesKind2(id);
  }
}

// Sets read and write level alike for the group 2 parameters of one menu group.
void QuendalDocument::SetGroupAccessLevel(uint32_t group, int32_t level) {
  qvx::ParameterIdList ids;
  values_->CollectIdsOfGroup(2, ids);
  for (uint32_t id : ids) {
    // The menu group is in the low 16 bits: 0x20003 & 0xFFFF is 3. The fallback gives 0xFFFF,
    // which matches none of the groups 1 to 9 the rules use.
    if ((values_->GetULong(id, pkey::kGroup, 0xFFFFFFFF) & 0xFFFF) != group) continue;
    SetRuleProperty(id, pkey::kPwlRd, qv::TypedValue(level), nullptr);
    SetRuleProperty(id, pkey::kPwlWr, qv::TypedValue(level), nullptr);
    // A level given by a rule is not a user's edit, so it must not leave the parameter marked as
    // changed.
    values_->MarkClean(id);
  }
}

// The entered value has three outcomes: equal to the code, group 1 opens at user level and group 2
// stays at OEM level; equal to the code plus the offset, both open; otherwise both go to OEM
// level. The caller makes sure the code has been read.
void QuendalDocument::ApplyAccessRuleKind2() {
  const int32_t entered = GetParameterPropertyInt(0x2000E, pkey::kValue, 0);
  const int32_t code = AccessCode(kAccessCodeKind2);
  if (entered == code) {
    SetGroupAccessLevel(1, kUserLevel);
    // The sum below is taken in 64 bits, as a code near the 32-bit limit plus the offset would
    // overflow.
    SetGroupAccessLevel(2, kOemLevel);
  } else if (static_cast<int64_t>(entered) == int64_t{code} + kKind2SecondCodeOffset) {
    SetGroupAccessLevel(1, kUserLevel);
    SetGroupAccessLevel(2, kUserLevel);
  } else {
    SetGroupAccessLevel(1, kOemLevel);
    SetGroupAccessLevel(2, kOemLevel);
  }
  NotifyParameterChanged(kIdCompareValues);
  UpdateAllViews();
}

// Works on menu groups 2 to 9. The full code is compared first, so it wins should both codes be
// equal.
void QuendalDocument::ApplyAccessRuleKind1() {
  const int32_t entered = GetParameterPropertyInt(0x20072, pkey::kValue, 0);
  if (entered == AccessCode(kFullAccessCodeKind1)) {
    for (uint32_t group = 2; group <= 9; ++group) SetGroupAccessLevel(group, kUserLevel);
  } else if (entered == AccessCode(kPartialAccessCodeKind1)) {
    // The two lists together cover 2 to 9, so no group keeps a level from a code entered earlier.
    for (uint32_t group : {2u, 3u, 4u, 5u, 8u}) SetGroupAccessLevel(group, kUserLevel);
    for (uint32_t group : {6u, 7u, 9u}) SetGroupAccessLevel(group, kOemLevel);
  } else {
    for (uint32_t group = 2; group <= 9; ++group) SetGroupAccessLevel(group, kOemLevel);
  }
  NotifyParameterChanged(kIdCompareValues);
  UpdateAllViews();
}

// Does nothing while the value is an unwritten edit. The rules collect their changes and notify
// once at the end; an id without a rule returns without notifying.
void QuendalDocument::UpdateDependentValuesKind2(uint32_t id) {
  if (values_->IsPropertyModified(id, pkey::kValue)) return;
  const double v = RuleValue(id);
  qvx::ModifiedOrCreatedCollector collector;
  switch (id) {
    // The maximum speed: 3000 gives the display and the PC setpoint a range of -3000 to 3000 and
    // caps four other parameters at 3000. The setpoint goes back to 0, which lies inside the new
    // range whatever the old value was.
    case 0x20001:
      values_->CreateObject(kSpeedDisplay, nullptr);
      SetRuleProperty(kSpeedDisplay, pkey::kScaleLo, qv::TypedValue(-v), &collector);
      SetRuleProperty(kSpeedDisplay, pkey::kScaleHi, qv::TypedValue(v), &collector);
      for (uint32_t bounded : {0x20002u, 0x2001Au, 0x2001Bu, 0x2003Au}) {
        SetRuleProperty(bounded, pkey::kLimitHi, qv::TypedValue(v), &collector);
      }
      SetRuleProperty(kIdPcSetpoint, pkey::kLimitLo, qv::TypedValue(-v), &collector);
      SetRuleProperty(kIdPcSetpoint, pkey::kLimitHi, qv::TypedValue(v), &collector);
      SetRuleProperty(kIdPcSetpoint, pkey::kValue, qv::TypedValue(0.0), &collector);
      break;
    // The minimum speed is the lower limit of the maximum and sets the setpoint's dead band: 300
    // gives edges of -300 and 300.
    case 0x20002:
      SetRuleProperty(0x20001, pkey::kLimitLo, qv::TypedValue(v), &collector);
      SetRuleProperty(kIdPcSetpoint, pkey::kMinValueNeg, qv::TypedValue(-v), &collector);
      SetRuleProperty(kIdPcSetpoint, pkey::kMinValuePos, qv::TypedValue(v), &collector);
      SetRuleProperty(kIdPcSetpoint, pkey::kValue, qv::TypedValue(0.0), &collector);
      break;
    // The display range is 20 percent wider than the value: 10 gives -12 to 12.
    case 0x20007:
      values_->CreateObject(0x60007, nullptr);
      SetRuleProperty(0x60007, pkey::kScaleLo, qv::TypedValue(v * -1.2), &collector);
      SetRuleProperty(0x60007, pkey::kScaleHi, qv::TypedValue(v * 1.2), &collector);
      SetRuleProperty(0x2001C, pkey::kLimitHi, qv::TypedValue(v), &collector);
      break;
    // The range is twice the value on each side: 400 gives -800 to 800. Nothing is collected, so
    // the display is notified directly.
    case 0x20008:
      values_->CreateObject(kVariableDisplay, nullptr);
      SetRuleProperty(kVariableDisplay, pkey::kScaleLo, qv::TypedValue(v * -2.0), nullptr);
      SetRuleProperty(kVariableDisplay, pkey::kScaleHi, qv::TypedValue(v * 2.0), nullptr);
      NotifyParameterChanged(kVariableDisplay);
      return;
    case 0x20009:
    case 0x2000A: {
      // Only 0x20009 sets this limit; the rest of the case serves both ids.
      if (id == 0x20009) SetRuleProperty(0x2001D, pkey::kLimitHi, qv::TypedValue(v), &collector);
      // Must come before the speeds are read below, so that the limits and the dead band are set
      // from rescaled values.
      values_->RescaleSpeedParameters(&collector);
      const double n = RuleValue(0x20002);
      const double x = RuleValue(0x20001);
      const wxString unit = GetParameterPropertyString(0x20001, pkey::kUnit, wxString());
      // The speed shown takes the maximum speed's new unit, so its range
      // follows the rescaled maximum (as the E kind's rules rerun theirs).
      if (values_->HasObject(kSpeedDisplay)) {
        SetRuleProperty(kSpeedDisplay, pkey::kScaleLo, qv::TypedValue(-x), &collector);
        SetRuleProperty(kSpeedDisplay, pkey::kScaleHi, qv::TypedValue(x), &collector);
      }
      SetRuleProperty(kIdPcSetpoint, pkey::kMinValueNeg, qv::TypedValue(-n), &collector);
      SetRuleProperty(kIdPcSetpoint, pkey::kMinValuePos, qv::TypedValue(n), &collector);
      SetRuleProperty(kIdPcSetpoint, pkey::kLimitLo, qv::TypedValue(-x), &collector);
      SetRuleProperty(kIdPcSetpoint, pkey::kLimitHi, qv::TypedValue(x), &collector);
      SetRuleProperty(kIdPcSetpoint, pkey::kValue, qv::TypedValue(0.0), &collector);
      SetRuleProperty(kIdPcSetpoint, pkey::kUnit, Text(unit), &collector);
      break;
    }
    case 0x2000E:
    case kAccessCodeKind2:
      // The entered value and the drive's code can arrive in either order, so both ids lead here
      // and the rule waits until both are present.
      if (values_->HasObject(0x2000E) && HasAccessCode(kAccessCodeKind2)) ApplyAccessRuleKind2();
      return;
    default:
      return;
  }
  NotifyParametersChanged(collector.GetIds());
}

void QuendalDocument::UpdateDependentValuesKind1(uint32_t id) {
  if (values_->IsPropertyModified(id, pkey::kValue)) return;
  const double v = RuleValue(id);
  qvx::ModifiedOrCreatedCollector collector;
  // For the first pair, 20 in 0x200D8 becomes the upper limit of 0x200D9, and 5 in 0x200D9 becomes
  // the lower limit of 0x200D8. These ids have no case below, so the default must break, not
  // return, or the new limits would go unnotified.
  for (const auto& pair : kPairs) {
    if (id == pair[0]) SetRuleProperty(pair[1], pkey::kLimitHi, qv::TypedValue(v), &collector);
    if (id == pair[1]) SetRuleProperty(pair[0], pkey::kLimitLo, qv::TypedValue(v), &collector);
  }
  switch (id) {
    // Kind 1's maximum speed. The setpoint takes over its unit along with its range, so that the
    // numbers and the unit belong together.
    case 0x20065: {
      const wxString unit = GetParameterPropertyString(0x20065, pkey::kUnit, wxString());
      values_->CreateObject(kSpeedDisplay, nullptr);
      SetRuleProperty(kSpeedDisplay, pkey::kScaleLo, qv::TypedValue(-v), &collector);
      SetRuleProperty(kSpeedDisplay, pkey::kScaleHi, qv::TypedValue(v), &collector);
      for (uint32_t bounded : {0x20066u, 0x200D1u, 0x200D2u, 0x2013Au}) {
        SetRuleProperty(bounded, pkey::kLimitHi, qv::TypedValue(v), &collector);
      }
      SetRuleProperty(kIdPcSetpoint, pkey::kLimitLo, qv::TypedValue(-v), &collector);
      SetRuleProperty(kIdPcSetpoint, pkey::kLimitHi, qv::TypedValue(v), &collector);
      SetRuleProperty(kIdPcSetpoint, pkey::kValue, qv::TypedValue(0.0), &collector);
      SetRuleProperty(kIdPcSetpoint, pkey::kUnit, Text(unit), &collector);
      values_->UpdateSymmetricLimits(&collector);
      break;
    }
    // Kind 1's minimum speed is the lower limit of 0x200D1 as well as of the maximum, and it sets
    // the dead band: 300 gives -300 and 300.
    case 0x20066:
      SetRuleProperty(0x20065, pkey::kLimitLo, qv::TypedValue(v), &collector);
      SetRuleProperty(0x200D1, pkey::kLimitLo, qv::TypedValue(v), &collector);
      SetRuleProperty(kIdPcSetpoint, pkey::kMinValueNeg, qv::TypedValue(-v), &collector);
      SetRuleProperty(kIdPcSetpoint, pkey::kMinValuePos, qv::TypedValue(v), &collector);
      SetRuleProperty(kIdPcSetpoint, pkey::kValue, qv::TypedValue(0.0), &collector);
      break;
    case 0x2006B:
      values_->CreateObject(0x6000B, nullptr);
      SetRuleProperty(0x6000B, pkey::kScaleLo, qv::TypedValue(v * -1.2), nullptr);
      SetRuleProperty(0x6000B, pkey::kScaleHi, qv::TypedValue(v * 1.2), nullptr);
      NotifyParameterChanged(0x6000B);
      return;
    case 0x2006C:
      values_->CreateObject(kVariableDisplay, nullptr);
      SetRuleProperty(kVariableDisplay, pkey::kScaleLo, qv::TypedValue(v * -2.0), nullptr);
      SetRuleProperty(kVariableDisplay, pkey::kScaleHi, qv::TypedValue(v * 2.0), nullptr);
      NotifyParameterChanged(kVariableDisplay);
      return;
    case 0x2006D:
    case 0x2006E:
      // Rescaling comes first, since the two calls below read the speeds again. Each of them
      // checks for an unwritten edit and notifies on its own; neither leads back to this case, so
      // the recursion ends after one level.
      values_->RescaleSpeedParameters(&collector);
      // The limits follow the rescaled speeds.
      UpdateDependentValuesKind1(0x20066);
      UpdateDependentValuesKind1(0x20065);
      break;
    case 0x20072:
    case kFullAccessCodeKind1:
    case kPartialAccessCodeKind1:
      // All three values are needed: with a code still missing, AccessCode would return 0 and an
      // entered 0 would match it.
      if (values_->HasObject(0x20072) && HasAccessCode(kFullAccessCodeKind1) && HasAccessCode(kPartialAccessCodeKind1)) {
        ApplyAccessRuleKind1();
      }
      return;
    default:
      break;
  }
  NotifyParametersChanged(collector.GetIds());
}

// The objects are created first, as the rules run afterwards give the setpoint its unit, range and
// dead band from the speeds already read. Kind 1 goes through OnParameterChanged and so also
// passes the check of the remote enable; kind 2 calls its rule directly.
void QuendalDocument::AddManualControlParameters() {
  AddManualControlParameter(0, kIdPcSetpoint, qv::TypedValue(0.0));
  AddManualControlParameter(0, kRemoteEnable, qv::TypedValue(false));
  AddManualControlParameter(0, 0xD005C, qv::TypedValue(false));
  if (kind1_) {
    OnParameterChanged(0x2006E);
  } else {
    UpdateDependentValuesKind2(0x2000A);
  }
}
