#pragma once
// ZelmorSimulator: the simulated drive of the main family, a frequency
// inverter feeding an induction motor, which gives every window live values
// without a drive attached. Simulator connections answer their reads, writes
// and oscilloscope requests from it (SPF::SPF_QZ_Simulation).
//
// A state machine stepped every 50 ms by a timer on the main thread plays an
// endless demonstration cycle (stand still, run up to the rated frequency,
// reverse, run down) or, under PC control, follows start/stop and a setpoint
// in percent of the full-scale frequency. The output frequency follows a
// linear ramp; voltage, current, torque, speed and powers are derived from
// the motor's rated data; most values carry a small random offset (jitter);
// the analog inputs come from interpolation curves.
//
// Threads: the timer, Start, Stop, Synchronize, SetEnabled and SetRunning run
// on the main thread; the getters, SetSetpoint, the scope and stimulation
// operations and the motor identification's commands and reads run on the
// communication thread of every open simulator document; tests call
// SetReleaseInput and WithSelfCommissioning from any thread. One mutex
// guards the whole model: every public operation takes it, reads the clock
// once and leaves a consistent model. None of them blocks other than on that
// mutex.
//
// A rated quantity or divisor that is 0 (as after a reset, before the
// document synchronised the motor data) makes the term that divides by it 0
// instead of an infinity or NaN; a magnetising current without real value
// (torque current above the rated current) is 0.

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <random>
#include <vector>

#include <wx/event.h>
#include <wx/timer.h>

#include "link/simulator/zelmorselfcommissioningmodel.h"
#include "qv/numbers/spline.h"

namespace qvx {
class ParameterObjectVector;
}

// The jitter formula: amplitude x (random / 32767 + 0.5), random being a
// uniform draw from 0 to 32767 (larger draws count as 32767). The result
// lies between 0.5 and 1.5 times the amplitude: an offset with the amplitude
// as its mean, not a zero-mean noise.
double SimulationJitter(double amplitude, uint32_t random);

class ZelmorSimulator : public wxEvtHandler {
 public:
  // Time in 100-ns ticks from any fixed start; only differences are used.
  using Clock = std::function<int64_t()>;
  // One uniform pseudo-random integer from 0 to 32767 per call.
  using RandomSource = std::function<uint32_t()>;

  using AnalogRecord = std::array<uint8_t, 24>;
  using StimulationBlockA = std::array<uint8_t, 24>;
  using StimulationBlockB = std::array<uint8_t, 12>;

  static constexpr int kTimerId = 100;
  static constexpr int kTimerIntervalMs = 50;
  // Floats of one oscilloscope sample that fit a 250-byte answer.
  static constexpr size_t kMaxScopeChannels = 62;

  // The program's simulator: made on the first call (also when threads race
  // for it), destroyed at program end. Its clock is the monotonic clock.
  static ZelmorSimulator& Get();

  // An own model (tests): the clock defaults to the monotonic clock, the
  // random source to a generator of this object.
  explicit ZelmorSimulator(Clock clock = Clock(), RandomSource random = RandomSource());
  ~ZelmorSimulator() override;
  ZelmorSimulator(const ZelmorSimulator&) = delete;
  ZelmorSimulator& operator=(const ZelmorSimulator&) = delete;

  // Reference-counted: the first Start resets the model and starts the 50 ms
  // timer; the Stop that brings the count back to 0 (or any Stop at 0) stops
  // the timer. Main thread.
  void Start();
  void Stop();
  uint32_t GetStartCount();
  bool IsTimerRunning() const { return timer_.IsRunning(); }

  // One step of the state machine (the timer's event).
  void OnTimer(wxTimerEvent& event);

  // Reads motor data and control settings from the document's vector and
  // writes the current actual values into it (assigning existing properties
  // only); the touched objects are marked confirmed. Main thread.
  void Synchronize(qvx::ParameterObjectVector& vector);

  // PC control ("manual override") on or off; PC start or stop.
  void SetEnabled(bool enabled);
  void SetRunning(bool running);
  // Percent of the full-scale frequency; applied when running under PC
  // control, else kept for the next start. Answers 0.
  uint8_t SetSetpoint(float percent);

  // The actual state code: 0 starting, 2 stopped, 3 ramping or running in
  // the demonstration cycle, 7 running under PC control.
  uint32_t GetState();
  // One actual-value table (73-107); 0 for a table without a value.
  float GetTableValue(uint16_t table);
  // One oscilloscope channel: 135 and 136 the analog inputs 1 and 2, any
  // other code the table of that number.
  float GetChannelValue(uint8_t code);
  // Replaces the oscilloscope channel list (the first 62 codes are kept).
  uint8_t SetScopeChannels(std::vector<uint8_t> codes);
  // One little-endian float per channel, in list order; length 4 per
  // channel (0 for an empty list). `data` takes at least 248 bytes.
  uint8_t ReadScopeSample(uint8_t* length, uint8_t* data);
  // Six little-endian words: analog inputs 1 and 2, the stimulated word 2,
  // 0, analog input 3, 0 (floats where not 0), replaced by the stimulation
  // as the mask selects.
  AnalogRecord GetAnalogRecord();
  uint8_t SetStimulationBlockA(const StimulationBlockA& block);
  uint8_t SetStimulationBlockB(const StimulationBlockB& block);
  uint8_t SetStimulationMask(uint32_t mask);

  // The motor identification (docs/demo-drive.md "Self-commissioning"),
  // communication thread. With the release input asserted the drive leaves
  // its demonstration cycle and stands released (state 3) at standstill;
  // a started identification then reports state 4, the pause steps and the
  // progress, re-initialises (state 0) and writes its results (tables 40
  // and 42). Start, stop and continue answer the drive's status byte.
  uint8_t StartSelfCommissioning(uint8_t code);
  uint8_t StopSelfCommissioning();
  uint8_t ContinueSelfCommissioning();
  void AcknowledgeError();
  // The answer of a table the identification holds (209, 220, 40, 42 once
  // there are results, 117 and 119 while not 0, 74 while the motor turns).
  bool ReadSelfCommissioningTable(uint16_t table, std::vector<uint8_t>* bytes);
  // Tests: the release input, and the identification itself (its settings,
  // motor value, trips and state) with the time in milliseconds, under the
  // model's lock.
  void SetReleaseInput(bool asserted);
  template <class F>
  auto WithSelfCommissioning(F&& f) {
    std::lock_guard<std::mutex> lock(mutex_);
    now_ = clock_();
    return f(selfCom_, NowMs());
  }

 private:
  enum class Phase { kStarting, kIdle, kSettle, kRunUp, kReverse, kRunDown, kManual };

  // Everything below runs with mutex_ held and now_ read for the operation.
  void Reset();
  void Step();
  int64_t NowMs() const { return now_ / 10000; }
  // The state code the drive reports: its own, or, standing, the
  // identification's (released, measuring, re-initialising, fault).
  uint32_t ReportedState();
  // The identification holds the drive: no demonstration cycle.
  bool SelfCommissioningHolds();
  void EnterIdle();
  // Settle (to 0), run-up (to fn), reverse (to -fn), run-down (to 0).
  void EnterRampPhase(Phase phase, float target);
  void EnterManual();
  void StopRamp();
  void StartRamp(float target);
  void ApplySetpoint();
  void SetEnabledLocked(bool enabled);
  void SetRunningLocked(bool running);
  void SetSetpointLocked(float percent);
  void DeriveMotorData();
  bool IsElapsed(uint64_t ms) const;
  // T x 1000 + 1000 and (X + T) x 1000 + 1000 milliseconds.
  uint64_t RampWaitMs() const;
  uint64_t ReverseWaitMs() const;

  float GetFrequency();
  // F / fn, 0 without a rated frequency.
  double RelativeFrequency(float frequency) const;
  float GetMotorVoltage();
  float GetTorque();
  float GetMotorCurrent();
  float GetSpeed();
  float GetMechanicalPower();
  float GetElectricalPower();
  float GetAnalogInput(unsigned input);
  float TableValue(uint16_t table);
  float ChannelValue(uint8_t code);
  double Jitter(double amplitude);

  mutable std::mutex mutex_;
  Clock clock_;
  RandomSource random_;
  std::minstd_rand generator_;
  int64_t now_ = 0;

  wxTimer timer_;
  int64_t phaseStart_ = 0;
  uint32_t state_ = 0;
  Phase phase_ = Phase::kStarting;
  uint32_t startCount_ = 0;
  std::vector<uint8_t> scopeChannels_;
  StimulationBlockA blockA_{};
  StimulationBlockB blockB_{};
  uint32_t stimulationMask_ = 0;
  bool enabled_ = false;
  bool running_ = false;
  float setpoint_ = 0;
  float analogDefault_[3] = {2.1f, 4.7f, 0.0f};
  float ratedVoltage_ = 400;
  float ratedCurrent_ = 0;
  float ratedPower_ = 400;
  float ratedFrequency_ = 0;
  float ratedSpeed_ = 0;
  float cosPhi_ = 0;
  float motorKind_ = 0;
  float lossFactor_ = 1.0f;
  float polePairs_ = 1.0f;
  float magnetisingCurrent_ = 0;
  float torqueCurrent_ = 0;
  float ratedTorque_ = 0;
  double boostVoltage_ = 4.0;
  float table76_ = 22.5f;
  float dcLinkVoltage_ = 580;
  float rampTarget_ = 0;
  float table96_ = 412;
  float table102_ = 32.3f;
  float rampStart_ = 0;
  float table106_ = 0;
  float table107_ = 0;
  float fullScaleFrequency_ = 50;
  float rampTime_ = 3.0f;
  float reversalAllowance_ = 3.0f;
  double slope_ = 0;     // Hz per 100-ns tick
  double distance_ = 0;  // Hz
  qv::SplineCurveSet curves_;
  ZelmorSelfCommissioningModel selfCom_;

  wxDECLARE_EVENT_TABLE();
};
