// The second family's communication thread: PC-side sampling on a clock
// the test turns (burst after a wait, one status and one variables read per
// sample, the trigger, failures), then real threads against drives of both
// kinds, end to end.

#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

#include "link/threads/zelmorrequests.h"
#include "qv/numbers/scoperawdata.h"
#include "qvx/threads/qvxthread.h"
#include "quendal/quendalcomthread.h"
#include "quendal/quendaleparametertemplates.h"
#include "quendal/quendalrequests.h"
#include "../link/comthread/scopelog.h"
#include "quendaltestsupport.h"

namespace {

using quendaltest::Pump;
using quendaltest::Recorder;

// One millisecond in clock ticks: 10000 x 100 ns. Test times are written as milliseconds times
// this, so 50 * kMs moves the clock 500000 ticks.
constexpr uint64_t kMs = 10000;  // 100-ns ticks

// A thread object (not started) on the drive at the address, sampling into
// `data` on a clock the test sets.
struct Sampler {
  // The thread gets pointers to the buffer and the log, and the clock lambda captures this object,
  // so a Sampler has to stay where it was built. The connect check is an EXPECT because a gtest
  // ASSERT returns from the function, which a constructor does not allow; a failed connect is
  // reported and the test body still runs.
  explicit Sampler(const wxString& address) : data(1000, 4, true) {
    data.SetInvalidID(0);
    thread.SetScopeData(&data, &log);
    thread.SetClock([this] { return now; });
    EXPECT_EQ(thread.Connect(address), SPF::kOk);
  }
  // Fills channels from 0 upward in the order of the list, so position n here is GetChannels()[n]
  // after the start. Call it before StartOscilloscope.
  void Channels(std::initializer_list<uint32_t> ids) {
    uint32_t channel = 0;
    for (uint32_t id : ids) data.SetChannelID(channel++, id);
  }
  // Built anew from the thread's present binding on each call, and it dereferences that binding,
  // so the drive has to be connected. The method hides the type of the same name inside the
  // struct, hence the full qualification.
  quendaltest::Hooks Hooks() { return quendaltest::Hooks(*thread.GetQuendalConnection().GetDriveSupport()); }
  // Passes of the loop until it finds nothing to do.
  void RunPasses() {
    // The clock stands still while this loops. Each sample moves the next sample time on by a
    // period, so the loop ends once that time has caught up with `now`.
    while (thread.RunOnePass()) {
    }
  }
  uint32_t Rows() { return data.GetRing().GetWrittenCount(); }

  // Member order matters: `thread` comes last and is therefore destroyed first, while the clock
  // value, buffer and log it refers to still exist.
  uint64_t now = 1000000 * kMs;
  qv::ScopeRawData data;
  ScopeLog log;
  QuendalComThread thread;
};

TEST(QuendalSampling, Every2msBurstsAfterEachWakeUpWithOneStatusReadPerSample) {
  Sampler scope(wxS("serial.drivesupport:COM3[1]"));
  scope.Channels({0x70101, 0x70005, 0x70102, 0x60003});
  // 1000 is the duration and 2 the sample period, both in milliseconds.
  ASSERT_EQ(scope.thread.StartOscilloscope(1000, 2, false, false, false), SPF::kOk);
  EXPECT_EQ(scope.log.Take(), (std::vector<std::string>{"started 0"}));
  // The ids set above are the program's; starting translates them into the ids and parts the drive
  // is read with, for example 0x70005 into 0x70058 and 0x70102 into 0x170000.
  ASSERT_EQ(scope.thread.GetChannels().size(), 4u);
  EXPECT_EQ(scope.thread.GetChannels()[1].deviceId, 0x70058u);
  EXPECT_EQ(scope.thread.GetChannels()[2].deviceId, 0x170000u);
  EXPECT_EQ(scope.thread.GetChannels()[3].part2, 3u) << "actual value 3: (0, 3, 0)";

  const quendaltest::Hooks hooks = scope.Hooks();
  // The counters are noted after connecting and starting, so the differences below cover sampling
  // alone.
  const int status = hooks.Calls("ReadDriveStatus");
  const int variables = hooks.Calls("ReadDriveVariables");
  const int singles = hooks.Calls("ReadSingleParameterFromDrive");
  scope.RunPasses();
  EXPECT_EQ(scope.Rows(), 0u) << "the first sample is due once the clock is past its time";
  // With a start at T, samples fall due at T, T+2, up to T+48 ms, which makes 25. The next would
  // be at T+50, equal to the clock and not yet past it, so the burst ends there.
  scope.now += 50 * kMs;  // one idle wait
  scope.RunPasses();
  EXPECT_EQ(scope.Rows(), 25u) << "one sample per elapsed period, back to back";
  // Four channels cost three drive calls per sample, since two of them share one status read: 25
  // calls of each kind, 75 in all.
  EXPECT_EQ(hooks.Calls("ReadDriveStatus") - status, 25) << "two status channels, one read per sample";
  EXPECT_EQ(hooks.Calls("ReadDriveVariables") - variables, 25);
  EXPECT_EQ(hooks.Calls("ReadSingleParameterFromDrive") - singles, 25);
  EXPECT_EQ(scope.thread.GetNextSampleTime(), scope.now) << "the next sample time advanced a period per sample";
  scope.data.TakeNewSamples(false);
  EXPECT_EQ(scope.data.GetValue(1, 0, -1.0), 0.0) << "a status channel other than the speed gives 0";

  // The end: past start + duration the next sample stops the recording.
  scope.now += 1000 * kMs;
  // The clock now stands 1050 ms after the start, beyond the 1000 ms duration.
  scope.RunPasses();
  EXPECT_FALSE(scope.thread.IsScopeRunning());
  // Take empties the log, so "started 0" from the first Take does not come back here.
  EXPECT_EQ(scope.log.Take(), (std::vector<std::string>{"stopped 0"}));
}

TEST(QuendalSampling, TheTripTriggerSetsTheEndTimeOnce) {
  Sampler scope(wxS("serial.drivesupport:COM3[1]"));
  scope.Channels({0x70101});
  ASSERT_EQ(scope.thread.StartOscilloscope(1000, 10, true, true, true), SPF::kOk);
  EXPECT_EQ(scope.thread.GetOptionCode(), 2u);
  EXPECT_EQ(scope.thread.GetScopeEndTime(), InverterComThread::kNever) << "endless";
  // A single tick is enough to be past the first sample time, which equals the start time.
  scope.now += 1;
  scope.thread.SampleOscilloscope();
  EXPECT_EQ(scope.thread.GetScopeEndTime(), InverterComThread::kNever) << "no trip yet";
  scope.Hooks().SetState(1, 2, 5);
  // The end time counts from the clock at the sample that sees the trip, so the clock is noted
  // here and left alone until that sample is taken.
  const uint64_t tripTime = scope.now;
  scope.thread.SampleOscilloscope();
  // 1000 ms / 10 = 100 ms, or 1000000 ticks after the trip.
  EXPECT_EQ(scope.thread.GetScopeEndTime(), tripTime + 100 * kMs) << "a tenth of the duration after the trip";
  EXPECT_FALSE(scope.thread.GetOption1()) << "the trigger is spent";
  // The drive is still in the tripped state at this later sample. A trigger that fired again would
  // move the end to 110 ms after the first trip, so the unchanged value shows it fires once.
  scope.now += 10 * kMs;
  scope.thread.SampleOscilloscope();
  EXPECT_EQ(scope.thread.GetScopeEndTime(), tripTime + 100 * kMs);
  scope.Hooks().SetState(1, 0);
}

TEST(QuendalSampling, FailuresStopTheRecordingAndKindZeroDoesNotStart) {
  {
    // The drive on bus 3 is the one of kind 0. Each case sits in its own block so that its Sampler
    // is gone before the next one connects to the same port.
    Sampler scope(wxS("serial.drivesupport:COM3[3]"));
    scope.Channels({0x60003});
    EXPECT_EQ(scope.thread.StartOscilloscope(1000, 10, false, false, false), SPF::kUnknownDriveId);
    EXPECT_FALSE(scope.thread.IsScopeRunning());
    EXPECT_TRUE(scope.log.Take().empty()) << "not started, not notified";
  }
  {
    Sampler scope(wxS("serial.drivesupport:COM3[1]"));
    // The bad id comes second, so the sample already holds a value for channel 0 when it fails.
    // That is what makes the row count below meaningful.
    scope.Channels({0x70101, 0x20001});  // a parameter is no sampled value
    ASSERT_EQ(scope.thread.StartOscilloscope(1000, 10, false, false, false), SPF::kOk);
    scope.now += 1;
    scope.thread.SampleOscilloscope();
    // Starting succeeds even with an unusable channel; the fault shows at the first sample, and
    // the error is notified before the stop.
    EXPECT_EQ(scope.log.Take(), (std::vector<std::string>{"started 0", "error 8", "stopped 0"}));
    EXPECT_EQ(scope.Rows(), 0u) << "the partial sample is dropped";
  }
  {
    Sampler scope(wxS("serial.drivesupport:COM3[1]"));
    scope.Channels({0x70101});
    ASSERT_EQ(scope.thread.StartOscilloscope(1000, 10, false, false, false), SPF::kOk);
    // Set after the start, so that the one dropped call is a read made by the sample itself.
    scope.Hooks().DropCalls(1);
    scope.now += 1;
    scope.thread.SampleOscilloscope();
    // A lost answer gives another code than the unusable channel above, but the same sequence:
    // error first, then stop.
    EXPECT_EQ(scope.log.Take(), (std::vector<std::string>{"started 0", "error 7", "stopped 0"}));
  }
  {
    // This thread has neither a buffer nor a connection, and the missing buffer is what gets
    // reported.
    QuendalComThread thread;
    EXPECT_EQ(thread.StartOscilloscope(1000, 10, false, false, false), SPF::kNoDataBuffer);
  }
}

// --- Real threads -----------------------------------------------------------------------

// Pumps the main thread's events until the recorder holds `count` events of
// the class, or about five seconds passed.
template <class Event>
size_t WaitFor(Recorder& replies, size_t count) {
  // Counts everything the recorder still holds, not just new arrivals. To wait for a fresh reply
  // of a class already received, clear the events first.
  auto held = [&replies] {
    size_t n = 0;
    for (const auto& event : replies.events) n += dynamic_cast<const Event*>(event.get()) != nullptr ? 1 : 0;
    return n;
  };
  // 500 rounds of 10 ms give the five seconds. The second check after pumping skips the sleep when
  // the last event has just come in.
  for (int i = 0; i < 500 && held() < count; ++i) {
    Pump();
    if (held() < count) qvx::Thread::Sleep(10);
  }
  // May be less than `count` after a timeout, or more if extra events came, so callers compare it
  // with the exact number they expect.
  return held();
}

// One value reply of the id among the replies; null when none.
const QuendalValueWxEvent* ValueOf(const Recorder& replies, uint32_t id) {
  // Takes the oldest match when an id was answered more than once. The recorder owns the event, so
  // the pointer is valid only until its events are cleared.
  for (const auto& event : replies.events) {
    auto* value = dynamic_cast<const QuendalValueWxEvent*>(event.get());
    if (value != nullptr && value->GetId() == id) return value;
  }
  return nullptr;
}

TEST(QuendalThreadEndToEnd, BothKindsConnectReadWriteAndReadBack) {
  // Registered first so that InverterComThread::Create can turn these addresses into threads of
  // this family; the casts to QuendalComThread below depend on that.
  QuendalRegisterLink();
  const struct {
    const char* address;
    uint32_t driveId;
    const char* serial;
    uint32_t parameter;  // program id: P-01 / P1-01 (maximum speed), in set 1 too
    int32_t value;
  } cases[] = {{"serial.drivesupport:COM9[1]", 0x0102, "2104001", 0x203E9, 3000},
               {"serial.drivesupport:COM9[2]", 0x1002, "3104002", 0x20065, 3000}};
  // Both drives on one port, each with its own thread, running side by side
  // (started one after the other: wxWidgets sets up a new thread's state
  // where ThreadSanitizer cannot see it).
  std::vector<std::unique_ptr<InverterComThread>> threads;
  // Recorders are held by pointer because each thread keeps the address of its own; stored by
  // value, they would move when the vector grows.
  std::vector<std::unique_ptr<Recorder>> replies;
  for (const auto& c : cases) {
    threads.emplace_back(InverterComThread::Create(c.address));
    ASSERT_NE(threads.back(), nullptr);
    replies.push_back(std::make_unique<Recorder>());
    // Attached before the start so that the connect reply has somewhere to go.
    threads.back()->SetReplyHandler(replies.back().get());
    ASSERT_EQ(threads.back()->Start(), 0);
    ASSERT_TRUE(InverterRequestConnect(threads.back().get(), c.address));
    ASSERT_EQ(WaitFor<QuendalConnectInfoWxEvent>(*replies.back(), 1), 1u);
  }
  for (size_t i = 0; i < threads.size(); ++i) {
    const auto& c = cases[i];
    auto* thread = static_cast<QuendalComThread*>(threads[i].get());
    Recorder& reply = *replies[i];
    ASSERT_EQ(reply.As<QuendalConnectInfoWxEvent>(0)->GetStatus(), SPF::kOk) << c.address;
    EXPECT_EQ(thread->GetDriveId(), c.driveId);
    EXPECT_EQ(thread->GetSerialNumber(), wxString(c.serial));

    // Requests may use program ids, while replies carry device ids. 0x50033 is answered as 0x50000
    // and 0x70102 as 0x170000, which is why the list looked up below differs from this one.
    for (uint32_t id : {0x10002u, 0x50033u, 0x70058u, 0x70102u, c.parameter, 0x6000Du}) {
      ASSERT_TRUE(QuendalRequestValue(thread, id));
    }
    ASSERT_EQ(WaitFor<QuendalValueWxEvent>(reply, 6), 6u) << c.address;
    for (uint32_t id : {0x10002u, 0x50000u, 0x70058u, 0x170000u, QuendalEParameterTemplates::ToDeviceId(c.parameter),
                        0x6000Du}) {
      const QuendalValueWxEvent* value = ValueOf(reply, id);
      ASSERT_NE(value, nullptr) << std::hex << id;
      EXPECT_EQ(value->GetStatus(), SPF::kOk) << std::hex << id;
    }
    EXPECT_EQ(ValueOf(reply, 0x50000)->GetRecord().As<QuendalDriveInfoRecord>().field[2], 220);
    const uint32_t device = QuendalEParameterTemplates::ToDeviceId(c.parameter);
    EXPECT_EQ(ValueOf(reply, device)->GetRecord().As<QuendalValueRecord>().value, c.value);

    // Write one and read it back.
    const uint16_t written = 2500;
    // The write uses the device id and the read back uses the program id, so the check also shows
    // that both reach the same parameter.
    ASSERT_TRUE(QuendalRequestSetParameter(thread, device, &written, nullptr));
    ASSERT_EQ(WaitFor<QuendalParameterSetWxEvent>(reply, 1), 1u);
    EXPECT_EQ(reply.Last<QuendalParameterSetWxEvent>()->GetStatus(), SPF::kOk);
    // Without this, the six earlier value replies would still be counted by the next wait.
    reply.events.clear();
    ASSERT_TRUE(QuendalRequestValue(thread, c.parameter));
    ASSERT_EQ(WaitFor<QuendalValueWxEvent>(reply, 1), 1u);
    EXPECT_EQ(reply.Last<QuendalValueWxEvent>()->GetRecord().As<QuendalValueRecord>().value, 2500) << c.address;
  }
  // The drive runs up toward its reference while the thread serves it.
  auto* first = static_cast<QuendalComThread*>(threads[0].get());
  ASSERT_TRUE(QuendalRequestSendSetpoint(first, nullptr, 600.0));
  ASSERT_TRUE(QuendalRequestSendRemoteOnOff(first, true, nullptr));
  // The run-up happens in real time, so the speed is checked only as a range: above 0, at most the
  // setpoint of 600.
  qvx::Thread::Sleep(50);
  replies[0]->events.clear();
  ASSERT_TRUE(QuendalRequestValue(first, 0x70101));
  ASSERT_EQ(WaitFor<QuendalValueWxEvent>(*replies[0], 1), 1u);
  const QuendalDriveStatusRecord status = replies[0]->Last<QuendalValueWxEvent>()->GetRecord().As<QuendalDriveStatusRecord>();
  EXPECT_EQ(status.state, 1u);
  EXPECT_GT(status.speed, 0);
  EXPECT_LE(status.speed, 600);
  ASSERT_TRUE(QuendalRequestSendRemoteOnOff(first, false, nullptr));

  for (auto& thread : threads) {
    // The recorder is detached before the stop, so nothing sent while the thread winds down
    // reaches it.
    thread->SetReplyHandler(nullptr);
    thread->RequestStop();
    EXPECT_TRUE(thread->WaitWhileRunning(40, 50));
  }
  threads.clear();
  EXPECT_TRUE(Quendal::Connection::GetRegisteredPortNames().empty()) << "leaving the loop closed the connections";
}

// The actual values the program shows as times come with the hours as the
// value and minutes x 60 + seconds as the maximum: from both demonstration
// drives, minutes and seconds below an hour (the program shows 110:11:17,
// not 110:1666:40).
TEST(QuendalThreadEndToEnd, BothKindsAnswerTimesWithinAnHour) {
  QuendalRegisterLink();
  const struct {
    const char* address;
    std::vector<uint32_t> times;
  } cases[] = {{"serial.drivesupport:COM9[1]", {0x6000A, 0x6000B, 0x6000C, 0x6000E, 0x60017, 0x60018, 0x6001B}},
               {"serial.drivesupport:COM9[2]", {0x60017, 0x60018, 0x6001F, 0x60020, 0x60021, 0x60022}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.address);
    std::unique_ptr<InverterComThread> thread(InverterComThread::Create(c.address));
    ASSERT_NE(thread, nullptr);
    Recorder reply;
    thread->SetReplyHandler(&reply);
    ASSERT_EQ(thread->Start(), 0);
    ASSERT_TRUE(InverterRequestConnect(thread.get(), c.address));
    ASSERT_EQ(WaitFor<QuendalConnectInfoWxEvent>(reply, 1), 1u);
    ASSERT_EQ(reply.As<QuendalConnectInfoWxEvent>(0)->GetStatus(), SPF::kOk);
    auto* quendal = static_cast<QuendalComThread*>(thread.get());
    // The ids within a list are distinct, so the number of replies to wait for is the length of
    // the list.
    for (uint32_t id : c.times) ASSERT_TRUE(QuendalRequestValue(quendal, id));
    ASSERT_EQ(WaitFor<QuendalValueWxEvent>(reply, c.times.size()), c.times.size());
    for (uint32_t id : c.times) {
      const QuendalValueWxEvent* value = ValueOf(reply, id);
      ASSERT_NE(value, nullptr) << std::hex << id;
      EXPECT_EQ(value->GetStatus(), SPF::kOk) << std::hex << id;
      const QuendalValueRecord record = value->GetRecord().As<QuendalValueRecord>();
      EXPECT_GE(record.max, 0) << std::hex << id;
      // The largest valid remainder is 59 x 60 + 59 = 3599. For 110:11:17 the maximum is 11 x 60 +
      // 17 = 677, whereas 1666:40 would give 100000 and fail.
      EXPECT_LT(record.max, 3600) << std::hex << id;
    }
    // `reply` is declared after `thread` and so destroyed before it; the thread must have let go
    // of it by then.
    thread->SetReplyHandler(nullptr);
    thread->RequestStop();
    EXPECT_TRUE(thread->WaitWhileRunning(40, 50));
  }
}

TEST(QuendalThreadEndToEnd, AVanishedDriveIsReportedAndReconnected) {
  // Built directly instead of through InverterComThread::Create, so this test registers no link.
  QuendalComThread thread;
  Recorder replies;
  thread.SetReplyHandler(&replies);
  ASSERT_EQ(thread.Start(), 0);
  ASSERT_TRUE(QuendalRequestConnect(&thread, wxS("serial.drivesupport:COM10")));
  ASSERT_EQ(WaitFor<QuendalConnectInfoWxEvent>(replies, 1), 1u);
  ASSERT_EQ(replies.As<QuendalConnectInfoWxEvent>(0)->GetStatus(), SPF::kOk);
  // Access to the binding from here is the test's: the thread sits idle.
  quendaltest::Hooks(*thread.GetQuendalConnection().GetDriveSupport()).DropCalls(1);
  // The choice of id matters: a failed id read closes the connection, while other failed requests,
  // such as a status read, leave it open.
  ASSERT_TRUE(QuendalRequestValue(&thread, 0x10002));  // the id read drops the connection
  // Connect infos add up over the test: one for the connect, one for the loss, one for the
  // reconnect. The value reply is looked up right after this wait, so it has to arrive no later
  // than the connect info.
  ASSERT_EQ(WaitFor<QuendalConnectInfoWxEvent>(replies, 2), 2u);
  EXPECT_EQ(ValueOf(replies, 0x10002)->GetStatus(), SPF::kNoAnswer);
  EXPECT_EQ(replies.Last<QuendalConnectInfoWxEvent>()->GetStatus(), SPF::kOffline);
  // The single dropped call is used up by now, so the reconnect and the read itself both get
  // answers.
  ASSERT_TRUE(QuendalRequestValue(&thread, 0x70058));  // the next read connects again
  ASSERT_EQ(WaitFor<QuendalConnectInfoWxEvent>(replies, 3), 3u);
  EXPECT_EQ(replies.Last<QuendalConnectInfoWxEvent>()->GetStatus(), SPF::kOk);
  EXPECT_EQ(ValueOf(replies, 0x70058)->GetStatus(), SPF::kOk);
  thread.SetReplyHandler(nullptr);
  thread.RequestStop();
  EXPECT_TRUE(thread.WaitWhileRunning(40, 50));
}

}  // namespace
