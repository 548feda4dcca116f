// Communication threads on their real road: the drive emulator over TCP and
// the simulated drive, each on a thread of its own at the same time, with
// their replies handled on the main thread's event queue (also run under
// ThreadSanitizer); PC-side sampling at 20 ms against the simulated drive, and
// a link lost while it samples; a wrong login and a drive that vanishes; the
// emulator's motor identification.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include <wx/app.h>
#include <wx/event.h>

#include "emulatorprocess.h"
#include "link/spf/spfqz.h"
#include "link/threads/zelmorcomthread.h"
#include "link/threads/zelmorevents.h"
#include "link/threads/zelmorrequests.h"
#include "link/simulator/zelmorsimulator.h"
#include "model/zelmorparametervector.h"
#include "platform/clock.h"
#include "platform/event.h"
#include "qv/numbers/scoperawdata.h"

namespace {

// The replies of one drive, kept on the main thread.
class Replies : public wxEvtHandler {
 public:
  Replies() {
    Bind(zelmorEVT_CONNECT_INFO, [this](ZelmorConnectInfoWxEvent& e) { connects.push_back(e.GetStatus()); });
    Bind(zelmorEVT_VALUE, [this](ZelmorValueWxEvent& e) {
      values.push_back(e.GetId());
      if (keepData) data[e.GetId()] = e.GetValueData();
      if (e.GetStatus() != SPF::kOk) failedValues.push_back(e.GetStatus());
    });
    Bind(zelmorEVT_PARAMETER_SET, [this](ZelmorParameterSetWxEvent& e) { writes.push_back(e.GetStatus()); });
  }
  std::vector<SPF::ErrorCode> connects;
  std::vector<uint32_t> values;
  std::vector<SPF::ErrorCode> failedValues;
  std::vector<SPF::ErrorCode> writes;
  bool keepData = false;
  std::map<uint32_t, SPF::ValueData> data;  // the last reply of each id
};

// The PC-side notifier: called on the communication thread.
class ScopeEvents : public InverterScopeEventNotifier {
 public:
  void OnStarted(int status) override { Add(status == 0 ? "started" : "start failed"); }
  void OnStopped(int) override { Add("stopped"); }
  void OnError(int code) override { Add("error " + std::to_string(code)); }
  void OnConnectionChanged(int) override { Add("connection"); }
  bool Has(const std::string& what) {
    std::lock_guard<std::mutex> lock(mutex_);
    return std::find(events_.begin(), events_.end(), what) != events_.end();
  }
  std::vector<std::string> Events() {
    std::lock_guard<std::mutex> lock(mutex_);
    return events_;
  }

 private:
  void Add(std::string what) {
    std::lock_guard<std::mutex> lock(mutex_);
    events_.push_back(std::move(what));
  }
  std::mutex mutex_;
  std::vector<std::string> events_;
};

// Handles queued events until `done` holds, at most `seconds`.
bool PumpUntil(const std::function<bool()>& done, int seconds = 20) {
  const int64_t end = qv::platform::MonotonicNanoseconds() + seconds * 1000000000LL;
  while (!done()) {
    if (qv::platform::MonotonicNanoseconds() > end) return false;
    wxAppConsole::GetInstance()->ProcessPendingEvents();
    qv::platform::SleepMilliseconds(2);
  }
  wxAppConsole::GetInstance()->ProcessPendingEvents();
  return true;
}

// A started thread that reports to `replies`; stopped and joined at the end.
struct Drive {
  explicit Drive(ZelmorComThread* made, Replies& replies) : thread(made) {
    // As a simulator document does when it opens: the simulated drive is
    // made on the main thread (it owns a timer of the main thread).
    ZelmorSimulator::Get();
    thread->SetReplyHandler(&replies);
    // Running before the next thread starts: wxWidgets sets up its per-thread
    // logging state as a thread starts, lazily and out of ThreadSanitizer's
    // sight; two threads starting at the same instant look like a race there.
    started = thread->Start() == 0 && thread->WaitUntilRunning(100, 10);
  }
  ~Drive() {
    thread->SetReplyHandler(nullptr);
    thread->RequestStop();
    thread->WaitWhileRunning(100, 50);
  }
  std::unique_ptr<ZelmorComThread> thread;
  bool started = false;
};

class EmulatorTcp {
 public:
  bool Start(std::vector<std::string> options = {}) {
    options.push_back("--tcp=127.0.0.1:0");
    std::string error;
    if (!emulator_.Start(options, &error)) {
      ADD_FAILURE() << error;
      return false;
    }
    ::setenv("QV_SPF_TCP_PORT", std::to_string(emulator_.TcpPort()).c_str(), 1);
    return true;
  }
  void Kill() { emulator_.Kill(); }
  std::string Control(const std::string& line) { return emulator_.Control(line); }

 private:
  driveemu::EmulatorProcess emulator_;
};

// Keeps the thread until released.
class HoldCommand : public qvx::ThreadCommandProcessor {
 public:
  explicit HoldCommand(qv::platform::AutoResetEvent* release) : release_(release) {}
  void Execute(qvx::DeviceComThread*) override { release_->Wait(10000); }

 private:
  qv::platform::AutoResetEvent* release_;
};

const wxString kTcpAddress = wxT("tcp.spf:?127.0.0.1");

// Connects a started thread to the emulator over TCP and waits for the reply.
::testing::AssertionResult ConnectOverTcp(Drive& emu, Replies& replies) {
  if (!emu.thread || !emu.started) return ::testing::AssertionFailure() << "no running thread";
  if (!ZelmorRequestConnect(emu.thread.get(), kTcpAddress, nullptr)) {
    return ::testing::AssertionFailure() << "connect not queued";
  }
  if (!PumpUntil([&] { return !replies.connects.empty(); })) return ::testing::AssertionFailure() << "no reply";
  if (replies.connects[0] != SPF::kOk) return ::testing::AssertionFailure() << "status " << replies.connects[0];
  return ::testing::AssertionSuccess();
}

TEST(ComThreadDrives, TheEmulatorAndTheSimulatorServeTwoThreadsAtOnce) {
  EmulatorTcp emulator;
  ASSERT_TRUE(emulator.Start());
  Replies emuReplies, simReplies;
  Drive emu(ZelmorComThread::CreateIfLibraryAvailable(), emuReplies);
  Drive sim(ZelmorComThread::Create(), simReplies);
  ASSERT_TRUE(emu.thread && emu.started && sim.started);

  qv::ScopeRawData data(10000, 4, true);
  data.SetInvalidID(0);
  data.SetChannelID(0, 0x60049);
  data.SetChannelID(1, 0x90001);
  ScopeEvents scope;
  sim.thread->SetScopeData(&data, &scope);

  ASSERT_TRUE(ZelmorRequestConnect(emu.thread.get(), kTcpAddress, nullptr));
  ASSERT_TRUE(ZelmorRequestConnect(sim.thread.get(), wxT("simulator.spf:"), nullptr));
  ASSERT_TRUE(PumpUntil([&] { return !emuReplies.connects.empty() && !simReplies.connects.empty(); }));
  ASSERT_EQ(emuReplies.connects[0], SPF::kOk);
  ASSERT_EQ(simReplies.connects[0], SPF::kOk);

  // The emulator reads every parameter while the simulator samples and
  // answers value reads in between.
  ASSERT_TRUE(ZelmorRequestAllParameters(emu.thread.get()));
  ASSERT_TRUE(ZelmorRequestStartOscilloscope(sim.thread.get(), 400, 20, false, false, false));
  for (uint32_t index = 73; index <= 78; ++index) ASSERT_TRUE(ZelmorRequestValue(sim.thread.get(), 0x60000 + index));
  ASSERT_TRUE(PumpUntil([&] { return emuReplies.values.size() >= 600 && scope.Has("stopped"); }))
      << emuReplies.values.size() << " values";
  ASSERT_TRUE(PumpUntil([&] { return simReplies.values.size() >= 6; }));

  EXPECT_EQ(std::set<uint32_t>(emuReplies.values.begin(), emuReplies.values.end()).size(), 600u);
  EXPECT_TRUE(emuReplies.failedValues.empty());
  EXPECT_TRUE(simReplies.failedValues.empty());
  EXPECT_EQ(scope.Events().front(), "started");
  data.TakeNewSamples(false);
  EXPECT_GE(data.GetNoOfSamples(), 5u) << "a 400 ms recording at 20 ms";
  EXPECT_EQ(emuReplies.connects.size(), 1u) << "no connection change on either drive";
  EXPECT_EQ(simReplies.connects.size(), 1u);
}

// The records of the status windows and of self-commissioning, read by group
// from the emulator's demonstration drive and spread over the parameter model
// by its decoders.
TEST(ComThreadDrives, StatusAndCommissioningRecordsReachTheModelEndToEnd) {
  EmulatorTcp emulator;
  ASSERT_TRUE(emulator.Start());
  Replies replies;
  replies.keepData = true;
  Drive emu(ZelmorComThread::CreateIfLibraryAvailable(), replies);
  ASSERT_TRUE(ConnectOverTcp(emu, replies));

  const uint32_t ids[] = {0x40000,  0x1B0001, 0x1E000A, 0x1E001E, 0x1E0032, 0x1E0046,
                          0x200000, 0x210000, 0x2200D5, 0x2200D6, 0x2200D7, 0x2200D8};
  for (uint32_t id : ids) ASSERT_TRUE(ZelmorRequestValue(emu.thread.get(), id));
  ASSERT_TRUE(PumpUntil([&] { return replies.values.size() >= std::size(ids); }));
  EXPECT_TRUE(replies.failedValues.empty()) << "every group answered";

  ZelmorParameterObjectVector model;
  auto view = [&](uint32_t id) {
    const SPF::ValueData& d = replies.data[id];
    return ZelmorRecordView(d.Data(), d.kDataSize);
  };
  ASSERT_TRUE(model.ApplyOperatingDataRecord(view(0x40000), replies.data[0x40000].GetKind(), nullptr));
  EXPECT_EQ(model.GetString(0x40002, wxS("value"), wxString()), wxS("274:20:54")) << "the motor run time";
  ASSERT_TRUE(model.ApplyGroup27Record(0x1B0001, view(0x1B0001), nullptr));
  for (uint32_t id : {0x1E000A, 0x1E001E, 0x1E0032, 0x1E0046}) {
    ASSERT_TRUE(model.ApplyIotDataRecord(id, view(id), nullptr)) << std::hex << id;
  }
  ASSERT_TRUE(model.ApplyGroup32Record(0x200000, view(0x200000), nullptr));
  ASSERT_TRUE(model.ApplyGroup33Record(0x210000, view(0x210000), nullptr));

  const wxString value = wxS("value");
  EXPECT_EQ(model.GetLong(0x1B0001, value, 0), 2) << "rating class";
  EXPECT_FLOAT_EQ(model.GetFloat(0x1B0002, value, 0), 0.035f);
  EXPECT_EQ(model.GetULong(0x1E000B, value, 0), 987654u - 872000u) << "lowest temperature class: the rest of the time";
  EXPECT_EQ(model.GetULong(0x1E0012, value, 0), 61000u);
  EXPECT_EQ(model.GetString(0x1E0013, value, wxString()), wxS("1:02:05"));
  EXPECT_EQ(model.GetDouble(0x1E001F, value, 0), 41000.0) << "block A";
  EXPECT_EQ(model.GetDouble(0x1E0043, value, 0), 749054.0) << "block D, last class";
  EXPECT_EQ(model.GetULong(0x1E0047, value, 0), 412u);
  EXPECT_EQ(model.GetULong(0x1E0055, value, 0), 38u);
  EXPECT_EQ(model.GetULong(0x200001, value, 0), 1234567u) << "pump 0 operating time";
  EXPECT_EQ(model.GetULong(0x20000B, value, 9), 2u) << "pump 0 ready";
  EXPECT_EQ(model.GetULong(0x200029, value, 0), 1u) << "pump 0 is the master";
  EXPECT_EQ(model.GetULong(0x210001, value, 0), 267u) << "first measured parameter";
  EXPECT_FLOAT_EQ(model.GetFloat(0x210011, value, 0), 2.91f);
  EXPECT_FLOAT_EQ(model.GetFloat(0x2010B, wxS("compare_value"), 0), 2.91f) << "parameter 267 gets its measured value";
  EXPECT_FALSE(model.HasObject(0x20000)) << "unused pairs name no parameter";
  EXPECT_EQ(replies.data[0x2200D5].GetDouble(0), 50.0) << "simulation value 213";

  // A simulation value written is read back.
  ASSERT_TRUE(ZelmorRequestWriteSimulation(emu.thread.get(), 216, nullptr, 12.5f));
  ASSERT_TRUE(PumpUntil([&] { return !replies.writes.empty(); }));
  EXPECT_EQ(replies.writes[0], SPF::kOk);
  const size_t before = replies.values.size();
  ASSERT_TRUE(ZelmorRequestValue(emu.thread.get(), 0x2200D8));
  ASSERT_TRUE(PumpUntil([&] { return replies.values.size() > before; }));
  EXPECT_EQ(replies.data[0x2200D8].GetDouble(0), 12.5);
}

TEST(ComThreadDrives, SamplesTheSimulatorEvery20ms) {
  Replies replies;
  Drive sim(ZelmorComThread::Create(), replies);
  ASSERT_TRUE(sim.started);
  qv::ScopeRawData data(10000, 4, true);
  data.SetInvalidID(0);
  for (uint32_t c = 0; c < 4; ++c) data.SetChannelID(c, 0x60049 + c);
  ScopeEvents scope;
  sim.thread->SetScopeData(&data, &scope);
  ASSERT_TRUE(ZelmorRequestConnect(sim.thread.get(), wxT("simulator.spf:"), nullptr));
  ASSERT_TRUE(ZelmorRequestStartOscilloscope(sim.thread.get(), 1000, 20, false, false, false));
  ASSERT_TRUE(PumpUntil([&] { return scope.Has("stopped"); }));
  EXPECT_FALSE(scope.Has("error 4202")) << "one value per channel in every frame";

  data.TakeNewSamples(false);
  const uint32_t n = data.GetNoOfSamples();
  // 51 slots in one second; a loaded machine may lose some, never gain.
  EXPECT_GE(n, 25u);
  EXPECT_LE(n, 52u);
  std::vector<int64_t> steps;
  for (uint32_t i = data.GetFirstIndex() + 1; i <= data.GetLastIndex(); ++i) {
    steps.push_back(data.GetTime(i) - data.GetTime(i - 1));
  }
  ASSERT_FALSE(steps.empty());
  std::sort(steps.begin(), steps.end());
  const double medianMs = static_cast<double>(steps[steps.size() / 2]) / 10000.0;
  EXPECT_NEAR(medianMs, 20.0, 3.0) << "samples keep the period";
}

// Status values asked for while a recording runs over the emulator's
// 38400-baud pseudo-terminal: read only in the gaps the line leaves between
// samples. Four channels every 20 ms leave 7 ms, less than the 8.9 ms of one
// value's request and answer, so none is read until the recording ends; one
// channel every 250 ms leaves 240 ms (room for slow answers of a loaded
// machine too), and the values are read in between.
TEST(ComThreadDrives, StatusValuesAreReadOnlyInTheGapsBetweenSamples) {
  driveemu::EmulatorProcess emulator;
  std::string error;
  ASSERT_TRUE(emulator.Start({"--pty", "--baud=38400"}, &error)) << error;
  ::setenv("QV_SERIAL_PORTS", ("COM9=" + emulator.PtyPath()).c_str(), 1);

  // Counts the reads the thread starts while it samples, on the thread
  // itself: the replies are queued by the handler's own queueing, which no
  // override of the handler sees.
  class CountingThread : public ZelmorComThread {
   public:
    bool HandleValue(uint32_t id) override {
      if (IsScopeRunning()) ++whileSampling;
      return ZelmorComThread::HandleValue(id);
    }
    std::atomic<int> whileSampling{0};
  };
  struct Case {
    uint32_t channels;
    uint32_t periodMs;
    bool readsBetween;
  };
  for (const Case& c : {Case{4, 20, false}, Case{1, 250, true}}) {
    SCOPED_TRACE(c.channels);
    ASSERT_TRUE(SPF::SPF_QZ::IsLibraryAvailable());
    Replies replies;
    auto* counting = new CountingThread;
    Drive drive(counting, replies);
    ASSERT_TRUE(drive.started);
    qv::ScopeRawData data(1000, 4, true);
    data.SetInvalidID(0);
    for (uint32_t k = 0; k < c.channels; ++k) data.SetChannelID(k, 0x60049 + k);
    ScopeEvents scope;
    drive.thread->SetScopeData(&data, &scope);
    ASSERT_TRUE(ZelmorRequestConnect(drive.thread.get(), wxT("serial.spf:COM9|38400"), nullptr));
    ASSERT_TRUE(PumpUntil([&] { return !replies.connects.empty(); }));
    ASSERT_EQ(replies.connects[0], SPF::kOk);
    const int64_t asked = qv::platform::MonotonicNanoseconds();
    ASSERT_TRUE(ZelmorRequestStartOscilloscope(drive.thread.get(), 1500, c.periodMs, false, false, false));
    // Actual values and the error words the demonstration drive holds, asked
    // for again and again.
    const std::vector<uint32_t> ids = {0x60049, 0x6004A, 0x6004B, 0x6004C, 0x6004D,
                                       0x6004E, 0x70075, 0x70076, 0x70077};
    ASSERT_TRUE(PumpUntil([&] {
      drive.thread->PostValues(ids, qvx::DeviceComThread::kQueueB, 50);
      return scope.Has("stopped");
    }));
    const int64_t stopped = qv::platform::MonotonicNanoseconds();
    ASSERT_TRUE(PumpUntil([&] {
      return std::all_of(ids.begin(), ids.end(), [&](uint32_t id) {
        return std::count(replies.values.begin(), replies.values.end(), id) > 0;
      });
    })) << "every value is read once the recording has ended";
    EXPECT_EQ(replies.failedValues, std::vector<SPF::ErrorCode>());
    if (c.readsBetween) {
      EXPECT_GT(counting->whileSampling.load(), 0) << "values are read between samples";
    } else {
      EXPECT_EQ(counting->whileSampling.load(), 0) << "no read fits between two samples";
    }
    // The recording ran its whole time without a fault; how many of its
    // slots a loaded machine let the line serve meanwhile is no matter here.
    EXPECT_GE(stopped - asked, 1500 * 1000000LL) << "the recording went on to its end";
    EXPECT_EQ(scope.Events(), (std::vector<std::string>{"started", "stopped"}));
    data.TakeNewSamples(false);
    EXPECT_GE(data.GetNoOfSamples(), 2u);
  }
}

TEST(ComThreadDrives, AWrongLoginIsTheConnectReply) {
  EmulatorTcp emulator;
  ASSERT_TRUE(emulator.Start({"--login=NOT-OURS"}));
  Replies replies;
  Drive emu(ZelmorComThread::CreateIfLibraryAvailable(), replies);
  ASSERT_TRUE(emu.thread && emu.started);
  ASSERT_TRUE(ZelmorRequestConnect(emu.thread.get(), kTcpAddress, nullptr));
  ASSERT_TRUE(PumpUntil([&] { return !replies.connects.empty(); }));
  EXPECT_EQ(replies.connects[0], SPF::kInvalidLogin);
  EXPECT_FALSE(emu.thread->GetSpfConnection().IsConnected());
}

TEST(ComThreadDrives, ADriveThatVanishesIsReportedAfterTheFailedRead) {
  EmulatorTcp emulator;
  ASSERT_TRUE(emulator.Start());
  Replies replies;
  Drive emu(ZelmorComThread::CreateIfLibraryAvailable(), replies);
  ASSERT_TRUE(ConnectOverTcp(emu, replies));

  emulator.Kill();
  // The thread is held in a command until both ids wait, so that the second
  // is still queued when the first read fails.
  auto release = qv::platform::AutoResetEvent::Create();
  qvx::CommandPtr hold = std::make_unique<HoldCommand>(release.get());
  ASSERT_TRUE(emu.thread->PostCommand(hold, 50));
  ASSERT_TRUE(ZelmorRequestValue(emu.thread.get(), 0x20011));
  ASSERT_TRUE(ZelmorRequestValue(emu.thread.get(), 0x20012));
  release->Set();
  ASSERT_TRUE(PumpUntil([&] { return replies.connects.size() >= 2; }));
  ASSERT_FALSE(replies.failedValues.empty());
  const SPF::ErrorCode lost = replies.failedValues.front();
  EXPECT_TRUE(lost == SPF::kOffline || lost == SPF::kSendFailed || lost == SPF::kNoAnswer) << lost;
  EXPECT_EQ(replies.connects[1], SPF::kOffline) << "after the failed read's own reply";
  EXPECT_EQ(replies.values.size(), 1u) << "the second id was dropped with the loss";
}

// A drive lost while a recording runs: the thread tells the lost link
// before the error the failed sample reports, so that the document knows
// the link is down when the error reaches the oscilloscope's window, which
// then leaves the telling to the document's one box.
TEST(ComThreadDrives, ALinkLostWhileSamplingIsToldBeforeTheSamplesError) {
  EmulatorTcp emulator;
  ASSERT_TRUE(emulator.Start());
  Replies replies;
  Drive emu(ZelmorComThread::CreateIfLibraryAvailable(), replies);
  ASSERT_TRUE(emu.thread && emu.started);
  qv::ScopeRawData data(10000, 4, true);
  data.SetInvalidID(0);
  for (uint32_t c = 0; c < 4; ++c) data.SetChannelID(c, 0x60049 + c);
  ScopeEvents scope;
  emu.thread->SetScopeData(&data, &scope);
  ASSERT_TRUE(ConnectOverTcp(emu, replies));
  ASSERT_TRUE(ZelmorRequestStartOscilloscope(emu.thread.get(), 60000, 20, false, false, false));
  ASSERT_TRUE(PumpUntil([&] { return scope.Has("started"); }));

  emulator.Kill();
  const auto firstError = [&] {
    const std::vector<std::string> events = scope.Events();
    return std::find_if(events.begin(), events.end(), [](const std::string& e) { return e.rfind("error ", 0) == 0; }) -
           events.begin();
  };
  ASSERT_TRUE(PumpUntil([&] { return firstError() < static_cast<std::ptrdiff_t>(scope.Events().size()); }));
  ASSERT_TRUE(ZelmorRequestStopOscilloscope(emu.thread.get()));
  const std::vector<std::string> events = scope.Events();
  const auto connection = std::find(events.begin(), events.end(), "connection") - events.begin();
  EXPECT_LT(connection, firstError()) << ::testing::PrintToString(events);
  ASSERT_GE(replies.connects.size(), 2u);
  EXPECT_EQ(replies.connects[1], SPF::kOffline);
}

// The motor identification of the emulator's demonstration drive through the
// real link: a start refused until the release input is asserted and the
// motor stands, a measurement with a pause, continued, to its results; and
// one stopped while it runs.
TEST(ComThreadDrives, TheEmulatorRunsAMotorIdentification) {
  EmulatorTcp emulator;
  ASSERT_TRUE(emulator.Start({"--control", "--selfcom-ms=1500", "--selfcom-pause=3:40", "--motor=12.5"}));
  Replies replies;
  replies.keepData = true;
  std::vector<SPF::ErrorCode> starts, stops, continues;
  replies.Bind(zelmorEVT_START_SELF_COM_REPLY, [&](ZelmorStartSelfComReplyWxEvent& e) { starts.push_back(e.GetStatus()); });
  replies.Bind(zelmorEVT_STOP_SELF_COM_REPLY, [&](ZelmorStopSelfComReplyWxEvent& e) { stops.push_back(e.GetStatus()); });
  replies.Bind(zelmorEVT_CONTINUE_SELF_COM_REPLY,
               [&](ZelmorContinueSelfComReplyWxEvent& e) { continues.push_back(e.GetStatus()); });
  Drive emu(ZelmorComThread::CreateIfLibraryAvailable(), replies);
  ASSERT_TRUE(ConnectOverTcp(emu, replies));
  ZelmorComThread* thread = emu.thread.get();

  // The value of `id` as the drive answers it now.
  auto read = [&](uint32_t id) {
    const size_t before = replies.values.size();
    EXPECT_TRUE(ZelmorRequestValue(thread, id));
    EXPECT_TRUE(PumpUntil([&] { return replies.values.size() > before; }));
    return replies.data[id].GetU32(0);
  };
  auto start = [&] {
    const size_t before = starts.size();
    EXPECT_TRUE(ZelmorRequestStartSelfCom(thread, &replies));
    EXPECT_TRUE(PumpUntil([&] { return starts.size() > before; }));
    return starts.back();
  };

  EXPECT_EQ(read(0x70058), 2u) << "ready, the release input not asserted";
  EXPECT_EQ(start(), 39) << "refused without the release";
  ASSERT_EQ(emulator.Control("release on").rfind("ok state=3", 0), 0u);
  EXPECT_EQ(read(0x70058), 3u);
  EXPECT_EQ(start(), 39) << "refused while the motor turns";
  ASSERT_EQ(emulator.Control("motor 0").rfind("ok", 0), 0u);
  ASSERT_EQ(start(), SPF::kOk);
  EXPECT_NE(emulator.Control("status").find("start=172"), std::string::npos) << "feature bit 54: code 172";

  // Measuring (4) until the pause at 40 %, which waits for continue.
  EXPECT_EQ(read(0x70058), 4u);
  ASSERT_TRUE(PumpUntil([&] { return (read(0x1400D1) & 0xFF) == 3; }));
  EXPECT_EQ(read(0x1400DC) & 0xFF, 40u);
  EXPECT_EQ(read(0x70058), 4u);
  ASSERT_TRUE(ZelmorRequestContinueSelfCom(thread, &replies));
  ASSERT_TRUE(PumpUntil([&] { return !continues.empty(); }));
  EXPECT_EQ(continues[0], SPF::kOk);
  // Then re-initialisation (0) and back to released (3) with the results.
  ASSERT_TRUE(PumpUntil([&] { return read(0x70058) == 0; }));
  ASSERT_TRUE(PumpUntil([&] { return read(0x70058) == 3; }));
  EXPECT_EQ(read(0x1400DC) & 0xFF, 100u);
  EXPECT_NE(emulator.Control("status").find("outcome=finished runs=1"), std::string::npos);

  for (uint32_t id : {0x1B0001u, 0x210000u, 0x2010Bu}) ASSERT_TRUE(ZelmorRequestValue(thread, id));
  ASSERT_TRUE(PumpUntil([&] { return replies.data.count(0x2010B) != 0; }));
  ZelmorParameterObjectVector model;
  auto view = [&](uint32_t id) { return ZelmorRecordView(replies.data[id].Data(), SPF::ValueData::kDataSize); };
  ASSERT_TRUE(model.ApplyGroup27Record(0x1B0001, view(0x1B0001), nullptr));
  ASSERT_TRUE(model.ApplyGroup33Record(0x210000, view(0x210000), nullptr));
  EXPECT_EQ(model.GetLong(0x1B0001, wxS("value"), 0), 2);
  EXPECT_EQ(model.GetULong(0x210001, wxS("value"), 0), 267u) << "the stator resistance was identified";
  EXPECT_FLOAT_EQ(model.GetFloat(0x210011, wxS("value"), 0), 2.87f);
  SPF::ParameterRecord record;
  std::memcpy(record.Bytes(), replies.data[0x2010B].Data(), SPF::ParameterRecord::kSize);
  EXPECT_FLOAT_EQ(record.GetFloat(SPF::ParameterRecord::kValue), 2.87f) << "and written into its parameter";

  // A second run, stopped while it measures: released again, cancelled.
  ASSERT_EQ(start(), SPF::kOk);
  EXPECT_EQ(read(0x70058), 4u);
  ASSERT_TRUE(ZelmorRequestStopSelfCom(thread, &replies));
  ASSERT_TRUE(PumpUntil([&] { return !stops.empty(); }));
  EXPECT_EQ(stops[0], SPF::kOk);
  EXPECT_EQ(read(0x70058), 3u);
  EXPECT_NE(emulator.Control("status").find("outcome=cancelled runs=2 stops=1"), std::string::npos)
      << emulator.Control("status");
}

}  // namespace
