#pragma once
// Events that a worker thread posts one after another at a high rate (the
// replies of reads queued ahead), handed to the GUI thread in batches.
// Queueing an event on a window wakes the GUI thread's event loop each time:
// a system call and a wake-up of another processor for the posting thread,
// and a loop pass for the GUI thread, which over a fast link cost about as
// much as the read itself. The inbox asks for a wake-up only for the first
// event after the GUI thread found it empty; while events keep coming the GUI
// thread takes them at its own pace, oldest first.
//
// Push from any thread; Take on one thread (the GUI thread).

#include <memory>
#include <mutex>
#include <vector>

#include <wx/event.h>

namespace qvx {

class EventInbox {
 public:
  using Events = std::vector<std::unique_ptr<wxEvent>>;

  // Keeps `event`; true when the taking thread is to be woken for it:
  // nothing was kept since it last found the inbox empty.
  bool Push(std::unique_ptr<wxEvent> event);
  // Everything kept, oldest first. When nothing is kept the inbox is idle:
  // the next Push asks for a wake-up again.
  Events Take();

 private:
  std::mutex mutex_;
  Events events_;
  bool awake_ = false;  // a wake-up was asked for and no Take came up empty since
};

}  // namespace qvx
