/*
 * Predicts how long reading an id takes, in ticks of 1/10000000 second, to tell whether the read
 * fits before a due time. Ids with a known answer size cost their wire time plus one shared
 * measured surplus; other ids keep a measured time of their own.
 */
#include "link/linetiming.h"

#include "linktypes/spfparameterids.h"
#include "spf/spfframe.h"
#include "spf/spfline.h"

namespace {

constexpr uint64_t kTicksPerSecond = 10000000;

}  // namespace

void LineTiming::SetBaudRate(int baudRate) {
  // Multiplying first keeps precision: at 9600 baud a bit lasts 1041.67 ticks, and dividing first
  // would drop the fraction.
  characterTicks_ = baudRate > 0 ? spfframe::kBitsPerCharacter * kTicksPerSecond / static_cast<uint64_t>(baudRate) : 0;
}

size_t LineTiming::ReadBytes(uint32_t id) {
  size_t answer = 0;
  switch (SPF::GetIdGroup(id)) {
    case 1:
      // Only this id reads the drive (table 88); the group's others read nothing.
      answer = id == 0x10002 ? 4 : 0;
      break;
    case 6:
    case 7:
      answer = 4;
      break;
    case 20:
      answer = 1;
      break;
    default:
      break;
  }
  return answer == 0 ? 0 : spfframe::FrameSize(0) + spfframe::FrameSize(answer);
}

size_t LineTiming::TableRequestBytes(size_t words) { return spfframe::FrameSize(0) + spfframe::FrameSize(4 * words); }

void LineTiming::ExchangeTook(size_t bytes, uint64_t ticks) {
  const uint64_t wire = WireTicks(bytes);
  // Clamped because the difference is unsigned: 900 - 1000 would wrap to a huge surplus.
  added_ = Keep(added_, ticks > wire ? ticks - wire : 0);
}

void LineTiming::ReadTook(uint32_t id, uint64_t ticks) {
  const size_t bytes = ReadBytes(id);
  if (bytes != 0) {
    ExchangeTook(bytes, ticks);
    return;
  }
  auto it = reads_.find(id);
  if (it == reads_.end()) {
    reads_.emplace(id, ticks);
  } else {
    it->second = Keep(it->second, ticks);
  }
}

uint64_t LineTiming::ReadTicks(uint32_t id) const {
  // Must come before the lookup, where an id never timed gives kUnknown and so never fits.
  if (SPF::GetIdGroup(id) == 1 && id != 0x10002) return 0;  // the program's own signals: no exchange
  const size_t bytes = ReadBytes(id);
  if (bytes != 0) return WireTicks(bytes) + added_;
  const auto it = reads_.find(id);
  return it != reads_.end() ? it->second : kUnknown;
}

bool LineTiming::ReadFits(uint32_t id, uint64_t now, uint64_t due) const {
  const uint64_t ticks = ReadTicks(id);
  // now <= due is tested first, since due - now would wrap once the due time has passed.
  return ticks != kUnknown && now <= due && ticks + kGuardTicks <= due - now;
}
