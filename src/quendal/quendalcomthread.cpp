/*
 * Runs the worker thread that owns the connection to a second-family drive. Each pass of the loop
 * does one piece of work: a queued command, a due oscilloscope sample or a value request, all over
 * the same connection. StartOscilloscope resolves the channels to device addresses once, and
 * SampleOscilloscope then reads them row by row until the end time passes, a read fails or a stop
 * arrives. Changes of the connection state are announced to the reply handler after the work that
 * caused them.
 */
#include "quendal/quendalcomthread.h"

#include <vector>

#include "link/deviceport.h"
#include "qv/numbers/scoperawdata.h"
#include "quendal/quendalcommands.h"
#include "quendal/quendaleparametertemplates.h"
#include "quendal/quendalevents.h"

wxIMPLEMENT_ABSTRACT_CLASS(QuendalComThread, InverterComThread);

namespace {

constexpr uint32_t kIdleWaitMs = 50;
// The drive state that fires the trigger of option 1 (tripped).
constexpr uint32_t kTriggerState = 2;
// Channels served from the status and variables blocks.
constexpr uint32_t kSpeedChannel = 0x70101;
constexpr uint32_t kVariablesChannel = 0x70102;

}  // namespace

QuendalComThread::QuendalComThread() : QuendalComThread(Quendal::Connection::BindingFactory()) {}

QuendalComThread::QuendalComThread(Quendal::Connection::BindingFactory factory) : connection_(std::move(factory)) {}

QuendalComThread::~QuendalComThread() {
  // Run() uses the connection: the thread must be gone before it is.
  SetReplyHandler(nullptr);
  // The reply handler is cleared before this wait because a pass still in progress can post
  // replies until the loop ends.
  StopAndWaitForEnd();
}

QuendalComThread* QuendalComThread::Create() { return new QuendalComThread(); }

// Returns null when the driver is not available, so the caller has to check the result.
QuendalComThread* QuendalComThread::CreateIfLibraryAvailable() {
  return Quendal::Connection::IsDriverAvailable() ? new QuendalComThread() : nullptr;
}

void QuendalComThread::Run() {
  while (!IsStopRequested()) {
    // A pass that did something is followed by the next without waiting, so a backlog drains at
    // full speed. The stop request is checked between passes and does not interrupt one in
    // progress.
    if (RunOnePass()) continue;
    WaitForSignal(kIdleWaitMs);
  }
  connection_.Close();
}

// The order is the priority: commands first, then a due sample, then the A values, and B values
// only when no A value was waiting. As a pass handles one item, a new command waits for no more
// than the item in progress.
bool QuendalComThread::RunOnePass() {
  if (ProcessNextCommand()) return true;
  if (scopeRunning_ && Now() > nextSampleTime_) {
    SampleOscilloscope();
    return true;
  }
  return ProcessNextValueA() || ProcessNextValueB();
}

bool QuendalComThread::ExecuteCommand(qvx::ThreadCommandProcessor* command) {
  if (command == nullptr) return false;
  // The return value says only that a command was run. Whether it succeeded is in the command's
  // own result.
  command->Execute(this);
  CheckConnectionChange();
  return true;
}

bool QuendalComThread::HandleValue(uint32_t id) {
  // The command is built without a target, so its reply goes to the thread's reply handler.
  QuendalReadValueCommand command(id);
  command.Execute(this);
  CheckConnectionChange();
  return true;
}

void QuendalComThread::CheckConnectionChange() {
  if (!connection_.IsConnectionChanged()) return;
  QuendalPostConnectInfo(this, connection_.IsConnected());
  // Clearing the flag after posting makes each noticed change announced once.
  connection_.SetConnectionChanged(false);
}

SPF::ErrorCode QuendalComThread::Connect(const wxString& address) {
  // The same address is done only while it is connected: a closed
  // connection to it connects again.
  if (connection_.IsPort(address) && connection_.IsConnected()) return SPF::kOk;
  if (connection_.IsConnected()) connection_.Close();
  return connection_.SetPortAndConnect(DevicePort(address));
}

SPF::ErrorCode QuendalComThread::Disconnect() { return connection_.Close(); }

wxString QuendalComThread::GetSerialNumber() { return connection_.GetSerialNumberText(); }

uint32_t QuendalComThread::GetDriveId() const { return connection_.GetDriveId(); }

SPF::ErrorCode QuendalComThread::StartOscilloscope(uint32_t durationMs, uint32_t periodMs, bool endless,
                                                   bool option1, bool option2) {
  // Cleared first, so a start that fails below leaves no recording running, not even the earlier
  // one.
  scopeRunning_ = false;
  qv::ScopeRawData* data = GetScopeData();
  if (data == nullptr) return SPF::kNoDataBuffer;
  stateTrigger_ = option1;
  inputTrigger_ = option2;
  firstChannelWord_ = option2 ? 2 : 1;
  data->Clear();
  channels_.clear();

  // Group 6 channels can be resolved only when the connection already knows the drive id, since
  // the split depends on the drive kind.
  const int kind = Quendal::GetDriveKind(connection_.GetDriveId());
  const uint32_t count = data->GetNoOfValidChannels();
  channels_.reserve(count);
  for (uint32_t n = 0; n < count; ++n) {
    ChannelRecord channel;
    channel.channelId = data->GetValidChannelID(n);
    channel.deviceId = QuendalEParameterTemplates::ToDeviceId(channel.channelId);
    const uint32_t group = channel.deviceId >> 16;
    // Groups 7 and 23 are read as whole blocks and need no address parts. Splitting here spares
    // every sample the work and reports an unknown drive before sampling begins.
    if ((group == 2 || group == 6) &&
        !Quendal::SplitDeviceId(kind, channel.deviceId, channel.part1, channel.part2, channel.part3)) {
      return SPF::kUnknownDriveId;
    }
    channels_.push_back(channel);
  }

  BeginSampling(durationMs, periodMs, endless);
  if (InverterScopeEventNotifier* notifier = GetScopeNotifier()) notifier->OnStarted(0);
  return SPF::kOk;
}

SPF::ErrorCode QuendalComThread::StopOscilloscope() {
  EndSampling();
  return SPF::kOk;
}

void QuendalComThread::SampleOscilloscope() {
  qv::ScopeRawData* data = GetScopeData();
  InverterScopeEventNotifier* notifier = GetScopeNotifier();
  if (data == nullptr) {
    if (notifier) notifier->OnError(static_cast<int>(SPF::kNoDataBuffer));
    StopOscilloscope();
    return;
  }
  // Taken before the reads, so the trigger and the end test use the time the row began, however
  // long the drive takes to answer.
  const uint64_t now = Now();
  std::vector<double> values;
  values.reserve(channels_.size());
  // Each block is read at most once per row and shared by its channels: two group 7 channels cost
  // one request and show the same moment.
  QuendalDriveStatusRecord status;
  QuendalDriveVariablesRecord variables;
  bool statusRead = false;
  bool variablesRead = false;
  bool trigger = false;
  for (const ChannelRecord& channel : channels_) {
    SPF::ErrorCode result = SPF::kOk;
    double value = 0.0;
    switch (channel.deviceId >> 16) {
      case 6: {
        QuendalValueRecord record;
        result = connection_.ReadSingleParameter(channel.part1, channel.part2, channel.part3, &record);
        value = static_cast<double>(record.value);
        break;
      }
      case 7:
        if (!statusRead) {
          result = connection_.ReadDriveStatus(&status);
          statusRead = true;
          // The status block is read only for a group 7 channel, so this trigger can fire only
          // when at least one such channel is recorded.
          if (result == SPF::kOk && status.state == kTriggerState && stateTrigger_) trigger = true;
        }
        value = channel.channelId == kSpeedChannel ? static_cast<double>(static_cast<float>(status.speed)) : 0.0;
        break;
      case 23:
        if (!variablesRead) {
          result = connection_.ReadDriveVariables(&variables);
          variablesRead = true;
        }
        // The word is taken as signed, so one with all 32 bits set is recorded as -1. Other
        // channels of this group are recorded as 0.
        value = channel.channelId == kVariablesChannel
                    ? static_cast<double>(static_cast<float>(static_cast<int32_t>(variables.word[0])))
                    : 0.0;
        break;
      default:
        result = SPF::kInvalidParameter;
        break;
    }
    // One failed channel discards the whole row and ends the recording, so every appended row has
    // a value for each channel.
    if (result != SPF::kOk) {
      if (notifier) notifier->OnError(static_cast<int>(result));
      StopOscilloscope();
      return;
    }
    values.push_back(value);
  }
  data->AppendSample(values);
  // Advances from the planned time, not from now, so late samples are caught up. With a period of
  // 10, a sample due at 100 but taken at 145 sets 110, which is due at once; five rows follow each
  // other until 150 is planned.
  nextSampleTime_ += samplePeriod_;
  if (trigger) FireTrigger(now);
  // Sampling does not pass through CheckConnectionChange, and here the scope notifier has to be
  // told as well as the reply handler.
  if (connection_.IsConnectionChanged()) {
    if (notifier) notifier->OnConnectionChanged(connection_.IsConnected() ? 1 : 0);
    QuendalPostConnectInfo(this, connection_.IsConnected());
    connection_.SetConnectionChanged(false);
  }
  // Tested after the row is stored, so the row that passes the end time is still part of the
  // recording.
  if (now > endTime_) StopOscilloscope();
}

void QuendalPostConnectInfo(QuendalComThread* thread, bool connected) {
  if (thread == nullptr) return;
  QuendalConnectInfoWxEvent event(connected ? SPF::kOk : SPF::kOffline);
  thread->PostToReplyHandler(event);
}
