#pragma once
// A simulated drive on a hand-driven clock and random source, and a parameter
// vector holding a motor's rated data.

#include <atomic>
#include <cstdint>
#include <memory>

#include <wx/timer.h>

#include "link/simulator/zelmorsimulator.h"
#include "model/parameterkeys.h"
#include "model/parameterobject.h"

namespace simtest {

// The demonstration motor: 2.2 kW, 400 V, 5 A, 50 Hz, 1430 rpm, cos phi 0.8,
// induction motor (two pole pairs).
constexpr double kRatedVoltage = 400;
constexpr double kRatedCurrent = 5;
constexpr double kRatedPower = 2200;
constexpr double kRatedFrequency = 50;
constexpr double kRatedSpeed = 1430;
constexpr double kCosPhi = 0.8;

struct Motor {
  double voltage = kRatedVoltage;
  double current = kRatedCurrent;
  double power = kRatedPower;
  double frequency = kRatedFrequency;
  double speed = kRatedSpeed;
  double cosPhi = kCosPhi;
  double kind = 1.0;
  double lossFactor = 1.0;
};

inline void SetValue(qvx::ParameterObjectVector& vector, uint32_t id, const wxString& key,
                     const qv::TypedValue& value) {
  vector.CreateObject(id, nullptr);
  vector.SetProperty(id, key, value, qvx::kSetAssign, nullptr);
}

inline void AddMotor(qvx::ParameterObjectVector& vector, const Motor& motor = Motor()) {
  SetValue(vector, 0x20144, qvx::pkey::kValue, qv::TypedValue(motor.voltage));
  SetValue(vector, 0x20146, qvx::pkey::kValue, qv::TypedValue(motor.current));
  SetValue(vector, 0x20147, qvx::pkey::kValue, qv::TypedValue(motor.power));
  SetValue(vector, 0x2014A, qvx::pkey::kValue, qv::TypedValue(motor.frequency));
  SetValue(vector, 0x20149, qvx::pkey::kValue, qv::TypedValue(motor.speed));
  SetValue(vector, 0x20148, qvx::pkey::kValue, qv::TypedValue(motor.cosPhi));
  SetValue(vector, 0x20170, qvx::pkey::kValue, qv::TypedValue(motor.kind));
  SetValue(vector, 0x20173, qvx::pkey::kValue, qv::TypedValue(motor.lossFactor));
}

// The model with its clock at `now` (100-ns ticks) and every random draw
// `random` (0 gives half the jitter amplitude, 32767 one and a half).
class Simulated {
 public:
  Simulated()
      : model_(std::make_unique<ZelmorSimulator>([this] { return now_.load(); },
                                                 [this] { return random_.load(); })) {}

  ZelmorSimulator& Model() { return *model_; }
  int64_t NowMs() const { return now_.load() / 10000; }
  void SetRandom(uint32_t r) { random_ = r; }

  // Moves the clock on, without a tick.
  void Advance(int64_t ms) { now_ += ms * 10000; }
  // One timer tick at the current time.
  void Tick() {
    wxTimerEvent event(timer_);
    model_->OnTimer(event);
  }
  // Ticks every 50 ms until `ms` have passed (the last tick at that time).
  void Run(int64_t ms) {
    for (int64_t t = 0; t < ms; t += 50) {
      Advance(50);
      Tick();
    }
  }

  float Frequency() { return model_->GetTableValue(73); }

 private:
  std::atomic<int64_t> now_{1000000000};
  std::atomic<uint32_t> random_{0};
  wxTimer timer_;
  std::unique_ptr<ZelmorSimulator> model_;
};

}  // namespace simtest
