#include "ds/drives.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

namespace drivesupport {

namespace {

using Clock = std::chrono::steady_clock;

// Without a configuration every port carries one drive of each kind.
constexpr char kDefaultConfiguration[] = "*:1=2,2=1";
// Speed ramp in raw speed units per second, both directions.
constexpr double kRampPerSecond = 6000.0;

// Kind 1 menus: parameters per menu, in the order of the drive's parameter list.
constexpr int kMenuSizes[10] = {0, 26, 41, 21, 21, 21, 31, 21, 21, 44};
// Actual values kept per parameter set (sets 0-4).
constexpr int kPerSetNumbers[] = {13, 15, 16, 17, 18, 47};

std::string Narrow(const std::wstring& text) {
  std::string out;
  for (wchar_t c : text) out.push_back(c < 128 ? static_cast<char>(c) : '?');
  return out;
}

std::wstring Widen(const std::string& text) { return std::wstring(text.begin(), text.end()); }

std::string Trim(const std::string& text) {
  const auto first = text.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

// The configuration text: entries "PORT:BUS=KIND[/SERIAL],BUS=KIND..."
// separated by ";" or line ends; "#" starts a comment; "*" names any port.
std::string ReadConfiguration() {
  if (const char* inline_text = std::getenv("QV_DRIVESUPPORT_DRIVES")) return inline_text;
  if (const char* path = std::getenv("QV_DRIVESUPPORT_CONFIG")) {
    std::ifstream file(path);
    std::ostringstream text;
    std::string line;
    while (std::getline(file, line)) text << line.substr(0, line.find('#')) << ';';
    return text.str();
  }
  return kDefaultConfiguration;
}

Entry Make(int32_t value, int32_t max, int32_t min = 0, int32_t decimals = 0) {
  Entry entry;
  entry.value = value;
  entry.max = max;
  entry.min = min;
  entry.decimals = decimals;
  return entry;
}

void AddActualValues(Drive& drive, int count) {
  for (int number = 1; number <= count; ++number) {
    drive.table[{0, number, 0}] = Make(number * 10, 100000);
  }
  for (int number : kPerSetNumbers) {
    for (int set = 1; set <= 4; ++set) drive.table[{0, number, set}] = Make(number * 100 + set, 100000);
  }
  // Run time: hours with minutes x 60 + seconds in max.
  drive.table[{0, 13, 0}] = Make(0x0102, 0x0304);
  drive.table[{0, 10, 0}] = Make(12, 754);
}

// The first ten parameters of both kinds (kind 2: P-01.., kind 1: P1-01..):
// speed limits (raw counts of 1/60 Hz), ramps, and the motor's rating.
void AddMotorParameters(Drive& drive, Address (*at)(int number)) {
  drive.table[at(1)] = Make(3000, 30000);
  drive.table[at(2)] = Make(0, 30000);
  drive.table[at(3)] = Make(50, 60000, 0, 1);
  drive.table[at(4)] = Make(50, 60000, 0, 1);
  drive.table[at(7)] = Make(400, 500);
  drive.table[at(8)] = Make(41, 1000, 0, 1);
  drive.table[at(9)] = Make(50, 500, 25);
  drive.table[at(10)] = Make(1450, 30000);
}

void FillKind2(Drive& drive) {
  for (int number = 1; number <= 60; ++number) {
    drive.table[{number, 0, 0}] = Make(number, 1000);
  }
  AddMotorParameters(drive, [](int number) { return Address{number, 0, 0}; });
  for (int number = 20; number <= 23; ++number) drive.table[{number, 0, 0}] = Make(0, 30000, -30000);
  // Packed parameters: bit fields of one 16-bit word.
  drive.table[{30, 0, 0}] = Make(0x3A5C, 0xFFFF);
  drive.table[{32, 0, 0}] = Make(0x0102, 0xFFFF);
  drive.table[{36, 0, 0}] = Make(0x1101, 0xFFFF);
  drive.table[{40, 0, 0}] = Make(0x4064, 0xFFFF);
  drive.table[{60, 0, 0}] = Make(0x0021, 0xFFFF);
  // Self-commissioning: writing 1 starts the measurement.
  drive.table[{52, 0, 0}] = Make(0, 1);
  for (auto& [address, entry] : drive.table) entry.locked = std::get<0>(address) > 40;
  AddActualValues(drive, 30);
}

void FillKind1(Drive& drive) {
  for (int menu = 1; menu <= 9; ++menu) {
    for (int number = 1; number <= kMenuSizes[menu]; ++number) {
      drive.table[{menu, number, 0}] = Make(menu * 100 + number, 10000);
    }
  }
  AddMotorParameters(drive, [](int number) { return Address{1, number, 0}; });
  for (int number = 1; number <= 10; ++number) drive.table[{2, number, 0}] = Make(0, 30000, -30000);
  drive.table[{4, 2, 0}] = Make(0, 1);
  for (auto& [address, entry] : drive.table) entry.locked = std::get<0>(address) >= 6;
  AddActualValues(drive, 60);
}

// The self-commissioning parameter of the drive's kind.
Address SelfComAddress(int kind) { return kind == 1 ? Address{4, 2, 0} : Address{52, 0, 0}; }
// The actual values that follow the motor: speed and current.
Address SpeedValueAddress(int kind) { return kind == 1 ? Address{0, 4, 0} : Address{0, 3, 0}; }
Address CurrentValueAddress(int kind) { return kind == 1 ? Address{0, 5, 0} : Address{0, 2, 0}; }

}  // namespace

Bus& TheBus() {
  static Bus bus;
  return bus;
}

Drive Bus::MakeDrive(int kind, int bus) {
  Drive drive;
  drive.kind = kind;
  // Kind 2 ids have bits 12-15 clear and low byte 2; kind 1 ids have 0x1000.
  drive.driveId = kind == 1 ? 0x1002u : kind == 2 ? 0x0102u : 0x2000u;
  drive.serial = Widen(std::to_string(kind == 1 ? 3104000 + bus : 2104000 + bus));
  if (kind == 1) {
    FillKind1(drive);
  } else {
    FillKind2(drive);
  }
  drive.defaults = drive.table;
  drive.lastUpdate = Clock::now();
  return drive;
}

bool Bus::Configure(const std::wstring& portText) {
  drives.clear();
  const std::string wanted = Narrow(portText);
  std::string configuration = ReadConfiguration();
  std::replace(configuration.begin(), configuration.end(), '\n', ';');
  std::istringstream entries(configuration);
  std::string entry;
  bool found = false;
  while (std::getline(entries, entry, ';')) {
    entry = Trim(entry);
    const auto colon = entry.rfind(':');
    if (entry.empty() || colon == std::string::npos) continue;
    const std::string name = Trim(entry.substr(0, colon));
    if (name != "*" && name != wanted) continue;
    found = true;
    std::istringstream busList(entry.substr(colon + 1));
    std::string item;
    while (std::getline(busList, item, ',')) {
      const auto equals = item.find('=');
      if (equals == std::string::npos) continue;
      const int busAddress = std::atoi(item.substr(0, equals).c_str());
      const std::string rest = item.substr(equals + 1);
      const auto slash = rest.find('/');
      const int kind = std::atoi(rest.substr(0, slash).c_str());
      if (busAddress < 0 || kind < 0 || kind > 2) continue;
      Drive drive = MakeDrive(kind, busAddress);
      if (slash != std::string::npos) drive.serial = Widen(Trim(rest.substr(slash + 1)));
      drives[busAddress] = drive;
    }
    break;
  }
  port = portText;
  return found;
}

bool Bus::Intercept(const char* function, int& status) {
  ++callCounts[function];
  if (latencyMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(latencyMs));
  auto it = injections.find(function);
  if (it == injections.end() || it->second.remaining <= 0) return false;
  --it->second.remaining;
  status = it->second.status;
  return true;
}

Drive* Bus::Find(int bus, int& status) {
  if (!enabled) {
    status = kNotEnabled;
    return nullptr;
  }
  if (dropCalls > 0) {
    --dropCalls;
    status = kNoAnswer;
    return nullptr;
  }
  auto it = drives.find(bus);
  if (it == drives.end()) {
    status = kNoAnswer;
    return nullptr;
  }
  Advance(it->second);
  status = kOk;
  return &it->second;
}

void Bus::Advance(Drive& drive) {
  const Clock::time_point now = Clock::now();
  const double seconds = std::chrono::duration<double>(now - drive.lastUpdate).count();
  drive.lastUpdate = now;
  if (drive.state == kSelfCommissioning && now >= drive.selfComEnd) {
    drive.state = kStopped;
    drive.table[SelfComAddress(drive.kind)].value = 0;
    // The measurement renews the motor current.
    Entry& current = drive.table[drive.kind == 1 ? Address{1, 8, 0} : Address{8, 0, 0}];
    current.value = std::min(current.max, current.value + 1);
  }
  const double target = drive.state == kRunning ? drive.setpoint : 0.0;
  const double step = kRampPerSecond * seconds;
  if (drive.speed < target) {
    drive.speed = std::min(target, drive.speed + step);
  } else {
    drive.speed = std::max(target, drive.speed - step);
  }
  if (drive.state == kRunning) drive.runTicks += static_cast<uint64_t>(seconds * 10.0);
  drive.table[SpeedValueAddress(drive.kind)].value = static_cast<int32_t>(std::lround(drive.speed));
  drive.table[CurrentValueAddress(drive.kind)].value = static_cast<int32_t>(std::lround(std::fabs(drive.speed) / 75.0));
}

}  // namespace drivesupport
