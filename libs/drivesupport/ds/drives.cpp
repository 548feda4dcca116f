/*
 * Keeps the emulated drives in memory and moves them on without a thread of its own: a drive's
 * state, speed and measured values change with time only when Advance works out what happened
 * since its last update. Configure builds the drives from the configuration text, Intercept lets a
 * test answer a call beforehand, and Find hands out a drive already brought up to date. Nothing
 * here takes the bus lock, so the caller must hold it throughout.
 */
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


std::string Narrow(const std::wstring& text) {
  std::string out;
  for (wchar_t c : text) out.push_back(c < 128 ? static_cast<char>(c) : '?');
  return out;
}

std::wstring Widen(const std::string& text) { return std::wstring(text.begin(), text.end()); }

// Blank text returns early because substr throws when it starts at npos.
std::string Trim(const std::string& text) {
  const auto first = text.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

// The configuration text: entries "PORT:BUS=KIND[/SERIAL],BUS=KIND..."
// separated by ";" or line ends; "#" starts a comment; "*" names any port.
std::string ReadConfiguration() {
  // A variable that is set but empty still wins over the file and the default, and then no port is
  // found.
  if (const char* inline_text = std::getenv("QV_DRIVESUPPORT_DRIVES")) return inline_text;
  if (const char* path = std::getenv("QV_DRIVESUPPORT_CONFIG")) {
    std::ifstream file(path);
    std::ostringstream text;
    std::string line;
    while (std::getline(file, line)) text << line.substr(0, line.find('#')) << ';';
    // A file that cannot be opened gives empty text, not the default drives.
    return text.str();
  }
  return kDefaultConfiguration;
}

// One row of the generated tables: what a drive of the kind answers for
// the address.
struct TableRow {
  int kind;
  int part1, part2, part3;
  int32_t value, max, min, decimals;
  bool locked;
};

// Both demonstration drives, generated with the program's description
// tables from tools/drivesupport/drivedata.py.
constexpr TableRow kDriveTables[] = {
#include "ds/drivetables.inc"
};

// Picks rows by drive.kind, so the kind must be set before the call.
void Fill(Drive& drive) {
  for (const TableRow& row : kDriveTables) {
    if (row.kind != drive.kind) continue;
    Entry entry;
    entry.value = row.value;
    entry.max = row.max;
    entry.min = row.min;
    entry.decimals = row.decimals;
    entry.locked = row.locked;
    drive.table[{row.part1, row.part2, row.part3}] = entry;
  }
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
  // 64-bit: a configured bus address can be any int.
  const int64_t serialBase = kind == 1 ? 3104000 : 2104000;
  // Kind 2 at bus 1 gets "2104001", unless the configuration names a serial.
  drive.serial = Widen(std::to_string(serialBase + bus));
  // A drive of neither kind answers with kind 2's tables.
  drive.kind = kind == 1 ? 1 : 2;
  Fill(drive);
  // Kind 0 gets its own kind back after borrowing the tables, so calls that check the kind accept
  // only 0 for it.
  drive.kind = kind;
  drive.defaults = drive.table;
  // Without this the first Advance would measure from the clock's epoch.
  drive.lastUpdate = Clock::now();
  return drive;
}

// The first entry that matches decides, so "*" placed before a named port hides that port's entry.
// The result is true once an entry matches, even if none of its items yields a drive.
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
    // Splitting at the last colon lets a port name contain colons itself.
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
  // Counted before the injection is looked up, so calls answered by an injection count too.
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
  // Tested after the enabled check, so a call refused there does not use up a drop.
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
  // Failure is tested before the normal end: with a 2000 ms run failing at 50 percent, a first
  // call after 5000 ms still trips the drive.
  if (drive.state == kSelfCommissioning && drive.selfComFails && now >= drive.selfComFailAt) {
    EndSelfCommissioning(drive, kTripped, kSelfComFailed);
    drive.tripCode = drive.selfComFaultCode;
  } else if (drive.state == kSelfCommissioning && now >= drive.selfComEnd) {
    EndSelfCommissioning(drive, kStopped, kSelfComFinished);
    // The measurement renews the motor current.
    Entry& current = drive.table[drive.kind == 1 ? Address{1, 8, 0} : Address{8, 0, 0}];
    current.value = std::min(current.max, current.value + 1);
  }
  // RunDrive and StopDrive change the state only after Find has advanced the drive, so earlier
  // time is ramped under the old state. In 0.1 s the speed moves by up to 600, and min and max
  // stop it at the target.
  const double target = drive.state == kRunning ? drive.setpoint : 0.0;
  const double step = kRampPerSecond * seconds;
  if (drive.speed < target) {
    drive.speed = std::min(target, drive.speed + step);
  } else {
    drive.speed = std::max(target, drive.speed - step);
  }
  if (drive.state == kRunning) drive.runTicks += static_cast<uint64_t>(seconds * 10.0);
  drive.table[SpeedValueAddress(drive.kind)].value = static_cast<int32_t>(std::lround(drive.speed));
  // The magnitude only: a speed of -3000 reads 40.
  drive.table[CurrentValueAddress(drive.kind)].value = static_cast<int32_t>(std::lround(std::fabs(drive.speed) / 75.0));
}

void Bus::StartSelfCommissioning(Drive& drive, int ms, int faultPercent, uint32_t faultCode) {
  const Clock::time_point now = Clock::now();
  drive.state = kSelfCommissioning;
  drive.selfComEnd = now + std::chrono::milliseconds(ms);
  drive.selfComFails = faultPercent >= 0;
  // 2000 ms at 25 percent fails after 500 ms. A negative percentage gives a time in the past,
  // which selfComFails keeps from being used.
  drive.selfComFailAt = now + std::chrono::milliseconds(static_cast<int64_t>(ms) * faultPercent / 100);
  drive.selfComFaultCode = faultCode;
  drive.selfComOutcome = kSelfComNone;
}

void Bus::EndSelfCommissioning(Drive& drive, uint32_t state, int outcome) {
  // Lets StopDrive and ResetDrive call this in any state without disturbing a trip or an earlier
  // outcome.
  if (drive.state != kSelfCommissioning) return;
  drive.state = state;
  drive.selfComOutcome = outcome;
  drive.table[SelfComAddress(drive.kind)].value = 0;
}

}  // namespace drivesupport
