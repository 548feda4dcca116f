/*
 * Simulates a drive with its motor. A timer steps it through a cycle of ramps, or under PC control
 * it follows a setpoint, and voltage, current, torque, speed and power are computed from the
 * ramp's frequency when they are read. Public calls take the mutex, and those that depend on time
 * first store the clock in now_; the private helpers rely on both and must not lock again. The
 * identification model runs on the same clock, halts the cycle while it is active and can override
 * the reported state. Synchronize takes motor data and commands from a document and writes the
 * actual values back.
 */
#include "link/simulator/zelmorsimulator.h"

#include <algorithm>
#include <cmath>

#include "linktypes/spfdatatypes.h"
#include "model/parameterfilter.h"
#include "model/parameterkeys.h"
#include "model/parameterobject.h"
#include "platform/clock.h"
#include "qv/numbers/numbertext.h"
#include "qv/numbers/typedvalue.h"

namespace {

// Actual state codes reported to the program.
constexpr uint32_t kStateStarting = 0;
constexpr uint32_t kStateStopped = 2;
constexpr uint32_t kStateRamping = 3;
constexpr uint32_t kStateRunning = 7;

constexpr uint64_t kStartingMs = 2000;
constexpr uint64_t kIdleMs = 1000;
constexpr uint64_t kSettleMs = 1000;

// A tick is 100 ns, so 10000 ticks make a millisecond and 10 million a second.
constexpr int64_t kTicksPerMs = 10000;
constexpr double kTicksPerSecond = 10000000.0;
// The default ramp rate, 50 Hz in 3 s, in Hz per 100-ns tick: accelerating at
// it adds 10 % of the rated torque.
constexpr double kDefaultSlope = 1.666e-06;
constexpr double kTwoPi = 6.2831853;
// Rated angular speed per revolution per minute (2 pi / 60).
constexpr double kRadPerSecondPerRpm = 0.10471975511965978;

// Relative torque = relative frequency times its absolute value.
const wchar_t kLoadCurve[] =
    L"-1;-1|-0.75;-0.5625|-0.5;-0.25|-0.25;-0.0625|0;0|0.25;0.0625|0.5;0.25|0.75;0.5625|1.0;1.0";

// Parameters read by Synchronize.
constexpr uint32_t kFullScaleFrequencyId = 0x20001;
constexpr uint32_t kRatedVoltageId = 0x20144;
constexpr uint32_t kRatedCurrentId = 0x20146;
constexpr uint32_t kRatedPowerId = 0x20147;
constexpr uint32_t kCosPhiId = 0x20148;
constexpr uint32_t kRatedSpeedId = 0x20149;
constexpr uint32_t kRatedFrequencyId = 0x2014A;
constexpr uint32_t kMotorKindId = 0x20170;
constexpr uint32_t kLossFactorId = 0x20173;
constexpr uint32_t kControlId = 0xD005B;
constexpr uint32_t kSetpointId = 0xD005D;
constexpr uint32_t kOnOffId = 0xD005E;
constexpr uint32_t kCurveObjectId = 0x120000;
constexpr uint32_t kActualValueGroupBase = 0x60000;
constexpr uint32_t kStateId = 0x70058;
constexpr uint32_t kControlBitIds[] = {0x70076, 0x70077, 0x7008D, 0x70075};
constexpr uint32_t kWord1Id = 0x70075;
constexpr uint32_t kWord2Id = 0x70077;
// Tables that Synchronize writes to the document, each to the object 0x60000 plus its number:
// table 73 goes to 0x60049.
constexpr uint16_t kSynchronizedTables[] = {73, 74, 75, 78, 97, 98, 100, 101, 104};

// Oscilloscope codes of the analog inputs 1 and 2.
constexpr uint8_t kAnalogInput1Code = 135;
constexpr uint8_t kAnalogInput2Code = 136;

// Stimulation mask bits and the words they replace in the analog record.
constexpr uint32_t kStimulateInput1 = 0x20;
constexpr uint32_t kStimulateInput2 = 0x40;
constexpr uint32_t kStimulateInput3 = 0x80;
constexpr uint32_t kStimulateWord2 = 0x100000;

// a / b, 0 when b is 0 (a rated value not yet known) or the quotient is not
// a finite number.
double Ratio(double a, double b) {
  if (b == 0) return 0;
  const double q = a / b;
  return std::isfinite(q) ? q : 0;
}

// Truncates a non-negative wait to whole milliseconds; NaN and negative
// waits count as 0.
uint64_t ToMs(float ms) {
  // Written as a negation so that NaN, for which each comparison is false, also ends here.
  if (!(ms > 0)) return 0;
  // A uint64_t ends near 1.845e19, and converting a larger float is undefined, so the cut lies
  // just below that.
  if (ms >= 1.8e19f) return UINT64_MAX;
  return static_cast<uint64_t>(ms);
}

int64_t MonotonicTicks() { return qv::platform::MonotonicNanoseconds() / 100; }

// 10 - 4 x the float at word `word` of the stimulation block.
float StimulatedInput(const ZelmorSimulator::StimulationBlockA& block, size_t word) {
  // Word 2 starts at byte 8; a stored 0.5 gives 10 - 4 x 0.5 = 8.
  return static_cast<float>(10.0 - 4.0 * SPF::GetFloatLE(block.data() + 4 * word));
}

}  // namespace

double SimulationJitter(double amplitude, uint32_t random) {
  const uint32_t r = std::min<uint32_t>(random, 32767);
  return amplitude * (r / 32767.0 + 0.5);
}

wxBEGIN_EVENT_TABLE(ZelmorSimulator, wxEvtHandler)
  EVT_TIMER(ZelmorSimulator::kTimerId, ZelmorSimulator::OnTimer)
wxEND_EVENT_TABLE()

ZelmorSimulator& ZelmorSimulator::Get() {
  // A function-local static is made exactly once, also when threads race.
  static ZelmorSimulator instance;
  return instance;
}

// An empty clock is replaced by the monotonic one. An empty random source stays empty and makes
// Jitter use the built-in generator.
ZelmorSimulator::ZelmorSimulator(Clock clock, RandomSource random)
    : clock_(clock ? std::move(clock) : Clock(MonotonicTicks)),
      random_(std::move(random)),
      generator_(static_cast<std::minstd_rand::result_type>(MonotonicTicks() & 0x7FFFFFFF) | 1u),
      timer_(this, kTimerId) {
  std::lock_guard<std::mutex> lock(mutex_);
  now_ = clock_();
  phaseStart_ = now_;
  qv::CLocaleGuard guard(qv::CLocaleGuard::kAllCategories);
  curves_.SetCurve(0, kLoadCurve);
}

ZelmorSimulator::~ZelmorSimulator() { timer_.Stop(); }

// --- Start and stop ---------------------------------------------------------------

void ZelmorSimulator::Start() {
  std::lock_guard<std::mutex> lock(mutex_);
  now_ = clock_();
  // Only the first of several users resets the drive and starts the timer; the others join the
  // simulation as it stands. Reset also sets the count to 0, so the increment has to come after
  // it.
  if (startCount_ == 0) {
    Reset();
    timer_.Start(kTimerIntervalMs, wxTIMER_CONTINUOUS);
  }
  ++startCount_;
}

void ZelmorSimulator::Stop() {
  std::lock_guard<std::mutex> lock(mutex_);
  // The timer runs until the last user has stopped. A surplus call finds the count at 0 and does
  // not decrement it, which would wrap it round.
  if (startCount_ != 0 && --startCount_ != 0) return;
  timer_.Stop();
}

uint32_t ZelmorSimulator::GetStartCount() {
  std::lock_guard<std::mutex> lock(mutex_);
  return startCount_;
}

// Needs the mutex held and now_ up to date. The curves, the stimulation mask and its blocks are
// not touched and outlast a restart.
void ZelmorSimulator::Reset() {
  // A fresh drive: no release, no identification, with the tests' settings.
  selfCom_ = ZelmorSelfCommissioningModel(selfCom_.GetSettings());
  phaseStart_ = now_;
  state_ = kStateStarting;
  phase_ = Phase::kStarting;
  startCount_ = 0;
  scopeChannels_.clear();
  boostVoltage_ = 4.0;
  running_ = false;
  setpoint_ = 0;
  analogDefault_[0] = 2.1f;
  analogDefault_[1] = 4.7f;
  analogDefault_[2] = 3.5f;
  ratedVoltage_ = 400;
  ratedCurrent_ = 0;
  ratedPower_ = 400;
  // Until Synchronize supplies a rated frequency the automatic ramps run from 0 to 0, and Ratio
  // turns the quotients based on it into 0.
  ratedFrequency_ = 0;
  motorKind_ = 0;
  lossFactor_ = 1.0f;
  polePairs_ = 1.0f;
  magnetisingCurrent_ = 0;
  table76_ = 22.5f;
  dcLinkVoltage_ = 580;
  table96_ = 412;
  table102_ = 32.3f;
  table106_ = 0;
  table107_ = 0;
  rampTarget_ = 0;
  rampStart_ = 0;
  fullScaleFrequency_ = 50;
  rampTime_ = 3.0f;
  reversalAllowance_ = 3.0f;
  slope_ = 0;
  distance_ = 0;
}

// --- State machine ------------------------------------------------------------------

void ZelmorSimulator::OnTimer(wxTimerEvent&) {
  std::lock_guard<std::mutex> lock(mutex_);
  now_ = clock_();
  Step();
}

// GetPhase advances the identification to now_, so a run that has ended by then no longer holds
// the drive.
bool ZelmorSimulator::SelfCommissioningHolds() {
  return selfCom_.GetReleaseInput() ||
         selfCom_.GetPhase(NowMs()) != ZelmorSelfCommissioningModel::Phase::kIdle;
}

void ZelmorSimulator::Step() {
  // Released or identifying, the drive stands (PC control aside).
  if (phase_ != Phase::kManual && phase_ != Phase::kStarting && SelfCommissioningHolds()) {
    if (phase_ != Phase::kIdle) EnterIdle();
    // Moved along on every step, so the idle second starts to count only once the hold has ended.
    phaseStart_ = now_;
    return;
  }
  // The automatic cycle: 2 s starting, 1 s idle, 1 s held at 0 Hz, up to the rated frequency,
  // through to its negative, back to 0 and idle again. With the default 3 s settings the three
  // ramp phases last 4, 7 and 4 s.
  switch (phase_) {
    case Phase::kStarting:
      if (IsElapsed(kStartingMs)) EnterIdle();
      break;
    case Phase::kIdle:
      if (IsElapsed(kIdleMs)) EnterRampPhase(Phase::kSettle, 0);
      break;
    case Phase::kSettle:
      if (IsElapsed(kSettleMs)) EnterRampPhase(Phase::kRunUp, ratedFrequency_);
      break;
    case Phase::kRunUp:
      if (IsElapsed(RampWaitMs())) EnterRampPhase(Phase::kReverse, -ratedFrequency_);
      break;
    case Phase::kReverse:
      if (IsElapsed(ReverseWaitMs())) EnterRampPhase(Phase::kRunDown, 0);
      break;
    case Phase::kRunDown:
      if (IsElapsed(RampWaitMs())) EnterIdle();
      break;
    case Phase::kManual:
      // The step after PC control was switched off returns the drive to the automatic cycle,
      // starting from idle.
      if (!enabled_) {
        EnterIdle();
      } else if (running_) {
        state_ = kStateRunning;
      } else if (GetFrequency() == 0.0f) {
        state_ = kStateStopped;
      } else {
        state_ = kStateRunning;
      }
      break;
  }
}

bool ZelmorSimulator::IsElapsed(uint64_t ms) const {
  // Whole milliseconds; a clock behind the phase start counts as elapsed.
  return static_cast<uint64_t>(now_ - phaseStart_) / static_cast<uint64_t>(kTicksPerMs) >= ms;
}

uint64_t ZelmorSimulator::RampWaitMs() const { return ToMs(rampTime_ * 1000.0f + 1000.0f); }

// The reversal covers twice the span of a run-up, hence the extra allowance: (3 + 3) x 1000 + 1000
// = 7000 ms.
uint64_t ZelmorSimulator::ReverseWaitMs() const {
  return ToMs((reversalAllowance_ + rampTime_) * 1000.0f + 1000.0f);
}

// Puts the frequency to 0 at once, without a ramp: with slope and distance at 0, GetFrequency
// returns rampStart_.
void ZelmorSimulator::StopRamp() {
  rampTarget_ = 0;
  rampStart_ = 0;
  slope_ = 0;
  distance_ = 0;
}

void ZelmorSimulator::EnterIdle() {
  phase_ = Phase::kIdle;
  phaseStart_ = now_;
  state_ = kStateStopped;
  StopRamp();
}

void ZelmorSimulator::EnterRampPhase(Phase phase, float target) {
  phase_ = phase;
  phaseStart_ = now_;
  state_ = kStateRamping;
  StartRamp(target);
}

void ZelmorSimulator::EnterManual() {
  phase_ = Phase::kManual;
  phaseStart_ = now_;
  state_ = kStateStopped;
  StopRamp();
  ApplySetpoint();
}

// --- Ramp generator -------------------------------------------------------------------

void ZelmorSimulator::StartRamp(float target) {
  // Asked before the ramp fields are overwritten, because GetFrequency computes its result from
  // the old ones.
  const float f = GetFrequency();
  rampStart_ = f;
  slope_ = 0;
  rampTarget_ = target;
  distance_ = std::fabs(target - f);
  // Also the time zero of the ramp, so a new ramp restarts the waiting time of the current phase.
  phaseStart_ = now_;
  // The full-scale frequency per ramp time, whatever the target.
  const double rate = Ratio(fullScaleFrequency_, rampTime_ * kTicksPerSecond);
  // A target equal to the frequency leaves the slope at 0. With 50 Hz full scale and a 3 s ramp
  // time the rate is 50 / 30000000, about 1.67e-06 Hz per tick, so 25 Hz is reached from
  // standstill in 1.5 s.
  if (target > f) {
    slope_ = rate;
  } else if (target < f) {
    slope_ = -rate;
  }
}

// Adds the change since the ramp began to its start value and holds it at the end of the ramp.
// Going from 0 to 50 Hz in 3 s, the change after 3.5 s would be 58.3, so 50 is returned. Reading
// is not free of effects: at the end the slope becomes 0 and the final value the new start, and
// callers that use slope_ depend on that.
float ZelmorSimulator::GetFrequency() {
  const double d = slope_ * static_cast<double>(now_ - phaseStart_);
  if (d > distance_) {
    const float f = static_cast<float>(rampStart_ + distance_);
    slope_ = 0;
    rampStart_ = f;
    return f;
  }
  if (d < -distance_) {
    const float f = static_cast<float>(rampStart_ - distance_);
    slope_ = 0;
    rampStart_ = f;
    return f;
  }
  return static_cast<float>(rampStart_ + d);
}

// --- PC control ---------------------------------------------------------------------

void ZelmorSimulator::SetEnabled(bool enabled) {
  std::lock_guard<std::mutex> lock(mutex_);
  now_ = clock_();
  SetEnabledLocked(enabled);
}

// The variants ending in Locked expect the mutex to be held, which lets Synchronize use them under
// its own lock. Only the change from off to on enters manual control, so a repeated enable does
// not disturb a ramp. Switching off just clears the flag; Step leaves the manual phase.
void ZelmorSimulator::SetEnabledLocked(bool enabled) {
  if (!enabled_ && enabled) EnterManual();
  enabled_ = enabled;
}

void ZelmorSimulator::SetRunning(bool running) {
  std::lock_guard<std::mutex> lock(mutex_);
  now_ = clock_();
  SetRunningLocked(running);
}

void ZelmorSimulator::SetRunningLocked(bool running) {
  if (running && enabled_) {
    // A repeated start command must not begin the ramp anew.
    if (!running_) {
      running_ = true;
      ApplySetpoint();
    }
    return;
  }
  running_ = false;
  StartRamp(0);
}

uint8_t ZelmorSimulator::SetSetpoint(float percent) {
  std::lock_guard<std::mutex> lock(mutex_);
  now_ = clock_();
  SetSetpointLocked(percent);
  return 0;
}

void ZelmorSimulator::SetSetpointLocked(float percent) {
  // Kept even while the drive is not running, so that a later start ramps to it.
  setpoint_ = percent;
  if (running_ && enabled_) ApplySetpoint();
}

void ZelmorSimulator::ApplySetpoint() {
  // A setpoint of 40 percent at 50 Hz full scale gives 20 Hz; a negative one turns the motor the
  // other way.
  const float target = static_cast<float>(fullScaleFrequency_ * static_cast<double>(setpoint_) * 0.01);
  if (running_) {
    state_ = kStateRamping;
    StartRamp(target);
  } else if (state_ == kStateRamping) {
    StartRamp(target);
  }
}

// --- Motor data and derived quantities --------------------------------------------------

void ZelmorSimulator::DeriveMotorData() {
  const double fn = ratedFrequency_;
  const double nn = ratedSpeed_;
  // Pole pairs: the smallest p whose synchronous frequency (p + 1) x nn / 60
  // reaches fn, for speeds that allow up to 12 pole pairs (p stays <= 11).
  double p = 1;
  // For 50 Hz and 1450 rpm, p = 1 gives 2 x 1450 / 60 = 48.3, which is below 50, and p = 2 gives
  // 72.5, so p is 2. The outer test also keeps the loop finite: with a speed of 0 it is skipped
  // and p stays 1.
  if (nn * 12 / 60 > fn) {
    while (fn > (p + 1) * nn / 60) p += 1;
  }
  polePairs_ = static_cast<float>(p);

  torqueCurrent_ = ratedCurrent_;
  magnetisingCurrent_ = 0;
  // For motor kind 1 the rated current is split into a torque part and a magnetising part at right
  // angles. The torque part is the mean of an estimate from the rated power and of cos phi times
  // the rated current. With 4000 W, 400 V, 8.5 A, cos phi 0.8, 50 Hz and 1450 rpm the estimate is
  // 6.57 A, the torque part 6.69 A and the magnetising part 5.25 A.
  if (motorKind_ == 1.0f) {
    const double in = ratedCurrent_;
    const double r = Ratio(fn, nn * p / 60);
    const double ia = Ratio(r * ratedPower_ * 1.1, std::sqrt(3.0) * ratedVoltage_);
    const double torqueCurrent = 0.5 * ia + 0.5 * cosPhi_ * in;
    torqueCurrent_ = static_cast<float>(torqueCurrent);
    const double square = in * in - static_cast<double>(torqueCurrent_) * torqueCurrent_;
    // Inconsistent motor data can make the torque part larger than the rated current; the root of
    // a negative number would then be NaN and spread to the current and the power.
    magnetisingCurrent_ = square > 0 ? static_cast<float>(std::sqrt(square)) : 0.0f;
    boostVoltage_ = ratedVoltage_ / 100.0;
  }
  // Power divided by angular speed: 4000 W at 1450 rpm, or 151.8 rad/s, gives 26.3 Nm. A speed of
  // 0 gives a torque of 0.
  ratedTorque_ = static_cast<float>(Ratio(ratedPower_, nn * kRadPerSecondPerRpm));
}

double ZelmorSimulator::RelativeFrequency(float frequency) const { return Ratio(frequency, ratedFrequency_); }

float ZelmorSimulator::GetMotorVoltage() {
  if (state_ != kStateRamping) return 0;
  const double f = GetFrequency();
  // The voltage rises in a straight line from the boost to the rated value, in the same way for
  // both directions: with 4 V and 400 V, half the rated frequency gives 4 + 396 x 0.5 = 202 V.
  const double relative = Ratio(std::fabs(f), ratedFrequency_);
  return static_cast<float>(boostVoltage_ + (ratedVoltage_ - boostVoltage_) * relative);
}

float ZelmorSimulator::GetTorque() {
  if (state_ != kStateRamping) return 0;
  const float f = GetFrequency();  // may end the ramp
  const double c = curves_.Evaluate(0, RelativeFrequency(f), 0.0);
  double torque = c * ratedTorque_;
  // slope_ is read after GetFrequency, which sets it to 0 at the end of a ramp, so the
  // accelerating share disappears on arrival. A falling ramp has a negative slope and lowers the
  // torque.
  if (slope_ != 0) torque += ratedTorque_ * 0.1 * slope_ / kDefaultSlope;
  return static_cast<float>(torque);
}

float ZelmorSimulator::GetMotorCurrent() {
  if (state_ != kStateRamping) return 0;
  // Scales the torque current by the share of the rated torque and adds the magnetising current at
  // right angles. At rated torque 5.25 A and 6.69 A give back the rated 8.5 A.
  const double torqueShare = Ratio(static_cast<double>(GetTorque()) * torqueCurrent_, ratedTorque_);
  const double im = magnetisingCurrent_;
  return static_cast<float>(std::sqrt(im * im + torqueShare * torqueShare));
}

float ZelmorSimulator::GetSpeed() {
  if (state_ != kStateRamping) return 0;
  const double p = polePairs_;
  double speed = Ratio(60.0 * GetFrequency(), p);
  if (motorKind_ == 1.0f) {
    // The slip at rated load, reduced in proportion to the torque. With 50 Hz, 2 pole pairs and
    // 1450 rpm it is 1500 - 1450 = 50 rpm, so half the rated torque at 50 Hz gives 1475 rpm.
    const double slip = Ratio(60.0 * ratedFrequency_, p) - ratedSpeed_;
    speed -= slip * Ratio(GetTorque(), ratedTorque_);
  }
  return static_cast<float>(speed);
}

float ZelmorSimulator::GetMechanicalPower() {
  if (state_ != kStateRamping) return 0;
  const double speed = GetSpeed();
  return static_cast<float>(speed * kTwoPi / 60 * GetTorque());
}

float ZelmorSimulator::GetElectricalPower() {
  if (state_ != kStateRamping) return 0;
  const double torque = GetTorque();
  const double f = GetFrequency();
  const double i = GetMotorCurrent();
  // Torque times the synchronous angular speed, plus a loss that grows with the square of the
  // current. Because the frequency is used and not GetSpeed, the slip loss of motor kind 1 is part
  // of the first term.
  return static_cast<float>(Ratio(torque * f * kTwoPi, polePairs_) + 4.5 * lossFactor_ * i * i);
}

// Inputs count from 1. The number is also that of the curve, since curve 0 is the load curve,
// while the defaults are indexed from 0; an input of 0 would therefore read outside the array.
float ZelmorSimulator::GetAnalogInput(unsigned input) {
  const float f = GetFrequency();
  return static_cast<float>(curves_.Evaluate(input, RelativeFrequency(f), analogDefault_[input - 1]));
}

double ZelmorSimulator::Jitter(double amplitude) {
  uint32_t r;
  if (random_) {
    r = random_();
  } else {
    r = std::uniform_int_distribution<uint32_t>(0, 32767)(generator_);
  }
  return SimulationJitter(amplitude, r);
}

// --- Values -----------------------------------------------------------------------------

uint32_t ZelmorSimulator::GetState() {
  std::lock_guard<std::mutex> lock(mutex_);
  now_ = clock_();
  return ReportedState();
}

uint32_t ZelmorSimulator::ReportedState() {
  // A standing drive reports what its identification and release input say.
  if (state_ == kStateStopped || selfCom_.GetPhase(NowMs()) != ZelmorSelfCommissioningModel::Phase::kIdle) {
    const uint32_t identification = selfCom_.GetState(NowMs());
    // The ready code says that the identification neither runs nor has its release input, so the
    // drive's own state is reported. With the release on, a standing drive reports 3.
    if (identification != ZelmorSelfCommissioningModel::kStateReady) return identification;
  }
  return state_;
}

// --- Motor identification ----------------------------------------------------------

uint8_t ZelmorSimulator::StartSelfCommissioning(uint8_t code) {
  std::lock_guard<std::mutex> lock(mutex_);
  now_ = clock_();
  // Standstill needs both the stopped state and a motor voltage of 0. TableValue is used because
  // GetTableValue would lock the mutex a second time.
  const bool standstill = state_ == kStateStopped && TableValue(74) == 0.0f;
  return selfCom_.Start(code, standstill, NowMs());
}

uint8_t ZelmorSimulator::StopSelfCommissioning() {
  std::lock_guard<std::mutex> lock(mutex_);
  now_ = clock_();
  return selfCom_.Stop(NowMs());
}

uint8_t ZelmorSimulator::ContinueSelfCommissioning() {
  std::lock_guard<std::mutex> lock(mutex_);
  now_ = clock_();
  return selfCom_.Continue(NowMs());
}

void ZelmorSimulator::AcknowledgeError() {
  std::lock_guard<std::mutex> lock(mutex_);
  now_ = clock_();
  selfCom_.AcknowledgeError(NowMs());
}

bool ZelmorSimulator::ReadSelfCommissioningTable(uint16_t table, std::vector<uint8_t>* bytes) {
  std::lock_guard<std::mutex> lock(mutex_);
  now_ = clock_();
  // The drive state is GetState's.
  if (table == 88) return false;
  return selfCom_.ReadTable(table, NowMs(), bytes);
}

void ZelmorSimulator::SetReleaseInput(bool asserted) {
  std::lock_guard<std::mutex> lock(mutex_);
  now_ = clock_();
  selfCom_.SetReleaseInput(asserted, NowMs());
  // Stops the automatic cycle at once and not only at the next timer step. The manual and starting
  // phases go on, as they do in Step.
  if (asserted && phase_ != Phase::kManual && phase_ != Phase::kStarting) EnterIdle();
}

float ZelmorSimulator::GetTableValue(uint16_t table) {
  std::lock_guard<std::mutex> lock(mutex_);
  now_ = clock_();
  return TableValue(table);
}

float ZelmorSimulator::TableValue(uint16_t table) {
  // Decides the jitter of tables 75, 97, 98 and 101: outside a ramp their base value is 0, and
  // without jitter they read exactly 0.
  const bool ramping = state_ == kStateRamping;
  const double pn = ratedPower_;
  switch (table) {
    case 73:
    case 104:
      return GetFrequency();
    case 74:
      return GetMotorVoltage();
    case 75: {
      const double current = GetMotorCurrent();
      return static_cast<float>(ramping ? current + Jitter(0.01 * ratedCurrent_) : current);
    }
    case 76:
      return static_cast<float>(table76_ + Jitter(0.2));
    case 77:
      return static_cast<float>(dcLinkVoltage_ + Jitter(1.5));
    case 78:
      return rampTarget_;
    case 96:
      return static_cast<float>(table96_ + Jitter(1.5));
    case 97: {
      const double power = GetElectricalPower();
      return static_cast<float>(ramping ? power + Jitter(0.02 * pn) : power);
    }
    case 98: {
      const double current = Ratio(GetElectricalPower(), dcLinkVoltage_);
      return static_cast<float>(ramping ? current + Jitter(Ratio(0.01 * pn, dcLinkVoltage_)) : current);
    }
    case 100: {
      const double power = GetMechanicalPower();
      return static_cast<float>(power + Jitter(0.01 * pn));
    }
    case 101: {
      const double torque = GetTorque();
      return static_cast<float>(ramping ? torque + Jitter(0.01 * ratedTorque_) : torque);
    }
    case 102:
      return static_cast<float>(table102_ + Jitter(0.2));
    case 106:
      return table106_;
    case 107:
      return table107_;
    default:
      return 0;
  }
}

float ZelmorSimulator::GetChannelValue(uint8_t code) {
  std::lock_guard<std::mutex> lock(mutex_);
  now_ = clock_();
  return ChannelValue(code);
}

// Apart from the two analog inputs a channel code is a table number, so code 73 records the
// frequency; a code without a table gives 0.
float ZelmorSimulator::ChannelValue(uint8_t code) {
  switch (code) {
    case kAnalogInput1Code:
      return static_cast<float>(GetAnalogInput(1) + Jitter(0.05));
    case kAnalogInput2Code:
      return static_cast<float>(GetAnalogInput(2) + Jitter(0.05));
    default:
      return TableValue(code);
  }
}

// --- Oscilloscope and stimulation -----------------------------------------------------------

uint8_t ZelmorSimulator::SetScopeChannels(std::vector<uint8_t> codes) {
  // Channels beyond the limit are dropped without an error, and the status is still 0.
  if (codes.size() > kMaxScopeChannels) codes.resize(kMaxScopeChannels);
  std::lock_guard<std::mutex> lock(mutex_);
  scopeChannels_ = std::move(codes);
  return 0;
}

uint8_t ZelmorSimulator::ReadScopeSample(uint8_t* length, uint8_t* data) {
  std::lock_guard<std::mutex> lock(mutex_);
  now_ = clock_();
  SPF::Buffer sample;
  size_t i = 0;
  // Four bytes per channel in the order they were set, so three channels give 12 bytes. They are
  // all computed for the same now_, which makes the sample a picture of one moment.
  for (uint8_t code : scopeChannels_) {
    sample.SetLength(static_cast<uint8_t>(4 * (i + 1)));
    sample.SetFloat(i, ChannelValue(code));
    ++i;
  }
  if (length != nullptr) *length = sample.GetLength();
  if (data != nullptr) std::copy(sample.Data(), sample.Data() + sample.GetLength(), data);
  return 0;
}

ZelmorSimulator::AnalogRecord ZelmorSimulator::GetAnalogRecord() {
  std::lock_guard<std::mutex> lock(mutex_);
  now_ = clock_();
  float input1 = static_cast<float>(GetAnalogInput(1) + Jitter(0.05));
  float input2 = static_cast<float>(GetAnalogInput(2) + Jitter(0.05));
  float input3 = static_cast<float>(GetAnalogInput(3) + Jitter(0.05));
  // A set mask bit replaces the simulated input by a word of block A, words 2, 3 and 4 for inputs
  // 1, 2 and 3. A replaced value carries no jitter.
  if (stimulationMask_ & kStimulateInput1) input1 = StimulatedInput(blockA_, 2);
  if (stimulationMask_ & kStimulateInput2) input2 = StimulatedInput(blockA_, 3);
  if (stimulationMask_ & kStimulateInput3) input3 = StimulatedInput(blockA_, 4);
  // Starts out as zeros, so bytes without a value read 0: bytes 12 to 15, and also 8 to 11 unless
  // their mask bit puts the second word of block B there unchanged.
  AnalogRecord record{};
  SPF::PutFloatLE(record.data() + 0, input1);
  SPF::PutFloatLE(record.data() + 4, input2);
  if (stimulationMask_ & kStimulateWord2) std::copy_n(blockB_.data() + 4, 4, record.data() + 8);
  SPF::PutFloatLE(record.data() + 16, input3);
  return record;
}

uint8_t ZelmorSimulator::SetStimulationBlockA(const StimulationBlockA& block) {
  std::lock_guard<std::mutex> lock(mutex_);
  blockA_ = block;
  return 0;
}

uint8_t ZelmorSimulator::SetStimulationBlockB(const StimulationBlockB& block) {
  std::lock_guard<std::mutex> lock(mutex_);
  blockB_ = block;
  return 0;
}

// Mask and blocks are merely stored and are combined when the analog record is read, so they may
// be written in any order.
uint8_t ZelmorSimulator::SetStimulationMask(uint32_t mask) {
  std::lock_guard<std::mutex> lock(mutex_);
  stimulationMask_ = mask;
  return 0;
}

// --- Synchronising with a document ------------------------------------------------------------

void ZelmorSimulator::Synchronize(qvx::ParameterObjectVector& vector) {
  namespace pkey = qvx::pkey;
  // One lock covers both directions, so the values written back belong to a single moment and to
  // the settings just read.
  std::lock_guard<std::mutex> lock(mutex_);
  now_ = clock_();
  qvx::ModifiedOrCreatedCollector collector;

  auto read = [&](uint32_t id, float& field) {
    // The field's present value is passed as the fallback for a parameter the document does not
    // have.
    field = static_cast<float>(vector.GetDouble(id, pkey::kValue, field));
  };
  read(kRatedVoltageId, ratedVoltage_);
  read(kRatedCurrentId, ratedCurrent_);
  read(kRatedPowerId, ratedPower_);
  read(kRatedFrequencyId, ratedFrequency_);
  read(kRatedSpeedId, ratedSpeed_);
  read(kCosPhiId, cosPhi_);
  read(kMotorKindId, motorKind_);
  read(kLossFactorId, lossFactor_);

  bool enabled = vector.GetBool(kControlId, pkey::kManualOverride, enabled_);
  // Two objects can carry the switch. The result from the first is the fallback for the second, so
  // the on/off object decides where it has the property. The running flag below is read in the
  // same way.
  enabled = vector.GetBool(kOnOffId, pkey::kManualOverride, enabled);
  // Must come before SetRunningLocked, which accepts a start only while enabled_ is set.
  SetEnabledLocked(enabled);
  bool running = vector.GetBool(kControlId, pkey::kSpcIsStarted, running_);
  running = vector.GetBool(kOnOffId, pkey::kValue, running);
  SetRunningLocked(running);

  DeriveMotorData();
  read(kFullScaleFrequencyId, fullScaleFrequency_);

  {
    qv::CLocaleGuard guard(qv::CLocaleGuard::kAllCategories);
    for (uint32_t k = 0; k < 3; ++k) {
      const uint32_t id = kCurveObjectId + k;
      // A curve missing from the document keeps its earlier points. Curve 0 is the load curve, 1
      // and 2 belong to the analog inputs.
      if (!vector.HasProperty(id, pkey::kSplineDataPoints)) continue;
      const wxString text = vector.GetString(id, pkey::kSplineDataPoints, wxString());
      curves_.SetCurve(k, text.wc_str());
    }
  }

  if (enabled_) {
    const uint32_t id = vector.HasObject(kSetpointId) ? kSetpointId : kControlId;
    const double hi = vector.GetDouble(id, pkey::kLimitHi, 0.0);
    const double v = vector.GetDouble(id, pkey::kValue, 0.0);
    // The document holds the setpoint in its own unit and the simulator needs percent of the upper
    // limit: 25 with a limit of 50 gives 50 percent. A missing or zero limit gives 0 instead of a
    // division by zero.
    SetSetpointLocked(hi != 0 ? static_cast<float>(v * 100 / hi) : 0.0f);
    collector.OnValueUpdated(id, vector.FindObject(id));
  }

  for (uint16_t table : kSynchronizedTables) {
    vector.SetProperty(kActualValueGroupBase + table, pkey::kValue, qv::TypedValue(TableValue(table)),
                       qvx::kSetAssignIfPresent, &collector);
  }
  vector.SetProperty(kStateId, pkey::kValue, qv::TypedValue(static_cast<unsigned int>(ReportedState())),
                     qvx::kSetAssignIfPresent, &collector);
  // Control bits of type "long" (int is the 32-bit "long" of a typed value);
  // 0x70075 and 0x70077 are the identification's words.
  for (uint32_t id : kControlBitIds) {
    // Only two of the four words have a source in the identification; 0x70076 and 0x7008D are
    // written as 0.
    const uint32_t word = id == kWord1Id ? selfCom_.GetWord1(NowMs()) : id == kWord2Id ? selfCom_.GetWord2(NowMs()) : 0;
    vector.SetProperty(id, pkey::kValue, qv::TypedValue(static_cast<int>(word)), qvx::kSetAssignIfPresent, &collector);
  }
  // Comes last, so that the collector has seen all the writes above.
  vector.MarkCleanList(&collector.GetIds());
}
