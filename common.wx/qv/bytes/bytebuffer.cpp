/*
 * Holds a growable run of bytes in one malloc block that the object owns, and offers copying,
 * appending, cutting and summing on it. Three fields describe the state: the block, its capacity
 * and the length in use, which stays between 0 and the capacity. An object without a block has
 * both numbers at 0. Constructors, copy assignment and Reserve get their block through Reallocate,
 * while Append allocates its own because its source may lie inside the old block. Pointers into
 * the block go stale whenever it is replaced or freed.
 */
#include "qv/bytes/bytebuffer.h"

#include <cstdlib>
#include <cstring>
#include <limits>
#include <utility>

namespace qv {

namespace {

constexpr int32_t kGrowthStep = 128;
constexpr int32_t kMinSubBufferCapacity = 128;

// Length of an 8-bit text, 0 for null or for a text beyond the 32-bit limit.
int32_t TextSize(const char* text) {
  // A length of 0 makes the callers add nothing, so null and oversized texts need no check there.
  if (text == nullptr) return 0;
  const size_t size = std::strlen(text);
  return size <= static_cast<size_t>(std::numeric_limits<int32_t>::max())
             ? static_cast<int32_t>(size)
             : 0;
}

}  // namespace

ByteBuffer::ByteBuffer(int32_t capacity) {
  if (capacity > 0) Reallocate(capacity, 0);
}

ByteBuffer::ByteBuffer(const char* text) : ByteBuffer(text, TextSize(text)) {}

ByteBuffer::ByteBuffer(const void* bytes, int32_t size) {
  if (bytes == nullptr || size < 1) return;
  if (Reallocate(size, 0)) {
    std::memcpy(data_, bytes, static_cast<size_t>(size));
    length_ = size;
  }
}

ByteBuffer::ByteBuffer(const ByteBuffer& other) {
  // Takes over the source's capacity, not just its length, so the copy has the same room to grow.
  if (other.capacity_ > 0 && Reallocate(other.capacity_, 0)) {
    if (other.length_ > 0) std::memcpy(data_, other.data_, static_cast<size_t>(other.length_));
    length_ = other.length_;
  }
}

// The source is left without a block, so its destructor frees nothing and it can be filled again.
ByteBuffer::ByteBuffer(ByteBuffer&& other) noexcept
    : length_(std::exchange(other.length_, 0)),
      capacity_(std::exchange(other.capacity_, 0)),
      data_(std::exchange(other.data_, nullptr)) {}

ByteBuffer::ByteBuffer(const ByteBuffer& source, int32_t start, int32_t count) {
  // The block is taken before the range is checked, so a bad range still yields an empty buffer
  // with room.
  Reallocate(count > kMinSubBufferCapacity ? count : kMinSubBufferCapacity, 0);
  if (data_ == nullptr || source.data_ == nullptr || start < 0 || start >= source.length_ ||
      count < 1) {
    return;
  }
  const int32_t available = source.length_ - start;
  // With source length 100, start 90 and count 20, available is 10 and 10 bytes are copied.
  const int32_t n = count < available ? count : available;
  std::memcpy(data_, source.data_ + start, static_cast<size_t>(n));
  length_ = n;
}

ByteBuffer::~ByteBuffer() { std::free(data_); }

ByteBuffer& ByteBuffer::operator=(const ByteBuffer& other) {
  if (this == &other) return *this;
  if (data_ == nullptr || capacity_ < other.length_) {
    // Reached only without a block, since a length below 1 never exceeds a capacity; it avoids a
    // zero-sized allocation.
    if (other.length_ < 1) {
      length_ = 0;
      return *this;
    }
    if (!Reallocate(other.length_, 0)) return *this;
  }
  if (other.length_ > 0) std::memcpy(data_, other.data_, static_cast<size_t>(other.length_));
  length_ = other.length_;
  return *this;
}

ByteBuffer& ByteBuffer::operator=(ByteBuffer&& other) noexcept {
  if (this != &other) {
    std::free(data_);
    length_ = std::exchange(other.length_, 0);
    capacity_ = std::exchange(other.capacity_, 0);
    data_ = std::exchange(other.data_, nullptr);
  }
  return *this;
}

// Needs capacity of at least 1 and keep no larger than the old length or the new capacity. The
// length becomes keep, so callers that pass 0 set it after filling the block.
bool ByteBuffer::Reallocate(int32_t capacity, int32_t keep) {
  auto* block = static_cast<uint8_t*>(std::malloc(static_cast<size_t>(capacity)));
  if (block == nullptr) return false;
  if (keep > 0 && data_ != nullptr) std::memcpy(block, data_, static_cast<size_t>(keep));
  std::free(data_);
  data_ = block;
  capacity_ = capacity;
  length_ = keep;
  return true;
}

bool ByteBuffer::Append(const void* bytes, int32_t size) {
  if (bytes == nullptr || size < 1) return false;
  // Summed in 64 bits, because two 32-bit lengths could overflow before the limit check.
  const int64_t needed = static_cast<int64_t>(length_) + size;
  if (needed > std::numeric_limits<int32_t>::max()) return false;
  if (data_ != nullptr && needed <= capacity_) {
    // memmove: the bytes may come from this buffer itself.
    std::memmove(data_ + length_, bytes, static_cast<size_t>(size));
    length_ = static_cast<int32_t>(needed);
    return true;
  }
  int64_t grown = static_cast<int64_t>(capacity_) + kGrowthStep;
  // Example: with length and capacity 128, appending 10 bytes gives a block of 256; appending 200
  // needs 328, so it becomes 456.
  if (needed > grown) grown += size;
  // Near the 32-bit limit the spare room is dropped and the block fits exactly.
  if (grown > std::numeric_limits<int32_t>::max()) grown = needed;
  auto* block = static_cast<uint8_t*>(std::malloc(static_cast<size_t>(grown)));
  if (block == nullptr) return false;
  if (length_ > 0) std::memcpy(block, data_, static_cast<size_t>(length_));
  // Copied before the old block goes, which may be where the bytes are.
  std::memcpy(block + length_, bytes, static_cast<size_t>(size));
  std::free(data_);
  data_ = block;
  capacity_ = static_cast<int32_t>(grown);
  length_ = static_cast<int32_t>(needed);
  return true;
}

ByteBuffer& ByteBuffer::operator+=(const ByteBuffer& other) {
  Append(other.data_, other.length_);
  return *this;
}

ByteBuffer& ByteBuffer::operator+=(const char* text) {
  Append(text, TextSize(text));
  return *this;
}

bool ByteBuffer::SetLength(int32_t length) {
  if (length < 0 || length > capacity_) return false;
  length_ = length;
  return true;
}

void ByteBuffer::Free() {
  std::free(data_);
  data_ = nullptr;
  length_ = 0;
  capacity_ = 0;
}

void ByteBuffer::Reserve(int32_t capacity) {
  // Without a block the capacity is 0.
  if (capacity < 1 || (data_ != nullptr && capacity <= capacity_)) return;
  Reallocate(capacity, length_);
}

uint8_t ByteBuffer::ByteAt(int32_t index) const {
  if (data_ == nullptr || index < 0 || index >= length_) return 0;
  return data_[index];
}

int32_t ByteBuffer::CopyTo(void* destination, int32_t size) const {
  if (destination == nullptr || data_ == nullptr || length_ < 1 || size < length_) return 0;
  std::memcpy(destination, data_, static_cast<size_t>(length_));
  return length_;
}

ByteBuffer ByteBuffer::SubBuffer(int32_t start, int32_t count) const {
  return ByteBuffer(*this, start, count);
}

ByteBuffer ByteBuffer::Extract(int32_t start, int32_t count) {
  ByteBuffer part(*this, start, count);
  Remove(start, count);
  return part;
}

void ByteBuffer::Remove(int32_t start, int32_t count) {
  if (data_ == nullptr || start < 0 || start >= length_ || count < 1) return;
  // Compared by subtraction because start + count could overflow. With length 100, start 90 and
  // count 20, the length becomes 90.
  if (count >= length_ - start) {
    length_ = start;
    return;
  }
  std::memmove(data_ + start, data_ + start + count,
               static_cast<size_t>(length_ - start - count));
  length_ -= count;
}

void ByteBuffer::FillToCapacity() {
  // The terminator overwrites the block's last byte and counts in the length, so contents have
  // capacity - 1 bytes of room.
  length_ = capacity_;
  if (data_ != nullptr && capacity_ >= 1) data_[capacity_ - 1] = 0;
}

void ByteBuffer::FillToCapacityWide() {
  length_ = capacity_;
  if (data_ != nullptr && capacity_ >= 2) {
    data_[capacity_ - 1] = 0;
    data_[capacity_ - 2] = 0;
  }
}

bool ByteBuffer::SetFirstByte(uint8_t value) {
  if (data_ == nullptr || length_ < 1) return false;
  data_[0] = value;
  return true;
}

void ByteBuffer::ZeroFill() {
  if (data_ != nullptr && length_ > 0) std::memset(data_, 0, static_cast<size_t>(length_));
}

uint32_t ByteBuffer::ByteSum() const {
  uint32_t sum = 0;
  if (data_ == nullptr) return 0;
  // The sum wraps modulo 2^32.
  for (int32_t i = 0; i < length_; ++i) sum += data_[i];
  return sum;
}

}  // namespace qv
