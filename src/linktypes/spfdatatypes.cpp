/*
 * Converts between the byte layout the drive uses and the numbers, texts and status codes the
 * program works with. Received bytes enter by bounded copies, through Buffer::CopyOut or an Assign
 * method, and are then read in place by offset, so a record keeps its wire layout. The shared
 * helpers carry the rules: FieldsToText and CopyTextToField for texts, BcdByteToText and BcdToInt
 * for BCD, GetIdWord and SetIdWord for the packed id. A page record holds its CRC beside the
 * record; SetRecord renews it, but a change made through the mutable GetRecord needs UpdateCrc
 * afterwards.
 */
#include "linktypes/spfdatatypes.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "linktypes/spfmessages.h"
#include "linktypes/spfparameterids.h"
#include "qv/bytes/crc16.h"
#include "qv/text/unicode.h"

namespace SPF {

// Float fields are exchanged as four raw bytes, so a host float of another size or format could
// not hold them bit for bit.
static_assert(sizeof(float) == 4 && std::numeric_limits<float>::is_iec559,
              "the drive's floats are IEEE 754 single precision");

namespace {

// Counts the characters kept, not the bytes looked at. The fields of the records here have at most
// 16 bytes, so the limit matters only to callers with longer fields.
constexpr size_t kMaxFieldText = 63;

wxChar NibbleChar(unsigned nibble) { return nibble <= 9 ? static_cast<wxChar>('0' + nibble) : wxT('X'); }

wxString BcdText(uint8_t value) {
  wxString text;
  BcdByteToText(value, text);
  return text;
}

// Digits only, no sign or blanks; false for an empty text. A value above
// `limit` is reported as limit + 1 (it never grows further).
bool ParseDigits(const wxString& text, uint64_t limit, uint64_t* value) {
  if (text.empty()) return false;
  uint64_t v = 0;
  for (wxUniChar c : text) {
    if (c < '0' || c > '9') return false;
    // Once v passes the limit it stops growing, so a long text cannot wrap it, while the loop
    // still checks that the remaining characters are digits. With limit 255, "9999" gives 9, 99,
    // 999, skips the last digit and is reported as 256.
    if (v <= limit) v = v * 10 + static_cast<uint64_t>(c.GetValue() - '0');
  }
  *value = v > limit ? limit + 1 : v;
  return true;
}

}  // namespace

// --- Transfer unit -------------------------------------------------------------

void Buffer::Clear(uint8_t fill) {
  // With length 0 the item accessors refuse every index, SetFloat and SetU32 included, so
  // SetLength must come before them. CopyIn does not need it.
  length_ = 0;
  std::memset(data_, fill, sizeof data_);
}

size_t Buffer::GetValidLength() const { return length_ < kDataSize ? length_ : kDataSize; }

ErrorCode Buffer::CopyIn(const void* source, size_t n, size_t offset) {
  // The bound is the capacity, not the length byte, so data can be placed before the length is
  // set.
  if (source == nullptr || !Fits(offset, n, kDataSize)) return kDataSizeError;
  std::memcpy(data_ + offset, source, n);
  return kOk;
}

ErrorCode Buffer::CopyOut(void* target, size_t n, size_t offset) const {
  // Bytes behind the length byte may be left from earlier use and must not pass for received data.
  if (target == nullptr || !Fits(offset, n, GetValidLength())) return kDataSizeError;
  std::memcpy(target, data_ + offset, n);
  return kOk;
}

uint16_t Buffer::GetU16(size_t i) const {
  // The first test keeps 2 * i from wrapping for a huge index, which could otherwise give a small
  // offset that passes Fits. With length 5, item 1 (bytes 2-3) is read, but item 2 would need byte
  // 5 and gives 0.
  if (i > kDataSize || !Fits(2 * i, 2, GetValidLength())) return 0;
  return GetLE16(data_ + 2 * i);
}

uint32_t Buffer::GetU32(size_t i) const {
  if (i > kDataSize || !Fits(4 * i, 4, GetValidLength())) return 0;
  return GetLE32(data_ + 4 * i);
}

float Buffer::GetFloat(size_t i, float defaultValue) const {
  // A caller that must tell a missing item from a real 0 can pass a default such as NaN.
  if (i > kDataSize || !Fits(4 * i, 4, GetValidLength())) return defaultValue;
  return GetFloatLE(data_ + 4 * i);
}

bool Buffer::SetFloat(size_t i, float value) {
  if (i > kDataSize || !Fits(4 * i, 4, GetValidLength())) return false;
  PutFloatLE(data_ + 4 * i, value);
  return true;
}

bool Buffer::SetU32(uint32_t value) {
  if (length_ < 4) return false;
  PutLE32(data_, value);
  return true;
}

bool Buffer::operator==(const Buffer& other) const {
  // Equal length bytes mean equal valid lengths, so one memcmp size serves both sides and stale
  // bytes behind it do not count.
  return length_ == other.length_ && std::memcmp(data_, other.data_, GetValidLength()) == 0;
}

// --- Record texts --------------------------------------------------------------

wxString FieldsToText(const uint8_t* field, size_t size) {
  if (field == nullptr) return wxString();
  std::string bytes;
  // The size test comes before the byte is read, because a text that fills its field has no
  // terminating zero.
  for (size_t i = 0; i < size && field[i] != 0 && bytes.size() < kMaxFieldText; ++i) {
    // A control byte is skipped and does not end the text: 'A', 9, 'B', 0 gives "AB".
    if (field[i] >= 32) bytes.push_back(static_cast<char>(field[i]));
  }
  return wxString(qv::FromLatin1(bytes));
}

size_t CopyTextToField(const wxString& text, uint8_t* field, size_t size) {
  if (field == nullptr) return 0;
  const std::string bytes = qv::ToLatin1(text.ToStdWstring());
  const size_t n = bytes.size() < size ? bytes.size() : size;
  std::memcpy(field, bytes.data(), n);
  // n is at most size, so the subtraction cannot wrap. The zero fill removes the tail of a longer
  // earlier text, which would otherwise show up again on reading.
  std::memset(field + n, 0, size - n);
  return n;
}

wxString GetText16At16(const uint8_t* record, size_t size) {
  constexpr size_t kOffset = 16;
  constexpr size_t kLength = 16;
  // This also protects the subtraction below. A record of 20 bytes yields at most the four
  // characters at 16-19.
  if (record == nullptr || size <= kOffset) return wxString();
  const size_t available = size - kOffset;
  return FieldsToText(record + kOffset, available < kLength ? available : kLength);
}

// --- Parameter record ------------------------------------------------------------

void ParameterRecord::Clear() { bytes_.fill(0); }

void ParameterRecord::SetEmpty() {
  // Clear has to come first, since it would wipe the id word.
  Clear();
  SetIdWord(kEmptyIdWord);
}

// Only the full word 0xFFFF marks an empty record: a zeroed record is valid, and so is id word
// 0x03FF with index 1023.
bool ParameterRecord::IsValid() const { return !(bytes_[0] == 0xFF && bytes_[1] == 0xFF); }

uint16_t ParameterRecord::GetIdWord() const { return GetLE16(bytes_.data()); }
void ParameterRecord::SetIdWord(uint16_t word) { PutLE16(bytes_.data(), word); }

uint16_t ParameterRecord::GetIndex() const { return GetIdWord() & kIndexMask; }

void ParameterRecord::SetIndex(uint16_t index) {
  SetIdWord(static_cast<uint16_t>((GetIdWord() & ~kIndexMask) | (index & kIndexMask)));
}

// The mask drops the page bit that the shift leaves above the group: 0x8405 shifted is 0x21,
// giving group 1, with index 5 and the page bit set.
uint8_t ParameterRecord::GetMenuGroup() const { return static_cast<uint8_t>((GetIdWord() >> 10) & 0x1F); }

void ParameterRecord::SetMenuGroup(uint8_t group) {
  SetIdWord(static_cast<uint16_t>((GetIdWord() & ~(0x1F << 10)) | ((group & 0x1F) << 10)));
}

bool ParameterRecord::GetMenuPage() const { return (GetIdWord() & 0x8000) != 0; }

void ParameterRecord::SetMenuPage(bool on) {
  SetIdWord(static_cast<uint16_t>(on ? (GetIdWord() | 0x8000) : (GetIdWord() & 0x7FFF)));
}

// The levels byte 0x9A (binary 10 011 010) holds read level 2, write level 3 and status 2.
uint8_t ParameterRecord::GetReadLevel() const { return bytes_[2] & 0x07; }
uint8_t ParameterRecord::GetWriteLevel() const { return (bytes_[2] >> 3) & 0x07; }
uint8_t ParameterRecord::GetStatus() const { return (bytes_[2] >> 6) & 0x03; }

void ParameterRecord::SetReadLevel(uint8_t level) {
  bytes_[2] = static_cast<uint8_t>((bytes_[2] & ~0x07) | (level & 0x07));
}

void ParameterRecord::SetWriteLevel(uint8_t level) {
  bytes_[2] = static_cast<uint8_t>((bytes_[2] & ~0x38) | ((level & 0x07) << 3));
}

void ParameterRecord::SetStatus(uint8_t status) {
  bytes_[2] = static_cast<uint8_t>((bytes_[2] & ~0xC0) | ((status & 0x03) << 6));
}

wxString ParameterRecord::GetName() const { return FieldsToText(bytes_.data() + kNameOffset, kNameSize); }
wxString ParameterRecord::GetText() const { return FieldsToText(bytes_.data() + kTextOffset, kTextSize); }
wxString ParameterRecord::GetUnit() const { return FieldsToText(bytes_.data() + kUnitOffset, kUnitSize); }

void ParameterRecord::SetName(const wxString& text) { CopyTextToField(text, bytes_.data() + kNameOffset, kNameSize); }
void ParameterRecord::SetText(const wxString& text) { CopyTextToField(text, bytes_.data() + kTextOffset, kTextSize); }
void ParameterRecord::SetUnit(const wxString& text) { CopyTextToField(text, bytes_.data() + kUnitOffset, kUnitSize); }

size_t ParameterRecord::FieldOffset(Field field) {
  // Field can carry any int through a cast. Clamping keeps the accessors inside the record: kValue
  // gives 44 + 12 = 56, the last four bytes.
  const int n = field < kLimitLo ? kLimitLo : (field > kValue ? kValue : field);
  return kFieldsOffset + 4 * static_cast<size_t>(n);
}

// The float and integer accessors view the same four bytes without converting, so the caller must
// know which form a field holds. A stored 1.0 reads as 0x3F800000 through GetU32.
float ParameterRecord::GetFloat(Field field) const { return GetFloatLE(bytes_.data() + FieldOffset(field)); }
uint32_t ParameterRecord::GetU32(Field field) const { return GetLE32(bytes_.data() + FieldOffset(field)); }
int32_t ParameterRecord::GetI32(Field field) const { return static_cast<int32_t>(GetU32(field)); }
void ParameterRecord::SetFloat(Field field, float value) { PutFloatLE(bytes_.data() + FieldOffset(field), value); }
void ParameterRecord::SetU32(Field field, uint32_t value) { PutLE32(bytes_.data() + FieldOffset(field), value); }

// The record does not say which table it came from, so the caller must choose between this id and
// GetType14Id. The menu bits do not enter either.
uint32_t ParameterRecord::GetParameterId() const { return MakeId(kGroupParameter, GetIndex()); }
uint32_t ParameterRecord::GetType14Id() const { return MakeId(kGroupMmi, GetIndex()); }

uint16_t CRC16(const void* data, size_t size) { return qv::Crc16Arc(data, size); }

// --- Page record -----------------------------------------------------------------

ErrorCode PageRecord::Assign(const uint8_t* data, size_t size) {
  if (data == nullptr || size < kSize) return kDataSizeError;
  // This cannot fail after the size test above. The CRC is taken over as received and not
  // compared; callers ask HasValidCrc.
  record_.Assign(data, ParameterRecord::kSize);
  std::memcpy(crc_.data(), data + ParameterRecord::kSize, crc_.size());
  return kOk;
}

void PageRecord::CopyTo(uint8_t* out) const {
  std::memcpy(out, record_.Bytes(), ParameterRecord::kSize);
  std::memcpy(out + ParameterRecord::kSize, crc_.data(), crc_.size());
}

void PageRecord::SetRecord(const ParameterRecord& record) {
  record_ = record;
  UpdateCrc();
}

// --- Identification records --------------------------------------------------

wxString GetSerialText(const Identification2& record) {
  const uint8_t* bytes = record.Bytes();
  // Each part ends at its own first zero byte, so a short first part is joined to the second
  // without a gap.
  return FieldsToText(bytes + Identification2::kSerial1Offset, Identification2::kSerial1Size) +
         FieldsToText(bytes + Identification2::kSerial2Offset, Identification2::kSerial2Size);
}

wxString GetVersionText(const Identification2& record) {
  const uint8_t* b = record.Bytes();
  wxString text = wxT("SN") + GetSerialText(record) + wxT("/3OS");
  // Bytes 0x12 0x34 0x56 0x78 with 0x09 in byte 6 give "12345678-09". A nibble that is no digit
  // shows as X and does not stop the text.
  text << Bcd4ToText({b[7], b[8], b[9], b[10]}) << wxT('-') << BcdText(b[6]);
  text << wxT("/HW") << BcdText(b[0]) << wxT("/SW") << BcdText(b[2]) << wxT('.') << BcdText(b[3]);
  return text;
}

// --- BCD numbers and versions ------------------------------------------------

bool BcdByteToText(uint8_t value, wxString& text) {
  const unsigned high = value >> 4;
  const unsigned low = value & 0x0F;
  // Two characters are appended even when the result is false: 0x1F appends "1X".
  text << NibbleChar(high) << NibbleChar(low);
  return high <= 9 && low <= 9;
}

wxString VersionToText(uint8_t first, uint8_t second) {
  wxString text;
  // 0xB3 gives 'a' + (11 - 10) and so "b3". 0xFF lies outside the range and prints as "XX".
  if (first >= 0xA0 && first <= 0xFE) {
    text << static_cast<wxChar>('a' + ((first >> 4) - 10)) << NibbleChar(first & 0x0F);
  } else {
    BcdByteToText(first, text);
  }
  text << wxT('.');
  BcdByteToText(second, text);
  return text;
}

wxString VersionWordToText(uint16_t word) {
  return VersionToText(static_cast<uint8_t>(word >> 8), static_cast<uint8_t>(word));
}

wxString Bcd4ToText(const std::array<uint8_t, 4>& bytes) {
  wxString text;
  for (uint8_t b : bytes) BcdByteToText(b, text);
  return text;
}

uint32_t BcdToInt(uint8_t value) {
  const unsigned high = value >> 4;
  const unsigned low = value & 0x0F;
  // No two-digit number reaches 65535, so callers can detect bad BCD by testing for more than 99.
  if (high > 9 || low > 9) return 65535;
  return high * 10 + low;
}

// A bad byte makes the sum at least 65535, while good input gives at most 9999, so any result
// above 9999 means bad BCD.
uint32_t Bcd2ToInt(uint8_t first, uint8_t second) { return 100 * BcdToInt(first) + BcdToInt(second); }

uint32_t BcdVersionToInt(uint16_t word) {
  uint8_t high = static_cast<uint8_t>(word >> 8);
  const uint8_t low = static_cast<uint8_t>(word);
  // The letter that VersionToText shows is lost here: 0xB312 becomes major 3, minor 12, the same
  // as 0x0312. 0x9A-0x9F keep a low nibble above 9 and still end as kInvalidVersion.
  if (high >= 0x9A && high <= 0xFE) high &= 0x0F;
  const uint32_t major = BcdToInt(high);
  const uint32_t minor = BcdToInt(low);
  if (major > 99 || minor > 99) return kInvalidVersion;
  return (major << 16) | minor;
}

uint32_t MakeVersion(uint64_t major, uint64_t minor) {
  // Tested before packing, because a minor of 65536 would otherwise spill into the major half.
  if (major > 0xFFFF || minor > 0xFFFF) return kInvalidVersion;
  return static_cast<uint32_t>((major << 16) | minor);
}

uint32_t ParseVersion(const wxString& text) {
  const int dot = text.Find(wxT('.'));
  uint64_t major = 0;
  uint64_t minor = 0;
  if (!ParseDigits(dot == wxNOT_FOUND ? text : text.Left(static_cast<size_t>(dot)), 0xFFFF, &major)) {
    return kInvalidVersion;
  }
  // The minor part is a whole number, not a fraction, so "3.10" ranks above "3.9". A second dot
  // stays in this part and makes it invalid.
  if (dot != wxNOT_FOUND && !ParseDigits(text.Mid(static_cast<size_t>(dot) + 1), 0xFFFF, &minor)) {
    return kInvalidVersion;
  }
  // ParseDigits reports too large a part as 65536, which MakeVersion refuses.
  return MakeVersion(major, minor);
}

// --- Times, numbers, addresses -------------------------------------------------

wxString FormatSeconds(uint32_t seconds) {
  // 3725 seconds give "1:02:05". The hours are not reduced to days.
  return wxString::Format(wxT("%u:%02u:%02u"), seconds / 3600, (seconds / 60) % 60, seconds % 60);
}

double UnsignedToDouble(uint32_t value) { return static_cast<double>(value); }

int64_t RoundToInt(double value) {
  // NaN fails both range comparisons below and would reach the cast, where it is undefined.
  if (std::isnan(value)) return 0;
  const double r = value + 0.5;
  // 2^63 is exact as a double; casting anything at or beyond it is undefined.
  constexpr double kLimit = 9223372036854775808.0;
  if (r >= kLimit) return std::numeric_limits<int64_t>::max();
  if (r <= -kLimit) return std::numeric_limits<int64_t>::min();
  return static_cast<int64_t>(r);
}

wxString IPv4ToText(double value) {
  uint32_t address = 0;
  if (std::isfinite(value)) {
    constexpr double kRange = 4294967296.0;
    // Truncating first makes m a whole number, so adding the range to a negative one stays below
    // 2^32 and the cast is defined. -1 becomes 4294967295, as unsigned wrapping would give.
    double m = std::fmod(std::trunc(value), kRange);
    if (m < 0) m += kRange;
    address = static_cast<uint32_t>(m);
  }
  return wxString::Format(wxT("%d.%d.%d.%d"), static_cast<int>(address >> 24), static_cast<int>((address >> 16) & 0xFF),
                          static_cast<int>((address >> 8) & 0xFF), static_cast<int>(address & 0xFF));
}

double TextToIPv4(const wxString& text) {
  const double kNaN = std::numeric_limits<double>::quiet_NaN();
  uint32_t address = 0;
  size_t start = 0;
  for (int part = 0; part < 4; ++part) {
    if (start > text.length()) return kNaN;
    size_t end = text.find(wxT('.'), start);
    if (end == wxString::npos) {
      if (part < 3) return kNaN;
      // The last part runs to the end of the text. After a trailing third dot it is empty, and
      // ParseDigits refuses it.
      end = text.length();
    }
    uint64_t value = 0;
    // ParseDigits returns true with 256 for a part that is too large, so the second test is needed
    // to keep a ninth bit out of the neighbouring part.
    if (!ParseDigits(text.substr(start, end - start), 255, &value) || value > 255) return kNaN;
    address = (address << 8) | static_cast<uint32_t>(value);
    start = end + 1;
  }
  // A double holds every 32-bit integer exactly, so no address is rounded and NaN stays free to
  // signal failure.
  return static_cast<double>(address);
}

bool IsSpecialDataType(uint32_t value) { return value == 31 || value == 63; }

// --- Board types -------------------------------------------------------------------

wxString BoardTypeName(uint32_t boardType) {
  switch (boardType) {
    case kBoardR:
    case kBoardR255:
      return wxT("R");
    case kBoardRS:
      return wxT("RS");
    case kBoardRSR:
      return wxT("RSR");
    case kBoardRSS:
      return wxT("RSS");
    case kBoardRD1:
      return wxT("RD1");
    default:
      return wxT("???");
  }
}

int BoardTypeClass(uint32_t boardType) {
  if (boardType < 3) return 0;
  if (boardType <= 4) return 1;
  return 2;
}

bool IsInBoardTypeMask(uint32_t boardType, uint32_t mask) {
  // 255 is the other code of board "R" (1); a drive that reports it must not
  // raise an internal error on every masked value it sends.
  if (boardType == kBoardR255) boardType = kBoardR;
  // The limit also keeps the shift within the 32 bits of the mask. Mask 0x06 has bits 1 and 2 set
  // and accepts boards R and RS.
  if (boardType < kBoardTypeMaskBits) return ((mask >> boardType) & 1) != 0;
  ShowDefaultCaseError(wxString::Format(wxT("%u"), boardType), wxT("spfdatatypes.cpp"), __LINE__);
  return true;
}

}  // namespace SPF
