/*
 * Turns calls of the main thread into work for the drive's communication thread. Operations travel
 * as command objects that Post builds and PostBuilt queues, while reads travel as bare device ids
 * put into one of two value queues. The bool result speaks of the queuing alone; how the operation
 * went is told later by an event. QuendalRegisterLink hands the same commands and the same id rule
 * to the family-independent link code.
 */
#include "quendal/quendalrequests.h"

#include <memory>
#include <utility>

#include "link/threads/invertercomthread.h"
#include "linktypes/spfparameterids.h"
#include "quendal/quendalcommands.h"
#include "quendal/quendalcomthread.h"
#include "quendal/quendaleparametertemplates.h"

namespace {

constexpr uint32_t kPostTimeoutMs = 50;

// The by-value parameter owns the command, so whatever a failed post leaves in it is freed when
// this returns.
bool PostBuilt(QuendalComThread* thread, qvx::CommandPtr command) {
  return command != nullptr && thread->PostCommand(command, kPostTimeoutMs);
}

// Nothing is built for a null thread: a command with a target registers it.
template <class Command, class... Args>
bool Post(QuendalComThread* thread, Args&&... args) {
  if (thread == nullptr) return false;
  return PostBuilt(thread, std::make_unique<Command>(std::forward<Args>(args)...));
}

// Program ids become device ids here, so callers of the two single-value requests must not
// translate them beforehand.
bool PostId(QuendalComThread* thread, uint32_t id, int32_t queue) {
  if (thread == nullptr) return false;
  return thread->PostValue(QuendalEParameterTemplates::ToDeviceId(id), queue, kPostTimeoutMs);
}

}  // namespace

bool QuendalRequestConnect(QuendalComThread* thread, const wxString& address) {
  return Post<QuendalConnectCommand>(thread, address);
}

bool QuendalRequestDisconnect(QuendalComThread* thread, wxEvtHandler* target) {
  return Post<QuendalDisconnectCommand>(thread, target);
}

bool QuendalRequestValue(QuendalComThread* thread, uint32_t id) {
  return PostId(thread, id, qvx::DeviceComThread::kQueueB);
}

bool QuendalRequestValueFirst(QuendalComThread* thread, uint32_t id) {
  return PostId(thread, id, qvx::DeviceComThread::kQueueA);
}

// Nothing is translated here, unlike in PostId: a caller holding program ids has to pass them
// through ToDeviceId first.
bool QuendalRequestValues(QuendalComThread* thread, const std::vector<uint32_t>& ids) {
  if (thread == nullptr) return false;
  return thread->PostValues(ids, qvx::DeviceComThread::kQueueB, kPostTimeoutMs);
}

bool QuendalRequestAllParameters(QuendalComThread* thread) {
  if (thread == nullptr) return false;
  SPF::IdList ids;
  SPF::AddAllParameterIds(ids);
  return thread->PostValues(ids, qvx::DeviceComThread::kQueueB, kPostTimeoutMs);
}

bool QuendalRequestReadParameterList(QuendalComThread* thread, wxEvtHandler* target) {
  return Post<QuendalReadParameterListCommand>(thread, target);
}

// The transfer registration passes the address of a short-lived parameter, while the command may
// wait in the queue after this returns. The command must therefore take the word over while it is
// built and not keep the pointer. Its constructor expects the value before the id.
bool QuendalRequestSetParameter(QuendalComThread* thread, uint32_t id, const uint16_t* value,
                                wxEvtHandler* target) {
  return Post<QuendalSetParameterCommand>(thread, value, id, target);
}

// This does not go through Post, because replacing a queued setpoint needs another post function,
// one that is given no lock time-out.
bool QuendalRequestSendSetpoint(QuendalComThread* thread, wxEvtHandler* target, double speed) {
  if (thread == nullptr) return false;
  qvx::CommandPtr command = std::make_unique<QuendalSendSetpointCommand>(target, speed);
  return thread->PostCommandReplacing(command);
}

bool QuendalRequestSendRemoteOnOff(QuendalComThread* thread, bool run, wxEvtHandler* target) {
  return Post<QuendalSendRemoteOnOffCommand>(thread, run, target);
}

bool QuendalRequestRestoreDefaultParamSet(QuendalComThread* thread, wxEvtHandler* target) {
  return Post<QuendalRestoreDefaultParamSetCommand>(thread, target);
}

bool QuendalRequestResetDrive(QuendalComThread* thread, wxEvtHandler* target) {
  return Post<QuendalResetDriveCommand>(thread, target);
}

bool QuendalRequestStartOscilloscope(QuendalComThread* thread, uint32_t durationMs, uint32_t periodMs, bool endless,
                                     bool option1, bool option2) {
  if (thread == nullptr) return false;
  auto command = std::make_unique<QuendalOscilloscopeCommand>(QuendalOscilloscopeCommand::kStart);
  // The settings must be complete before the post: once queued, the command may run on the other
  // thread at any moment.
  command->SetStart(durationMs, periodMs, endless, option1, option2);
  return PostBuilt(thread, std::move(command));
}

bool QuendalRequestStopOscilloscope(QuendalComThread* thread) {
  return Post<QuendalOscilloscopeCommand>(thread, QuendalOscilloscopeCommand::kStop);
}

void QuendalRegisterLink() {
  SecondFamilyLink link;
  link.threadClass = wxCLASSINFO(QuendalComThread);
  link.createIfAvailable = []() -> InverterComThread* { return QuendalComThread::CreateIfLibraryAvailable(); };
  link.makeConnectCommand = [](const wxString& address) -> qvx::CommandPtr {
    return std::make_unique<QuendalConnectCommand>(address);
  };
  link.makeDisconnectCommand = []() -> qvx::CommandPtr { return std::make_unique<QuendalDisconnectCommand>(); };
  // This is the rule PostId applies, so reads started by the family-independent code ask for the
  // same device ids.
  link.toReadRequestId = &QuendalEParameterTemplates::ToDeviceId;
  RegisterSecondFamily(link);
}
