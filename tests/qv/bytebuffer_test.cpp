/*
 * Checks a growable byte block that keeps a length apart from its capacity. The tests follow the
 * block through its life: appending and growing, removing and extracting ranges, copying out,
 * resizing, and copying between buffers. Capacity is asserted beside the contents, since the
 * growth and reuse rules are part of the behaviour. Refused calls are followed by a look at the
 * state they must not change.
 */
#include "qv/bytes/bytebuffer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Builds the string from the length rather than up to a NUL, so zero bytes inside the buffer take
// part in comparisons. A buffer without a block reads as empty.
std::string Contents(const qv::ByteBuffer& b) {
  if (b.Data() == nullptr) return std::string();
  return std::string(reinterpret_cast<const char*>(b.Data()), b.Length());
}

qv::ByteBuffer Bytes12345() {
  const char bytes[] = {1, 2, 3, 4, 5};
  return qv::ByteBuffer(bytes, 5);
}

TEST(ByteBuffer, GrowsBy128OrBy128PlusTheAppendedSize) {
  std::vector<char> bytes(300, 'x');
  // Appending 200 bytes to an empty buffer gives 128 + 200 = 328, whereas 100 bytes onto a full
  // block of 128 add just 128, giving 256.
  struct Case {
    int32_t initialFill;  // bytes appended first
    int32_t append;
    int32_t capacity;
  } cases[] = {
      {0, 1, 128},
      {0, 200, 328},
      {128, 100, 256},  // full buffer of capacity 128
      {1, 127, 128},    // fits exactly
  };
  for (const auto& c : cases) {
    qv::ByteBuffer b;
    // Append reports false for a count of 0, so an empty first fill has to be skipped or the
    // assertion would stop the test.
    if (c.initialFill) {
      ASSERT_TRUE(b.Append(bytes.data(), c.initialFill));
    }
    ASSERT_TRUE(b.Append(bytes.data(), c.append));
    EXPECT_EQ(b.Capacity(), c.capacity) << c.initialFill << "+" << c.append;
    EXPECT_EQ(b.Length(), c.initialFill + c.append);
  }
}

TEST(ByteBuffer, AppendKeepsContentsAndRefusesNothing) {
  // A buffer made from text gets a block of exactly that size, so the next append already has to
  // reallocate.
  qv::ByteBuffer b("ab");
  EXPECT_EQ(b.Capacity(), 2);
  b += "cd";
  b += qv::ByteBuffer("ef");
  EXPECT_EQ(Contents(b), "abcdef");
  EXPECT_FALSE(b.Append(nullptr, 3));
  EXPECT_FALSE(b.Append("x", 0));
  EXPECT_FALSE(b.Append("x", -1));
  b += static_cast<const char*>(nullptr);
  EXPECT_EQ(Contents(b), "abcdef");
}

TEST(ByteBuffer, AppendingItsOwnBytesSurvivesTheReallocation) {
  qv::ByteBuffer b("0123456789");
  b += b;  // needs a new block; the source is the old one
  EXPECT_EQ(Contents(b), "01234567890123456789");
  b.Append(b.Data() + 2, 3);  // fits into the block
  EXPECT_EQ(Contents(b), "01234567890123456789234");
}

TEST(ByteBuffer, RemoveCutsOrClosesTheGap) {
  // Start 2 with count 10 is clipped to the end and simply shortens the buffer. Start 1 with count
  // 2 moves the bytes 4 and 5 down. Out-of-range arguments change nothing.
  struct Case {
    int32_t start, count;
    std::string left;
  } cases[] = {
      {2, 10, "\x01\x02"},
      {1, 2, "\x01\x04\x05"},
      {0, 5, ""},
      {5, 1, "\x01\x02\x03\x04\x05"},   // start at the end
      {-1, 2, "\x01\x02\x03\x04\x05"},  // negative start
      {1, -2, "\x01\x02\x03\x04\x05"},  // negative count
  };
  for (const auto& c : cases) {
    qv::ByteBuffer b = Bytes12345();
    b.Remove(c.start, c.count);
    EXPECT_EQ(Contents(b), c.left) << c.start << "," << c.count;
  }
}

TEST(ByteBuffer, SubBufferClipsToTheSourceAndHasAtLeast128Bytes) {
  const qv::ByteBuffer b = Bytes12345();
  const qv::ByteBuffer tail = b.SubBuffer(3, 10);
  EXPECT_EQ(Contents(tail), "\x04\x05");
  EXPECT_EQ(tail.Capacity(), 128);
  // A start equal to the length and a negative start both give an empty buffer that still owns a
  // block.
  for (int32_t start : {5, -1}) {
    const qv::ByteBuffer none = b.SubBuffer(start, 10);
    EXPECT_EQ(none.Length(), 0);
    EXPECT_EQ(none.Capacity(), 128);
  }
  // The capacity follows the requested count, not the five bytes that were there to copy.
  EXPECT_EQ(b.SubBuffer(0, 300).Capacity(), 300);

  qv::ByteBuffer e = Bytes12345();
  // Extract returns the range and also removes it from the source, closing the gap.
  EXPECT_EQ(Contents(e.Extract(1, 2)), "\x02\x03");
  EXPECT_EQ(Contents(e), "\x01\x04\x05");
}

TEST(ByteBuffer, CopyToNeedsRoomForAllBytes) {
  const qv::ByteBuffer b = Bytes12345();
  char out[5] = {9, 9, 9, 9, 9};
  // Copying is all or nothing: with room for four of five bytes nothing is written. The result 0
  // also stands for an empty buffer, so it does not by itself mean failure.
  EXPECT_EQ(b.CopyTo(out, 4), 0);
  EXPECT_EQ(out[0], 9);
  EXPECT_EQ(b.CopyTo(nullptr, 5), 0);
  EXPECT_EQ(b.CopyTo(out, 5), 5);
  EXPECT_EQ(std::string(out, 5), "\x01\x02\x03\x04\x05");
  EXPECT_EQ(qv::ByteBuffer().CopyTo(out, 5), 0);
}

TEST(ByteBuffer, LengthCapacityAndByteAccessStayInRange) {
  qv::ByteBuffer b(16);
  EXPECT_EQ(b.Length(), 0);
  EXPECT_FALSE(b.SetLength(17));
  EXPECT_FALSE(b.SetLength(-1));
  EXPECT_EQ(b.Length(), 0);
  // There is no first byte while the length is 0, even though the block has room for 16.
  EXPECT_FALSE(b.SetFirstByte(7));
  ASSERT_TRUE(b.SetLength(16));
  b.ZeroFill();
  EXPECT_TRUE(b.SetFirstByte(7));
  EXPECT_EQ(b.ByteAt(0), 7);
  // Reading outside the length yields 0, which looks the same as a stored zero.
  EXPECT_EQ(b.ByteAt(16), 0);
  EXPECT_EQ(b.ByteAt(-1), 0);
  // Reset clears the length and keeps the block; Free, further down, gives up the block as well.
  b.Reset();
  EXPECT_EQ(b.Length(), 0);
  EXPECT_EQ(b.Capacity(), 16);

  b += "abc";
  b.Reserve(8);  // smaller: nothing
  EXPECT_EQ(b.Capacity(), 16);
  b.Reserve(64);
  EXPECT_EQ(b.Capacity(), 64);
  EXPECT_EQ(Contents(b), "abc");
  b.Free();
  EXPECT_EQ(b.Data(), nullptr);
  EXPECT_EQ(b.Capacity(), 0);
  EXPECT_EQ(b.ByteSum(), 0u);
}

TEST(ByteBuffer, FillToCapacityEndsTheBlockInATerminator) {
  qv::ByteBuffer narrow(4);
  narrow += "abcd";
  narrow.FillToCapacity();
  // The length becomes the capacity and the terminator takes the last byte, so the "d" is lost.
  // The wide form overwrites the last two bytes. The explicit sizes keep the NULs in the expected
  // strings.
  EXPECT_EQ(Contents(narrow), std::string("abc\0", 4));

  qv::ByteBuffer wide(6);
  wide += "abcdef";
  wide.FillToCapacityWide();
  EXPECT_EQ(Contents(wide), std::string("abcd\0\0", 6));

  qv::ByteBuffer empty;
  empty.FillToCapacityWide();  // no block: nothing to write
  EXPECT_EQ(empty.Length(), 0);
}

TEST(ByteBuffer, CopiesOwnTheirBlocks) {
  qv::ByteBuffer a("hello");
  a.Reserve(32);
  qv::ByteBuffer copy(a);
  // Copy construction takes over the capacity of 32, unlike the assignment below, which allocates
  // just the five bytes in use.
  EXPECT_EQ(copy.Capacity(), 32);
  EXPECT_NE(copy.Data(), a.Data());
  copy.SetFirstByte('j');
  EXPECT_EQ(Contents(a), "hello");

  qv::ByteBuffer small("xy");
  small = a;  // block too small: exactly the source's length
  EXPECT_EQ(small.Capacity(), 5);
  EXPECT_EQ(Contents(small), "hello");

  qv::ByteBuffer large(64);
  large = a;  // block large enough: kept
  EXPECT_EQ(large.Capacity(), 64);
  EXPECT_EQ(Contents(large), "hello");

  const qv::ByteBuffer& self = large;
  large = self;
  EXPECT_EQ(Contents(large), "hello");
}

TEST(ByteBuffer, ByteSumCountsBytesUnsigned) {
  // Read as signed char the two bytes would sum to -2 instead of 255 + 255.
  EXPECT_EQ(qv::ByteBuffer("\xFF\xFF").ByteSum(), 510u);
}

}  // namespace
