// Test-only functions of our drive-support library, beside the 22 of the
// interface (drivesupport.h). The program never resolves them; tests resolve
// them from the copy a binding loaded, to make the emulated drives misbehave.
#pragma once

#include <cstdint>

// The next `count` calls of `function` (by its name) answer `status`
// without running.
using DriveSupportTestInjectFn = void (*)(const char* function, int status, int count);
// Every call waits `ms` milliseconds first.
using DriveSupportTestSetLatencyFn = void (*)(int ms);
// The next `count` drive calls find no drive (status 5): a dropped line.
using DriveSupportTestDropCallsFn = void (*)(int count);
// The serial number the drive reports from now on.
using DriveSupportTestSetSerialFn = void (*)(int bus, const wchar_t* serial);
// The drive id the drive reports from now on (its tables stay its kind's).
using DriveSupportTestSetDriveIdFn = void (*)(int bus, uint32_t driveId);
// Calls of `function` since the copy was last initialised.
using DriveSupportTestCallCountFn = int (*)(const char* function);
// Puts the drive into `state` (2 tripped: `detail` is the trip code).
using DriveSupportTestSetStateFn = void (*)(int bus, uint32_t state, uint32_t detail);
// How long a self-commissioning run takes (default 2000 ms).
using DriveSupportTestSetSelfComMsFn = void (*)(int ms);
// Runs started from now on fail at `percent` of their time (below 0: they do
// not fail): the drive trips (state 2) with `tripCode`.
using DriveSupportTestSetSelfComFaultFn = void (*)(int percent, uint32_t tripCode);
// How the drive's last self-commissioning run ended: 0 none yet or still
// running, 1 finished, 2 cancelled (stopped or reset), 3 failed.
using DriveSupportTestGetSelfComOutcomeFn = int (*)(int bus);
// The speed reference the drive holds (0 without a drive at the address).
using DriveSupportTestGetSetpointFn = int (*)(int bus);
