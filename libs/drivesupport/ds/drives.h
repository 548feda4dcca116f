// The emulated drives behind one loaded copy of the drive-support library:
// the port the copy was initialised with and the drives on its bus, each with
// its parameter table, state machine, speed ramp and self-commissioning run.
// One object per copy (a static of the copy); every call holds its lock.
#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <tuple>
#include <vector>

#include "drivesupport/drivesupport.h"

namespace drivesupport {

// Library statuses (what the program translates).
enum Status : int {
  kOk = 0,
  kBadArgument = 4,   // kind or part numbers that this drive does not have
  kNoAnswer = 5,      // no drive at the bus address, or the line dropped
  kRejected = 5,      // a write the drive refused (out of range, busy)
  kUnknownParameter = 3,
  kNotInitialised = 1,
  kNotEnabled = 2,
  kPortMissing = 9,   // the port is not one the configuration names
  kNotSupported = 11,
};

// Drive states (the status record's word 0).
enum State : uint32_t {
  kStopped = 0,        // released, at standstill
  kRunning = 1,
  kTripped = 2,        // detail word: the trip code
  kInhibited = 3,      // release input not asserted
  kSelfCommissioning = 5,
};

// How the last self-commissioning run ended (the test hook reports it).
enum SelfComOutcome : int { kSelfComNone = 0, kSelfComFinished = 1, kSelfComCancelled = 2, kSelfComFailed = 3 };

// One parameter or actual value as the drive keeps it: what a read answers,
// and whether the parameter list reports it as needing the raised level.
struct Entry : QuendalValueRecord {
  bool locked = false;
};

// (part 1, part 2, part 3) of the drive's parameter address.
using Address = std::tuple<int, int, int>;

struct Drive {
  int kind = 2;  // 1 menu-numbered, 2 number-addressed
  uint32_t driveId = 0;
  std::wstring serial;
  std::map<Address, Entry> table;
  std::map<Address, Entry> defaults;
  uint32_t state = kStopped;
  uint32_t tripCode = 0;
  int32_t setpoint = 0;  // raw speed reference
  double speed = 0.0;    // raw speed, ramping toward the reference
  std::chrono::steady_clock::time_point lastUpdate{};
  std::chrono::steady_clock::time_point selfComEnd{};
  // A run set to fail trips the drive at this time with this code.
  bool selfComFails = false;
  std::chrono::steady_clock::time_point selfComFailAt{};
  uint32_t selfComFaultCode = 0;
  int selfComOutcome = 0;  // SelfComOutcome of the last run
  uint64_t runTicks = 0;  // 100-ms units of running, for the counters
};

class Bus {
 public:
  // Statuses the next calls of a function answer instead of running (tests).
  struct Injection {
    int status = 0;
    int remaining = 0;
  };

  std::mutex lock;
  bool initialised = false;
  bool enabled = false;
  std::wstring port;
  std::map<int, Drive> drives;  // by bus address
  std::map<std::string, Injection> injections;
  std::map<std::string, int> callCounts;
  int latencyMs = 0;
  int dropCalls = 0;  // the next drive calls find no answer

  // Reads the configuration for the port (QV_DRIVESUPPORT_DRIVES, else the
  // file QV_DRIVESUPPORT_CONFIG, else the built-in pair of drives); false
  // when a configuration exists and does not name the port.
  bool Configure(const std::wstring& port);

  // Counts the call, sleeps the latency, applies an injection; true with
  // `status` set when the call is answered so (the caller returns it).
  bool Intercept(const char* function, int& status);
  // The drive at the bus address when the line is up: null with `status`
  // kNoAnswer otherwise (and kNotEnabled before communication is enabled).
  Drive* Find(int bus, int& status);
  // Brings the drive's state, speed ramp and self-commissioning up to now.
  static void Advance(Drive& drive);
  // Starts a self-commissioning run of `ms` that fails at `faultPercent` of
  // it with `faultCode` (below 0: it does not fail).
  static void StartSelfCommissioning(Drive& drive, int ms, int faultPercent, uint32_t faultCode);
  // Ends a running self-commissioning: the drive stands released, the start
  // parameter reads 0.
  static void EndSelfCommissioning(Drive& drive, uint32_t state, int outcome);

  // The drive of a kind, with its tables and identity.
  static Drive MakeDrive(int kind, int bus);
};

// The one bus of this loaded copy.
Bus& TheBus();

}  // namespace drivesupport
