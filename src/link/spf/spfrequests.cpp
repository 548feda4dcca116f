// The request catalogue of SPF::Connection: parameter and operator-panel
// records, values by group, commands and the oscilloscope transfers.

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "link/spf/spfconnection.h"
#include "linktypes/spfparameterids.h"

namespace SPF {

namespace {

constexpr uint16_t kTableParameters = 9;
constexpr uint16_t kTableMmi = 90;
constexpr uint8_t kRecordReadTrailer = 5;   // third byte of a record read request
constexpr uint8_t kNameWriteLevel = 5;      // access level of name writes
constexpr size_t kRecordSize = ParameterRecord::kSize;
constexpr size_t kMaxNameLength = 16;

// The value fields are the last eight bytes of the 60-byte record; the limits end at byte 51, just
// before them.
constexpr size_t kValueFieldsOffset = 52;   // second data-set value and value
constexpr size_t kValueFieldsSize = 8;
constexpr size_t kNamesOffset = ParameterRecord::kNameOffset;  // default and user name
constexpr size_t kNamesSize = 32;
constexpr size_t kLimitsOffset = 44;
constexpr size_t kLimitsSize = 8;
// The low six bits of the levels byte; the top two stay as the drive has them when a write merges
// records.
constexpr uint8_t kLevelBits = 0x3F;        // read and write level
// Operator-panel writes may change only these three bits of the levels byte.
constexpr uint8_t kReadLevelBits = 0x07;

// Ids reported for the whole-group reads.
constexpr uint32_t kInputGroupId = 0x30000;
constexpr uint32_t kOperatingDataGroupId = 0x40000;
constexpr uint32_t kEolGroupId = 0x50000;
constexpr uint32_t kOutputGroupId = 0x80000;
constexpr uint32_t kAnalogGroupId = 0x90000;
constexpr uint32_t kVoltageGroupId = 0xA0000;
constexpr uint32_t kVersionGroupId = 0xC0000;
constexpr uint32_t kStoGroupId = 0x150000;

// The record kinds of answers with several lengths.
constexpr uint16_t kKind1 = 1;
constexpr uint16_t kKind2 = 2;
constexpr uint16_t kKind3 = 3;

constexpr size_t kOperatingPointWords = 16;

uint8_t LowByte(uint32_t v) { return static_cast<uint8_t>(v & 0xFF); }
uint8_t HighByte(uint32_t v) { return static_cast<uint8_t>((v >> 8) & 0xFF); }

// Copies `size` bytes at `offset` from one record to another.
void CopyField(ParameterRecord& to, const ParameterRecord& from, size_t offset, size_t size) {
  std::memcpy(to.Bytes() + offset, from.Bytes() + offset, size);
}

// A name for a record's 16-byte field: 8-bit text of at most 16 bytes.
bool NameFits(const char* name) { return name != nullptr && ::strnlen(name, kMaxNameLength + 1) <= kMaxNameLength; }

// The name must not be null. A name of 16 bytes fills the field with no terminator, so readers
// must stop at 16.
void SetNameField(ParameterRecord& record, size_t offset, const char* name) {
  uint8_t* field = record.Bytes() + offset;
  const size_t n = ::strnlen(name, kMaxNameLength);
  // Clears the whole field first, so that a shorter name leaves no tail of the old one.
  std::memset(field, 0, kMaxNameLength);
  std::memcpy(field, name, n);
}

}  // namespace

// --- Records --------------------------------------------------------------------------

ErrorCode Connection::ReadRecord(uint16_t table, uint16_t index, ParameterRecord& record) {
  Buffer buffer;
  // The index goes low byte first: index 300 (0x012C) makes the request 2C 01 05.
  const uint8_t request[3] = {LowByte(index), HighByte(index), kRecordReadTrailer};
  buffer.CopyIn(request, sizeof request);
  buffer.SetLength(sizeof request);
  ErrorCode status = ReadTableRequest(table, buffer);
  if (status == kOk) status = record.Assign(buffer);
  return status;
}

// The record is both input and output: after a successful write it may hold the drive's version
// instead of the caller's. The trailer follows the record directly, so a level byte makes 61
// bytes; the sum must fit the 8-bit length.
ErrorCode Connection::WriteRecord(uint16_t table, ParameterRecord& record, const uint8_t* trailer,
                                  size_t trailerSize) {
  Buffer buffer;
  buffer.CopyIn(record.Bytes(), kRecordSize);
  if (trailerSize > 0) buffer.CopyIn(trailer, trailerSize, kRecordSize);
  buffer.SetLength(static_cast<uint8_t>(kRecordSize + trailerSize));
  const ErrorCode status = WriteTableRequest(table, buffer);
  // The drive's answer, when it is a whole record, tells what it stored.
  if (status == kOk && buffer.GetValidLength() >= kRecordSize) record.Assign(buffer);
  return status;
}

// Clears the record on failure, so the caller can't mistake an earlier content for the answer.
ErrorCode Connection::ReadParameterRecord(uint16_t index, ParameterRecord& record) {
  const ErrorCode status = ReadRecord(kTableParameters, index, record);
  if (status != kOk) record.Clear();
  return status;
}

// Mode 2 sends the caller's record as it stands. Otherwise the drive's current record is the base:
// the value fields are taken from the caller, and mode 1 also takes the levels and, for text
// parameters, names and limits. The caller's record changes only when the write succeeds.
ErrorCode Connection::WriteParameterRecord(ParameterRecord& record, uint8_t level, uint32_t mode) {
  // The simulated drive keeps no records to merge with.
  if (GetPort().IsSimulator()) mode = 2;
  ParameterRecord sent = record;
  if (mode != 2) {
    ParameterRecord drive;
    const ErrorCode status = ReadParameterRecord(record.GetIndex(), drive);
    if (status != kOk) return status;
    // An answer for another index ends the write here, before foreign fields could be merged and
    // sent.
    if (drive.GetIndex() != record.GetIndex()) return kWrongParameterId;
    // Starting from the drive's record keeps every field that is not copied below, whatever the
    // caller has in it.
    sent = drive;
    CopyField(sent, record, kValueFieldsOffset, kValueFieldsSize);
    if (mode == 1) {
      // With 0xC5 in the drive and 0x0A from the caller this gives 0xC0 | 0x0A = 0xCA.
      sent.SetLevelsByte(static_cast<uint8_t>((drive.GetLevelsByte() & ~kLevelBits) |
                                              (record.GetLevelsByte() & kLevelBits)));
      if (IsRecordTextParameter(ParameterId(record.GetIndex()))) {
        CopyField(sent, record, kNamesOffset, kNamesSize);
        CopyField(sent, record, kLimitsOffset, kLimitsSize);
      }
    }
  }
  const ErrorCode status = WriteRecord(kTableParameters, sent, &level, 1);
  if (status == kOk) record = sent;
  return status;
}

// The drive's record of `index` (table 9 or 90) with its default name
// replaced by `name`.
ErrorCode Connection::RenamedRecord(uint16_t table, uint16_t index, const char* name, ParameterRecord& record) {
  // A null or too long name is turned down before any request goes out, rather than cut to 16
  // bytes.
  if (!NameFits(name)) return kDataSizeError;
  const ErrorCode status =
      table == kTableMmi ? ReadParameterRecord90(index, record) : ReadParameterRecord(index, record);
  if (status != kOk) return status;
  // The requested index may carry bits outside the mask, so it is masked before the comparison.
  if (record.GetIndex() != (index & ParameterRecord::kIndexMask)) return kWrongParameterId;
  SetNameField(record, ParameterRecord::kNameOffset, name);
  return kOk;
}

// Works on a local copy, so a failed read or write leaves the caller's record as it was.
ErrorCode Connection::WriteParameterName(uint16_t index, const char* name, ParameterRecord& record) {
  ParameterRecord drive;
  ErrorCode status = RenamedRecord(kTableParameters, index, name, drive);
  if (status != kOk) return status;
  const uint8_t level = kNameWriteLevel;
  status = WriteRecord(kTableParameters, drive, &level, 1);
  if (status == kOk) record = drive;
  return status;
}

// Unlike a table 9 read, a failure sets the record empty, and kUndefinedError becomes kEmptyRecord
// so that callers can tell this case apart. Other errors pass through unchanged.
ErrorCode Connection::ReadParameterRecord90(uint16_t index, ParameterRecord& record) {
  ErrorCode status = ReadRecord(kTableMmi, index, record);
  if (status != kOk) {
    record.SetEmpty();
    if (status == kUndefinedError) status = kEmptyRecord;
  }
  return status;
}

// A bad index returns before the request and leaves the record untouched; a record that was read
// but fails the check is still handed out along with the error.
ErrorCode Connection::ReadMmiRecord(uint16_t index, ParameterRecord& record) {
  ErrorCode status = CheckParameterIndex(index);
  if (status != kOk) return status;
  status = ReadParameterRecord90(index, record);
  if (status != kOk) return status;
  return CheckRecord(record);
}

// Mode 1 changes just the read level of the drive's record, mode 2 sends the caller's record
// whole, and other modes are refused. The simulator test comes first, so there each mode counts as
// 2.
ErrorCode Connection::WriteMmiRecord(ParameterRecord& record, uint32_t mode) {
  if (GetPort().IsSimulator()) mode = 2;
  if (mode != 1 && mode != 2) return kWriteProtected;
  ParameterRecord sent = record;
  if (mode == 1) {
    ParameterRecord drive;
    const ErrorCode status = ReadParameterRecord90(record.GetIndex(), drive);
    if (status != kOk) return status;
    if (drive.GetIndex() != record.GetIndex()) return kWrongParameterId;
    sent = drive;
    // Drive 0x2D and caller 0x03 give 0x28 | 0x03 = 0x2B: the bits above the read level stay the
    // drive's.
    sent.SetLevelsByte(static_cast<uint8_t>((drive.GetLevelsByte() & ~kReadLevelBits) |
                                            (record.GetLevelsByte() & kReadLevelBits)));
  }
  // Checked after the merge, so the check covers exactly the bytes that are sent.
  ErrorCode status = CheckRecord(sent);
  if (status != kOk) return status;
  status = WriteRecord(kTableMmi, sent, nullptr, 0);
  if (status == kOk) record = sent;
  return status;
}

ErrorCode Connection::WriteMmiName(uint16_t index, const char* name, ParameterRecord& record) {
  ParameterRecord drive;
  ErrorCode status = RenamedRecord(kTableMmi, index, name, drive);
  if (status != kOk) return status;
  // Index 35 carries the name a second time in its text field; both must be set before the check
  // and the write. RenamedRecord has already made sure that the name fits.
  if (index == 35) SetNameField(drive, ParameterRecord::kTextOffset, name);
  status = CheckRecord(drive);
  if (status != kOk) return status;
  status = WriteRecord(kTableMmi, drive, nullptr, 0);
  if (status == kOk) record = drive;
  return status;
}

// --- Values by group ----------------------------------------------------------------------

// Reads the table and takes exactly `size` bytes of it into the data area
// (4200 when fewer arrived).
ErrorCode Connection::ReadFixed(uint16_t table, size_t size, ValueData& value) {
  // Zeroed before the request, so a failed table read leaves zeros and no earlier value. The size
  // is not checked against the data area; callers pass small fixed sizes.
  std::memset(value.Data(), 0, size);
  Buffer buffer;
  ErrorCode status = ReadTable(table, buffer);
  if (status == kOk) status = buffer.CopyOut(value.Data(), size);
  return status;
}

// Reads the table with the length preset and takes what arrived, at most
// `limit` bytes, into the data area at `offset`.
ErrorCode Connection::ReadReceived(uint16_t table, uint8_t preset, size_t limit, size_t offset, ValueData& value) {
  std::memset(value.Data() + offset, 0, limit);
  Buffer buffer;
  buffer.SetLength(preset);
  const ErrorCode status = ReadTable(table, buffer);
  if (status != kOk) return status;
  // A short answer is no error here, unlike in ReadFixed: the bytes that did not arrive stay zero
  // from the clearing above.
  return buffer.CopyOut(value.Data() + offset, std::min(buffer.GetValidLength(), limit));
}

ErrorCode Connection::ReadTableU32(uint16_t table, ValueData& value) { return ReadFixed(table, 4, value); }

// The four bytes read are widened in place to the eight bytes of a double, so the float is fetched
// before SetDouble overwrites it. A failed read stores 0.0.
ErrorCode Connection::ReadTableFloat(uint16_t table, ValueData& value) {
  const ErrorCode status = ReadFixed(table, 4, value);
  value.SetDouble(0, status == kOk ? static_cast<double>(GetFloatLE(value.Data())) : 0.0);
  return status;
}

// Clears and fills byte 0 alone; bytes 1 to 3 keep what they held, which matters to a caller that
// then takes the value with GetU32.
ErrorCode Connection::ReadTableByte(uint16_t table, ValueData& value) { return ReadFixed(table, 1, value); }

// A record table answered in several lengths: each length has its record
// kind, the longest last. An answer of the longest length or more is taken at
// that length, a shorter one only at exactly one of the others (else 4200).
ErrorCode Connection::ReadVariableRecord(uint16_t table, uint32_t id, std::initializer_list<LengthKind> kinds,
                                         ValueData& value) {
  value.SetId(id);
  // The list must not be empty and must have its longest length last: the clearing below and the
  // test for overlong answers both depend on it.
  const LengthKind longest = *(kinds.end() - 1);
  std::memset(value.Data(), 0, longest.length);
  Buffer buffer;
  const ErrorCode status = ReadTable(table, buffer);
  if (status != kOk) return status;
  const size_t n = buffer.GetValidLength();
  for (const LengthKind& k : kinds) {
    // With lengths 16 and 24, an answer of 16 bytes gives the first kind, 30 bytes give the second
    // with 24 bytes copied, and 20 bytes match neither and end in kDataSizeError.
    if (n == k.length || (n > k.length && k.length == longest.length)) {
      value.SetKind(k.kind);
      return buffer.CopyOut(value.Data(), k.length);
    }
  }
  return kDataSizeError;
}

ErrorCode Connection::ReadInputRecord(ValueData& value) {
  return ReadVariableRecord(66, kInputGroupId, {{16, kKind1}, {24, kKind2}}, value);
}

ErrorCode Connection::ReadOperatingDataRecord(ValueData& value) {
  return ReadVariableRecord(85, kOperatingDataGroupId, {{24, kKind1}, {28, kKind2}}, value);
}

ErrorCode Connection::ReadEolDataRecord(ValueData& value) {
  value.SetId(kEolGroupId);
  return ReadFixed(2, Identification2::kSize, value);
}

// Both sources end up as one 32-bit word at offset 0. Table 187 is taken as it comes, while table
// 114 gives a byte per output that is packed into bits here.
ErrorCode Connection::ReadOutputRecord(bool fromTable187, ValueData& value) {
  value.SetId(kOutputGroupId);
  if (fromTable187) return ReadFixed(187, 4, value);
  const ErrorCode status = ReadFixed(114, 4, value);
  if (status != kOk) return status;
  uint32_t bits = 0;
  for (unsigned i = 0; i < 4; ++i) {
    // Any nonzero byte counts as on: 01 00 FF 00 sets bits 0 and 2, so the word becomes 5.
    if (value.Data()[i] != 0) bits |= 1u << i;
  }
  value.SetU32(0, bits);
  return kOk;
}

ErrorCode Connection::ReadAnalogInfoRecord(ValueData& value) {
  return ReadVariableRecord(115, kAnalogGroupId, {{12, kKind1}, {16, kKind2}, {24, kKind3}}, value);
}

ErrorCode Connection::ReadVoltageRecord(ValueData& value) {
  value.SetId(kVoltageGroupId);
  return ReadFixed(84, 12, value);
}

// Fills 16 words in either case, so readers can use one layout: an answer in the 12-word form
// leaves words 12 to 14 zero.
ErrorCode Connection::ReadOperatingPoint(uint8_t index, ValueData& value) {
  std::memset(value.Data(), 0, 4 * kOperatingPointWords);
  Buffer buffer;
  buffer.CopyIn(&index, 1);
  buffer.SetLength(1);
  const ErrorCode status = ReadTableRequest(116, buffer);
  if (status != kOk) return status;
  const size_t received = buffer.GetValidLength();
  const size_t words = HasFeature(2, 3) ? kOperatingPointWords : 12;
  // Copies complete words only: 30 received bytes give words 0 to 6, and the last two bytes are
  // left out. Missing words stay zero without an error.
  for (size_t w = 0; w < words && 4 * (w + 1) <= received; ++w) {
    buffer.CopyOut(value.Data() + 4 * w, 4, 4 * w);
  }
  // The 12-word form has no word 15, so it is set to 1 here rather than left at zero.
  if (words == 12) value.SetU32(4 * 15, 1);
  return kOk;
}

ErrorCode Connection::ReadVersionRecord(ValueData& value) {
  value.SetId(kVersionGroupId);
  value.SetKind(kKind1);
  return ReadFixed(89, Identification89::kSize, value);
}

// The 128 bytes come in two adjacent pages of 64, the second starting 0x40 further on. When the
// second read fails, the first half stays filled, so callers must go by the status.
ErrorCode Connection::ReadCounters(ValueData& value) {
  std::memset(value.Data(), 0, 128);
  ErrorCode status = ReadPageBytes(1, 0x01007300, 64, value.Data());
  if (status == kOk) status = ReadPageBytes(1, 0x01007340, 64, value.Data() + 64);
  return status;
}

ErrorCode Connection::ReadStoRecord(ValueData& value) {
  value.SetId(kStoGroupId);
  return ReadFixed(188, 4, value);
}

ErrorCode Connection::ReadTable40(ValueData& value) {
  SetBusAddressSlot(1);
  return ReadReceived(40, 12, 12, 0, value);
}

// Stores a text even on failure, then all FF, so the data area holds a well-formed address either
// way; only the status tells the difference. Of the eight bytes read, the first six are used.
ErrorCode Connection::ReadMacAddress(ValueData& value) {
  uint8_t mac[8] = {};
  const ErrorCode status = ReadPageBytes(1, 0x01000180, sizeof mac, mac);
  // Six pairs of digits, five colons and the terminator make 18 bytes.
  char text[18];
  if (status == kOk) {
    std::snprintf(text, sizeof text, "%02X:%02X:%02X:%02X:%02X:%02X", mac[0], mac[1], mac[2], mac[3], mac[4], mac[5]);
  } else {
    std::snprintf(text, sizeof text, "FF:FF:FF:FF:FF:FF");
  }
  std::memset(value.Data(), 0, sizeof text);
  value.Store(text, std::strlen(text) + 1);
  return status;
}

// Each id fills its own slice of the data area and leaves the others alone, so four calls on the
// same block build up the whole record. An unknown id returns kInvalidParameter without touching
// the block.
ErrorCode Connection::ReadStatisticsRecord(uint32_t id, ValueData& value) {
  struct Part {
    uint32_t id;
    uint16_t table;
    uint8_t preset;
    size_t offset;
  };
  // The slices lie end to end, each offset being the previous offset plus its preset: 36, 36 + 56
  // = 92, 92 + 56 = 148, with the end at 208. A changed length moves all later offsets.
  static constexpr Part kParts[] = {
      {0x1E000A, 204, 36, 0}, {0x1E001E, 205, 56, 36}, {0x1E0032, 206, 56, 92}, {0x1E0046, 242, 60, 148}};
  for (const Part& part : kParts) {
    if (part.id == id) return ReadReceived(part.table, part.preset, part.preset, part.offset, value);
  }
  return kInvalidParameter;
}

ErrorCode Connection::ReadTable203(ValueData& value) { return ReadReceived(203, 124, 124, 0, value); }

ErrorCode Connection::ReadTable42(ValueData& value) {
  SetBusAddressSlot(1);
  // The limit is a whole buffer, so the answer may have any length; the cleared rest marks its end
  // only if the answer itself has no trailing zeros.
  return ReadReceived(42, 0, Buffer::kDataSize, 0, value);
}

// --- Commands and settings -----------------------------------------------------------------

ErrorCode Connection::SendBytes(uint16_t table, bool request, const void* bytes, size_t size) {
  Buffer buffer;
  ErrorCode status = buffer.CopyIn(bytes, size);
  // A failed copy ends here, so nothing is sent from a partly filled buffer.
  if (status != kOk) return status;
  buffer.SetLength(static_cast<uint8_t>(size));
  return request ? WriteTableRequest(table, buffer) : WriteTable(table, buffer);
}

namespace {
// A 32-bit value as the four little-endian bytes of a {4: ...} buffer.
std::array<uint8_t, 4> Word(uint32_t value) {
  // Returned by value: in the calls below the temporary lives until the full expression ends, so
  // data() stays valid throughout SendBytes.
  std::array<uint8_t, 4> bytes;
  PutLE32(bytes.data(), value);
  return bytes;
}
}  // namespace

ErrorCode Connection::SendCommandByte(uint8_t commandByte) {
  const ErrorCode status = SendBytes(3, false, &commandByte, 1);
  // The drive restarts: the link goes with it.
  if (status == kOk && (commandByte == 0xC0 || commandByte == 0x80)) Close();
  return status;
}

ErrorCode Connection::SendErrorAck() {
  const uint8_t one = 1;
  return SendBytes(133, false, &one, 1);
}

// Mode 1 writes 10 to table 83; every other mode value takes the path through table 196.
ErrorCode Connection::DeleteErrorHistory(uint8_t mode) {
  if (mode == 1) return SendBytes(83, false, Word(10).data(), 4);
  const uint8_t one = 1;
  return SendBytes(196, false, &one, 1);
}

ErrorCode Connection::ResetEthernetIpParameters() {
  const uint8_t one = 1;
  return SendBytes(211, false, &one, 1);
}

ErrorCode Connection::StartSelfCommissioning() {
  // The (6, 6) test comes first, so a drive with both features gets 172; one with (2, 6) alone
  // gets 171, and one with neither gets 170.
  const uint8_t code = HasFeature(6, 6) ? 172 : (HasFeature(2, 6) ? 171 : 170);
  return SendBytes(121, true, &code, 1);
}

// This and the next two commands share table 83 and differ only in the word sent. They go as table
// requests, whereas DeleteErrorHistory writes to the same table plainly.
ErrorCode Connection::StopSelfCommissioning() { return SendBytes(83, true, Word(12).data(), 4); }

ErrorCode Connection::ContinueSelfCommissioning() { return SendBytes(83, true, Word(13).data(), 4); }

ErrorCode Connection::AckMultipumpErrors() { return SendBytes(83, true, Word(14).data(), 4); }

ErrorCode Connection::InitSimulation() {
  const uint8_t code = 0xAA;
  return SendBytes(224, true, &code, 1);
}

ErrorCode Connection::ResetSimulation() {
  const uint8_t code = 0xAB;
  return SendBytes(224, true, &code, 1);
}

ErrorCode Connection::SendTftpStatus(uint8_t status) { return SendBytes(225, true, &status, 1); }

ErrorCode Connection::SendTftpMd5Checksum(const Md5Digest& digest) {
  return SendBytes(227, true, digest.data(), digest.size());
}

// The value is sent unscaled and without a range check, so limits are up to the caller.
ErrorCode Connection::SendSetpoint(float percent) {
  uint8_t bytes[4];
  PutFloatLE(bytes, percent);
  return SendBytes(108, false, bytes, sizeof bytes);
}

ErrorCode Connection::SendRemoteOnOff(uint8_t source, bool on) {
  // Source 2 switched on sends 1120, as bytes 60 04 00 00; switching off sends 0 whatever the
  // source.
  return SendBytes(186, false, Word(on ? 1118u + source : 0u).data(), 4);
}

ErrorCode Connection::WriteTableU32(uint16_t table, uint32_t value) {
  return SendBytes(table, false, Word(value).data(), 4);
}

// The two blocks go first and the word last, and the first failure ends the sequence, so the word
// is never sent after a block that did not get through.
ErrorCode Connection::WriteIOStimulation(uint32_t word, const StimulationBlock24& block24,
                                         const StimulationBlock12& block12) {
  ErrorCode status = SendBytes(154, false, block24.data(), block24.size());
  if (status == kOk) status = SendBytes(155, false, block12.data(), block12.size());
  if (status == kOk) status = SendBytes(153, true, Word(word).data(), 4);
  return status;
}

ErrorCode Connection::WriteFlashRecord(uint32_t address, const Buffer& data, bool verify) {
  ErrorCode status = WritePage(128, address, data);
  if (status != kOk || !verify) return status;
  Buffer back;
  // The read-back asks for the same length as was written, so that both buffers cover the same
  // range.
  back.SetLength(data.GetLength());
  status = ReadPage(128, address, back);
  if (status != kOk) return status;
  const size_t n = data.GetValidLength();
  // A difference is reported as kInvalidFrame; by then the page has been written, so the error
  // does not mean that the flash is unchanged.
  return std::memcmp(back.Data(), data.Data(), n) == 0 ? kOk : kInvalidFrame;
}

// --- Oscilloscopes -------------------------------------------------------------------------

ErrorCode Connection::StartPcOscilloscope(Buffer& buffer) {
  constexpr uint8_t kSize = 8;
  // Pads a short request with zeros: five valid bytes get bytes 5 to 7 cleared, so nothing left
  // over in the buffer goes to the drive.
  for (size_t i = buffer.GetValidLength(); i < kSize; ++i) buffer.Data()[i] = 0;
  buffer.SetLength(kSize);
  return WriteTableRequest(1, buffer);
}

ErrorCode Connection::ReadPcOscilloscope(Buffer& buffer) {
  // Drops the length of an earlier transfer, so that a reused buffer sends none of its old bytes
  // with the request.
  buffer.SetLength(0);
  return ReadTableRequest(1, buffer);
}

// Writing and reading both ask here, so a transfer's two directions use the same table for a given
// board type.
uint16_t Connection::InternalScopeTable() const { return GetBoardType() == kBoardRS ? 80 : 197; }

ErrorCode Connection::WriteInternalScope(Buffer& buffer) { return WriteTableRequest(InternalScopeTable(), buffer); }

ErrorCode Connection::ReadInternalScope(Buffer& buffer) {
  buffer.SetLength(0);
  return ReadTableRequest(InternalScopeTable(), buffer);
}

ErrorCode Connection::ReadScopePage(uint32_t address, Buffer& buffer) { return ReadPage(64, address, buffer); }

}  // namespace SPF
