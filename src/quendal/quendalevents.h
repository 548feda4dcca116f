#pragma once
// Reply events of the second family's device operations: each operation has
// its own event class and type, posted (a copy) to its target or to the
// thread's reply handler on the main thread. They carry values only (status
// unchanged, 0 = success, and the data read), nothing that refers back to
// the thread or the command.
//
// Event types are allocated once at program start; window id 0.

#include <cstdint>
#include <cstring>
#include <vector>

#include <wx/event.h>

#include "drivesupport/drivesupport.h"
#include "linktypes/spfdatatypes.h"
#include "link/threads/zelmorevents.h"

// Binds a reply handler in a static event table, as EVT_ZELMOR_REPLY.
#define EVT_QUENDAL_REPLY(type, Class, id, func) EVT_ZELMOR_REPLY(type, Class, id, func)

// The payload of the value and parameter-set replies: a 44-byte data area
// that holds the record the library filled (information, status or
// variables block, or a value record in its first 24 bytes), the value id,
// the status.
struct QuendalReplyRecord {
  static constexpr size_t kDataSize = 44;

  uint8_t data[kDataSize] = {};
  uint32_t id = 0;
  SPF::ErrorCode status = SPF::kUndefinedError;

  // The data area as one of the library's records (a copy).
  template <class Record>
  Record As() const {
    static_assert(sizeof(Record) <= kDataSize, "record larger than the data area");
    Record record;
    std::memcpy(&record, data, sizeof(Record));
    return record;
  }
  template <class Record>
  void Store(const Record& record) {
    static_assert(sizeof(Record) <= kDataSize, "record larger than the data area");
    std::memcpy(data, &record, sizeof(Record));
  }
};

// Replies with the status alone, one class and type each.
ZELMOR_STATUS_REPLY_EVENT(QuendalConnectInfoWxEvent, quendalEVT_CONNECT_INFO);
ZELMOR_STATUS_REPLY_EVENT(QuendalDisconnectInfoWxEvent, quendalEVT_DISCONNECT_INFO);
ZELMOR_STATUS_REPLY_EVENT(QuendalSendSetpointReplyWxEvent, quendalEVT_SEND_SETPOINT_REPLY);
ZELMOR_STATUS_REPLY_EVENT(QuendalSendRemoteOnOffReplyWxEvent, quendalEVT_SEND_REMOTE_ON_OFF_REPLY);
ZELMOR_STATUS_REPLY_EVENT(QuendalRestoreDefaultParamSetReplyWxEvent, quendalEVT_RESTORE_DEFAULT_PARAM_SET_REPLY);
ZELMOR_STATUS_REPLY_EVENT(QuendalResetDriveReplyWxEvent, quendalEVT_RESET_DRIVE_REPLY);

// A value read: the record, the (device) id, the status.
class QuendalValueWxEvent;
wxDECLARE_EVENT(quendalEVT_VALUE, QuendalValueWxEvent);
class QuendalValueWxEvent : public wxCommandEvent {
 public:
  QuendalValueWxEvent() : wxCommandEvent(quendalEVT_VALUE, 0) {}
  explicit QuendalValueWxEvent(const QuendalReplyRecord& record) : QuendalValueWxEvent() { record_ = record; }
  wxEvent* Clone() const override { return new QuendalValueWxEvent(*this); }

  QuendalReplyRecord& GetRecord() { return record_; }
  const QuendalReplyRecord& GetRecord() const { return record_; }
  uint32_t GetId() const { return record_.id; }
  SPF::ErrorCode GetStatus() const { return record_.status; }

 private:
  QuendalReplyRecord record_;
};

// The drive's parameter list: one value per drive parameter, in its order.
class QuendalValueListWxEvent;
wxDECLARE_EVENT(quendalEVT_VALUE_LIST, QuendalValueListWxEvent);
class QuendalValueListWxEvent : public wxCommandEvent {
 public:
  QuendalValueListWxEvent() : wxCommandEvent(quendalEVT_VALUE_LIST, 0) {}
  wxEvent* Clone() const override { return new QuendalValueListWxEvent(*this); }

  std::vector<uint32_t>& GetValues() { return values_; }
  const std::vector<uint32_t>& GetValues() const { return values_; }
  SPF::ErrorCode GetStatus() const { return status_; }
  void SetStatus(SPF::ErrorCode status) { status_ = status; }

 private:
  std::vector<uint32_t> values_;
  SPF::ErrorCode status_ = SPF::kUndefinedError;
};

// A parameter write: a word (0) and the record with the parameter id and
// the status (its data area is not filled).
class QuendalParameterSetWxEvent;
wxDECLARE_EVENT(quendalEVT_PARAMETER_SET, QuendalParameterSetWxEvent);
class QuendalParameterSetWxEvent : public wxCommandEvent {
 public:
  QuendalParameterSetWxEvent() : wxCommandEvent(quendalEVT_PARAMETER_SET, 0) {}
  wxEvent* Clone() const override { return new QuendalParameterSetWxEvent(*this); }

  uint32_t GetWord() const { return word_; }
  QuendalReplyRecord& GetRecord() { return record_; }
  const QuendalReplyRecord& GetRecord() const { return record_; }
  uint32_t GetId() const { return record_.id; }
  SPF::ErrorCode GetStatus() const { return record_.status; }

 private:
  uint32_t word_ = 0;
  QuendalReplyRecord record_;
};

// The oscilloscope command's outcome: status and kind (1 start, 2 stop, 0 other).
class QuendalOscilloscopeWxEvent;
wxDECLARE_EVENT(quendalEVT_OSCILLOSCOPE, QuendalOscilloscopeWxEvent);
class QuendalOscilloscopeWxEvent : public ZelmorStatusWxEvent {
 public:
  explicit QuendalOscilloscopeWxEvent(SPF::ErrorCode status = SPF::kUndefinedError, uint32_t kind = 0)
      : ZelmorStatusWxEvent(quendalEVT_OSCILLOSCOPE, status), kind_(kind) {}
  wxEvent* Clone() const override { return new QuendalOscilloscopeWxEvent(*this); }

  uint32_t GetKind() const { return kind_; }

 private:
  uint32_t kind_;
};
