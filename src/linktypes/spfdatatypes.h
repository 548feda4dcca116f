#pragma once
// The data the main device family exchanges over SPF: status codes, the
// transfer unit, the 60-byte parameter record and its CRC-protected page
// form, the identification records, board types, and the conversions of the
// drive's BCD numbers, versions, times, IPv4 addresses and 8-bit texts.
//
// Every multi-byte value on the wire is little-endian and every record is a
// plain byte array read and written field by field, so nothing depends on
// the host's byte order or structure padding. The drive's 8-bit texts are
// ISO 8859-1. Bytes received from a drive are outside input: every accessor
// stays inside its record, and copies from received data are refused when
// the data is too short.

#include <wx/string.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>

#include "qv/bytes/littleendian.h"

namespace SPF {

// --- Status codes ------------------------------------------------------------

// The 32-bit status of every device operation, 0 meaning success. 1-14 and
// 30-49 are status bytes of the protocol library and the drive, 513-623 the
// second family's results, 4200 and up the program's own.
using ErrorCode = uint32_t;

constexpr ErrorCode kOk = 0;
constexpr ErrorCode kUndefinedError = 1;
constexpr ErrorCode kPortNotAvailable = 2;
constexpr ErrorCode kOffline = 3;
constexpr ErrorCode kSendFailed = 4;
constexpr ErrorCode kInvalidCommand = 5;
constexpr ErrorCode kInvalidDataLength = 6;
constexpr ErrorCode kNoAnswer = 7;
constexpr ErrorCode kInvalidParameter = 8;
constexpr ErrorCode kInvalidFrame = 9;
constexpr ErrorCode kCksError = 10;
constexpr ErrorCode kInvalidFormat = 11;
constexpr ErrorCode kInvalidMessageLength = 12;
constexpr ErrorCode kInvalidStringLength = 13;
constexpr ErrorCode kPortUnknown = 14;
constexpr ErrorCode kAddressNotAccessible = 30;
constexpr ErrorCode kCommandNotSupported = 31;
constexpr ErrorCode kInvalidRequest = 32;
constexpr ErrorCode kFlashEraseError = 33;
constexpr ErrorCode kFlashProgramError = 34;
constexpr ErrorCode kInvalidLogin = 35;
constexpr ErrorCode kInvalidMode = 36;
constexpr ErrorCode kModeChangeFailed = 37;
constexpr ErrorCode kPageNotSupported = 38;
constexpr ErrorCode kMessageNotProcessed = 39;
constexpr ErrorCode kLoginRequired = 40;
constexpr ErrorCode kChecksumError = 41;  // also: a page record whose CRC does not match
constexpr ErrorCode kWrongDirection = 42;
constexpr ErrorCode kBusAddressError = 43;
constexpr ErrorCode kCommandSizeError = 44;
constexpr ErrorCode kResponseOverflow = 45;
constexpr ErrorCode kServiceBusy = 46;
constexpr ErrorCode kServiceNotInitialized = 47;
constexpr ErrorCode kInvalidWriteSize = 48;
constexpr ErrorCode kWriteProtected = 49;
constexpr ErrorCode kFunctionMissing = 112;  // a function of the protocol library is missing
constexpr ErrorCode kSecondFamilyFirst = 513;
constexpr ErrorCode kSecondFamilyLast = 623;
constexpr ErrorCode kDataSizeError = 4200;     // a copy longer than 250 bytes or than the data received
constexpr ErrorCode kNoDataBuffer = 4201;      // PC-side oscilloscope without data
constexpr ErrorCode kScopeValueCount = 4202;   // wrong number of oscilloscope values
constexpr ErrorCode kEmptyRecord = 4203;       // empty parameter record, or index above 1023
constexpr ErrorCode kReservedIndex = 4204;     // parameter index 31 or 32
constexpr ErrorCode kNoThread = 4205;          // a command without communication thread
constexpr ErrorCode kWrongParameterId = 4206;  // a record of another parameter or record type
constexpr ErrorCode kScopeByteCount = 4207;    // wrong number of oscilloscope bytes
constexpr ErrorCode kNoDriveSupport = 4208;    // second family: no usable copy of its library
constexpr ErrorCode kUnknownDriveId = 4251;    // second family
constexpr ErrorCode kWriteRejected = 4252;     // second family

// --- Little-endian fields ------------------------------------------------------
// The foundation's (the caller guarantees 2 or 4 bytes at p).

using qv::GetFloatLE;
using qv::GetLE16;
using qv::GetLE32;
using qv::PutFloatLE;
using qv::PutLE16;
using qv::PutLE32;

// --- Transfer unit -------------------------------------------------------------

// One SPF transfer: a length byte and 250 data bytes. Requests set the length
// to the bytes to send or to read; the protocol library sets it to the bytes
// received. Every access is bounded by 250 bytes and, for reading, by the
// length byte (a length byte above 250 counts as 250).
class Buffer {
 public:
  static constexpr size_t kDataSize = 250;

  explicit Buffer(uint8_t fill = 0) { Clear(fill); }

  // Length 0 and every data byte set to the fill byte.
  void Clear(uint8_t fill = 0);

  uint8_t GetLength() const { return length_; }
  void SetLength(uint8_t length) { length_ = length; }
  // The number of received bytes that may be read: the length byte, at most
  // 250.
  size_t GetValidLength() const;

  // For the protocol library, which takes the length by reference and the
  // first data byte.
  uint8_t* LengthByte() { return &length_; }
  uint8_t* Data() { return data_; }
  const uint8_t* Data() const { return data_; }

  // Copies n bytes from the source to data offset `offset`; the length byte
  // is not changed. kDataSizeError (4200) without a source or when the bytes
  // would pass data byte 250.
  ErrorCode CopyIn(const void* source, size_t n, size_t offset = 0);
  // Copies n data bytes from `offset` to the target. 4200 without a target or
  // when they would pass the length byte (or 250); nothing is copied then.
  ErrorCode CopyOut(void* target, size_t n, size_t offset = 0) const;

  // Item i of 2 or 4 bytes at data offset 2i or 4i; 0 (or the default) when
  // the item would pass data byte 250 or the length byte.
  uint16_t GetU16(size_t i) const;
  uint32_t GetU32(size_t i) const;
  float GetFloat(size_t i, float defaultValue) const;
  // Stores a float at 4i under the same bounds; false (nothing stored) when
  // outside.
  bool SetFloat(size_t i, float value);
  // Stores at offset 0 when the length byte is at least 4; else false.
  bool SetU32(uint32_t value);

  // Same length byte and the same first length data bytes.
  bool operator==(const Buffer& other) const;
  bool operator!=(const Buffer& other) const { return !(*this == other); }

 private:
  // True when [offset, offset + size) lies within `limit` bytes.
  static bool Fits(size_t offset, size_t size, size_t limit) { return offset <= limit && size <= limit - offset; }

  uint8_t length_ = 0;
  uint8_t data_[kDataSize];
};
static_assert(sizeof(Buffer) == 251, "a transfer unit is a length byte and 250 data bytes");

// --- Record texts --------------------------------------------------------------

// The characters of a fixed field up to its first zero byte or its size,
// bytes below 32 dropped, at most 63 characters, as ISO 8859-1. A null field
// gives an empty text.
wxString FieldsToText(const uint8_t* field, size_t size);
// The text as ISO 8859-1 (characters above U+00FF become "?") in the field:
// at most `size` bytes, the rest zero filled; a text of exactly `size` bytes
// has no terminating zero. Returns the number of text bytes stored.
size_t CopyTextToField(const wxString& text, uint8_t* field, size_t size);
// The 16-byte text at offset 16 of a record of `size` bytes (the name of a
// lookup-table header); only the bytes within `size` are read.
wxString GetText16At16(const uint8_t* record, size_t size);

// --- Fixed records -------------------------------------------------------------

// A record of N bytes as the drive sends it. Taking it from received data is
// refused with kDataSizeError (4200, record unchanged) when fewer than N bytes
// are there; reading stays inside the N bytes.
template <size_t N>
class ByteRecord {
 public:
  static constexpr size_t kSize = N;

  ByteRecord() { bytes_.fill(0); }

  ErrorCode Assign(const uint8_t* data, size_t size) {
    if (data == nullptr || size < N) return kDataSizeError;
    std::copy(data, data + N, bytes_.begin());
    return kOk;
  }
  // N received bytes of a transfer unit from `offset` (Buffer::CopyOut).
  ErrorCode Assign(const Buffer& buffer, size_t offset = 0) { return buffer.CopyOut(bytes_.data(), N, offset); }

  const uint8_t* Bytes() const { return bytes_.data(); }
  uint8_t* Bytes() { return bytes_.data(); }
  // The byte at an offset, 0 beyond the record.
  uint8_t Byte(size_t offset) const { return offset < N ? bytes_[offset] : 0; }
  // The little-endian word at an offset, 0 when it would pass the record.
  uint16_t GetWord(size_t offset) const { return offset < N && N - offset >= 2 ? GetLE16(bytes_.data() + offset) : 0; }

  bool operator==(const ByteRecord& other) const { return bytes_ == other.bytes_; }
  bool operator!=(const ByteRecord& other) const { return !(*this == other); }

 protected:
  std::array<uint8_t, N> bytes_;
};

// --- Parameter record ------------------------------------------------------------

// The drive's description and value of one parameter (table 9) or of one
// operator-panel entry (table 90): 60 bytes.
//   0  u16  id word: bits 0-9 index, 10-14 menu group, 15 menu page
//   2  u8   bits 0-2 read level, 3-5 write level, 6-7 status
//   3  u8   position within the menu group
//   4  16   default name      20  16  user name      36  8  unit
//   44, 48, 52, 56  four 32-bit fields: table 9 lower limit, upper limit,
//                   second data-set value, value (floats; for the unit
//                   "ipv4" the last two are unsigned addresses); table 90
//                   four integers.
// An empty record has the id word 0xFFFF and zeros elsewhere.
class ParameterRecord : public ByteRecord<60> {
 public:
  static constexpr size_t kNameOffset = 4;
  static constexpr size_t kNameSize = 16;
  static constexpr size_t kTextOffset = 20;
  static constexpr size_t kTextSize = 16;
  static constexpr size_t kUnitOffset = 36;
  static constexpr size_t kUnitSize = 8;
  static constexpr size_t kFieldsOffset = 44;
  static constexpr uint16_t kEmptyIdWord = 0xFFFF;
  static constexpr uint16_t kIndexMask = 0x3FF;

  // The four 32-bit fields at 44, 48, 52 and 56.
  enum Field : int { kLimitLo = 0, kLimitHi = 1, kValue2 = 2, kValue = 3 };

  // 60 zero bytes; SetEmpty also sets the id word 0xFFFF.
  void Clear();
  void SetEmpty();
  // False only when bytes 0 and 1 are both 0xFF.
  bool IsValid() const;

  uint16_t GetIdWord() const;
  void SetIdWord(uint16_t word);
  // Bit fields of the id word; setters mask the value to the field's width
  // and keep the other bits.
  uint16_t GetIndex() const;
  void SetIndex(uint16_t index);
  uint8_t GetMenuGroup() const;
  void SetMenuGroup(uint8_t group);
  bool GetMenuPage() const;
  void SetMenuPage(bool on);

  uint8_t GetReadLevel() const;
  void SetReadLevel(uint8_t level);
  uint8_t GetWriteLevel() const;
  void SetWriteLevel(uint8_t level);
  uint8_t GetStatus() const;
  void SetStatus(uint8_t status);
  uint8_t GetLevelsByte() const { return bytes_[2]; }
  void SetLevelsByte(uint8_t value) { bytes_[2] = value; }
  uint8_t GetGroupIndex() const { return bytes_[3]; }
  void SetGroupIndex(uint8_t value) { bytes_[3] = value; }

  // The three texts (FieldsToText) and their setters (CopyTextToField).
  wxString GetName() const;
  wxString GetText() const;
  wxString GetUnit() const;
  void SetName(const wxString& text);
  void SetText(const wxString& text);
  void SetUnit(const wxString& text);

  // One of the four 32-bit fields as float, unsigned or signed integer.
  float GetFloat(Field field) const;
  uint32_t GetU32(Field field) const;
  int32_t GetI32(Field field) const;
  void SetFloat(Field field, float value);
  void SetU32(Field field, uint32_t value);

  // MakeId(2, index) for a table-9 record, MakeId(14, index) for table 90.
  uint32_t GetParameterId() const;
  uint32_t GetType14Id() const;

 private:
  static size_t FieldOffset(Field field);
};
static_assert(sizeof(ParameterRecord) == ParameterRecord::kSize, "the parameter record is 60 bytes");

// CRC-16/ARC of `size` bytes (qv::Crc16Arc; "123456789" gives 0xBB3D).
uint16_t CRC16(const void* data, size_t size);

// A parameter record stored in a device memory page: the 60 record bytes and
// their CRC-16 (little-endian). The record type is the index part of the id
// word.
class PageRecord {
 public:
  static constexpr size_t kSize = 62;
  static constexpr uint16_t kBluetoothPinType = 190;

  // A zero record with its CRC (0).
  PageRecord() { crc_.fill(0); }

  // Takes the first 62 bytes of `size` bytes; 4200 (unchanged) when fewer.
  ErrorCode Assign(const uint8_t* data, size_t size);
  // Writes the 62 bytes; the caller gives room for them.
  void CopyTo(uint8_t* out) const;

  const ParameterRecord& GetRecord() const { return record_; }
  ParameterRecord& GetRecord() { return record_; }
  // Replaces the record and stores its CRC.
  void SetRecord(const ParameterRecord& record);

  uint16_t GetRecordType() const { return record_.GetIndex(); }
  uint16_t GetStoredCrc() const { return GetLE16(crc_.data()); }
  uint16_t ComputeCrc() const { return CRC16(record_.Bytes(), ParameterRecord::kSize); }
  bool HasValidCrc() const { return GetStoredCrc() == ComputeCrc(); }
  void UpdateCrc() { PutLE16(crc_.data(), ComputeCrc()); }

 private:
  ParameterRecord record_;
  std::array<uint8_t, 2> crc_;
};
static_assert(sizeof(PageRecord) == PageRecord::kSize, "a page record is 60 bytes and a CRC");

// --- Identification records --------------------------------------------------

// Identification table 2 of the drive, 32 bytes:
//   0-1 hardware version (BCD; byte 0 the hardware version), 2-3 software
//   version major and minor (BCD), 4-5 a further version (BCD), 6 a BCD byte,
//   7-10 four BCD bytes, 11-15 and 16-23 the two parts of the serial number,
//   24-27 not interpreted, 28 application board type, 29-30 a BCD number
//   0-9999, 31 a BCD number 0-99.
class Identification2 : public ByteRecord<32> {
 public:
  static constexpr size_t kSerial1Offset = 11;
  static constexpr size_t kSerial1Size = 5;
  static constexpr size_t kSerial2Offset = 16;
  static constexpr size_t kSerial2Size = 8;
  static constexpr size_t kBoardTypeOffset = 28;

  uint8_t GetBoardType() const { return bytes_[kBoardTypeOffset]; }
};
static_assert(sizeof(Identification2) == Identification2::kSize, "identification table 2 is 32 bytes");

// Identification table 89, 40 bytes: 16-bit version words (high byte major,
// low byte minor, BCD) at 0 (the firmware version), 8 and 24.
class Identification89 : public ByteRecord<40> {
 public:
  static constexpr size_t kFirmwareVersionOffset = 0;

  uint16_t GetFirmwareVersion() const { return GetWord(kFirmwareVersionOffset); }
};
static_assert(sizeof(Identification89) == Identification89::kSize, "identification table 89 is 40 bytes");

// The 5 serial characters at 11 followed by the 8 at 16.
wxString GetSerialText(const Identification2& record);
// "SN" serial "/3OS" BCD bytes 7-10 "-" BCD byte 6 "/HW" BCD byte 0 "/SW"
// BCD byte 2 "." BCD byte 3.
wxString GetVersionText(const Identification2& record);

// --- BCD numbers and versions ------------------------------------------------

// Appends two characters, the high then the low nibble, each a digit or "X"
// when above 9; true when both are digits.
bool BcdByteToText(uint8_t value, wxString& text);
// The first byte as two BCD characters, except that 0xA0-0xFE prints as a
// lower-case letter ("a" for high nibble 10 ... "f" for 15) and its low
// nibble; then "." and the second byte as two BCD characters.
wxString VersionToText(uint8_t first, uint8_t second);
// VersionToText of a 16-bit version word (high byte first).
wxString VersionWordToText(uint16_t word);
// Four BCD bytes as eight characters.
wxString Bcd4ToText(const std::array<uint8_t, 4>& bytes);
// 0-99, or 65535 when a nibble is above 9.
uint32_t BcdToInt(uint8_t value);
// 100 x BcdToInt(first) + BcdToInt(second).
uint32_t Bcd2ToInt(uint8_t first, uint8_t second);

constexpr uint32_t kInvalidVersion = 0xFFFFFFFF;
// (major << 16) | minor from a BCD version word (major the high byte); a high
// byte 0x9A-0xFE contributes only its low nibble; kInvalidVersion when either
// byte is not BCD.
uint32_t BcdVersionToInt(uint16_t word);
// (major << 16) | minor; kInvalidVersion when either exceeds 65535.
uint32_t MakeVersion(uint64_t major, uint64_t minor);
// "major.minor" or "major" in decimal digits; kInvalidVersion when the major
// part is empty or no number, the minor part is no number, or either exceeds
// 65535.
uint32_t ParseVersion(const wxString& text);

// --- Times, numbers, addresses -------------------------------------------------

// "%u:%02u:%02u": hours, minutes and seconds.
wxString FormatSeconds(uint32_t seconds);
double UnsignedToDouble(uint32_t value);
// Adds 0.5 and truncates toward zero; NaN gives 0, values beyond the 64-bit
// range the nearest end of it.
int64_t RoundToInt(double value);
// "%d.%d.%d.%d" of the value truncated to 32 bits, most significant byte
// first (NaN gives 0.0.0.0).
wxString IPv4ToText(double value);
// Four decimal numbers below 256 separated by "." as one 32-bit address
// (a << 24 | b << 16 | c << 8 | d); NaN for a missing part, a part that is no
// number, or one of 256 and more. Text behind a fourth "." is ignored.
double TextToIPv4(const wxString& text);
// 31 and 63.
bool IsSpecialDataType(uint32_t value);

// --- Board types and drive states -----------------------------------------------

// The drive's application board type (one byte). Values 0-13 also serve as
// bit numbers of board-type masks.
enum ApplBoardType : uint8_t {
  kBoardR = 1,
  kBoardRS = 2,
  kBoardRSR = 3,
  kBoardRSS = 4,
  kBoardRD1 = 5,
  kBoardR255 = 255,  // also "R"
};
constexpr uint32_t kBoardTypeMaskBits = 14;

// The drive's actual operating state (parameter 0x70058), 0-11.
enum ActualStates : uint32_t {
  kActualStateFirst = 0,
  kActualStateLast = 11,
};

// "R" (1, 255), "RS", "RSR", "RSS", "RD1"; "???" for any other value.
wxString BoardTypeName(uint32_t boardType);
// 0 below 3, 1 for 3 and 4, 2 from 5 on.
int BoardTypeClass(uint32_t boardType);
// Bit `boardType` of the mask for types 0-13. Any other type reports the
// internal default-case error (safely from any thread) and answers true.
bool IsInBoardTypeMask(uint32_t boardType, uint32_t mask);

// The drive's 64 feature-flag bytes, read at connect.
constexpr size_t kFeatureFlagsSize = 64;
using FeatureFlags = std::array<uint8_t, kFeatureFlagsSize>;

}  // namespace SPF
