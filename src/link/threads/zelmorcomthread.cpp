#include "link/threads/zelmorcomthread.h"

#include <algorithm>

#include "link/deviceport.h"
#include "link/spf/spfqz.h"
#include "link/threads/zelmorcommands.h"
#include "link/threads/zelmorevents.h"
#include "platform/clock.h"

wxIMPLEMENT_ABSTRACT_CLASS(ZelmorComThread, InverterComThread);

namespace {

// The longest idle wait: a signal that was missed costs at most this much.
constexpr uint64_t kIdleWaitTicks = 50 * 10000;
constexpr uint32_t kDefaultBaudRate = 115200;
// Replies of queued reads wait for the next read while each takes less than
// this (a network link: some 50 us), and no reply waits longer than the
// second time: the main thread then takes them in runs, and a user sees
// them at most a few milliseconds later. A read that takes longer (a serial
// line) sends its reply at once.
constexpr int64_t kHoldingReadNs = 1000000;
constexpr int64_t kLongestHoldNs = 2000000;

}  // namespace

ZelmorComThread::ZelmorComThread() : ZelmorComThread(SPF::Connection::LibraryFactory()) {}

ZelmorComThread::ZelmorComThread(SPF::Connection::LibraryFactory factory) : connection_(std::move(factory)) {
  // Connecting waits (Bluetooth settling, feature-flag retries) and the
  // simulated drive's paced reads end early when a stop is requested.
  connection_.SetWaitFunction([this](uint32_t ms) { return SleepUnlessStopped(ms); });
  // What was queued for a lost link goes when a request meets the loss,
  // before that request's reply is posted: what the reply's handler queues
  // in answer (a write sent again) comes after the emptying and is served.
  connection_.SetLossFunction([this] { ClearQueues(); });
}

ZelmorComThread::~ZelmorComThread() {
  // Run() uses the connection: the thread must be gone before it is.
  SetReplyHandler(nullptr);
  StopAndWaitForEnd();
}

ZelmorComThread* ZelmorComThread::CreateIfLibraryAvailable() {
  return SPF::SPF_QZ::IsLibraryAvailable() ? new ZelmorComThread() : nullptr;
}

ZelmorComThread* ZelmorComThread::Create() { return new ZelmorComThread(); }

void ZelmorComThread::Signal() { InverterComThread::Signal(); }

uint64_t ZelmorComThread::ChooseWait(bool sampling, uint64_t now, uint64_t nextSample) {
  if (!sampling) return kIdleWaitTicks;
  if (now >= nextSample) return 0;
  return std::min(nextSample - now, kIdleWaitTicks);
}

void ZelmorComThread::Run() {
  while (!IsStopRequested()) {
    // The wait is counted from before the pass read its clock: counted from
    // after it, every moment the pass spent on the queues (their locks are
    // shared with the posting threads) or lost to another process would make
    // the next sample that much late. Counted from before, such a moment
    // only ends the wait early, and the next pass waits for the rest.
    const int64_t passStart = qv::platform::MonotonicNanoseconds();
    uint64_t waitTicks = 0;
    if (RunOnePass(waitTicks) || waitTicks == 0) continue;
    // Until the next sample is due (or at most 50 ms idle); a post or a stop
    // request ends the wait at once.
    WaitForSignalUntil(passStart + static_cast<int64_t>(waitTicks) * 100);
  }
  FlushReplies();
  connection_.Close();
}

bool ZelmorComThread::RunOnePass(uint64_t& waitTicks) {
  if (ProcessNextCommand()) return true;
  const uint64_t now = Now();
  if (scopeRunning_ && now >= nextSampleTime_) {
    FlushReplies();
    SampleOscilloscope();
    return true;
  }
  if (scopeRunning_) {
    FlushReplies();
    const auto fits = [this](uint32_t id) { return lineTiming_.ReadFits(id, Now(), nextSampleTime_); };
    if (ProcessNextValueA(fits) || ProcessNextValueB(fits)) return true;
  } else {
    HoldReplies();
    const bool connected = connection_.IsConnected();
    const int64_t start = qv::platform::MonotonicNanoseconds();
    if (ProcessNextValueA() || ProcessNextValueB()) {
      const int64_t end = qv::platform::MonotonicNanoseconds();
      const int64_t firstHeld = FirstHeldReplyNs();
      // A made or lost connection is told at once, with what came before it.
      if (end - start >= kHoldingReadNs || connection_.IsConnected() != connected ||
          (firstHeld != 0 && end - firstHeld >= kLongestHoldNs)) {
        FlushReplies();
      }
      return true;
    }
  }
  // Nothing more queued: what waits goes now.
  FlushReplies();
  waitTicks = ChooseWait(scopeRunning_, now, nextSampleTime_);
  return false;
}

bool ZelmorComThread::ExecuteCommand(qvx::ThreadCommandProcessor* command) {
  if (!command) return false;
  // Its replies come behind those of the reads before it.
  FlushReplies();
  command->Execute(this);
  CheckConnectionChange();
  return true;
}

bool ZelmorComThread::HandleValue(uint32_t id) {
  // No target handler: the reply always goes to the thread's reply handler.
  ZelmorReadValueCommand command(id);
  const uint64_t start = Now();
  command.Execute(this);
  lineTiming_.ReadTook(id, Now() - start);
  CheckConnectionChange();
  return true;
}

void ZelmorComThread::CheckConnectionChange() {
  if (!connection_.IsConnectionChanged()) return;
  PostConnectInfo(connection_.IsConnected());
  connection_.SetConnectionChanged(false);
}

void ZelmorComThread::PostConnectInfo(bool connected) {
  ZelmorConnectInfoWxEvent event(connected ? SPF::kOk : SPF::kOffline);
  if (connected) event.SetDrive(connection_.GetDriveIdentity());
  PostToReplyHandler(event);
}

SPF::ErrorCode ZelmorComThread::Connect(const wxString& address) {
  if (connection_.IsPort(address)) return SPF::kOk;
  if (connection_.IsConnected()) connection_.Close();
  const DevicePort port(address);
  // A serial line's speed limits every exchange; TCP's and the simulated
  // drive's do not, and a Bluetooth link's is not known: there only what
  // the exchanges took counts.
  const bool serialLine = !port.IsSimulator() && !port.IsTcp() && !port.IsBluetooth();
  lineTiming_ = LineTiming();
  lineTiming_.SetBaudRate(serialLine ? port.GetBaudRate(static_cast<int>(kDefaultBaudRate)) : 0);
  return connection_.SetPortAndConnect(port);
}

SPF::ErrorCode ZelmorComThread::Disconnect() { return connection_.Close(); }

wxString ZelmorComThread::GetSerialNumber() { return SPF::GetSerialText(connection_.GetIdentification2()); }

uint32_t ZelmorComThread::GetFirmwareVersion() const { return connection_.GetFirmwareVersion(); }

wxString ZelmorComThread::GetBoardTypeName() const { return SPF::BoardTypeName(connection_.GetBoardType()); }

wxString ZelmorComThread::GetDeviceName() const {
  // The drive's texts are 8-bit ISO 8859-1.
  return wxString(connection_.GetDeviceName().c_str(), wxConvISO8859_1);
}

bool ZelmorComThread::HasDefaultBaudRate() const {
  return connection_.GetPort().GetBaudRate(static_cast<int>(kDefaultBaudRate)) == static_cast<int>(kDefaultBaudRate);
}

void ZelmorComThread::SkipIdentification() { connection_.SetReadIdentification(false); }

void ZelmorPostConnectInfo(ZelmorComThread* thread, bool connected) {
  if (!thread) return;
  if (!connected) thread->ClearQueues();
  thread->PostConnectInfo(connected);
}
