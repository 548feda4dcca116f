/*
 * Translates parameter ids into what a drive is addressed with. An id holds its group in the upper
 * 16 bits and a decimal index in the lower: thousands are the set, hundreds the menu, the last two
 * digits the number. ToDeviceId folds an id onto the value or block that delivers it, and
 * SplitDeviceId breaks such an id into three numbers by drive kind. ToDriveWord turns a value into
 * the 16-bit word to write.
 */
#include "quendal/quendaleparametertemplates.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr uint32_t kGroupParameter = 2;
constexpr uint32_t kGroupInput = 3;
constexpr uint32_t kGroupInfo = 5;
constexpr uint32_t kGroupActualValue = 6;
constexpr uint32_t kGroupStatus = 7;
constexpr uint32_t kGroupOutput = 8;
constexpr uint32_t kMaxParameterIndex = 3999;

constexpr uint32_t kInfoBlockId = 0x50000;
constexpr uint32_t kStatusBlockId = 0x70058;
constexpr uint32_t kVariablesBlockId = 0x170000;
constexpr uint32_t kVariablesValueId = 0x70102;

uint32_t GroupOf(uint32_t id) { return id >> 16; }

// The index as the signed 16-bit number the rules take it as.
int32_t SignedIndex(uint32_t id) { return static_cast<int16_t>(id & 0xFFFF); }

}  // namespace

namespace Quendal {

IndexParts SplitIndex(uint32_t id) {
  const int32_t index = SignedIndex(id);
  IndexParts parts;
  // Index 1013 (0x603F5) gives number 13, menu 0, set 1. Indices from 0x8000 up count as negative
  // and give parts that are zero or negative.
  parts.number = index % 100;
  parts.menu = (index / 100) % 10;
  parts.set = index / 1000;
  return parts;
}

int GetDriveKind(uint32_t driveId) {
  // Bits 8 to 11 are ignored: 0x0302 is kind 2, while 0x1002 fails here and becomes kind 1.
  if ((driveId & 0xF0FF) == 0x0002) return 2;
  if ((driveId & 0xF000) == 0x1000) return 1;
  return 0;
}

// On false the outputs are untouched. They also keep their old contents, despite a true result,
// for groups other than 2 and 6.
bool SplitDeviceId(int kind, uint32_t deviceId, uint32_t& first, uint32_t& second, uint32_t& third) {
  if (kind == 2) {
    QuendalEParameterTemplates::SplitIdKind2(deviceId, first, second, third);
    return true;
  }
  if (kind == 1) {
    QuendalEParameterTemplates::SplitIdKind1(deviceId, first, second, third);
    return true;
  }
  return false;
}

bool ToDriveWord(double rawValue, uint16_t& word) {
  word = 0;
  const double rounded = std::floor(rawValue + 0.5);
  // The negated test also refuses NaN. The range joins signed and unsigned 16-bit numbers, so -1
  // and 65535 both become 0xFFFF.
  if (!(rounded >= -32768.0 && rounded <= 65535.0)) return false;
  word = static_cast<uint16_t>(static_cast<int32_t>(rounded) & 0xFFFF);
  return true;
}

}  // namespace Quendal

const std::vector<uint16_t> QuendalEParameterTemplates::PerSetActualValueNumbers = {13, 15, 16, 17, 18, 47};

uint32_t QuendalEParameterTemplates::MakeId(uint32_t group, uint16_t index) {
  // 0 means no id; CreateDefaultObject gives up on it.
  if (group == kGroupParameter) return index > kMaxParameterIndex ? 0 : (kGroupParameter << 16) + index;
  return (group << 16) + index;
}

bool QuendalEParameterTemplates::IsDriveKind2(uint32_t driveId) { return Quendal::GetDriveKind(driveId) == 2; }

bool QuendalEParameterTemplates::IsDriveKind1(uint32_t driveId) { return Quendal::GetDriveKind(driveId) == 1; }

uint32_t QuendalEParameterTemplates::ToDeviceId(uint32_t id) {
  const uint32_t group = GroupOf(id);
  const int32_t index = SignedIndex(id);
  switch (group) {
    case kGroupParameter:
      // Drops the set but keeps the menu: index 1030 (0x20406) becomes 30 (0x2001E), the word that
      // packs it.
      return (kGroupParameter << 16) + static_cast<uint32_t>(index % 1000);
    case kGroupInput:
    case kGroupOutput:
      return kStatusBlockId;
    case kGroupInfo:
      return kInfoBlockId;
    case kGroupActualValue: {
      const auto& numbers = PerSetActualValueNumbers;
      const int32_t number = Quendal::SplitIndex(id).number;
      // These numbers are read separately for each set, so the thousands must survive.
      if (std::find(numbers.begin(), numbers.end(), number) != numbers.end()) return id;
      return (kGroupActualValue << 16) + static_cast<uint32_t>(index % 1000);
    }
    case kGroupStatus:
      return id == kVariablesValueId ? kVariablesBlockId : kStatusBlockId;
    default:
      return id;
  }
}

void QuendalEParameterTemplates::SplitIdKind2(uint32_t deviceId, uint32_t& first, uint32_t& second,
                                                 uint32_t& third) {
  const Quendal::IndexParts parts = Quendal::SplitIndex(deviceId);
  if (GroupOf(deviceId) == kGroupParameter) {
    first = static_cast<uint32_t>(parts.number);
    second = 0;
    third = 0;
  } else if (GroupOf(deviceId) == kGroupActualValue) {
    first = 0;
    second = static_cast<uint32_t>(parts.number);
    third = static_cast<uint32_t>(parts.set);
  }
}

void QuendalEParameterTemplates::SplitIdKind1(uint32_t deviceId, uint32_t& first, uint32_t& second,
                                                 uint32_t& third) {
  const Quendal::IndexParts parts = Quendal::SplitIndex(deviceId);
  if (GroupOf(deviceId) == kGroupParameter) {
    first = static_cast<uint32_t>(parts.menu);
    second = static_cast<uint32_t>(parts.number);
    third = 0;
  } else if (GroupOf(deviceId) == kGroupActualValue) {
    first = 0;
    second = static_cast<uint32_t>(parts.number);
    third = static_cast<uint32_t>(parts.set);
  }
}

void QuendalEParameterTemplates::AddCyclicIds(std::vector<uint32_t>& ids) {
  // The three blocks, then actual value 13 and its copies for sets 1 to 4. Ids already in the list
  // are not looked for.
  for (uint32_t id : {0x50000u, 0x70058u, 0x170000u, 0x6000Du, 0x603F5u, 0x607DDu, 0x60BC5u, 0x60FADu}) {
    ids.push_back(id);
  }
}

void QuendalEParameterTemplates::RemoveId(std::vector<uint32_t>& ids, uint32_t id) {
  ids.erase(std::remove(ids.begin(), ids.end(), id), ids.end());
}
