// The simulated protocol library: the answer of every table it serves and
// refuses, its pacing wait, and a simulator connection running the request
// catalogue against it.

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include <wx/config.h>
#include <wx/memconf.h>

#include "link/deviceport.h"
#include "link/spf/spfconnection.h"
#include "link/simulator/spfqzsimulation.h"
#include "linktypes/spfdatatypes.h"
#include "simulatortestsupport.h"

namespace {

using SPF::Buffer;
using simtest::Simulated;

constexpr uint8_t kFill = 0xEE;

struct Library : ::testing::Test {
  Library() : library([this](uint32_t ms) { return Wait(ms); }, &sim.Model()) {
    sim.Model().Start();
    qvx::ParameterObjectVector vector;
    simtest::AddMotor(vector);
    sim.Model().Synchronize(vector);
    sim.Run(5500);  // demonstration run-up at 25 Hz
  }

  bool Wait(uint32_t ms) {
    waits.push_back(ms);
    return keepWaiting;
  }

  // A buffer whose bytes show what the library did not touch.
  static Buffer Filled(uint8_t length) {
    Buffer buffer(kFill);
    buffer.SetLength(length);
    return buffer;
  }

  Simulated sim;
  std::vector<uint32_t> waits;
  bool keepWaiting = true;
  SPF::SPF_QZ_Simulation library;
};

TEST_F(Library, ReadsActualValueTablesAsOneFloat) {
  sim.SetRandom(32767);
  for (uint16_t table : {73, 74, 75, 76, 77, 78, 96, 97, 98, 100, 101, 102, 104, 106, 107}) {
    SCOPED_TRACE(table);
    Buffer buffer = Filled(0);
    ASSERT_EQ(library.RD_Table(table, buffer.LengthByte(), buffer.Data()), 0);
    EXPECT_EQ(buffer.GetLength(), 4);
    // Same clock and draws: the model answers the same again.
    EXPECT_EQ(SPF::GetFloatLE(buffer.Data()), sim.Model().GetTableValue(table));
    EXPECT_EQ(buffer.Data()[4], kFill);
  }
  Buffer buffer = Filled(0);
  library.RD_Table(73, buffer.LengthByte(), buffer.Data());
  EXPECT_NEAR(SPF::GetFloatLE(buffer.Data()), 25, 1e-3);
}

TEST_F(Library, ReadsRecordsStateAndZeroWords) {
  struct Case {
    uint16_t table;
    std::vector<uint8_t> answer;
  };
  const ZelmorSimulator::AnalogRecord analog = sim.Model().GetAnalogRecord();
  const std::vector<Case> cases = {
      {85, std::vector<uint8_t>(28, 0)},
      {88, {3, 0, 0, 0}},  // state code 3 (run-up)
      {115, std::vector<uint8_t>(analog.begin(), analog.end())},
      {117, {0, 0, 0, 0}},
      {118, {0, 0, 0, 0}},
      {119, {0, 0, 0, 0}},
      {141, {0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.table);
    Buffer buffer = Filled(0);
    ASSERT_EQ(library.RD_Table(c.table, buffer.LengthByte(), buffer.Data()), 0);
    ASSERT_EQ(buffer.GetLength(), c.answer.size());
    EXPECT_TRUE(std::equal(c.answer.begin(), c.answer.end(), buffer.Data()));
    EXPECT_EQ(buffer.Data()[c.answer.size()], kFill);
  }
}

TEST_F(Library, RefusesOtherTablesWith41AndLeavesTheBuffer) {
  for (uint16_t table : {0, 2, 9, 72, 79, 84, 89, 90, 99, 103, 105, 108, 116, 120, 230, 65535}) {
    SCOPED_TRACE(table);
    Buffer buffer = Filled(7);
    const Buffer before = buffer;
    EXPECT_EQ(library.RD_Table(table, buffer.LengthByte(), buffer.Data()), 41);
    EXPECT_EQ(buffer.GetLength(), 7);
    EXPECT_EQ(buffer, before);
  }
}

TEST_F(Library, EveryTableReadWaits20MsFirstAndAStopEndsNothingElse) {
  Buffer buffer;
  library.RD_Table(73, buffer.LengthByte(), buffer.Data());
  library.RD_Table(79, buffer.LengthByte(), buffer.Data());
  EXPECT_EQ(waits, (std::vector<uint32_t>{20, 20}));

  // A stop requested meanwhile ends the wait early; the read is answered.
  keepWaiting = false;
  buffer = Filled(0);
  EXPECT_EQ(library.RD_Table(88, buffer.LengthByte(), buffer.Data()), 0);
  EXPECT_EQ(buffer.GetLength(), 4);

  // Writes and write-then-read requests answer at once.
  waits.clear();
  library.WR_Table(108, 4, buffer.Data());
  library.WR_RD_Table(1, 1, buffer.LengthByte(), buffer.Data());
  library.WR_RD_Table(9, 0, buffer.LengthByte(), buffer.Data());
  EXPECT_TRUE(waits.empty());
}

TEST_F(Library, WritesReachTheModel) {
  ZelmorSimulator& model = sim.Model();
  // Setpoint while PC control is off: stored, the output goes on.
  Buffer buffer;
  buffer.SetLength(4);
  SPF::PutFloatLE(buffer.Data(), 60.0f);
  EXPECT_EQ(library.WR_Table(108, buffer.GetLength(), buffer.Data()), 0);
  EXPECT_NEAR(model.GetTableValue(73), 25, 1e-3);
  model.SetEnabled(true);
  model.SetRunning(true);
  EXPECT_FLOAT_EQ(model.GetTableValue(78), 30.0f);  // 60 % of 50 Hz

  // Stimulation: block A word 2 -> analog word 0, block B word 1 -> word 2.
  Buffer a;
  SPF::PutFloatLE(a.Data() + 8, 1.5f);
  EXPECT_EQ(library.WR_Table(154, 0, a.Data()), 0);  // the length is not looked at
  Buffer b;
  SPF::PutLE32(b.Data() + 4, 0x01020304);
  EXPECT_EQ(library.WR_Table(155, 12, b.Data()), 0);
  Buffer mask;
  mask.SetLength(4);
  SPF::PutLE32(mask.Data(), 0x100020);
  EXPECT_EQ(library.WR_RD_Table(153, 0, mask.LengthByte(), mask.Data()), 0);
  EXPECT_EQ(mask.GetLength(), 4);
  const ZelmorSimulator::AnalogRecord record = model.GetAnalogRecord();
  EXPECT_FLOAT_EQ(SPF::GetFloatLE(record.data()), 4.0f);
  EXPECT_EQ(SPF::GetLE32(record.data() + 8), 0x01020304u);

  // Command bytes, remote on/off and the rest: accepted, nothing changes.
  for (uint16_t table : {3, 133, 186, 211}) {
    Buffer command = Filled(4);
    EXPECT_EQ(library.WR_Table(table, command.GetLength(), command.Data()), 0) << table;
  }
  EXPECT_FLOAT_EQ(model.GetTableValue(78), 30.0f);
}

TEST_F(Library, ScopeSetUpStoresNonZeroCodesAndSamplesThemInOrder) {
  Buffer buffer;
  EXPECT_EQ(library.WR_RD_Table(1, 1, buffer.LengthByte(), buffer.Data()), 0);
  EXPECT_EQ(buffer.GetLength(), 0);  // before any set-up

  Buffer setup = Filled(0);
  const uint8_t request[] = {88, 0, 75, 73};
  setup.CopyIn(request, sizeof request);
  setup.SetLength(4);
  const Buffer sent = setup;
  EXPECT_EQ(library.WR_RD_Table(1, 0, setup.LengthByte(), setup.Data()), 0);
  EXPECT_EQ(setup, sent);  // the request is its own answer

  sim.SetRandom(0);
  buffer.SetLength(0);
  ASSERT_EQ(library.WR_RD_Table(1, 1, buffer.LengthByte(), buffer.Data()), 0);
  ASSERT_EQ(buffer.GetLength(), 12);
  EXPECT_EQ(SPF::GetFloatLE(buffer.Data()), 0.0f);  // code 88: no state trigger
  EXPECT_EQ(SPF::GetFloatLE(buffer.Data() + 4), sim.Model().GetTableValue(75));
  EXPECT_EQ(SPF::GetFloatLE(buffer.Data() + 8), sim.Model().GetTableValue(73));
}

TEST_F(Library, WriteReadRequestsAnswerByDirectionAndTable) {
  struct Case {
    uint16_t table;
    uint8_t direction;
    uint8_t status;
  };
  // Writes are their own answer; reads other than the scope and operating
  // points find no answer; so does any other direction.
  for (const Case& c : {Case{9, 0, 0}, Case{83, 0, 0}, Case{121, 0, 0}, Case{224, 0, 0}, Case{227, 0, 0},
                        Case{116, 1, 0}, Case{9, 1, 7}, Case{90, 1, 7}, Case{80, 1, 7}, Case{197, 1, 7},
                        Case{1, 2, 7}, Case{116, 2, 7}, Case{153, 255, 7}}) {
    SCOPED_TRACE(testing::Message() << c.table << "/" << int(c.direction));
    Buffer buffer = Filled(5);
    const Buffer before = buffer;
    EXPECT_EQ(library.WR_RD_Table(c.table, c.direction, buffer.LengthByte(), buffer.Data()), c.status);
    EXPECT_EQ(buffer, before);
  }
}

TEST_F(Library, PortLoginAndPagesAnswerWithoutALibraryCopy) {
  EXPECT_FALSE(library.HasLibrary());
  EXPECT_EQ(library.SetCOMPort(1, 38400), 0);
  EXPECT_EQ(library.SetCOMPortEx(1, 38400, 100), 0);
  EXPECT_EQ(library.SetContrDataFormat(0), 0);
  const uint8_t address = 1;
  EXPECT_EQ(library.SetBusAdr(1, &address), 0);
  EXPECT_EQ(library.Online(), 0);
  EXPECT_EQ(library.Login("x"), 0);
  library.Offline();
  Buffer page = Filled(64);
  const Buffer before = page;
  EXPECT_EQ(library.RD_Page(1, 0x01007300, 64, page.Data()), 41);
  EXPECT_EQ(page, before);
  EXPECT_EQ(library.WR_Page(128, 0x01000000, 64, page.Data()), 0);
}

TEST(SimulatorLibrary, TakesNoCopyOfTheProtocolLibrary) {
  const size_t free = SPF::SPF_QZ::Instances().CountFree();
  {
    SPF::SPF_QZ_Simulation a;
    SPF::SPF_QZ_Simulation b;
    EXPECT_FALSE(a.HasLibrary());
    EXPECT_FALSE(b.HasLibrary());
    EXPECT_EQ(SPF::SPF_QZ::Instances().CountFree(), free);
  }
}

// --- A simulator connection ---------------------------------------------------------------

struct SimulatorConnection : ::testing::Test {
  void SetUp() override { previous_ = wxConfigBase::Set(&config_); }
  void TearDown() override { wxConfigBase::Set(previous_); }

  wxMemoryConfig config_;
  wxConfigBase* previous_ = nullptr;
};

TEST_F(SimulatorConnection, ConnectsAtOnceAndRunsRequestsAgainstTheModel) {
  Simulated sim;
  sim.Model().Start();
  std::vector<uint32_t> waits;
  SPF::Connection connection([&sim](const DevicePort&) {
    return std::make_unique<SPF::SPF_QZ_Simulation>([](uint32_t) { return true; }, &sim.Model());
  });
  connection.SetWaitFunction([&waits](uint32_t ms) {
    waits.push_back(ms);
    return true;
  });
  ASSERT_EQ(connection.SetPortAndConnect(DevicePort(wxS("simulator.spf:sim"))), SPF::kOk);
  EXPECT_TRUE(connection.IsConnected());
  EXPECT_TRUE(waits.empty());  // no identification, no waits

  SPF::ValueData value;
  EXPECT_EQ(connection.ReadTableU32(88, value), SPF::kOk);
  EXPECT_EQ(value.GetU32(0), 0u);  // starting
  EXPECT_EQ(connection.ReadTableFloat(77, value), SPF::kOk);
  EXPECT_GT(value.GetDouble(0), 580.0);
  EXPECT_EQ(connection.ReadAnalogInfoRecord(value), SPF::kOk);
  EXPECT_EQ(value.GetKind(), 3);
  EXPECT_EQ(connection.ReadOperatingDataRecord(value), SPF::kOk);
  EXPECT_EQ(value.GetKind(), 2);
  EXPECT_EQ(connection.ReadTableFloat(79, value), SPF::kChecksumError);
  EXPECT_EQ(connection.SendSetpoint(40), SPF::kOk);
  EXPECT_TRUE(connection.IsConnected());

  // A parameter read finds no answer: the connection closes and marks the
  // change; the next request connects again.
  SPF::ParameterRecord record;
  EXPECT_EQ(connection.ReadParameterRecord(5, record), SPF::kNoAnswer);
  EXPECT_FALSE(connection.IsConnected());
  EXPECT_TRUE(connection.IsConnectionChanged());
  EXPECT_EQ(connection.ReadTableU32(88, value), SPF::kOk);
  EXPECT_TRUE(connection.IsConnected());

  // A record write is its own answer.
  record.Clear();
  record.Bytes()[0] = 5;
  record.Bytes()[56] = 0x42;
  const SPF::ParameterRecord sent = record;
  EXPECT_EQ(connection.WriteParameterRecord(record, 5, 1), SPF::kOk);
  EXPECT_EQ(record, sent);
  EXPECT_TRUE(connection.IsConnected());
  sim.Model().Stop();
}

TEST_F(SimulatorConnection, TheDefaultBindingPacesReadsThroughTheConnectionsWait) {
  // The program's simulator answers; its values are not looked at here.
  SPF::Connection connection;
  std::vector<uint32_t> waits;
  bool stop = false;
  connection.SetWaitFunction([&](uint32_t ms) {
    waits.push_back(ms);
    return !stop;
  });
  ASSERT_EQ(connection.SetPortAndConnect(DevicePort(wxS("simulator.spf:sim"))), SPF::kOk);
  ASSERT_NE(connection.GetLibrary(), nullptr);
  EXPECT_FALSE(connection.GetLibrary()->HasLibrary());
  SPF::ValueData value;
  EXPECT_EQ(connection.ReadTableU32(88, value), SPF::kOk);
  stop = true;  // the thread's stop ends the wait; the answer still comes
  EXPECT_EQ(connection.ReadTableFloat(76, value), SPF::kOk);
  EXPECT_EQ(waits, (std::vector<uint32_t>{20, 20}));
}

}  // namespace
