// The two oscilloscopes on the main family's communication thread: the
// PC-side one, sampled by the thread itself at every sample period, and the
// drive's own, which the thread configures, asks for its state and reads back
// block by block. Both report through the notifiers the document attached.

#include <algorithm>
#include <vector>

#include "linktypes/spfparameterids.h"
#include "link/threads/zelmorcomthread.h"
#include "qv/numbers/scoperawdata.h"
#include "qv/numbers/typedvalue.h"

namespace {

constexpr uint8_t kSampleFrameCode = 0x58;
// The digital inputs, sampled ahead of the channels for the input trigger.
constexpr uint32_t kDigitalInputsId = 0x80005;
// The drive state that fires the state trigger (low byte of word 0).
constexpr uint32_t kTriggerState = 5;
constexpr uint32_t kSilentTimeouts = 3;
constexpr uint32_t kRetryMs = 20;

constexpr uint32_t kScopePageBlockBytes = 64;
constexpr uint32_t kBlocksPerArray = 125;
constexpr size_t kStateWords = 3;
constexpr size_t kStateSetupWords = 9;

}  // namespace

SPF::ErrorCode ZelmorComThread::StartOscilloscope(uint32_t durationMs, uint32_t periodMs, bool endless,
                                                  bool stateTrigger, bool inputTrigger) {
  scopeRunning_ = false;
  qv::ScopeRawData* data = GetScopeData();
  if (!data) return SPF::kNoDataBuffer;
  stateTrigger_ = stateTrigger;
  inputTrigger_ = inputTrigger;
  firstChannelWord_ = inputTrigger ? 2 : 1;
  data->ClearAcquisition();

  const SPF::FeatureFlags& features = connection_.GetFeatureFlags();
  const uint32_t channels = data->GetNoOfValidChannels();
  const uint32_t count = std::min<uint32_t>(static_cast<uint8_t>(channels + firstChannelWord_), SPF::Buffer::kDataSize);
  SPF::Buffer request;
  request.Data()[0] = kSampleFrameCode;
  if (inputTrigger) request.Data()[1] = SPF::GetScopeChannelCode(kDigitalInputsId, features);
  for (uint32_t i = 0; firstChannelWord_ + i < count; ++i) {
    request.Data()[firstChannelWord_ + i] = SPF::GetScopeChannelCode(data->GetValidChannelID(i), features);
  }
  request.SetLength(static_cast<uint8_t>(count));

  connection_.SetBusAddressSlot(0);
  const SPF::ErrorCode status = connection_.StartPcOscilloscope(request);
  if (status == SPF::kOk) {
    BeginSampling(durationMs, periodMs, endless);
    timeoutCount_ = 0;
  }
  if (InverterScopeEventNotifier* notifier = GetScopeNotifier()) notifier->OnStarted(static_cast<int>(status));
  return status;
}

SPF::ErrorCode ZelmorComThread::StopOscilloscope() {
  EndSampling();
  return SPF::kOk;
}

void ZelmorComThread::SampleOscilloscope() {
  qv::ScopeRawData* data = GetScopeData();
  InverterScopeEventNotifier* notifier = GetScopeNotifier();
  auto report = [notifier](SPF::ErrorCode code) {
    if (notifier) notifier->OnError(static_cast<int>(code));
  };
  if (!data) {
    report(SPF::kNoDataBuffer);
    StopOscilloscope();
    return;
  }

  connection_.SetBusAddressSlot(0);
  const uint64_t now = Now();
  // The sample is stamped with the time it was asked for, not the time the
  // exchange ended, which would carry the line's variance into the record.
  const uint64_t stamp = static_cast<uint64_t>(qv::GetTimeStamp());
  SPF::Buffer frame;
  const SPF::ErrorCode status = connection_.ReadPcOscilloscope(frame);
  const bool failed = status != SPF::kOk;
  if (!failed) lineTiming_.ExchangeTook(LineTiming::TableRequestBytes(frame.GetValidLength() / 4), Now() - now);
  // A link lost on this sample is told before the error it caused, so that
  // the document knows the link is down when the error reaches a window.
  const auto tellConnectionChange = [this, notifier] {
    if (!connection_.IsConnectionChanged()) return;
    const bool connected = connection_.IsConnected();
    if (notifier) notifier->OnConnectionChanged(connected ? 1 : 0);
    PostConnectInfo(connected);
    connection_.SetConnectionChanged(false);
  };
  if (failed) {
    tellConnectionChange();
    // The first three time-outs in a row are silent; the sample time stays,
    // so the sample is tried again on the next pass.
    if (status == SPF::kNoAnswer) ++timeoutCount_;
    if (status != SPF::kNoAnswer || timeoutCount_ > kSilentTimeouts) report(status);
  } else {
    timeoutCount_ = 0;
    const size_t length = frame.GetValidLength();
    if (length % 4 != 0) {
      report(SPF::kScopeByteCount);
      StopOscilloscope();
      return;
    }
    const uint32_t channels = data->GetNoOfValidChannels();
    if (length / 4 != firstChannelWord_ + channels) {
      report(SPF::kScopeValueCount);
      StopOscilloscope();
    } else {
      const SPF::FeatureFlags& features = connection_.GetFeatureFlags();
      const bool fired = (stateTrigger_ && (frame.GetU32(0) & 0xFF) == kTriggerState) ||
                         (inputTrigger_ && SPF::GetStatusBit(kDigitalInputsId, frame.GetU32(1), features));
      if (fired) FireTrigger(now);
      std::vector<double> values(channels);
      for (uint32_t i = 0; i < channels; ++i) {
        const uint32_t id = data->GetValidChannelID(i);
        const uint32_t word = frame.GetU32(firstChannelWord_ + i);
        switch (SPF::GetScopeValueKind(id)) {
          case 1:
            values[i] = SPF::GetStatusBit(id, word, features) ? 1.0 : 0.0;
            break;
          case 2:
            values[i] = static_cast<double>(word);
            break;
          default:
            values[i] = frame.GetFloat(firstChannelWord_ + i, 0.0f);
            break;
        }
      }
      data->AppendSampleAt(values, stamp);
      // One period on, so the sampling keeps its phase when a sample comes
      // late; sample times that already passed are skipped rather than
      // caught up in a burst that would hold off every queued id.
      nextSampleTime_ += samplePeriod_;
      if (samplePeriod_ != 0 && nextSampleTime_ <= now) {
        nextSampleTime_ += ((now - nextSampleTime_) / samplePeriod_ + 1) * samplePeriod_;
      }
    }
  }

  tellConnectionChange();

  if (scopeRunning_ && now > endTime_) {
    StopOscilloscope();
  } else if (failed) {
    SleepUnlessStopped(kRetryMs);
  }
}

SPF::ErrorCode ZelmorComThread::ConfigureInternalScope(uint32_t arm, uint32_t triggerMode, uint32_t triggerValue,
                                                       double threshold, uint32_t prescaler) {
  qv::ScopeRawData* data = GetInternalScopeData();
  if (!data) return SPF::kNoDataBuffer;
  qv::InternalScopeSetup setup = data->GetInternalScopeSetup();
  setup.command = arm;
  setup.deviceWord = triggerMode;
  for (uint32_t channel = 0; channel < 4; ++channel) {
    setup.signal[channel] = static_cast<int16_t>(data->GetChannelID(channel) & 0xFFFF);
  }
  setup.trigger = triggerValue;
  setup.threshold = static_cast<float>(threshold);
  setup.prescaler = prescaler;
  SPF::Buffer request;
  setup.ToBytes(request.Data());
  request.SetLength(qv::InternalScopeSetup::kSize);
  data->SetInternalScopeSetup(setup);

  connection_.SetBusAddressSlot(1);
  const SPF::ErrorCode status = connection_.WriteInternalScope(request);
  if (InverterInternalScopeEventNotifier* notifier = GetInternalScopeNotifier()) {
    if (arm != 0 || triggerMode != 0) {
      notifier->OnStarted(static_cast<int>(status));
    } else {
      notifier->OnStopped(static_cast<int>(status));
    }
  }
  return status;
}

SPF::ErrorCode ZelmorComThread::ReadInternalScopeState() {
  qv::ScopeRawData* data = GetInternalScopeData();
  if (!data) return SPF::kNoDataBuffer;
  connection_.SetBusAddressSlot(1);
  SPF::Buffer answer;
  SPF::ErrorCode status = connection_.ReadInternalScope(answer);
  // A failed or short read keeps the records the drive reported last.
  if (status == SPF::kOk && answer.GetValidLength() < (kStateWords + kStateSetupWords) * 4) {
    status = SPF::kDataSizeError;
  }
  if (status == SPF::kOk) {
    qv::InternalScopeStatus state;
    state.state = answer.GetU32(0);
    state.dataAddress = answer.GetU32(1);
    state.oldestPosition = answer.GetU32(2);
    data->SetInternalScopeStatus(state);
    data->SetInternalScopeSetup(qv::InternalScopeSetup::FromBytes(answer.Data() + kStateWords * 4));
  }
  if (InverterInternalScopeEventNotifier* notifier = GetInternalScopeNotifier()) notifier->OnStateRead();
  return status;
}

SPF::ErrorCode ZelmorComThread::ReadInternalScopeData(uint32_t block, uint8_t selectorA, uint8_t selectorB) {
  qv::ScopeRawData* data = GetInternalScopeData();
  if (!data) return SPF::kNoDataBuffer;
  connection_.SetBusAddressSlot(1);
  const uint32_t address = (static_cast<uint32_t>(selectorA) * kBlocksPerArray + selectorB) * kScopePageBlockBytes + block;
  SPF::Buffer answer;
  answer.SetLength(kScopePageBlockBytes);
  SPF::ErrorCode status = connection_.ReadScopePage(address, answer);
  if (status == SPF::kOk && answer.GetValidLength() < kScopePageBlockBytes) status = SPF::kDataSizeError;
  if (status != SPF::kOk) return status;
  qv::InternalScopeBlock values;
  for (size_t i = 0; i < 16; ++i) values.values[i] = answer.GetFloat(i, 0.0f);
  data->SetInternalScopeBlock(values, selectorA, selectorB);
  if (InverterInternalScopeEventNotifier* notifier = GetInternalScopeNotifier()) notifier->OnDataBlockRead();
  return SPF::kOk;
}
