/*
 * Checks the MD5 class and the MD5Hex shortcut against known digests and against each other. Short
 * texts are compared with the RFC's digests, and random bytes of chosen sizes go through a
 * temporary file to the system's md5sum, which must therefore be installed. The last test feeds
 * one buffer in random pieces and expects the digest of the one-shot call.
 */
#include "firmware/md5.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "support/runcommand.h"

namespace {

struct Vector {
  const char* input;
  const char* digest;
};

// The test suite of RFC 1321, appendix A.5.
const Vector kRfcVectors[] = {
    {"", "d41d8cd98f00b204e9800998ecf8427e"},
    {"a", "0cc175b9c0f1b6a831c399e269772661"},
    {"abc", "900150983cd24fb0d6963f7d28e17f72"},
    {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
    {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
    {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
    {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
     "57edf4a22be3c955ac49da2e2107b67a"},
};

TEST(MD5, GivesTheRfcDigests) {
  for (const Vector& v : kRfcVectors) {
    EXPECT_EQ(MD5(std::string(v.input)).HexDigest(), v.digest) << '"' << v.input << '"';
    EXPECT_EQ(MD5Hex(v.input, std::char_traits<char>::length(v.input)), v.digest);
  }
}

TEST(MD5, IsEmptyUntilFinalizedAndFinalizesOnce) {
  MD5 md5;
  EXPECT_EQ(md5.HexDigest(), "");
  md5.Update("abc", 3);
  md5.Finalize();
  // A second call must not pad and hash again, or the digest would no longer be that of "abc".
  md5.Finalize();
  EXPECT_EQ(md5.HexDigest(), "900150983cd24fb0d6963f7d28e17f72");
}

std::vector<uint8_t> RandomBytes(size_t size, unsigned seed) {
  std::mt19937 random(seed);
  std::vector<uint8_t> bytes(size);
  for (auto& b : bytes) b = static_cast<uint8_t>(random());
  return bytes;
}

std::string Md5sumOf(const std::vector<uint8_t>& bytes) {
  char path[] = "/tmp/md5testXXXXXX";
  const int fd = mkstemp(path);
  if (fd < 0) return "mkstemp failed";
  // An empty vector skips write, as its data pointer may be null. A short write counts as a
  // failure and leaves status at -1, so the text returned cannot match a digest.
  const bool written = bytes.empty() || write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
  close(fd);
  int status = -1;
  std::string out = written ? qvtest::RunCommand(std::string("md5sum ") + path, &status) : "write failed";
  unlink(path);
  return status == 0 ? out.substr(0, 32) : "md5sum failed: " + out;
}

// Sizes around the padding boundaries (one or two final blocks), whole blocks,
// and the largest Ethernet image.
TEST(MD5, AgreesWithMd5sumOnRandomFiles) {
  // The padding takes at least one byte plus an 8-byte length: 55 + 9 = 64 still fits one block,
  // 56 + 9 = 65 needs a second.
  const size_t sizes[] = {0, 1, 55, 56, 57, 63, 64, 65, 128, 32768, 1153434};
  unsigned seed = 1;
  for (size_t size : sizes) {
    const std::vector<uint8_t> bytes = RandomBytes(size, seed++);
    EXPECT_EQ(MD5Hex(bytes.data(), bytes.size()), Md5sumOf(bytes)) << size << " bytes";
  }
}

TEST(MD5, PiecewiseUpdatesEqualTheOneShotDigest) {
  const std::vector<uint8_t> bytes = RandomBytes(70000, 99);
  const std::string whole = MD5Hex(bytes.data(), bytes.size());
  std::mt19937 random(7);
  for (int round = 0; round < 50; ++round) {
    MD5 md5;
    size_t at = 0;
    while (at < bytes.size()) {
      // Pieces have 0 to 199 bytes: an empty update must change nothing, and longer ones cross the
      // 64-byte blocks at shifting places.
      const size_t piece = std::min<size_t>(bytes.size() - at, random() % 200);
      md5.Update(bytes.data() + at, piece);
      at += piece;
    }
    md5.Finalize();
    ASSERT_EQ(md5.HexDigest(), whole) << "round " << round;
  }
}

}  // namespace
