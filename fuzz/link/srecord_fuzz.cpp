// An S-record file for SRecordFile::Parse. What it accepts must hold: data
// records of at most 240 bytes inside the address range of the file's
// record types, no two covering one byte, each on a line of its own before
// the end record; the flash records built from them carry their bytes
// padded with 0xFF; and the kept records, written out again as S3 lines,
// are accepted once more with the same addresses and bytes. What it refuses
// keeps no record and says why.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>
#include <algorithm>

#include "firmware/srecordfile.h"

namespace {

void Require(bool condition, const char* what) {
  if (!condition) {
    std::fprintf(stderr, "srecord_fuzz: %s\n", what);
    std::abort();
  }
}

std::string S3Line(uint32_t address, const uint8_t* data, uint32_t count) {
  std::vector<uint8_t> bytes;
  bytes.push_back(static_cast<uint8_t>(count + 5));
  for (int i = 3; i >= 0; --i) bytes.push_back(static_cast<uint8_t>(address >> (8 * i)));
  bytes.insert(bytes.end(), data, data + count);
  unsigned sum = 0;
  for (uint8_t b : bytes) sum += b;
  bytes.push_back(static_cast<uint8_t>(0xFF - (sum & 0xFF)));
  std::string line = "S3";
  char hex[3];
  for (uint8_t b : bytes) {
    std::snprintf(hex, sizeof hex, "%02X", b);
    line += hex;
  }
  return line + "\n";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const char* text = reinterpret_cast<const char*>(data);
  SRecordFile file;
  const bool accepted = file.Parse(text, size);
  if (!accepted) {
    Require(file.GetRecordCount() == 0, "a refused file keeps records");
    Require(!file.GetProblem().empty(), "a refused file without a reason");
    return 0;
  }
  Require(file.GetProblem().empty(), "an accepted file with a problem");
  Require(file.GetLineCount() >= 1, "an accepted file without lines");

  std::vector<std::pair<uint64_t, uint64_t>> spans;
  uint32_t lastLine = 0;
  for (size_t i = 0; i < file.GetRecordCount(); ++i) {
    const SRecordFile::Record& r = file.GetRecord(i);
    Require(r.count <= kMaxFlashRecordData, "a record beyond 240 bytes");
    Require(r.line > lastLine && r.line < file.GetLineCount(), "records out of line order or after the end");
    lastLine = r.line;
    Require(uint64_t{r.address} + r.count <= (uint64_t{1} << 32), "a record past 4 GiB");
    if (r.count > 0) spans.emplace_back(r.address, uint64_t{r.address} + r.count);
    FlashRecord flash;
    file.BuildRecord(i, &flash);
    Require(flash.address == r.address, "flash record address");
    Require(flash.buffer.GetLength() % 16 == 0 && flash.buffer.GetLength() >= r.count &&
                flash.buffer.GetLength() < r.count + 16,
            "flash record length");
    const uint8_t* bytes = file.GetData(r);
    for (size_t k = 0; k < SPF::Buffer::kDataSize; ++k) {
      Require(flash.buffer.Data()[k] == (k < r.count ? bytes[k] : 0xFF), "flash record bytes");
    }
  }
  std::sort(spans.begin(), spans.end());
  for (size_t i = 1; i < spans.size(); ++i) Require(spans[i].first >= spans[i - 1].second, "overlapping records");

  // The kept records, written again, are accepted with the same content
  // (the first of them on line 2, which carries the image kind).
  if (file.GetRecordCount() == 0) return 0;
  std::string again = "S00600004844521B\n";
  for (size_t i = 0; i < file.GetRecordCount(); ++i) {
    const SRecordFile::Record& r = file.GetRecord(i);
    again += S3Line(r.address, file.GetData(r), r.count);
  }
  again += "S70500000000FA\n";
  SRecordFile second;
  Require(second.Parse(again.data(), again.size()), "the kept records refused when written again");
  Require(second.GetRecordCount() == file.GetRecordCount(), "a different record count on the second reading");
  for (size_t i = 0; i < file.GetRecordCount(); ++i) {
    const SRecordFile::Record& a = file.GetRecord(i);
    const SRecordFile::Record& b = second.GetRecord(i);
    Require(a.address == b.address && a.count == b.count, "a different record on the second reading");
    Require(std::equal(file.GetData(a), file.GetData(a) + a.count, second.GetData(b)), "different bytes");
  }
  return 0;
}
