#pragma once
// Reads queued ahead of the one a transfer step waits for, so that the
// communication thread goes from one answer straight to the next request
// instead of idling while each reply crosses to the dialog's event loop and
// the next request comes back. The step logic still sees one reply at a time,
// in list order:
// - the thread serves its id queue first in, first out, so replies come in
//   the order of the posts;
// - after a failed step the reads queued behind it turn stale: their replies
//   are dropped, and those entries are asked for again once the step has
//   gone on;
// - a request id is never queued while a read of it is awaited (the thread
//   keeps an id that already waits in its queue only once, which would merge
//   two replies into one), so a reply is told by its id: the step's own, a
//   stale one, or one that nothing awaits any more. The last kind comes from
//   a lost link: a read posted after the thread emptied its queue but before
//   its notice of the loss reached the dialog is answered, and so is the
//   same read posted again once the notice came.
// Only reads, which change nothing on the drive, are queued ahead. The depth
// covers a wake-up of the event loop of a few milliseconds over TCP (some
// 50 us a read); on a serial line a failed step costs the wire time of the
// stale reads. GUI-free.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>

class ReadAheadWindow {
 public:
  static constexpr size_t kDefaultDepth = 16;

  explicit ReadAheadWindow(size_t depth = kDefaultDepth) : depth_(depth == 0 ? 1 : depth) {}
  // Takes effect at the next Fill.
  void SetDepth(size_t depth) { depth_ = depth == 0 ? 1 : depth; }

  // Queues the reads of entries `next` .. `next` + depth - 1 (below `count`)
  // that are not queued yet, in order; stops at an entry whose request id is
  // awaited or whose post fails. `requestId(i)` is the id entry i's reply
  // carries, `post(i)` queues entry i. True when a reply is awaited
  // afterwards (entry `next`'s, or a stale one after which it is queued).
  bool Fill(size_t next, size_t count, const std::function<uint32_t(size_t)>& requestId,
            const std::function<bool(size_t)>& post);

  enum class Taken {
    kStep,     // the oldest queued entry's reply (or, with another id, in its
               // place): that entry leaves the window
    kStale,    // a read queued behind a failed step: dropped
    kSurplus,  // a reply nothing awaits (a second answer to a read asked for
               // twice): dropped, and the window is as it was
  };
  // A reply with request id `requestId` arrived.
  Taken TakeReply(uint32_t requestId);
  // The step failed: everything still queued turns stale.
  void DiscardQueued();
  // The thread dropped every queued read: no reply is awaited any more.
  void Forget();

  bool IsAwaiting() const { return !queued_.empty() || !stale_.empty(); }
  size_t QueuedCount() const { return queued_.size(); }
  size_t StaleCount() const { return stale_.size(); }

 private:
  struct Entry {
    size_t index;
    uint32_t requestId;
  };
  bool IsAwaited(uint32_t requestId) const;

  size_t depth_;
  std::deque<Entry> queued_;     // live reads, oldest first
  std::deque<uint32_t> stale_;   // request ids of reads whose replies are dropped
};
