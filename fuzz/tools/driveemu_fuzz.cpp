// The drive emulator's demonstration drive as a client's requests reach it:
// table reads and writes (parameter and operator-panel records, commands,
// the oscilloscope requests), table requests in both directions and page
// reads and writes, in any order after the login, on the drive loaded with
// its shipped data file; or a data file of its own (the --data TSV).
//
// What must hold: an answer fits one transfer unit, a page read answers
// exactly the bytes asked for, bytes a page write took read back as written
// (pages 0 and 1 are one memory, the flash keeps what was programmed); a
// data file either loads, and then loads again into a fresh drive, or names
// a line of the file in its reason, and the same line again when read twice.
//
// Input: [selector] then
//   selector even: requests [code][table lo][table hi][address: 4][argument][size] data...
//   selector odd: the data file's text.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>

#include "demodrivemodel.h"
#include "../shippeddrive.h"
#include "spf/spfframe.h"

namespace {

constexpr const char* kLogin = fuzzsupport::kDemoLogin;

using fuzzsupport::ShippedDrive;

// A file of this process's own, rewritten for every input, removed at the end.
const std::string& ScratchPath() {
  static const std::string path = "/tmp/driveemu_fuzz." + std::to_string(::getpid()) + ".tsv";
  // Registered after the text is made, so it runs before the text goes.
  static const bool removed = std::atexit([] { ::unlink(ScratchPath().c_str()); }) == 0;
  (void)removed;
  return path;
}

void RunRequests(const uint8_t* data, size_t size) {
  auto model = std::make_unique<driveemu::DemoDriveModel>(ShippedDrive());
  driveemu::Request login;
  login.code = spfframe::kLogin;
  if (model->Login(login, kLogin) != 0) std::abort();

  size_t pos = 0;
  for (int step = 0; step < 48 && pos + 9 <= size; ++step) {
    static const uint8_t kCodes[] = {spfframe::kReadTable, spfframe::kWriteTable, spfframe::kTableRequest,
                                     spfframe::kReadPage, spfframe::kWritePage};
    driveemu::Request request;
    request.code = kCodes[data[pos] % 5];
    request.table = static_cast<uint16_t>(data[pos + 1] | data[pos + 2] << 8);
    std::memcpy(&request.address, data + pos + 3, 4);
    request.argument = data[pos + 7];
    const size_t wanted = data[pos + 8] % (spfframe::kMaxPayload + 1);
    pos += 9;
    request.size = std::min(wanted, size - pos);
    request.data = data + pos;
    pos += request.size;

    driveemu::Answer answer;
    uint8_t status = 0;
    switch (request.code) {
      case spfframe::kReadTable:
        status = model->ReadTable(request, answer);
        break;
      case spfframe::kWriteTable:
        status = model->WriteTable(request);
        break;
      case spfframe::kTableRequest:
        status = model->TableRequest(request, answer);
        break;
      case spfframe::kReadPage:
        status = model->ReadPage(request, answer);
        if (status == 0 && answer.size != request.argument) std::abort();
        break;
      default: {
        status = model->WritePage(request);
        if (status == 0 && request.size > 0) {
          driveemu::Request read = request;
          read.code = spfframe::kReadPage;
          read.argument = static_cast<uint8_t>(request.size);
          read.data = nullptr;
          read.size = 0;
          if (request.table == 0) read.table = 1;  // the read view of the same memory
          driveemu::Answer back;
          if (model->ReadPage(read, back) != 0 || back.size != request.size ||
              std::memcmp(back.data, request.data, request.size) != 0) {
            std::abort();
          }
        }
        break;
      }
    }
    if (answer.size > spfframe::kMaxPayload) std::abort();
    (void)status;
  }
}

// The line number of a "path: line N: reason" text; 0 when there is none.
size_t ReasonLine(const std::string& error) {
  const std::string marker = ScratchPath() + ": line ";
  if (error.compare(0, marker.size(), marker) != 0) return 0;
  return std::strtoul(error.c_str() + marker.size(), nullptr, 10);
}

void RunDataFile(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  {
    std::ofstream out(ScratchPath(), std::ios::binary | std::ios::trunc);
    out << text;
    if (!out) std::abort();
  }
  size_t lines = 1;
  for (char c : text) lines += c == '\n';

  std::string first;
  std::string second;
  const bool loaded = driveemu::DemoDriveModel(kLogin).Load(ScratchPath(), &first);
  const bool again = driveemu::DemoDriveModel(kLogin).Load(ScratchPath(), &second);
  if (loaded != again || first != second) std::abort();
  if (!loaded) {
    const size_t line = ReasonLine(first);
    if (line == 0 || line > lines) std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > 16384) return 0;
  if (data[0] & 1) {
    RunDataFile(data + 1, size - 1);
  } else {
    RunRequests(data + 1, size - 1);
  }
  return 0;
}
