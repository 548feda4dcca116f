#include "internalscoperecorder.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "platform/files.h"
#include "spf/spfframe.h"

namespace driveemu {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kOmega = 2 * kPi * 50.0;  // electrical frequency of the motor
constexpr double kPhi = 0.6;               // current behind voltage (rad)
constexpr double kRatedCurrent = 4.9;      // A rms
constexpr double kSlip = 0.953;            // rotor speed / field speed

// Set-up words (little-endian 32-bit).
constexpr size_t kCommand = 0;
constexpr size_t kSignal0 = 2;
constexpr size_t kTrigger = 6;
constexpr size_t kThreshold = 7;
constexpr size_t kPrescaler = 8;

using spfframe::GetU32;
using spfframe::PutU32;

double CurrentRms(double t) { return kRatedCurrent * (0.8 + 0.3 * std::sin(2 * kPi * 1.0 * t)); }

}  // namespace

double InternalScopeRecorder::SetFrequency(double t) { return 45.0 + 5.0 * std::sin(2 * kPi * 0.5 * t); }

double InternalScopeRecorder::Signal(uint32_t index, double t) {
  const double a = kOmega * t;
  const double irms = CurrentRms(t);
  const double peak = irms * std::sqrt(2.0);
  const double u = 230.0 * std::sqrt(2.0);
  const double third = 2 * kPi / 3;
  switch (index) {
    case 0: return u * std::cos(a);                            // U_alpha
    case 1: return u * std::sin(a);                            // U_beta
    case 2: return peak * std::cos(a - kPhi);                  // I_alpha
    case 3: return peak * std::sin(a - kPhi);                  // I_beta
    case 4: return u * std::sin(kPhi) * 0.4;                   // U_direct
    case 5: return u * std::cos(kPhi);                         // U_quadrature
    case 6: return peak * std::sin(kPhi);                      // actual_direct_current
    case 7: return peak * std::cos(kPhi);                      // actual_quadrature_current
    case 8: return 565.0 + 6.0 * std::sin(2 * kPi * 300.0 * t);  // dc_voltage
    case 9: return irms;                                       // motor_current
    case 10: return 2.8;                                       // set_direct_current
    case 11: return peak * std::cos(kPhi) * 1.02;              // set_quadrature_current
    case 12: return peak * std::cos(a - kPhi);                 // phase currents U, V, W
    case 13: return peak * std::cos(a - kPhi - third);
    case 14: return peak * std::cos(a - kPhi + third);
    case 15: return std::fmod(a, 2 * kPi);                     // B_Winkel
    case 16: return std::fmod(a * kSlip, 2 * kPi);             // Encoder_Winkel
    case 17: return std::fmod(a + kPhi, 2 * kPi);              // Theta_Anisotropie
    case 18: return 14.7 * irms / kRatedCurrent;               // set_torque
    case 19: return 0.8 * std::sin(2 * kPi * 2.0 * t);         // d-current_field_weakening
    case 20: return 0.3 * std::cos(2 * kPi * 2.0 * t);         // q-current_field_weakening
    case 21: return 1000.0 + 900.0 * std::cos(a);              // compare values u, v, w
    case 22: return 1000.0 + 900.0 * std::cos(a - third);
    case 23: return 1000.0 + 900.0 * std::cos(a + third);
    case 24: return u * std::sin(kPhi) * 0.41;                 // second U_direct
    case 25: return u * std::cos(kPhi) * 0.99;                 // second U_quadrature
    case 26: return 2.75;                                      // second set_direct_current
    case 27: return u;                                         // voltage_vector_length
    case 28: return 2 * kPi * SetFrequency(t);                 // Soll-Winkelgeschwindigkeit
    case 29: return kOmega * kSlip;                            // Ist-Winkelgeschwindigkeit
    case 30: return std::fmod(t, 1.0);                         // Testvariable1: a saw tooth
    case 31: return 400.0 + 2.0 * std::sin(2 * kPi * 0.2 * t);  // supply_voltage_filtered
    case 32: return 14.7 * irms / kRatedCurrent * 0.98;        // set_torque_from_voltage_controller
    default: return 0.0;
  }
}

uint64_t InternalScopeRecorder::SamplePeriodNs() const {
  return static_cast<uint64_t>(cycleUs_) * 1000u * (prescaler_ == 0 ? 1u : prescaler_);
}

bool InternalScopeRecorder::TriggerValue(double t, double* value) const {
  switch (trigger_) {
    case 2: *value = Signal(9, t); return true;   // MotorCurrent
    case 3: *value = Signal(8, t); return true;   // DCVoltage
    case 4: *value = SetFrequency(t); return true;  // SetFrequency
    case 5: *value = 0.0; return true;            // LockState: the emulated motor is never locked
    case 6: *value = Signal(19, t); return true;  // FieldWeakCurrent
    default: return false;                        // 1 Error: the emulated drive has none
  }
}

bool InternalScopeRecorder::Write(const uint8_t* bytes, size_t size, int64_t nowNs) {
  if (size != kSetupSize) return false;
  Advance(nowNs);
  std::memcpy(setup_.data(), bytes, kSetupSize);
  const uint32_t command = GetU32(bytes + 4 * kCommand);
  if (command == 1) {
    for (auto& a : arrays_) a.fill(0.0f);
    for (size_t c = 0; c < 4; ++c) {
      const auto id = static_cast<int32_t>(GetU32(bytes + 4 * (kSignal0 + c)));
      signals_[c] = id >= 0 && id < static_cast<int32_t>(kSignals) ? static_cast<uint32_t>(id) : kSignals;
    }
    trigger_ = GetU32(bytes + 4 * kTrigger);
    uint32_t bits = GetU32(bytes + 4 * kThreshold);
    std::memcpy(&threshold_, &bits, sizeof threshold_);
    prescaler_ = GetU32(bytes + 4 * kPrescaler);
    armedNs_ = nowNs;
    taken_ = 0;
    oldest_ = 0;
    haveLast_ = false;
    held_ = 0;
    // Free run records from the start; every other trigger first fills the
    // part of the record kept before it.
    state_ = trigger_ == 0 ? kRunning : kWaitForTrigger;
    triggerIndex_ = 0;
  } else if (state_ == kWaitForMotor || state_ == kWaitForTrigger || state_ == kRunning) {
    Finish(kPaused);
  }
  return true;
}

void InternalScopeRecorder::ReadState(uint8_t* out, int64_t nowNs) {
  Advance(nowNs);
  PutU32(out, state_);
  PutU32(out + 4, kDataAddress);
  PutU32(out + 8, oldest_);
  std::memcpy(out + 12, setup_.data(), kSetupSize);
}

bool InternalScopeRecorder::ReadData(uint32_t address, uint8_t* out, size_t size, int64_t nowNs) {
  if (address < kDataAddress || address - kDataAddress > kDataSize || size > kDataSize - (address - kDataAddress)) {
    return false;
  }
  Advance(nowNs);
  const uint32_t offset = address - kDataAddress;
  for (size_t i = 0; i < size; ++i) {
    const uint32_t at = offset + static_cast<uint32_t>(i);
    const float value = arrays_[at / (kRows * 4)][(at / 4) % kRows];
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    out[i] = static_cast<uint8_t>(bits >> (8 * (at % 4)));
  }
  return true;
}

void InternalScopeRecorder::Advance(int64_t nowNs) {
  if (state_ != kWaitForTrigger && state_ != kRunning) return;
  const uint64_t period = SamplePeriodNs();
  const uint64_t due = nowNs < armedNs_ ? 0 : static_cast<uint64_t>(nowNs - armedNs_) / period + 1;
  // A trigger that waited long: samples older than one record are overwritten
  // unseen anyway.
  if (state_ == kWaitForTrigger && due > taken_ + kRows) {
    taken_ = due - kRows;
    haveLast_ = false;
    held_ = 0;
  }
  while (taken_ < due && (state_ == kWaitForTrigger || state_ == kRunning)) TakeSample(taken_++);
}

void InternalScopeRecorder::TakeSample(uint64_t k) {
  const double t = static_cast<double>(k) * static_cast<double>(SamplePeriodNs()) * 1e-9;
  const uint32_t row = static_cast<uint32_t>(k % kRows);
  ++held_;
  arrays_[0][row] = static_cast<float>(t);
  for (size_t c = 0; c < 4; ++c) {
    arrays_[c + 1][row] = signals_[c] < kSignals ? static_cast<float>(Signal(signals_[c], t)) : 0.0f;
  }
  if (state_ == kWaitForTrigger) {
    double value = 0.0;
    if (TriggerValue(t, &value)) {
      const bool rising = haveLast_ && lastTriggerValue_ < threshold_ && value >= threshold_;
      haveLast_ = true;
      lastTriggerValue_ = value;
      if (rising && held_ > kPreTrigger) {
        state_ = kRunning;
        triggerIndex_ = k;
      }
    }
  }
  if (state_ == kRunning && k - triggerIndex_ + 1 >= kRows - (trigger_ == 0 ? 0 : kPreTrigger) &&
      k + 1 >= kRows) {
    Finish(kDataAvailable);
  }
}

void InternalScopeRecorder::Finish(State state) {
  state_ = state;
  oldest_ = taken_ >= kRows ? static_cast<uint32_t>(taken_ % kRows) : 0;
  Dump();
}

// The finished record as text: "oldest N", then one line per row in array
// order (time base and the four channels, "%.9g" so that each float reads
// back exactly). It is written while the request that finished the record
// waits for its answer, so it goes out in one write and is not flushed to
// the disk: a flush on a busy disk can take most of a second, and the drive
// would miss its answer time.
void InternalScopeRecorder::Dump() const {
  if (dumpPath_.empty()) return;
  std::string text;
  text.reserve(64 + static_cast<size_t>(kRows) * 80);
  char line[256];
  int n = std::snprintf(line, sizeof line, "oldest %u\n", oldest_);
  text.append(line, static_cast<size_t>(n));
  for (uint32_t r = 0; r < kRows; ++r) {
    n = std::snprintf(line, sizeof line, "%.9g;%.9g;%.9g;%.9g;%.9g\n", arrays_[0][r], arrays_[1][r], arrays_[2][r],
                      arrays_[3][r], arrays_[4][r]);
    text.append(line, static_cast<size_t>(n));
  }
  qv::platform::AtomicFileWriter out;
  if (out.Open(dumpPath_) && out.Write(text.data(), text.size())) {
    out.Commit(qv::platform::AtomicFileWriter::Durability::kVisible);
  }
}

}  // namespace driveemu
