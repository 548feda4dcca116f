// Communication threads on their real road: the drive emulator over TCP and
// the simulated drive, each on a thread of its own at the same time, with
// their replies handled on the main thread's event queue (also run under
// ThreadSanitizer); PC-side sampling at 20 ms against the simulated drive; a
// wrong login and a drive that vanishes.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include <wx/app.h>
#include <wx/event.h>

#include "emulatorprocess.h"
#include "link/zelmorcomthread.h"
#include "link/zelmorevents.h"
#include "link/zelmorrequests.h"
#include "link/zelmorsimulator.h"
#include "platform/clock.h"
#include "platform/event.h"
#include "qv/scoperawdata.h"

namespace {

// The replies of one drive, kept on the main thread.
class Replies : public wxEvtHandler {
 public:
  Replies() {
    Bind(zelmorEVT_CONNECT_INFO, [this](ZelmorConnectInfoWxEvent& e) { connects.push_back(e.GetStatus()); });
    Bind(zelmorEVT_VALUE, [this](ZelmorValueWxEvent& e) {
      values.push_back(e.GetId());
      if (e.GetStatus() != SPF::kOk) failedValues.push_back(e.GetStatus());
    });
    Bind(zelmorEVT_PARAMETER_SET, [this](ZelmorParameterSetWxEvent& e) { writes.push_back(e.GetStatus()); });
  }
  std::vector<SPF::ErrorCode> connects;
  std::vector<uint32_t> values;
  std::vector<SPF::ErrorCode> failedValues;
  std::vector<SPF::ErrorCode> writes;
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
  ASSERT_TRUE(emu.thread && emu.started);
  ASSERT_TRUE(ZelmorRequestConnect(emu.thread.get(), kTcpAddress, nullptr));
  ASSERT_TRUE(PumpUntil([&] { return !replies.connects.empty(); }));
  ASSERT_EQ(replies.connects[0], SPF::kOk);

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

}  // namespace
