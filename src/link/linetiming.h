#pragma once
// How long exchanges with a drive take on its line, so that the
// communication thread starts a read between two oscilloscope samples only
// when the read ends before the next sample is due. An exchange takes the
// wire time of its request and answer frames at the line's speed (ten bits a
// character; none on links whose speed is no limit, such as TCP) plus what
// the drive and the system add. The thread reports the time each exchange
// took; the addition kept is the largest one lately seen, shrinking by a
// sixteenth with every later exchange, so that one slow answer narrows the
// gaps only for a while. A read whose size is not fixed by its id (records,
// texts) is estimated from its own last durations, kept the same way, and
// is not started at all between samples before it has been read once.
//
// Times are 100-ns ticks of the thread's sampling clock. Thread-confined.

#include <cstddef>
#include <cstdint>
#include <unordered_map>

class LineTiming {
 public:
  // No estimate: the read is not known to fit anywhere.
  static constexpr uint64_t kUnknown = ~uint64_t{0};
  // Room left between the end of a read and the sample after it.
  static constexpr uint64_t kGuardTicks = 5000;  // 0.5 ms

  // The line's speed in baud; 0 for a link whose speed is no limit.
  void SetBaudRate(int baudRate);
  uint64_t GetCharacterTicks() const { return characterTicks_; }

  // Bytes of request and answer frames of a read of `id`, 0 where the size
  // is not fixed by the id: a 4-byte table (groups 1, 6 and 7) or a byte
  // (group 20), asked for without request bytes.
  static size_t ReadBytes(uint32_t id);
  // Bytes of a table request without request bytes answered by `words`
  // 32-bit words (an oscilloscope sample).
  static size_t TableRequestBytes(size_t words);
  uint64_t WireTicks(size_t bytes) const { return static_cast<uint64_t>(bytes) * characterTicks_; }

  // An exchange of `bytes` took `ticks`.
  void ExchangeTook(size_t bytes, uint64_t ticks);
  // A read of `id` took `ticks`.
  void ReadTook(uint32_t id, uint64_t ticks);
  // The time a read of `id` is expected to take; kUnknown without a basis.
  uint64_t ReadTicks(uint32_t id) const;
  // A read of `id` started at `now` ends, with the guard, no later than `due`.
  bool ReadFits(uint32_t id, uint64_t now, uint64_t due) const;

  uint64_t GetAddedTicks() const { return added_; }

 private:
  // A decaying maximum: the new value, or the old one less a sixteenth.
  static uint64_t Keep(uint64_t old, uint64_t seen) { return seen >= old - old / 16 ? seen : old - old / 16; }

  uint64_t characterTicks_ = 0;
  uint64_t added_ = 0;
  std::unordered_map<uint32_t, uint64_t> reads_;
};
