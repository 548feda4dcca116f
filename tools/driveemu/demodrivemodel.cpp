#include "demodrivemodel.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <limits>

#include "firmware/md5.h"
#include "platform/clock.h"
#include "qv/bytes/crc16.h"
#include "qv/text/unicode.h"
#include "spf/spfstatus.h"

namespace driveemu {

namespace {

using namespace spfstatus;

constexpr uint16_t kTableParameters = 9;
constexpr uint16_t kTableMmi = 90;
constexpr uint16_t kTableOperatingPoints = 116;
constexpr uint16_t kTableScope = 1;
constexpr uint16_t kTableDriveState = 88;
constexpr uint16_t kTableMotorValue = 74;  // actual value 0x6004a, 0.0 at standstill
// The Ethernet firmware update: transfer status written by the program, the
// drive's update status read by it, the digest of the next image.
constexpr uint16_t kTableTftpTransferStatus = 225;
constexpr uint16_t kTableTftpUpdateStatus = 226;
constexpr uint16_t kTableTftpDigest = 227;
// States read after a restart before the drive is back ("initialising").
constexpr int kRestartStateReads = 5;
constexpr uint32_t kStateInitialising = 1;
constexpr uint8_t kDirectionRead = 1;
constexpr uint8_t kServiceLevel = 5;  // access level from which a write may change texts and levels

// Record layout (the drive's 60-byte parameter record).
constexpr size_t kLevelsOffset = 2;
constexpr size_t kNamesOffset = 4;
constexpr size_t kNamesSize = 32;
constexpr size_t kUnitOffset = 36;
constexpr size_t kLimitLoOffset = 44;
constexpr size_t kLimitHiOffset = 48;
constexpr size_t kValue2Offset = 52;
constexpr size_t kValueOffset = 56;

// Memory (pages 0 and 1).
constexpr uint32_t kMacAddress = 0x01000180;
constexpr uint32_t kBluetoothAddress = 0x01003180;
constexpr uint32_t kCounterAddress = 0x01007300;
constexpr size_t kCounterSize = 128;
constexpr uint32_t kProfinetAddress = 0x01007C00;
constexpr size_t kProfinetSize = 0x140;  // labels, descriptor and alternative record
constexpr uint32_t kDescriptorAddress = 0x01007CF0;
constexpr uint32_t kAlternativeAddress = 0x01007D20;
constexpr uint32_t kLutAddress = 0x0100B000;
constexpr size_t kLutSize = 2344;
constexpr uint32_t kPulseMapAddress = 0x0100A740;
constexpr size_t kPulseMapSize = 2228;
constexpr uint8_t kPageWrite = 0;
constexpr uint8_t kPageRead = 1;
constexpr uint8_t kPageScope = 64;
constexpr uint8_t kPageFlash = 128;

// Command bytes (table 3).
constexpr uint16_t kTableCommand = 3;
// Actual values of the PC control and the error list.
constexpr uint16_t kTableOutputFrequency = 73;
constexpr uint16_t kTableFrequencyAfterRamp = 104;  // the oscilloscope's first channel
constexpr uint16_t kTableErrorWord1 = 117;
constexpr uint16_t kTablePendingWord2 = 118;
constexpr uint16_t kTableErrorWord2 = 119;
constexpr uint16_t kTablePendingWord1 = 141;
// Remote on with the PC as source (1118 + 1); the drive's top frequency.
constexpr uint32_t kRemoteOnFromPc = 1119;
constexpr float kMaxFrequencyHz = 50.0f;
constexpr uint8_t kCommandNormalMode = 0;
constexpr uint8_t kCommandStartProgramming = 4;
constexpr uint8_t kCommandReset = 0x80;
constexpr uint8_t kCommandResetKind3 = 0xC2;

// The version block of a firmware image (docs/firmware-image.md).
constexpr uint32_t kVersionBlockAddress = 0x100;
constexpr char kVersionMagic[4] = {'Q', 'V', 'F', 'W'};
constexpr uint16_t kTableIdentification89 = 89;

constexpr char kProfinetName[] = "zd-demo-0117";
constexpr float kBluetoothPin = 1234.0f;

using spfframe::GetU16;
using spfframe::GetU32;
using spfframe::PutU16;
using spfframe::PutU32;

float GetF32(const uint8_t* p) {
  const uint32_t bits = GetU32(p);
  float f;
  std::memcpy(&f, &bits, sizeof f);
  return f;
}
void PutF32(uint8_t* p, float f) {
  uint32_t bits;
  std::memcpy(&bits, &f, sizeof bits);
  PutU32(p, bits);
}

// Parameters whose texts and limits are written together with their value
// (the drive takes them from any writer): index ranges [first, end). The
// Bluetooth name (0xBD) is the user name of its record.
constexpr struct {
  uint16_t first;
  uint16_t end;
} kTextParameters[] = {{0x46, 0x50}, {0x90, 0x9A}, {0xBD, 0xBE}, {0x1C2, 0x1C8}, {0x1CC, 0x1CD}, {0x1CE, 0x1E0}, {0x1E4, 0x1F8}};

bool IsTextParameter(uint16_t index) {
  for (const auto& r : kTextParameters) {
    if (index >= r.first && index < r.end) return true;
  }
  return false;
}

// Decimal, or hexadecimal with "0x".
bool ParseUnsigned(const std::string& text, uint64_t max, uint64_t* value) {
  const bool hex = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
  const char* first = text.data() + (hex ? 2 : 0);
  const char* last = text.data() + text.size();
  uint64_t v = 0;
  const auto r = std::from_chars(first, last, v, hex ? 16 : 10);
  if (first == last || r.ec != std::errc() || r.ptr != last || v > max) return false;
  *value = v;
  return true;
}

bool ParseFloat(const std::string& text, float* value) {
  const char* last = text.data() + text.size();
  const auto r = std::from_chars(text.data(), last, *value);
  return !text.empty() && r.ec == std::errc() && r.ptr == last;
}

// An unsigned or (with "-") signed 32-bit integer as its 32 bits.
bool ParseWord(const std::string& text, uint32_t* value) {
  uint64_t v = 0;
  if (!text.empty() && text[0] == '-') {
    if (!ParseUnsigned(text.substr(1), uint64_t{1} << 31, &v)) return false;
    *value = static_cast<uint32_t>(-static_cast<int64_t>(v));
    return true;
  }
  if (!ParseUnsigned(text, 0xFFFFFFFFu, &v)) return false;
  *value = static_cast<uint32_t>(v);
  return true;
}

bool ParseHexBytes(const std::string& text, std::vector<uint8_t>* bytes) {
  if (text.size() % 2 != 0) return false;
  bytes->clear();
  for (size_t i = 0; i < text.size(); i += 2) {
    uint8_t b = 0;
    const auto r = std::from_chars(text.data() + i, text.data() + i + 2, b, 16);
    if (r.ec != std::errc() || r.ptr != text.data() + i + 2) return false;
    bytes->push_back(b);
  }
  return true;
}

// A UTF-8 text as ISO 8859-1 in a zero-padded field; false when it does not fit.
bool PutText(uint8_t* field, size_t size, const std::string& utf8) {
  if (!qv::IsValidUtf8(utf8)) return false;
  const std::string latin1 = qv::ToLatin1(qv::FromUtf8(utf8));
  if (latin1.size() > size) return false;
  std::memset(field, 0, size);
  std::memcpy(field, latin1.data(), latin1.size());
  return true;
}

std::vector<std::string> SplitTabs(const std::string& line) {
  std::vector<std::string> fields;
  size_t start = 0;
  for (;;) {
    const size_t tab = line.find('\t', start);
    fields.push_back(line.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
    if (tab == std::string::npos) return fields;
    start = tab + 1;
  }
}

int64_t NowMs() { return qv::platform::MonotonicNanoseconds() / 1000000; }

// The answer to a write request: the request itself (the drive confirms what
// it took).
uint8_t Echo(const Request& request, Answer& answer) {
  answer.Assign(request.data, request.size);
  return kOk;
}

}  // namespace

DemoDriveModel::DemoDriveModel(std::string loginText) : MinimalModel(std::move(loginText)) {
  // Tables a drive of this kind answers that the data file leaves out: the
  // table read at connect on some firmware, the presence sets and the
  // capability block (all items present).
  SetTable(179, {0x01});
  SetTable(199, std::vector<uint8_t>(50, 0xFF));
  SetTable(200, std::vector<uint8_t>(50, 0xFF));
  std::vector<uint8_t> capabilities(29, 0xFF);
  PutU32(capabilities.data(), 1);
  SetTable(232, capabilities);
  SetTable(kTableTftpUpdateStatus, {0});

  // MAC address (a locally administered one) and two spare bytes.
  MinimalModel::AddPageArea(kPageWrite, kMacAddress, {0x02, 0x5A, 0x44, 0x00, 0x01, 0x17, 0x00, 0x00});

  // Bluetooth PIN record: type 190, the PIN as float in the value field.
  std::vector<uint8_t> pin(62, 0);
  PutU16(pin.data(), 190);
  pin[kLevelsOffset] = 4 | 4 << 3;
  PutF32(pin.data() + kValueOffset, kBluetoothPin);
  PutU16(pin.data() + kRecordSize, qv::Crc16Arc(pin.data(), kRecordSize));
  MinimalModel::AddPageArea(kPageWrite, kBluetoothAddress, std::move(pin), true);

  MinimalModel::AddPageArea(kPageWrite, kCounterAddress, std::vector<uint8_t>(kCounterSize, 0));

  // PROFINET name: one label with its CRC, the other entries empty, and the
  // alternative record holding the same name.
  std::vector<uint8_t> profinet(kProfinetSize, 0);
  const size_t nameLength = std::strlen(kProfinetName);
  std::memcpy(profinet.data(), kProfinetName, nameLength);
  uint8_t* descriptor = profinet.data() + (kDescriptorAddress - kProfinetAddress);
  std::memset(descriptor, 0xFF, 16);
  PutU16(descriptor, static_cast<uint16_t>(nameLength));
  PutU16(descriptor + 2, qv::Crc16Arc(kProfinetName, nameLength));
  uint8_t* alternative = profinet.data() + (kAlternativeAddress - kProfinetAddress);
  alternative[2] = static_cast<uint8_t>(nameLength);
  std::memcpy(alternative + 3, kProfinetName, nameLength);
  PutU16(alternative, qv::Crc16Arc(alternative + 2, 30));
  MinimalModel::AddPageArea(kPageWrite, kProfinetAddress, std::move(profinet));

  // Lookup table: header (8 rows, name "DEMO LUT"), two leading floats, an
  // 8 x 8 table of floats and two blocks of 256 words.
  std::vector<uint8_t> lut(kLutSize, 0);
  PutU32(lut.data(), 1);
  PutU16(lut.data() + 4, 8);
  PutU16(lut.data() + 6, 8);
  PutU32(lut.data() + 8, 8);
  std::memcpy(lut.data() + 16, "DEMO LUT", 8);
  uint8_t* image = lut.data() + 32;
  PutF32(image, 0.0f);
  PutF32(image + 4, 100.0f);
  for (int r = 0; r < 8; ++r) {
    for (int k = 0; k < 8; ++k) PutF32(image + 8 + 32 * r + 4 * k, static_cast<float>(10 * r + k));
  }
  for (uint32_t i = 0; i < 256; ++i) {
    PutU32(image + 264 + 4 * i, i);
    PutU32(image + 1288 + 4 * i, 2 * i);
  }
  MinimalModel::AddPageArea(kPageWrite, kLutAddress, std::move(lut));

  // The identified values go into the active data set of their records.
  selfCom_.SetResultSink([this](const ZelmorSelfCommissioningModel::Result& result) {
    if (result.index < kRecordCount && parameters_[result.index]) {
      PutF32(parameters_[result.index]->data() + kValueOffset, result.value);
    }
  });

  std::vector<uint8_t> pulses(kPulseMapSize, 0);
  for (uint32_t i = 0; i < kPulseMapSize / 4; ++i) PutU32(pulses.data() + 4 * i, i);
  MinimalModel::AddPageArea(kPageWrite, kPulseMapAddress, std::move(pulses));
}

void DemoDriveModel::AddPageArea(uint8_t page, uint32_t address, std::vector<uint8_t> bytes, bool records) {
  MinimalModel::AddPageArea(page == kPageRead ? kPageWrite : page, address, std::move(bytes), records);
}

// --- Data file -----------------------------------------------------------------------------

bool DemoDriveModel::Load(const std::string& path, std::string* error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    *error = "cannot open " + path;
    return false;
  }
  std::string line;
  for (size_t number = 1; std::getline(in, line); ++number) {
    if (line.empty() || line[0] == '#') continue;
    std::string reason;
    if (!LoadLine(SplitTabs(line), &reason)) {
      *error = path + ": line " + std::to_string(number) + ": " + reason;
      return false;
    }
  }
  return true;
}

bool DemoDriveModel::LoadLine(const std::vector<std::string>& f, std::string* error) {
  const std::string& kind = f[0];
  uint64_t n = 0;
  if (kind == "format") {
    if (f.size() < 2 || f[1] != "1") {
      *error = "unknown format";
      return false;
    }
    return true;
  }
  if (kind == "param" || kind == "mmi") {
    if (f.size() != 15) {
      *error = "a record needs 14 fields";
      return false;
    }
    uint64_t index, group, page, read, write, status, groupIndex;
    if (!ParseUnsigned(f[1], kRecordCount - 1, &index) || !ParseUnsigned(f[2], 31, &group) ||
        !ParseUnsigned(f[3], 1, &page) || !ParseUnsigned(f[4], 7, &read) || !ParseUnsigned(f[5], 7, &write) ||
        !ParseUnsigned(f[6], 3, &status) || !ParseUnsigned(f[7], 255, &groupIndex)) {
      *error = "bad record number";
      return false;
    }
    Record record{};
    PutU16(record.data(), static_cast<uint16_t>(index | group << 10 | page << 15));
    record[kLevelsOffset] = static_cast<uint8_t>(read | write << 3 | status << 6);
    record[3] = static_cast<uint8_t>(groupIndex);
    if (!PutText(record.data() + kNamesOffset, 16, f[8]) || !PutText(record.data() + 20, 16, f[9]) ||
        !PutText(record.data() + kUnitOffset, 8, f[10])) {
      *error = "text too long for its field";
      return false;
    }
    const bool words = kind == "mmi" || f[10] == "ipv4";
    for (int i = 0; i < 4; ++i) {
      uint8_t* field = record.data() + kLimitLoOffset + 4 * i;
      uint32_t word = 0;
      float value = 0.0f;
      if (words ? !ParseWord(f[11 + i], &word) : !ParseFloat(f[11 + i], &value)) {
        *error = "bad value field";
        return false;
      }
      if (words) {
        PutU32(field, word);
      } else {
        PutF32(field, value);
      }
    }
    (kind == "param" ? parameters_ : mmi_)[index] = record;
    return true;
  }
  if (kind == "table" || kind == "oppoint") {
    std::vector<uint8_t> bytes;
    if (f.size() < 3 || !ParseUnsigned(f[1], kind == "table" ? 65535 : 255, &n) || !ParseHexBytes(f[2], &bytes) ||
        bytes.size() > spfframe::kMaxPayload) {
      *error = "bad " + kind + " line";
      return false;
    }
    if (kind == "table") {
      SetTable(static_cast<uint16_t>(n), std::move(bytes));
    } else {
      operatingPoints_[static_cast<uint8_t>(n)] = std::move(bytes);
    }
    return true;
  }
  if (kind == "page") {
    uint64_t address = 0;
    std::vector<uint8_t> bytes;
    if (f.size() < 4 || !ParseUnsigned(f[1], 255, &n) || !ParseUnsigned(f[2], 0xFFFFFFFFu, &address) ||
        !ParseHexBytes(f[3], &bytes)) {
      *error = "bad page line";
      return false;
    }
    // Into the memory already there (the counters), else as an area of its own.
    const uint8_t page = n == kPageRead ? kPageWrite : static_cast<uint8_t>(n);
    if (uint8_t* target = FindPageBytes(page, static_cast<uint32_t>(address), bytes.size())) {
      // A line without bytes writes nothing (and an empty vector has no data to copy from).
      if (!bytes.empty()) std::memcpy(target, bytes.data(), bytes.size());
    } else {
      AddPageArea(page, static_cast<uint32_t>(address), std::move(bytes));
    }
    return true;
  }
  // "drive", "value" and kinds of later formats: nothing to serve.
  return true;
}

const DemoDriveModel::Record* DemoDriveModel::ParameterRecord(uint16_t index) const {
  return index < kRecordCount && parameters_[index] ? &*parameters_[index] : nullptr;
}

const DemoDriveModel::Record* DemoDriveModel::MmiRecord(uint16_t index) const {
  return index < kRecordCount && mmi_[index] ? &*mmi_[index] : nullptr;
}

// --- Tables ----------------------------------------------------------------------------------

uint32_t DemoDriveModel::TableWord(uint16_t table) const {
  const std::vector<uint8_t>* bytes = FindTable(table);
  return bytes != nullptr && bytes->size() >= 4 ? GetU32(bytes->data()) : 0;
}

void DemoDriveModel::ClearErrorCounters() {
  if (uint8_t* counters = FindPageBytes(kPageWrite, kCounterAddress, kCounterSize)) {
    std::memset(counters, 0, kCounterSize);
  }
}

// --- Boot loader ------------------------------------------------------------------------------

uint8_t DemoDriveModel::Command(uint8_t command) {
  switch (command) {
    case kCommandReset:
    case kCommandResetKind3:
      // Answered first, then the drive restarts into its boot loader (from
      // the boot loader too, where a programming run ends unfinished).
      bootLoader_ = true;
      programming_ = false;
      ++restarts_;
      return kOk;
    case kCommandStartProgramming:
      if (!bootLoader_) return kMessageNotProcessed;
      programming_ = true;
      flash_.clear();  // the boot loader erases the application area
      return kOk;
    case kCommandNormalMode:
      if (bootLoader_) LeaveBootLoader();
      return kOk;
    default:
      return bootLoader_ ? kMessageNotProcessed : kOk;
  }
}

void DemoDriveModel::LeaveBootLoader() {
  bootLoader_ = false;
  programming_ = false;
  ++restarts_;
  uint8_t block[sizeof kVersionMagic + 2];
  for (size_t i = 0; i < sizeof block; ++i) {
    const auto it = flash_.find(kVersionBlockAddress + static_cast<uint32_t>(i));
    if (it == flash_.end()) return;
    block[i] = it->second;
  }
  if (std::memcmp(block, kVersionMagic, sizeof kVersionMagic) != 0) return;
  const std::vector<uint8_t>* id89 = FindTable(kTableIdentification89);
  std::vector<uint8_t> bytes = id89 ? *id89 : std::vector<uint8_t>(40, 0);
  if (bytes.size() < 2) bytes.resize(2, 0);
  bytes[0] = block[4];
  bytes[1] = block[5];
  SetTable(kTableIdentification89, std::move(bytes));
}

void DemoDriveModel::FollowPcControl() {
  const bool running = remote_ == kRemoteOnFromPc;
  const float percent = std::max(-100.0f, std::min(100.0f, setpoint_));
  std::vector<uint8_t> frequency(4);
  PutF32(frequency.data(), running ? percent * kMaxFrequencyHz / 100.0f : 0.0f);
  // The drive ramps at once: what leaves the ramp is what it puts out.
  SetTable(kTableFrequencyAfterRamp, frequency);
  SetTable(kTableOutputFrequency, std::move(frequency));
}

uint8_t DemoDriveModel::ReadTable(const Request& request, Answer& answer) {
  // The boot loader knows only its commands and the flash page.
  if (bootLoader_) return kInvalidCommand;
  if (request.table == kTableDriveState && restartStateReads_ > 0) {
    --restartStateReads_;
    uint8_t state[4];
    PutU32(state, kStateInitialising);
    answer.Assign(state, sizeof state);
    return kOk;
  }
  SyncSelfCommissioning(request.table);
  return MinimalModel::ReadTable(request, answer);
}

void DemoDriveModel::SyncSelfCommissioning(uint16_t table) {
  std::vector<uint8_t> bytes;
  if (selfCom_.ReadTable(table, NowMs(), &bytes)) SetTable(table, std::move(bytes));
}

void DemoDriveModel::SetMotorValue(float value) {
  selfCom_.SetMotorValue(value);
  std::vector<uint8_t> bytes(4);
  PutF32(bytes.data(), value);
  SetTable(kTableMotorValue, std::move(bytes));
}

// --- Ethernet firmware update -------------------------------------------------------------------

void DemoDriveModel::TftpTransferStatus(uint8_t status) {
  const auto imageMatches = [this](const char* name) {
    if (GetTftpFolder().empty()) return false;
    std::ifstream file(GetTftpFolder() + "/" + name, std::ios::binary);
    if (!file) return false;
    const std::vector<char> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    MD5 digest(bytes.data(), bytes.size());
    std::string expected;
    for (uint8_t b : tftpDigest_) {
      static const char kHex[] = "0123456789abcdef";
      expected += kHex[b >> 4];
      expected += kHex[b & 15];
    }
    return digest.HexDigest() == expected;
  };
  switch (status) {
    case 1:  // main image written: ask for the PLC image, or report a bad digest
      SetTable(kTableTftpUpdateStatus, {static_cast<uint8_t>(imageMatches("IMGRS.BIN") ? 1 : 2)});
      break;
    case 3:  // PLC image written: announce the restart, or report a bad digest
      SetTable(kTableTftpUpdateStatus, {static_cast<uint8_t>(imageMatches("SPSRS.BIN") ? 4 : 5)});
      break;
    case 8:  // the restart was acknowledged: the drive restarts
      SetTable(kTableTftpUpdateStatus, {0});
      restartStateReads_ = kRestartStateReads;
      break;
    default:
      break;
  }
}

uint8_t DemoDriveModel::WriteTable(const Request& request) {
  const uint8_t* d = request.data;
  auto sized = [&](size_t size) { return request.size == size ? kOk : kInvalidWriteSize; };
  if (request.table == kTableCommand) {
    return request.size == 1 ? Command(d[0]) : kInvalidWriteSize;
  }
  if (bootLoader_) return kInvalidCommand;
  switch (request.table) {
    case 133:  // error acknowledge: the error and pending words clear
      if (request.size != 1) return kInvalidWriteSize;
      for (uint16_t word : {kTableErrorWord1, kTablePendingWord2, kTableErrorWord2, kTablePendingWord1}) {
        SetTable(word, std::vector<uint8_t>(4, 0));
      }
      selfCom_.AcknowledgeError(NowMs());
      return kOk;
    case 211:  // reset of the EtherNet/IP parameters
      return sized(1);
    case 196:  // delete the error history
      if (request.size != 1) return kInvalidWriteSize;
      ClearErrorCounters();
      return kOk;
    case 83:  // the same as the 32-bit code 10
      if (request.size != 4) return kInvalidWriteSize;
      if (GetU32(d) != 10) return kInvalidRequest;
      ClearErrorCounters();
      return kOk;
    case 108:  // setpoint in percent
      if (request.size != 4) return kInvalidWriteSize;
      setpoint_ = GetF32(d);
      FollowPcControl();
      return kOk;
    case 186:  // remote on (1118 + source) / off (0)
      if (request.size != 4) return kInvalidWriteSize;
      remote_ = GetU32(d);
      FollowPcControl();
      return kOk;
    case 154:  // I/O stimulation blocks
      return sized(24);
    case 155:
      return sized(12);
    case 213:  // simulation values: read back as the table (a float)
    case 214:
    case 215:
    case 216:
      if (request.size != 4) return kInvalidWriteSize;
      SetTable(request.table, std::vector<uint8_t>(d, d + 4));
      return kOk;
    default:
      return kAddressNotAccessible;
  }
}

uint8_t DemoDriveModel::TableRequest(const Request& request, Answer& answer) {
  if (bootLoader_) return kInvalidCommand;
  const bool read = request.argument == kDirectionRead;
  if (request.argument > kDirectionRead) return kWrongDirection;
  switch (request.table) {
    case kTableParameters:
      return read ? ReadRecord(parameters_, request, answer) : WriteParameter(request, answer);
    case kTableMmi:
      return read ? ReadRecord(mmi_, request, answer) : WriteMmi(request, answer);
    case kTableOperatingPoints: {
      if (!read || request.size < 1) return kInvalidRequest;
      const auto it = operatingPoints_.find(request.data[0]);
      if (it == operatingPoints_.end()) return kAddressNotAccessible;
      answer.Assign(it->second.data(), it->second.size());
      return kOk;
    }
    case kTableScope:
      return ScopeRequest(request, answer);
    case 80:
    case 197:
      return InternalScopeRequest(request, answer);
    case 83: {  // self-commissioning stop (12) and continue (13), multi-pump acknowledge (14)
      if (read || request.size != 4) return kInvalidWriteSize;
      const uint32_t code = GetU32(request.data);
      if (code < 12 || code > 14) return kInvalidRequest;
      const uint8_t status = code == 12 ? selfCom_.Stop(NowMs()) : code == 13 ? selfCom_.Continue(NowMs()) : kOk;
      return status == kOk ? Echo(request, answer) : status;
    }
    case 121: {  // self-commissioning start (the code tells the drive's generation)
      if (read || request.size != 1) return kInvalidWriteSize;
      if (request.data[0] < 170 || request.data[0] > 172) return kInvalidRequest;
      // At standstill: no motor value, and not running under PC control.
      SyncSelfCommissioning(kTableMotorValue);
      const auto isZero = [this](uint16_t table) {
        const std::vector<uint8_t>* bytes = FindTable(table);
        return bytes == nullptr || bytes->size() < 4 || GetF32(bytes->data()) == 0.0f;
      };
      const bool standstill = isZero(kTableMotorValue) && isZero(kTableOutputFrequency);
      const uint8_t status = selfCom_.Start(request.data[0], standstill, NowMs());
      return status == kOk ? Echo(request, answer) : status;
    }
    case 224:  // simulation on (0xAA) / reset (0xAB)
      if (read || request.size != 1) return kInvalidWriteSize;
      if (request.data[0] != 0xAA && request.data[0] != 0xAB) return kInvalidRequest;
      return Echo(request, answer);
    case kTableTftpTransferStatus:
      if (read || request.size != 1) return kInvalidWriteSize;
      TftpTransferStatus(request.data[0]);
      return Echo(request, answer);
    case kTableTftpDigest:  // MD5 digest of the next firmware image
      if (read || request.size != 16) return kInvalidWriteSize;
      std::copy(request.data, request.data + 16, tftpDigest_.begin());
      return Echo(request, answer);
    case 153:  // I/O stimulation mask
      if (read || request.size != 4) return kInvalidWriteSize;
      return Echo(request, answer);
    default:
      if (!read) return kAddressNotAccessible;
      return MinimalModel::TableRequest(request, answer);
  }
}

uint8_t DemoDriveModel::ReadRecord(const std::array<std::optional<Record>, kRecordCount>& records,
                                   const Request& request, Answer& answer) {
  if (request.size < 2) return kInvalidRequest;
  const uint16_t index = GetU16(request.data);
  if (index >= kRecordCount) return kAddressNotAccessible;
  if (records[index]) {
    answer.Assign(records[index]->data(), kRecordSize);
  } else {
    Record empty{};
    PutU16(empty.data(), 0xFFFF);
    answer.Assign(empty.data(), kRecordSize);
  }
  return kOk;
}

// A parameter write {61: record, access level}. The drive keeps the record's
// identity and unit; it takes the value fields when they lie within the
// limits, and texts, limits and levels only from the service level on (texts
// and limits of text parameters from any writer). A writer below the
// record's write level is refused. The answer is the record as stored.
uint8_t DemoDriveModel::WriteParameter(const Request& request, Answer& answer) {
  if (request.size != kRecordSize + 1) return kInvalidWriteSize;
  const uint8_t* in = request.data;
  const uint16_t index = GetU16(in) & 0x3FF;
  if (!parameters_[index]) return kAddressNotAccessible;
  Record& stored = *parameters_[index];
  const uint8_t level = in[kRecordSize];
  if (level < ((stored[kLevelsOffset] >> 3) & 7)) return kWriteProtected;
  const bool service = level >= kServiceLevel;
  const bool texts = service || IsTextParameter(index);
  const uint8_t* limits = texts ? in : stored.data();
  const bool address = std::memcmp(stored.data() + kUnitOffset, "ipv4", 5) == 0;
  if (!address) {
    const float lo = GetF32(limits + kLimitLoOffset);
    const float hi = GetF32(limits + kLimitHiOffset);
    for (size_t offset : {kValue2Offset, kValueOffset}) {
      const float v = GetF32(in + offset);
      if (!std::isfinite(v) || v < lo || v > hi) return kMessageNotProcessed;
    }
  }
  std::memcpy(stored.data() + kValue2Offset, in + kValue2Offset, 8);
  if (texts) {
    std::memcpy(stored.data() + kNamesOffset, in + kNamesOffset, kNamesSize);
    std::memcpy(stored.data() + kLimitLoOffset, in + kLimitLoOffset, 8);
  }
  if (service) {
    stored[kLevelsOffset] = static_cast<uint8_t>((stored[kLevelsOffset] & 0xC0) | (in[kLevelsOffset] & 0x3F));
  }
  answer.Assign(stored.data(), kRecordSize);
  return kOk;
}

// An operator-panel write {60: record}: the drive takes the read level, the
// two names and the value (within the limits, as a signed integer).
uint8_t DemoDriveModel::WriteMmi(const Request& request, Answer& answer) {
  if (request.size != kRecordSize) return kInvalidWriteSize;
  const uint8_t* in = request.data;
  const uint16_t index = GetU16(in) & 0x3FF;
  if (!mmi_[index]) return kAddressNotAccessible;
  Record& stored = *mmi_[index];
  const auto lo = static_cast<int32_t>(GetU32(stored.data() + kLimitLoOffset));
  const auto hi = static_cast<int32_t>(GetU32(stored.data() + kLimitHiOffset));
  const auto v = static_cast<int32_t>(GetU32(in + kValueOffset));
  if (v < lo || v > hi) return kMessageNotProcessed;
  stored[kLevelsOffset] = static_cast<uint8_t>((stored[kLevelsOffset] & ~0x07) | (in[kLevelsOffset] & 0x07));
  std::memcpy(stored.data() + kNamesOffset, in + kNamesOffset, kNamesSize);
  std::memcpy(stored.data() + kValueOffset, in + kValueOffset, 4);
  answer.Assign(stored.data(), kRecordSize);
  return kOk;
}

// PC-side oscilloscope: a write sets the channel codes (the non-zero bytes
// of the request, which stays the answer); a read answers one 32-bit word per
// channel: the drive state for code 88, else the first word of the table of
// that number.
uint8_t DemoDriveModel::ScopeRequest(const Request& request, Answer& answer) {
  if (request.argument != kDirectionRead) {
    scopeChannels_.clear();
    for (size_t i = 0; i < request.size && scopeChannels_.size() < spfframe::kMaxPayload / 4; ++i) {
      if (request.data[i] != 0) scopeChannels_.push_back(request.data[i]);
    }
    return Echo(request, answer);
  }
  answer.size = 0;
  for (uint8_t code : scopeChannels_) {
    SyncSelfCommissioning(code);
    PutU32(answer.data + answer.size, code == kTableDriveState ? TableWord(kTableDriveState) : TableWord(code));
    answer.size += 4;
  }
  return kOk;
}

// Device-side oscilloscope: a write {36} stores the set-up (command 1 arms a
// recording, 0 stops one); a read answers 48 bytes, the three state words and
// the set-up.
uint8_t DemoDriveModel::InternalScopeRequest(const Request& request, Answer& answer) {
  const int64_t now = qv::platform::MonotonicNanoseconds();
  if (request.argument != kDirectionRead) {
    if (!internalScope_.Write(request.data, request.size, now)) return kInvalidWriteSize;
    return Echo(request, answer);
  }
  uint8_t state[InternalScopeRecorder::kStateSize] = {};
  internalScope_.ReadState(state, now);
  answer.Assign(state, sizeof state);
  return kOk;
}

// --- Pages -----------------------------------------------------------------------------------

uint8_t DemoDriveModel::ReadPage(const Request& request, Answer& answer) {
  if (request.argument > spfframe::kMaxPayload) return kInvalidRequest;  // more than one answer holds
  if (bootLoader_ && request.table != kPageFlash) return kInvalidCommand;
  switch (request.table) {
    case kPageWrite:
    case kPageRead: {
      Request view = request;
      view.table = kPageWrite;
      return MinimalModel::ReadPage(view, answer);
    }
    case kPageScope:
      // The arrays of the drive's own recording.
      if (!internalScope_.ReadData(request.address, answer.data, request.argument,
                                   qv::platform::MonotonicNanoseconds())) {
        return kAddressNotAccessible;
      }
      answer.size = request.argument;
      return kOk;
    case kPageFlash:
      answer.size = request.argument;
      for (size_t i = 0; i < answer.size; ++i) {
        const auto it = flash_.find(static_cast<uint32_t>(request.address + i));
        answer.data[i] = it == flash_.end() ? 0xFF : it->second;
      }
      return kOk;
    default:
      return kPageNotSupported;
  }
}

uint8_t DemoDriveModel::WritePage(const Request& request) {
  if (bootLoader_ && (request.table != kPageFlash || !programming_)) return kInvalidCommand;
  switch (request.table) {
    case kPageWrite:
    case kPageRead: {
      Request view = request;
      view.table = kPageWrite;
      return MinimalModel::WritePage(view);
    }
    case kPageFlash:
      for (size_t i = 0; i < request.size; ++i) flash_[static_cast<uint32_t>(request.address + i)] = request.data[i];
      return kOk;
    default:
      return kPageNotSupported;
  }
}

}  // namespace driveemu
