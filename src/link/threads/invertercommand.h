#pragma once
// The base of every device operation queued on a communication thread, and
// the one way its replies leave it.
//
// A command carries its operation's arguments, runs once on the thread and
// posts its reply events: to its own target handler when the caller gave
// one, else to the thread's reply handler (the owning document), else
// nowhere. A target handler is a window or dialog of the main thread that may
// be destroyed while its command still waits or runs, so the command never
// touches it: replies for a target travel through the reply router, which on
// the main thread hands them on only while the target still exists.

#include <cstdint>
#include <memory>

#include <wx/event.h>

#include "linktypes/spfdatatypes.h"
#include "qvx/threads/qvxcommandqueue.h"

class InverterComThread;
class ZelmorComThread;

class InverterCommandProcessor : public qvx::ThreadCommandProcessor {
 public:
  // `target`: where this command's replies go (not owned); null sends them to
  // the thread's reply handler. Main thread, as every request function.
  explicit InverterCommandProcessor(wxEvtHandler* target = nullptr);
  ~InverterCommandProcessor() override;

  wxEvtHandler* GetTargetHandler() const { return target_; }
  // The status of the last run.
  SPF::ErrorCode GetResult() const { return result_; }

  // Posts a copy of the event to the target handler; without one to the
  // reply handler of the thread; when that is null too (or there is no
  // thread) the event is dropped.
  void PostReply(InverterComThread* thread, const wxEvent& event) const;
  // The same for an event made for the post: it is queued itself, not a copy.
  void PostReply(InverterComThread* thread, std::unique_ptr<wxEvent> event) const;

 protected:
  void SetResult(SPF::ErrorCode result) { result_ = result; }

 private:
  wxEvtHandler* target_;
  uint32_t ticket_ = 0;  // the target's registration with the reply router
  SPF::ErrorCode result_ = SPF::kUndefinedError;
};

// Base of the main family's commands: Execute runs DoExecute on a
// ZelmorComThread and keeps its status as the result.
class ZelmorCommandProcessor : public InverterCommandProcessor {
 public:
  using InverterCommandProcessor::InverterCommandProcessor;

  // result = DoExecute(thread) for a ZelmorComThread, else 1.
  void Execute(qvx::DeviceComThread* thread) override;

  // The operation; here 1.
  virtual SPF::ErrorCode DoExecute(ZelmorComThread* thread);
};

// Hands replies for target handlers to the main thread and on to the target
// while it exists. Targets are registered on the main thread (by the command's
// constructor); replies and releases may come from any thread and are
// queued; the router forwards them in order on the main thread.
namespace ReplyRouter {
// A ticket for the target (0 for null).
uint32_t Register(wxEvtHandler* target);
// Queues a copy of the event for the ticket's target.
void Post(uint32_t ticket, const wxEvent& event);
// Queues the event itself.
void Post(uint32_t ticket, std::unique_ptr<wxEvent> event);
// Queued after the ticket's replies: the registration ends.
void Release(uint32_t ticket);
// Main thread: the number of registrations still open (tests).
size_t GetOpenCount();
}  // namespace ReplyRouter
