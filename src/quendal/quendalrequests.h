#pragma once
// Request functions: how the main thread asks a second-family thread for a
// device operation. Each builds the operation's command (quendalcommands.h)
// and queues it (50 ms lock time-out), or queues device ids for reading.
// They return what the post returned; a null thread gives false and builds
// nothing; a command that could not be queued is freed unrun. Replies come
// as events, to `target` where the function takes one (null: the thread's
// reply handler).
//
// Main thread only.

#include <cstdint>
#include <vector>

#include <wx/event.h>
#include <wx/string.h>

class QuendalComThread;

bool QuendalRequestConnect(QuendalComThread* thread, const wxString& address);
bool QuendalRequestDisconnect(QuendalComThread* thread, wxEvtHandler* target);
// The device id of the program id (QuendalEParameterTemplates::ToDeviceId)
// into value queue B, or queue A (served first); not queued twice.
bool QuendalRequestValue(QuendalComThread* thread, uint32_t id);
bool QuendalRequestValueFirst(QuendalComThread* thread, uint32_t id);
// The ids as they stand into queue B.
bool QuendalRequestValues(QuendalComThread* thread, const std::vector<uint32_t>& ids);
// The 600 parameter ids 0x20000-0x20257 into queue B.
bool QuendalRequestAllParameters(QuendalComThread* thread);
bool QuendalRequestReadParameterList(QuendalComThread* thread, wxEvtHandler* target);
bool QuendalRequestSetParameter(QuendalComThread* thread, uint32_t id, const uint16_t* value, wxEvtHandler* target);
// Takes the place of a setpoint still queued: only the latest is sent.
bool QuendalRequestSendSetpoint(QuendalComThread* thread, wxEvtHandler* target, double speed);
bool QuendalRequestSendRemoteOnOff(QuendalComThread* thread, bool run, wxEvtHandler* target);
bool QuendalRequestRestoreDefaultParamSet(QuendalComThread* thread, wxEvtHandler* target);
bool QuendalRequestResetDrive(QuendalComThread* thread, wxEvtHandler* target);
bool QuendalRequestStartOscilloscope(QuendalComThread* thread, uint32_t durationMs, uint32_t periodMs, bool endless,
                                     bool option1, bool option2);
bool QuendalRequestStopOscilloscope(QuendalComThread* thread);

// Registers the family with the device link: its thread class and factory,
// its connect and disconnect commands and its read-id rule, which the
// family-independent factory and requests use. Idempotent; main thread, at
// start-up.
void QuendalRegisterLink();
