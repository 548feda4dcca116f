#pragma once
// Little-endian fields of byte records (the drives' tables and records, the
// oscilloscope's device-side records). The caller guarantees 2 or 4 readable
// (writable) bytes at p; floats are IEEE 754 single precision.

#include <cstdint>
#include <cstring>

namespace qv {

inline uint16_t GetLE16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

inline uint32_t GetLE32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
         (static_cast<uint32_t>(p[3]) << 24);
}

inline float GetFloatLE(const uint8_t* p) {
  const uint32_t bits = GetLE32(p);
  float value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

inline void PutLE16(uint8_t* p, uint16_t value) {
  p[0] = static_cast<uint8_t>(value);
  p[1] = static_cast<uint8_t>(value >> 8);
}

inline void PutLE32(uint8_t* p, uint32_t value) {
  p[0] = static_cast<uint8_t>(value);
  p[1] = static_cast<uint8_t>(value >> 8);
  p[2] = static_cast<uint8_t>(value >> 16);
  p[3] = static_cast<uint8_t>(value >> 24);
}

inline void PutFloatLE(uint8_t* p, float value) {
  uint32_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  PutLE32(p, bits);
}

}  // namespace qv
