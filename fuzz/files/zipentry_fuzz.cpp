// Arbitrary bytes as a ZIP archive for the container's own reader: finding
// the first entry and unpacking it must stay inside the bytes and inside the
// declared size, and agree with itself (also unpacked straight into a
// block); an archive that our writer makes of the unpacked bytes must read
// back identically; the archives' checksum of the bytes is zlib's.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include <zlib.h>

#include "qv/bytes/zipentry.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  constexpr uint64_t kLimit = uint64_t(1) << 22;
  // The archives' checksum is zlib's, for the input's bytes too.
  if (qv::ZipCrc32(0x12345678u, data, size) != uint32_t(crc32_z(0x12345678u, data, size))) __builtin_trap();
  qv::ZipEntryInfo entry;
  const qv::ZipStatus found = qv::FindFirstZipEntry(data, size, kLimit, &entry);
  if (found != qv::ZipStatus::kOk) return 0;
  if (entry.size > kLimit || entry.dataOffset > size) __builtin_trap();
  std::string content;
  const qv::ZipStatus unpacked = qv::UnpackZipEntry(data, size, entry, [&](const uint8_t* p, size_t n) {
    if (n == 0 || n > (size_t(64) << 10)) __builtin_trap();
    content.append(reinterpret_cast<const char*>(p), n);
    return content.size() <= entry.size;
  });
  if (content.size() > entry.size) __builtin_trap();  // never beyond the declared size
  // Unpacked straight into a block of the declared size: the same verdict
  // and the same bytes.
  std::unique_ptr<uint8_t[]> block(new uint8_t[entry.size + 1]);
  const qv::ZipStatus direct = qv::UnpackZipEntry(data, size, entry, block.get());
  if ((direct == qv::ZipStatus::kOk) != (unpacked == qv::ZipStatus::kOk)) __builtin_trap();
  if (direct == qv::ZipStatus::kOk && content.compare(0, content.size(), reinterpret_cast<const char*>(block.get()),
                                                      content.size()) != 0) {
    __builtin_trap();
  }
  if (unpacked != qv::ZipStatus::kOk) return 0;
  if (content.size() != entry.size) __builtin_trap();

  qv::ZipEntryWriter writer;
  if (!writer.Begin(entry.name.substr(0, 300), "comment", qv::DosTimeStamp(2026, 12, 17, 4, 0, 0), content.size()) ||
      !writer.Write(content.data(), content.size()) || !writer.Finish()) {
    __builtin_trap();
  }
  qv::ZipEntryInfo again;
  if (qv::FindFirstZipEntry(writer.Data(), writer.Size(), kLimit, &again) != qv::ZipStatus::kOk) __builtin_trap();
  std::string back;
  if (qv::UnpackZipEntry(writer.Data(), writer.Size(), again, [&](const uint8_t* p, size_t n) {
        back.append(reinterpret_cast<const char*>(p), n);
        return true;
      }) != qv::ZipStatus::kOk ||
      back != content) {
    __builtin_trap();
  }
  return 0;
}
