// The device memory pages of SPF::Connection: lookup table, pulse map,
// Bluetooth PIN record and PROFINET name.

#include <algorithm>
#include <cstring>

#include "link/spf/spfconnection.h"

namespace SPF {

const char kDefaultProfinetName[] = "trabek-zelmor";

namespace {

// Also the page through which the Bluetooth and PROFINET reads go, despite its name; page 1 serves
// only the reads of the lookup table and the pulse map.
constexpr uint8_t kPageWrite = 0;
constexpr uint8_t kPageRead = 1;
constexpr size_t kBlock = 64;

// Lookup table: header and image from 0x0100B000 (read through page 1,
// written through page 0).
constexpr uint32_t kLutAddress = 0x0100B000;
constexpr uint32_t kLutDataAddress = kLutAddress + kLutHeaderSize;
constexpr size_t kLutRowOffset = 8;   // the 8 x 8 rows behind the two leading floats
// Eight rows of 32 bytes behind the 8 bytes of floats end at 8 + 256 = 264, where block 100
// starts; its 16 blocks of 64 bytes end at 264 + 1024 = 1288, where block 400 starts.
constexpr size_t kLutRowSize = 32;
constexpr size_t kLutBlock100Offset = 264;
constexpr size_t kLutBlock400Offset = 1288;
constexpr size_t kLutBigBlocks = 16;
constexpr size_t kLutAbsentWord = 64;

constexpr uint32_t kPulseMapAddress = 0x0100A740;

constexpr uint32_t kBluetoothAddress = 0x01003180;

// PROFINET name: four label areas, their descriptor and the alternative record.
struct LabelArea {
  uint32_t address;
  size_t size;
};
// The areas lie back to back: 0x01007C00 + 63 is 0x01007C3F, and so on. Full labels make 63 + 55 +
// 56 + 63 = 237 characters, with three dots 240, which a ProfinetName must be able to hold.
constexpr LabelArea kLabelAreas[4] = {{0x01007C00, 63}, {0x01007C3F, 55}, {0x01007C76, 56}, {0x01007CAE, 63}};
constexpr uint32_t kDescriptorAddress = 0x01007CF0;
// Four entries of 4 bytes, one per label area: the length, then the CRC16 of the label's text,
// both little-endian words.
constexpr size_t kDescriptorSize = 16;
constexpr uint32_t kAlternativeAddress = 0x01007D20;
constexpr size_t kAlternativeSize = 32;
constexpr size_t kAlternativeMaxLength = 29;
constexpr uint16_t kEmptyEntry = 0xFFFF;
constexpr size_t kFirstLabelMaxLength = 64;  // the first entry's length counts from here as no label

// Longer text is cut to one byte less than the array, so the zero from the fill stays as
// terminator.
void SetText(ProfinetName& name, const char* text) {
  name.fill('\0');
  std::strncpy(name.data(), text, name.size() - 1);
}

}  // namespace

// --- Plain block transfers ---------------------------------------------------------------

ErrorCode Connection::ReadPageBytes(uint8_t page, uint32_t address, size_t size, uint8_t* out) {
  // Checked before the cast to the length byte, which would otherwise silently shorten a larger
  // size.
  if (size > Buffer::kDataSize) return kDataSizeError;
  Buffer buffer;
  buffer.SetLength(static_cast<uint8_t>(size));
  ErrorCode status = ReadPage(page, address, buffer);
  // The library fills exactly the bytes asked for and leaves the length
  // byte alone; the length byte counts as what arrived.
  if (status == kOk) status = buffer.CopyOut(out, size);
  return status;
}

// Reports a failure of CopyIn before anything is sent to the drive. The length byte is set by hand
// after the copy.
ErrorCode Connection::WritePageBytes(uint8_t page, uint32_t address, const uint8_t* bytes, size_t size) {
  Buffer buffer;
  ErrorCode status = buffer.CopyIn(bytes, size);
  if (status != kOk) return status;
  buffer.SetLength(static_cast<uint8_t>(size));
  return WritePage(page, address, buffer);
}

// --- Lookup table ----------------------------------------------------------------------------

ErrorCode Connection::ReadLutHeader(LutHeader& header) {
  const ErrorCode status = ReadPageBytes(kPageRead, kLutAddress, header.size(), header.data());
  if (status != kOk) {
    header.fill(0);
    return status;
  }
  // The word at byte 8 decides: 63 still counts as a table, 64 or more does not. Then the first
  // word becomes 0 and the five letters go to byte 16 without a terminator; all other bytes stay
  // as read.
  if (GetLE32(header.data() + 8) >= kLutAbsentWord) {
    PutLE32(header.data(), 0);
    std::memcpy(header.data() + 16, "NoLUT", 5);
  }
  return kOk;
}

// Each call fetches one piece of the table, and the index selects it: 81 and 82 are the leading
// floats, 0 to 78 the rows, 100 and 400 the large blocks. Others, such as 79 or 80, give
// kUndefinedError and leave the data alone. A failed read clears the whole of data, including
// pieces that earlier calls put there.
ErrorCode Connection::ReadLutData(uint32_t index, LutData& data) {
  auto read = [&](uint32_t address, size_t size, size_t offset) {
    const ErrorCode status = ReadPageBytes(kPageRead, address, size, data.data() + offset);
    if (status != kOk) data.fill(0);
    return status;
  };
  if (index == 81) return read(kLutDataAddress, 4, 0);
  if (index == 82) return read(kLutDataAddress + 4, 4, 4);
  if (index <= 78) {
    // The tens digit is the row, and only an index ending in 0 stores it. Index 30 gives row 3 and
    // reads 32 bytes at data offset 8 + 32 * 3 = 104; index 35 reads the same bytes into scratch.
    const uint32_t row = index / 10;
    const uint32_t address = kLutDataAddress + kLutRowOffset + static_cast<uint32_t>(kLutRowSize) * row;
    if (index % 10 == 0) return read(address, kLutRowSize, kLutRowOffset + kLutRowSize * row);
    // Read for the drive's sake, not kept.
    uint8_t scratch[kLutRowSize];
    const ErrorCode status = ReadPageBytes(kPageRead, address, sizeof scratch, scratch);
    if (status != kOk) data.fill(0);
    return status;
  }
  if (index == 100 || index == 400) {
    const size_t offset = index == 100 ? kLutBlock100Offset : kLutBlock400Offset;
    for (size_t k = 0; k < kLutBigBlocks; ++k) {
      const ErrorCode status =
          read(kLutDataAddress + static_cast<uint32_t>(offset + kBlock * k), kBlock, offset + kBlock * k);
      if (status != kOk) return status;
    }
    return kOk;
  }
  return kUndefinedError;
}

// Joins header and data into one image, so that block borders need not match the border between
// the two. Writing stops at the first failing block, and the blocks before it stay written in the
// drive.
ErrorCode Connection::WriteLut(const LutData& data, const LutHeader& header) {
  uint8_t image[kLutHeaderSize + kLutDataSize];
  std::memcpy(image, header.data(), header.size());
  std::memcpy(image + kLutHeaderSize, data.data(), data.size());
  for (size_t offset = 0; offset < sizeof image; offset += kBlock) {
    const size_t size = std::min(kBlock, sizeof image - offset);
    const ErrorCode status = WritePageBytes(kPageWrite, kLutAddress + static_cast<uint32_t>(offset), image + offset, size);
    if (status != kOk) return status;
  }
  return kOk;
}

// --- Pulse map -------------------------------------------------------------------------------

ErrorCode Connection::ReadPulseMap(PulsMapData& map) {
  for (size_t offset = 0; offset < map.size(); offset += kBlock) {
    const size_t size = std::min(kBlock, map.size() - offset);
    // Read into a local block first, so a failed read leaves the map unchanged from this offset
    // on; earlier blocks are already replaced.
    uint8_t block[kBlock];
    const ErrorCode status = ReadPageBytes(kPageRead, kPulseMapAddress + static_cast<uint32_t>(offset), size, block);
    if (status != kOk) return status;
    std::memcpy(map.data() + offset, block, size);
  }
  return kOk;
}

ErrorCode Connection::WritePulseMap(const PulsMapData& map) {
  for (size_t offset = 0; offset < map.size(); offset += kBlock) {
    const size_t size = std::min(kBlock, map.size() - offset);
    const ErrorCode status =
        WritePageBytes(kPageWrite, kPulseMapAddress + static_cast<uint32_t>(offset), map.data() + offset, size);
    if (status != kOk) return status;
  }
  return kOk;
}

// --- Bluetooth PIN record -------------------------------------------------------------------

ErrorCode Connection::ReadBluetoothRecord(PageRecord& record) {
  uint8_t bytes[PageRecord::kSize];
  ErrorCode status = ReadPageBytes(kPageWrite, kBluetoothAddress, sizeof bytes, bytes);
  if (status != kOk) return status;
  // Checked in a local copy: the caller's record changes only when the CRC is right.
  PageRecord read;
  read.Assign(bytes, sizeof bytes);
  if (!read.HasValidCrc()) return kChecksumError;
  record = read;
  return kOk;
}

ErrorCode Connection::ReadBluetoothPinRecord(ParameterRecord& record) {
  PageRecord page;
  const ErrorCode status = ReadBluetoothRecord(page);
  if (status != kOk) return status;
  if (page.GetRecordType() != PageRecord::kBluetoothPinType) return kWrongParameterId;
  record = page.GetRecord();
  return kOk;
}

// Reads the drive's record first and changes only its value, so the other fields go back as the
// drive had them. A record of another type or with a wrong CRC stops the write. On success the
// caller gets the record as written; on failure its own stays unchanged.
ErrorCode Connection::WriteBluetoothPin(ParameterRecord& record) {
  ParameterRecord drive;
  ErrorCode status = ReadBluetoothPinRecord(drive);
  if (status != kOk) return status;
  drive.SetU32(ParameterRecord::kValue, record.GetU32(ParameterRecord::kValue));
  PageRecord page;
  page.SetRecord(drive);
  uint8_t bytes[PageRecord::kSize];
  page.CopyTo(bytes);
  status = WritePageBytes(kPageWrite, kBluetoothAddress, bytes, sizeof bytes);
  if (status == kOk) record = drive;
  return status;
}

// --- PROFINET name ---------------------------------------------------------------------------

ErrorCode Connection::ReadAlternativeProfinetName(ProfinetName& name) {
  uint8_t record[kAlternativeSize];
  const ErrorCode status = ReadPageBytes(kPageWrite, kAlternativeAddress, sizeof record, record);
  if (status != kOk) return status;
  const uint8_t length = record[2];
  // Layout: CRC in bytes 0 and 1, taken over bytes 2 to 31; length in byte 2; text from byte 3.
  // The longest text, 29, ends exactly at byte 32. If a check fails, the default name is given
  // with kOk.
  if (HasFeature(1, 1) && CRC16(record + 2, sizeof record - 2) == GetLE16(record) && length >= 1 &&
      length <= kAlternativeMaxLength) {
    name.fill('\0');
    std::memcpy(name.data(), record + 3, length);
  } else {
    SetText(name, kDefaultProfinetName);
  }
  return kOk;
}

// Joins the label texts with dots, as the descriptor lists them. Unusable labels lead to the
// alternative record, whose reader clears the name before filling it, so labels already joined do
// not remain. If a page read fails midway, the name may hold the first labels.
ErrorCode Connection::ReadProfinetName(ProfinetName& name) {
  uint8_t descriptor[kDescriptorSize];
  ErrorCode status = ReadPageBytes(kPageWrite, kDescriptorAddress, sizeof descriptor, descriptor);
  if (status != kOk) return status;
  name.fill('\0');
  if (GetLE16(descriptor) >= kFirstLabelMaxLength) return ReadAlternativeProfinetName(name);

  size_t used = 0;
  for (size_t label = 0; label < 4; ++label) {
    const uint16_t length = GetLE16(descriptor + 4 * label);
    const uint16_t crc = GetLE16(descriptor + 4 * label + 2);
    if (label > 0 && length == kEmptyEntry) break;
    // Only the low byte counts as length; for the first label the test above has already limited
    // the whole word to 63.
    const size_t bytes = length & 0xFF;
    // A label longer than its area cannot be right: the labels are unusable.
    if (bytes > kLabelAreas[label].size) return ReadAlternativeProfinetName(name);
    // Holds 64 bytes, and the check against the area size keeps each label to at most 63.
    uint8_t text[kFirstLabelMaxLength] = {};
    if (bytes > 0) {
      status = ReadPageBytes(kPageWrite, kLabelAreas[label].address, bytes, text);
      if (status != kOk) return status;
    }
    // With this feature the CRC must match. Without it the CRC is not compared, but 0xFFFF in its
    // place means that no name is set.
    if (HasFeature(0, 7)) {
      if (CRC16(text, bytes) != crc) return ReadAlternativeProfinetName(name);
    } else if (crc == kEmptyEntry) {
      SetText(name, kDefaultProfinetName);
      return kOk;
    }
    if (label > 0) name[used++] = '.';
    std::memcpy(name.data() + used, text, bytes);
    used += bytes;
  }
  return kOk;
}

ErrorCode Connection::ResetProfinetName() {
  // In the layout ReadAlternativeProfinetName expects, this is the CRC word 0x5001, length 1 and a
  // zero as text. It is written before the descriptor is cleared, so a failure here leaves the
  // descriptor as it was.
  uint8_t record[kAlternativeSize] = {0x01, 0x50, 0x01};
  ErrorCode status = WritePageBytes(kPageWrite, kAlternativeAddress, record, sizeof record);
  if (status != kOk) return status;
  const uint8_t descriptor[kDescriptorSize] = {};
  return WritePageBytes(kPageWrite, kDescriptorAddress, descriptor, sizeof descriptor);
}

ErrorCode Connection::WriteProfinetName(const char* name) {
  if (name == nullptr) return kDataSizeError;
  const size_t total = ::strnlen(name, kProfinetNameSize);
  uint8_t descriptor[kDescriptorSize];
  // Entries not filled below stay 0xFFFF, which ReadProfinetName takes as the end of the labels
  // or, in the first entry, as a reason to use the alternative record.
  std::memset(descriptor, 0xFF, sizeof descriptor);
  size_t start = 0;
  // For "ab.cd" the first pass finds the dot at 2 and writes 2 bytes, then start becomes 3; the
  // second finds no dot, writes "cd" and ends the loop. A label longer than its area is cut, and
  // text behind a fourth label is not written.
  for (size_t label = 0; label < 4 && start <= total; ++label) {
    const char* dot = static_cast<const char*>(std::memchr(name + start, '.', total - start));
    const size_t end = dot ? static_cast<size_t>(dot - name) : total;
    const size_t length = std::min(end - start, kLabelAreas[label].size);
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(name + start);
    if (length == 0) {
      // An empty first label resets the alternative record. The zero descriptor written by the
      // reset is then replaced at the end by one whose first entry is 0xFFFF, so reading turns to
      // that record.
      if (label == 0) {
        const ErrorCode status = ResetProfinetName();
        if (status != kOk) return status;
      }
    } else {
      const ErrorCode status = WritePageBytes(kPageWrite, kLabelAreas[label].address, bytes, length);
      if (status != kOk) return status;
      PutLE16(descriptor + 4 * label, static_cast<uint16_t>(length));
      PutLE16(descriptor + 4 * label + 2, CRC16(bytes, length));
    }
    if (!dot) break;
    start = end + 1;
  }
  // Written last, after the label texts it describes; a failed label write returns before this and
  // leaves the new lengths and CRCs unwritten.
  return WritePageBytes(kPageWrite, kDescriptorAddress, descriptor, sizeof descriptor);
}

}  // namespace SPF
