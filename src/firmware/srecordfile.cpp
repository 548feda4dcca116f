/*
 * Reads a Motorola S-record file into memory, refuses it at the first broken rule with a message
 * naming the line, and hands out its data records as flash records. Load reads the file and Parse
 * checks it line by line, storing addresses and sizes in records_ and the data bytes one after
 * another in bytes_. CheckOverlaps then compares the address ranges. Failures of the content go
 * through Fail, which empties the records, so a refused file leaves nothing to send. Check wraps
 * the sequence for callers that need just the verdict, line count and image kind, while
 * CheckImageKind also sets a start wait shared by the whole process.
 */
#include "firmware/srecordfile.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "qvx/config/qvxappservices.h"
#include "qvx/files/qvxfileresult.h"
#include "qvx/text/qvxrestext.h"

namespace {

const wxString kDomain = wxS("FirmwareUpdateDlg");

const qvx::ResText ProblemAtLine(kDomain, wxS("check.line"), wxS("line $1: $2"));
const qvx::ResText ProblemNul(kDomain, wxS("check.nul"), wxS("NUL character in column $1"));
const qvx::ResText ProblemLong(kDomain, wxS("check.long"), wxS("longer than 511 characters"));
const qvx::ResText ProblemForm(kDomain, wxS("check.form"),
                               wxS("not an S-record (S0 to S9 and at least 6 characters)"));
const qvx::ResText ProblemReserved(kDomain, wxS("check.reserved"), wxS("reserved record type S4"));
const qvx::ResText ProblemHex(kDomain, wxS("check.hex"), wxS("'$1' in column $2 is not a hexadecimal digit"));
const qvx::ResText ProblemShort(kDomain, wxS("check.short"), wxS("byte count $1 needs $2 characters, the line has $3"));
const qvx::ResText ProblemChecksum(kDomain, wxS("check.checksum"), wxS("checksum $1, computed $2"));
const qvx::ResText ProblemNoRoom(kDomain, wxS("check.noroom"),
                                 wxS("byte count $1 leaves no room for address and checksum"));
const qvx::ResText ProblemTooLarge(kDomain, wxS("check.toolarge"), wxS("$1 data bytes, a flash record holds at most 240"));
const qvx::ResText ProblemRange(kDomain, wxS("check.range"),
                                wxS("record at $1 with $2 bytes goes past the end of the S$3 address range ($4)"));
const qvx::ResText ProblemOverlap(kDomain, wxS("check.overlap"), wxS("record at $1 overlaps line $2"));
const qvx::ResText ProblemAfterEnd(kDomain, wxS("check.afterend"), wxS("text after the end record of line $1"));
const qvx::ResText ProblemNoEnd(kDomain, wxS("check.noend"), wxS("no end record (S7, S8 or S9)"));
const qvx::ResText ProblemNoKind(kDomain, wxS("check.nokind"), wxS("no image kind: the record has no data byte"));
const qvx::ResText ProblemLevel(kDomain, wxS("check.level"), wxS("image kind $1 needs access level 4"));

// The part of a line the reader takes at once (the line feed included).
constexpr size_t kMaxLineLength = 511;
constexpr int kDefaultStartWait = 4000;
constexpr int kKind2StartWait = 6000;

// Shared by all SRecordFile objects and kept after they are gone, so a check with one object
// affects the wait read later elsewhere.
std::atomic<int> g_programmingStartWait{kDefaultStartWait};

// Hexadecimal digit values, -1 for every other character.
struct HexTable {
  int8_t value[256];
  constexpr HexTable() : value() {
    // Every entry must start at -1, because the value 0 belongs to the digit '0'.
    for (int i = 0; i < 256; ++i) value[i] = -1;
    for (int i = 0; i < 10; ++i) value['0' + i] = static_cast<int8_t>(i);
    for (int i = 0; i < 6; ++i) {
      value['A' + i] = static_cast<int8_t>(10 + i);
      value['a' + i] = static_cast<int8_t>(10 + i);
    }
  }
};
constexpr HexTable kHex;

inline bool IsWhite(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

// Address bytes of a record type: S0, S1, S5, S9 two; S2, S6, S8 three;
// S3, S7 four.
size_t AddressBytes(int type) {
  switch (type) {
    case 2: case 6: case 8: return 3;
    case 3: case 7: return 4;
    default: return 2;
  }
}

// The other types are checked like these but store no data.
bool IsDataRecord(int type) { return type >= 1 && type <= 3; }

// A character as the user can read it: itself when printable ASCII, else
// its code ("\xC3"), whatever the file's encoding.
wxString CharText(char c) {
  // char may be signed; without the cast a byte such as 0xC3 would be negative and print as a long
  // sign-extended code.
  const auto code = static_cast<unsigned char>(c);
  return code >= 0x20 && code < 0x7F ? wxString(static_cast<wchar_t>(code), 1)
                                     : wxString::Format(wxS("\\x%02X"), static_cast<unsigned>(code));
}

wxString Number(uint64_t value) { return wxString::Format(wxS("%llu"), static_cast<unsigned long long>(value)); }
wxString HexByte(uint8_t value) { return wxString::Format(wxS("%02X"), static_cast<unsigned>(value)); }
// Takes 64 bits because the end of the S3 range, 0x100000000, does not fit in 32.
wxString Address(uint64_t value) {
  return wxString::Format(wxS("0x%04llX"), static_cast<unsigned long long>(value));
}

}  // namespace

bool BuildFlashRecord(uint32_t address, const uint8_t* data, size_t count, FlashRecord* record) {
  // Refused before the record is touched, so on false the caller's record keeps its old contents.
  if (count > kMaxFlashRecordData) return false;
  record->address = address;
  record->buffer.Clear(0xFF);
  if (count > 0) record->buffer.CopyIn(data, count);
  // Rounded up to whole blocks of 16: 17 bytes give 32, 16 stay 16 and 0 stays 0. The bytes
  // between count and the rounded length are not file data, which is why the buffer is cleared to
  // 0xFF before the copy.
  record->buffer.SetLength(static_cast<uint8_t>((count + 15) / 16 * 16));
  return true;
}

void SRecordFile::Clear() {
  records_.clear();
  bytes_.clear();
  lineCount_ = 0;
  imageKind_ = -1;
  problem_.clear();
  openError_ = 0;
}

bool SRecordFile::Fail(uint32_t line, const wxString& reason) {
  records_.clear();
  bytes_.clear();
  if (line > 0) lineCount_ = line;
  problem_ = line > 0 ? ProblemAtLine.Format(Number(line), reason) : reason;
  return false;
}

// Two kinds of failure return false: one in opening or reading leaves the problem text empty, one
// in the content fills it. SerialUpdateEngine::Start and Check tell them apart that way.
bool SRecordFile::Load(const wxString& fileName) {
  Clear();
  const wxScopedCharBuffer path = fileName.utf8_str();
  std::FILE* file = std::fopen(path.data(), "rb");
  if (!file) {
    openError_ = errno;
    return false;
  }
  // The whole file in one read into a buffer of its size, not filled
  // beforehand; a file that grew since its size was taken is read on in
  // pieces.
  size_t size = 0;
  // If the size cannot be determined it stays 0, and the file is still read completely through the
  // growing buffer below.
  if (std::fseek(file, 0, SEEK_END) == 0) {
    const long end = std::ftell(file);
    if (end > 0) size = static_cast<size_t>(end);
    std::rewind(file);
  }
  std::unique_ptr<char[]> whole(new char[size + 1]);
  // One byte more than the size is requested: getting it proves that the file is longer than
  // measured, while a count up to size means its end was reached.
  const size_t filled = std::fread(whole.get(), 1, size + 1, file);
  std::vector<char> grown;
  if (filled > size) {
    grown.assign(whole.get(), whole.get() + filled);
    char chunk[65536];
    size_t got = 0;
    while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0) grown.insert(grown.end(), chunk, chunk + got);
  }
  const bool readError = std::ferror(file) != 0;
  std::fclose(file);
  if (readError) return false;
  return grown.empty() ? Parse(whole.get(), filled) : Parse(grown.data(), grown.size());
}

bool SRecordFile::Parse(const char* text, size_t size) {
  Clear();
  // Two characters make one byte, so this is an upper bound for the data and the inserts below
  // need no reallocation.
  bytes_.reserve(size / 2);
  const char* p = text;
  const char* const end = text + size;
  uint32_t number = 0;
  uint32_t endLine = 0;
  while (p < end) {
    const char* feed = static_cast<const char*>(std::memchr(p, '\n', static_cast<size_t>(end - p)));
    const char* line = p;
    // raw is the line without its line feed, length also without trailing white space, so files
    // with "\r\n" pass. The NUL and length tests use raw, the record tests use length.
    const size_t raw = static_cast<size_t>((feed ? feed : end) - p);
    p = feed ? feed + 1 : end;
    ++number;
    size_t length = raw;
    while (length > 0 && IsWhite(line[length - 1])) --length;
    if (endLine != 0) {
      // Only blank lines may follow the end record.
      if (length > 0) return Fail(number, ProblemAfterEnd.Format(Number(endLine)));
      continue;
    }
    if (const void* nul = std::memchr(line, 0, raw))
      return Fail(number, ProblemNul.Format(Number(static_cast<const char*>(nul) - line + 1)));
    // This limit also bounds `decoded`: a line of 511 characters has at most 254 pairs, and the
    // array holds 255 bytes.
    if (raw + (feed ? 1 : 0) > kMaxLineLength) return Fail(number, ProblemLong.GetText());
    // Six characters guarantee at least two decoded bytes, so the byte count in decoded[0] can be
    // read below. A blank line before the end record fails here too.
    if (length < 6 || line[0] != 'S' || line[1] < '0' || line[1] > '9') return Fail(number, ProblemForm.GetText());
    const int type = line[1] - '0';
    if (type == 4) return Fail(number, ProblemReserved.GetText());
    // Every character after the type is decoded once, in pairs: a negative
    // value in any of them (a character that is no hexadecimal digit) shows
    // in the OR of them all. The bytes land in `decoded`, count first.
    uint8_t decoded[kMaxLineLength / 2];
    int bad = 0;
    const size_t pairs = (length - 2) / 2;
    for (size_t i = 0; i < pairs; ++i) {
      const int high = kHex.value[static_cast<uint8_t>(line[2 + 2 * i])];
      const int low = kHex.value[static_cast<uint8_t>(line[3 + 2 * i])];
      // -1 has all bits set, so once it is in the OR the result stays negative.
      bad |= high | low;
      // A bad digit (-1) is caught by `bad` below; shifted unsigned meanwhile.
      decoded[i] = static_cast<uint8_t>(static_cast<unsigned>(high) << 4 | static_cast<unsigned>(low));
    }
    // An odd last character belongs to no pair and is not decoded, but it must still be a
    // hexadecimal digit.
    if ((length - 2) % 2 != 0) bad |= kHex.value[static_cast<uint8_t>(line[length - 1])];
    if (bad < 0) {
      // A second pass, needed just for a bad line, finds the first wrong character and its column,
      // counted from 1.
      for (size_t i = 2; i < length; ++i) {
        if (kHex.value[static_cast<uint8_t>(line[i])] < 0)
          return Fail(number, ProblemHex.Format(CharText(line[i]), Number(i + 1)));
      }
    }
    const size_t count = decoded[0];
    // Two characters for "S" and the type, two for the count and two per counted byte: a count of
    // 0x13 (19) needs 42. This also keeps decoded[count] inside the decoded pairs. Digits beyond
    // that length are not used.
    if (2 * count + 4 > length) return Fail(number, ProblemShort.Format(Number(count), Number(2 * count + 4), Number(length)));
    // Count, address and data bytes, summed to eight bits, plus the checksum
    // byte (their ones' complement) give 0xFF.
    unsigned sum = 0;
    for (size_t i = 0; i < count; ++i) sum += decoded[i];
    const uint8_t checksum = decoded[count];
    // For "S9030000FC" the sum is 03 + 00 + 00 = 3, and 0xFF - 3 gives FC. A count of 0 fails
    // here, as it would need the checksum FF where the count itself stands.
    const uint8_t computed = static_cast<uint8_t>(0xFF - (sum & 0xFF));
    if (checksum != computed) return Fail(number, ProblemChecksum.Format(HexByte(checksum), HexByte(computed)));
    const size_t addressBytes = AddressBytes(type);
    // Must come before the subtraction below, which is unsigned and would wrap to a huge size.
    if (count < addressBytes + 1) return Fail(number, ProblemNoRoom.Format(Number(count)));
    const size_t dataBytes = count - addressBytes - 1;
    // The limit concerns bytes that go into a flash record, so a long S0 header is accepted.
    if (IsDataRecord(type) && dataBytes > kMaxFlashRecordData) return Fail(number, ProblemTooLarge.Format(Number(dataBytes)));
    if (number == 2) {
      // The image kind is the first data byte of line 2.
      const size_t at = 2 * static_cast<size_t>(type) + 6;
      if (length < at + 2) return Fail(number, ProblemNoKind.GetText());
      imageKind_ = decoded[(at - 2) / 2];
    }
    if (IsDataRecord(type)) {
      uint32_t address = 0;
      // The address is stored with its highest byte first: 12 34 gives 0x1234.
      for (size_t i = 0; i < addressBytes; ++i) address = (address << 8) | decoded[1 + i];
      const uint64_t limit = uint64_t{1} << (8 * addressBytes);
      // The end is exclusive: with S1 the limit is 0x10000, so 16 bytes at 0xFFF0 fit and 17 do
      // not. The sum is formed in 64 bits because an S3 record could wrap a 32-bit one.
      if (address + uint64_t{dataBytes} > limit)
        return Fail(number, ProblemRange.Format(Address(address), Number(dataBytes), Number(type), Address(limit)));
      // The place of the data is kept as an offset into bytes_, not as a pointer, so it does not
      // depend on where the vector keeps its memory.
      records_.push_back({address, number, static_cast<uint32_t>(bytes_.size()), static_cast<uint32_t>(dataBytes)});
      bytes_.insert(bytes_.end(), decoded + 1 + addressBytes, decoded + 1 + addressBytes + dataBytes);
    } else if (type >= 7) {
      // A nonzero endLine doubles as the sign that the end record (S7, S8 or S9) was seen; line
      // numbers start at 1.
      endLine = number;
    }
  }
  if (endLine == 0) {
    lineCount_ = number;
    return Fail(0, ProblemNoEnd.GetText());
  }
  // Blank lines after the end record do not count.
  lineCount_ = endLine;
  return CheckOverlaps();
}

// Sorts indexes instead of the records, so records_ keeps the order of the file, in which the
// update sends them. Records without data cover no address and are left out.
bool SRecordFile::CheckOverlaps() {
  std::vector<uint32_t> order;
  order.reserve(records_.size());
  for (uint32_t i = 0; i < records_.size(); ++i)
    if (records_[i].count > 0) order.push_back(i);
  std::sort(order.begin(), order.end(), [this](uint32_t a, uint32_t b) {
    return records_[a].address != records_[b].address ? records_[a].address < records_[b].address
                                                      : records_[a].line < records_[b].line;
  });
  // Each record against the one reaching furthest among those before it in
  // address order; of the overlapping pairs found, the one whose later line
  // comes first in the file is reported.
  const Record* reach = nullptr;
  uint64_t reachEnd = 0;
  const Record* later = nullptr;
  const Record* earlier = nullptr;
  for (uint32_t index : order) {
    const Record& record = records_[index];
    // Touching ranges are allowed: 16 bytes at 0x100 end at 0x110, where the next record may
    // begin. Comparing with the furthest end matters when a long record encloses a short one:
    // after 0x100 to 0x140 and 0x110 to 0x120, a record at 0x130 clears its neighbour but still
    // overlaps the first.
    if (reach != nullptr && record.address < reachEnd) {
      const Record* first = reach->line < record.line ? reach : &record;
      const Record* second = reach->line < record.line ? &record : reach;
      if (later == nullptr || second->line < later->line) {
        later = second;
        earlier = first;
      }
    }
    // Computed in 64 bits, since a record ending at the top of the S3 range has the end
    // 0x100000000.
    const uint64_t recordEnd = uint64_t{record.address} + record.count;
    if (reach == nullptr || recordEnd > reachEnd) {
      reach = &record;
      reachEnd = recordEnd;
    }
  }
  if (later == nullptr) return true;
  // The line and the message are taken before the call because Fail empties records_, into which
  // later and earlier point.
  const uint32_t line = later->line;
  const wxString reason = ProblemOverlap.Format(Address(later->address), Number(earlier->line));
  return Fail(line, reason);
}

bool SRecordFile::CheckImageKind() {
  // The longer wait is set before the access check, so it applies even when the kind is then
  // refused. Other kinds leave the value as it is and do not bring back the default.
  if (imageKind_ == 2) g_programmingStartWait = kKind2StartWait;
  if ((imageKind_ == 2 || imageKind_ == 3) && qvx::GetAppServices().GetAccessLevel() < 4)
    return Fail(2, ProblemLevel.Format(Number(static_cast<uint64_t>(imageKind_))));
  return true;
}

void SRecordFile::BuildRecord(size_t index, FlashRecord* record) const {
  // The index must be below GetRecordCount; it is not checked here. After Clear or a failure no
  // index is valid.
  const Record& r = records_[index];
  // The result can be ignored because Parse has already refused data records above the limit.
  BuildFlashRecord(r.address, GetData(r), r.count, record);
}

bool SRecordFile::Check(const wxString& fileName, uint32_t* lineCount, int* imageKind, wxString* problem) {
  SRecordFile file;
  bool valid = file.Load(fileName);
  if (problem) *problem = file.GetProblem();
  if (!valid && file.GetProblem().empty()) {
    // The system's line alone: E121 already names the file.
    if (problem) *problem = qvx::FormatFileError(fileName, qvx::kFileOk, static_cast<uint32_t>(file.openError_));
    return false;
  }
  if (file.GetImageKind() >= 0) {
    *imageKind = file.GetImageKind();
    // The kind counts once line 2 was reached, also when a later line fails.
    if (!file.CheckImageKind()) {
      valid = false;
      if (problem) *problem = file.GetProblem();
    }
  }
  *lineCount = file.GetLineCount();
  return valid;
}

int SRecordFile::GetProgrammingStartWait() { return g_programmingStartWait; }

// Needed to bring the wait back to 4000 ms once a file of kind 2 has raised it to 6000.
void SRecordFile::ResetProgrammingStartWait() { g_programmingStartWait = kDefaultStartWait; }
