// The motor identification our peers play, on a hand-driven clock: what a
// start needs, a run through its states with progress and results, pauses,
// stop, the fault option, acknowledge, and the tables it answers; then the
// simulated drive playing it through its protocol-library binding.

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "link/simulator/spfqzsimulation.h"
#include "linktypes/spfdatatypes.h"
#include "link/simulator/zelmorselfcommissioningmodel.h"
#include "simulatortestsupport.h"

namespace {

using Model = ZelmorSelfCommissioningModel;
using Phase = Model::Phase;

// Start code for the runs made directly on the model. The tests through the library send 170, 171
// or 172 as the byte of table 121.
constexpr uint8_t kCode = 172;

// Little-endian read; the vector must hold four bytes from `at`. The top byte is widened to
// unsigned before its shift, because as a promoted int a value of 0x80 or more would reach the
// sign bit.
uint32_t U32(const std::vector<uint8_t>& b, size_t at) {
  return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
}
// Copying the bits avoids reading an integer object through a float pointer, which the language
// does not allow.
float F32(const std::vector<uint8_t>& b, size_t at) {
  const uint32_t bits = U32(b, at);
  float f;
  std::memcpy(&f, &bits, sizeof f);
  return f;
}

// For tables the model must answer at `now`. Where it should leave the answer to its owner, the
// tests call ReadTable themselves and expect false.
std::vector<uint8_t> Table(Model& m, uint16_t table, int64_t now) {
  std::vector<uint8_t> bytes;
  EXPECT_TRUE(m.ReadTable(table, now, &bytes)) << table;
  return bytes;
}

// With 1000 ms for a measurement, one percent of progress takes 10 ms, so the times in the tests
// translate directly. Re-initialising adds 200 ms. The release input is on from time 0, so a start
// is accepted at once.
struct SelfCom : ::testing::Test {
  SelfCom() {
    Model::Settings s;
    s.durationMs = 1000;
    s.reinitialiseMs = 200;
    model = Model(s);
    model.SetReleaseInput(true, 0);
  }
  Model model;
};

TEST_F(SelfCom, StartNeedsReleaseStandstillAndNoRunningMeasurement) {
  struct Case {
    const char* what;
    bool release;
    float motor;
    bool ownerStandstill;
    uint8_t status;
  };
  // Each refused row breaks one condition and keeps the others, so a refusal can be traced to it.
  // Standstill needs both sources: the model's own motor value and the flag handed in by the
  // owner.
  for (const Case& c : {Case{"released at standstill", true, 0.0f, true, 0},
                        Case{"release input not asserted", false, 0.0f, true, Model::kRefused},
                        Case{"motor turns (own value)", true, 3.5f, true, Model::kRefused},
                        Case{"motor turns (owner's value)", true, 0.0f, false, Model::kRefused}}) {
    SCOPED_TRACE(c.what);
    // A new model for each row, so that the run started by the first row cannot cause the refusals
    // after it.
    Model m;
    m.SetReleaseInput(c.release, 0);
    m.SetMotorValue(c.motor);
    EXPECT_EQ(m.GetState(0), c.release ? Model::kStateReleased : Model::kStateReady);
    EXPECT_EQ(m.Start(kCode, c.ownerStandstill, 0), c.status);
    EXPECT_EQ(m.GetRuns(), c.status == 0 ? 1u : 0u);
    // A refused start must leave the state as it was; an accepted one shows measuring straight
    // away.
    EXPECT_EQ(m.GetState(1), c.status == 0 ? Model::kStateMeasuring : m.GetState(0));
  }
  ASSERT_EQ(model.Start(kCode, true, 0), 0);
  EXPECT_EQ(model.Start(kCode, true, 10), Model::kRefused) << "already measuring";
  EXPECT_EQ(model.GetStartCode(), kCode);
}

TEST_F(SelfCom, ARunMeasuresReinitialisesAndWritesItsResults) {
  std::vector<Model::Result> written;
  // The sink has to be in place before the run ends, since the results are handed over as the run
  // finishes.
  model.SetResultSink([&](const Model::Result& r) { written.push_back(r); });
  std::vector<uint8_t> bytes;
  EXPECT_FALSE(model.ReadTable(42, 0, &bytes)) << "no results before a run: the owner's table";
  ASSERT_EQ(model.Start(kCode, true, 0), 0);
  EXPECT_EQ(U32(Table(model, 40, 0), 0), 0u) << "the old rating is discarded at the start";
  // 0xFF is the low byte of 0xFFFF, the mark of an unused list entry, so the list is empty at the
  // start.
  EXPECT_EQ(Table(model, 42, 0)[0], 0xFF);

  struct Point {
    int64_t ms;
    uint32_t state;
    uint8_t progress;
  };
  // Progress is rounded down: 999 of 1000 ms gives 99. At 1000 ms the measurement is over and the
  // state goes to 0 for the 200 ms of re-initialising, with progress held at 100; at 1200 ms it is
  // 3, released again.
  for (const Point& p : {Point{0, 4, 0}, Point{250, 4, 25}, Point{999, 4, 99}, Point{1000, 0, 100},
                         Point{1199, 0, 100}, Point{1200, 3, 100}}) {
    SCOPED_TRACE(p.ms);
    EXPECT_EQ(U32(Table(model, 88, p.ms), 0), p.state);
    EXPECT_EQ(Table(model, 220, p.ms)[0], p.progress);
    EXPECT_EQ(Table(model, 209, p.ms)[0], 0) << "no pause";
  }
  EXPECT_EQ(model.GetOutcome(), Model::Outcome::kFinished);

  const std::vector<Model::Result> measured = Model::MeasuredValues(false);
  ASSERT_EQ(written.size(), measured.size());
  const std::vector<uint8_t> list = Table(model, 42, 1300);
  // Sixteen two-byte parameter numbers come first, then sixteen floats: 32 + 64 = 96 bytes. Entry
  // 1 has its number at bytes 2 and 3 and its value at bytes 36 to 39.
  ASSERT_EQ(list.size(), 96u);
  for (size_t i = 0; i < 16; ++i) {
    SCOPED_TRACE(i);
    const uint16_t number = static_cast<uint16_t>(list[2 * i] | list[2 * i + 1] << 8);
    EXPECT_EQ(number, i < measured.size() ? measured[i].index : 0xFFFF);
    if (i < measured.size()) {
      EXPECT_FLOAT_EQ(F32(list, 32 + 4 * i), measured[i].value);
    }
  }
  // A signed 32-bit class followed by two floats.
  const std::vector<uint8_t> rating = Table(model, 40, 1300);
  ASSERT_EQ(rating.size(), 12u);
  EXPECT_EQ(static_cast<int32_t>(U32(rating, 0)), 2);
  EXPECT_FLOAT_EQ(F32(rating, 4), 0.031f);
  EXPECT_FLOAT_EQ(F32(rating, 8), 0.009f);
  EXPECT_FALSE(model.ReadTable(117, 1300, &bytes)) << "no fault words";
}

TEST_F(SelfCom, PausesHoldTheMeasurementUntilContinued) {
  // Each pair is a pause point and the percentage it is reached at, given here out of order on
  // purpose. Paused time does not count as measuring time: 400 ms lead to 40 %, 400 ms after the
  // first Continue lead to 80 %, and the last 200 ms end at 6200. Re-initialising then lasts until
  // 6400.
  model.GetSettings().pauses = {{6, 80}, {3, 40}};
  ASSERT_EQ(model.Start(kCode, true, 0), 0);
  EXPECT_EQ(model.GetStep(399), 0);
  EXPECT_EQ(model.GetStep(400), 3) << "pauses in order of their points";
  EXPECT_EQ(model.GetProgress(5000), 40) << "a pause waits however long it takes";
  EXPECT_EQ(model.GetState(5000), Model::kStateMeasuring);
  ASSERT_EQ(model.Continue(5000), 0);
  EXPECT_EQ(model.GetStep(5000), 4) << "running after a pause";
  EXPECT_EQ(model.GetProgress(5200), 60);
  EXPECT_EQ(model.GetStep(5400), 6);
  ASSERT_EQ(model.Continue(6000), 0);
  EXPECT_EQ(model.GetProgress(6199), 99);
  EXPECT_EQ(model.GetState(6200), Model::kStateInitialising);
  EXPECT_EQ(model.GetState(6400), Model::kStateReleased);
  EXPECT_EQ(model.Continue(6400), Model::kRefused) << "nothing to continue";
}

TEST_F(SelfCom, StopCancelsTheMeasurementAndLeavesNoResults) {
  model.GetSettings().pauses = {{2, 70}};
  for (int64_t stopAt : {300, 800}) {  // measuring, then paused
    SCOPED_TRACE(stopAt);
    // Starts at 3000 and 8000. The first round looks ahead to 3000 + 5000 = 8000, so the second
    // one begins there and the time given to the model never runs backwards.
    const int64_t t0 = stopAt * 10;
    ASSERT_EQ(model.Start(kCode, true, t0), 0);
    // Stopped 300 ms in, the run is at 30 %; at 800 ms it has been waiting since 700 at the 70 %
    // pause. Both must end the same way.
    EXPECT_EQ(model.Stop(t0 + stopAt), 0);
    EXPECT_EQ(model.GetPhase(t0 + stopAt), Phase::kIdle);
    EXPECT_EQ(model.GetState(t0 + 5000), Model::kStateReleased) << "no re-initialisation after a stop";
    EXPECT_EQ(model.GetProgress(t0 + 5000), 0);
    EXPECT_EQ(model.GetStep(t0 + 5000), 0);
    EXPECT_EQ(model.GetOutcome(), Model::Outcome::kCancelled);
    EXPECT_EQ(Table(model, 42, t0 + 5000)[0], 0xFF) << "the measurement was cancelled";
  }
  EXPECT_EQ(model.GetStops(), 2u);
  EXPECT_EQ(model.Stop(100000), 0) << "a stop without a measurement is answered too";
  // The counter holds stops that cancelled a measurement; the idle stop is accepted without being
  // counted.
  EXPECT_EQ(model.GetStops(), 2u);
}

TEST_F(SelfCom, TheFaultOptionFailsTheMeasurementUntilAcknowledged) {
  model.GetSettings().faultAtPercent = 70;
  model.GetSettings().pauses = {{2, 70}};
  ASSERT_EQ(model.Start(kCode, true, 0), 0);
  EXPECT_EQ(model.GetState(699), Model::kStateMeasuring);
  EXPECT_EQ(model.GetState(700), Model::kStateFault) << "the fault comes before a pause at the same point";
  EXPECT_EQ(U32(Table(model, 117, 700), 0), Model::kFailedWord1);
  EXPECT_EQ(U32(Table(model, 119, 700), 0), Model::kFailedWord2);
  EXPECT_EQ(model.GetOutcome(), Model::Outcome::kFailed);
  // What was identified before the fault: two of three values, no rating.
  const std::vector<uint8_t> list = Table(model, 42, 700);
  // Bytes 4 and 5 are the third number of the list, still unused; bytes 2 and 3 are the second,
  // already identified.
  EXPECT_EQ(list[4] | list[5] << 8, 0xFFFF);
  EXPECT_EQ(list[2] | list[3] << 8, 418);
  EXPECT_EQ(U32(Table(model, 40, 700), 0), 0u);
  EXPECT_EQ(model.Start(kCode, true, 800), Model::kRefused) << "no start in the fault state";
  EXPECT_EQ(model.GetState(60000), Model::kStateFault) << "a fault stays";

  // The release input is still on, so acknowledging leads back to released. With it off, as in the
  // next test, the state is ready instead.
  model.AcknowledgeError(60000);
  EXPECT_EQ(model.GetState(60000), Model::kStateReleased);
  std::vector<uint8_t> bytes;
  EXPECT_FALSE(model.ReadTable(117, 60000, &bytes)) << "the words are cleared";
}

TEST_F(SelfCom, LosingTheReleaseOrATripFailsAMeasurement) {
  ASSERT_EQ(model.Start(kCode, true, 0), 0);
  model.SetReleaseInput(false, 500);
  EXPECT_EQ(model.GetState(500), Model::kStateFault);
  model.AcknowledgeError(600);
  EXPECT_EQ(model.GetState(600), Model::kStateReady);

  // A trip needs no running measurement: the model is idle here and goes to the fault state with
  // the two words given.
  model.Trip(0, 0x4000, 700);
  EXPECT_EQ(model.GetState(700), Model::kStateFault);
  EXPECT_EQ(model.GetWord1(700), 0u);
  EXPECT_EQ(model.GetWord2(700), 0x4000u);
  EXPECT_NE(model.Describe(700).find("state=5 phase=fault"), std::string::npos) << model.Describe(700);
}

TEST_F(SelfCom, ASecondPassNamesTheControlMode) {
  model.GetSettings().secondPass = true;
  model.GetSettings().ratingClass = -1;
  ASSERT_EQ(model.Start(kCode, true, 0), 0);
  // 2000 ms is well past the end at 1200. A first pass yields three values; the second pass adds a
  // fourth, whose number stands at bytes 6 and 7.
  const std::vector<uint8_t> list = Table(model, 42, 2000);
  EXPECT_EQ(list[6] | list[7] << 8, Model::kControlModeIndex);
  EXPECT_EQ(static_cast<int32_t>(U32(Table(model, 40, 2000), 0)), -1);
}

// The simulated drive through its protocol-library binding.
struct SimulatedSelfCom : ::testing::Test {
  // The library takes the address of the model inside `sim`, so `sim` must stay declared before
  // `library`. The wait function returns at once, which keeps table reads from costing real time;
  // the drive's time moves through sim.Run alone.
  SimulatedSelfCom() : library([](uint32_t) { return true; }, &sim.Model()) {
    sim.Model().Start();
    qvx::ParameterObjectVector vector;
    simtest::AddMotor(vector);
    sim.Model().Synchronize(vector);
    // WithSelfCommissioning passes on what the callback returns. The callbacks that just change
    // settings return a 0 nobody reads; the one fetching the outcome makes use of it.
    sim.Model().WithSelfCommissioning([](Model& m, int64_t) {
      m.GetSettings().durationMs = 2000;
      m.GetSettings().pauses = {{3, 50}};
      return 0;
    });
  }
  uint32_t State() {
    SPF::Buffer b;
    EXPECT_EQ(library.RD_Table(88, b.LengthByte(), b.Data()), 0);
    return SPF::GetLE32(b.Data());
  }
  uint8_t Byte(uint16_t table) {
    SPF::Buffer b;
    EXPECT_EQ(library.RD_Table(table, b.LengthByte(), b.Data()), 0) << table;
    return b.Data()[0];
  }
  // Sends the low `size` bytes of the word, little-endian, as a write, and returns the library's
  // status, so a refusal by the model arrives here unchanged. Table 121 takes a one-byte start
  // code; table 83 takes four bytes, 13 to continue and 12 to stop.
  uint8_t Send(uint16_t table, uint32_t word, uint8_t size) {
    SPF::Buffer b;
    SPF::PutLE32(b.Data(), word);
    b.SetLength(size);
    return library.WR_RD_Table(table, 0, b.LengthByte(), b.Data());
  }
  simtest::Simulated sim;
  SPF::SPF_QZ_Simulation library;
};

TEST_F(SimulatedSelfCom, RunsAnIdentificationOnceReleased) {
  sim.Run(5500);  // the demonstration cycle runs up: state 3 with the motor turning
  EXPECT_EQ(Send(121, 172, 1), Model::kRefused) << "no release input";
  sim.Model().SetReleaseInput(true);
  sim.Run(100);
  EXPECT_EQ(State(), Model::kStateReleased);
  EXPECT_EQ(sim.Model().GetTableValue(74), 0.0f) << "a released drive stands";
  sim.Model().WithSelfCommissioning([](Model& m, int64_t) {
    m.SetMotorValue(1.5f);
    return 0;
  });
  EXPECT_EQ(Send(121, 172, 1), Model::kRefused) << "the motor turns";
  sim.Model().WithSelfCommissioning([](Model& m, int64_t) {
    m.SetMotorValue(0.0f);
    return 0;
  });

  ASSERT_EQ(Send(121, 172, 1), 0);
  EXPECT_EQ(State(), Model::kStateMeasuring);
  // 500 of the 2000 ms are 25 %. The pause at 50 % falls due after 1000 ms, so the next 1000 ms
  // run into it, and the 3000 ms after that change nothing.
  sim.Run(500);
  EXPECT_EQ(Byte(220), 25);
  sim.Run(1000);
  EXPECT_EQ(Byte(209), 3) << "paused";
  sim.Run(3000);
  EXPECT_EQ(Byte(220), 50);
  ASSERT_EQ(Send(83, 13, 4), 0);
  // The remaining half takes exactly these 1000 ms, so the state is read just as re-initialising
  // begins.
  sim.Run(1000);
  EXPECT_EQ(State(), Model::kStateInitialising);
  sim.Run(1000);
  EXPECT_EQ(State(), Model::kStateReleased);
  SPF::Buffer rating;
  ASSERT_EQ(library.RD_Table(40, rating.LengthByte(), rating.Data()), 0);
  EXPECT_EQ(rating.GetLength(), 12);
  EXPECT_EQ(SPF::GetLE32(rating.Data()), 2u);
  SPF::Buffer list;
  ASSERT_EQ(library.RD_Table(42, list.LengthByte(), list.Data()), 0);
  EXPECT_EQ(list.Data()[0] | list.Data()[1] << 8, 267);
}

TEST_F(SimulatedSelfCom, StopAndFaultReachTheDrive) {
  sim.Run(2500);
  sim.Model().SetReleaseInput(true);
  ASSERT_EQ(Send(121, 170, 1), 0);
  sim.Run(300);
  ASSERT_EQ(Send(83, 12, 4), 0);
  EXPECT_EQ(State(), Model::kStateReleased);
  EXPECT_EQ(sim.Model().WithSelfCommissioning([](Model& m, int64_t) { return m.GetOutcome(); }),
            Model::Outcome::kCancelled);

  sim.Model().WithSelfCommissioning([](Model& m, int64_t) {
    // 20 % of 2000 ms is 400 ms, so the fault strikes within the 500 ms run below and ahead of the
    // pause at 50 %.
    m.GetSettings().faultAtPercent = 20;
    return 0;
  });
  ASSERT_EQ(Send(121, 171, 1), 0);
  sim.Run(500);
  EXPECT_EQ(State(), Model::kStateFault);
  EXPECT_EQ(Send(121, 171, 1), Model::kRefused);
  SPF::Buffer word;
  ASSERT_EQ(library.RD_Table(117, word.LengthByte(), word.Data()), 0);
  EXPECT_EQ(SPF::GetLE32(word.Data()), Model::kFailedWord1);
  // The document's vector learns the same when the drive synchronises it.
  qvx::ParameterObjectVector vector;
  // The low byte of each id is the table number: 0x58 is 88, the state, and 0x75 and 0x77 are 117
  // and 119, the fault words. They start at 0, so the values found afterwards come from
  // Synchronize.
  simtest::SetValue(vector, 0x70058, qvx::pkey::kValue, qv::TypedValue(0u));
  for (uint32_t id : {0x70075u, 0x70077u}) simtest::SetValue(vector, id, qvx::pkey::kValue, qv::TypedValue(0));
  sim.Model().Synchronize(vector);
  EXPECT_EQ(vector.GetULong(0x70058, qvx::pkey::kValue, 0), Model::kStateFault);
  EXPECT_EQ(vector.GetLong(0x70075, qvx::pkey::kValue, 0), static_cast<int32_t>(Model::kFailedWord1));
  EXPECT_EQ(vector.GetLong(0x70077, qvx::pkey::kValue, 0), static_cast<int32_t>(Model::kFailedWord2));
  const uint8_t one = 1;
  // Writing 1 to table 133 acknowledges the fault. The model then gives up table 117, and the
  // drive answers it with a zero word instead of refusing the read.
  ASSERT_EQ(library.WR_Table(133, 1, &one), 0);
  EXPECT_EQ(State(), Model::kStateReleased);
  ASSERT_EQ(library.RD_Table(117, word.LengthByte(), word.Data()), 0);
  EXPECT_EQ(SPF::GetLE32(word.Data()), 0u);

  // No measurement is running, so taking the release away causes no fault here, unlike during a
  // run.
  sim.Model().SetReleaseInput(false);
  sim.Run(100);
  EXPECT_EQ(State(), 2u) << "back to the demonstration cycle, standing";
}

}  // namespace
