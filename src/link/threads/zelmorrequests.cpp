/*
 * Turns each request into a command object or a list of ids and queues it on the communication
 * thread. Device operations go through Post and PostBuilt, reads through PostId or PostIds. The
 * result says only whether the request was queued; the outcome of the operation comes later. The
 * Inverter functions take the base thread class and pick the family at run time, while the Zelmor
 * ones need a main family thread. A null thread gives false.
 */
#include "link/threads/zelmorrequests.h"

#include <memory>
#include <utility>

#include "link/threads/invertercomthread.h"
#include "linktypes/spfparameterids.h"
#include "link/threads/zelmorcommands.h"
#include "link/threads/zelmorcomthread.h"

namespace {

// Shared by the command, single id and id list posts, so a change here affects all requests in
// this file.
constexpr uint32_t kPostTimeoutMs = 50;

// Queues the command; a command that was not queued is freed here.
bool PostBuilt(InverterComThread* thread, qvx::CommandPtr command) {
  // A null command gives false without touching the thread, which covers a second family factory
  // that returns nothing. The thread itself must not be null here; callers check it first.
  return command != nullptr && thread->PostCommand(command, kPostTimeoutMs);
}

// Nothing is built for a null thread: a command with a target registers it.
template <class Command, class... Args>
bool Post(ZelmorComThread* thread, Args&&... args) {
  // The check has to come before make_unique, since constructing the command may already register
  // its target.
  if (thread == nullptr) return false;
  // Arguments reach the Command constructor in the order given here, which is often not the order
  // of the request function: several requests take the target before the data, while the commands
  // take it last.
  return PostBuilt(thread, std::make_unique<Command>(std::forward<Args>(args)...));
}


// addIds fills an empty list, which is then handed over in a single PostValues call, so one result
// stands for the whole group rather than for each id.
bool PostIds(ZelmorComThread* thread, void (*addIds)(SPF::IdList&)) {
  if (thread == nullptr) return false;
  SPF::IdList ids;
  addIds(ids);
  return thread->PostValues(ids, qvx::DeviceComThread::kQueueB, kPostTimeoutMs);
}

bool PostScope(ZelmorComThread* thread, const ZelmorInternalScopeRequest& request) {
  return Post<ZelmorInternalScopeCommand>(thread, request);
}

// Leaves block and both selectors at the request's own defaults; only a data read sets them.
ZelmorInternalScopeRequest ScopeSettings(uint32_t mode, uint32_t triggerMode, uint32_t triggerValue, double threshold,
                                         uint32_t prescaler) {
  ZelmorInternalScopeRequest request;
  request.mode = mode;
  request.triggerMode = triggerMode;
  request.triggerValue = triggerValue;
  request.threshold = threshold;
  request.prescaler = prescaler;
  return request;
}

// IsKindOf also accepts classes derived from ZelmorComThread. The pointer is dereferenced, so
// callers rule out null first.
bool IsZelmorThread(const InverterComThread* thread) { return thread->IsKindOf(wxCLASSINFO(ZelmorComThread)); }

// The second family's registration when the thread is of its class, else null.
const SecondFamilyLink* SecondFamilyOf(const InverterComThread* thread) {
  // A null threadClass means there is no second family to match, and it is tested before IsKindOf
  // gets to use it. The thread must not be null.
  const SecondFamilyLink& link = GetSecondFamily();
  return link.threadClass != nullptr && thread->IsKindOf(link.threadClass) ? &link : nullptr;
}

// The id a read is queued as: the second family's own rule on its threads,
// else the main family's.
bool PostId(InverterComThread* thread, uint32_t id, int32_t queue) {
  // This check comes first because SecondFamilyOf dereferences the thread.
  if (thread == nullptr) return false;
  const SecondFamilyLink* second = SecondFamilyOf(thread);
  // A second family that supplies no toReadRequestId falls back to the main family's rule, so the
  // id is mapped by exactly one of the two.
  const uint32_t readId =
      second != nullptr && second->toReadRequestId ? second->toReadRequestId(id) : SPF::GetReadRequestId(id);
  return thread->PostValue(readId, queue, kPostTimeoutMs);
}

}  // namespace

bool ZelmorRequestConnect(ZelmorComThread* thread, const wxString& address, wxEvtHandler* target) {
  return Post<ZelmorConnectCommand>(thread, address, target);
}

bool ZelmorRequestDisconnect(ZelmorComThread* thread) { return Post<ZelmorDisconnectCommand>(thread); }

bool ZelmorRequestValue(ZelmorComThread* thread, uint32_t id) {
  return PostId(thread, id, qvx::DeviceComThread::kQueueB);
}

// Differs from ZelmorRequestValue only in the queue the id is put on; the id is mapped in the same
// way.
bool ZelmorRequestValueFirst(ZelmorComThread* thread, uint32_t id) {
  return PostId(thread, id, qvx::DeviceComThread::kQueueA);
}

bool ZelmorRequestGroup11Values(ZelmorComThread* thread) { return PostIds(thread, SPF::AddGroup11Ids); }

bool ZelmorRequestAllParameters(ZelmorComThread* thread) { return PostIds(thread, SPF::AddAllParameterIds); }

bool ZelmorRequestSetParameter(ZelmorComThread* thread, const SPF::ParameterRecord& record, uint8_t level,
                               uint32_t mode) {
  return Post<ZelmorSetParameterCommand>(thread, record, level, mode);
}

bool ZelmorRequestSetMMIData(ZelmorComThread* thread, const SPF::ParameterRecord& record, uint32_t mode) {
  return Post<ZelmorSetMMIDataCommand>(thread, record, mode);
}

bool ZelmorRequestSetName(ZelmorComThread* thread, uint32_t id, const wxString& name) {
  return Post<ZelmorSetNameCommand>(thread, id, name);
}

bool ZelmorRequestReadBluetoothPin(ZelmorComThread* thread) { return Post<ZelmorReadBluetoothPinCommand>(thread); }

bool ZelmorRequestWriteBluetoothPin(ZelmorComThread* thread, uint32_t pin) {
  return Post<ZelmorWriteBluetoothPinCommand>(thread, pin);
}

bool ZelmorRequestSendLUT(ZelmorComThread* thread, const SPF::LutData& table, const SPF::LutHeader& header,
                          wxEvtHandler* target) {
  return Post<ZelmorSetSendLUTCommand>(thread, table, header, target);
}

bool ZelmorRequestSendPulsMap(ZelmorComThread* thread, const SPF::PulsMapData& map, wxEvtHandler* target) {
  return Post<ZelmorSetSendPulsMapCommand>(thread, map, target);
}

bool ZelmorRequestInitSimulation(ZelmorComThread* thread, wxEvtHandler* target) {
  return Post<ZelmorInitSimulationCommand>(thread, target);
}

bool ZelmorRequestResetSimulation(ZelmorComThread* thread, wxEvtHandler* target) {
  return Post<ZelmorResetSimulationCommand>(thread, target);
}

// The value and the target change places on the way to the command's constructor.
bool ZelmorRequestWriteSimulation(ZelmorComThread* thread, uint16_t valueId, wxEvtHandler* target, float value) {
  return Post<ZelmorWriteSimulationCommand>(thread, valueId, value, target);
}

// The command takes the two blocks first, then the value, then the target. The block types differ,
// so swapping them by mistake would not go unnoticed by the compiler.
bool ZelmorRequestWriteIOStimulation(ZelmorComThread* thread, uint32_t value, const SPF::StimulationBlock24& block,
                                     const SPF::StimulationBlock12& secondBlock, wxEvtHandler* target) {
  return Post<ZelmorWriteIOStimulationCommand>(thread, block, secondBlock, value, target);
}

bool ZelmorRequestErrorAck(ZelmorComThread* thread, wxEvtHandler* target) {
  return Post<ZelmorErrorAckCommand>(thread, target);
}

bool ZelmorRequestDeleteErrorHistory(ZelmorComThread* thread, wxEvtHandler* target, uint8_t flag) {
  return Post<ZelmorDeleteErrorHistoryCommand>(thread, flag, target);
}

bool ZelmorRequestResetEthernetipParameter(ZelmorComThread* thread, wxEvtHandler* target) {
  return Post<ZelmorResetEthernetipParameterCommand>(thread, target);
}

bool ZelmorRequestPutTFTPStatus(ZelmorComThread* thread, wxEvtHandler* target, uint8_t transferStatus) {
  return Post<ZelmorPutSendTFTPStatusCommand>(thread, transferStatus, target);
}

bool ZelmorRequestSendTFTPMD5Checksum(ZelmorComThread* thread, wxEvtHandler* target, const SPF::Md5Digest& digest) {
  return Post<ZelmorSendTFTPMD5ChecksumCommand>(thread, digest, target);
}

// Takes no target; the caller recognises the reply by its tag.
bool ZelmorRequestSendCommand(ZelmorComThread* thread, uint8_t commandByte, uint32_t tag) {
  return Post<ZelmorSendCommandCommand>(thread, commandByte, tag);
}

bool ZelmorRequestReboot(ZelmorComThread* thread, uint32_t tag, wxEvtHandler* target) {
  return Post<ZelmorRebootCommand>(thread, tag, target);
}

bool ZelmorRequestSendSetpoint(ZelmorComThread* thread, wxEvtHandler* target, double setpoint) {
  return Post<ZelmorSendSetpointCommand>(thread, setpoint, target);
}

// The cast makes the forwarded argument a uint8_t of 1 or 0; without it the conditional would be
// forwarded as an int.
bool ZelmorRequestSendRemoteOnOff(ZelmorComThread* thread, uint8_t source, bool on, wxEvtHandler* target) {
  return Post<ZelmorSendRemoteOnOffCommand>(thread, source, static_cast<uint8_t>(on ? 1 : 0), target);
}

bool ZelmorRequestWriteFlashRecord(ZelmorComThread* thread, uint32_t address, const SPF::Buffer& data, bool verify) {
  return Post<ZelmorWriteFlashRecordCommand>(thread, address, data, static_cast<uint8_t>(verify ? 1 : 0));
}

bool ZelmorRequestStartSelfCom(ZelmorComThread* thread, wxEvtHandler* target) {
  return Post<ZelmorStartSelfComCommand>(thread, target);
}

bool ZelmorRequestStopSelfCom(ZelmorComThread* thread, wxEvtHandler* target) {
  return Post<ZelmorStopSelfComCommand>(thread, target);
}

bool ZelmorRequestContinueSelfCom(ZelmorComThread* thread, wxEvtHandler* target) {
  return Post<ZelmorContinueSelfComCommand>(thread, target);
}

bool ZelmorRequestAckMultipumpErrors(ZelmorComThread* thread, wxEvtHandler* target) {
  return Post<ZelmorAckMultipumpErrorsCommand>(thread, target);
}

bool ZelmorRequestDriveTypFlags(ZelmorComThread* thread, wxEvtHandler* target) {
  return Post<ZelmorRequestDriveTypFlagsCommand>(thread, target);
}

// Start and stop share one command class, and its first argument tells them apart.
bool ZelmorRequestStartOscilloscope(ZelmorComThread* thread, uint32_t durationMs, uint32_t periodMs, bool endless,
                                    bool stateTrigger, bool inputTrigger) {
  return Post<ZelmorOscilloscopeCommand>(thread, ZelmorOscilloscopeCommand::kStart, durationMs, periodMs, endless,
                                         stateTrigger, inputTrigger);
}

// Stopping needs no settings, so the rest are zero and false. The literals are written 0u because
// Post deduces their type, and a plain 0 would be forwarded as an int.
bool ZelmorRequestStopOscilloscope(ZelmorComThread* thread) {
  return Post<ZelmorOscilloscopeCommand>(thread, ZelmorOscilloscopeCommand::kStop, 0u, 0u, false, false, false);
}

bool ZelmorRequestInternalScopeConfigure(ZelmorComThread* thread, uint32_t arm, uint32_t triggerMode,
                                         uint32_t triggerValue, double threshold, uint32_t prescaler) {
  // Only the value 1 arms: 0 configures without arming, and so does 2 or anything higher. The
  // third configure mode is reached through ZelmorRequestInternalScopeMode2 instead.
  const uint32_t mode =
      arm == 1 ? ZelmorInternalScopeCommand::kConfigureAndArm : ZelmorInternalScopeCommand::kConfigure;
  return PostScope(thread, ScopeSettings(mode, triggerMode, triggerValue, threshold, prescaler));
}

bool ZelmorRequestInternalScopeMode2(ZelmorComThread* thread, uint32_t triggerMode, uint32_t triggerValue,
                                     double threshold, uint32_t prescaler) {
  return PostScope(thread, ScopeSettings(ZelmorInternalScopeCommand::kConfigureMode2, triggerMode, triggerValue,
                                         threshold, prescaler));
}

bool ZelmorRequestInternalScopeState(ZelmorComThread* thread) {
  // ReadInternalScopeState takes no settings, so the trigger values are just zeros.
  return PostScope(thread, ScopeSettings(ZelmorInternalScopeCommand::kReadState, 0, 0, 0.0, 0));
}

// Nothing is range checked here. ZelmorComThread::ReadInternalScopeData forms the address as
// (selectorA * 125 + selectorB) * 64 + block, so selectors 1 and 2 with block 3 give 127 * 64 + 3
// = 8131. Keep selectorB below 125: selectors 0 and 125 lead to the same address as 1 and 0.
bool ZelmorRequestInternalScopeData(ZelmorComThread* thread, uint32_t block, uint8_t selectorA, uint8_t selectorB) {
  ZelmorInternalScopeRequest request;
  request.mode = ZelmorInternalScopeCommand::kReadData;
  request.block = block;
  request.selectorA = selectorA;
  request.selectorB = selectorB;
  return PostScope(thread, request);
}

// Works for either family. The command is built directly because Post accepts only a
// ZelmorComThread, and it gets no target. A thread that belongs to neither family gives false.
bool InverterRequestConnect(InverterComThread* thread, const wxString& address) {
  if (thread == nullptr) return false;
  if (IsZelmorThread(thread)) return PostBuilt(thread, std::make_unique<ZelmorConnectCommand>(address, nullptr));
  const SecondFamilyLink* second = SecondFamilyOf(thread);
  // The order of the tests matters: the factory is called only once the family is known and has
  // supplied one.
  return second != nullptr && second->makeConnectCommand && PostBuilt(thread, second->makeConnectCommand(address));
}

// Chooses the family as InverterRequestConnect does; a second family without a disconnect factory
// gives false.
bool InverterRequestDisconnect(InverterComThread* thread) {
  if (thread == nullptr) return false;
  if (IsZelmorThread(thread)) return PostBuilt(thread, std::make_unique<ZelmorDisconnectCommand>());
  const SecondFamilyLink* second = SecondFamilyOf(thread);
  return second != nullptr && second->makeDisconnectCommand && PostBuilt(thread, second->makeDisconnectCommand());
}

// PostId chooses the id rule from the thread's class, so callers pass the plain id for either
// family.
bool InverterRequestValue(InverterComThread* thread, uint32_t id) {
  return PostId(thread, id, qvx::DeviceComThread::kQueueB);
}

bool InverterRequestValueFirst(InverterComThread* thread, uint32_t id) {
  return PostId(thread, id, qvx::DeviceComThread::kQueueA);
}
