#pragma once
// CRC-16/ARC, the checksum of the drive's framing and of the records in its
// memory pages: reflected polynomial 0xA001, start value 0, no final XOR
// ("123456789" gives 0xBB3D).

#include <cstddef>
#include <cstdint>

namespace qv {

// The CRC of `size` bytes. Pass the result of an earlier call as `crc` to
// continue over more bytes; a null `data` with size 0 returns `crc`.
uint16_t Crc16Arc(const void* data, size_t size, uint16_t crc = 0);

}  // namespace qv
