// The main family's communication thread: the order in which it serves its
// queues and how long it waits, connecting, the report of a lost connection,
// and the PC-side and device-side oscilloscopes, against a scripted protocol
// library.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <wx/app.h>
#include <wx/event.h>

#include "link/threads/zelmorcomthread.h"
#include "linktypes/spfparameterids.h"
#include "link/threads/zelmorevents.h"
#include "link/threads/zelmorrequests.h"
#include "platform/clock.h"
#include "platform/event.h"
#include "qv/numbers/scoperawdata.h"
#include "scopelog.h"
#include "qv/numbers/typedvalue.h"
#include "scriptedlibrary.h"

namespace {

using spftest::Bytes;
using spftest::ScriptedLibrary;
using Calls = std::vector<std::string>;

constexpr uint64_t kMs = 10000;  // 100-ns ticks

// A thread whose connection talks to a scripted drive: identification tables
// and complete feature flags, connected before the thread starts.
struct ScriptedThread {
  ScriptedThread() : thread(spftest::ScriptedFactory(&library)) {
    Bytes features(64, 0);
    features[0] = 0x03;
    spftest::AddDrive(*library, 4, 0x0152, features);
    library->tables[179] = {1};
    library->tables[199] = Bytes(50, 0);
    library->tables[200] = Bytes(50, 0);
    thread.SetClock([this] { return now; });
  }

  void Connect() {
    ASSERT_EQ(thread.Connect(wxT("serial.spf:COM3")), SPF::kOk);
    connectCalls = library->calls.size();
  }
  Calls CallsSinceConnect() const {
    return Calls(library->calls.begin() + static_cast<std::ptrdiff_t>(connectCalls), library->calls.end());
  }

  ScriptedLibrary* library = nullptr;  // owned by the thread's connection
  size_t connectCalls = 0;
  uint64_t now = 1000 * kMs;
  ZelmorComThread thread;
};

// A command that runs a function on the thread.
class FunctionCommand : public qvx::ThreadCommandProcessor {
 public:
  explicit FunctionCommand(std::function<void(ZelmorComThread&)> work) : work_(std::move(work)) {}
  void Execute(qvx::DeviceComThread* thread) override { work_(*static_cast<ZelmorComThread*>(thread)); }

 private:
  std::function<void(ZelmorComThread&)> work_;
};

bool Post(ZelmorComThread& thread, std::function<void(ZelmorComThread&)> work) {
  qvx::CommandPtr command = std::make_unique<FunctionCommand>(std::move(work));
  return thread.PostCommand(command, 50);
}

// A command that reads a table, as commands do.
bool PostTableRead(ZelmorComThread& thread, uint16_t table) {
  return Post(thread, [table](ZelmorComThread& t) {
    SPF::Buffer buffer;
    t.GetSpfConnection().ReadTable(table, buffer);
  });
}

// Lets a running thread finish its queues, then stops it.
void StopWhenIdle(ZelmorComThread& thread) {
  ASSERT_TRUE(thread.WaitUntilWaiting()) << "the thread goes idle once the queues are empty";
  thread.RequestStop();
  ASSERT_TRUE(thread.WaitWhileRunning(100, 50));
}

// Collects the replies posted to it, in order, as short texts.
class ReplyLog : public wxEvtHandler {
 public:
  ReplyLog() {
    Bind(zelmorEVT_CONNECT_INFO, [this](ZelmorConnectInfoWxEvent& e) {
      texts.push_back("connect " + std::to_string(e.GetStatus()));
    });
    Bind(zelmorEVT_COMMAND_REPLY, [this](ZelmorCommandReplyWxEvent& e) {
      texts.push_back("command " + std::to_string(e.GetStatus()));
    });
    Bind(zelmorEVT_VALUE, [this](ZelmorValueWxEvent& e) {
      char text[48];
      std::snprintf(text, sizeof text, "value %#x %u", e.GetId(), e.GetStatus());
      texts.push_back(text);
    });
  }
  // Hands over what the event loop has queued so far.
  std::vector<std::string> Take() {
    wxAppConsole::GetInstance()->ProcessPendingEvents();
    return std::move(texts);
  }

  std::vector<std::string> texts;
};

// --- The loop ------------------------------------------------------------------

TEST(ComThreadLoop, ServesTheCommandFirstThenQueueAThenQueueB) {
  ScriptedThread drive;
  drive.Connect();
  ASSERT_TRUE(drive.thread.PostValue(0x70020, qvx::DeviceComThread::kQueueB, 50));
  ASSERT_TRUE(drive.thread.PostValue(0x70021, qvx::DeviceComThread::kQueueB, 50));
  ASSERT_TRUE(drive.thread.PostValue(0x70010, qvx::DeviceComThread::kQueueA, 50));
  ASSERT_TRUE(PostTableRead(drive.thread, 77));
  ASSERT_EQ(drive.thread.Start(), 0u);
  StopWhenIdle(drive.thread);
  EXPECT_EQ(drive.CallsSinceConnect(), (Calls{"RD_Table 77", "RD_Table 16", "RD_Table 32", "RD_Table 33", "Offline"}))
      << "one unit per pass: the command, then queue A, then queue B in order; leaving the loop closes";
}

TEST(ComThreadLoop, ACommandPostedWhileQueueBIsServedComesNext) {
  ScriptedThread drive;
  drive.Connect();
  const auto serving = qv::platform::AutoResetEvent::Create();
  const auto release = qv::platform::AutoResetEvent::Create();
  drive.library->onCall = [&](const std::string& call) {
    if (call != "RD_Table 32") return;
    serving->Set();
    release->Wait(5000);
  };
  ASSERT_TRUE(drive.thread.PostValue(0x70020, qvx::DeviceComThread::kQueueB, 50));
  ASSERT_TRUE(drive.thread.PostValue(0x70021, qvx::DeviceComThread::kQueueB, 50));
  ASSERT_EQ(drive.thread.Start(), 0u);
  ASSERT_TRUE(serving->Wait(5000)) << "the running loop serves queue B";
  // Posted while the first id of queue B is being read.
  ASSERT_TRUE(drive.thread.PostValue(0x70010, qvx::DeviceComThread::kQueueA, 50));
  ASSERT_TRUE(PostTableRead(drive.thread, 77));
  release->Set();
  StopWhenIdle(drive.thread);
  EXPECT_EQ(drive.CallsSinceConnect(), (Calls{"RD_Table 32", "RD_Table 77", "RD_Table 16", "RD_Table 33", "Offline"}))
      << "the read under way ends; then the command, queue A, and the rest of queue B";
}

// A recording of one channel at 20 ms for 400 ms on the running loop, with
// the clock the case gives; the thread is stopped when the recording ended.
struct LoopRecording {
  explicit LoopRecording(ScriptedThread& drive) : data(1000, 1, true) {
    data.SetInvalidID(0);
    data.SetChannelID(0, 0x60001);
    drive.thread.SetScopeData(&data, &log);
    drive.library->tables[1] = Bytes(8, 0);  // the state word and one value
  }
  void Run(ZelmorComThread& thread) {
    ASSERT_TRUE(ZelmorRequestStartOscilloscope(&thread, 400, 20, false, false, false));
    ASSERT_EQ(thread.Start(), 0u);
    bool stopped = false;
    for (int i = 0; i < 300 && !stopped; ++i) {
      qvx::Thread::Sleep(10);
      for (const std::string& event : log.Take()) stopped = stopped || event == "stopped 0";
    }
    thread.RequestStop();
    ASSERT_TRUE(thread.WaitWhileRunning(100, 50));
    ASSERT_TRUE(stopped);
  }
  qv::ScopeRawData data;
  ScopeLog log;
};

TEST(ComThreadLoop, TheRunningLoopSamplesOnTimeBetweenItsWaits) {
  ScriptedThread drive;
  drive.Connect();
  LoopRecording recording(drive);
  drive.thread.SetClock(nullptr);  // the real monotonic clock
  ASSERT_NO_FATAL_FAILURE(recording.Run(drive.thread));
  qv::ScopeRawData& data = recording.data;
  // 21 slots in 400 ms. A loop that slept its idle 50 ms while sampling
  // would take about 9.
  const uint32_t samples = data.GetRing().GetWrittenCount();
  EXPECT_GE(samples, 15u);
  EXPECT_LE(samples, 22u);
}

// How late the thread began each sample after its due time, on the thread's
// own clock: the first reading of each due time that finds it passed.
class PassLateness {
 public:
  void Seen(uint64_t now, uint64_t due) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (now < due || due == lastDue_) return;
    lastDue_ = due;
    late_.push_back(static_cast<int64_t>(now - due));
  }
  // The median over the samples after the first, whose due time is the
  // moment the recording began.
  int64_t Median() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (late_.size() < 3) return -1;
    std::vector<int64_t> late(late_.begin() + 1, late_.end());
    std::sort(late.begin(), late.end());
    return late[late.size() / 2];
  }

 private:
  std::mutex mutex_;
  uint64_t lastDue_ = ~0ull;
  std::vector<int64_t> late_;
};

// A moment the thread loses between reading its clock and starting its wait
// (another process on its core, a queue lock held by a posting thread) must
// not make the next sample late: the wait ends at the sample time all the
// same. The clock of the second recording loses 10 ms after every reading it
// gives while a recording runs and no sample is due; its samples begin no
// later than those of the first, whose clock loses nothing (on a loaded
// machine both come late by what waking the thread takes). The lateness is
// taken on the thread's clock, not from the samples' wall-clock stamps: a
// first sample stamped late would shift the grid the others are measured on.
TEST(ComThreadLoop, AMomentLostBeforeTheWaitLeavesTheNextSampleOnTime) {
  constexpr uint64_t kLost = 10 * kMs;
  int64_t median[2] = {-1, -1};
  for (int lose = 0; lose < 2; ++lose) {
    ScriptedThread drive;
    drive.Connect();
    LoopRecording recording(drive);
    ZelmorComThread& thread = drive.thread;
    PassLateness lateness;
    // Called on the thread only, where the next sample time belongs.
    thread.SetClock([&thread, &lateness, lose] {
      const uint64_t now = static_cast<uint64_t>(qv::platform::MonotonicNanoseconds() / 100);
      if (!thread.IsScopeRunning()) return now;
      const uint64_t due = thread.GetNextSampleTime();
      lateness.Seen(now, due);
      if (lose != 0 && now + kMs < due) qv::platform::SleepMilliseconds(kLost / kMs);
      return now;
    });
    ASSERT_NO_FATAL_FAILURE(recording.Run(thread));
    median[lose] = lateness.Median();
    ASSERT_GE(median[lose], 0);
  }
  EXPECT_LT(median[1], median[0] + static_cast<int64_t>(kLost / 2))
      << "a wait counted from after the lost moment comes " << kLost / kMs << " ms late";
}

TEST(ComThreadLoop, ChoosesItsWaitFromTheNextSampleTime) {
  struct Case {
    bool sampling;
    uint64_t untilNext;  // ticks from now to the next sample; ~0 = already due
    uint64_t wait;
  };
  const uint64_t now = 5000 * kMs;
  const Case cases[] = {
      {false, 35 * kMs, 50 * kMs},  // idle: 50 ms
      {true, 35 * kMs, 35 * kMs},   // until the sample
      {true, 15 * kMs, 15 * kMs},   // also close to it: no spinning
      {true, 120 * kMs, 50 * kMs},  // at most 50 ms
      {true, 0, 0},                 // due now
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ZelmorComThread::ChooseWait(c.sampling, now, now + c.untilNext), c.wait)
        << "sampling " << c.sampling << ", next in " << c.untilNext / kMs << " ms";
  }
  EXPECT_EQ(ZelmorComThread::ChooseWait(true, now, now - 3 * kMs), 0u) << "late";
}

TEST(ComThreadLoop, ALostConnectionIsReportedAfterTheReplyAndEmptiesTheQueues) {
  ScriptedThread drive;
  drive.Connect();
  ReplyLog replies;
  drive.thread.SetReplyHandler(&replies);
  drive.library->parameters[5] = spftest::MakeRecord(5, "Ramp", 0, 100, 3);
  drive.library->FailNext("WR_RD_Table", SPF::kNoAnswer);
  ASSERT_TRUE(drive.thread.PostValue(0x20005, qvx::DeviceComThread::kQueueB, 50));
  ASSERT_TRUE(drive.thread.PostValue(0x20006, qvx::DeviceComThread::kQueueB, 50));
  ASSERT_TRUE(drive.thread.PostValue(0x20007, qvx::DeviceComThread::kQueueA, 50));
  // The first read (0x20007, queue A) loses the connection.
  ASSERT_EQ(drive.thread.Start(), 0u);
  ASSERT_TRUE(drive.thread.WaitUntilWaiting());
  drive.thread.RequestStop();
  ASSERT_TRUE(drive.thread.WaitWhileRunning(100, 50));
  EXPECT_EQ(replies.Take(), (std::vector<std::string>{"value 0x20007 7", "connect 3"}))
      << "the ids still queued were dropped with the loss";
  EXPECT_EQ(drive.library->Count("WR_RD_Table 9"), 1u);
}

// A request that loses the link empties the queues before its reply goes
// out. What was queued before it is dropped; what the reply's handler
// queues in answer (here: right after the failed read returned, before the
// thread reports the loss) comes after the emptying and is served, over a
// link made again.
TEST(ComThreadLoop, WhatIsQueuedInAnswerToALostRequestIsServed) {
  ScriptedThread drive;
  drive.Connect();
  ReplyLog replies;
  drive.thread.SetReplyHandler(&replies);
  drive.library->tables[18] = {2, 0, 0, 0};
  drive.library->FailNext("RD_Table", SPF::kNoAnswer);
  ASSERT_TRUE(Post(drive.thread, [](ZelmorComThread& t) {
    SPF::Buffer buffer;
    EXPECT_EQ(t.GetSpfConnection().ReadTable(17, buffer), SPF::kNoAnswer);
    PostTableRead(t, 18);
  }));
  ASSERT_TRUE(PostTableRead(drive.thread, 19));
  ASSERT_EQ(drive.thread.Start(), 0u);
  StopWhenIdle(drive.thread);
  EXPECT_EQ(drive.library->Count("RD_Table 17"), 1u);
  EXPECT_EQ(drive.library->Count("RD_Table 18"), 1u) << "the read queued in answer was served";
  EXPECT_EQ(drive.library->Count("RD_Table 19"), 0u) << "the read queued before the loss was dropped";
  EXPECT_EQ(replies.Take(), (std::vector<std::string>{"connect 3", "connect 0"}));
}

TEST(ComThreadLoop, ConnectToTheSameAddressSendsNothingAndTheNextRequestReconnects) {
  ScriptedThread drive;
  drive.Connect();
  drive.thread.GetSpfConnection().Close();
  const size_t before = drive.library->calls.size();
  EXPECT_EQ(drive.thread.Connect(wxT("serial.spf:COM3")), SPF::kOk);
  EXPECT_EQ(drive.library->calls.size(), before) << "same address: nothing is sent";
  EXPECT_FALSE(drive.thread.GetSpfConnection().IsConnected());

  ReplyLog replies;
  drive.thread.SetReplyHandler(&replies);
  drive.library->tables[17] = {1, 0, 0, 0};
  EXPECT_TRUE(drive.thread.HandleValue(0x70011));
  EXPECT_TRUE(drive.thread.GetSpfConnection().IsConnected());
  EXPECT_EQ(replies.Take(), (std::vector<std::string>{"value 0x70011 0", "connect 0"}))
      << "a request that connected by itself reports the change";
}

template <typename T>
bool Either(const T& value, const T& one, const T& other) {
  return value == one || value == other;
}

TEST(ComThreadLoop, WhatTheLinkKnowsOfTheDriveReadsWholeWhileALostLinkConnectsAgain) {
  // What a reader may see: the drive, or nothing between a reconnect's
  // forgetting and its reading again (what a thread never connected knows).
  struct Known {
    wxString serial, board, name;
    uint32_t firmware = 0;
    SPF::FeatureFlags features{};
    uint32_t table179 = 0;
    bool operator==(const Known& o) const {
      return serial == o.serial && board == o.board && name == o.name && firmware == o.firmware &&
             features == o.features && table179 == o.table179;
    }
  };
  const auto know = [](ZelmorComThread& t) {
    const SPF::Connection& c = t.GetSpfConnection();
    return Known{t.GetSerialNumber(),   t.GetBoardTypeName(), t.GetDeviceName(),
                 t.GetFirmwareVersion(), c.GetFeatureFlags(), c.GetTable179Value()};
  };
  ScriptedThread nothing;
  const Known none = know(nothing.thread);
  ScriptedThread drive;
  drive.Connect();
  const Known connected = know(drive.thread);
  ASSERT_EQ(connected.serial, wxT("ZD22A24000117"));
  ASSERT_FALSE(connected.serial == none.serial);
  drive.library->tables[17] = {1, 0, 0, 0};
  ASSERT_EQ(drive.thread.Start(), 0u);
  constexpr int kRounds = 30;
  std::atomic<int> rounds{0};
  size_t reads = 0;
  size_t partial = 0;
  for (int round = 0; round < kRounds; ++round) {
    // One at a time: the loss empties the thread's queues.
    ASSERT_TRUE(Post(drive.thread, [&drive, &rounds](ZelmorComThread& t) {
      // A read without an answer closes the link; the next one connects
      // again, forgets the drive and reads its identification anew.
      drive.library->FailNext("RD_Table", SPF::kNoAnswer);
      t.HandleValue(0x70011);
      t.HandleValue(0x70011);
      ++rounds;
    }));
    // The main thread reads the while, as a window does at any moment.
    while (rounds.load() == round) {
      const Known seen = know(drive.thread);
      if (!Either(seen.serial, connected.serial, none.serial) || !Either(seen.board, connected.board, none.board) ||
          !Either(seen.name, connected.name, none.name) || !Either(seen.firmware, connected.firmware, none.firmware) ||
          !Either(seen.features, connected.features, none.features) ||
          !Either(seen.table179, connected.table179, none.table179)) {
        ++partial;
      }
      ++reads;
    }
  }
  StopWhenIdle(drive.thread);
  EXPECT_EQ(partial, 0u) << "of " << reads << " reads, a field was neither the drive's nor empty";
  EXPECT_TRUE(know(drive.thread) == connected);
  EXPECT_EQ(std::count(drive.library->calls.begin(), drive.library->calls.end(), "RD_Table 2"), kRounds + 1)
      << "each round connected again and read the identification";
}

TEST(ComThreadLoop, EachReplyOfAConnectionCarriesTheDriveThatConnectRead) {
  ScriptedThread drive;
  drive.Connect();
  drive.library->tables[17] = {1, 0, 0, 0};
  const Bytes first = drive.library->tables[2];
  Bytes second = first;
  std::memcpy(second.data() + SPF::Identification2::kSerial1Offset, "ZD99X00000001", 13);
  wxEvtHandler replies;
  std::vector<wxString> connects;
  replies.Bind(zelmorEVT_CONNECT_INFO, [&connects](ZelmorConnectInfoWxEvent& e) {
    connects.push_back(wxString::Format(wxT("%d "), e.GetStatus()) + SPF::GetSerialText(e.GetDrive().identification2));
  });
  drive.thread.SetReplyHandler(&replies);
  // The link is lost twice; another drive answers the first reconnect, the
  // first one the second. The main thread takes the replies only at the end.
  for (const Bytes& next : {second, first}) {
    ASSERT_TRUE(drive.thread.HandleValue(0x70011));
    drive.library->FailNext("RD_Table", SPF::kNoAnswer);
    ASSERT_TRUE(drive.thread.HandleValue(0x70011));
    drive.library->tables[2] = next;
    ASSERT_TRUE(drive.thread.HandleValue(0x70011));
  }
  wxAppConsole::GetInstance()->ProcessPendingEvents();
  const wxString none = SPF::GetSerialText(SPF::Identification2());
  EXPECT_EQ(connects, (std::vector<wxString>{wxT("3 ") + none, wxT("0 ZD99X00000001"), wxT("3 ") + none,
                                             wxT("0 ZD22A24000117")}));
  drive.thread.SetReplyHandler(nullptr);
}

TEST(ComThreadLoop, ConnectToAnotherAddressClosesFirst) {
  ScriptedThread drive;
  drive.Connect();
  EXPECT_EQ(drive.thread.Connect(wxT("serial.spf:COM4|19200")), SPF::kOk);
  const Calls calls = drive.CallsSinceConnect();
  ASSERT_GE(calls.size(), 2u);
  EXPECT_EQ(calls[0], "Offline");
  EXPECT_EQ(calls[1], "SetCOMPort 4 19200");
  EXPECT_FALSE(drive.thread.HasDefaultBaudRate());
  EXPECT_EQ(drive.thread.GetSerialNumber(), wxT("ZD22A24000117"));
  EXPECT_EQ(drive.thread.GetBoardTypeName(), wxT("RSS"));
  EXPECT_EQ(drive.thread.GetFirmwareVersion(), (1u << 16) | 52);
  EXPECT_EQ(drive.thread.GetDeviceName(), wxT("DEMO DRIVE 01"));
}

TEST(ComThreadLoop, AStopEndsConnectingWaitsAtOnce) {
  // A drive whose feature flags never become complete makes the connect wait
  // 750 ms between its six reads; a stop request cuts that short.
  ScriptedThread drive;
  drive.library->tables[230] = Bytes(64, 0);
  ASSERT_TRUE(Post(drive.thread, [](ZelmorComThread& t) { t.Connect(wxT("serial.spf:COM3")); }));
  ASSERT_EQ(drive.thread.Start(), 0u);
  qvx::Thread::Sleep(100);
  drive.thread.RequestStop();
  EXPECT_TRUE(drive.thread.WaitWhileRunning(20, 50)) << "ended within a second, not after 3.75 s of waits";
}

TEST(ComThreadLoop, AStopEndsARebootsRestartWaitAtOnce) {
  ScriptedThread drive;
  drive.Connect();
  ReplyLog replies;
  drive.thread.SetReplyHandler(&replies);
  ASSERT_TRUE(ZelmorRequestReboot(&drive.thread, 7, nullptr));
  ASSERT_EQ(drive.thread.Start(), 0u);
  // The command reports the lost connection, then waits 12 s for the restart.
  std::vector<std::string> seen;
  for (int i = 0; i < 200 && seen.empty(); ++i) {
    qvx::Thread::Sleep(10);
    seen = replies.Take();
  }
  ASSERT_EQ(seen, (std::vector<std::string>{"connect 3"}));
  drive.thread.RequestStop();
  EXPECT_TRUE(drive.thread.WaitWhileRunning(20, 50)) << "ended within a second";
  EXPECT_TRUE(replies.Take().empty()) << "an interrupted reboot posts no command reply";
}

// --- PC-side oscilloscope ---------------------------------------------------------

struct Scope : ScriptedThread {
  Scope() : data(1000, 4, true) {
    data.SetInvalidID(0);
    thread.SetScopeData(&data, &log);
    Connect();
  }
  // Channels of these ids, in order.
  void Channels(std::initializer_list<uint32_t> ids) {
    uint32_t channel = 0;
    for (uint32_t id : ids) data.SetChannelID(channel++, id);
  }
  // The next sample frame the drive answers: these 32-bit words.
  void Frame(std::initializer_list<uint32_t> words) {
    Bytes bytes;
    for (uint32_t w : words) {
      for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<uint8_t>(w >> (8 * i)));
    }
    library->tables[1] = bytes;
  }
  static uint32_t FloatWord(float value) {
    uint32_t word = 0;
    std::memcpy(&word, &value, sizeof word);
    return word;
  }

  qv::ScopeRawData data;
  ScopeLog log;
};

TEST(ComThreadScope, StartSendsThe0x58FramePaddedToEightBytes) {
  Scope scope;
  scope.Channels({0x60001, 0x60002, 0x60003});
  ASSERT_EQ(scope.thread.StartOscilloscope(1000, 10, false, false, false), SPF::kOk);
  EXPECT_EQ(scope.CallsSinceConnect(), (Calls{"WR_RD_Table 1 0 [58 01 02 03 00 00 00 00]"}));
  EXPECT_EQ(scope.log.Take(), (std::vector<std::string>{"started 0"}));
  EXPECT_TRUE(scope.thread.IsScopeRunning());
  EXPECT_EQ(scope.thread.GetNextSampleTime(), scope.now) << "the first sample is due at once";
  EXPECT_EQ(scope.thread.GetScopeEndTime(), scope.now + 1000 * kMs);

  scope.Frame({2, Scope::FloatWord(1.5f), Scope::FloatWord(-2.0f), Scope::FloatWord(50.0f)});
  scope.thread.SampleOscilloscope();
  ASSERT_EQ(scope.data.GetRing().GetWrittenCount(), 1u);
  scope.data.TakeNewSamples(false);
  EXPECT_EQ(scope.data.GetValue(0, 0, 0), 1.5);
  EXPECT_EQ(scope.data.GetValue(1, 0, 0), -2.0);
  EXPECT_EQ(scope.data.GetValue(2, 0, 0), 50.0);
  EXPECT_EQ(scope.thread.GetNextSampleTime(), scope.now + 10 * kMs);
}

TEST(ComThreadScope, ASampleIsStampedWhenItIsAskedForNotWhenTheAnswerCame) {
  Scope scope;
  scope.Channels({0x60001});
  ASSERT_EQ(scope.thread.StartOscilloscope(1000, 10, false, false, false), SPF::kOk);
  scope.Frame({2, Scope::FloatWord(1.0f)});
  int64_t asked = 0;
  scope.library->onCall = [&asked](const std::string& call) {
    if (call.rfind("WR_RD_Table 1 1", 0) != 0) return;
    asked = qv::GetTimeStamp();
    qv::platform::SleepMilliseconds(40);  // a slow line
  };
  scope.thread.SampleOscilloscope();
  scope.data.TakeNewSamples(false);
  ASSERT_EQ(scope.data.GetNoOfSamples(), 1u);
  const int64_t stamp = scope.data.GetTime(scope.data.GetFirstIndex());
  EXPECT_LE(stamp, asked);
  EXPECT_LT(asked - stamp, 20 * static_cast<int64_t>(kMs)) << "not the end of the 40 ms exchange";
}

TEST(ComThreadScope, WithTheInputTriggerTheDigitalInputsComeFirst) {
  Scope scope;
  scope.Channels({0x60001});
  ASSERT_EQ(scope.thread.StartOscilloscope(1000, 10, true, false, true), SPF::kOk);
  EXPECT_EQ(scope.CallsSinceConnect(), (Calls{"WR_RD_Table 1 0 [58 72 01 00 00 00 00 00]"}))
      << "the inputs' code (114 on a drive without the newer output tables), then the channel";
  EXPECT_EQ(scope.thread.GetScopeEndTime(), InverterComThread::kNever) << "endless";
}

TEST(ComThreadScope, StartWithoutDataOrWithAFailedRequest) {
  Scope scope;
  scope.thread.SetScopeData(nullptr, &scope.log);
  EXPECT_EQ(scope.thread.StartOscilloscope(1000, 10, false, false, false), SPF::kNoDataBuffer);
  EXPECT_TRUE(scope.log.Take().empty()) << "no data: no notification";
  scope.thread.SetScopeData(&scope.data, &scope.log);
  scope.library->FailNext("WR_RD_Table", 31);
  EXPECT_EQ(scope.thread.StartOscilloscope(1000, 10, false, false, false), 31u);
  EXPECT_EQ(scope.log.Take(), (std::vector<std::string>{"started 31"}));
  EXPECT_FALSE(scope.thread.IsScopeRunning());
}

TEST(ComThreadScope, MalformedFramesStopTheRecording) {
  struct Case {
    Bytes answer;
    const char* error;
  };
  const Case cases[] = {
      {Bytes(15, 0), "error 4207"},  // not whole words
      {Bytes(12, 0), "error 4202"},  // 3 words for 1 + 3 channels
  };
  for (const Case& c : cases) {
    Scope scope;
    scope.Channels({0x60001, 0x60002, 0x60003});
    ASSERT_EQ(scope.thread.StartOscilloscope(1000, 10, false, false, false), SPF::kOk);
    scope.log.Take();
    scope.library->tables[1] = c.answer;
    scope.thread.SampleOscilloscope();
    EXPECT_EQ(scope.log.Take(), (std::vector<std::string>{c.error, "stopped 0"}));
    EXPECT_FALSE(scope.thread.IsScopeRunning());
    EXPECT_EQ(scope.data.GetRing().GetWrittenCount(), 0u) << "no sample appended";
  }
}

TEST(ComThreadScope, TheFirstThreeTimeOutsInARowAreSilent) {
  Scope scope;
  scope.Channels({0x60001});
  ASSERT_EQ(scope.thread.StartOscilloscope(1000, 10, true, false, false), SPF::kOk);
  scope.log.Take();
  scope.Frame({0, Scope::FloatWord(1.0f)});
  // Two time-outs, a good frame, then four time-outs. A time-out closes the
  // connection and the next read connects again: without the identification
  // reads, so that each scripted failure meets a sample read.
  scope.thread.SkipIdentification();
  for (int i = 0; i < 2; ++i) {
    scope.library->FailNext("WR_RD_Table", SPF::kNoAnswer);
    scope.thread.SampleOscilloscope();
    EXPECT_EQ(scope.thread.GetNextSampleTime(), scope.now) << "a failed sample is tried again";
  }
  scope.thread.SampleOscilloscope();
  std::vector<std::string> seen = scope.log.Take();
  EXPECT_EQ(std::count(seen.begin(), seen.end(), "error 7"), 0);
  for (int i = 0; i < 4; ++i) {
    scope.library->FailNext("WR_RD_Table", SPF::kNoAnswer);
    scope.thread.SampleOscilloscope();
  }
  seen = scope.log.Take();
  EXPECT_EQ(std::count(seen.begin(), seen.end(), "error 7"), 1) << "only the fourth in a row is reported";
  EXPECT_TRUE(scope.thread.IsScopeRunning()) << "failed reads do not end a recording";
}

TEST(ComThreadScope, TheStateTriggerFiresOnceOnState5) {
  Scope scope;
  scope.Channels({0x60001});
  ASSERT_EQ(scope.thread.StartOscilloscope(1000, 10, true, true, false), SPF::kOk);
  scope.Frame({0x104, 0});  // state 4: no trigger
  scope.thread.SampleOscilloscope();
  EXPECT_EQ(scope.thread.GetScopeEndTime(), InverterComThread::kNever);
  scope.now += 10 * kMs;
  scope.Frame({261, 0});  // low byte 5
  scope.thread.SampleOscilloscope();
  EXPECT_EQ(scope.thread.GetScopeEndTime(), scope.now + 100 * kMs) << "a tenth of the duration after the trigger";
  const uint64_t end = scope.thread.GetScopeEndTime();
  scope.now += 10 * kMs;
  scope.thread.SampleOscilloscope();
  EXPECT_EQ(scope.thread.GetScopeEndTime(), end) << "fires only once";
  scope.now = end + 1;
  scope.thread.SampleOscilloscope();
  EXPECT_FALSE(scope.thread.IsScopeRunning()) << "the end time passed";
}

TEST(ComThreadScope, ALateSampleKeepsThePhaseAndMissedSlotsAreSkipped) {
  Scope scope;
  scope.Channels({0x60001});
  ASSERT_EQ(scope.thread.StartOscilloscope(10000, 10, false, false, false), SPF::kOk);
  scope.Frame({0, 0});
  const uint64_t first = scope.thread.GetNextSampleTime();
  scope.now = first + 3 * kMs;  // 3 ms late
  scope.thread.SampleOscilloscope();
  EXPECT_EQ(scope.thread.GetNextSampleTime(), first + 10 * kMs) << "previous plus one period, not now plus one";
  scope.now = first + 47 * kMs;  // four slots missed
  scope.thread.SampleOscilloscope();
  EXPECT_EQ(scope.thread.GetNextSampleTime(), first + 50 * kMs) << "on the grid, after now: no burst";
}

TEST(ComThreadScope, ValuesAreConvertedByTheChannelsKind) {
  Scope scope;
  // A float, a single status bit (0x30001 is bit 0 of the status word), an
  // unsigned integer.
  scope.Channels({0x60001, 0x30001, 0x70098});
  ASSERT_EQ(scope.thread.StartOscilloscope(1000, 10, false, false, false), SPF::kOk);
  scope.Frame({0, Scope::FloatWord(0.25f), 0x1, 4000000000u});
  scope.thread.SampleOscilloscope();
  scope.data.TakeNewSamples(false);
  EXPECT_EQ(scope.data.GetValue(0, 0, -1), 0.25);
  EXPECT_EQ(scope.data.GetValue(1, 0, -1), SPF::GetStatusBit(0x30001, 1, scope.thread.GetSpfConnection().GetFeatureFlags()) ? 1.0 : 0.0);
  EXPECT_EQ(scope.data.GetValue(2, 0, -1), 4000000000.0);
}

TEST(ComThreadScope, SamplingWithoutDataReports4201AndStops) {
  Scope scope;
  scope.Channels({0x60001});
  ASSERT_EQ(scope.thread.StartOscilloscope(1000, 10, false, false, false), SPF::kOk);
  scope.log.Take();
  scope.thread.SetScopeData(nullptr, &scope.log);
  scope.thread.SampleOscilloscope();
  EXPECT_EQ(scope.log.Take(), (std::vector<std::string>{"error 4201", "stopped 0"}));
  EXPECT_EQ(scope.thread.GetNextSampleTime(), InverterComThread::kNever);
}

// --- Device-side oscilloscope -------------------------------------------------------

struct InternalScope : ScriptedThread {
  InternalScope() : data(2000, 4, true) {
    data.SetInvalidID(33);
    data.SetChannelID(0, 7);
    data.SetChannelID(1, 0xFFFE);  // sign-extended to -2
    thread.SetInternalScopeData(&data, &log);
    Connect();
  }
  qv::ScopeRawData data;
  ScopeLog log;
};

TEST(ComThreadInternalScope, ConfigureSendsTheSetupRecordToTable197) {
  InternalScope scope;
  ASSERT_EQ(scope.thread.ConfigureInternalScope(1, 0, 3, 2.5, 4), SPF::kOk);
  EXPECT_EQ(scope.CallsSinceConnect(),
            (Calls{"WR_RD_Table 197 0 [01 00 00 00 00 00 00 00 07 00 00 00 fe ff ff ff 21 00 00 00 21 00 00 00 "
                   "03 00 00 00 00 00 20 40 04 00 00 00]"}));
  EXPECT_EQ(scope.log.Take(), (std::vector<std::string>{"started 0"}));
  EXPECT_EQ(scope.data.GetInternalScopeSetup().signal[1], -2);
  ASSERT_EQ(scope.thread.ConfigureInternalScope(0, 0, 3, 2.5, 4), SPF::kOk);
  EXPECT_EQ(scope.log.Take(), (std::vector<std::string>{"stopped 0"})) << "neither armed nor a trigger mode";
}

TEST(ComThreadInternalScope, StateReadStoresStatusAndSetup) {
  InternalScope scope;
  Bytes answer(48, 0);
  answer[0] = 3;        // state
  answer[4] = 0x40;     // data address 0x40
  answer[8] = 0x10;     // oldest position
  answer[12] = 1;       // setup: command
  answer[47] = 0;
  answer[44] = 9;       // prescaler
  scope.library->tables[197] = answer;
  ASSERT_EQ(scope.thread.ReadInternalScopeState(), SPF::kOk);
  EXPECT_EQ(scope.data.GetInternalScopeStatus().state, 3u);
  EXPECT_EQ(scope.data.GetInternalScopeStatus().dataAddress, 0x40u);
  EXPECT_EQ(scope.data.GetInternalScopeStatus().oldestPosition, 0x10u);
  EXPECT_EQ(scope.data.GetInternalScopeSetup().command, 1u);
  EXPECT_EQ(scope.data.GetInternalScopeSetup().prescaler, 9u);
  EXPECT_EQ(scope.log.Take(), (std::vector<std::string>{"state"}));

  scope.library->tables[197] = Bytes(20, 0);
  EXPECT_EQ(scope.thread.ReadInternalScopeState(), SPF::kDataSizeError);
  EXPECT_EQ(scope.data.GetInternalScopeStatus().state, 3u) << "a short answer keeps what the drive said last";
}

TEST(ComThreadInternalScope, DataBlockReadsPage64AtTheBlocksAddress) {
  InternalScope scope;
  Bytes block(64, 0);
  const float first = 0.125f;
  std::memcpy(block.data(), &first, 4);
  scope.library->SetMemory(64, 8131, block);
  ASSERT_EQ(scope.thread.ReadInternalScopeData(3, 1, 2), SPF::kOk);
  EXPECT_EQ(scope.CallsSinceConnect(), (Calls{"RD_Page 64 00001fc3 64"}));
  EXPECT_EQ(scope.data.GetInternalScopeBlock().values[0], 0.125f);
  EXPECT_EQ(scope.log.Take(), (std::vector<std::string>{"block"}));

  EXPECT_EQ(scope.thread.ReadInternalScopeData(0, 0, 0), 30u) << "memory the drive does not have";
  EXPECT_TRUE(scope.log.Take().empty()) << "a failed read notifies nothing";
  scope.thread.SetInternalScopeData(nullptr, nullptr);
  EXPECT_EQ(scope.thread.ReadInternalScopeData(3, 1, 2), SPF::kNoDataBuffer);
}

}  // namespace
