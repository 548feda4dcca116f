/*
 * Packs parameter values into the fixed-size byte blocks written to the drive. Each block is first
 * allocated at full size and zeroed, then the Put helpers write values at byte offsets. The lookup
 * table has areas that close up over missing ids, while the pulse map gives each id a fixed place.
 */
#include "parameters/transfers/transferblocks.h"

#include <cstring>

#include "linktypes/spfdatatypes.h"
#include "model/parameterkeys.h"
#include "model/parameterobject.h"

namespace {

namespace pkey = qvx::pkey;

// Lowest byte first whatever the host's byte order: 0x12345678 becomes 78 56 34 12. The vector
// must already reach offset + 4, as nothing here grows it.
void PutU32(std::vector<uint8_t>& bytes, size_t offset, uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes[offset + i] = static_cast<uint8_t>(value >> (8 * i));
}

void PutU16(std::vector<uint8_t>& bytes, size_t offset, uint32_t value) {
  bytes[offset] = static_cast<uint8_t>(value);
  bytes[offset + 1] = static_cast<uint8_t>(value >> 8);
}

void PutFloat(std::vector<uint8_t>& bytes, size_t offset, double value) {
  const float f = static_cast<float>(value);
  uint32_t bits = 0;
  // Copies the bit pattern instead of converting the number: 1.0 gives 0x3F800000.
  std::memcpy(&bits, &f, sizeof bits);
  PutU32(bytes, offset, bits);
}

uint32_t Value(const qvx::ParameterObjectVector& v, uint32_t id) { return v.GetULong(id, pkey::kValue, 0); }

// The unsigned values of the present ids first..last, packed from `offset`.
void PackUnsigned(const qvx::ParameterObjectVector& v, std::vector<uint8_t>& table, size_t offset, uint32_t first,
                  uint32_t last) {
  for (uint32_t id = first; id <= last; ++id) {
    // A missing id does not advance the offset, so later values move up: without 0x190066, the
    // value of 0x190067 lands 4 bytes after that of 0x190065.
    if (!v.HasObject(id)) continue;
    PutU32(table, offset, Value(v, id));
    offset += 4;
  }
}

}  // namespace

bool BuildLookupTableBlock(const qvx::ParameterObjectVector& v, LookupTableBlock* block) {
  std::vector<uint32_t> floats;
  for (uint32_t id = 0x190000; id <= 0x19004E; ++id) {
    // Low parts 0, 10, up to 70 are left out, which leaves 71 of the 79 ids.
    if ((id & 0xFFFF) % 10 != 0 && v.HasObject(id)) floats.push_back(id);
  }
  // Checked before the block is touched; a 65th float would run into the area at 264.
  if (floats.size() > kLookupTableFloatPlaces) return false;

  block->header.assign(kLookupTableHeaderSize, 0);
  PutU32(block->header, 0, Value(v, 0x180001));
  PutU16(block->header, 4, Value(v, 0x180002));
  PutU16(block->header, 6, Value(v, 0x180003));
  PutU32(block->header, 8, Value(v, 0x180004));
  PutU32(block->header, 12, Value(v, 0x180005));
  SPF::CopyTextToField(v.GetString(0x180006, pkey::kValue, wxString()), block->header.data() + 16, 16);

  block->table.assign(kLookupTableSize, 0);
  PutFloat(block->table, 0, v.GetDouble(0x190051, pkey::kValue, 0));
  PutFloat(block->table, 4, v.GetDouble(0x190052, pkey::kValue, 0));
  size_t offset = 8;
  for (uint32_t id : floats) {
    PutFloat(block->table, offset, v.GetDouble(id, pkey::kValue, 0));
    offset += 4;
  }
  // The areas meet exactly: 8 + 64 * 4 = 264, 256 ids take it to 1288, and 256 more to 2312, the
  // table's end.
  PackUnsigned(v, block->table, 264, 0x190065, 0x190164);
  PackUnsigned(v, block->table, 1288, 0x190191, 0x190290);
  return true;
}

std::vector<uint8_t> BuildPulseMapBlock(const qvx::ParameterObjectVector& v) {
  std::vector<uint8_t> block(kPulseMapSize, 0);
  // The last round, i = 556, writes 0x1C022D at byte 2224.
  for (uint32_t i = 0; i < kPulseMapSize / 4; ++i) PutU32(block, 4 * i, Value(v, 0x1C0001 + i));
  return block;
}
