#pragma once
// SPF::ValueData: the block one value read (or record write) of the main
// family fills and its reply event carries to the main thread: a data area of
// 2344 bytes, the value id the data belongs to, the status of the request and
// the record kind (which of several answer lengths the drive gave).
//
// Layout of the data area by what was read (all values little-endian):
//   parameter and operator-panel records     the 60-byte record at 0
//   tables read as a 32-bit value or a byte  the value at 0
//   tables read as a float                   the float widened to a double
//                                            (8 bytes, IEEE 754) at 0
//   record tables (inputs, outputs, ...)     the answer at 0, the part a
//                                            shorter answer leaves zero
//   8-bit texts (PROFINET name, MAC)         zero-terminated at 0
//   lookup table                             32-byte header, then 2312 bytes
// A plain value: copying copies everything; no pointers inside.

#include <array>
#include <cstddef>
#include <cstdint>

#include "linktypes/spfdatatypes.h"

namespace SPF {

class ValueData {
 public:
  static constexpr size_t kDataSize = 2344;

  // A new block: Reset().
  ValueData() { Reset(); }

  // Data area zero (so its first word is 0), id 0, status 1, kind 0.
  void Reset();

  uint8_t* Data() { return data_.data(); }
  const uint8_t* Data() const { return data_.data(); }

  uint32_t GetId() const { return id_; }
  void SetId(uint32_t id) { id_ = id; }
  ErrorCode GetStatus() const { return status_; }
  void SetStatus(ErrorCode status) { status_ = status; }
  uint16_t GetKind() const { return kind_; }
  void SetKind(uint16_t kind) { kind_ = kind; }

  // Copies n bytes to data offset `offset`; false (nothing copied) when they
  // would pass the data area or there is no source.
  bool Store(const void* source, size_t n, size_t offset = 0);
  // Values at a data offset; the getters give 0 and the setters store nothing
  // (false) where the value would pass the data area.
  uint32_t GetU32(size_t offset) const;
  bool SetU32(size_t offset, uint32_t value);
  double GetDouble(size_t offset) const;
  bool SetDouble(size_t offset, double value);

  bool operator==(const ValueData& other) const;
  bool operator!=(const ValueData& other) const { return !(*this == other); }

 private:
  static bool Fits(size_t offset, size_t n) { return offset <= kDataSize && n <= kDataSize - offset; }

  std::array<uint8_t, kDataSize> data_;
  uint32_t id_ = 0;
  ErrorCode status_ = kUndefinedError;
  uint16_t kind_ = 0;
};

}  // namespace SPF
