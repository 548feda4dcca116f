#pragma once
// Growable block of raw bytes: whole files are read into one, archive entries
// are unpacked into another.

#include <cstdint>

namespace qv {

class ByteBuffer {
 public:
  ByteBuffer() = default;
  // An empty buffer with a block of `capacity` bytes (none when below 1).
  explicit ByteBuffer(int32_t capacity);
  // The bytes of an 8-bit text without its terminator (null: empty).
  explicit ByteBuffer(const char* text);
  // A copy of `size` bytes (nothing when the bytes are null or size < 1).
  ByteBuffer(const void* bytes, int32_t size);
  ByteBuffer(const ByteBuffer& other);
  ByteBuffer(ByteBuffer&& other) noexcept;
  // Up to `count` bytes of `source` from `start`, clipped to its end; the
  // capacity is `count` but at least 128. Out-of-range starts give an empty
  // buffer.
  ByteBuffer(const ByteBuffer& source, int32_t start, int32_t count);
  ~ByteBuffer();

  // Reuses the own block when it holds the source's bytes, else takes a block
  // of exactly the source's length.
  ByteBuffer& operator=(const ByteBuffer& other);
  ByteBuffer& operator=(ByteBuffer&& other) noexcept;

  // Appends `size` bytes; a full buffer grows by 128 bytes, or by 128 + size
  // when that is not enough. False when nothing was appended (no bytes, a
  // size below 1, or a length that would pass the 32-bit limit).
  bool Append(const void* bytes, int32_t size);
  ByteBuffer& operator+=(const ByteBuffer& other);
  ByteBuffer& operator+=(const char* text);

  uint8_t* Data() { return data_; }
  const uint8_t* Data() const { return data_; }
  int32_t Length() const { return length_; }
  int32_t Capacity() const { return capacity_; }

  // Sets the length after the block was filled directly; false (and nothing
  // changes) when `length` is negative or above the capacity.
  bool SetLength(int32_t length);
  // Length 0, block kept.
  void Reset() { length_ = 0; }
  // Frees the block; length and capacity 0.
  void Free();
  // Grows the block to `capacity` bytes, keeping the contents; a smaller
  // capacity does nothing.
  void Reserve(int32_t capacity);

  // The byte at `index`, 0 outside the contents.
  uint8_t ByteAt(int32_t index) const;
  // Copies all bytes to `destination` and returns their number; 0 (nothing
  // copied) when the destination is null, the buffer empty or `size` smaller
  // than the length.
  int32_t CopyTo(void* destination, int32_t size) const;

  ByteBuffer SubBuffer(int32_t start, int32_t count) const;
  // SubBuffer, then Remove of the same range.
  ByteBuffer Extract(int32_t start, int32_t count);
  // Removes `count` bytes from `start`; a range reaching the end cuts there.
  void Remove(int32_t start, int32_t count);

  // Length := capacity with a terminating 0 byte (wide form: two 0 bytes, the
  // terminator of UTF-16 text) at the end of the block.
  void FillToCapacity();
  void FillToCapacityWide();

  // False when the buffer is empty.
  bool SetFirstByte(uint8_t value);
  void ZeroFill();
  // Sum of all bytes as unsigned values.
  uint32_t ByteSum() const;

 private:
  // Replaces the block by one of `capacity` bytes holding the first `keep`
  // bytes of the old one; false when the allocation fails (nothing changes).
  bool Reallocate(int32_t capacity, int32_t keep);

  int32_t length_ = 0;
  int32_t capacity_ = 0;
  uint8_t* data_ = nullptr;
};

}  // namespace qv
