/*
 * Checks 64-bit integer helpers: distances and comparisons across the signed and unsigned ranges,
 * sign extension, masks and field edits, bit counts and reversals. The tests are independent calls
 * on literal inputs, gathered in tables where many inputs share one check. INT64_MIN, width 64,
 * bit 64 and the value 0 appear as inputs because plain C++ subtraction, negation or shifting
 * overflows or is undefined there.
 */
#include "qv/numbers/bits.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

constexpr uint64_t kAllOnes = ~uint64_t{0};

TEST(Bits, DistanceIsExactAcrossTheWholeRange) {
  // The distance is 2^64 - 1, which fits only the unsigned result; a signed subtraction would
  // overflow.
  EXPECT_EQ(qv::Distance(INT64_MIN, INT64_MAX), kAllOnes);
  EXPECT_EQ(qv::Distance(INT64_MAX, INT64_MIN), kAllOnes);
  EXPECT_EQ(qv::Distance(int64_t{-5}, int64_t{3}), 8u);
  EXPECT_EQ(qv::Distance(int64_t{-3}, int64_t{-5}), 2u);
  EXPECT_EQ(qv::Distance(uint64_t{3}, kAllOnes), kAllOnes - 3);
  // +2^63 has no int64_t form, so the most negative value comes back unchanged and callers can
  // still receive a negative result.
  EXPECT_EQ(qv::Abs(INT64_MIN), INT64_MIN);
  EXPECT_EQ(qv::Abs(int64_t{-7}), 7);
}

TEST(Bits, ComparesAcrossSignedness) {
  // The built-in < would convert -1 to 2^64 - 1 when the other side is unsigned, making it equal
  // to kAllOnes instead of smaller.
  struct Case {
    int got;
    int expected;
  } cases[] = {
      {qv::CompareInt(int64_t{-1}, kAllOnes), -1},
      {qv::CompareInt(int64_t{5}, uint64_t{5}), 0},
      {qv::CompareInt(INT64_MAX, uint64_t{1} << 63), -1},
      {qv::CompareInt(uint64_t{0}, int64_t{-1}), 1},
      {qv::CompareInt(uint64_t{1} << 63, INT64_MAX), 1},
      {qv::CompareInt(int64_t{-2}, int64_t{-1}), -1},
      {qv::CompareInt(kAllOnes, uint64_t{0}), 1},
      {qv::Sign(int64_t{-9}), -1},
      {qv::Sign(uint64_t{9}), 1},
      {static_cast<int>(qv::Sign64(INT64_MIN)), -1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.got, c.expected);
  }
}

TEST(Bits, FitSignedExtendsFieldsAndReportsOverflow) {
  // Bits above the field may be all zero or a copy of its sign bit; anything else is overflow.
  // 0x1FF at width 8 still yields -1 from the low 0xFF, but bit 8 alone is set above it, so the
  // flag is raised.
  struct Case {
    uint64_t value;
    uint32_t width;
    int64_t expected;
    bool overflow;
  } cases[] = {
      {0xFF, 8, -1, false},
      {0x7F, 8, 127, false},
      {0x1FF, 8, -1, true},
      {static_cast<uint64_t>(int64_t{-128}), 8, -128, false},
      {static_cast<uint64_t>(int64_t{-129}), 8, 127, true},  // positive field, higher bits set
      {0x8000, 16, -32768, false},
      {0x18000, 16, -32768, true},
      {0xFF, 1, 0xFF, false},  // widths outside 2..63 leave the value
      {kAllOnes, 64, -1, false},
  };
  for (const Case& c : cases) {
    bool overflow = false;
    EXPECT_EQ(qv::FitSigned(c.value, c.width, &overflow), c.expected)
        << std::hex << c.value << " " << c.width;
    EXPECT_EQ(overflow, c.overflow) << std::hex << c.value << " " << c.width;
  }
  bool stays = true;
  qv::FitSigned(0x7F, 8, &stays);
  EXPECT_TRUE(stays) << "the flag is only ever set";
}

TEST(Bits, MasksAndFields) {
  // BitMask takes the width first and then the lowest bit, while ExtractBits takes the lowest bit
  // first. A mask that runs past bit 63 is cut there: width 8 at bit 60 leaves four bits.
  EXPECT_EQ(qv::BitMask(4, 8), 0xF00u);
  EXPECT_EQ(qv::BitMask(64, 8), kAllOnes);
  EXPECT_EQ(qv::BitMask(0, 3), 0u);
  EXPECT_EQ(qv::BitMask(8, 60), 0xF000000000000000u);
  EXPECT_EQ(qv::ExtractBits(4, 8, 0xABCD), 0xBCu);
  EXPECT_EQ(qv::MakeUInt64(0x12345678, 0x9ABCDEF0), 0x123456789ABCDEF0u);
  // Mask bits come from the second value, the others from the first: 0x00F0 | 0xF000.
  EXPECT_EQ(qv::MergeBits(0xFF00, 0x00FF, 0x0FF0), 0xF0F0u);
  EXPECT_TRUE(qv::TestBit(0x8000000000000000u, 63));
  EXPECT_FALSE(qv::TestBit(kAllOnes, 64));

  // One variable runs through the following calls, so each expected value depends on the edits
  // before it. A refused insert must leave it untouched.
  uint64_t target = 0xFFFF;
  EXPECT_FALSE(qv::InsertBits(target, 60, 8, 1));  // beyond bit 63
  EXPECT_FALSE(qv::InsertBits(target, 4, 4, 16));  // value too wide
  EXPECT_FALSE(qv::InsertBits(target, 4, 0, 0));
  EXPECT_EQ(target, 0xFFFFu);
  EXPECT_TRUE(qv::InsertBits(target, 4, 4, 5));
  EXPECT_EQ(target, 0xFF5Fu);
  EXPECT_TRUE(qv::InsertBits(target, 0, 64, 7));
  EXPECT_EQ(target, 7u);

  EXPECT_FALSE(qv::SetBits(target, 0, true));
  EXPECT_TRUE(qv::SetBit(target, 63, true));
  EXPECT_EQ(target, 0x8000000000000007u);
  EXPECT_TRUE(qv::SetBit(target, 0, false));
  EXPECT_EQ(target, 0x8000000000000006u);
  EXPECT_FALSE(qv::SetBit(target, 64, true));
}

TEST(Bits, CountsAndSingleBits) {
  // The result is the isolated bit, not its index, and the second argument is what a zero input
  // returns. 0x50 has bits 4 and 6 set, hence 0x10 and 0x40 here, and 4 and 6 from the index
  // functions below.
  EXPECT_EQ(qv::HighestSetBit(0x50, 7), 0x40u);
  EXPECT_EQ(qv::HighestSetBit(0, 7), 7u);
  EXPECT_EQ(qv::LowestSetBit(0x50, 7), 0x10u);
  EXPECT_EQ(qv::LowestSetBit(0, 7), 7u);
  EXPECT_EQ(qv::CountTrailingZeros(0x50, 99), 4u);
  EXPECT_EQ(qv::CountTrailingZeros(0, 99), 99u);
  EXPECT_EQ(qv::FloorLog2(0x50, 99), 6u);
  EXPECT_EQ(qv::FloorLog2(kAllOnes, 99), 63u);
  EXPECT_EQ(qv::PopCount(0xF0F0), 8u);
  EXPECT_EQ(qv::CountZeroBits(0xF0F0), 56u);
  EXPECT_TRUE(qv::Parity(0x7));
  EXPECT_FALSE(qv::Parity(0x3));
  EXPECT_TRUE(qv::IsPowerOfTwo(uint64_t{1} << 40));
  EXPECT_FALSE(qv::IsPowerOfTwo(0));
  EXPECT_FALSE(qv::IsPowerOfTwo(6));
}

TEST(Bits, ReversesBitsNibblesBytesAndWords) {
  EXPECT_EQ(qv::ReverseBits(uint8_t{0x01}), 0x80);
  EXPECT_EQ(qv::ReverseBits(uint8_t{0x1E}), 0x78);
  EXPECT_EQ(qv::ReverseBits(uint64_t{1}), 0x8000000000000000u);
  // 0xF1 is 11110001; mirrored it reads 10001111, or 0x8F, and lands in the top byte.
  EXPECT_EQ(qv::ReverseBits(uint64_t{0x00000000000000F1}), 0x8F00000000000000u);
  EXPECT_EQ(qv::ByteSwap(0x0102030405060708u), 0x0807060504030201u);
  EXPECT_EQ(qv::NibbleReverse(0x0123456789ABCDEFu), 0xFEDCBA9876543210u);
  EXPECT_EQ(qv::WordReverse(0x0001000200030004u), 0x0004000300020001u);
}

}  // namespace
