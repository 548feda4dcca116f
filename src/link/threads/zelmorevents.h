#pragma once
// Reply events of the main family's device operations. The communication
// thread never calls into a window or a document: every outcome of a command
// travels back as one of these events, posted (a copy, made by Clone) to a
// handler on the main thread. Each operation has its own class and event type,
// so a handler binds exactly the replies it wants. The events are plain value
// carriers: the device status unchanged (0 = success) and, where an operation
// returns data, that data; nothing in them refers back to the thread or the
// command, so they stay valid after both are gone.
//
// Event types are allocated once at program start; window id 0.

#include <cstdint>

#include <wx/event.h>
#include <wx/string.h>

#include "link/spf/spfdriveidentity.h"
#include "link/spf/spfvaluedata.h"
#include "linktypes/spfdatatypes.h"

// Binds a reply handler in a static event table:
//   EVT_ZELMOR_REPLY(zelmorEVT_VALUE, ZelmorValueWxEvent, wxID_ANY, MyDocument::OnValue)
#define EVT_ZELMOR_REPLY(type, Class, id, func) \
  wx__DECLARE_EVT1(type, id, wxEVENT_HANDLER_CAST(void (wxEvtHandler::*)(Class&), func))

// The status field shared by most replies.
class ZelmorStatusWxEvent : public wxCommandEvent {
 public:
  ZelmorStatusWxEvent(wxEventType type, SPF::ErrorCode status) : wxCommandEvent(type, 0), status_(status) {}

  SPF::ErrorCode GetStatus() const { return status_; }
  void SetStatus(SPF::ErrorCode status) { status_ = status; }

 private:
  SPF::ErrorCode status_;
};

// Replies that carry the status alone: one class and event type each.
#define ZELMOR_STATUS_REPLY_EVENT(Class, type)                                       \
  class Class;                                                                       \
  wxDECLARE_EVENT(type, Class);                                                      \
  class Class : public ZelmorStatusWxEvent {                                         \
   public:                                                                           \
    explicit Class(SPF::ErrorCode status = SPF::kUndefinedError)                     \
        : ZelmorStatusWxEvent(type, status) {}                                       \
    wxEvent* Clone() const override { return new Class(*this); }                     \
  }

// The connect's status, or 0 connected / 3 disconnected from the thread's
// connection-change check, the oscilloscope sampling and the reboot. A
// reply that tells of a connection carries what that connect read of the
// drive: by the time the main thread takes it, the link may have been lost
// again and be forgetting the drive, or reading another one.
class ZelmorConnectInfoWxEvent;
wxDECLARE_EVENT(zelmorEVT_CONNECT_INFO, ZelmorConnectInfoWxEvent);
class ZelmorConnectInfoWxEvent : public ZelmorStatusWxEvent {
 public:
  explicit ZelmorConnectInfoWxEvent(SPF::ErrorCode status = SPF::kUndefinedError)
      : ZelmorStatusWxEvent(zelmorEVT_CONNECT_INFO, status) {}
  wxEvent* Clone() const override { return new ZelmorConnectInfoWxEvent(*this); }

  const SPF::DriveIdentity& GetDrive() const { return drive_; }
  void SetDrive(const SPF::DriveIdentity& drive) { drive_ = drive; }

 private:
  SPF::DriveIdentity drive_;
};
ZELMOR_STATUS_REPLY_EVENT(ZelmorDisconnectInfoWxEvent, zelmorEVT_DISCONNECT_INFO);
ZELMOR_STATUS_REPLY_EVENT(ZelmorErrorAckReplyWxEvent, zelmorEVT_ERROR_ACK_REPLY);
ZELMOR_STATUS_REPLY_EVENT(ZelmorDeleteErrorHistoryReplyWxEvent, zelmorEVT_DELETE_ERROR_HISTORY_REPLY);
ZELMOR_STATUS_REPLY_EVENT(ZelmorResetEthernetipParameterReplyWxEvent, zelmorEVT_RESET_ETHERNETIP_PARAMETER_REPLY);
ZELMOR_STATUS_REPLY_EVENT(ZelmorSendTFTPStatusReplyWxEvent, zelmorEVT_SEND_TFTP_STATUS_REPLY);
ZELMOR_STATUS_REPLY_EVENT(ZelmorSendTFTPMD5ChecksumReplyWxEvent, zelmorEVT_SEND_TFTP_MD5_CHECKSUM_REPLY);
ZELMOR_STATUS_REPLY_EVENT(ZelmorSendLUTDataReplyWxEvent, zelmorEVT_SEND_LUT_DATA_REPLY);
ZELMOR_STATUS_REPLY_EVENT(ZelmorSendPulsMapDataReplyWxEvent, zelmorEVT_SEND_PULS_MAP_DATA_REPLY);
ZELMOR_STATUS_REPLY_EVENT(ZelmorStartSelfComReplyWxEvent, zelmorEVT_START_SELF_COM_REPLY);
ZELMOR_STATUS_REPLY_EVENT(ZelmorStopSelfComReplyWxEvent, zelmorEVT_STOP_SELF_COM_REPLY);
ZELMOR_STATUS_REPLY_EVENT(ZelmorContinueSelfComReplyWxEvent, zelmorEVT_CONTINUE_SELF_COM_REPLY);
ZELMOR_STATUS_REPLY_EVENT(ZelmorAckMultipumpErrorsReplyWxEvent, zelmorEVT_ACK_MULTIPUMP_ERRORS_REPLY);
ZELMOR_STATUS_REPLY_EVENT(ZelmorRequestDriveTypFlagsReplyWxEvent, zelmorEVT_REQUEST_DRIVE_TYP_FLAGS_REPLY);
ZELMOR_STATUS_REPLY_EVENT(ZelmorInitSimulationReplyWxEvent, zelmorEVT_INIT_SIMULATION_REPLY);
ZELMOR_STATUS_REPLY_EVENT(ZelmorResetSimulationReplyWxEvent, zelmorEVT_RESET_SIMULATION_REPLY);
ZELMOR_STATUS_REPLY_EVENT(ZelmorSendSetpointReplyWxEvent, zelmorEVT_SEND_SETPOINT_REPLY);
ZELMOR_STATUS_REPLY_EVENT(ZelmorSendRemoteOnOffReplyWxEvent, zelmorEVT_SEND_REMOTE_ON_OFF_REPLY);

// A value read: the value data (id the read was made for, or the whole
// group's id; the read's status; the data; the record kind).
class ZelmorValueWxEvent;
wxDECLARE_EVENT(zelmorEVT_VALUE, ZelmorValueWxEvent);
class ZelmorValueWxEvent : public wxCommandEvent {
 public:
  // The value data starts as a new block (status 1) with this status.
  explicit ZelmorValueWxEvent(SPF::ErrorCode status = SPF::kUndefinedError);
  wxEvent* Clone() const override { return new ZelmorValueWxEvent(*this); }

  // A complete read posts hundreds of these (some 2.4 KB each) in a burst,
  // and forwarding copies each once more: their memory is reused from a
  // small pool rather than taken from the heap (and fresh pages) each time.
  // Any thread may allocate and free them.
  static void* operator new(size_t size);
  static void operator delete(void* block, size_t size) noexcept;

  SPF::ValueData& GetValueData() { return value_; }
  const SPF::ValueData& GetValueData() const { return value_; }
  uint32_t GetId() const { return value_.GetId(); }
  SPF::ErrorCode GetStatus() const { return value_.GetStatus(); }

 private:
  SPF::ValueData value_;
};

// A write: the mode it was made with and the value data (the id of what was
// written, the status, and for record writes the record the drive answered).
class ZelmorParameterSetWxEvent;
wxDECLARE_EVENT(zelmorEVT_PARAMETER_SET, ZelmorParameterSetWxEvent);
class ZelmorParameterSetWxEvent : public wxCommandEvent {
 public:
  explicit ZelmorParameterSetWxEvent(SPF::ErrorCode status = SPF::kUndefinedError, uint32_t mode = 0);
  wxEvent* Clone() const override { return new ZelmorParameterSetWxEvent(*this); }

  uint32_t GetMode() const { return mode_; }
  void SetMode(uint32_t mode) { mode_ = mode; }
  SPF::ValueData& GetValueData() { return value_; }
  const SPF::ValueData& GetValueData() const { return value_; }
  uint32_t GetId() const { return value_.GetId(); }
  SPF::ErrorCode GetStatus() const { return value_.GetStatus(); }

 private:
  uint32_t mode_;
  SPF::ValueData value_;
};

// A command byte sent (table 3): the caller's reply tag passed through
// unchanged and the byte that was sent.
class ZelmorCommandReplyWxEvent;
wxDECLARE_EVENT(zelmorEVT_COMMAND_REPLY, ZelmorCommandReplyWxEvent);
class ZelmorCommandReplyWxEvent : public ZelmorStatusWxEvent {
 public:
  explicit ZelmorCommandReplyWxEvent(SPF::ErrorCode status = SPF::kUndefinedError, uint32_t tag = 0,
                                     uint8_t commandByte = 0)
      : ZelmorStatusWxEvent(zelmorEVT_COMMAND_REPLY, status), tag_(tag), commandByte_(commandByte) {}
  wxEvent* Clone() const override { return new ZelmorCommandReplyWxEvent(*this); }

  uint32_t GetTag() const { return tag_; }
  uint8_t GetCommandByte() const { return commandByte_; }

 private:
  uint32_t tag_;
  uint8_t commandByte_;
};

// One flash record written: its flash address.
class ZelmorWriteFlashRecordReplyWxEvent;
wxDECLARE_EVENT(zelmorEVT_WRITE_FLASH_RECORD_REPLY, ZelmorWriteFlashRecordReplyWxEvent);
class ZelmorWriteFlashRecordReplyWxEvent : public ZelmorStatusWxEvent {
 public:
  explicit ZelmorWriteFlashRecordReplyWxEvent(SPF::ErrorCode status = SPF::kUndefinedError, uint32_t address = 0)
      : ZelmorStatusWxEvent(zelmorEVT_WRITE_FLASH_RECORD_REPLY, status), address_(address) {}
  wxEvent* Clone() const override { return new ZelmorWriteFlashRecordReplyWxEvent(*this); }

  uint32_t GetAddress() const { return address_; }

 private:
  uint32_t address_;
};

// The PC-side oscilloscope command: kind 1 start, 2 stop, 0 any other mode.
class ZelmorOscilloscopeWxEvent;
wxDECLARE_EVENT(zelmorEVT_OSCILLOSCOPE, ZelmorOscilloscopeWxEvent);
class ZelmorOscilloscopeWxEvent : public ZelmorStatusWxEvent {
 public:
  explicit ZelmorOscilloscopeWxEvent(SPF::ErrorCode status = SPF::kUndefinedError, uint32_t kind = 0)
      : ZelmorStatusWxEvent(zelmorEVT_OSCILLOSCOPE, status), kind_(kind) {}
  wxEvent* Clone() const override { return new ZelmorOscilloscopeWxEvent(*this); }

  uint32_t GetKind() const { return kind_; }

 private:
  uint32_t kind_;
};

// Command texts for the main window: "add2sidebar(<id>)" and
// "<command>(<argument>)" as a qvxCommandEvent; nothing for a null handler.
void ZelmorPostAddToSidebar(wxEvtHandler* handler, int id);
void ZelmorPostCommandText(wxEvtHandler* handler, const wxString& command, const wxString& argument);
