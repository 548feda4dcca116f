/*
 * Defines the reply event types, the constructors of the two events that carry value data, and the
 * memory reuse behind value events. ZelmorValueWxEvent's operator delete puts freed blocks on a
 * mutex-guarded list and its operator new takes them off again, going to the heap when the list is
 * empty. The last functions wrap a command text in a qvxCommandEvent and post it to a handler.
 */
#include "link/threads/zelmorevents.h"

#include "qvx/threads/qvxevents.h"

#include <mutex>
#include <vector>

wxDEFINE_EVENT(zelmorEVT_CONNECT_INFO, ZelmorConnectInfoWxEvent);
wxDEFINE_EVENT(zelmorEVT_DISCONNECT_INFO, ZelmorDisconnectInfoWxEvent);
wxDEFINE_EVENT(zelmorEVT_ERROR_ACK_REPLY, ZelmorErrorAckReplyWxEvent);
wxDEFINE_EVENT(zelmorEVT_DELETE_ERROR_HISTORY_REPLY, ZelmorDeleteErrorHistoryReplyWxEvent);
wxDEFINE_EVENT(zelmorEVT_RESET_ETHERNETIP_PARAMETER_REPLY, ZelmorResetEthernetipParameterReplyWxEvent);
wxDEFINE_EVENT(zelmorEVT_SEND_TFTP_STATUS_REPLY, ZelmorSendTFTPStatusReplyWxEvent);
wxDEFINE_EVENT(zelmorEVT_SEND_TFTP_MD5_CHECKSUM_REPLY, ZelmorSendTFTPMD5ChecksumReplyWxEvent);
wxDEFINE_EVENT(zelmorEVT_SEND_LUT_DATA_REPLY, ZelmorSendLUTDataReplyWxEvent);
wxDEFINE_EVENT(zelmorEVT_SEND_PULS_MAP_DATA_REPLY, ZelmorSendPulsMapDataReplyWxEvent);
wxDEFINE_EVENT(zelmorEVT_START_SELF_COM_REPLY, ZelmorStartSelfComReplyWxEvent);
wxDEFINE_EVENT(zelmorEVT_STOP_SELF_COM_REPLY, ZelmorStopSelfComReplyWxEvent);
wxDEFINE_EVENT(zelmorEVT_CONTINUE_SELF_COM_REPLY, ZelmorContinueSelfComReplyWxEvent);
wxDEFINE_EVENT(zelmorEVT_ACK_MULTIPUMP_ERRORS_REPLY, ZelmorAckMultipumpErrorsReplyWxEvent);
wxDEFINE_EVENT(zelmorEVT_REQUEST_DRIVE_TYP_FLAGS_REPLY, ZelmorRequestDriveTypFlagsReplyWxEvent);
wxDEFINE_EVENT(zelmorEVT_INIT_SIMULATION_REPLY, ZelmorInitSimulationReplyWxEvent);
wxDEFINE_EVENT(zelmorEVT_RESET_SIMULATION_REPLY, ZelmorResetSimulationReplyWxEvent);
wxDEFINE_EVENT(zelmorEVT_SEND_SETPOINT_REPLY, ZelmorSendSetpointReplyWxEvent);
wxDEFINE_EVENT(zelmorEVT_SEND_REMOTE_ON_OFF_REPLY, ZelmorSendRemoteOnOffReplyWxEvent);
wxDEFINE_EVENT(zelmorEVT_VALUE, ZelmorValueWxEvent);
wxDEFINE_EVENT(zelmorEVT_PARAMETER_SET, ZelmorParameterSetWxEvent);
wxDEFINE_EVENT(zelmorEVT_COMMAND_REPLY, ZelmorCommandReplyWxEvent);
wxDEFINE_EVENT(zelmorEVT_WRITE_FLASH_RECORD_REPLY, ZelmorWriteFlashRecordReplyWxEvent);
wxDEFINE_EVENT(zelmorEVT_OSCILLOSCOPE, ZelmorOscilloscopeWxEvent);

// The status is kept inside the value data, not in a field of the event, so GetStatus and the data
// cannot disagree.
ZelmorValueWxEvent::ZelmorValueWxEvent(SPF::ErrorCode status) : wxCommandEvent(zelmorEVT_VALUE, 0) {
  value_.SetStatus(status);
}

namespace {

// Freed value events kept for reuse; more than the deepest burst of replies
// queued at once goes back to the heap.
struct ValueEventPool {
  // At some 2.4 KB an event, a full pool keeps about 770 KB, which stays with the pool until
  // events reuse it.
  static constexpr size_t kKept = 320;
  std::mutex mutex;
  std::vector<void*> blocks;
};

ValueEventPool& Pool() {
  // Never destroyed: events may still be freed while statics go.
  static ValueEventPool* pool = [] {
    auto* p = new ValueEventPool;
    // With the full capacity reserved up front, push_back in the noexcept operator delete never
    // has to allocate and so cannot throw.
    p->blocks.reserve(ValueEventPool::kKept);
    return p;
  }();
  return *pool;
}

// Under the address sanitizer every event is its own heap block, so a use
// after free is still found.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kPooled = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kPooled = false;
#else
constexpr bool kPooled = true;
#endif
#else
constexpr bool kPooled = true;
#endif

}  // namespace

// A derived class inherits this operator but asks for a larger size, so only exact matches use the
// pool. Pooled blocks come from the global operator new in the first place, so either path may
// release them.
void* ZelmorValueWxEvent::operator new(size_t size) {
  if (kPooled && size == sizeof(ZelmorValueWxEvent)) {
    ValueEventPool& pool = Pool();
    const std::lock_guard<std::mutex> lock(pool.mutex);
    if (!pool.blocks.empty()) {
      void* block = pool.blocks.back();
      pool.blocks.pop_back();
      return block;
    }
  }
  return ::operator new(size);
}

// The virtual destructor makes size that of the real object, so this test matches the one in
// operator new. With 320 blocks already kept, the next one goes to the heap, after the lock is
// released.
void ZelmorValueWxEvent::operator delete(void* block, size_t size) noexcept {
  if (block == nullptr) return;
  if (kPooled && size == sizeof(ZelmorValueWxEvent)) {
    ValueEventPool& pool = Pool();
    const std::lock_guard<std::mutex> lock(pool.mutex);
    if (pool.blocks.size() < ValueEventPool::kKept) {
      pool.blocks.push_back(block);
      return;
    }
  }
  ::operator delete(block);
}

ZelmorParameterSetWxEvent::ZelmorParameterSetWxEvent(SPF::ErrorCode status, uint32_t mode)
    : wxCommandEvent(zelmorEVT_PARAMETER_SET, 0), mode_(mode) {
  value_.SetStatus(status);
}

namespace {
// wxPostEvent queues a clone, so the local event may go out of scope on return.
void PostCommandText(wxEvtHandler* handler, const wxString& text) {
  if (handler == nullptr) return;
  qvxCommandEvent event(text);
  wxPostEvent(handler, event);
}
}  // namespace

void ZelmorPostAddToSidebar(wxEvtHandler* handler, int id) {
  PostCommandText(handler, FormatCommandText(wxT("add2sidebar"), id));
}

void ZelmorPostCommandText(wxEvtHandler* handler, const wxString& command, const wxString& argument) {
  PostCommandText(handler, FormatCommandText(command, argument));
}
