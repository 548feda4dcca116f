#pragma once
// The main family's device operations as commands: each carries the
// operation's arguments (copied when it is built on the main thread), runs
// once on the drive's communication thread and posts its reply events
// (zelmorevents.h). They are built and queued by the request functions of
// zelmorrequests.h; only the thread itself builds read-value commands, for
// the ids of its value queues.
//
// Common to every DoExecute: without a thread it returns 4205 and posts
// nothing; it selects bus-address slot 0 unless its comment names another;
// the status of its request is its status and travels unchanged in its reply.
// Commands built with a target handler post to it, the others to the
// thread's reply handler.

#include <cstdint>

#include <wx/string.h>

#include "link/threads/invertercommand.h"
#include "link/spf/spfconnection.h"
#include "linktypes/spfdatatypes.h"

// Commands that carry nothing beyond their target handler. The posted event
// and the request are given at the definition.
#define ZELMOR_PLAIN_COMMAND(Class)                                             \
  class Class : public ZelmorCommandProcessor {                                 \
   public:                                                                      \
    explicit Class(wxEvtHandler* target = nullptr) : ZelmorCommandProcessor(target) {} \
    ~Class() override = default;                                                \
    SPF::ErrorCode DoExecute(ZelmorComThread* thread) override;                 \
  }

// ZelmorComThread::Disconnect; ZelmorDisconnectInfoWxEvent.
ZELMOR_PLAIN_COMMAND(ZelmorDisconnectCommand);
// The Bluetooth PIN record; ZelmorValueWxEvent with the id 0x200BE and the record.
ZELMOR_PLAIN_COMMAND(ZelmorReadBluetoothPinCommand);
// Table 224, 0xAA, on slot 1 for board "RS"; ZelmorInitSimulationReplyWxEvent.
ZELMOR_PLAIN_COMMAND(ZelmorInitSimulationCommand);
// Table 224, 0xAB, always on slot 1; ZelmorResetSimulationReplyWxEvent.
ZELMOR_PLAIN_COMMAND(ZelmorResetSimulationCommand);
// Table 133; ZelmorErrorAckReplyWxEvent.
ZELMOR_PLAIN_COMMAND(ZelmorErrorAckCommand);
// Table 211; ZelmorResetEthernetipParameterReplyWxEvent.
ZELMOR_PLAIN_COMMAND(ZelmorResetEthernetipParameterCommand);
// Table 121; ZelmorStartSelfComReplyWxEvent.
ZELMOR_PLAIN_COMMAND(ZelmorStartSelfComCommand);
// Table 83, 12; ZelmorStopSelfComReplyWxEvent.
ZELMOR_PLAIN_COMMAND(ZelmorStopSelfComCommand);
// Table 83, 13; ZelmorContinueSelfComReplyWxEvent.
ZELMOR_PLAIN_COMMAND(ZelmorContinueSelfComCommand);
// Table 83, 14; ZelmorAckMultipumpErrorsReplyWxEvent.
ZELMOR_PLAIN_COMMAND(ZelmorAckMultipumpErrorsCommand);
// Table 232 into the connection's drive-type flags; ZelmorRequestDriveTypFlagsReplyWxEvent.
ZELMOR_PLAIN_COMMAND(ZelmorRequestDriveTypFlagsCommand);

#undef ZELMOR_PLAIN_COMMAND

// ZelmorComThread::Connect(address); ZelmorConnectInfoWxEvent.
class ZelmorConnectCommand : public ZelmorCommandProcessor {
 public:
  ZelmorConnectCommand(const wxString& address, wxEvtHandler* target);
  ~ZelmorConnectCommand() override = default;
  SPF::ErrorCode DoExecute(ZelmorComThread* thread) override;

 private:
  wxString address_;
};

// Reads one value by its id's group (some groups whole, reported under the
// group's id; unknown groups and ids up to 0xFFFF give 8 without a transfer);
// ZelmorValueWxEvent. Built by the thread for the ids of its value queues.
class ZelmorReadValueCommand : public ZelmorCommandProcessor {
 public:
  explicit ZelmorReadValueCommand(uint32_t id);
  ~ZelmorReadValueCommand() override = default;
  SPF::ErrorCode DoExecute(ZelmorComThread* thread) override;

 private:
  uint32_t id_;
};

// Writes a parameter record (table 9) in the given mode; ZelmorParameterSetWxEvent
// with the parameter id of the record's index and the record as written back.
class ZelmorSetParameterCommand : public ZelmorCommandProcessor {
 public:
  ZelmorSetParameterCommand(const SPF::ParameterRecord& record, uint8_t level, uint32_t mode);
  ~ZelmorSetParameterCommand() override = default;
  SPF::ErrorCode DoExecute(ZelmorComThread* thread) override;

 private:
  SPF::ParameterRecord record_;
  uint8_t level_;
  uint32_t mode_;
};

// Writes an operator-panel record (table 90); ZelmorParameterSetWxEvent with
// the record's group-14 id and the record answered.
class ZelmorSetMMIDataCommand : public ZelmorCommandProcessor {
 public:
  ZelmorSetMMIDataCommand(const SPF::ParameterRecord& record, uint32_t mode);
  ~ZelmorSetMMIDataCommand() override = default;
  SPF::ErrorCode DoExecute(ZelmorComThread* thread) override;

 private:
  SPF::ParameterRecord record_;
  uint32_t mode_;
};

// Renames a parameter (group 2), an operator-panel entry (group 14) or the
// PROFINET name (group 22); any other group 8. ZelmorParameterSetWxEvent, mode 3.
class ZelmorSetNameCommand : public ZelmorCommandProcessor {
 public:
  ZelmorSetNameCommand(uint32_t id, const wxString& name);
  ~ZelmorSetNameCommand() override = default;
  SPF::ErrorCode DoExecute(ZelmorComThread* thread) override;

 private:
  uint32_t id_;
  wxString name_;
};

// Writes the Bluetooth PIN (as a 32-bit float in the record's value field);
// ZelmorParameterSetWxEvent with the id 0x200BE, mode 0.
class ZelmorWriteBluetoothPinCommand : public ZelmorCommandProcessor {
 public:
  explicit ZelmorWriteBluetoothPinCommand(uint32_t pin);
  ~ZelmorWriteBluetoothPinCommand() override = default;
  SPF::ErrorCode DoExecute(ZelmorComThread* thread) override;

 private:
  uint32_t pin_;
};

// Writes the lookup table; ZelmorSendLUTDataReplyWxEvent, then
// ZelmorParameterSetWxEvent (id 0x180001, mode 1, header and table).
class ZelmorSetSendLUTCommand : public ZelmorCommandProcessor {
 public:
  ZelmorSetSendLUTCommand(const SPF::LutData& table, const SPF::LutHeader& header, wxEvtHandler* target);
  ~ZelmorSetSendLUTCommand() override = default;
  SPF::ErrorCode DoExecute(ZelmorComThread* thread) override;

 private:
  SPF::LutData table_;
  SPF::LutHeader header_;
};

// Writes the pulse map; ZelmorSendPulsMapDataReplyWxEvent, then
// ZelmorParameterSetWxEvent (id 0x1C0001, mode 1, no data).
class ZelmorSetSendPulsMapCommand : public ZelmorCommandProcessor {
 public:
  ZelmorSetSendPulsMapCommand(const SPF::PulsMapData& map, wxEvtHandler* target);
  ~ZelmorSetSendPulsMapCommand() override = default;
  SPF::ErrorCode DoExecute(ZelmorComThread* thread) override;

 private:
  SPF::PulsMapData map_;
};

// Writes a simulation value: the float's 4 bytes to the table numbered by the
// value id, on slot 1 for board "RS"; ZelmorParameterSetWxEvent (id 0x220000, mode 0).
class ZelmorWriteSimulationCommand : public ZelmorCommandProcessor {
 public:
  ZelmorWriteSimulationCommand(uint16_t valueId, float value, wxEvtHandler* target);
  ~ZelmorWriteSimulationCommand() override = default;
  SPF::ErrorCode DoExecute(ZelmorComThread* thread) override;

 private:
  uint16_t valueId_;
  float value_;
};

// Tables 154, 155, 153; ZelmorParameterSetWxEvent (id 0xD0000, mode 0).
class ZelmorWriteIOStimulationCommand : public ZelmorCommandProcessor {
 public:
  ZelmorWriteIOStimulationCommand(const SPF::StimulationBlock24& block, const SPF::StimulationBlock12& secondBlock,
                                  uint32_t value, wxEvtHandler* target);
  ~ZelmorWriteIOStimulationCommand() override = default;
  SPF::ErrorCode DoExecute(ZelmorComThread* thread) override;

 private:
  SPF::StimulationBlock24 block_;
  SPF::StimulationBlock12 secondBlock_;
  uint32_t value_;
};

// Flag 1 table 83, else table 196; ZelmorDeleteErrorHistoryReplyWxEvent.
class ZelmorDeleteErrorHistoryCommand : public ZelmorCommandProcessor {
 public:
  ZelmorDeleteErrorHistoryCommand(uint8_t flag, wxEvtHandler* target);
  ~ZelmorDeleteErrorHistoryCommand() override = default;
  SPF::ErrorCode DoExecute(ZelmorComThread* thread) override;

 private:
  uint8_t flag_;
};

// Table 225; ZelmorSendTFTPStatusReplyWxEvent.
class ZelmorPutSendTFTPStatusCommand : public ZelmorCommandProcessor {
 public:
  ZelmorPutSendTFTPStatusCommand(uint8_t transferStatus, wxEvtHandler* target);
  ~ZelmorPutSendTFTPStatusCommand() override = default;
  SPF::ErrorCode DoExecute(ZelmorComThread* thread) override;

 private:
  uint8_t transferStatus_;
};

// Table 227; ZelmorSendTFTPMD5ChecksumReplyWxEvent.
class ZelmorSendTFTPMD5ChecksumCommand : public ZelmorCommandProcessor {
 public:
  ZelmorSendTFTPMD5ChecksumCommand(const SPF::Md5Digest& digest, wxEvtHandler* target);
  ~ZelmorSendTFTPMD5ChecksumCommand() override = default;
  SPF::ErrorCode DoExecute(ZelmorComThread* thread) override;

 private:
  SPF::Md5Digest digest_;
};

// One command byte through table 3 (0xC0 and 0x80 close the connection after
// a successful send); ZelmorCommandReplyWxEvent with the caller's tag.
class ZelmorSendCommandCommand : public ZelmorCommandProcessor {
 public:
  ZelmorSendCommandCommand(uint8_t commandByte, uint32_t tag);
  ~ZelmorSendCommandCommand() override = default;
  SPF::ErrorCode DoExecute(ZelmorComThread* thread) override;

 private:
  uint8_t commandByte_;
  uint32_t tag_;
};

// Restarts the drive: sends 0x80 to board "R" up to firmware 3.80, else 0xC0;
// reports the connection lost (queues emptied) to the reply handler; waits 12 s
// for the restart (4205 and nothing further when a stop is requested); then
// ZelmorCommandReplyWxEvent with the send's status, the tag and the byte.
class ZelmorRebootCommand : public ZelmorCommandProcessor {
 public:
  ZelmorRebootCommand(uint32_t tag, wxEvtHandler* target);
  ~ZelmorRebootCommand() override = default;
  SPF::ErrorCode DoExecute(ZelmorComThread* thread) override;

 private:
  uint32_t tag_;
};

// Table 108, the setpoint as a 32-bit float; ZelmorSendSetpointReplyWxEvent.
class ZelmorSendSetpointCommand : public ZelmorCommandProcessor {
 public:
  ZelmorSendSetpointCommand(double setpoint, wxEvtHandler* target);
  ~ZelmorSendSetpointCommand() override = default;
  SPF::ErrorCode DoExecute(ZelmorComThread* thread) override;

 private:
  double setpoint_;
};

// Table 186; ZelmorSendRemoteOnOffReplyWxEvent.
class ZelmorSendRemoteOnOffCommand : public ZelmorCommandProcessor {
 public:
  ZelmorSendRemoteOnOffCommand(uint8_t source, uint8_t on, wxEvtHandler* target);
  ~ZelmorSendRemoteOnOffCommand() override = default;
  SPF::ErrorCode DoExecute(ZelmorComThread* thread) override;

 private:
  uint8_t source_;
  uint8_t on_;
};

// One flash record through page 128, optionally read back (9 on a
// difference); ZelmorWriteFlashRecordReplyWxEvent with the address.
class ZelmorWriteFlashRecordCommand : public ZelmorCommandProcessor {
 public:
  ZelmorWriteFlashRecordCommand(uint32_t address, const SPF::Buffer& data, uint8_t verify);
  ~ZelmorWriteFlashRecordCommand() override = default;
  SPF::ErrorCode DoExecute(ZelmorComThread* thread) override;

 private:
  uint32_t address_;
  SPF::Buffer data_;
  uint8_t verify_;
};

// The PC-side oscilloscope: mode 0 start, 1 stop, any other nothing (0);
// ZelmorOscilloscopeWxEvent (kind 1 start, 2 stop, 0 other).
class ZelmorOscilloscopeCommand : public ZelmorCommandProcessor {
 public:
  static constexpr uint32_t kStart = 0;
  static constexpr uint32_t kStop = 1;

  ZelmorOscilloscopeCommand(uint32_t mode, uint32_t durationMs, uint32_t periodMs, bool endless, bool stateTrigger,
                            bool inputTrigger);
  ~ZelmorOscilloscopeCommand() override = default;
  SPF::ErrorCode DoExecute(ZelmorComThread* thread) override;

 private:
  uint32_t mode_;
  uint32_t durationMs_;
  uint32_t periodMs_;
  bool endless_;
  bool stateTrigger_;
  bool inputTrigger_;
};

// What the drive's own oscilloscope is asked for.
struct ZelmorInternalScopeRequest {
  // 0 configure and arm, 1 and 2 configure only, 3 read the state, 4 read one
  // data block; any other mode does nothing (0).
  uint32_t mode = 3;
  uint32_t triggerMode = 0;
  uint32_t triggerValue = 0;
  double threshold = 0.0;
  uint32_t prescaler = 0;
  uint32_t block = 0;
  uint8_t selectorA = 0;
  uint8_t selectorB = 0;
};

// The drive's own oscilloscope, on slot 1. Posts no event: the thread's
// device-side oscilloscope notifier is told.
class ZelmorInternalScopeCommand : public ZelmorCommandProcessor {
 public:
  static constexpr uint32_t kConfigureAndArm = 0;
  static constexpr uint32_t kConfigure = 1;
  static constexpr uint32_t kConfigureMode2 = 2;
  static constexpr uint32_t kReadState = 3;
  static constexpr uint32_t kReadData = 4;

  explicit ZelmorInternalScopeCommand(const ZelmorInternalScopeRequest& request);
  ~ZelmorInternalScopeCommand() override = default;
  SPF::ErrorCode DoExecute(ZelmorComThread* thread) override;

 private:
  ZelmorInternalScopeRequest request_;
};
