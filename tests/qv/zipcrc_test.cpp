// The archives' CRC-32 against zlib's for every length up to a few blocks,
// at every alignment, continued from any value, and over a large buffer.

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

#include "qv/bytes/zipentry.h"

namespace {

TEST(ZipCrc32, IsZlibsCrc32AtEveryLengthAlignmentAndStart) {
  std::mt19937 random(46);
  std::vector<uint8_t> bytes(size_t(1) << 20);
  for (uint8_t& b : bytes) b = static_cast<uint8_t>(random());
  for (size_t length = 0; length <= 300; ++length) {
    for (size_t offset = 0; offset < 16; ++offset) {
      const uint32_t start = length % 3 == 0 ? 0u : static_cast<uint32_t>(random());
      ASSERT_EQ(qv::ZipCrc32(start, bytes.data() + offset, length),
                static_cast<uint32_t>(crc32_z(start, bytes.data() + offset, length)))
          << "length " << length << ", offset " << offset;
    }
  }
  EXPECT_EQ(qv::ZipCrc32(0, bytes.data(), bytes.size()), static_cast<uint32_t>(crc32_z(0, bytes.data(), bytes.size())));
  // In pieces, as the archive reader and writer go.
  uint32_t pieces = 0;
  for (size_t at = 0; at < bytes.size(); at += 65531) {
    pieces = qv::ZipCrc32(pieces, bytes.data() + at, std::min<size_t>(65531, bytes.size() - at));
  }
  EXPECT_EQ(pieces, static_cast<uint32_t>(crc32_z(0, bytes.data(), bytes.size())));
  const uint8_t check[] = {'1', '2', '3', '4', '5', '6', '7', '8', '9'};
  EXPECT_EQ(qv::ZipCrc32(0, check, sizeof check), 0xCBF43926u);
}

}  // namespace
