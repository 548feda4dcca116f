/*
 * Looks up the name and unit of a drive signal by its index and maps a stored id to one the drive
 * can record.
 */
#include "scope/device/internalscopesignals.h"

namespace scope {

namespace {

// The position in the table is the signal's index, so the order must stay. Names repeat (U_direct
// stands at 4 and 24), so a name does not identify a signal.
const InternalSignal kSignals[kInternalSignalCount] = {
    {L"U_alpha", L"V"},
    {L"U_beta", L"V"},
    {L"I_alpha", L"A"},
    {L"I_beta", L"A"},
    {L"U_direct", L"V"},
    {L"U_quadrature", L"V"},
    {L"actual_direct_current", L"A"},
    {L"actual_quadrature_current", L"A"},
    {L"dc_voltage", L"V"},
    {L"motor_current", L"A"},
    {L"set_direct_current", L"A"},
    {L"set_quadrature_current", L"A"},
    {L"phase_current U", L"A"},
    {L"phase_current V", L"A"},
    {L"phase_current W", L"A"},
    {L"B_Winkel", L"rad"},
    {L"Encoder_Winkel", L"rad"},
    {L"Theta_Anisotropie", L"rad"},
    {L"set_torque", L"Nm"},
    {L"d-current_field_weakening", L"V"},
    {L"q-current_field_weakening", L"V"},
    {L"compare_value_phase u", L""},
    {L"compare_value_phase v", L""},
    {L"compare_value_phase w", L""},
    {L"U_direct", L"V"},
    {L"U_quadrature", L"V"},
    {L"set_direct_current", L"A"},
    {L"voltage_vector_length", L""},
    {L"Soll-Winkelgeschwindigkeit", L"rad/s"},
    {L"Ist-Winkelgeschwindigkeit", L"rad/s"},
    {L"Testvariable1", L"XYZ"},
    {L"supply_voltage_filtered", L"V"},
    {L"set_torque_from_voltage_controller", L"Nm"},
};

}  // namespace

// An index past the table gives entry 0, so 33 for no signal does too.
const InternalSignal& GetInternalSignal(uint32_t index) {
  return kSignals[index < kInternalSignalCount ? index : 0];
}

// 0x1A0000 to 0x1A0020 come back unchanged; 0x1A0021, one past the table, gives 33.
uint32_t ResolveInternalSignal(uint32_t id) {
  if (id >= kInternalSignalBase && id < kInternalSignalBase + kInternalSignalCount) return id;
  return kInternalNoSignal;
}

}  // namespace scope
