/*
 * Hashes a byte sequence in 64-byte blocks and yields a 16-byte digest. Update takes input in
 * pieces of arbitrary size, keeps an incomplete block in buffer_ and hands full blocks to
 * Transform, which mixes them into the four words of state_. Finalize sends the padding and the
 * bit count through the same Update and then writes digest_, which HexDigest turns into text. The
 * order is Init, Update as often as needed, Finalize, HexDigest; the constructors that take data
 * run the first three themselves.
 */
#include "firmware/md5.h"

#include <cstring>

#include "qv/bytes/littleendian.h"

namespace {

// n must lie between 1 and 31, because a shift of a 32-bit value by 32 is undefined; the rounds
// below pass 4 to 23.
inline uint32_t RotateLeft(uint32_t x, int n) { return (x << n) | (x >> (32 - n)); }

// The four rounds of RFC 1321 with their auxiliary functions F, G, H and I.
inline void FF(uint32_t& a, uint32_t b, uint32_t c, uint32_t d, uint32_t x, int s, uint32_t ac) {
  a = RotateLeft(a + ((b & c) | (~b & d)) + x + ac, s) + b;
}
inline void GG(uint32_t& a, uint32_t b, uint32_t c, uint32_t d, uint32_t x, int s, uint32_t ac) {
  a = RotateLeft(a + ((b & d) | (c & ~d)) + x + ac, s) + b;
}
inline void HH(uint32_t& a, uint32_t b, uint32_t c, uint32_t d, uint32_t x, int s, uint32_t ac) {
  a = RotateLeft(a + (b ^ c ^ d) + x + ac, s) + b;
}
inline void II(uint32_t& a, uint32_t b, uint32_t c, uint32_t d, uint32_t x, int s, uint32_t ac) {
  a = RotateLeft(a + (c ^ (b | ~d)) + x + ac, s) + b;
}

}  // namespace

MD5::MD5(const std::string& text) {
  Init();
  Update(text.data(), text.size());
  Finalize();
}

MD5::MD5(const void* bytes, size_t length) {
  Init();
  Update(static_cast<const uint8_t*>(bytes), length);
  Finalize();
}

void MD5::Init() {
  finalized_ = false;
  count_[0] = count_[1] = 0;
  state_[0] = 0x67452301;
  state_[1] = 0xefcdab89;
  state_[2] = 0x98badcfe;
  state_[3] = 0x10325476;
}

void MD5::Update(const uint8_t* bytes, size_t length) {
  // count_ holds bits, so shifting by 3 gives bytes and the mask gives the fill of buffer_: after
  // 70 bytes the index is 6.
  size_t index = (count_[0] >> 3) & 0x3F;
  const uint64_t bits = static_cast<uint64_t>(length) << 3;
  const uint32_t low = static_cast<uint32_t>(bits);
  count_[0] += low;
  // An unsigned sum smaller than what was added has wrapped, so a carry goes to the high word. The
  // next line adds the bits of the length that do not fit in the low word (length * 8 / 2^32 is
  // length >> 29).
  if (count_[0] < low) ++count_[1];
  count_[1] += static_cast<uint32_t>(static_cast<uint64_t>(length) >> 29);

  size_t done = 0;
  const size_t room = 64 - index;
  if (length >= room) {
    std::memcpy(buffer_ + index, bytes, room);
    Transform(buffer_);
    // Once the buffered block is completed, full blocks are hashed straight from the input without
    // a copy. With an empty buffer and 150 bytes, the first 64 go through buffer_, the next 64
    // directly, and 22 remain for the buffer.
    for (done = room; done + 63 < length; done += 64) Transform(bytes + done);
    index = 0;
  }
  if (length > done) std::memcpy(buffer_ + index, bytes + done, length - done);
}

void MD5::Finalize() {
  if (finalized_) return;
  uint8_t lengthBytes[8];
  // The bit count must be saved before padding, since the Update calls below add the padding to
  // count_ as well.
  qv::PutLE32(lengthBytes, count_[0]);
  qv::PutLE32(lengthBytes + 4, count_[1]);
  static const uint8_t kPadding[64] = {0x80};
  const size_t index = (count_[0] >> 3) & 0x3F;
  // Padding fills up to byte 56 of a block so that the 8 length bytes end it exactly. A 3-byte
  // message gets 53 bytes (3 + 53 + 8 = 64); with 60 bytes in the block there is no room left, so
  // it gets 60 and runs into a second block. The longest case, index 56, uses all 64 bytes of
  // kPadding.
  Update(kPadding, index < 56 ? 56 - index : 120 - index);
  Update(lengthBytes, 8);
  for (int i = 0; i < 4; ++i) qv::PutLE32(digest_ + 4 * i, state_[i]);
  std::memset(buffer_, 0, sizeof buffer_);
  count_[0] = count_[1] = 0;
  finalized_ = true;
}

std::string MD5::HexDigest() const {
  if (!finalized_) return std::string();
  static const char kDigits[] = "0123456789abcdef";
  std::string text(32, '0');
  for (int i = 0; i < 16; ++i) {
    // High half first, so the byte 0x0F becomes "0f" and the text follows the byte order of
    // digest_.
    text[2 * i] = kDigits[digest_[i] >> 4];
    text[2 * i + 1] = kDigits[digest_[i] & 0x0F];
  }
  return text;
}

void MD5::Transform(const uint8_t block[64]) {
  uint32_t x[16];
  for (int i = 0; i < 16; ++i) x[i] = qv::GetLE32(block + 4 * i);
  uint32_t a = state_[0], b = state_[1], c = state_[2], d = state_[3];

  // The calls rotate the roles of a, b, c and d instead of moving values, so the argument order is
  // part of the algorithm. This round takes the words in order.
  FF(a, b, c, d, x[0], 7, 0xd76aa478);
  FF(d, a, b, c, x[1], 12, 0xe8c7b756);
  FF(c, d, a, b, x[2], 17, 0x242070db);
  FF(b, c, d, a, x[3], 22, 0xc1bdceee);
  FF(a, b, c, d, x[4], 7, 0xf57c0faf);
  FF(d, a, b, c, x[5], 12, 0x4787c62a);
  FF(c, d, a, b, x[6], 17, 0xa8304613);
  FF(b, c, d, a, x[7], 22, 0xfd469501);
  FF(a, b, c, d, x[8], 7, 0x698098d8);
  FF(d, a, b, c, x[9], 12, 0x8b44f7af);
  FF(c, d, a, b, x[10], 17, 0xffff5bb1);
  FF(b, c, d, a, x[11], 22, 0x895cd7be);
  FF(a, b, c, d, x[12], 7, 0x6b901122);
  FF(d, a, b, c, x[13], 12, 0xfd987193);
  FF(c, d, a, b, x[14], 17, 0xa679438e);
  FF(b, c, d, a, x[15], 22, 0x49b40821);

  // The word index advances by 5 modulo 16 from 1: 1, 6, 11, 0.
  GG(a, b, c, d, x[1], 5, 0xf61e2562);
  GG(d, a, b, c, x[6], 9, 0xc040b340);
  GG(c, d, a, b, x[11], 14, 0x265e5a51);
  GG(b, c, d, a, x[0], 20, 0xe9b6c7aa);
  GG(a, b, c, d, x[5], 5, 0xd62f105d);
  GG(d, a, b, c, x[10], 9, 0x02441453);
  GG(c, d, a, b, x[15], 14, 0xd8a1e681);
  GG(b, c, d, a, x[4], 20, 0xe7d3fbc8);
  GG(a, b, c, d, x[9], 5, 0x21e1cde6);
  GG(d, a, b, c, x[14], 9, 0xc33707d6);
  GG(c, d, a, b, x[3], 14, 0xf4d50d87);
  GG(b, c, d, a, x[8], 20, 0x455a14ed);
  GG(a, b, c, d, x[13], 5, 0xa9e3e905);
  GG(d, a, b, c, x[2], 9, 0xfcefa3f8);
  GG(c, d, a, b, x[7], 14, 0x676f02d9);
  GG(b, c, d, a, x[12], 20, 0x8d2a4c8a);

  // Here the index advances by 3 from 5: 5, 8, 11, 14, 1.
  HH(a, b, c, d, x[5], 4, 0xfffa3942);
  HH(d, a, b, c, x[8], 11, 0x8771f681);
  HH(c, d, a, b, x[11], 16, 0x6d9d6122);
  HH(b, c, d, a, x[14], 23, 0xfde5380c);
  HH(a, b, c, d, x[1], 4, 0xa4beea44);
  HH(d, a, b, c, x[4], 11, 0x4bdecfa9);
  HH(c, d, a, b, x[7], 16, 0xf6bb4b60);
  HH(b, c, d, a, x[10], 23, 0xbebfbc70);
  HH(a, b, c, d, x[13], 4, 0x289b7ec6);
  HH(d, a, b, c, x[0], 11, 0xeaa127fa);
  HH(c, d, a, b, x[3], 16, 0xd4ef3085);
  HH(b, c, d, a, x[6], 23, 0x04881d05);
  HH(a, b, c, d, x[9], 4, 0xd9d4d039);
  HH(d, a, b, c, x[12], 11, 0xe6db99e5);
  HH(c, d, a, b, x[15], 16, 0x1fa27cf8);
  HH(b, c, d, a, x[2], 23, 0xc4ac5665);

  // Here the index advances by 7 from 0: 0, 7, 14, 5.
  II(a, b, c, d, x[0], 6, 0xf4292244);
  II(d, a, b, c, x[7], 10, 0x432aff97);
  II(c, d, a, b, x[14], 15, 0xab9423a7);
  II(b, c, d, a, x[5], 21, 0xfc93a039);
  II(a, b, c, d, x[12], 6, 0x655b59c3);
  II(d, a, b, c, x[3], 10, 0x8f0ccc92);
  II(c, d, a, b, x[10], 15, 0xffeff47d);
  II(b, c, d, a, x[1], 21, 0x85845dd1);
  II(a, b, c, d, x[8], 6, 0x6fa87e4f);
  II(d, a, b, c, x[15], 10, 0xfe2ce6e0);
  II(c, d, a, b, x[6], 15, 0xa3014314);
  II(b, c, d, a, x[13], 21, 0x4e0811a1);
  II(a, b, c, d, x[4], 6, 0xf7537e82);
  II(d, a, b, c, x[11], 10, 0xbd3af235);
  II(c, d, a, b, x[2], 15, 0x2ad7d2bb);
  II(b, c, d, a, x[9], 21, 0xeb86d391);

  // Adding to the old state, not replacing it, chains the blocks, so they must be processed in
  // input order.
  state_[0] += a;
  state_[1] += b;
  state_[2] += c;
  state_[3] += d;
}

std::string MD5Hex(const void* bytes, size_t length) { return MD5(bytes, length).HexDigest(); }
