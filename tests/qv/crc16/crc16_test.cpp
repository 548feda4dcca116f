/*
 * Checks a 16-bit checksum against known values, for whole inputs and for input fed in pieces.
 */
#include "qv/bytes/crc16.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(Crc16Arc, MatchesReferenceValues) {
  const struct {
    std::string input;
    uint16_t crc;
  } cases[] = {
      {"123456789", 0xBB3D},
      {"", 0x0000},
      {"A", 0x30C0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(qv::Crc16Arc(c.input.data(), c.input.size()), c.crc) << c.input;
  }
  // Takes in every byte value once, which short texts cannot do.
  std::vector<uint8_t> all(256);
  for (int i = 0; i < 256; ++i) {
    all[i] = static_cast<uint8_t>(i);
  }
  EXPECT_EQ(qv::Crc16Arc(all.data(), all.size()), 0xBAD3);
}

TEST(Crc16Arc, ContinuesOverSplitInput) {
  const std::string text = "123456789";
  const uint16_t first = qv::Crc16Arc(text.data(), 4);
  // Passing the earlier result as the start value must equal one run over the joined input.
  EXPECT_EQ(qv::Crc16Arc(text.data() + 4, 5, first), 0xBB3D);
  EXPECT_EQ(qv::Crc16Arc(nullptr, 0, first), first);
}

}  // namespace
