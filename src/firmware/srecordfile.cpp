#include "firmware/srecordfile.h"

#include <atomic>
#include <cstring>

#include "qv/bytetext.h"
#include "qvx/qvxappservices.h"

namespace {

// Lines are read in pieces of at most 511 characters; the rest of a longer
// line is read, and checked, as a line of its own.
constexpr int kLineBuffer = 512;
constexpr int kDefaultStartWait = 4000;
constexpr int kKind2StartWait = 6000;

std::atomic<int> g_programmingStartWait{kDefaultStartWait};

std::FILE* OpenForReading(const wxString& fileName) {
  const wxScopedCharBuffer path = fileName.utf8_str();
  return std::fopen(path.data(), "rb");
}

// Reads the next line with its trailing white space cut; false at the end.
bool ReadLine(std::FILE* file, char* line) {
  if (!std::fgets(line, kLineBuffer, file)) return false;
  qv::TrimRight(line);
  return true;
}

uint8_t ByteAt(const char* line, size_t at) { return qv::HexToByte(line + at, nullptr); }

// Address bytes of a record type: S0, S1, S5, S9 two; S2, S6, S8 three;
// S3, S7 four.
size_t AddressBytes(int type) {
  switch (type) {
    case 2: case 6: case 8: return 3;
    case 3: case 7: return 4;
    default: return 2;
  }
}

bool IsDataRecord(int type) { return type >= 1 && type <= 3; }

// One line of a file: form, digits, count, checksum and the room of a data
// record.
bool CheckLine(const char* line, int* type) {
  const size_t length = std::strlen(line);
  if (length < 6 || line[0] != 'S' || line[1] < '0' || line[1] > '9') return false;
  *type = line[1] - '0';
  if (*type == 4 || !qv::IsHexText(line + 2)) return false;
  const size_t count = ByteAt(line, 2);
  if (2 * count + 4 > length) return false;
  // Count, address and data bytes, summed to eight bits, plus the checksum
  // byte (their ones' complement) give 0xFF.
  uint8_t sum = static_cast<uint8_t>(count);
  for (size_t i = 1; i < count; ++i) sum = static_cast<uint8_t>(sum + ByteAt(line, 2 + 2 * i));
  if (static_cast<uint8_t>(sum + ByteAt(line, 2 * count + 2)) != 0xFF) return false;
  const size_t address = AddressBytes(*type);
  if (count < address + 1) return false;
  if (IsDataRecord(*type) && count - address - 1 > kMaxFlashRecordData) return false;
  return true;
}

}  // namespace

bool BuildFlashRecord(uint32_t address, const uint8_t* data, size_t count, FlashRecord* record) {
  if (count > kMaxFlashRecordData) return false;
  record->address = address;
  record->buffer.Clear(0xFF);
  if (count > 0) record->buffer.CopyIn(data, count);
  record->buffer.SetLength(static_cast<uint8_t>((count + 15) / 16 * 16));
  return true;
}

bool SRecordFile::Check(const wxString& fileName, uint32_t* lineCount, int* imageKind) {
  std::FILE* file = OpenForReading(fileName);
  if (!file) return false;
  char line[kLineBuffer];
  uint32_t number = 0;
  bool valid = false;
  while (ReadLine(file, line)) {
    ++number;
    int type = 0;
    if (!CheckLine(line, &type)) break;
    if (number == 2) {
      // The image kind is the first data byte of line 2.
      const size_t at = 2 * static_cast<size_t>(type) + 6;
      if (std::strlen(line) < at + 2) break;
      const int kind = ByteAt(line, at);
      *imageKind = kind;
      if (kind == 2) g_programmingStartWait = kKind2StartWait;
      if ((kind == 2 || kind == 3) && qvx::GetAppServices().GetAccessLevel() < 4) break;
    }
    if (type >= 7) {
      valid = true;
      break;
    }
  }
  std::fclose(file);
  *lineCount = number;
  return valid;
}

int SRecordFile::GetProgrammingStartWait() { return g_programmingStartWait; }

void SRecordFile::ResetProgrammingStartWait() { g_programmingStartWait = kDefaultStartWait; }

bool SRecordFile::Open(const wxString& fileName) {
  Close();
  file_ = OpenForReading(fileName);
  linesRead_ = 0;
  return file_ != nullptr;
}

void SRecordFile::Close() {
  if (file_) std::fclose(file_);
  file_ = nullptr;
}

SRecordFile::Next SRecordFile::ReadNext(FlashRecord* record) {
  if (!file_) return Next::kEnd;
  char line[kLineBuffer];
  while (ReadLine(file_, line)) {
    ++linesRead_;
    if (line[0] != 'S' || !IsDataRecord(line[1] - '0')) continue;
    const int type = line[1] - '0';
    const size_t length = std::strlen(line);
    if (length < 4 || !qv::IsHexText(line + 2)) return Next::kSyntaxError;
    const size_t count = ByteAt(line, 2);
    const size_t addressBytes = AddressBytes(type);
    if (count < addressBytes + 1 || 2 * count + 4 > length) return Next::kSyntaxError;
    const uint32_t address = qv::HexToUInt(line + 4, static_cast<uint32_t>(2 * addressBytes));
    uint8_t data[255];
    const size_t dataBytes = count - addressBytes - 1;
    for (size_t i = 0; i < dataBytes; ++i) data[i] = ByteAt(line, 4 + 2 * (addressBytes + i));
    if (!BuildFlashRecord(address, data, dataBytes, record)) return Next::kSyntaxError;
    return Next::kRecord;
  }
  return Next::kEnd;
}
