#pragma once
// Request functions: how the main thread asks a communication thread for a
// device operation. Each builds the operation's command (zelmorcommands.h),
// copying its arguments, and queues it with PostCommand(command, 50), or
// queues value ids with PostValue / PostValues (50 ms lock time-out). They
// return what the post returned; a null thread gives false and builds
// nothing. A command that could not be queued is freed unrun. The outcome
// arrives later as a reply event: at `target` where the function takes one
// (null: the thread's reply handler), else at the thread's reply handler.
//
// Main thread only.

#include <cstdint>

#include <wx/event.h>
#include <wx/string.h>

#include "link/spf/spfconnection.h"
#include "linktypes/spfdatatypes.h"

class InverterComThread;
class ZelmorComThread;

bool ZelmorRequestConnect(ZelmorComThread* thread, const wxString& address, wxEvtHandler* target);
bool ZelmorRequestDisconnect(ZelmorComThread* thread);

// The id to read (SPF::GetReadRequestId of it: grouped values are read as
// their whole group) into value queue B, or into queue A, which is served
// first. An id already waiting in that queue is not queued again.
bool ZelmorRequestValue(ZelmorComThread* thread, uint32_t id);
bool ZelmorRequestValueFirst(ZelmorComThread* thread, uint32_t id);
// In one post into queue B: the 20 recorded operating points 0xB0000-0xB0013;
// the 600 parameters 0x20000-0x20257.
bool ZelmorRequestGroup11Values(ZelmorComThread* thread);
bool ZelmorRequestAllParameters(ZelmorComThread* thread);

bool ZelmorRequestSetParameter(ZelmorComThread* thread, const SPF::ParameterRecord& record, uint8_t level,
                               uint32_t mode);
bool ZelmorRequestSetMMIData(ZelmorComThread* thread, const SPF::ParameterRecord& record, uint32_t mode);
bool ZelmorRequestSetName(ZelmorComThread* thread, uint32_t id, const wxString& name);
bool ZelmorRequestReadBluetoothPin(ZelmorComThread* thread);
bool ZelmorRequestWriteBluetoothPin(ZelmorComThread* thread, uint32_t pin);

bool ZelmorRequestSendLUT(ZelmorComThread* thread, const SPF::LutData& table, const SPF::LutHeader& header,
                          wxEvtHandler* target);
bool ZelmorRequestSendPulsMap(ZelmorComThread* thread, const SPF::PulsMapData& map, wxEvtHandler* target);

bool ZelmorRequestInitSimulation(ZelmorComThread* thread, wxEvtHandler* target);
bool ZelmorRequestResetSimulation(ZelmorComThread* thread, wxEvtHandler* target);
bool ZelmorRequestWriteSimulation(ZelmorComThread* thread, uint16_t valueId, wxEvtHandler* target, float value);
bool ZelmorRequestWriteIOStimulation(ZelmorComThread* thread, uint32_t value, const SPF::StimulationBlock24& block,
                                     const SPF::StimulationBlock12& secondBlock, wxEvtHandler* target);

bool ZelmorRequestErrorAck(ZelmorComThread* thread, wxEvtHandler* target);
bool ZelmorRequestDeleteErrorHistory(ZelmorComThread* thread, wxEvtHandler* target, uint8_t flag);
bool ZelmorRequestResetEthernetipParameter(ZelmorComThread* thread, wxEvtHandler* target);
bool ZelmorRequestPutTFTPStatus(ZelmorComThread* thread, wxEvtHandler* target, uint8_t transferStatus);
bool ZelmorRequestSendTFTPMD5Checksum(ZelmorComThread* thread, wxEvtHandler* target, const SPF::Md5Digest& digest);

// `tag` comes back unchanged in the ZelmorCommandReplyWxEvent.
bool ZelmorRequestSendCommand(ZelmorComThread* thread, uint8_t commandByte, uint32_t tag);
bool ZelmorRequestReboot(ZelmorComThread* thread, uint32_t tag, wxEvtHandler* target);

bool ZelmorRequestSendSetpoint(ZelmorComThread* thread, wxEvtHandler* target, double setpoint);
bool ZelmorRequestSendRemoteOnOff(ZelmorComThread* thread, uint8_t source, bool on, wxEvtHandler* target);
// `data`: the length byte and up to 250 bytes of the record.
bool ZelmorRequestWriteFlashRecord(ZelmorComThread* thread, uint32_t address, const SPF::Buffer& data, bool verify);

bool ZelmorRequestStartSelfCom(ZelmorComThread* thread, wxEvtHandler* target);
bool ZelmorRequestStopSelfCom(ZelmorComThread* thread, wxEvtHandler* target);
bool ZelmorRequestContinueSelfCom(ZelmorComThread* thread, wxEvtHandler* target);
bool ZelmorRequestAckMultipumpErrors(ZelmorComThread* thread, wxEvtHandler* target);
bool ZelmorRequestDriveTypFlags(ZelmorComThread* thread, wxEvtHandler* target);

// The PC-side oscilloscope.
bool ZelmorRequestStartOscilloscope(ZelmorComThread* thread, uint32_t durationMs, uint32_t periodMs, bool endless,
                                    bool stateTrigger, bool inputTrigger);
bool ZelmorRequestStopOscilloscope(ZelmorComThread* thread);

// The drive's own oscilloscope. Configure arms it when `arm` is 1.
bool ZelmorRequestInternalScopeConfigure(ZelmorComThread* thread, uint32_t arm, uint32_t triggerMode,
                                         uint32_t triggerValue, double threshold, uint32_t prescaler);
bool ZelmorRequestInternalScopeMode2(ZelmorComThread* thread, uint32_t triggerMode, uint32_t triggerValue,
                                     double threshold, uint32_t prescaler);
bool ZelmorRequestInternalScopeState(ZelmorComThread* thread);
bool ZelmorRequestInternalScopeData(ZelmorComThread* thread, uint32_t block, uint8_t selectorA, uint8_t selectorB);

// For threads of either family (the parameter transfer dialogs). Connect and
// disconnect tell the family by the thread's run-time class and take the
// second family's commands from its registration (GetSecondFamily); false for
// a thread of neither family. Their replies go to the thread's reply handler.
// The value requests queue SPF::GetReadRequestId(id) (on a second-family
// thread the id its registration maps it to) into B, or A first. All give
// false for a null thread.
bool InverterRequestConnect(InverterComThread* thread, const wxString& address);
bool InverterRequestDisconnect(InverterComThread* thread);
bool InverterRequestValue(InverterComThread* thread, uint32_t id);
bool InverterRequestValueFirst(InverterComThread* thread, uint32_t id);
