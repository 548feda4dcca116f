/*
 * Keeps a drive's content in memory and answers login, table and memory page requests from it.
 * Tables are byte blocks looked up by number, while page areas are found by page and address
 * range, and both have to be set up before a request can reach them. The read and write methods
 * return a status code, with read data going into the answer. Record areas also have the position,
 * size and checksum of a write checked before a byte changes.
 */
#include "minimalmodel.h"

#include <algorithm>
#include <cstring>

#include "qv/bytes/crc16.h"
#include "spf/spfstatus.h"

namespace driveemu {

namespace {

using namespace spfstatus;

constexpr size_t kRecordSize = 60;
constexpr size_t kPageRecordSize = kRecordSize + 2;

// Compares without an early exit, so the answer time tells nothing about
// how much of the text was right.
bool SameText(std::string_view a, std::string_view b) {
  // A length difference counts as a mismatch from the start, because the loop covers just the
  // shorter text and would otherwise accept a mere prefix.
  unsigned diff = a.size() == b.size() ? 0u : 1u;
  const size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    diff |= static_cast<unsigned>(a[i] ^ b[i]);
  }
  return diff == 0;
}

}  // namespace

void MinimalModel::SetTable(uint16_t table, std::vector<uint8_t> bytes) {
  if (bytes.size() > spfframe::kMaxPayload) {
    bytes.resize(spfframe::kMaxPayload);
  }
  tables_[table] = std::move(bytes);
}

void MinimalModel::AddPageArea(uint8_t page, uint32_t address, std::vector<uint8_t> bytes, bool records) {
  areas_.push_back(PageArea{page, address, std::move(bytes), records});
}

void MinimalModel::AddDefaultContent() {
  // Table 2: versions (BCD), serial number "EMU01" + "00000001", board type 1.
  std::vector<uint8_t> id2(32, 0);
  const uint8_t versions[] = {0x01, 0x00, 0x03, 0x90, 0x01, 0x00, 0x01, 0x20, 0x24, 0x01, 0x01};
  std::memcpy(id2.data(), versions, sizeof versions);
  // The copy lengths 5 and 8 leave out the literals' terminating zeros. The text fills bytes 11 to
  // 15 and 16 to 23, directly after the 11 version bytes.
  std::memcpy(id2.data() + 11, "EMU01", 5);
  std::memcpy(id2.data() + 16, "00000001", 8);
  id2[28] = 1;
  SetTable(2, id2);
  // Table 89: firmware version 3.90 (BCD word, major in the high byte).
  std::vector<uint8_t> id89(40, 0);
  id89[0] = 0x90;
  id89[1] = 0x03;
  SetTable(89, id89);
  // Table 230: feature flags; bits 0 and 1 of byte 0 say they are complete.
  std::vector<uint8_t> features(64, 0);
  features[0] = 0x03;
  SetTable(230, features);
  // Bluetooth PIN record: type 190, PIN 1234.0f in the value field.
  std::vector<uint8_t> pin(kPageRecordSize, 0);
  pin[0] = 190;
  const float value = 1234.0f;
  std::memcpy(pin.data() + 56, &value, sizeof value);
  // The value in bytes 56 to 59 is the end of the 60 bytes under the checksum, so it must be in
  // place before this line.
  const uint16_t crc = qv::Crc16Arc(pin.data(), kRecordSize);
  pin[60] = static_cast<uint8_t>(crc);
  pin[61] = static_cast<uint8_t>(crc >> 8);
  AddPageArea(0, 0x01003180, std::move(pin), true);
}

bool MinimalModel::AnswersBusAddress(uint8_t busAddress) {
  // Without a limit every address answers; an empty limit set leaves just address 0.
  return busAddress == 0 || !busAddresses_ || busAddresses_->count(busAddress) > 0;
}

uint8_t MinimalModel::Login(const Request&, std::string_view text) {
  return SameText(text, login_) ? kOk : kInvalidLogin;
}

uint8_t MinimalModel::ReadTable(const Request& request, Answer& answer) {
  const auto it = tables_.find(request.table);
  if (it == tables_.end()) {
    return kAddressNotAccessible;
  }
  size_t n = it->second.size();
  // An argument of 0 asks for the whole table, and a larger one is an upper limit: for a 32-byte
  // table, 8 gives 8 bytes and 100 gives 32.
  if (request.argument > 0) {
    n = std::min<size_t>(n, request.argument);
  }
  answer.Assign(it->second.data(), n);
  return kOk;
}

uint8_t MinimalModel::WriteTable(const Request& request) {
  const auto it = tables_.find(request.table);
  if (it == tables_.end()) {
    return kAddressNotAccessible;
  }
  // The table takes the size of the request, so later reads return the new length. A write can't
  // create a table.
  it->second.assign(request.data, request.data + request.size);
  return kOk;
}

uint8_t MinimalModel::TableRequest(const Request& request, Answer& answer) {
  if (request.argument == 1) {
    // The argument is the direction here, not a length: the whole table.
    Request whole = request;
    whole.argument = 0;
    return ReadTable(whole, answer);
  }
  return WriteTable(request);
}

MinimalModel::PageArea* MinimalModel::FindArea(uint16_t page, uint32_t address, size_t size) {
  // Newest first, so that a later area wins. An area must hold the whole range: one that crosses
  // from one area into the next isn't found.
  for (auto it = areas_.rbegin(); it != areas_.rend(); ++it) {
    PageArea& area = *it;
    // 64-bit sums: an address near 2^32 must not wrap into the area.
    if (area.page == page && address >= area.address &&
        uint64_t{address} + size <= uint64_t{area.address} + area.bytes.size()) {
      return &area;
    }
  }
  return nullptr;
}

const std::vector<uint8_t>* MinimalModel::FindTable(uint16_t table) const {
  const auto it = tables_.find(table);
  return it == tables_.end() ? nullptr : &it->second;
}

uint8_t* MinimalModel::FindPageBytes(uint16_t page, uint32_t address, size_t size) {
  PageArea* area = FindArea(page, address, size);
  // Changes through this pointer bypass the record checks of WritePage.
  return area == nullptr ? nullptr : area->bytes.data() + (address - area->address);
}

uint8_t MinimalModel::ReadPage(const Request& request, Answer& answer) {
  PageArea* area = FindArea(request.table, request.address, request.argument);
  if (area == nullptr) {
    return kAddressNotAccessible;
  }
  answer.Assign(area->bytes.data() + (request.address - area->address), request.argument);
  return kOk;
}

uint8_t MinimalModel::WritePage(const Request& request) {
  PageArea* area = FindArea(request.table, request.address, request.size);
  if (area == nullptr) {
    return kAddressNotAccessible;
  }
  const size_t offset = request.address - area->address;
  if (area->records) {
    // With two records (124 bytes), offset 62 and size 62 pass, but offset 60 doesn't. Size 0
    // needs its own test because 0 % 62 is 0.
    if (offset % kPageRecordSize != 0 || request.size == 0 || request.size % kPageRecordSize != 0) {
      return kInvalidWriteSize;
    }
    // Every record is checked before the copy below, so one bad checksum leaves the whole area
    // unchanged.
    for (size_t r = 0; r < request.size; r += kPageRecordSize) {
      const uint8_t* record = request.data + r;
      const uint16_t stored = static_cast<uint16_t>(record[kRecordSize] | (record[kRecordSize + 1] << 8));
      if (qv::Crc16Arc(record, kRecordSize) != stored) {
        return kRecordChecksumError;
      }
    }
  }
  std::copy(request.data, request.data + request.size, area->bytes.begin() + static_cast<std::ptrdiff_t>(offset));
  return kOk;
}

}  // namespace driveemu
