/*
 * Carries out 64-bit integer and bit-field operations as stateless functions. Signed inputs are
 * moved to uint64_t before subtraction or negation, because unsigned arithmetic wraps while signed
 * overflow is undefined. BitMask supplies the masks for ExtractBits and InsertBits, and SetBit
 * reduces to SetBits. Range tests stand in front of the shifts, since shifting a 64-bit value by
 * 64 or more is undefined.
 */
#include "qv/numbers/bits.h"

namespace qv {

namespace {
// Magnitude of a signed value as unsigned; exact for the smallest int64.
uint64_t Magnitude(int64_t value) {
  const uint64_t bits = static_cast<uint64_t>(value);
  // Negating in unsigned form turns the smallest int64 into 2^63, which -value could not
  // represent.
  return value < 0 ? ~bits + 1 : bits;
}

// Each nibble's bits reversed.
constexpr uint8_t kReversedNibble[16] = {0, 8, 4, 12, 2, 10, 6, 14, 1, 9, 5, 13, 3, 11, 7, 15};
}  // namespace

int64_t Abs(int64_t value) { return static_cast<int64_t>(Magnitude(value)); }

uint64_t Distance(int64_t a, int64_t b) {
  if ((a < 0) != (b < 0)) {
    return Magnitude(a) + Magnitude(b);
  }
  // With equal signs the wrapped subtraction is exact: for -3 and -5, (2^64 - 3) - (2^64 - 5) = 2.
  return a > b ? static_cast<uint64_t>(a) - static_cast<uint64_t>(b)
               : static_cast<uint64_t>(b) - static_cast<uint64_t>(a);
}

uint64_t Distance(uint64_t a, uint64_t b) { return a > b ? a - b : b - a; }

int64_t Max(int64_t a, int64_t b) { return a < b ? b : a; }
int64_t Min(int64_t a, int64_t b) { return b < a ? b : a; }
uint64_t Max(uint64_t a, uint64_t b) { return a < b ? b : a; }
uint64_t Min(uint64_t a, uint64_t b) { return b < a ? b : a; }

int Sign(int64_t value) { return (value > 0) - (value < 0); }
int64_t Sign64(int64_t value) { return Sign(value); }
int Sign(uint64_t value) { return value != 0; }

int CompareInt(int64_t a, int64_t b) { return (a > b) - (a < b); }
int CompareInt(uint64_t a, uint64_t b) { return (a > b) - (a < b); }

int CompareInt(int64_t a, uint64_t b) {
  // The sign is settled before the cast, which would turn -1 into 2^64 - 1 and rank it above its
  // opposite.
  return a < 0 ? -1 : CompareInt(static_cast<uint64_t>(a), b);
}

int CompareInt(uint64_t a, int64_t b) {
  return b < 0 ? 1 : CompareInt(a, static_cast<uint64_t>(b));
}

int64_t FitSigned(uint64_t value, uint32_t width, bool* overflow) {
  if (width < 2 || width > 63) {
    return static_cast<int64_t>(value);
  }
  const uint64_t field = (uint64_t{1} << width) - 1;
  const bool negative = (value >> (width - 1)) & 1;
  // Above the field either nothing (the field written as an unsigned
  // pattern, e.g. 0xFF for -1 in 8 bits) or a proper sign extension.
  const uint64_t above = value & ~field;
  // For 0x1FF in 8 bits the field is negative, but above is 0x100 and not ~field, so the flag is
  // set. A field with a clear top bit accepts nothing above it.
  if (above != 0 && !(negative && above == ~field) && overflow) {
    *overflow = true;
  }
  return static_cast<int64_t>(negative ? (value | ~field) : (value & field));
}

int64_t FitSigned(uint64_t value, uint32_t width) { return FitSigned(value, width, nullptr); }

uint64_t MakeUInt64(uint32_t high, uint32_t low) {
  return (static_cast<uint64_t>(high) << 32) | low;
}

uint64_t BitMask(uint64_t width, uint32_t position) {
  if (width == 0) {
    return 0;
  }
  // Tested ahead of the final shift, where a width of 64 would be undefined.
  if (width > 63) {
    return ~uint64_t{0};
  }
  if (position > 63) {
    return 0;
  }
  return ((uint64_t{1} << width) - 1) << position;
}

bool TestBit(uint64_t value, uint32_t bit) { return bit < 64 && ((value >> bit) & 1) != 0; }

uint64_t ExtractBits(uint32_t position, uint32_t width, uint64_t value) {
  if (position > 63) {
    return 0;
  }
  // A field running past bit 63 is filled with zeros: position 60 and width 8 yield the top four
  // bits.
  return (value >> position) & BitMask(width, 0);
}

bool InsertBits(uint64_t& target, uint32_t position, uint32_t width, uint64_t value) {
  // 64 - position is evaluated after position is known to be at most 63, so the unsigned
  // subtraction cannot wrap.
  if (position > 63 || width < 1 || width > 64 - position) {
    return false;
  }
  const uint64_t fieldMask = BitMask(width, 0);
  if ((value & ~fieldMask) != 0) {
    return false;
  }
  target = (target & ~(fieldMask << position)) | (value << position);
  return true;
}

bool SetBit(uint64_t& target, uint32_t bit, bool on) {
  // A bit above 63 becomes an empty mask, which SetBits refuses.
  return SetBits(target, bit < 64 ? uint64_t{1} << bit : 0, on);
}

bool SetBits(uint64_t& target, uint64_t mask, bool on) {
  if (mask == 0) {
    return false;
  }
  target = on ? (target | mask) : (target & ~mask);
  return true;
}

uint64_t MergeBits(uint64_t a, uint64_t b, uint64_t mask) { return (a & ~mask) | (b & mask); }

bool Parity(uint64_t value) { return __builtin_parityll(value) != 0; }
uint64_t PopCount(uint64_t value) { return static_cast<uint64_t>(__builtin_popcountll(value)); }
uint64_t CountZeroBits(uint64_t value) { return 64 - PopCount(value); }
// Subtracting 1 flips the lowest set bit and the zeros below it: 8 & 7 is 0, while 12 & 11 leaves
// 8.
bool IsPowerOfTwo(uint64_t value) { return value != 0 && (value & (value - 1)) == 0; }

uint64_t LowestSetBit(uint64_t value, uint64_t defaultValue) {
  // ANDing with the two's complement keeps the lowest set bit, 4 for 12.
  return value == 0 ? defaultValue : value & (~value + 1);
}

uint64_t HighestSetBit(uint64_t value, uint64_t defaultValue) {
  // __builtin_clzll is undefined for 0, hence the default.
  return value == 0 ? defaultValue : uint64_t{1} << (63 - __builtin_clzll(value));
}

uint64_t CountTrailingZeros(uint64_t value, uint64_t defaultValue) {
  return value == 0 ? defaultValue : static_cast<uint64_t>(__builtin_ctzll(value));
}

uint64_t FloorLog2(uint64_t value, uint64_t defaultValue) {
  return value == 0 ? defaultValue : static_cast<uint64_t>(63 - __builtin_clzll(value));
}

uint8_t ReverseBits(uint8_t value) {
  // The reversed halves also trade places: 0x12 becomes 0x48.
  return static_cast<uint8_t>((kReversedNibble[value & 0xF] << 4) | kReversedNibble[value >> 4]);
}

uint64_t ReverseBits(uint64_t value) {
  uint64_t result = 0;
  for (int i = 0; i < 16; ++i) {
    result = (result << 4) | kReversedNibble[value & 0xF];
    value >>= 4;
  }
  return result;
}

uint64_t ByteSwap(uint64_t value) { return __builtin_bswap64(value); }

uint64_t NibbleReverse(uint64_t value) {
  // Bytes are swapped first, then the two nibbles inside each byte.
  const uint64_t swapped = ByteSwap(value);
  return ((swapped & 0x0F0F0F0F0F0F0F0FULL) << 4) | ((swapped >> 4) & 0x0F0F0F0F0F0F0F0FULL);
}

uint64_t WordReverse(uint64_t value) {
  return (value << 48) | ((value & 0xFFFF0000ULL) << 16) | ((value >> 16) & 0xFFFF0000ULL) |
         (value >> 48);
}

}  // namespace qv
