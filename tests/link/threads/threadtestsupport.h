#pragma once
// Helpers of the command and reply tests: a handler that keeps a copy of
// every reply it is given, a communication thread (never started) that hands
// its posted commands to the test, and a drive behind a scripted protocol
// library, connected and quiet, with both handlers in place.

#include <wx/app.h>
#include <wx/event.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "link/threads/zelmorcomthread.h"
#include "link/threads/zelmorevents.h"
#include "qvx/threads/qvxevents.h"
#include "../spf/scriptedlibrary.h"

namespace threadtest {

// Delivers on the main thread what was posted (to handlers and the router).
inline void Pump() { wxAppConsole::GetInstance()->ProcessPendingEvents(); }

class Recorder : public wxEvtHandler {
 public:
  Recorder() {
    Take(zelmorEVT_CONNECT_INFO);
    Take(zelmorEVT_DISCONNECT_INFO);
    Take(zelmorEVT_ERROR_ACK_REPLY);
    Take(zelmorEVT_DELETE_ERROR_HISTORY_REPLY);
    Take(zelmorEVT_RESET_ETHERNETIP_PARAMETER_REPLY);
    Take(zelmorEVT_SEND_TFTP_STATUS_REPLY);
    Take(zelmorEVT_SEND_TFTP_MD5_CHECKSUM_REPLY);
    Take(zelmorEVT_SEND_LUT_DATA_REPLY);
    Take(zelmorEVT_SEND_PULS_MAP_DATA_REPLY);
    Take(zelmorEVT_START_SELF_COM_REPLY);
    Take(zelmorEVT_STOP_SELF_COM_REPLY);
    Take(zelmorEVT_CONTINUE_SELF_COM_REPLY);
    Take(zelmorEVT_ACK_MULTIPUMP_ERRORS_REPLY);
    Take(zelmorEVT_REQUEST_DRIVE_TYP_FLAGS_REPLY);
    Take(zelmorEVT_INIT_SIMULATION_REPLY);
    Take(zelmorEVT_RESET_SIMULATION_REPLY);
    Take(zelmorEVT_SEND_SETPOINT_REPLY);
    Take(zelmorEVT_SEND_REMOTE_ON_OFF_REPLY);
    Take(zelmorEVT_VALUE);
    Take(zelmorEVT_PARAMETER_SET);
    Take(zelmorEVT_COMMAND_REPLY);
    Take(zelmorEVT_WRITE_FLASH_RECORD_REPLY);
    Take(zelmorEVT_OSCILLOSCOPE);
    Take(qvxEVT_COMMAND);
  }

  // The replies in arrival order.
  std::vector<std::unique_ptr<wxEvent>> events;

  // The i-th reply as its class; null when it is another (or missing).
  template <class Event>
  const Event* As(size_t i) const {
    return i < events.size() ? dynamic_cast<const Event*>(events[i].get()) : nullptr;
  }

 private:
  template <class Event>
  void Take(const wxEventTypeTag<Event>& type) {
    Bind(type, [this](Event& event) { events.emplace_back(event.Clone()); });
  }
};

// The status every reply carries, whatever its class; 0xFFFFFFFF for none.
inline SPF::ErrorCode StatusOf(const wxEvent& event) {
  if (auto* e = dynamic_cast<const ZelmorStatusWxEvent*>(&event)) return e->GetStatus();
  if (auto* e = dynamic_cast<const ZelmorValueWxEvent*>(&event)) return e->GetStatus();
  if (auto* e = dynamic_cast<const ZelmorParameterSetWxEvent*>(&event)) return e->GetStatus();
  return 0xFFFFFFFF;
}

// Keeps what is posted to it instead of queuing it; value posts are
// recorded and then queued as usual.
class CapturingThread : public ZelmorComThread {
 public:
  explicit CapturingThread(SPF::Connection::LibraryFactory factory) : ZelmorComThread(std::move(factory)) {}
  using ZelmorComThread::FlushReplies;
  using ZelmorComThread::HoldReplies;

  bool PostCommand(qvx::CommandPtr& command, uint32_t lockTimeoutMs) override {
    timeouts.push_back(lockTimeoutMs);
    if (refuse || !command) return false;
    posted.push_back(std::move(command));
    return true;
  }
  bool PostValue(uint32_t value, int32_t queue, uint32_t lockTimeoutMs) override {
    values.push_back({value, queue});
    timeouts.push_back(lockTimeoutMs);
    return ZelmorComThread::PostValue(value, queue, lockTimeoutMs);
  }
  bool PostValues(const std::vector<uint32_t>& ids, int32_t queue, uint32_t lockTimeoutMs) override {
    valueLists.push_back({ids, queue});
    return ZelmorComThread::PostValues(ids, queue, lockTimeoutMs);
  }

  struct PostedValue {
    uint32_t value;
    int32_t queue;
  };
  struct PostedList {
    std::vector<uint32_t> ids;
    int32_t queue;
  };
  std::vector<qvx::CommandPtr> posted;
  std::vector<PostedValue> values;
  std::vector<PostedList> valueLists;
  std::vector<uint32_t> timeouts;
  bool refuse = false;  // PostCommand fails as on a lock time-out
};

// A drive of the board type and firmware (BCD word), connected on COM3, with
// the call log emptied, replies going to `replies`.
struct Drive {
  explicit Drive(uint8_t board = SPF::kBoardRSS, uint16_t firmware = 0x0152) : thread(spftest::ScriptedFactory(&library)) {
    spftest::Bytes features(64, 0);
    features[0] = 0x03;  // the flags are valid
    spftest::AddDrive(*library, board, firmware, features);
    SPF::Connection& connection = thread.GetSpfConnection();
    connection.SetWaitFunction([](uint32_t) { return true; });
    connected = connection.SetPortAndConnect(DevicePort(wxT("serial.spf:COM3")));
    connection.SetConnectionChanged(false);
    library->calls.clear();
    thread.SetReplyHandler(&replies);
  }
  ~Drive() { thread.SetReplyHandler(nullptr); }
  Drive(const Drive&) = delete;
  Drive& operator=(const Drive&) = delete;

  // Runs the command posted last on the thread object, deletes it as the
  // thread does, and delivers the replies; the command's result.
  SPF::ErrorCode RunPosted() {
    if (thread.posted.empty()) return 0xFFFFFFFF;
    qvx::CommandPtr command = std::move(thread.posted.back());
    thread.posted.pop_back();
    command->Execute(&thread);
    const SPF::ErrorCode result = static_cast<InverterCommandProcessor&>(*command).GetResult();
    command.reset();
    Pump();
    return result;
  }

  Recorder replies;  // the thread's reply handler
  Recorder target;   // a command's own target
  spftest::ScriptedLibrary* library = nullptr;
  CapturingThread thread;
  SPF::ErrorCode connected = 0xFFFFFFFF;
};

}  // namespace threadtest
