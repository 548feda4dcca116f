/*
 * Computes a 16-bit CRC bytewise from a 256-entry table built at compile time.
 */
#include "qv/bytes/crc16.h"

#include <array>

namespace qv {

namespace {

// One table step per byte instead of eight shifts.
constexpr std::array<uint16_t, 256> MakeCrcTable() {
  std::array<uint16_t, 256> table{};
  for (unsigned i = 0; i < 256; ++i) {
    uint16_t crc = static_cast<uint16_t>(i);
    for (int bit = 0; bit < 8; ++bit) {
      crc = (crc & 1) ? static_cast<uint16_t>((crc >> 1) ^ 0xA001) : static_cast<uint16_t>(crc >> 1);
    }
    table[i] = crc;
  }
  return table;
}

constexpr std::array<uint16_t, 256> kCrcTable = MakeCrcTable();

}  // namespace

uint16_t Crc16Arc(const void* data, size_t size, uint16_t crc) {
  const auto* p = static_cast<const uint8_t*>(data);
  for (size_t i = 0; i < size; ++i) {
    // The low byte of crc, XORed with the input, picks the entry; the high byte moves down. From
    // crc 0, byte 0x01 gives kCrcTable[1], 0xC0C1.
    crc = static_cast<uint16_t>((crc >> 8) ^ kCrcTable[(crc ^ p[i]) & 0xFF]);
  }
  return crc;
}

}  // namespace qv
