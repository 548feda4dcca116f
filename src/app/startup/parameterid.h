#pragma once
// Parameter ids are unsigned 32-bit values: the group in the upper 16 bits,
// the index in the lower 16. Group 2 holds the drive's parameters, group 16
// their second value set.

#include <cstdint>

// (group << 16) + the low 16 bits of the index.
constexpr uint32_t MakeParameterId(uint32_t group, uint32_t index) { return (group << 16) + (index & 0xFFFFu); }

// The id with its group replaced by `toGroup` when its group is `fromGroup`;
// any other id unchanged.
constexpr uint32_t ChangeParameterIdType(uint32_t id, uint32_t fromGroup, uint32_t toGroup) {
  return (id >> 16) == fromGroup ? MakeParameterId(toGroup, id) : id;
}

// An id of group 16 (second value set) as the id of group 2 with its index.
constexpr uint32_t ChangeParameterIdType16To2(uint32_t id) { return ChangeParameterIdType(id, 16, 2); }
