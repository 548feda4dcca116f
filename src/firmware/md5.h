#pragma once
// MD5 message digest (RFC 1321). The Ethernet update sends the digest of each
// image to the drive so that the drive can check what the TFTP transfer
// delivered: an integrity check against transfer faults, not authentication.

#include <cstddef>
#include <cstdint>
#include <string>

class MD5 {
 public:
  MD5() { Init(); }
  explicit MD5(const std::string& text);
  MD5(const void* bytes, size_t length);

  void Init();
  void Update(const uint8_t* bytes, size_t length);
  void Update(const char* chars, size_t length) { Update(reinterpret_cast<const uint8_t*>(chars), length); }
  // Pads and completes the digest; a second call does nothing.
  void Finalize();
  // 32 lower-case hexadecimal digits; empty before Finalize.
  std::string HexDigest() const;

 private:
  void Transform(const uint8_t block[64]);

  bool finalized_ = false;
  uint8_t buffer_[64] = {};
  uint32_t count_[2] = {0, 0};  // bits so far, modulo 2^64: low word, high word
  uint32_t state_[4] = {};
  uint8_t digest_[16] = {};
};

// The hexadecimal digest of the given bytes in one call.
std::string MD5Hex(const void* bytes, size_t length);
