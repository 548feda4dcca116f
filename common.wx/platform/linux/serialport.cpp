#include "platform/serialport.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <map>
#include <mutex>

namespace qv::platform {

namespace {

struct DefaultRange {
  uint16_t first;  // first COM number
  uint16_t count;
  const char* prefix;
};
constexpr DefaultRange kDefaultRanges[] = {
    {1, 4, "/dev/ttyS"},
    {5, 16, "/dev/ttyUSB"},
    {21, 8, "/dev/ttyACM"},
    {29, 8, "/dev/rfcomm"},
};

using PortMap = std::map<uint16_t, std::string>;

// Mappings set by the program (SetSerialPortMap), guarded by MapMutex().
std::mutex& MapMutex() {
  static std::mutex m;
  return m;
}
PortMap& ConfiguredMap() {
  static PortMap map;
  return map;
}

std::string Trim(const std::string& s) {
  const size_t a = s.find_first_not_of(" \t");
  if (a == std::string::npos) return std::string();
  const size_t b = s.find_last_not_of(" \t");
  return s.substr(a, b - a + 1);
}

// "COM" and 1-65535 in decimal, letters in any case; 0 when it is not.
uint16_t ParseComName(const std::string& s) {
  if (s.size() < 4 || s.size() > 8) return 0;
  if ((s[0] | 0x20) != 'c' || (s[1] | 0x20) != 'o' || (s[2] | 0x20) != 'm') return 0;
  uint32_t n = 0;
  for (size_t i = 3; i < s.size(); ++i) {
    if (s[i] < '0' || s[i] > '9') return 0;
    n = n * 10 + uint32_t(s[i] - '0');
    if (n > 65535) return 0;
  }
  return uint16_t(n);
}

bool ParseMap(const std::string& text, PortMap* out) {
  PortMap map;
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find_first_of(",;", start);
    if (end == std::string::npos) end = text.size();
    const std::string entry = Trim(text.substr(start, end - start));
    start = end + 1;
    if (entry.empty()) continue;
    const size_t eq = entry.find('=');
    if (eq == std::string::npos) return false;
    const uint16_t number = ParseComName(Trim(entry.substr(0, eq)));
    const std::string node = Trim(entry.substr(eq + 1));
    if (number == 0 || node.empty() || node[0] != '/') return false;
    map[number] = node;
  }
  *out = std::move(map);
  return true;
}

// True when a descriptor other than `ownFd` of this process, or any
// descriptor of another process, refers to the terminal `rdev`. Processes
// whose descriptors cannot be read are not counted.
bool IsTerminalOpenElsewhere(dev_t rdev, int ownFd) {
  DIR* proc = ::opendir("/proc");
  if (proc == nullptr) return false;
  const pid_t self = ::getpid();
  bool found = false;
  while (!found) {
    const dirent* process = ::readdir(proc);
    if (process == nullptr) break;
    char* end = nullptr;
    const long pid = std::strtol(process->d_name, &end, 10);
    if (pid <= 0 || *end != '\0') continue;
    const std::string fds = std::string("/proc/") + process->d_name + "/fd";
    DIR* dir = ::opendir(fds.c_str());
    if (dir == nullptr) continue;
    while (const dirent* entry = ::readdir(dir)) {
      const long fd = std::strtol(entry->d_name, &end, 10);
      if (entry->d_name[0] == '.' || *end != '\0') continue;
      if (pid == self && fd == ownFd) continue;
      struct stat st {};
      if (::stat((fds + "/" + entry->d_name).c_str(), &st) == 0 && S_ISCHR(st.st_mode) && st.st_rdev == rdev) {
        found = true;
        break;
      }
    }
    ::closedir(dir);
  }
  ::closedir(proc);
  return found;
}

// Opens `device` as OpenSerialPortExclusive describes; with `hold` false the
// port is only checked (locked for the moment, no TIOCEXCL).
int OpenExclusive(const std::string& device, bool hold, int* errorNumber) {
  auto fail = [errorNumber](int fd, int error) {
    if (fd >= 0) ::close(fd);
    if (errorNumber) *errorNumber = error;
    return -1;
  };
  const int fd = ::open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return fail(-1, errno);
  if (!::isatty(fd)) return fail(fd, ENOTTY);
  // An unprivileged open of a port in TIOCEXCL mode fails above with EBUSY.
  // A privileged one succeeds, so the flag is asked for; it means a holder
  // only while some process still has the port open. A pseudo-terminal keeps
  // the flag of an owner that was killed as long as its master is open: that
  // left-over flag does not lock the port.
  int exclusive = 0;
  if (::ioctl(fd, TIOCGEXCL, &exclusive) == 0 && exclusive) {
    struct stat st {};
    if (::fstat(fd, &st) != 0 || IsTerminalOpenElsewhere(st.st_rdev, fd)) return fail(fd, EBUSY);
    ::ioctl(fd, TIOCNXCL);
  }
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) return fail(fd, errno == EWOULDBLOCK ? EBUSY : errno);
  if (hold) ::ioctl(fd, TIOCEXCL);
  return fd;
}

}  // namespace

std::string SerialPortDevice(uint16_t number) {
  // The environment first: it is the per-run override (a malformed variable
  // maps nothing).
  if (const char* env = std::getenv(kSerialPortMapVariable)) {
    PortMap map;
    if (ParseMap(env, &map)) {
      const auto it = map.find(number);
      if (it != map.end()) return it->second;
    }
  }
  {
    std::lock_guard<std::mutex> lock(MapMutex());
    const PortMap& map = ConfiguredMap();
    const auto it = map.find(number);
    if (it != map.end()) return it->second;
  }
  for (const DefaultRange& r : kDefaultRanges) {
    if (number >= r.first && number < r.first + r.count) return r.prefix + std::to_string(number - r.first);
  }
  return std::string();
}

std::string SerialPortDeviceForName(const std::string& portName) {
  if (!portName.empty() && portName[0] == '/') return portName;
  const uint16_t number = ParseComName(portName);
  return number ? SerialPortDevice(number) : std::string();
}

bool SetSerialPortMap(const std::string& mappings) {
  PortMap parsed;
  if (!ParseMap(mappings, &parsed)) return false;
  std::lock_guard<std::mutex> lock(MapMutex());
  ConfiguredMap() = std::move(parsed);
  return true;
}

int OpenSerialPortExclusive(const std::string& device, int* errorNumber) {
  return OpenExclusive(device, true, errorNumber);
}

void CloseSerialPort(int fd) {
  if (fd < 0) return;
  ::ioctl(fd, TIOCNXCL);
  ::close(fd);  // releases the flock() as well
}

bool IsSerialDeviceAvailable(const std::string& device) {
  if (device.empty()) return false;
  const int fd = OpenExclusive(device, false, nullptr);
  if (fd < 0) return false;
  ::close(fd);
  return true;
}

bool IsSerialPortAvailable(uint16_t number) { return IsSerialDeviceAvailable(SerialPortDevice(number)); }

}  // namespace qv::platform
