// The drive emulator's control channel (--control): one command per line
// on its standard input (RunControlCommand: status, release, motor, trip),
// run against the demonstration drive loaded with its shipped data file.
//
// What must hold: every line gets one answer line, "ok" with the motor
// identification's state or "error" with a reason, with no line break in
// it; a refused line leaves that state as it was.
//
// Input: lines of commands (up to 64).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "demodrivemodel.h"
#include "selfcommissioningcontrol.h"
#include "../shippeddrive.h"

namespace {

// The state text without the fields that follow the clock.
std::string Settled(const std::string& status) {
  std::string kept;
  size_t at = 0;
  while (at < status.size()) {
    size_t end = status.find(' ', at);
    if (end == std::string::npos) end = status.size();
    const std::string word = status.substr(at, end - at);
    if (word.compare(0, 9, "progress=") != 0 && word.compare(0, 5, "step=") != 0 &&
        word.compare(0, 6, "state=") != 0) {
      kept += word + " ";
    }
    at = end + 1;
  }
  return kept;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 4096) return 0;
  auto model = std::make_unique<driveemu::DemoDriveModel>(fuzzsupport::ShippedDrive());
  const std::string text(reinterpret_cast<const char*>(data), size);
  size_t start = 0;
  for (int n = 0; n < 64 && start <= text.size(); ++n) {
    const size_t eol = text.find('\n', start);
    const std::string line = text.substr(start, eol == std::string::npos ? std::string::npos : eol - start);
    const std::string before = driveemu::RunControlCommand("status", *model);
    const std::string answer = driveemu::RunControlCommand(line, *model);
    if (answer.find_first_of("\r\n") != std::string::npos) std::abort();
    const bool ok = answer.compare(0, 3, "ok ") == 0;
    if (!ok && answer.compare(0, 6, "error ") != 0) std::abort();
    if (!ok && Settled(driveemu::RunControlCommand("status", *model)) != Settled(before)) std::abort();
    if (eol == std::string::npos) break;
    start = eol + 1;
  }
  return 0;
}
