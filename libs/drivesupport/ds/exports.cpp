// The 22 functions of the drive-support interface and the test-only
// functions, over the emulated bus of this loaded copy. Every function takes
// the bus lock for its whole run; the callbacks run under it, on the
// caller's thread, before the function returns.

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

#include "drivesupport/drivesupport.h"
#include "drivesupport/drivesupporttest.h"
#include "ds/drives.h"

#define DS_EXPORT extern "C" __attribute__((visibility("default")))

namespace ds = drivesupport;

namespace {

constexpr uint16_t kLibraryVersion = 0;
int gSelfComMs = 2000;
// A self-commissioning run fails at this share of its time (below 0: never)
// with this trip code.
int gSelfComFaultPercent = -1;
uint32_t gSelfComFaultCode = 0;

// The lock and the test hooks of a call; `status` answers the call when the
// hooks say so.
#define DS_ENTER(name)                               \
  ds::Bus& bus_ = ds::TheBus();                      \
  std::lock_guard<std::mutex> guard_(bus_.lock);     \
  int status_ = ds::kOk;                             \
  if (bus_.Intercept(name, status_)) return status_

// The drive at `bus` of the given kind, or the call's status.
#define DS_DRIVE(busAddress, kind)                               \
  ds::Drive* drive = bus_.Find(busAddress, status_);             \
  if (drive == nullptr) return status_;                          \
  if ((kind) != drive->kind) return ds::kBadArgument

}  // namespace

DS_EXPORT int InitializeDriveSupport(const std::wstring& port, int /*bluetooth*/) {
  DS_ENTER("InitializeDriveSupport");
  // A copy may stay in memory after it was unloaded: initialising starts
  // its drives and its counts afresh.
  bus_.callCounts.clear();
  bus_.callCounts["InitializeDriveSupport"] = 1;
  bus_.enabled = false;
  bus_.initialised = bus_.Configure(port);
  return bus_.initialised ? ds::kOk : ds::kPortMissing;
}

#ifndef DS_WITHOUT_UPDATE_COMMS
DS_EXPORT int UpdateComms(const std::wstring& /*port*/, int /*bluetooth*/) {
  DS_ENTER("UpdateComms");
  return ds::kOk;
}
#endif

DS_EXPORT int EnableCommunication() {
  DS_ENTER("EnableCommunication");
  if (!bus_.initialised) return ds::kNotInitialised;
  bus_.enabled = true;
  return ds::kOk;
}

DS_EXPORT int DisableCommunication() {
  DS_ENTER("DisableCommunication");
  bus_.enabled = false;
  return ds::kOk;
}

DS_EXPORT uint16_t ReadDLLVersionNumber() {
  ds::Bus& bus = ds::TheBus();
  std::lock_guard<std::mutex> guard(bus.lock);
  ++bus.callCounts["ReadDLLVersionNumber"];
  return kLibraryVersion;
}

DS_EXPORT int ReadDriveID(int bus, uint32_t* driveId) {
  DS_ENTER("ReadDriveID");
  ds::Drive* drive = bus_.Find(bus, status_);
  if (drive == nullptr) return status_;
  if (driveId == nullptr) return ds::kBadArgument;
  *driveId = drive->driveId;
  return ds::kOk;
}

DS_EXPORT int ReadDriveSerialNumber(int bus, int kind, const DriveSupportTextSink& sink) {
  DS_ENTER("ReadDriveSerialNumber");
  DS_DRIVE(bus, kind);
  if (!sink) return ds::kBadArgument;
  // The text comes in two deliveries, a placeholder first: the last one counts.
  sink(L"?");
  sink(drive->serial);
  return ds::kOk;
}

DS_EXPORT int ReadDriveInfo(int bus, int kind, QuendalDriveInfoRecord* record) {
  DS_ENTER("ReadDriveInfo");
  DS_DRIVE(bus, kind);
  if (record == nullptr) return ds::kBadArgument;
  *record = QuendalDriveInfoRecord();
  const uint16_t fields[11] = {static_cast<uint16_t>(drive->kind == 1 ? 0x0301 : 0x0201),
                               3,    // 400 V class
                               220,  // 2.20 kW
                               0,    // kW
                               3,    // phases
                               0,      0x1A2B, 105, 0x0042, 201, 0x00C3};
  for (int i = 0; i < 11; ++i) record->field[i] = fields[i];
  return ds::kOk;
}

DS_EXPORT int ReadDriveStatus(int bus, int kind, QuendalDriveStatusRecord* record) {
  DS_ENTER("ReadDriveStatus");
  DS_DRIVE(bus, kind);
  if (record == nullptr) return ds::kBadArgument;
  *record = QuendalDriveStatusRecord();
  record->state = drive->state;
  record->stateDetail = drive->state == ds::kTripped ? drive->tripCode : 0;
  record->inputs = (drive->state != ds::kInhibited ? 1u : 0u) | (drive->state == ds::kRunning ? 2u : 0u);
  record->outputs = (drive->state == ds::kRunning ? 1u : 0u) | (drive->state == ds::kTripped ? 2u : 0u);
  record->speed = static_cast<int32_t>(std::lround(drive->speed));
  return ds::kOk;
}

DS_EXPORT int UpgradeDriveFirmware(int /*bus*/, int /*kind*/, std::wstring /*file*/, std::wstring /*version*/,
                                   int /*flags*/) {
  DS_ENTER("UpgradeDriveFirmware");
  return ds::kNotSupported;
}

DS_EXPORT int GetProgress() {
  DS_ENTER("GetProgress");
  return 0;
}

DS_EXPORT int ReadParameterListFromDrive(int bus, int kind, const DriveSupportPairSink& sink) {
  DS_ENTER("ReadParameterListFromDrive");
  DS_DRIVE(bus, kind);
  if (!sink) return ds::kBadArgument;
  // One pair per drive parameter in the drive's order: (position, 1 when
  // the parameter needs the raised access level). Kind 1 lists its menus
  // after a leading entry of its own.
  int position = 0;
  if (drive->kind == 1) sink(position++, 0);
  for (const auto& [address, entry] : drive->table) {
    if (std::get<0>(address) == 0) continue;  // actual values
    sink(position++, entry.locked ? 1 : 0);
  }
  return ds::kOk;
}

DS_EXPORT int WriteParameterListToDrive(int /*bus*/, std::vector<int32_t> /*numbers*/,
                                        std::vector<int32_t> /*values*/, int /*kind*/, int /*set*/, int /*flags*/) {
  DS_ENTER("WriteParameterListToDrive");
  return ds::kNotSupported;
}

DS_EXPORT int ReadUserParameterFromDrive(int /*bus*/, int /*kind*/, std::vector<int32_t> /*numbers*/) {
  DS_ENTER("ReadUserParameterFromDrive");
  return ds::kNotSupported;
}

DS_EXPORT int ReadSingleParameterFromDrive(int bus, int part1, int part2, int part3, QuendalValueRecord* out) {
  DS_ENTER("ReadSingleParameterFromDrive");
  ds::Drive* drive = bus_.Find(bus, status_);
  if (drive == nullptr) return status_;
  if (out == nullptr) return ds::kBadArgument;
  const auto it = drive->table.find({part1, part2, part3});
  if (it == drive->table.end()) return ds::kUnknownParameter;
  *out = it->second;
  return ds::kOk;
}

namespace {

int WriteSingleParameter(ds::Bus& bus_, int bus, int part1, int part2, uint16_t value) {
  int status_ = ds::kOk;
  ds::Drive* drive = bus_.Find(bus, status_);
  if (drive == nullptr) return status_;
  // Address words starting with 0 are actual values: read-only.
  const auto it = part1 == 0 ? drive->table.end() : drive->table.find({part1, part2, 0});
  if (it == drive->table.end()) return ds::kUnknownParameter;
  ds::Entry& entry = it->second;
  // The word is signed where the range reaches below zero.
  const int32_t number = entry.min < 0 ? static_cast<int16_t>(value) : static_cast<int32_t>(value);
  if (number < entry.min || number > entry.max) return ds::kRejected;
  const bool selfCom = drive->kind == 1 ? (part1 == 4 && part2 == 2) : part1 == 52;
  if (selfCom && number == 1) {
    if (drive->state != ds::kStopped || drive->speed != 0.0) return ds::kRejected;
    ds::Bus::StartSelfCommissioning(*drive, gSelfComMs, gSelfComFaultPercent, gSelfComFaultCode);
  }
  entry.value = number;
  return ds::kOk;
}

// With QV_DRIVESUPPORT_WRITE_LOG naming a file, every single-parameter
// write that reached the bus appends "port bus part1 part2 value status",
// closed at once: the drives live in the process's memory, so a test reads
// here what another process wrote.
void LogWrite(const std::wstring& port, int bus, int part1, int part2, uint16_t value, int status) {
  const char* path = std::getenv("QV_DRIVESUPPORT_WRITE_LOG");
  if (path == nullptr || *path == '\0') return;
  std::string narrow;
  for (wchar_t c : port) narrow += c > 32 && c < 127 ? static_cast<char>(c) : '_';
  if (FILE* file = std::fopen(path, "a")) {
    std::fprintf(file, "%s %d %d %d %u %d\n", narrow.empty() ? "-" : narrow.c_str(), bus, part1, part2,
                 static_cast<unsigned>(value), status);
    std::fclose(file);
  }
}

}  // namespace

DS_EXPORT int WriteSingleParameterToDrive(int bus, int part1, int part2, uint16_t value) {
  DS_ENTER("WriteSingleParameterToDrive");
  const int status = WriteSingleParameter(bus_, bus, part1, part2, value);
  LogWrite(bus_.port, bus, part1, part2, value, status);
  return status;
}

DS_EXPORT int RestoreDefaultParamSet(int bus, int set) {
  DS_ENTER("RestoreDefaultParamSet");
  ds::Drive* drive = bus_.Find(bus, status_);
  if (drive == nullptr) return status_;
  if (set != 1) return ds::kBadArgument;
  if (drive->state == ds::kRunning || drive->state == ds::kSelfCommissioning) return ds::kRejected;
  drive->table = drive->defaults;
  return ds::kOk;
}

DS_EXPORT int RunDrive(int bus, int kind) {
  DS_ENTER("RunDrive");
  DS_DRIVE(bus, kind);
  if (drive->state != ds::kStopped && drive->state != ds::kRunning) return ds::kRejected;
  drive->state = ds::kRunning;
  return ds::kOk;
}

DS_EXPORT int StopDrive(int bus, int kind) {
  DS_ENTER("StopDrive");
  DS_DRIVE(bus, kind);
  if (drive->state == ds::kRunning) drive->state = ds::kStopped;
  // Stopping ends a self-commissioning run too: the drive stands released.
  ds::Bus::EndSelfCommissioning(*drive, ds::kStopped, ds::kSelfComCancelled);
  return ds::kOk;
}

DS_EXPORT int ResetDrive(int bus, int kind) {
  DS_ENTER("ResetDrive");
  DS_DRIVE(bus, kind);
  ds::Bus::EndSelfCommissioning(*drive, ds::kStopped, ds::kSelfComCancelled);
  if (drive->state == ds::kTripped) {
    drive->state = ds::kStopped;
    drive->tripCode = 0;
    drive->table[drive->kind == 1 ? ds::Address{4, 2, 0} : ds::Address{52, 0, 0}].value = 0;
  }
  return ds::kOk;
}

DS_EXPORT int SetDriveSpeedRef(int bus, int kind, int speedRef) {
  DS_ENTER("SetDriveSpeedRef");
  DS_DRIVE(bus, kind);
  const int32_t limit = drive->table[drive->kind == 1 ? ds::Address{1, 1, 0} : ds::Address{1, 0, 0}].value;
  if (speedRef > limit || speedRef < -limit) return ds::kRejected;
  drive->setpoint = speedRef;
  return ds::kOk;
}

DS_EXPORT int ReadDriveVariables(int bus, int kind, QuendalDriveVariablesRecord* record) {
  DS_ENTER("ReadDriveVariables");
  DS_DRIVE(bus, kind);
  if (record == nullptr) return ds::kBadArgument;
  *record = QuendalDriveVariablesRecord();
  // Word 0: signed motor current in 0.1 A, negative while braking.
  const int32_t current = static_cast<int32_t>(std::lround(drive->speed / 75.0));
  record->word[0] = static_cast<uint32_t>(current);
  record->word[1] = static_cast<uint32_t>(drive->runTicks / 36000);  // hours run
  record->word[2] = static_cast<uint32_t>(drive->runTicks / 10);     // seconds run
  record->word[3] = 230;                                             // DC bus voltage / 2
  record->word[4] = 35;                                              // heat sink, degrees C
  record->word[9] = 1;
  record->word[10] = static_cast<uint32_t>(drive->state);
  return ds::kOk;
}

// --- Test-only functions --------------------------------------------------------------------

DS_EXPORT void DsTestInject(const char* function, int status, int count) {
  ds::Bus& bus = ds::TheBus();
  std::lock_guard<std::mutex> guard(bus.lock);
  bus.injections[function] = ds::Bus::Injection{status, count};
}

DS_EXPORT void DsTestSetLatency(int ms) {
  ds::Bus& bus = ds::TheBus();
  std::lock_guard<std::mutex> guard(bus.lock);
  bus.latencyMs = ms;
}

DS_EXPORT void DsTestDropCalls(int count) {
  ds::Bus& bus = ds::TheBus();
  std::lock_guard<std::mutex> guard(bus.lock);
  bus.dropCalls = count;
}

DS_EXPORT void DsTestSetSerial(int busAddress, const wchar_t* serial) {
  ds::Bus& bus = ds::TheBus();
  std::lock_guard<std::mutex> guard(bus.lock);
  auto it = bus.drives.find(busAddress);
  if (it != bus.drives.end() && serial != nullptr) it->second.serial = serial;
}

DS_EXPORT void DsTestSetDriveId(int busAddress, uint32_t driveId) {
  ds::Bus& bus = ds::TheBus();
  std::lock_guard<std::mutex> guard(bus.lock);
  auto it = bus.drives.find(busAddress);
  if (it != bus.drives.end()) it->second.driveId = driveId;
}

DS_EXPORT int DsTestCallCount(const char* function) {
  ds::Bus& bus = ds::TheBus();
  std::lock_guard<std::mutex> guard(bus.lock);
  const auto it = bus.callCounts.find(function);
  return it == bus.callCounts.end() ? 0 : it->second;
}

DS_EXPORT void DsTestSetState(int busAddress, uint32_t state, uint32_t detail) {
  ds::Bus& bus = ds::TheBus();
  std::lock_guard<std::mutex> guard(bus.lock);
  auto it = bus.drives.find(busAddress);
  if (it == bus.drives.end()) return;
  it->second.state = state;
  it->second.tripCode = detail;
}

DS_EXPORT void DsTestSetSelfComMs(int ms) {
  ds::Bus& bus = ds::TheBus();
  std::lock_guard<std::mutex> guard(bus.lock);
  gSelfComMs = ms;
}

DS_EXPORT int DsTestGetSetpoint(int busAddress) {
  ds::Bus& bus = ds::TheBus();
  std::lock_guard<std::mutex> guard(bus.lock);
  const auto it = bus.drives.find(busAddress);
  return it == bus.drives.end() ? 0 : it->second.setpoint;
}

DS_EXPORT void DsTestSetSelfComFault(int percent, uint32_t tripCode) {
  ds::Bus& bus = ds::TheBus();
  std::lock_guard<std::mutex> guard(bus.lock);
  gSelfComFaultPercent = percent;
  gSelfComFaultCode = tripCode;
}

DS_EXPORT int DsTestGetSelfComOutcome(int busAddress) {
  ds::Bus& bus = ds::TheBus();
  std::lock_guard<std::mutex> guard(bus.lock);
  const auto it = bus.drives.find(busAddress);
  if (it == bus.drives.end()) return ds::kSelfComNone;
  ds::Bus::Advance(it->second);
  return it->second.selfComOutcome;
}
