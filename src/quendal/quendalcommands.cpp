/*
 * Carries out the second family's device operations on the communication thread. Execute narrows
 * the thread to a QuendalComThread and keeps what DoExecute returns as the command's result. The
 * DoExecute overrides call the thread or its connection and then post a reply event with the same
 * status, so a failed operation is normally answered as well. The read command picks its library
 * call from the upper 16 bits of the id.
 */
#include "quendal/quendalcommands.h"

#include <cmath>
#include <limits>

#include "quendal/quendalcomthread.h"
#include "quendal/quendaleparametertemplates.h"
#include "quendal/quendalevents.h"

namespace {

constexpr uint32_t kDriveIdValue = 0x10002;

// One of the library's whole-block reads into the reply, answered under the block's id.
template <class Block, class Read>
void ReadBlock(QuendalReplyRecord& reply, uint32_t blockId, Read read) {
  // The block is stored even when the read failed, so a receiver has to check the status before
  // using the values. The id is set last and replaces the requested one: a read of 0x70101 is
  // answered under Quendal::kDriveStatusId.
  Block block;
  reply.status = read(&block);
  reply.Store(block);
  reply.id = blockId;
}

}  // namespace

void QuendalCommandProcessor::Execute(qvx::DeviceComThread* thread) {
  // The cast gives null for a null thread as well as for one of another type. Both end in
  // kUndefinedError without DoExecute being called, so no reply is posted. Overrides that use the
  // thread unchecked rely on this.
  auto* const quendal = dynamic_cast<QuendalComThread*>(thread);
  SetResult(quendal != nullptr ? DoExecute(quendal) : SPF::kUndefinedError);
}

SPF::ErrorCode QuendalCommandProcessor::DoExecute(QuendalComThread* /*thread*/) { return SPF::kUndefinedError; }

SPF::ErrorCode QuendalConnectCommand::DoExecute(QuendalComThread* thread) {
  const SPF::ErrorCode status = thread->Connect(address_);
  PostReply(thread, QuendalConnectInfoWxEvent(status));
  return status;
}

SPF::ErrorCode QuendalDisconnectCommand::DoExecute(QuendalComThread* thread) {
  const SPF::ErrorCode status = thread->Disconnect();
  PostReply(thread, QuendalDisconnectInfoWxEvent(status));
  return status;
}

SPF::ErrorCode QuendalReadParameterListCommand::DoExecute(QuendalComThread* thread) {
  if (thread == nullptr) return SPF::kNoThread;
  // The list is read straight into the event, which therefore exists before the status is known.
  // The status is added afterwards, and the event is posted even when the read failed.
  QuendalValueListWxEvent event;
  const SPF::ErrorCode status = thread->GetQuendalConnection().ReadParameterList(&event.GetValues());
  event.SetStatus(status);
  PostReply(thread, event);
  return status;
}

SPF::ErrorCode QuendalReadValueCommand::DoExecute(QuendalComThread* thread) {
  if (thread == nullptr) return SPF::kNoThread;
  Quendal::Connection& connection = thread->GetQuendalConnection();
  QuendalReplyRecord record;
  record.id = id_;
  // The group is the upper half of the id: 0x10002 >> 16 is 1 and 0x170000 >> 16 is 23.
  switch (id_ >> 16) {
    case 1:
      record.status = id_ == kDriveIdValue ? connection.ReadDriveId() : SPF::kOk;
      break;
    case 2:
    case 6: {
      uint32_t part1 = 0;
      uint32_t part2 = 0;
      uint32_t part3 = 0;
      // How an id splits depends on the drive kind the connection knows. When the split fails, the
      // break leaves only the switch, so the reply with kUnknownDriveId is still posted.
      if (!Quendal::SplitDeviceId(connection.GetDriveKind(), id_, part1, part2, part3)) {
        record.status = SPF::kUnknownDriveId;
        break;
      }
      QuendalValueRecord value;
      record.status = connection.ReadSingleParameter(part1, part2, part3, &value);
      record.Store(value);
      break;
    }
    case 5:
      ReadBlock<QuendalDriveInfoRecord>(record, Quendal::kDriveInfoId,
                                        [&](auto* block) { return connection.ReadDriveInfo(block); });
      break;
    case 7:
      ReadBlock<QuendalDriveStatusRecord>(record, Quendal::kDriveStatusId,
                                          [&](auto* block) { return connection.ReadDriveStatus(block); });
      break;
    case 23:
      ReadBlock<QuendalDriveVariablesRecord>(record, Quendal::kDriveVariablesId,
                                             [&](auto* block) { return connection.ReadDriveVariables(block); });
      break;
    default:
      record.status = SPF::kInvalidParameter;
      break;
  }
  PostReply(thread, QuendalValueWxEvent(record));
  return record.status;
}

SPF::ErrorCode QuendalSetParameterCommand::DoExecute(QuendalComThread* thread) {
  Quendal::Connection& connection = thread->GetQuendalConnection();
  uint32_t part1 = 0;
  uint32_t part2 = 0;
  uint32_t part3 = 0;
  QuendalParameterSetWxEvent event;
  event.GetRecord().id = id_;
  // The split yields three parts, but the write addresses the parameter by the first two only. A
  // failed split sends nothing and is reported in the reply.
  if (!Quendal::SplitDeviceId(connection.GetDriveKind(), id_, part1, part2, part3)) {
    event.GetRecord().status = SPF::kUnknownDriveId;
  } else {
    event.GetRecord().status = connection.WriteSingleParameter(part1, part2, &value_);
  }
  PostReply(thread, event);
  return event.GetStatus();
}

bool QuendalSendSetpointCommand::ToSpeedReference(double speed, int32_t& reference) {
  // Through single precision, as the drive's reference is kept; a value the
  // integer cannot hold is refused rather than wrapped.
  const float single = static_cast<float>(speed);
  // NaN has to be refused here, because every comparison with it is false and it would pass the
  // range test below.
  if (!std::isfinite(single)) return false;
  const double truncated = std::trunc(static_cast<double>(single));
  // The limits are compared in double, which holds 2147483647 exactly. In single precision that
  // limit would round up to 2147483648 and let that value through to an overflowing cast. For
  // ordinary values 1500.7 gives 1500 and -1500.7 gives -1500.
  if (truncated < static_cast<double>(std::numeric_limits<int32_t>::min()) ||
      truncated > static_cast<double>(std::numeric_limits<int32_t>::max())) {
    return false;
  }
  reference = static_cast<int32_t>(truncated);
  return true;
}

SPF::ErrorCode QuendalSendSetpointCommand::DoExecute(QuendalComThread* thread) {
  int32_t reference = 0;
  // A refused speed skips the call to the drive but still gets its reply, with kWriteRejected.
  const SPF::ErrorCode status = ToSpeedReference(speed_, reference)
                                    ? thread->GetQuendalConnection().SetSpeedReference(reference)
                                    : SPF::kWriteRejected;
  PostReply(thread, QuendalSendSetpointReplyWxEvent(status));
  return status;
}

SPF::ErrorCode QuendalSendRemoteOnOffCommand::DoExecute(QuendalComThread* thread) {
  const SPF::ErrorCode status = thread->GetQuendalConnection().RunOrStop(run_);
  PostReply(thread, QuendalSendRemoteOnOffReplyWxEvent(status));
  return status;
}

SPF::ErrorCode QuendalRestoreDefaultParamSetCommand::DoExecute(QuendalComThread* thread) {
  Quendal::Connection& connection = thread->GetQuendalConnection();
  const SPF::ErrorCode status = connection.RestoreDefaultParamSet(set_);
  // The drive takes the restored set after a reset; that status is not reported.
  if (status == SPF::kOk) connection.ResetDrive();
  PostReply(thread, QuendalRestoreDefaultParamSetReplyWxEvent(status));
  return status;
}

SPF::ErrorCode QuendalResetDriveCommand::DoExecute(QuendalComThread* thread) {
  const SPF::ErrorCode status = thread->GetQuendalConnection().ResetDrive();
  PostReply(thread, QuendalResetDriveReplyWxEvent(status));
  return status;
}

// Only stores the settings for DoExecute, so it has to be called before the command is queued. A
// start command without it runs with zero duration and period and all three flags off.
void QuendalOscilloscopeCommand::SetStart(uint32_t durationMs, uint32_t periodMs, bool endless, bool option1,
                                          bool option2) {
  durationMs_ = durationMs;
  periodMs_ = periodMs;
  endless_ = endless;
  option1_ = option1;
  option2_ = option2;
}

SPF::ErrorCode QuendalOscilloscopeCommand::DoExecute(QuendalComThread* thread) {
  SPF::ErrorCode status = SPF::kOk;
  uint32_t kind = 0;
  // The kind tells the receiver which request is answered, independent of its success: a refused
  // start still arrives as kind 1 with its error status. Another mode leaves kind 0 and kOk.
  if (mode_ == kStart) {
    status = thread->StartOscilloscope(durationMs_, periodMs_, endless_, option1_, option2_);
    kind = 1;
  } else if (mode_ == kStop) {
    status = thread->StopOscilloscope();
    kind = 2;
  }
  PostReply(thread, QuendalOscilloscopeWxEvent(status, kind));
  return status;
}
