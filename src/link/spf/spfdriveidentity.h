#pragma once
// What connecting learns of a drive of the main family, as plain data: the
// presence sets and one copy of the fields that tell one drive from another.
// SPF::Connection keeps them; a connect's reply event carries one copy.

#include <array>
#include <bitset>
#include <cstddef>
#include <cstdint>

#include "linktypes/spfdatatypes.h"

namespace SPF {

// A presence set or the flags of the capability block: item n is bit n.
constexpr size_t kPresenceSetSize = 200;
using PresenceSet = std::bitset<kPresenceSetSize>;
// The four presence sets A, B, C, D (tables 199 and 200).
using PresenceSets = std::array<PresenceSet, 4>;

// BcdVersionToInt of the first word of identification 89.
inline uint32_t FirmwareVersionOf(const Identification89& versions) {
  return BcdVersionToInt(versions.GetWord(Identification89::kFirmwareVersionOffset));
}

// What connecting learnt of a drive, as one copy (Connection::GetDriveIdentity).
struct DriveIdentity {
  Identification2 identification2;
  Identification89 identification89;
  FeatureFlags features{};
  uint32_t table179 = 0;
  PresenceSets presence;

  uint8_t GetBoardType() const { return identification2.GetBoardType(); }
  uint32_t GetFirmwareVersion() const { return FirmwareVersionOf(identification89); }
};

}  // namespace SPF
