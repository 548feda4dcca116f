#pragma once
// ZIP archives of one entry, in memory: the reader finds the first entry and
// unpacks it within the bounds the archive declares; the writer deflates one
// entry as it arrives in pieces. Stored and deflated entries are read (also
// ZIP64 sizes and offsets, data descriptors, archives behind a prefix);
// encrypted entries and other methods are not.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace qv {

enum class ZipStatus {
  kOk,
  kNoEntry,   // no end record, no central directory or no entry in it
  kTooLarge,  // the declared size is above the caller's limit
  kBadEntry,  // data short of or beyond the declared size, wrong checksum,
              // unknown method, encryption, or the sink refused a piece
};

// The first entry as the central directory (its first record) and the
// entry's local header describe it.
struct ZipEntryInfo {
  uint16_t method = 0;  // 0 stored, 8 deflated
  uint16_t flags = 0;
  uint32_t crc = 0;
  uint64_t compressedSize = 0;
  uint64_t size = 0;
  size_t dataOffset = 0;  // of the compressed data in the archive
  std::string name;
};

// Finds the first entry of the archive data[0, size). kTooLarge when its
// declared size exceeds maxSize; kBadEntry when it is encrypted, of another
// method than stored or deflated, or declares sizes its data cannot give,
// so that a caller may reserve the declared size for what it unpacks.
ZipStatus FindFirstZipEntry(const uint8_t* data, size_t size, uint64_t maxSize, ZipEntryInfo* entry);

// Unpacks the entry, handing its bytes to `sink` in pieces of at most
// 64 KiB; the sink returns false to stop (kBadEntry). The entry must unpack
// to exactly its declared size with its declared checksum.
ZipStatus UnpackZipEntry(const uint8_t* data, size_t size, const ZipEntryInfo& entry,
                         const std::function<bool(const uint8_t*, size_t)>& sink);
// The same straight into `out`, which has room for entry.size bytes.
ZipStatus UnpackZipEntry(const uint8_t* data, size_t size, const ZipEntryInfo& entry, uint8_t* out);

// Builds an archive of one deflated entry (ISA-L's fastest level): Write the
// entry's bytes in pieces, then Finish; the archive comment is given at
// Begin. The time stamp is in MS-DOS form (date << 16 | time).
class ZipEntryWriter {
 public:
  ZipEntryWriter();
  ~ZipEntryWriter();
  ZipEntryWriter(const ZipEntryWriter&) = delete;
  ZipEntryWriter& operator=(const ZipEntryWriter&) = delete;

  // The archive's bytes as they are made, in order, instead of keeping the
  // archive: `out` gets them piece by piece (it may change them in place);
  // the entry's local header goes out first with its sizes and checksum
  // blank, and at Finish `rewrite` gets the whole header again for offset 0
  // of the archive. Set before Begin; false from either stops the archive.
  using Output = std::function<bool(uint8_t* bytes, size_t size)>;
  using Rewrite = std::function<bool(uint64_t offset, uint8_t* bytes, size_t size)>;
  void SetOutput(Output out, Rewrite rewrite);
  // `sizeHint` is the entry's expected size, for the first output block.
  bool Begin(std::string_view name, std::string_view comment, uint32_t dosTime, uint64_t sizeHint);
  bool Write(const void* data, size_t size);
  bool Finish();
  // The archive after Finish, without an output; the bytes may be changed in place.
  uint8_t* Data() { return archive_.data(); }
  size_t Size() const { return archive_.size(); }

 private:
  bool Deflate(const uint8_t* data, size_t size, bool finish);
  // With an output: hands it what the archive holds so far.
  bool Flush();

  struct Stream;
  Stream* stream_ = nullptr;
  std::vector<uint8_t> archive_;
  Output out_;
  Rewrite rewrite_;
  uint64_t flushed_ = 0;  // bytes handed to the output
  std::string name_, comment_;
  uint32_t dosTime_ = 0;
  uint32_t crc_ = 0;
  uint64_t size_ = 0;
  size_t dataStart_ = 0;
  bool failed_ = false;
};

// The CRC-32 of the archives' entries, as zlib's crc32 computes it (pass
// the result of an earlier call to continue): whole blocks of 16 bytes
// through carry-less multiplication where the processor has it.
uint32_t ZipCrc32(uint32_t crc, const uint8_t* data, size_t size);

// The MS-DOS time stamp of a local time (years 1980-2107; others clamp).
uint32_t DosTimeStamp(int year, int month, int day, int hour, int minute, int second);

}  // namespace qv
