#pragma once
// InverterComThread: the family-independent part of a drive's communication
// thread. The thread owns the drive's connection and is the only thread that
// talks to the drive; the main thread hands it work through the queues of
// qvx::DeviceComThread and gets the results back as posted events. This
// layer holds where replies go (the reply handler), the oscilloscope
// attachments and sampling state, and the device operations every family
// implements. The main family's thread is ZelmorComThread.
//
// Shared with the main thread: the queues, the wake-up event, the stop flag,
// the reply handler (changed and posted to under one lock) and the
// oscilloscope attachments (written by the owner before sampling starts).
// Everything else is used on the thread alone.
//
// The owner clears the reply handler, requests the stop and waits for the
// thread to end before it deletes the thread or anything the thread points to
// (the sample stores and notifiers); the destructors wait as a last guard.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include <wx/event.h>
#include <wx/object.h>
#include <wx/string.h>

#include "link/connection.h"
#include "link/threads/inverterscopenotifier.h"
#include "linktypes/spfdatatypes.h"
#include "qvx/threads/qvxdevicecomthread.h"

namespace qv {
class ScopeRawData;
}

class InverterComThread : public qvx::DeviceComThread, public wxObject {
 public:
  // The "never" of the next sample time.
  static constexpr uint64_t kNever = ~uint64_t{0};
  // Default sample period: 2 ms in 100-ns ticks.
  static constexpr uint64_t kDefaultSamplePeriod = 20000;

  InverterComThread();
  // Clears the reply handler and waits for the thread's end.
  ~InverterComThread() override;

  // The factory of the parameter transfer dialogs: a second-family thread
  // for a "serial.drivesupport" address when that family is registered and
  // has a free library copy, else a ZelmorComThread when a copy of the
  // protocol library is free; null otherwise. Not started; owned by the caller.
  static InverterComThread* Create(const wxString& address);

  // Device operations, after those of qvx::DeviceComThread.
  virtual SPF::ErrorCode Connect(const wxString& address) = 0;
  virtual Connection* GetConnection() = 0;
  virtual const Connection* GetConnection() const = 0;
  virtual wxString GetSerialNumber() = 0;
  virtual SPF::ErrorCode StartOscilloscope(uint32_t durationMs, uint32_t periodMs, bool endless, bool stateTrigger,
                                           bool inputTrigger) = 0;
  virtual SPF::ErrorCode StopOscilloscope() = 0;

  // Where replies of commands without a target handler go (not owned).
  // Returns the previous handler. Once it returns, a previous handler that
  // was replaced or cleared gets nothing more from this thread: no post to
  // it begins, and replies posted to it before are dropped when they come to
  // be handled. Setting the same handler again changes nothing.
  wxEvtHandler* SetReplyHandler(wxEvtHandler* handler);
  wxEvtHandler* GetReplyHandler() const;
  // Queues a copy of `event` to the reply handler, if there is one. It is
  // handled on the main thread only while that handler is still this
  // thread's reply handler (not replaced or cleared in between). While
  // replies are held (below) the copy waits with the others.
  void PostToReplyHandler(const wxEvent& event);
  // The same for an event made for the post, queued itself.
  void PostToReplyHandler(std::unique_ptr<wxEvent> event);

  // Oscilloscope attachments (not owned), written by the owning document
  // while no sampling runs.
  void SetScopeData(qv::ScopeRawData* data, InverterScopeEventNotifier* notifier);
  void SetInternalScopeData(qv::ScopeRawData* data, InverterInternalScopeEventNotifier* notifier);
  qv::ScopeRawData* GetScopeData() const { return scopeData_.load(std::memory_order_acquire); }
  InverterScopeEventNotifier* GetScopeNotifier() const { return scopeNotifier_.load(std::memory_order_acquire); }
  qv::ScopeRawData* GetInternalScopeData() const { return internalScopeData_.load(std::memory_order_acquire); }
  InverterInternalScopeEventNotifier* GetInternalScopeNotifier() const {
    return internalScopeNotifier_.load(std::memory_order_acquire);
  }

  // The sampling clock in 100-ns ticks: the monotonic clock, so that a change
  // of the wall clock neither stretches nor bursts a recording (the rows'
  // time stamps stay wall-clock times). Tests replace it.
  using Clock = std::function<uint64_t()>;
  void SetClock(Clock clock) { clock_ = std::move(clock); }
  uint64_t Now() const;

  // On the thread: waits `ms` milliseconds unless a stop is requested (a post
  // does not end it); false when a stop was requested.
  bool SleepUnlessStopped(uint32_t ms);

  // Sampling state (the communication thread's; read by tests of a stopped thread).
  bool IsScopeRunning() const { return scopeRunning_; }
  uint64_t GetNextSampleTime() const { return nextSampleTime_; }
  uint64_t GetSamplePeriod() const { return samplePeriod_; }
  uint64_t GetScopeEndTime() const { return endTime_; }

 protected:
  // Sampling starts now: the first sample is due at once, the recording ends
  // after the duration (never when endless).
  void BeginSampling(uint32_t durationMs, uint32_t periodMs, bool endless);
  // Sampling stops (next sample never) and the notifier hears OnStopped(0).
  void EndSampling();
  // A trigger fired at `now`: the recording goes on for a tenth of its
  // duration; both triggers are spent.
  void FireTrigger(uint64_t now);

  // On the thread, between fast reads of a queue: the replies posted from
  // now on wait and go to the reply handler together, in order, at the next
  // FlushReplies, so that the main thread is woken once for a run of them
  // rather than once for each while the thread goes on to the next read. A
  // change of the reply handler drops what waits for the old one (as it
  // would drop replies already posted to it).
  void HoldReplies();
  // Posts what waits as one event and stops holding.
  void FlushReplies();
  // When the first reply that waits was held (monotonic ns), 0 for none.
  int64_t FirstHeldReplyNs() const;

  // Sampling state, in 100-ns ticks of the thread's sampling clock.
  uint64_t nextSampleTime_ = kNever;
  uint64_t samplePeriod_ = kDefaultSamplePeriod;
  uint64_t duration_ = 0;
  uint64_t endTime_ = 0;
  uint64_t startTime_ = 0;
  bool scopeRunning_ = false;
  uint32_t timeoutCount_ = 0;
  bool stateTrigger_ = false;
  bool inputTrigger_ = false;
  uint32_t firstChannelWord_ = 0;

 private:
  Clock clock_;
  // The handler and the number of its binding; every SetReplyHandler starts
  // a new binding. The current number is shared with the queued replies,
  // which may outlive the thread.
  mutable std::mutex replyMutex_;
  wxEvtHandler* replyHandler_ = nullptr;
  uint64_t replyBinding_ = 0;
  std::shared_ptr<std::atomic<uint64_t>> currentBinding_ = std::make_shared<std::atomic<uint64_t>>(0);
  // Replies held for the current binding, and since when (under replyMutex_).
  bool holding_ = false;
  std::vector<std::shared_ptr<wxEvent>> held_;
  int64_t firstHeldNs_ = 0;
  // Queues the reply behind what is held, or holds it (under replyMutex_,
  // with a reply handler).
  void QueueReplyLocked(std::shared_ptr<wxEvent> reply);
  // Posts held_ (the caller holds replyMutex_); empties it.
  void PostHeldLocked();
  std::atomic<qv::ScopeRawData*> scopeData_{nullptr};
  std::atomic<InverterScopeEventNotifier*> scopeNotifier_{nullptr};
  std::atomic<qv::ScopeRawData*> internalScopeData_{nullptr};
  std::atomic<InverterInternalScopeEventNotifier*> internalScopeNotifier_{nullptr};

  wxDECLARE_ABSTRACT_CLASS(InverterComThread);
};

// Queues `event` (owned from now on) to `handler` from any thread by the
// event handler's own queueing, without a virtual call: safe while the
// handler's owner is inside its destructor (the object's class changes as
// each destructor begins), as long as the handler itself is not gone.
void QueueToHandler(wxEvtHandler* handler, wxEvent* event);

// The second device family builds on this layer, so the link cannot name its
// classes: it registers how its threads are made and connected, and the
// family-independent factory and request functions use that.
struct SecondFamilyLink {
  // The run-time class of the family's thread.
  const wxClassInfo* threadClass = nullptr;
  // A new thread when a copy of the family's library is free, else null.
  std::function<InverterComThread*()> createIfAvailable;
  std::function<qvx::CommandPtr(const wxString& address)> makeConnectCommand;
  std::function<qvx::CommandPtr()> makeDisconnectCommand;
  // The id a read of a program id is queued as (the family's device id).
  std::function<uint32_t(uint32_t id)> toReadRequestId;
};
// Replaces the registration (main thread, at start-up); an empty link unregisters.
void RegisterSecondFamily(const SecondFamilyLink& link);
const SecondFamilyLink& GetSecondFamily();
