/*
 * Gives bounds-checked access to a fixed data area in which numbers are stored little-endian
 * whatever the host. A reset block has status kUndefinedError, so it does not pass for a
 * successful read until a status is set.
 */
#include "link/spf/spfvaluedata.h"

#include <cstring>

namespace SPF {

void ValueData::Reset() {
  data_.fill(0);
  id_ = 0;
  status_ = kUndefinedError;
  kind_ = 0;
}

bool ValueData::Store(const void* source, size_t n, size_t offset) {
  if (source == nullptr || !Fits(offset, n)) return false;
  if (n > 0) std::memcpy(data_.data() + offset, source, n);
  return true;
}

uint32_t ValueData::GetU32(size_t offset) const { return Fits(offset, 4) ? GetLE32(data_.data() + offset) : 0; }

bool ValueData::SetU32(size_t offset, uint32_t value) {
  if (!Fits(offset, 4)) return false;
  PutLE32(data_.data() + offset, value);
  return true;
}

double ValueData::GetDouble(size_t offset) const {
  if (!Fits(offset, 8)) return 0.0;
  // The low word comes first: 1.0 is stored as the words 0 and 0x3FF00000. The bits are moved with
  // memcpy because the offset need not be aligned for a double.
  const uint64_t bits = uint64_t{GetLE32(data_.data() + offset)} | uint64_t{GetLE32(data_.data() + offset + 4)} << 32;
  double value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

bool ValueData::SetDouble(size_t offset, double value) {
  if (!Fits(offset, 8)) return false;
  uint64_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  PutLE32(data_.data() + offset, static_cast<uint32_t>(bits));
  PutLE32(data_.data() + offset + 4, static_cast<uint32_t>(bits >> 32));
  return true;
}

bool ValueData::operator==(const ValueData& other) const {
  return data_ == other.data_ && id_ == other.id_ && status_ == other.status_ && kind_ == other.kind_;
}

}  // namespace SPF
