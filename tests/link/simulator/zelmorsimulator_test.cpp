// The simulated drive on an injected clock: demonstration cycle, ramps, PC
// control, derived quantities, jitter, oscilloscope and analog record,
// synchronising with a document's vector, and the guards for rated data
// that are still 0.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "linktypes/spfdatatypes.h"
#include "model/parameterfilter.h"
#include "simulatortestsupport.h"

namespace {

using simtest::Simulated;
namespace pkey = qvx::pkey;

constexpr double kTolerance = 1e-3;

// The motor's derived data, computed here from the rated data of
// simulatortestsupport.h: 2 pole pairs, rated torque Pn / (2 pi nn / 60).
const double kRatedTorque = simtest::kRatedPower / (simtest::kRatedSpeed * 2 * M_PI / 60);

uint32_t StateOf(const qvx::ParameterObjectVector& vector, uint32_t id, const wxString& key) {
  return vector.GetPropertyMap(id).GetState(key);
}

struct SimulatorTest : ::testing::Test {
  // Started and synchronised with the demonstration motor.
  void StartWithMotor(const simtest::Motor& motor = simtest::Motor()) {
    sim.Model().Start();
    simtest::AddMotor(vector, motor);
    sim.Model().Synchronize(vector);
  }

  Simulated sim;
  qvx::ParameterObjectVector vector;
};

// --- Demonstration cycle ------------------------------------------------------------

TEST_F(SimulatorTest, DemonstrationCycleFollowsItsTimeline) {
  StartWithMotor();
  struct Point {
    int64_t ms;  // since Start
    uint32_t state;
    float frequency;
  };
  // 2 s starting, then the 17 s cycle: 1 s idle, 1 s settle, 4 s run-up
  // (3 s ramp to 50 Hz), 7 s reverse (6 s ramp to -50 Hz), 4 s run-down.
  const std::vector<Point> points = {
      {50, 0, 0},       {1950, 0, 0},    {2000, 2, 0},   {2950, 2, 0},       {3000, 3, 0},
      {3950, 3, 0},     {4000, 3, 0},    {5500, 3, 25},  {7000, 3, 50},      {7950, 3, 50},
      {8000, 3, 50},    {11000, 3, 0},   {14000, 3, -50}, {14950, 3, -50},   {15000, 3, -50},
      {16500, 3, -25},  {18000, 3, 0},   {18950, 3, 0},  {19000, 2, 0},      {19950, 2, 0},
      {20000, 3, 0},    {22500, 3, 25},  {36000, 2, 0},
  };
  const int64_t start = sim.NowMs();
  for (const Point& p : points) {
    sim.Run(p.ms - (sim.NowMs() - start));
    SCOPED_TRACE(p.ms);
    EXPECT_EQ(sim.Model().GetState(), p.state);
    EXPECT_NEAR(sim.Frequency(), p.frequency, kTolerance);
  }
}

TEST_F(SimulatorTest, RampTargetIsTable78AndRampEndsAtItsTarget) {
  StartWithMotor();
  sim.Run(4000);  // run-up begins
  EXPECT_FLOAT_EQ(sim.Model().GetTableValue(78), 50.0f);
  sim.Run(1000);
  EXPECT_NEAR(sim.Frequency(), 50.0 / 3, kTolerance);
  sim.Advance(10000);  // long past the ramp's end, no tick
  EXPECT_FLOAT_EQ(sim.Frequency(), 50.0f);
  EXPECT_FLOAT_EQ(sim.Model().GetTableValue(104), 50.0f);
}

TEST_F(SimulatorTest, WithoutRatedFrequencyTheOutputStaysZeroWhileTheStatesAlternate) {
  sim.Model().Start();  // no motor data: rated frequency 0
  std::vector<uint32_t> states;
  for (int i = 0; i < 40 * 20; ++i) {  // 40 s
    sim.Run(50);
    EXPECT_EQ(sim.Frequency(), 0.0f);
    const uint32_t state = sim.Model().GetState();
    if (states.empty() || states.back() != state) states.push_back(state);
  }
  EXPECT_EQ(states, (std::vector<uint32_t>{0, 2, 3, 2, 3, 2, 3}));
}

// --- Start and stop -------------------------------------------------------------------

TEST_F(SimulatorTest, StartAndStopAreCountedAndTheFirstStartResets) {
  ZelmorSimulator& model = sim.Model();
  model.Start();
  model.Start();  // a second simulator document
  EXPECT_EQ(model.GetStartCount(), 2u);
  EXPECT_TRUE(model.IsTimerRunning());
  model.Stop();
  EXPECT_EQ(model.GetStartCount(), 1u);
  EXPECT_TRUE(model.IsTimerRunning());
  model.Stop();
  EXPECT_EQ(model.GetStartCount(), 0u);
  EXPECT_FALSE(model.IsTimerRunning());
  model.Stop();  // already 0
  EXPECT_EQ(model.GetStartCount(), 0u);
  EXPECT_FALSE(model.IsTimerRunning());

  // A second start while running leaves the model alone; a new first start
  // begins again with 2 s of starting.
  model.Start();
  simtest::AddMotor(vector);
  model.Synchronize(vector);
  sim.Run(5500);
  model.Start();
  EXPECT_NEAR(sim.Frequency(), 25, kTolerance);
  model.Stop();
  model.Stop();
  model.Start();
  EXPECT_EQ(model.GetState(), 0u);
  EXPECT_EQ(sim.Frequency(), 0.0f);
  EXPECT_EQ(model.GetTableValue(78), 0.0f);
  model.Stop();
}

// --- PC control -------------------------------------------------------------------------

TEST_F(SimulatorTest, PcControlFollowsStartStopAndSetpoint) {
  StartWithMotor();
  ZelmorSimulator& model = sim.Model();
  sim.Run(5500);  // demonstration run-up at 25 Hz
  model.SetEnabled(true);
  EXPECT_EQ(model.GetState(), 2u);  // output dropped to 0 at once
  EXPECT_EQ(sim.Frequency(), 0.0f);

  EXPECT_EQ(model.SetSetpoint(50), 0);  // stopped: stored only
  sim.Run(100);
  EXPECT_EQ(model.GetState(), 2u);
  EXPECT_EQ(sim.Frequency(), 0.0f);

  model.SetRunning(true);
  EXPECT_EQ(model.GetState(), 3u);
  EXPECT_FLOAT_EQ(model.GetTableValue(78), 25.0f);  // 50 % of the full scale
  sim.Run(50);
  EXPECT_EQ(model.GetState(), 7u);
  sim.Run(1450);
  EXPECT_NEAR(sim.Frequency(), 25, kTolerance);

  // -100 %: to -50 Hz at 50 Hz per 3 s (4.5 s for 75 Hz).
  model.SetSetpoint(-100);
  EXPECT_FLOAT_EQ(model.GetTableValue(78), -50.0f);
  sim.Run(1500);
  EXPECT_NEAR(sim.Frequency(), 0, kTolerance);
  sim.Run(3000);
  EXPECT_NEAR(sim.Frequency(), -50, kTolerance);

  model.SetRunning(false);  // ramps to 0; state 7 until the output is 0
  sim.Run(1500);
  EXPECT_EQ(model.GetState(), 7u);
  EXPECT_NEAR(sim.Frequency(), -25, kTolerance);
  sim.Run(1550);  // the tick after the ramp's end
  EXPECT_EQ(model.GetState(), 2u);
  EXPECT_EQ(sim.Frequency(), 0.0f);

  // Leaving PC control: the next tick starts the demonstration over.
  model.SetEnabled(false);
  EXPECT_EQ(model.GetState(), 2u);
  sim.Run(50);
  sim.Run(1000);
  EXPECT_EQ(model.GetState(), 3u);  // idle 1 s, then settle
}

TEST_F(SimulatorTest, RunningWithoutPcControlRampsToZero) {
  StartWithMotor();
  ZelmorSimulator& model = sim.Model();
  sim.Run(5500);  // demonstration run-up at 25 Hz
  model.SetRunning(true);
  EXPECT_EQ(model.GetTableValue(78), 0.0f);
  sim.Run(750);
  EXPECT_NEAR(sim.Frequency(), 12.5, kTolerance);
  // Running stayed false: enabling finds the drive stopped.
  model.SetEnabled(true);
  EXPECT_EQ(model.GetState(), 2u);
  EXPECT_EQ(sim.Frequency(), 0.0f);
}

TEST_F(SimulatorTest, EnablingAgainResumesARunThatWasNeverStopped) {
  StartWithMotor();
  ZelmorSimulator& model = sim.Model();
  model.SetEnabled(true);
  model.SetSetpoint(40);
  model.SetRunning(true);
  sim.Run(3000);
  EXPECT_NEAR(sim.Frequency(), 20, kTolerance);

  model.SetEnabled(true);  // already enabled: nothing changes
  EXPECT_EQ(model.GetState(), 7u);
  EXPECT_NEAR(sim.Frequency(), 20, kTolerance);

  model.SetEnabled(false);  // running stays true
  sim.Run(50);
  EXPECT_EQ(model.GetState(), 2u);
  EXPECT_EQ(sim.Frequency(), 0.0f);
  model.SetEnabled(true);
  EXPECT_EQ(model.GetState(), 3u);
  EXPECT_FLOAT_EQ(model.GetTableValue(78), 20.0f);
  sim.Run(600);
  EXPECT_NEAR(sim.Frequency(), 10, kTolerance);
}

// --- Derived quantities and jitter ---------------------------------------------------------

TEST_F(SimulatorTest, AtRatedFrequencyTheMotorRunsAtItsRatedPoint) {
  StartWithMotor();
  ZelmorSimulator& model = sim.Model();
  sim.Run(7500);  // run-up ramp ended at 50 Hz
  sim.SetRandom(0);  // every jitter is half its amplitude
  const double in = simtest::kRatedCurrent;
  const double pn = simtest::kRatedPower;
  EXPECT_NEAR(model.GetTableValue(74), 400, kTolerance);
  // Torque and magnetising currents add up to the rated current.
  EXPECT_NEAR(model.GetTableValue(75), in + 0.5 * 0.01 * in, kTolerance);
  EXPECT_NEAR(model.GetTableValue(101), kRatedTorque * 1.005, 1e-2);
  EXPECT_NEAR(model.GetTableValue(100), pn + 0.5 * 0.01 * pn, 1e-1);
  // Electrical: torque x 2 pi f / p plus 4.5 x the current squared.
  const double electrical = kRatedTorque * 50 * 2 * M_PI / 2 + 4.5 * in * in;
  EXPECT_NEAR(model.GetTableValue(97), electrical + 0.5 * 0.02 * pn, 1e-1);
  EXPECT_NEAR(model.GetTableValue(98), (electrical + 0.5 * 0.01 * pn) / 580, 1e-3);
}

TEST_F(SimulatorTest, AcceleratingAddsTenPercentOfTheRatedTorque) {
  StartWithMotor();
  sim.Run(5500);  // mid run-up: 25 Hz, curve 0.25
  sim.SetRandom(0);
  const double slope = 50.0 / 3e7;
  const double expected = 0.25 * kRatedTorque + kRatedTorque * 0.1 * slope / 1.666e-06;
  EXPECT_NEAR(sim.Model().GetTableValue(101), expected + 0.005 * kRatedTorque, 1e-3);
}

TEST_F(SimulatorTest, QuantitiesOfState3ReadZeroOtherwise) {
  StartWithMotor();
  ZelmorSimulator& model = sim.Model();
  sim.SetRandom(32767);
  sim.Run(2500);  // idle, state 2
  for (uint16_t table : {74, 75, 97, 98, 101}) {
    SCOPED_TRACE(table);
    EXPECT_EQ(model.GetTableValue(table), 0.0f);
  }
  // Table 100 keeps its jitter in every state.
  EXPECT_NEAR(model.GetTableValue(100), 1.5 * 0.01 * simtest::kRatedPower, kTolerance);
}

TEST_F(SimulatorTest, ConstantTablesCarryTheirJitterAndOtherTablesAreZero) {
  ZelmorSimulator& model = sim.Model();
  model.Start();
  struct Case {
    uint16_t table;
    double base;
    double amplitude;
  };
  for (const Case& c : {Case{76, 22.5, 0.2}, Case{77, 580, 1.5}, Case{96, 412, 1.5}, Case{102, 32.3, 0.2},
                        Case{106, 0, 0}, Case{107, 0, 0}}) {
    for (uint32_t r : {0u, 16384u, 32767u}) {
      sim.SetRandom(r);
      SCOPED_TRACE(testing::Message() << c.table << " r=" << r);
      EXPECT_NEAR(model.GetTableValue(c.table), c.base + c.amplitude * (r / 32767.0 + 0.5), 1e-4);
    }
  }
  for (uint16_t table : {0, 72, 79, 88, 95, 99, 103, 105, 108, 500}) {
    EXPECT_EQ(model.GetTableValue(table), 0.0f) << table;
  }
}

TEST(SimulationJitterTest, IsAnOffsetBetweenHalfAndOneAndAHalfTimesTheAmplitude) {
  EXPECT_DOUBLE_EQ(SimulationJitter(0.2, 0), 0.1);
  EXPECT_DOUBLE_EQ(SimulationJitter(0.2, 32767), 0.30000000000000004);
  EXPECT_DOUBLE_EQ(SimulationJitter(2.0, 40000), 3.0);  // draws beyond 32767 count as 32767
  EXPECT_DOUBLE_EQ(SimulationJitter(-1.0, 0), -0.5);
}

TEST(SimulationJitterTest, TheOwnGeneratorKeepsTable76Between22_6And22_8) {
  ZelmorSimulator model([] { return int64_t{0}; });
  double lo = 100, hi = 0;
  for (int i = 0; i < 2000; ++i) {
    const double v = model.GetTableValue(76);
    lo = std::min(lo, v);
    hi = std::max(hi, v);
  }
  EXPECT_GE(lo, 22.6 - 1e-5);
  EXPECT_LE(hi, 22.8 + 1e-5);
  EXPECT_LT(lo, hi);  // it varies
}

// --- Zero rated data ------------------------------------------------------------------------

// Every value of a table or channel is a finite number.
void ExpectAllFinite(ZelmorSimulator& model) {
  for (uint16_t table = 0; table < 256; ++table) {
    const float v = model.GetTableValue(table);
    EXPECT_TRUE(std::isfinite(v)) << "table " << table << " " << v;
  }
  for (unsigned code = 0; code < 256; ++code) {
    const float v = model.GetChannelValue(static_cast<uint8_t>(code));
    EXPECT_TRUE(std::isfinite(v)) << "channel " << code << " " << v;
  }
  const ZelmorSimulator::AnalogRecord record = model.GetAnalogRecord();
  for (size_t w : {0u, 1u, 4u}) {
    EXPECT_TRUE(std::isfinite(SPF::GetFloatLE(record.data() + 4 * w))) << "analog word " << w;
  }
}

TEST_F(SimulatorTest, ValuesStayFiniteWithTheRatedDataOfAReset) {
  ZelmorSimulator& model = sim.Model();
  model.Start();  // rated frequency, current, speed and torque 0
  model.SetEnabled(true);
  model.SetSetpoint(80);
  model.SetRunning(true);  // state 3 and a ramp to 40 Hz until the next tick
  sim.Advance(1500);
  EXPECT_EQ(model.GetState(), 3u);
  EXPECT_NEAR(sim.Frequency(), 25, kTolerance);
  ExpectAllFinite(model);
  EXPECT_FLOAT_EQ(model.GetTableValue(74), 4.0f);  // boost voltage only
}

TEST_F(SimulatorTest, ValuesStayFiniteWithZeroOrContradictoryMotorData) {
  struct Case {
    const char* name;
    simtest::Motor motor;
  };
  simtest::Motor zeroSpeed;
  zeroSpeed.speed = 0;
  simtest::Motor zeroVoltage;
  zeroVoltage.voltage = 0;
  simtest::Motor zeroPower;
  zeroPower.power = 0;
  simtest::Motor torqueAboveRated;  // torque current above the rated current
  torqueAboveRated.cosPhi = 5;
  simtest::Motor allZero{0, 0, 0, 0, 0, 0, 1.0, 0};
  for (const Case& c : {Case{"zero speed", zeroSpeed}, Case{"zero voltage", zeroVoltage},
                        Case{"zero power", zeroPower}, Case{"torque current", torqueAboveRated},
                        Case{"all zero", allZero}}) {
    SCOPED_TRACE(c.name);
    Simulated local;
    qvx::ParameterObjectVector motorVector;
    local.Model().Start();
    simtest::AddMotor(motorVector, c.motor);
    local.Model().Synchronize(motorVector);
    // Through the demonstration run-up (state 3) and under PC control.
    local.Run(5500);
    ExpectAllFinite(local.Model());
    local.Model().SetEnabled(true);
    local.Model().SetSetpoint(50);
    local.Model().SetRunning(true);
    local.Advance(1000);
    ExpectAllFinite(local.Model());
  }
}

// --- Oscilloscope and analog record -----------------------------------------------------------

TEST_F(SimulatorTest, ScopeSampleHasOneFloatPerChannelInOrder) {
  StartWithMotor();
  ZelmorSimulator& model = sim.Model();
  uint8_t data[250] = {};
  uint8_t length = 99;
  EXPECT_EQ(model.ReadScopeSample(&length, data), 0);
  EXPECT_EQ(length, 0);  // no set-up yet

  sim.Run(5500);
  EXPECT_EQ(model.SetScopeChannels({88, 73, 135, 200, 78}), 0);
  EXPECT_EQ(model.ReadScopeSample(&length, data), 0);
  ASSERT_EQ(length, 20);
  EXPECT_EQ(SPF::GetFloatLE(data + 0), 0.0f);
  EXPECT_NEAR(SPF::GetFloatLE(data + 4), 25, kTolerance);
  // Analog input 1: its default (no curve) plus half the jitter of 0.05.
  EXPECT_NEAR(SPF::GetFloatLE(data + 8), 2.1 + 0.025, 1e-5);
  EXPECT_EQ(SPF::GetFloatLE(data + 12), 0.0f);
  EXPECT_FLOAT_EQ(SPF::GetFloatLE(data + 16), 50.0f);

  // A set-up longer than an answer holds keeps the first 62 codes.
  EXPECT_EQ(model.SetScopeChannels(std::vector<uint8_t>(100, 76)), 0);
  EXPECT_EQ(model.ReadScopeSample(&length, data), 0);
  EXPECT_EQ(length, 248);
}

TEST_F(SimulatorTest, ChannelCodesOutsideTheTablesSampleZero) {
  StartWithMotor();
  sim.Run(5500);
  for (unsigned code : {88u, 108u, 134u, 137u, 255u}) {
    EXPECT_EQ(sim.Model().GetChannelValue(static_cast<uint8_t>(code)), 0.0f) << code;
  }
  EXPECT_NEAR(sim.Model().GetChannelValue(136), 4.7 + 0.025, 1e-5);
  EXPECT_NEAR(sim.Model().GetChannelValue(73), 25, kTolerance);
}

TEST_F(SimulatorTest, AnalogRecordTakesTheStimulationThatTheMaskSelects) {
  ZelmorSimulator& model = sim.Model();
  model.Start();
  ZelmorSimulator::StimulationBlockA a{};
  SPF::PutFloatLE(a.data() + 8, 1.0f);
  SPF::PutFloatLE(a.data() + 12, 2.0f);
  SPF::PutFloatLE(a.data() + 16, 0.5f);
  ZelmorSimulator::StimulationBlockB b{};
  SPF::PutLE32(b.data() + 4, 0xDEADBEEF);
  EXPECT_EQ(model.SetStimulationBlockA(a), 0);
  EXPECT_EQ(model.SetStimulationBlockB(b), 0);

  struct Case {
    uint32_t mask;
    float word0, word1, word4;
    uint32_t word2;
  };
  const float in1 = 2.1f + 0.025f, in2 = 4.7f + 0.025f, in3 = 3.5f + 0.025f;
  for (const Case& c : {Case{0, in1, in2, in3, 0}, Case{0x20, 6, in2, in3, 0}, Case{0x40, in1, 2, in3, 0},
                        Case{0x80, in1, in2, 8, 0}, Case{0x1000E0, 6, 2, 8, 0xDEADBEEF},
                        Case{0x100000, in1, in2, in3, 0xDEADBEEF}}) {
    SCOPED_TRACE(c.mask);
    EXPECT_EQ(model.SetStimulationMask(c.mask), 0);
    const ZelmorSimulator::AnalogRecord r = model.GetAnalogRecord();
    EXPECT_NEAR(SPF::GetFloatLE(r.data() + 0), c.word0, 1e-5);
    EXPECT_NEAR(SPF::GetFloatLE(r.data() + 4), c.word1, 1e-5);
    EXPECT_EQ(SPF::GetLE32(r.data() + 8), c.word2);
    EXPECT_EQ(SPF::GetLE32(r.data() + 12), 0u);
    EXPECT_NEAR(SPF::GetFloatLE(r.data() + 16), c.word4, 1e-5);
    EXPECT_EQ(SPF::GetLE32(r.data() + 20), 0u);
  }
}

// --- Synchronize ----------------------------------------------------------------------------

TEST_F(SimulatorTest, SynchronizeReadsControlSettingsCurvesAndSetpoint) {
  ZelmorSimulator& model = sim.Model();
  model.Start();
  simtest::AddMotor(vector);
  simtest::SetValue(vector, 0x20001, pkey::kValue, qv::TypedValue(60.0));  // full scale 60 Hz
  simtest::SetValue(vector, 0xD005B, pkey::kManualOverride, qv::TypedValue(true));
  simtest::SetValue(vector, 0xD005E, pkey::kValue, qv::TypedValue(true));
  simtest::SetValue(vector, 0xD005D, pkey::kValue, qv::TypedValue(25.0));
  simtest::SetValue(vector, 0xD005D, pkey::kLimitHi, qv::TypedValue(50.0));
  // Analog input 1 follows the relative frequency (0 -> 0, 1 -> 10).
  simtest::SetValue(vector, 0x120001, pkey::kSplineDataPoints, qv::TypedValue(L"-1;-10|0;0|1;10"));
  model.Synchronize(vector);

  // PC control on, running, 50 % of 60 Hz.
  EXPECT_EQ(model.GetState(), 3u);
  EXPECT_FLOAT_EQ(model.GetTableValue(78), 30.0f);
  sim.Run(50);
  EXPECT_EQ(model.GetState(), 7u);
  sim.Run(2450);  // 60 Hz per 3 s: 30 Hz from 1.5 s on
  EXPECT_NEAR(sim.Frequency(), 30, kTolerance);
  EXPECT_NEAR(model.GetChannelValue(135), 6 + 0.025, 1e-3);
  // The setpoint parameter was touched: confirmed.
  EXPECT_EQ(StateOf(vector, 0xD005D, pkey::kValue), qvx::Property::kConfirmed);
}

TEST_F(SimulatorTest, SynchronizeAssignsOnlyExistingValuesAndConfirmsThem) {
  ZelmorSimulator& model = sim.Model();
  model.Start();
  simtest::AddMotor(vector);
  simtest::SetValue(vector, 0x60049, pkey::kValue, qv::TypedValue(-1.0f));          // table 73
  simtest::SetValue(vector, 0x6004C, pkey::kValue, qv::TypedValue(L"text"));        // table 76: not synchronised
  simtest::SetValue(vector, 0x6004E, pkey::kValue, qv::TypedValue(L"no float"));    // table 78: other type
  simtest::SetValue(vector, 0x60064, pkey::kValue, qv::TypedValue(-1.0f));          // table 100
  simtest::SetValue(vector, 0x70058, pkey::kValue, qv::TypedValue(99u));
  simtest::SetValue(vector, 0x70076, pkey::kValue, qv::TypedValue(5));
  simtest::SetValue(vector, 0x70075, pkey::kUnit, qv::TypedValue(L"bits"));          // no "value"
  const size_t objects = vector.GetObjectCount();
  sim.SetRandom(0);
  model.Synchronize(vector);

  EXPECT_EQ(vector.GetObjectCount(), objects);  // nothing created
  EXPECT_EQ(vector.GetDouble(0x60049, pkey::kValue, -2), 0.0);
  EXPECT_TRUE(vector.PropertyTypeIs(0x60049, pkey::kValue, qv::TypedValue::kFloat));
  EXPECT_NEAR(vector.GetDouble(0x60064, pkey::kValue, -2), 0.5 * 0.01 * simtest::kRatedPower, 1e-4);
  EXPECT_EQ(vector.GetString(0x6004C, pkey::kValue, wxString()), "text");
  EXPECT_EQ(vector.GetString(0x6004E, pkey::kValue, wxString()), "no float");
  EXPECT_EQ(vector.GetULong(0x70058, pkey::kValue, 99), 0u);
  EXPECT_EQ(vector.GetLong(0x70076, pkey::kValue, 5), 0);
  EXPECT_TRUE(vector.PropertyTypeIs(0x70076, pkey::kValue, qv::TypedValue::kLong));
  EXPECT_FALSE(vector.HasProperty(0x70075, pkey::kValue));
  EXPECT_FALSE(vector.HasObject(0x6004A));
  // The assigned objects are confirmed; the others keep their states.
  for (uint32_t id : {0x60049u, 0x60064u, 0x70058u, 0x70076u}) {
    EXPECT_EQ(StateOf(vector, id, pkey::kValue), qvx::Property::kConfirmed) << std::hex << id;
  }
  EXPECT_EQ(StateOf(vector, 0x6004C, pkey::kValue), qvx::Property::kCreated);
  EXPECT_EQ(StateOf(vector, 0x6004E, pkey::kValue), qvx::Property::kCreated);
}

TEST_F(SimulatorTest, SynchronizeWithoutControlObjectsKeepsTheDemonstration) {
  StartWithMotor();
  EXPECT_EQ(sim.Model().GetState(), 0u);
  sim.Run(4000);
  EXPECT_EQ(sim.Model().GetState(), 3u);
  EXPECT_FLOAT_EQ(sim.Model().GetTableValue(78), 50.0f);
}

}  // namespace
