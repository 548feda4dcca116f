#pragma once
// Reads queued ahead of the one a transfer step waits for, so that the
// communication thread goes from one answer straight to the next request
// instead of idling while each reply crosses to the dialog's event loop and
// the next request comes back. The step logic still sees one reply at a time,
// in list order: a reply is told by its request id, which names the one entry
// whose read of that id is awaited, and an answer for an entry ahead of the
// step waits until the step gets there. The order in which the thread serves
// its queue therefore does not matter. It does not always keep the order of
// the posts: a read posted after the thread emptied its queue on a lost link
// (before its notice reached the dialog) is still served when the reads are
// posted again, and a post merges into a read of the same id that still
// waits there.
// - a request id is never queued while a read of it is awaited (the thread
//   keeps an id that already waits in its queue only once, which would merge
//   two replies into one);
// - a reply nothing awaits (a second answer to a read asked for twice around
//   a lost link, or one for an entry the step has passed) is dropped;
// - a failed step asks for its entry again; the answers of the entries
//   behind it are kept.
// Only reads, which change nothing on the drive, are queued ahead. The depth
// covers a wake-up of the event loop of a few milliseconds over TCP (some
// 50 us a read). GUI-free: the caller keeps the answers themselves.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <unordered_map>

class ReadAheadWindow {
 public:
  static constexpr size_t kDefaultDepth = 16;

  explicit ReadAheadWindow(size_t depth = kDefaultDepth) : depth_(depth == 0 ? 1 : depth) {}
  // Takes effect at the next Fill.
  void SetDepth(size_t depth) { depth_ = depth == 0 ? 1 : depth; }

  // Queues the reads of entries `next` .. `next` + depth - 1 (below `count`)
  // that are neither awaited nor answered, in order; stops at an entry whose
  // request id is awaited for another entry or whose post fails. Entries
  // before `next` (the step passed them) are forgotten. `requestId(i)` is the
  // id entry i's reply carries, `post(i)` queues entry i. True when entry
  // `next` is awaited or answered afterwards, or waits to be queued until a
  // read of its id for another entry is answered (the caller fills again
  // after every reply that is not the step's).
  bool Fill(size_t next, size_t count, const std::function<uint32_t(size_t)>& requestId,
            const std::function<bool(size_t)>& post);

  // A reply with request id `requestId` arrived while the step is at entry
  // `next`: the entry it answers, which counts as answered until Consume;
  // nothing when no read of that id is awaited for an entry from `next` on
  // (the reply is to be dropped).
  std::optional<size_t> TakeReply(uint32_t requestId, size_t next);
  bool IsAnswered(size_t index) const { return answered_.count(index) != 0; }
  // The step took entry `index`'s answer; the next Fill asks for the entry
  // again unless the step has moved past it.
  void Consume(size_t index);
  // The thread dropped every queued read: each read awaited is asked for
  // again at the next Fill; the answers that came stay.
  void Forget();

  bool IsAwaiting() const { return !awaited_.empty(); }
  size_t AwaitedCount() const { return awaited_.size(); }
  size_t AnsweredCount() const { return answered_.size(); }

 private:
  // Drops what belongs to entries before `next`, except reads still awaited
  // (their replies are dropped as they come).
  void Pass(size_t next);

  size_t depth_;
  std::map<size_t, uint32_t> awaited_;           // entry: request id of its read on its way
  std::unordered_map<uint32_t, size_t> byId_;    // request id: the entry awaiting it
  std::set<size_t> answered_;                    // entries whose answer the caller holds
  std::set<size_t> again_;                       // entries before `frontier_` to be posted again
  size_t frontier_ = 0;                          // the first entry never posted
};
