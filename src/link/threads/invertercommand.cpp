#include "link/threads/invertercommand.h"

#include <map>
#include <memory>

#include <wx/weakref.h>

#include "link/threads/invertercomthread.h"
#include "link/threads/zelmorcomthread.h"

// --- Reply router ------------------------------------------------------------------------
//
// The router owns one event handler of its own for the whole process. A reply
// for a target is queued to it (wxEvtHandler::QueueEvent, safe from any
// thread) wrapped in a routing event with the target's ticket; so is the end
// of a registration. The main thread processes the router's queue in order:
// a reply goes on to its target (ProcessEvent) while the weak reference to the
// target is alive, and is dropped once the target has been destroyed; a
// release then removes the registration. The registrations are touched on
// the main thread only, so they need no lock.

namespace {

// A reply for a ticket's target, or (without a reply) the end of the ticket.
class RoutedReplyEvent : public wxEvent {
 public:
  RoutedReplyEvent(wxEventType type, uint32_t ticket, wxEvent* reply) : wxEvent(0, type), ticket_(ticket), reply_(reply) {}
  wxEvent* Clone() const override {
    return new RoutedReplyEvent(GetEventType(), ticket_, reply_ ? reply_->Clone() : nullptr);
  }

  uint32_t GetTicket() const { return ticket_; }
  wxEvent* GetReply() const { return reply_.get(); }

 private:
  uint32_t ticket_;
  std::unique_ptr<wxEvent> reply_;
};

wxDEFINE_EVENT(kRoutedReplyEvent, RoutedReplyEvent);

class Router : public wxEvtHandler {
 public:
  Router() { Bind(kRoutedReplyEvent, &Router::OnRouted, this); }

  // Main thread.
  uint32_t Register(wxEvtHandler* target) {
    // 0 stands for "no target"; a wrapped counter skips tickets still open.
    do {
      ++lastTicket_;
    } while (lastTicket_ == 0 || targets_.count(lastTicket_) != 0);
    targets_.emplace(lastTicket_, wxWeakRef<wxEvtHandler>(target));
    return lastTicket_;
  }
  size_t GetOpenCount() const { return targets_.size(); }

  // Any thread.
  void Queue(uint32_t ticket, wxEvent* reply) { QueueEvent(new RoutedReplyEvent(kRoutedReplyEvent, ticket, reply)); }

 private:
  void OnRouted(RoutedReplyEvent& event) {
    const auto it = targets_.find(event.GetTicket());
    if (it == targets_.end()) return;
    if (event.GetReply() == nullptr) {
      targets_.erase(it);
      return;
    }
    wxEvtHandler* target = it->second.get();
    if (target != nullptr) target->ProcessEvent(*event.GetReply());
  }

  uint32_t lastTicket_ = 0;
  std::map<uint32_t, wxWeakRef<wxEvtHandler>> targets_;
};

Router& TheRouter() {
  static Router router;
  return router;
}

}  // namespace

namespace ReplyRouter {

uint32_t Register(wxEvtHandler* target) { return target != nullptr ? TheRouter().Register(target) : 0; }

void Post(uint32_t ticket, const wxEvent& event) {
  if (ticket != 0) TheRouter().Queue(ticket, event.Clone());
}

void Post(uint32_t ticket, std::unique_ptr<wxEvent> event) {
  if (ticket != 0 && event) TheRouter().Queue(ticket, event.release());
}

void Release(uint32_t ticket) {
  if (ticket != 0) TheRouter().Queue(ticket, nullptr);
}

size_t GetOpenCount() { return TheRouter().GetOpenCount(); }

}  // namespace ReplyRouter

// --- Commands ----------------------------------------------------------------------------

InverterCommandProcessor::InverterCommandProcessor(wxEvtHandler* target)
    : target_(target), ticket_(ReplyRouter::Register(target)) {}

InverterCommandProcessor::~InverterCommandProcessor() {
  // Queued behind every reply this command posted, so those still reach the target.
  ReplyRouter::Release(ticket_);
  target_ = nullptr;
}

void InverterCommandProcessor::PostReply(InverterComThread* thread, const wxEvent& event) const {
  if (ticket_ != 0) {
    ReplyRouter::Post(ticket_, event);
    return;
  }
  if (thread != nullptr) thread->PostToReplyHandler(event);
}

void InverterCommandProcessor::PostReply(InverterComThread* thread, std::unique_ptr<wxEvent> event) const {
  if (ticket_ != 0) {
    ReplyRouter::Post(ticket_, std::move(event));
    return;
  }
  if (thread != nullptr) thread->PostToReplyHandler(std::move(event));
}

void ZelmorCommandProcessor::Execute(qvx::DeviceComThread* thread) {
  auto* const zelmor = dynamic_cast<ZelmorComThread*>(thread);
  SetResult(zelmor != nullptr ? DoExecute(zelmor) : SPF::kUndefinedError);
}

SPF::ErrorCode ZelmorCommandProcessor::DoExecute(ZelmorComThread* /*thread*/) { return SPF::kUndefinedError; }
