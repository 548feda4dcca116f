#pragma once
// Free functions on 64-bit integers: exact distance and comparison across
// signedness, sign extension of bit fields, and bit operations (masks, fields,
// counts, reversal, byte and word order). Bit positions count from 0 at the
// least significant bit; a width is a number of bits.

#include <cstdint>

namespace qv {

// Absolute value; the smallest int64 has none and is returned unchanged.
int64_t Abs(int64_t value);

// Absolute difference, exact over the whole range (for operands of different
// sign the sum of their magnitudes, up to 2^64 - 1).
uint64_t Distance(int64_t a, int64_t b);
uint64_t Distance(uint64_t a, uint64_t b);

int64_t Max(int64_t a, int64_t b);
int64_t Min(int64_t a, int64_t b);
uint64_t Max(uint64_t a, uint64_t b);
uint64_t Min(uint64_t a, uint64_t b);

// -1, 0 or 1; Sign64 gives the same as int64.
int Sign(int64_t value);
int64_t Sign64(int64_t value);
// 0 for 0, else 1.
int Sign(uint64_t value);

// Three-way comparison, -1, 0 or 1; the mixed forms are exact: a negative
// signed value is below every unsigned one.
int CompareInt(int64_t a, int64_t b);
int CompareInt(uint64_t a, uint64_t b);
int CompareInt(int64_t a, uint64_t b);
int CompareInt(uint64_t a, int64_t b);

// For widths 2 to 63: the low `width` bits of value, sign-extended (so 0xFF
// in 8 bits is -1). *overflow (when given) is set, never cleared, when the
// bits above the field are neither all clear nor a sign extension of a
// negative field (0x1FF in 8 bits). Other widths return the value's bits
// unchanged and leave the flag alone.
int64_t FitSigned(uint64_t value, uint32_t width, bool* overflow);
int64_t FitSigned(uint64_t value, uint32_t width);

// high << 32 | low.
uint64_t MakeUInt64(uint32_t high, uint32_t low);

// `width` ones shifted left by `position` (bits shifted beyond bit 63 are
// lost); width 0 gives 0, a width above 63 all ones whatever the position.
uint64_t BitMask(uint64_t width, uint32_t position);
// False for bits above 63.
bool TestBit(uint64_t value, uint32_t bit);
// value >> position masked to `width` bits (0 for positions above 63).
uint64_t ExtractBits(uint32_t position, uint32_t width, uint64_t value);
// Replaces the field; false with target unchanged unless the field lies
// within bits 0..63, is at least one bit wide and value fits into it.
bool InsertBits(uint64_t& target, uint32_t position, uint32_t width, uint64_t value);
// Sets (on) or clears one bit; false for bits above 63.
bool SetBit(uint64_t& target, uint32_t bit, bool on);
// ORs the mask in (on) or clears its bits (off); false for an empty mask.
bool SetBits(uint64_t& target, uint64_t mask, bool on);
// a with the bits selected by mask taken from b.
uint64_t MergeBits(uint64_t a, uint64_t b, uint64_t mask);

// An odd number of bits is set.
bool Parity(uint64_t value);
uint64_t PopCount(uint64_t value);
uint64_t CountZeroBits(uint64_t value);
bool IsPowerOfTwo(uint64_t value);
// The value of the lowest / highest set bit; the default for 0.
uint64_t LowestSetBit(uint64_t value, uint64_t defaultValue);
uint64_t HighestSetBit(uint64_t value, uint64_t defaultValue);
// Position of the lowest / highest set bit; the default for 0.
uint64_t CountTrailingZeros(uint64_t value, uint64_t defaultValue);
uint64_t FloorLog2(uint64_t value, uint64_t defaultValue);

// Bit order reversed.
uint8_t ReverseBits(uint8_t value);
uint64_t ReverseBits(uint64_t value);
// Order of the eight bytes, sixteen nibbles or four 16-bit words reversed.
uint64_t ByteSwap(uint64_t value);
uint64_t NibbleReverse(uint64_t value);
uint64_t WordReverse(uint64_t value);

}  // namespace qv
