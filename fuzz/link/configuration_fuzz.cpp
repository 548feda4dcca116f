// Configuration texts from the environment: the drive-support library's
// drives (QV_DRIVESUPPORT_DRIVES inline, QV_DRIVESUPPORT_CONFIG as a file)
// and the serial port map (SetSerialPortMap, QV_SERIAL_PORTS).
//
// What must hold:
// - drives: every configured drive has a kind of 0-2, the drive id of its
//   kind and a bus address of 0 or more; the file form of a text (one entry
//   a line) configures the same drives as the inline form; configuring
//   twice gives the same drives;
// - port map: an accepted text maps only to absolute paths, and the text
//   written back from what it maps ("COMn=node,...") is accepted and maps
//   the same; a refused text changes nothing; the variable maps as the
//   program's map does.
//
// Input: [selector][port byte] text...
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "ds/drives.h"
#include "platform/serialport.h"

namespace {

// A file of this process's own, rewritten for every input, removed at the end.
const std::string& ScratchPath() {
  static const std::string path = "/tmp/configuration_fuzz." + std::to_string(::getpid()) + ".txt";
  // Registered after the text is made, so it runs before the text goes.
  static const bool removed = std::atexit([] { ::unlink(ScratchPath().c_str()); }) == 0;
  (void)removed;
  return path;
}

struct DriveView {
  int bus;
  int kind;
  uint32_t id;
  std::wstring serial;
  size_t entries;
  bool operator==(const DriveView& o) const {
    return bus == o.bus && kind == o.kind && id == o.id && serial == o.serial && entries == o.entries;
  }
};

std::vector<DriveView> Configure(const std::wstring& port, bool* found) {
  drivesupport::Bus bus;
  *found = bus.Configure(port);
  std::vector<DriveView> drives;
  for (const auto& [address, drive] : bus.drives) {
    drives.push_back({address, drive.kind, drive.driveId, drive.serial, drive.table.size()});
  }
  return drives;
}

void CheckDrives(const std::vector<DriveView>& drives) {
  for (const DriveView& d : drives) {
    if (d.bus < 0 || d.kind < 0 || d.kind > 2) std::abort();
    const uint32_t id = d.kind == 1 ? 0x1002u : d.kind == 2 ? 0x0102u : 0x2000u;
    if (d.id != id || d.entries == 0) std::abort();
  }
}

void RunDrives(const std::string& text, uint8_t portByte) {
  static const wchar_t* const kPorts[] = {L"COM3", L"com3", L"COM5", L"/dev/ttyUSB0", L"*", L""};
  const std::wstring port = kPorts[portByte % 6];

  ::unsetenv("QV_DRIVESUPPORT_CONFIG");
  ::setenv("QV_DRIVESUPPORT_DRIVES", text.c_str(), 1);
  bool found = false;
  const std::vector<DriveView> inline_drives = Configure(port, &found);
  CheckDrives(inline_drives);
  bool again = false;
  if (Configure(port, &again) != inline_drives || again != found) std::abort();

  // The same entries, one a line, from a file (without comments: the file
  // form strips them, the inline form does not).
  if (text.find_first_of("#\n\r") != std::string::npos) return;
  {
    std::ofstream out(ScratchPath(), std::ios::binary | std::ios::trunc);
    for (char c : text) out << (c == ';' ? '\n' : c);
  }
  ::unsetenv("QV_DRIVESUPPORT_DRIVES");
  ::setenv("QV_DRIVESUPPORT_CONFIG", ScratchPath().c_str(), 1);
  bool fileFound = false;
  if (Configure(port, &fileFound) != inline_drives || fileFound != found) std::abort();
  ::unsetenv("QV_DRIVESUPPORT_CONFIG");
}

// Every number written in the text (a superset of the ports it maps), and
// the first ports.
std::set<uint16_t> Candidates(const std::string& text) {
  std::set<uint16_t> numbers;
  for (uint16_t n = 0; n <= 40; ++n) numbers.insert(n);
  uint32_t n = 0;
  bool digits = false;
  for (char c : text + ' ') {
    if (c >= '0' && c <= '9') {
      n = n * 10 + uint32_t(c - '0');
      if (n > 0xFFFFFF) n = 0xFFFFFF;
      digits = true;
    } else if (digits) {
      if (n <= 65535) numbers.insert(static_cast<uint16_t>(n));
      n = 0;
      digits = false;
    }
  }
  return numbers;
}

std::vector<std::string> Devices(const std::set<uint16_t>& numbers) {
  std::vector<std::string> devices;
  for (uint16_t n : numbers) devices.push_back(qv::platform::SerialPortDevice(n));
  return devices;
}

void RunPortMap(const std::string& text) {
  ::unsetenv(qv::platform::kSerialPortMapVariable);
  const std::set<uint16_t> numbers = Candidates(text);
  if (!qv::platform::SetSerialPortMap("")) std::abort();
  const std::vector<std::string> defaults = Devices(numbers);

  if (!qv::platform::SetSerialPortMap(text)) {
    if (Devices(numbers) != defaults) std::abort();  // a refused text changed the map
    return;
  }
  const std::vector<std::string> mapped = Devices(numbers);
  std::string written;
  size_t i = 0;
  for (uint16_t n : numbers) {
    const std::string& node = mapped[i++];
    if (node != defaults[i - 1]) {
      if (node.empty() || node[0] != '/') std::abort();
      written += "COM" + std::to_string(n) + "=" + node + ",";
    }
  }
  if (!qv::platform::SetSerialPortMap(written) || Devices(numbers) != mapped) std::abort();

  // The variable maps the same on top of an empty program map.
  if (!qv::platform::SetSerialPortMap("")) std::abort();
  ::setenv(qv::platform::kSerialPortMapVariable, text.c_str(), 1);
  if (Devices(numbers) != mapped) std::abort();
  ::unsetenv(qv::platform::kSerialPortMapVariable);
  for (const char* name : {"COM1", "com07", "COM65535", "COM65536", "/dev/ttyS0", "COM"}) {
    const std::string device = qv::platform::SerialPortDeviceForName(name);
    if (!device.empty() && device[0] != '/') std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2 || size > 4096) return 0;
  std::string text(reinterpret_cast<const char*>(data + 2), size - 2);
  // Environment values end at the first zero byte.
  text = text.substr(0, text.find('\0'));
  if (data[0] & 1) {
    RunPortMap(text);
  } else {
    RunDrives(text, data[1]);
  }
  return 0;
}
