// Two communication threads reading and writing through their simulator
// libraries while the main thread steps the model, starts, stops and
// synchronises it (run under ThreadSanitizer).

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>
#include <vector>

#include "link/simulator/spfqzsimulation.h"
#include "linktypes/spfdatatypes.h"
#include "simulatortestsupport.h"

namespace {

using SPF::Buffer;

// One simulator document's communication thread: scope set-up, then reads
// of values, state, records and samples, and setpoint writes, until told to
// stop. Counts answers that were not finite or not accepted.
void Communicate(ZelmorSimulator& model, const std::atomic<bool>& stop, std::atomic<int>& faults,
                 std::atomic<int>& rounds) {
  SPF::SPF_QZ_Simulation library([](uint32_t) { return true; }, &model);
  Buffer setup;
  const uint8_t codes[] = {88, 73, 75, 135, 136, 101};
  setup.CopyIn(codes, sizeof codes);
  setup.SetLength(sizeof codes);
  if (library.WR_RD_Table(1, 0, setup.LengthByte(), setup.Data()) != 0) ++faults;
  float setpoint = 10;
  while (!stop.load()) {
    for (uint16_t table : {73, 74, 75, 97, 98, 100, 101}) {
      Buffer buffer;
      if (library.RD_Table(table, buffer.LengthByte(), buffer.Data()) != 0 ||
          !std::isfinite(SPF::GetFloatLE(buffer.Data()))) {
        ++faults;
      }
    }
    Buffer buffer;
    if (library.RD_Table(88, buffer.LengthByte(), buffer.Data()) != 0) ++faults;
    if (library.RD_Table(115, buffer.LengthByte(), buffer.Data()) != 0) ++faults;
    buffer.SetLength(0);
    if (library.WR_RD_Table(1, 1, buffer.LengthByte(), buffer.Data()) != 0 || buffer.GetLength() % 4 != 0) {
      ++faults;
    }
    SPF::PutFloatLE(buffer.Data(), setpoint);
    if (library.WR_Table(108, 4, buffer.Data()) != 0) ++faults;
    setpoint = -setpoint;
    ++rounds;
  }
}

TEST(SimulatorThreads, TwoCommunicationThreadsReadWhileTheMainThreadSteps) {
  simtest::Simulated sim;
  ZelmorSimulator& model = sim.Model();
  model.Start();
  qvx::ParameterObjectVector vector;
  simtest::AddMotor(vector);
  model.Synchronize(vector);

  std::atomic<bool> stop{false};
  std::atomic<int> faults{0};
  std::atomic<int> rounds{0};
  std::thread first(Communicate, std::ref(model), std::cref(stop), std::ref(faults), std::ref(rounds));
  std::thread second(Communicate, std::ref(model), std::cref(stop), std::ref(faults), std::ref(rounds));

  // The main thread: the timer's ticks over two demonstration cycles, a
  // second document opening and closing, PC control on and off.
  for (int tick = 0; tick < 800; ++tick) {
    sim.Advance(50);
    sim.Tick();
    switch (tick % 200) {
      case 20:
        model.Start();
        model.Synchronize(vector);
        break;
      case 60:
        model.SetEnabled(true);
        model.SetRunning(true);
        break;
      case 120:
        model.SetRunning(false);
        model.SetEnabled(false);
        break;
      case 150:
        model.Stop();
        break;
      default:
        break;
    }
    if (tick % 50 == 0) std::this_thread::yield();
  }
  // Let both threads finish some rounds against the stepped model.
  while (rounds.load() < 20) std::this_thread::yield();
  stop = true;
  first.join();
  second.join();
  model.Stop();
  EXPECT_EQ(faults.load(), 0);
  EXPECT_EQ(model.GetStartCount(), 0u);
}

}  // namespace
