/*
 * Carries out the drive commands on the communication thread: DoExecute turns the arguments stored
 * by the constructor into a request and returns its status. The usual path selects a bus address
 * slot on the thread's connection, makes the request and posts the outcome as an event, on failure
 * as well as on success. Reads answer with a value event, writes with a parameter-set event, and
 * many others with a plain status event. The slot is shared state that outlasts a command, so it
 * has to be chosen before a request. A null thread yields kNoThread and no event.
 */
#include "link/threads/zelmorcommands.h"

#include <cstring>
#include <memory>

#include "linktypes/spfparameterids.h"
#include "link/threads/zelmorcomthread.h"
#include "link/threads/zelmorevents.h"

namespace {

// Ids under which writes without an id of their own are reported.
constexpr uint32_t kBluetoothPinId = 0x200BE;
// The upper half of an id is its group, the lower half the index. 0x180001 is group 24, index 1,
// and 0x1C0001 is group 28, index 1; ReadByGroup reads the table's header and the pulse map under
// these same groups.
constexpr uint32_t kLutId = 0x180001;
constexpr uint32_t kPulseMapId = 0x1C0001;
constexpr uint32_t kSimulationId = 0x220000;
constexpr uint32_t kIOStimulationId = 0xD0000;

// Write modes reported with writes that take no mode from the caller.
constexpr uint32_t kPlainWriteMode = 0;
constexpr uint32_t kImageWriteMode = 1;
constexpr uint32_t kNameWriteMode = 3;

// The reboot: the byte the drive restarts on, and the wait for the restart.
constexpr uint8_t kRebootOldFirmware = 0x80;  // board "R" up to firmware 3.80
constexpr uint8_t kReboot = 0xC0;
// With the major version in the upper 16 bits and the minor below, versions compare as plain
// numbers: 3.80 is 0x30050, 3.81 is 0x30051 and 4.0 is 0x40000. The minor is decimal 80, not 0x80.
constexpr uint32_t kLastOldRebootFirmware = (3u << 16) | 80u;
constexpr int kRebootWaits = 120;
constexpr uint32_t kRebootWaitMs = 100;

// Names are handed to the drive as 8-bit texts of at most this many bytes,
// zero-terminated.
constexpr size_t kNameFieldSize = 256;

// Slot 0, slot 1, or slot 1 only on board "RS" (its second bus address).
enum class Slot { kZero, kOne, kOneOnBoardRS };

bool IsBoardRS(const ZelmorComThread& thread) { return thread.GetBoardTypeName() == wxT("RS"); }

// The slot is a setting of the connection, not of one request, and stays until it is set again, so
// a command must not rely on what the previous one left. kOneOnBoardRS gives 1 on board "RS" and 0
// on the others, while kOne gives 1 on every board.
SPF::Connection& SelectSlot(ZelmorComThread& thread, Slot slot) {
  SPF::Connection& connection = thread.GetSpfConnection();
  connection.SetBusAddressSlot(slot == Slot::kOne || (slot == Slot::kOneOnBoardRS && IsBoardRS(thread)) ? 1 : 0);
  return connection;
}

// The common shape: the request on the slot (through the connection or the
// thread), then one reply event made from its status.
template <class Event, class Request>
SPF::ErrorCode RequestWithStatusReply(const InverterCommandProcessor& command, ZelmorComThread* thread, Slot slot,
                                      Request request) {
  if (thread == nullptr) return SPF::kNoThread;
  const SPF::ErrorCode status = request(SelectSlot(*thread, slot));
  command.PostReply(thread, Event(status));
  return status;
}

// The reply of a write: id, status, mode and the bytes written or answered.
void PostParameterSet(const InverterCommandProcessor& command, ZelmorComThread* thread, SPF::ErrorCode status,
                      uint32_t mode, uint32_t id, const void* data = nullptr, size_t size = 0, size_t offset = 0) {
  // The event carries status, mode and id in any case. Without data nothing is stored and size is
  // ignored, which lets ZelmorSetNameCommand pass a record's size together with a null pointer.
  ZelmorParameterSetWxEvent event(status, mode);
  event.GetValueData().SetId(id);
  if (data != nullptr) event.GetValueData().Store(data, size, offset);
  command.PostReply(thread, event);
}

template <class Record>
void StoreRecord(SPF::ValueData& value, const Record& record, size_t offset = 0) {
  value.Store(record.data(), record.size(), offset);
}

void StoreParameterRecord(SPF::ValueData& value, const SPF::ParameterRecord& record) {
  value.Store(record.Bytes(), SPF::ParameterRecord::kSize);
}

// The value read by group (the reply id set before: the id, or the group's).
SPF::ErrorCode ReadByGroup(ZelmorComThread& thread, uint32_t id, SPF::ValueData& value) {
  // One id picks both the kind of read and, for a table, the entry: 0x70005 is group 7, index 5,
  // so entry 5 of the U32 table is read. c stays the thread's connection, so a case that needs
  // another slot changes it just before reading through c.
  const uint32_t group = SPF::GetIdGroup(id);
  const uint16_t index = static_cast<uint16_t>(SPF::GetIdIndex(id));
  SPF::Connection& c = SelectSlot(thread, Slot::kZero);
  switch (group) {
    case 1:
      // Only 0x10002 is a drive value; the other ids of the group are the
      // program's own signals and read nothing.
      return id == 0x10002 ? c.ReadTableU32(88, value) : SPF::kOk;
    case 2: {
      // The record is stored whatever the status, here and in the other cases that read into a
      // local first. Data in the value is thus no proof of success; ZelmorReadValueCommand puts
      // the status beside it.
      SPF::ParameterRecord record;
      const SPF::ErrorCode status = c.ReadParameterRecord(index, record);
      StoreParameterRecord(value, record);
      return status;
    }
    case 3: return c.ReadInputRecord(value);
    case 4: return c.ReadOperatingDataRecord(value);
    case 5: return c.ReadEolDataRecord(value);
    case 6: return c.ReadTableFloat(index, value);
    case 7: return c.ReadTableU32(index, value);
    case 8: return c.ReadOutputRecord(c.HasFeature(5, 5), value);
    case 9: return c.ReadAnalogInfoRecord(value);
    case 10: return c.ReadVoltageRecord(value);
    // A larger index is refused instead of cut: 0xB0100 has index 256, which as one byte would
    // become 0 and read point 0 in its place.
    case 11:
      // The request carries the point's number in one byte.
      return index <= 0xFF ? c.ReadOperatingPoint(static_cast<uint8_t>(index), value) : SPF::kInvalidParameter;
    case 12: return c.ReadVersionRecord(value);
    case 14: {
      SPF::ParameterRecord record;
      const SPF::ErrorCode status = c.ReadMmiRecord(index, record);
      StoreParameterRecord(value, record);
      return status;
    }
    case 19: return c.ReadCounters(value);
    case 20: return c.ReadTableByte(index, value);
    case 21: return c.ReadStoRecord(value);
    case 22: {
      SPF::ProfinetName name{};
      const SPF::ErrorCode status = c.ReadProfinetName(name);
      StoreRecord(value, name);
      return status;
    }
    case 24: {
      SPF::LutHeader header{};
      const SPF::ErrorCode status = c.ReadLutHeader(header);
      StoreRecord(value, header);
      return status;
    }
    case 25: {
      // Behind the header's slot, where the whole lookup table has its image.
      SPF::LutData data{};
      const SPF::ErrorCode status = c.ReadLutData(index, data);
      StoreRecord(value, data, SPF::kLutHeaderSize);
      return status;
    }
    case 27: SelectSlot(thread, Slot::kOne); return c.ReadTable40(value);
    case 28: {
      SPF::PulsMapData map{};
      const SPF::ErrorCode status = c.ReadPulseMap(map);
      StoreRecord(value, map);
      return status;
    }
    case 29: return c.ReadMacAddress(value);
    case 30: return c.ReadStatisticsRecord(id, value);
    case 32: return c.ReadTable203(value);
    case 33: SelectSlot(thread, Slot::kOne); return c.ReadTable42(value);
    case 34: SelectSlot(thread, Slot::kOneOnBoardRS); return c.ReadTableFloat(index, value);
    case 36: return c.ReadTableU32(index, value);
    default: return SPF::kInvalidParameter;
  }
}

}  // namespace

// --- Status replies ------------------------------------------------------------------------

SPF::ErrorCode ZelmorDisconnectCommand::DoExecute(ZelmorComThread* thread) {
  return RequestWithStatusReply<ZelmorDisconnectInfoWxEvent>(
      *this, thread, Slot::kZero, [thread](SPF::Connection&) { return thread->Disconnect(); });
}

// DoExecute of a command whose one reply is its request's status.
#define ZELMOR_STATUS_COMMAND(Class, Event, slot, request)                                   \
  SPF::ErrorCode Class::DoExecute(ZelmorComThread* thread) {                                 \
    return RequestWithStatusReply<Event>(*this, thread, slot,                                \
                                         [](SPF::Connection& c) { return c.request(); });    \
  }

// The macro's lambda captures nothing, so it serves only requests without arguments. Commands that
// pass a stored argument write the same call out with a lambda that captures this, which is fine
// because the request runs before DoExecute returns.
ZELMOR_STATUS_COMMAND(ZelmorInitSimulationCommand, ZelmorInitSimulationReplyWxEvent, Slot::kOneOnBoardRS,
                      InitSimulation)
ZELMOR_STATUS_COMMAND(ZelmorResetSimulationCommand, ZelmorResetSimulationReplyWxEvent, Slot::kOne, ResetSimulation)
ZELMOR_STATUS_COMMAND(ZelmorErrorAckCommand, ZelmorErrorAckReplyWxEvent, Slot::kZero, SendErrorAck)
ZELMOR_STATUS_COMMAND(ZelmorResetEthernetipParameterCommand, ZelmorResetEthernetipParameterReplyWxEvent, Slot::kZero,
                      ResetEthernetIpParameters)
ZELMOR_STATUS_COMMAND(ZelmorStartSelfComCommand, ZelmorStartSelfComReplyWxEvent, Slot::kZero, StartSelfCommissioning)
ZELMOR_STATUS_COMMAND(ZelmorStopSelfComCommand, ZelmorStopSelfComReplyWxEvent, Slot::kZero, StopSelfCommissioning)
ZELMOR_STATUS_COMMAND(ZelmorContinueSelfComCommand, ZelmorContinueSelfComReplyWxEvent, Slot::kZero,
                      ContinueSelfCommissioning)
ZELMOR_STATUS_COMMAND(ZelmorAckMultipumpErrorsCommand, ZelmorAckMultipumpErrorsReplyWxEvent, Slot::kZero,
                      AckMultipumpErrors)
ZELMOR_STATUS_COMMAND(ZelmorRequestDriveTypFlagsCommand, ZelmorRequestDriveTypFlagsReplyWxEvent, Slot::kZero,
                      ReadDriveTypFlags)

#undef ZELMOR_STATUS_COMMAND

ZelmorDeleteErrorHistoryCommand::ZelmorDeleteErrorHistoryCommand(uint8_t flag, wxEvtHandler* target)
    : ZelmorCommandProcessor(target), flag_(flag) {}

SPF::ErrorCode ZelmorDeleteErrorHistoryCommand::DoExecute(ZelmorComThread* thread) {
  return RequestWithStatusReply<ZelmorDeleteErrorHistoryReplyWxEvent>(
      *this, thread, Slot::kZero, [this](SPF::Connection& c) { return c.DeleteErrorHistory(flag_); });
}

ZelmorPutSendTFTPStatusCommand::ZelmorPutSendTFTPStatusCommand(uint8_t transferStatus, wxEvtHandler* target)
    : ZelmorCommandProcessor(target), transferStatus_(transferStatus) {}

SPF::ErrorCode ZelmorPutSendTFTPStatusCommand::DoExecute(ZelmorComThread* thread) {
  return RequestWithStatusReply<ZelmorSendTFTPStatusReplyWxEvent>(
      *this, thread, Slot::kZero, [this](SPF::Connection& c) { return c.SendTftpStatus(transferStatus_); });
}

ZelmorSendTFTPMD5ChecksumCommand::ZelmorSendTFTPMD5ChecksumCommand(const SPF::Md5Digest& digest,
                                                                   wxEvtHandler* target)
    : ZelmorCommandProcessor(target), digest_(digest) {}

SPF::ErrorCode ZelmorSendTFTPMD5ChecksumCommand::DoExecute(ZelmorComThread* thread) {
  return RequestWithStatusReply<ZelmorSendTFTPMD5ChecksumReplyWxEvent>(
      *this, thread, Slot::kZero, [this](SPF::Connection& c) { return c.SendTftpMd5Checksum(digest_); });
}

ZelmorSendSetpointCommand::ZelmorSendSetpointCommand(double setpoint, wxEvtHandler* target)
    : ZelmorCommandProcessor(target), setpoint_(setpoint) {}

SPF::ErrorCode ZelmorSendSetpointCommand::DoExecute(ZelmorComThread* thread) {
  // The request takes a float, so digits beyond its precision are lost here: 16777217.0 goes out
  // as 16777216.
  return RequestWithStatusReply<ZelmorSendSetpointReplyWxEvent>(
      *this, thread, Slot::kZero, [this](SPF::Connection& c) { return c.SendSetpoint(static_cast<float>(setpoint_)); });
}

ZelmorSendRemoteOnOffCommand::ZelmorSendRemoteOnOffCommand(uint8_t source, uint8_t on, wxEvtHandler* target)
    : ZelmorCommandProcessor(target), source_(source), on_(on) {}

SPF::ErrorCode ZelmorSendRemoteOnOffCommand::DoExecute(ZelmorComThread* thread) {
  return RequestWithStatusReply<ZelmorSendRemoteOnOffReplyWxEvent>(
      *this, thread, Slot::kZero, [this](SPF::Connection& c) { return c.SendRemoteOnOff(source_, on_ != 0); });
}

ZelmorConnectCommand::ZelmorConnectCommand(const wxString& address, wxEvtHandler* target)
    : ZelmorCommandProcessor(target), address_(address) {}

SPF::ErrorCode ZelmorConnectCommand::DoExecute(ZelmorComThread* thread) {
  if (thread == nullptr) return SPF::kNoThread;
  SelectSlot(*thread, Slot::kZero);
  const SPF::ErrorCode status = thread->Connect(address_);
  ZelmorConnectInfoWxEvent event(status);
  // The identity is taken only from a connection that was made. After a failed Connect the event
  // carries no identity from here, so a receiver has to check the status before it uses the
  // drive's data.
  if (status == SPF::kOk) event.SetDrive(thread->GetSpfConnection().GetDriveIdentity());
  PostReply(thread, event);
  return status;
}

// --- Values --------------------------------------------------------------------------------

ZelmorReadValueCommand::ZelmorReadValueCommand(uint32_t id) : id_(id) {}

SPF::ErrorCode ZelmorReadValueCommand::DoExecute(ZelmorComThread* thread) {
  if (thread == nullptr) return SPF::kNoThread;
  constexpr uint32_t kLastGroup = 36;
  const uint32_t group = SPF::GetIdGroup(id_);
  // Made for the post and queued itself: a value event is a few kilobytes,
  // and every read makes one.
  auto event = std::make_unique<ZelmorValueWxEvent>();
  // value refers into the event, so id, data and status must be in place before the event is moved
  // into PostReply; after that the reference must not be used.
  SPF::ValueData& value = event->GetValueData();
  // A group that is read as a whole is reported with index 0, whichever id asked for it: if group
  // 3 is one, a read of 0x30007 is answered as 0x30000. A receiver cannot match such a reply by
  // the requested id.
  value.SetId(SPF::IsWholeGroupRead(group) ? group << 16 : id_);
  // Group 0 and groups above 36 are refused without selecting a slot or asking the drive, and the
  // refusal is still posted, so the requester hears back. Groups in range that the switch lacks,
  // such as 13, end as kInvalidParameter too, but slot 0 has been set by then.
  const SPF::ErrorCode status = group == 0 || group > kLastGroup ? SPF::kInvalidParameter : ReadByGroup(*thread, id_, value);
  value.SetStatus(status);
  PostReply(thread, std::move(event));
  return status;
}

SPF::ErrorCode ZelmorReadBluetoothPinCommand::DoExecute(ZelmorComThread* thread) {
  if (thread == nullptr) return SPF::kNoThread;
  SPF::ParameterRecord record;
  const SPF::ErrorCode status = SelectSlot(*thread, Slot::kZero).ReadBluetoothPinRecord(record);
  ZelmorValueWxEvent event(status);
  event.GetValueData().SetId(kBluetoothPinId);
  StoreParameterRecord(event.GetValueData(), record);
  PostReply(thread, event);
  return status;
}

// --- Record and name writes ------------------------------------------------------------------

ZelmorSetParameterCommand::ZelmorSetParameterCommand(const SPF::ParameterRecord& record, uint8_t level, uint32_t mode)
    : record_(record), level_(level), mode_(mode) {}

SPF::ErrorCode ZelmorSetParameterCommand::DoExecute(ZelmorComThread* thread) {
  if (thread == nullptr) return SPF::kNoThread;
  // The id is the record's own, whatever the caller meant.
  const uint32_t id = SPF::ParameterId(record_.GetIndex());
  // The call gets a copy, so record_ stays as the caller gave it, and the reply carries the copy's
  // bytes as they stand after the write. The id was taken from record_ beforehand and does not
  // depend on what the call does to the copy.
  SPF::ParameterRecord record = record_;
  const SPF::ErrorCode status = SelectSlot(*thread, Slot::kZero).WriteParameterRecord(record, level_, mode_);
  PostParameterSet(*this, thread, status, mode_, id, record.Bytes(), SPF::ParameterRecord::kSize);
  return status;
}

ZelmorSetMMIDataCommand::ZelmorSetMMIDataCommand(const SPF::ParameterRecord& record, uint32_t mode)
    : record_(record), mode_(mode) {}

SPF::ErrorCode ZelmorSetMMIDataCommand::DoExecute(ZelmorComThread* thread) {
  if (thread == nullptr) return SPF::kNoThread;
  const uint32_t id = record_.GetType14Id();
  SPF::ParameterRecord record = record_;
  const SPF::ErrorCode status = SelectSlot(*thread, Slot::kZero).WriteMmiRecord(record, mode_);
  PostParameterSet(*this, thread, status, mode_, id, record.Bytes(), SPF::ParameterRecord::kSize);
  return status;
}

ZelmorSetNameCommand::ZelmorSetNameCommand(uint32_t id, const wxString& name) : id_(id), name_(name) {}

SPF::ErrorCode ZelmorSetNameCommand::DoExecute(ZelmorComThread* thread) {
  if (thread == nullptr) return SPF::kNoThread;
  SPF::Connection& c = SelectSlot(*thread, Slot::kZero);
  // One byte more than the field, so that the text always ends with a zero.
  uint8_t field[kNameFieldSize + 1] = {};
  SPF::CopyTextToField(name_, field, kNameFieldSize);
  const char* name = reinterpret_cast<const char*>(field);
  const uint16_t index = static_cast<uint16_t>(id_ & SPF::ParameterRecord::kIndexMask);
  SPF::ParameterRecord record;
  // This status stays for a group without a name write: nothing is sent and the reply reports
  // kInvalidParameter. hasRecord is false there and for group 22, whose write fills no record, so
  // that the reply does not carry the bytes of an untouched one.
  SPF::ErrorCode status = SPF::kInvalidParameter;
  bool hasRecord = true;
  switch (SPF::GetIdGroup(id_)) {
    case SPF::kGroupParameter: status = c.WriteParameterName(index, name, record); break;
    case SPF::kGroupMmi: status = c.WriteMmiName(index, name, record); break;
    case 22: status = c.WriteProfinetName(name); hasRecord = false; break;
    default: hasRecord = false; break;
  }
  PostParameterSet(*this, thread, status, kNameWriteMode, id_, hasRecord ? record.Bytes() : nullptr,
                   SPF::ParameterRecord::kSize);
  return status;
}

ZelmorWriteBluetoothPinCommand::ZelmorWriteBluetoothPinCommand(uint32_t pin) : pin_(pin) {}

SPF::ErrorCode ZelmorWriteBluetoothPinCommand::DoExecute(ZelmorComThread* thread) {
  if (thread == nullptr) return SPF::kNoThread;
  SPF::ParameterRecord record;
  record.SetEmpty();
  // A float holds whole numbers exactly up to 16777216, so a six-digit pin such as 123456 is
  // stored unchanged, while a larger number may be rounded. The value is set after SetEmpty, which
  // prepares the rest of the record.
  record.SetFloat(SPF::ParameterRecord::kValue, static_cast<float>(pin_));
  const SPF::ErrorCode status = SelectSlot(*thread, Slot::kZero).WriteBluetoothPin(record);
  PostParameterSet(*this, thread, status, kPlainWriteMode, kBluetoothPinId, record.Bytes(),
                   SPF::ParameterRecord::kSize);
  return status;
}

// --- Memory images -------------------------------------------------------------------------

ZelmorSetSendLUTCommand::ZelmorSetSendLUTCommand(const SPF::LutData& table, const SPF::LutHeader& header,
                                                 wxEvtHandler* target)
    : ZelmorCommandProcessor(target), table_(table), header_(header) {}

SPF::ErrorCode ZelmorSetSendLUTCommand::DoExecute(ZelmorComThread* thread) {
  if (thread == nullptr) return SPF::kNoThread;
  const SPF::ErrorCode status = SelectSlot(*thread, Slot::kZero).WriteLut(table_, header_);
  // One write gives two events: this plain status, then a parameter-set event with the whole
  // image, the header at offset 0 and the table at kLutHeaderSize, where a read of group 25 puts
  // it too. The image is attached on failure as well, so only the status tells whether the write
  // succeeded.
  PostReply(thread, ZelmorSendLUTDataReplyWxEvent(status));
  ZelmorParameterSetWxEvent event(status, kImageWriteMode);
  event.GetValueData().SetId(kLutId);
  StoreRecord(event.GetValueData(), header_);
  StoreRecord(event.GetValueData(), table_, SPF::kLutHeaderSize);
  PostReply(thread, event);
  return status;
}

ZelmorSetSendPulsMapCommand::ZelmorSetSendPulsMapCommand(const SPF::PulsMapData& map, wxEvtHandler* target)
    : ZelmorCommandProcessor(target), map_(map) {}

SPF::ErrorCode ZelmorSetSendPulsMapCommand::DoExecute(ZelmorComThread* thread) {
  if (thread == nullptr) return SPF::kNoThread;
  const SPF::ErrorCode status = SelectSlot(*thread, Slot::kZero).WritePulseMap(map_);
  PostReply(thread, ZelmorSendPulsMapDataReplyWxEvent(status));
  // Unlike the second event of the lookup table, this one carries no image; a receiver that needs
  // the map has to read group 28.
  PostParameterSet(*this, thread, status, kImageWriteMode, kPulseMapId);
  return status;
}

// --- Simulation and stimulation ------------------------------------------------------------

ZelmorWriteSimulationCommand::ZelmorWriteSimulationCommand(uint16_t valueId, float value, wxEvtHandler* target)
    : ZelmorCommandProcessor(target), valueId_(valueId), value_(value) {}

SPF::ErrorCode ZelmorWriteSimulationCommand::DoExecute(ZelmorComThread* thread) {
  if (thread == nullptr) return SPF::kNoThread;
  uint32_t bits = 0;
  static_assert(sizeof bits == sizeof value_, "the value travels as its 4 IEEE 754 bytes");
  // The bit pattern is copied, not the number converted: 1.0f becomes 0x3F800000, where a cast
  // would give 1. This lets a float go through the U32 table write.
  std::memcpy(&bits, &value_, sizeof bits);
  const SPF::ErrorCode status = SelectSlot(*thread, Slot::kOneOnBoardRS).WriteTableU32(valueId_, bits);
  // The reply's id is fixed and has index 0, so it does not tell which valueId_ was written.
  PostParameterSet(*this, thread, status, kPlainWriteMode, kSimulationId);
  return status;
}

ZelmorWriteIOStimulationCommand::ZelmorWriteIOStimulationCommand(const SPF::StimulationBlock24& block,
                                                                 const SPF::StimulationBlock12& secondBlock,
                                                                 uint32_t value, wxEvtHandler* target)
    : ZelmorCommandProcessor(target), block_(block), secondBlock_(secondBlock), value_(value) {}

SPF::ErrorCode ZelmorWriteIOStimulationCommand::DoExecute(ZelmorComThread* thread) {
  if (thread == nullptr) return SPF::kNoThread;
  const SPF::ErrorCode status = SelectSlot(*thread, Slot::kZero).WriteIOStimulation(value_, block_, secondBlock_);
  // Only the outcome is reported: neither the blocks nor value_ are in the reply.
  PostParameterSet(*this, thread, status, kPlainWriteMode, kIOStimulationId);
  return status;
}

// --- Command bytes and flash ---------------------------------------------------------------

ZelmorSendCommandCommand::ZelmorSendCommandCommand(uint8_t commandByte, uint32_t tag)
    : commandByte_(commandByte), tag_(tag) {}

SPF::ErrorCode ZelmorSendCommandCommand::DoExecute(ZelmorComThread* thread) {
  if (thread == nullptr) return SPF::kNoThread;
  const SPF::ErrorCode status = SelectSlot(*thread, Slot::kZero).SendCommandByte(commandByte_);
  // tag_ is not part of the request; it comes back with the command byte so that a requester can
  // match the reply to its command.
  PostReply(thread, ZelmorCommandReplyWxEvent(status, tag_, commandByte_));
  return status;
}

ZelmorRebootCommand::ZelmorRebootCommand(uint32_t tag, wxEvtHandler* target)
    : ZelmorCommandProcessor(target), tag_(tag) {}

SPF::ErrorCode ZelmorRebootCommand::DoExecute(ZelmorComThread* thread) {
  if (thread == nullptr) return SPF::kNoThread;
  // A firmware version that is not BCD reads as 0xFFFFFFFF: the newer byte.
  const bool oldFirmware = thread->GetBoardTypeName() == wxT("R") && thread->GetFirmwareVersion() <= kLastOldRebootFirmware;
  // Board "R" with 3.80 or older gets 0x80; the same board with 3.81, and every other board
  // whatever its version, gets 0xC0.
  const uint8_t commandByte = oldFirmware ? kRebootOldFirmware : kReboot;
  // The connection closes after a successful send.
  const SPF::ErrorCode status = SelectSlot(*thread, Slot::kZero).SendCommandByte(commandByte);
  // Posted before the wait and whatever the send's status, so that receivers do not get it twelve
  // seconds late.
  ZelmorPostConnectInfo(thread, false);
  // 120 waits of 100 ms hold the thread for about twelve seconds, and commands queued behind this
  // one wait as long. A stop request ends the wait early; the command then returns kNoThread
  // without posting its command reply, so a requester must not count on one while the thread is
  // being closed.
  for (int i = 0; i < kRebootWaits; ++i) {
    if (!thread->SleepUnlessStopped(kRebootWaitMs)) return SPF::kNoThread;
  }
  PostReply(thread, ZelmorCommandReplyWxEvent(status, tag_, commandByte));
  return status;
}

ZelmorWriteFlashRecordCommand::ZelmorWriteFlashRecordCommand(uint32_t address, const SPF::Buffer& data, uint8_t verify)
    : address_(address), data_(data), verify_(verify) {}

SPF::ErrorCode ZelmorWriteFlashRecordCommand::DoExecute(ZelmorComThread* thread) {
  if (thread == nullptr) return SPF::kNoThread;
  const SPF::ErrorCode status = SelectSlot(*thread, Slot::kZero).WriteFlashRecord(address_, data_, verify_ != 0);
  // The address tells the replies of several queued flash writes apart, so a failure can be traced
  // to its record.
  PostReply(thread, ZelmorWriteFlashRecordReplyWxEvent(status, address_));
  return status;
}

// --- Oscilloscopes -------------------------------------------------------------------------

ZelmorOscilloscopeCommand::ZelmorOscilloscopeCommand(uint32_t mode, uint32_t durationMs, uint32_t periodMs,
                                                     bool endless, bool stateTrigger, bool inputTrigger)
    : mode_(mode),
      durationMs_(durationMs),
      periodMs_(periodMs),
      endless_(endless),
      stateTrigger_(stateTrigger),
      inputTrigger_(inputTrigger) {}

SPF::ErrorCode ZelmorOscilloscopeCommand::DoExecute(ZelmorComThread* thread) {
  if (thread == nullptr) return SPF::kNoThread;
  constexpr uint32_t kKindOther = 0;
  constexpr uint32_t kKindStart = 1;
  constexpr uint32_t kKindStop = 2;
  SelectSlot(*thread, Slot::kZero);
  SPF::ErrorCode status = SPF::kOk;
  uint32_t kind = kKindOther;
  // A mode other than kStart or kStop leaves sampling alone and is answered with kOk and kind 0.
  // The reply to a start gives the status of the request only; the samples are taken by the thread
  // itself and do not come with this event.
  if (mode_ == kStart) {
    status = thread->StartOscilloscope(durationMs_, periodMs_, endless_, stateTrigger_, inputTrigger_);
    kind = kKindStart;
  } else if (mode_ == kStop) {
    status = thread->StopOscilloscope();
    kind = kKindStop;
  }
  PostReply(thread, ZelmorOscilloscopeWxEvent(status, kind));
  return status;
}

ZelmorInternalScopeCommand::ZelmorInternalScopeCommand(const ZelmorInternalScopeRequest& request)
    : request_(request) {}

SPF::ErrorCode ZelmorInternalScopeCommand::DoExecute(ZelmorComThread* thread) {
  if (thread == nullptr) return SPF::kNoThread;
  // The drive's own oscilloscope is addressed on slot 1 on every board. This command posts no
  // reply event itself: it returns the status, and results are reported through the thread's
  // InverterInternalScopeEventNotifier.
  SelectSlot(*thread, Slot::kOne);
  const ZelmorInternalScopeRequest& r = request_;
  switch (r.mode) {
    case kConfigureAndArm:
    case kConfigure:
    case kConfigureMode2:
      // Only kConfigureAndArm passes 1 and arms. kConfigure and kConfigureMode2 are treated alike
      // here, so a difference between them has to lie in the trigger fields and prescaler of the
      // request.
      return thread->ConfigureInternalScope(r.mode == kConfigureAndArm ? 1 : 0, r.triggerMode, r.triggerValue,
                                            r.threshold, r.prescaler);
    case kReadState: return thread->ReadInternalScopeState();
    case kReadData: return thread->ReadInternalScopeData(r.block, r.selectorA, r.selectorB);
    // An unknown mode makes no oscilloscope request and counts as success.
    default: return SPF::kOk;
  }
}
