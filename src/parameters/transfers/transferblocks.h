#pragma once
// The bulk blocks written to main-family drives, built from the "value"
// properties of a parameter vector: the lookup table (a 32-byte header and a
// 2312-byte table) and the pulse map (2228 bytes). Integers and floats are
// little-endian; a missing object leaves zero, or in the packed areas takes
// no place.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace qvx {
class ParameterObjectVector;
}

constexpr size_t kLookupTableHeaderSize = 32;
constexpr size_t kLookupTableSize = 2312;
constexpr size_t kPulseMapSize = 2228;
// Places of the packed float area of the table (offset 8, 256 bytes).
constexpr size_t kLookupTableFloatPlaces = 64;

struct LookupTableBlock {
  std::vector<uint8_t> header;  // kLookupTableHeaderSize bytes
  std::vector<uint8_t> table;   // kLookupTableSize bytes
};

// False, and nothing built, when the vector holds more floats for the packed
// area than it has places (71 ids could be present; 64 fit).
bool BuildLookupTableBlock(const qvx::ParameterObjectVector& vector, LookupTableBlock* block);
// The values of 0x1C0001 to 0x1C022D (557 of them) in id order.
std::vector<uint8_t> BuildPulseMapBlock(const qvx::ParameterObjectVector& vector);
