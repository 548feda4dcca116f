#include "qv/bytes/zipentry.h"

#include <isa-l/igzip_lib.h>
#include <zlib.h>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include <algorithm>
#include <cstring>
#include <limits>
#include <memory>

#include "qv/bytes/littleendian.h"

namespace qv {

namespace {

constexpr uint32_t kLocalSignature = 0x04034b50;
constexpr uint32_t kCentralSignature = 0x02014b50;
constexpr uint32_t kEndSignature = 0x06054b50;
constexpr uint32_t kEnd64Signature = 0x06064b50;
constexpr uint32_t kEnd64LocatorSignature = 0x07064b50;
constexpr size_t kLocalHeader = 30;
constexpr size_t kCentralHeader = 46;
constexpr size_t kEndRecord = 22;
constexpr size_t kEnd64Locator = 20;
constexpr size_t kEnd64Record = 56;
constexpr size_t kMaxComment = 0xFFFF;
constexpr size_t kPiece = size_t(64) << 10;
// Deflate expands at most 1032-fold (a run of one byte); a declared size
// beyond that of the compressed size can never arrive.
constexpr uint64_t kMaxDeflateRatio = 1032;
constexpr uint16_t kFlagEncrypted = 0x0001;
constexpr uint16_t kFlagUtf8 = 0x0800;

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
// CRC-32 by folding: four 128-bit lanes carry the remainder across 64 bytes
// at a time, are folded into one, then reduced to 64 and 32 bits and by
// Barrett reduction to the CRC. The constants are powers of x modulo the
// polynomial, in the bit-reflected form the reflected CRC works in: x^(4·128
// ± 32), x^(128 ± 32), x^64, the polynomial and its Barrett quotient.
// `crc` is the register (not inverted); size is at least 64, a multiple of 16.
__attribute__((target("pclmul,sse4.1"))) __m128i Fold16(__m128i x, __m128i k, __m128i next) {
  return _mm_xor_si128(_mm_xor_si128(_mm_clmulepi64_si128(x, k, 0x00), _mm_clmulepi64_si128(x, k, 0x11)), next);
}

__attribute__((target("pclmul,sse4.1"))) uint32_t FoldCrc32(uint32_t crc, const uint8_t* p, size_t size) {
  const __m128i k1k2 = _mm_set_epi64x(0x01c6e41596, 0x0154442bd4);
  const __m128i k3k4 = _mm_set_epi64x(0x00ccaa009e, 0x01751997d0);
  const __m128i k5 = _mm_set_epi64x(0, 0x0163cd6124);
  const __m128i poly = _mm_set_epi64x(0x01f7011641, 0x01db710641);
  const __m128i low32 = _mm_set_epi32(0, 0, 0, -1);
  auto load = [](const uint8_t* at) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at)); };
  __m128i x1 = _mm_xor_si128(load(p), _mm_cvtsi32_si128(static_cast<int>(crc)));
  __m128i x2 = load(p + 16), x3 = load(p + 32), x4 = load(p + 48);
  p += 64;
  size -= 64;
  for (; size >= 64; p += 64, size -= 64) {
    x1 = Fold16(x1, k1k2, load(p));
    x2 = Fold16(x2, k1k2, load(p + 16));
    x3 = Fold16(x3, k1k2, load(p + 32));
    x4 = Fold16(x4, k1k2, load(p + 48));
  }
  x1 = Fold16(Fold16(Fold16(x1, k3k4, x2), k3k4, x3), k3k4, x4);
  for (; size >= 16; p += 16, size -= 16) x1 = Fold16(x1, k3k4, load(p));
  x1 = _mm_xor_si128(_mm_srli_si128(x1, 8), _mm_clmulepi64_si128(k3k4, x1, 0x01));
  x1 = _mm_xor_si128(_mm_clmulepi64_si128(_mm_and_si128(x1, low32), k5, 0x00), _mm_srli_si128(x1, 4));
  const __m128i reduced = x1;
  x1 = _mm_and_si128(_mm_clmulepi64_si128(_mm_and_si128(x1, low32), poly, 0x10), low32);
  x1 = _mm_xor_si128(_mm_clmulepi64_si128(x1, poly, 0x00), reduced);
  return static_cast<uint32_t>(_mm_extract_epi32(x1, 1));
}

bool HasCarrylessMultiply() {
  static const bool has = __builtin_cpu_supports("pclmul") && __builtin_cpu_supports("sse4.1");
  return has;
}
#endif

uint16_t U16(const uint8_t* p) { return GetLE16(p); }
uint32_t U32(const uint8_t* p) { return GetLE32(p); }
uint64_t U64(const uint8_t* p) { return uint64_t(GetLE32(p)) | uint64_t(GetLE32(p + 4)) << 32; }
void Put16(uint8_t* p, uint32_t v) { PutLE16(p, uint16_t(v)); }
void Put32(uint8_t* p, uint32_t v) { PutLE32(p, v); }

// The end record: the last signature from which the record and its comment
// reach exactly to the end, searched backwards over the largest comment.
size_t FindEndRecord(const uint8_t* data, size_t size) {
  if (size < kEndRecord) return size_t(-1);
  const size_t lowest = size - kEndRecord > kMaxComment ? size - kEndRecord - kMaxComment : 0;
  for (size_t at = size - kEndRecord + 1; at-- > lowest;) {
    if (U32(data + at) == kEndSignature && at + kEndRecord + U16(data + at + 20) == size) return at;
  }
  // A comment length that does not fit: take the last signature at all.
  for (size_t at = size - kEndRecord + 1; at-- > lowest;) {
    if (U32(data + at) == kEndSignature) return at;
  }
  return size_t(-1);
}

// ZIP64 values of a central record's extra field, in the order the record
// marks as 0xFFFFFFFF: size, compressed size, local header offset.
bool ReadZip64Extra(const uint8_t* extra, size_t length, uint64_t* size, uint64_t* compressed, uint64_t* offset) {
  for (size_t at = 0; at + 4 <= length;) {
    const uint16_t id = U16(extra + at);
    const size_t field = U16(extra + at + 2);
    if (at + 4 + field > length) return false;
    if (id == 0x0001) {
      const uint8_t* p = extra + at + 4;
      size_t left = field;
      for (uint64_t* v : {size, compressed, offset}) {
        if (*v != 0xFFFFFFFFu) continue;
        if (left < 8) return false;
        *v = U64(p);
        p += 8;
        left -= 8;
      }
      return true;
    }
    at += 4 + field;
  }
  return *size != 0xFFFFFFFFu && *compressed != 0xFFFFFFFFu && *offset != 0xFFFFFFFFu;
}

}  // namespace

ZipStatus FindFirstZipEntry(const uint8_t* data, size_t size, uint64_t maxSize, ZipEntryInfo* entry) {
  *entry = ZipEntryInfo();
  const size_t end = FindEndRecord(data, size);
  if (end == size_t(-1)) return ZipStatus::kNoEntry;
  uint64_t entries = U16(data + end + 10);
  uint64_t directorySize = U32(data + end + 12);
  uint64_t directoryOffset = U32(data + end + 16);
  size_t directoryEnd = end;  // where the directory stands before the end records
  if (end >= kEnd64Locator && U32(data + end - kEnd64Locator) == kEnd64LocatorSignature &&
      (entries == 0xFFFF || directorySize == 0xFFFFFFFFu || directoryOffset == 0xFFFFFFFFu)) {
    // The ZIP64 end record stands right before its locator.
    if (end < kEnd64Locator + kEnd64Record) return ZipStatus::kNoEntry;
    const size_t record = end - kEnd64Locator - kEnd64Record;
    if (U32(data + record) != kEnd64Signature) return ZipStatus::kNoEntry;
    entries = U64(data + record + 32);
    directorySize = U64(data + record + 40);
    directoryOffset = U64(data + record + 48);
    directoryEnd = record;
  }
  if (entries == 0 || directorySize < kCentralHeader || directorySize > directoryEnd) return ZipStatus::kNoEntry;
  // Offsets count from the archive's start, which may follow a prefix.
  const uint64_t directoryAt = directoryEnd - directorySize;
  if (directoryOffset > directoryAt) return ZipStatus::kNoEntry;
  const uint64_t base = directoryAt - directoryOffset;
  const uint8_t* c = data + directoryAt;
  if (U32(c) != kCentralSignature) return ZipStatus::kNoEntry;
  const size_t nameLength = U16(c + 28), extraLength = U16(c + 30);
  if (kCentralHeader + nameLength + extraLength > directorySize) return ZipStatus::kNoEntry;
  entry->flags = U16(c + 8);
  entry->method = U16(c + 10);
  entry->crc = U32(c + 16);
  entry->compressedSize = U32(c + 20);
  entry->size = U32(c + 24);
  uint64_t localOffset = U32(c + 42);
  if (!ReadZip64Extra(c + kCentralHeader + nameLength, extraLength, &entry->size, &entry->compressedSize,
                      &localOffset)) {
    return ZipStatus::kNoEntry;
  }
  entry->name.assign(reinterpret_cast<const char*>(c + kCentralHeader), nameLength);
  if (localOffset > directoryAt - base || directoryAt - base - localOffset < kLocalHeader) return ZipStatus::kNoEntry;
  const uint8_t* local = data + base + localOffset;
  if (U32(local) != kLocalSignature) return ZipStatus::kNoEntry;
  const uint64_t dataOffset = base + localOffset + kLocalHeader + U16(local + 26) + U16(local + 28);
  if (dataOffset > directoryAt) return ZipStatus::kNoEntry;
  entry->dataOffset = size_t(dataOffset);
  if (entry->size > maxSize) return ZipStatus::kTooLarge;
  // Entries that cannot be unpacked, and sizes no data can match, are
  // refused before a caller allocates for them.
  if ((entry->flags & kFlagEncrypted) != 0 || (entry->method != 0 && entry->method != 8)) return ZipStatus::kBadEntry;
  if (entry->compressedSize > directoryAt - dataOffset) return ZipStatus::kBadEntry;
  if (entry->method == 0 && entry->size != entry->compressedSize) return ZipStatus::kBadEntry;
  if (entry->method == 8 && entry->size > entry->compressedSize * kMaxDeflateRatio + 1024) return ZipStatus::kBadEntry;
  return ZipStatus::kOk;
}

namespace {

// Unpacks the entry into `out` (room for entry.size bytes) or, without it,
// in pieces to `sink`.
ZipStatus Unpack(const uint8_t* data, size_t size, const ZipEntryInfo& entry, uint8_t* out,
                 const std::function<bool(const uint8_t*, size_t)>* sink) {
  if ((entry.flags & kFlagEncrypted) != 0 || entry.dataOffset > size) return ZipStatus::kBadEntry;
  const uint64_t available = size - entry.dataOffset;
  if (entry.compressedSize > available) return ZipStatus::kBadEntry;
  const uint8_t* in = data + entry.dataOffset;
  uLong crc = crc32(0, nullptr, 0);
  if (entry.method == 0) {
    if (entry.compressedSize != entry.size) return ZipStatus::kBadEntry;
    for (uint64_t at = 0; at < entry.size;) {
      const size_t n = size_t(std::min<uint64_t>(kPiece, entry.size - at));
      crc = ZipCrc32(uint32_t(crc), in + at, n);
      if (out) {
        std::memcpy(out + at, in + at, n);
      } else if (!(*sink)(in + at, n)) {
        return ZipStatus::kBadEntry;
      }
      at += n;
    }
    return crc == entry.crc ? ZipStatus::kOk : ZipStatus::kBadEntry;
  }
  if (entry.method != 8) return ZipStatus::kBadEntry;
  if (entry.size > entry.compressedSize * kMaxDeflateRatio + 1024) return ZipStatus::kBadEntry;

  z_stream z{};
  if (inflateInit2(&z, -MAX_WBITS) != Z_OK) return ZipStatus::kBadEntry;
  struct End {
    z_stream* z;
    ~End() { inflateEnd(z); }
  } end{&z};
  std::unique_ptr<uint8_t[]> piece(out ? nullptr : new uint8_t[kPiece]);
  uint64_t produced = 0;
  uint64_t left = entry.compressedSize;
  z.next_in = const_cast<Bytef*>(in);
  for (;;) {
    if (z.avail_in == 0 && left > 0) {
      z.avail_in = uInt(std::min<uint64_t>(left, std::numeric_limits<uInt>::max() / 2));
      left -= z.avail_in;
    }
    // Straight into the caller's block, which ends at the declared size: an
    // entry that would unpack to more stops with room 0 and is refused below.
    uint8_t* const at = out ? out + produced : piece.get();
    const size_t room = out ? size_t(std::min<uint64_t>(kPiece, entry.size - produced)) : kPiece;
    z.next_out = at;
    z.avail_out = uInt(room);
    const int r = inflate(&z, Z_NO_FLUSH);
    const size_t n = room - z.avail_out;
    if (n > 0) {
      if (n > entry.size - produced) return ZipStatus::kBadEntry;  // beyond the declared size
      produced += n;
      crc = ZipCrc32(uint32_t(crc), at, n);
      if (!out && !(*sink)(at, n)) return ZipStatus::kBadEntry;
    }
    if (r == Z_STREAM_END) break;
    if (r != Z_OK && r != Z_BUF_ERROR) return ZipStatus::kBadEntry;
    if (out && produced == entry.size) {
      // The block is full: more output is more than declared.
      uint8_t probe = 0;
      z.next_out = &probe;
      z.avail_out = 1;
      const int more = inflate(&z, Z_NO_FLUSH);
      if (more == Z_STREAM_END && z.avail_out == 1) break;
      return ZipStatus::kBadEntry;
    }
    if (n == 0 && z.avail_in == 0 && left == 0) return ZipStatus::kBadEntry;  // the data end early
  }
  return produced == entry.size && crc == entry.crc ? ZipStatus::kOk : ZipStatus::kBadEntry;
}

}  // namespace

ZipStatus UnpackZipEntry(const uint8_t* data, size_t size, const ZipEntryInfo& entry,
                         const std::function<bool(const uint8_t*, size_t)>& sink) {
  return Unpack(data, size, entry, nullptr, &sink);
}

ZipStatus UnpackZipEntry(const uint8_t* data, size_t size, const ZipEntryInfo& entry, uint8_t* out) {
  return Unpack(data, size, entry, out, nullptr);
}

// --- Writer ------------------------------------------------------------------

// Entries are deflated by ISA-L's igzip at its fastest level, several times
// zlib's speed at its own fastest for about the same size (a full
// oscilloscope recording's 66 MB entry: about 0.2 s instead of 0.75 s);
// every inflate reads them.
struct ZipEntryWriter::Stream {
  isal_zstream z{};
  std::vector<uint8_t> level;  // the level's working memory
  uint8_t out[kPiece];         // deflated bytes before they join the archive
};

ZipEntryWriter::ZipEntryWriter() = default;

ZipEntryWriter::~ZipEntryWriter() { delete stream_; }

void ZipEntryWriter::SetOutput(Output out, Rewrite rewrite) {
  out_ = std::move(out);
  rewrite_ = std::move(rewrite);
}

bool ZipEntryWriter::Flush() {
  if (!out_ || archive_.empty()) return true;
  const bool ok = out_(archive_.data(), archive_.size());
  flushed_ += archive_.size();
  archive_.clear();
  return ok;
}

bool ZipEntryWriter::Begin(std::string_view name, std::string_view comment, uint32_t dosTime, uint64_t sizeHint) {
  if (stream_ || name.size() > 0xFFFF || comment.size() > kMaxComment) return false;
  stream_ = new Stream;
  isal_zstream& z = stream_->z;
  isal_deflate_init(&z);
  z.level = 1;
  stream_->level.resize(ISAL_DEF_LVL1_DEFAULT);
  z.level_buf = stream_->level.data();
  z.level_buf_size = static_cast<uint32_t>(stream_->level.size());
  z.gzip_flag = IGZIP_DEFLATE;  // raw deflate, as a ZIP entry holds it
  z.flush = NO_FLUSH;
  name_ = name;
  comment_ = comment;
  dosTime_ = dosTime;
  crc_ = 0;
  archive_.clear();
  flushed_ = 0;
  // With an output the archive holds one piece of output at a time.
  archive_.reserve(out_ ? 2 * kPiece : size_t(std::min<uint64_t>(sizeHint / 16, size_t(64) << 20)) + 4096);
  archive_.resize(kLocalHeader);  // filled in by Finish, when sizes and checksum are known
  archive_.insert(archive_.end(), name.begin(), name.end());
  dataStart_ = archive_.size();
  return true;
}

bool ZipEntryWriter::Deflate(const uint8_t* data, size_t size, bool finish) {
  isal_zstream& z = stream_->z;
  z.next_in = const_cast<uint8_t*>(data);
  z.avail_in = static_cast<uint32_t>(size);
  z.end_of_stream = finish ? 1 : 0;
  for (;;) {
    z.next_out = stream_->out;
    z.avail_out = static_cast<uint32_t>(kPiece);
    const int r = isal_deflate(&z);
    archive_.insert(archive_.end(), stream_->out, stream_->out + (kPiece - z.avail_out));
    if (r != COMP_OK) return false;
    if (archive_.size() >= kPiece && !Flush()) return false;
    if (finish ? z.internal_state.state == ZSTATE_END : z.avail_in == 0) return true;
  }
}

bool ZipEntryWriter::Write(const void* data, size_t size) {
  if (!stream_ || failed_) return false;
  const auto* p = static_cast<const uint8_t*>(data);
  while (size > 0) {
    const size_t n = std::min(size, size_t(1) << 30);
    crc_ = ZipCrc32(crc_, p, n);
    if (!Deflate(p, n, false)) failed_ = true;
    size_ += n;
    p += n;
    size -= n;
  }
  return !failed_;
}

bool ZipEntryWriter::Finish() {
  if (!stream_ || failed_ || !Deflate(nullptr, 0, true)) return false;
  const uint64_t directoryAt = flushed_ + archive_.size();  // offsets in the archive
  const uint64_t compressed = directoryAt - dataStart_;
  // The writer makes no ZIP64 archives: its callers cap entries far below.
  if (size_ > 0xFFFFFFFEu || compressed > 0xFFFFFFFEu) return false;
  const bool utf8 = std::any_of(name_.begin(), name_.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
  auto common = [&](uint8_t* p) {  // the fields local header and central record share, from "version needed"
    Put16(p, 20);
    Put16(p + 2, utf8 ? kFlagUtf8 : 0);
    Put16(p + 4, 8);
    Put32(p + 6, dosTime_);
    Put32(p + 10, crc_);
    Put32(p + 14, uint32_t(compressed));
    Put32(p + 18, uint32_t(size_));
    Put16(p + 22, uint32_t(name_.size()));
    Put16(p + 24, 0);
  };
  uint8_t local[kLocalHeader] = {};
  Put32(local, kLocalSignature);
  common(local + 4);
  if (flushed_ == 0) {
    std::memcpy(archive_.data(), local, kLocalHeader);
  } else if (!rewrite_ || !rewrite_(0, local, kLocalHeader)) {
    return false;
  }

  const size_t centralAt = archive_.size();
  uint8_t central[kCentralHeader] = {};
  Put32(central, kCentralSignature);
  Put16(central + 4, 20);  // made by: MS-DOS attributes, version 2.0
  common(central + 6);
  // comment length, disk, internal and external attributes stay 0
  Put32(central + 42, 0);  // the local header's offset
  archive_.insert(archive_.end(), central, central + kCentralHeader);
  archive_.insert(archive_.end(), name_.begin(), name_.end());
  const size_t directorySize = archive_.size() - centralAt;

  uint8_t endRecord[kEndRecord] = {};
  Put32(endRecord, kEndSignature);
  Put16(endRecord + 8, 1);
  Put16(endRecord + 10, 1);
  Put32(endRecord + 12, uint32_t(directorySize));
  Put32(endRecord + 16, uint32_t(directoryAt));
  Put16(endRecord + 20, uint32_t(comment_.size()));
  archive_.insert(archive_.end(), endRecord, endRecord + kEndRecord);
  archive_.insert(archive_.end(), comment_.begin(), comment_.end());
  delete stream_;
  stream_ = nullptr;
  return Flush();
}

uint32_t ZipCrc32(uint32_t crc, const uint8_t* data, size_t size) {
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
  if (size >= 64 && HasCarrylessMultiply()) {
    const size_t blocks = size & ~size_t(15);
    crc = ~FoldCrc32(~crc, data, blocks);
    data += blocks;
    size -= blocks;
  }
#endif
  return uint32_t(crc32_z(crc, data, size));
}

uint32_t DosTimeStamp(int year, int month, int day, int hour, int minute, int second) {
  year = std::clamp(year, 1980, 2107);
  const uint32_t date = uint32_t((year - 1980) << 9 | std::clamp(month, 1, 12) << 5 | std::clamp(day, 1, 31));
  const uint32_t time = uint32_t(std::clamp(hour, 0, 23) << 11 | std::clamp(minute, 0, 59) << 5 | std::clamp(second, 0, 59) / 2);
  return date << 16 | time;
}

}  // namespace qv
