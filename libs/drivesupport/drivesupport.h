// The interface of the drive-support library "DriveSupportWrapper.so" of the
// second device family: the records it fills, and the 22 functions with the
// pointer types a loader resolves them into.
//
// The functions have plain (unmangled) names but C++ parameter types: wide
// texts are std::wstring, lists std::vector<int32_t>, callbacks std::function.
// Program and library are built by one compiler against one C++ library, so
// these types are shared as they stand.
//
// Statuses are the library's own integers, 0 meaning success; the program
// translates them. Each loaded copy of the library serves the drives of one
// port; it takes calls from several threads, one at a time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#if !defined(__BYTE_ORDER__) || __BYTE_ORDER__ != __ORDER_LITTLE_ENDIAN__
#error "The drive records are little-endian; this build lays them out natively."
#endif

// The answer of a single-parameter read: the raw value, its raw limits (some
// values use max and min as further values), the decimals (shown value =
// value x 10^-decimals) and two words of further data.
struct QuendalValueRecord {
  int32_t value = 0;
  int32_t max = 0;
  int32_t min = 0;
  int32_t decimals = 0;
  int32_t aux1 = 0;
  int32_t aux2 = 0;
};
static_assert(sizeof(QuendalValueRecord) == 24, "24-byte value record");

// The drive information: eleven 16-bit fields, then 22 bytes not read.
//   f0 drive type, f1 voltage class code, f2 power in hundredths, f3 power
//   unit (1 HP, else kW), f4 phases, f5 unused, f6/f8/f10 codes, f7/f9
//   version numbers x 100.
struct QuendalDriveInfoRecord {
  uint16_t field[11] = {};
  uint8_t reserved[22] = {};
};
static_assert(sizeof(QuendalDriveInfoRecord) == 44, "44-byte info record");

// The drive status: state, its detail while the state is 2 (the trip code),
// input and output bits, the speed (raw, signed) at byte 32.
struct QuendalDriveStatusRecord {
  uint32_t state = 0;
  uint32_t stateDetail = 0;
  uint32_t inputs = 0;
  uint32_t outputs = 0;
  uint8_t reserved1[16] = {};
  int32_t speed = 0;
  uint8_t reserved2[8] = {};
};
static_assert(sizeof(QuendalDriveStatusRecord) == 44, "44-byte status record");
static_assert(offsetof(QuendalDriveStatusRecord, speed) == 32, "speed at byte 32");

// The drive variables: eleven 32-bit words, of which 0-4, 9 and 10 are
// read (bytes 0, 4, 8, 12, 16, 36, 40); word 0 is signed.
struct QuendalDriveVariablesRecord {
  uint32_t word[11] = {};
};
static_assert(sizeof(QuendalDriveVariablesRecord) == 44, "44-byte variables record");

// Callbacks, called during the call that takes them, on its thread, never after.
using DriveSupportTextSink = std::function<void(const std::wstring&)>;
using DriveSupportPairSink = std::function<void(int, int)>;

#define DRIVESUPPORT_FUNCTIONS(X)                                                                          \
  X(InitializeDriveSupport, int, (const std::wstring& port, int bluetooth))                                \
  X(UpdateComms, int, (const std::wstring& port, int bluetooth))                                           \
  X(EnableCommunication, int, ())                                                                          \
  X(DisableCommunication, int, ())                                                                         \
  X(ReadDLLVersionNumber, uint16_t, ())                                                                    \
  X(ReadDriveID, int, (int bus, uint32_t* driveId))                                                        \
  X(ReadDriveSerialNumber, int, (int bus, int kind, const DriveSupportTextSink& sink))                     \
  X(ReadDriveInfo, int, (int bus, int kind, QuendalDriveInfoRecord* record))                               \
  X(ReadDriveStatus, int, (int bus, int kind, QuendalDriveStatusRecord* record))                           \
  X(UpgradeDriveFirmware, int, (int bus, int kind, std::wstring file, std::wstring version, int flags))    \
  X(GetProgress, int, ())                                                                                  \
  X(ReadParameterListFromDrive, int, (int bus, int kind, const DriveSupportPairSink& sink))                \
  X(WriteParameterListToDrive, int,                                                                        \
    (int bus, std::vector<int32_t> numbers, std::vector<int32_t> values, int kind, int set, int flags))    \
  X(ReadUserParameterFromDrive, int, (int bus, int kind, std::vector<int32_t> numbers))                    \
  X(ReadSingleParameterFromDrive, int, (int bus, int part1, int part2, int part3, QuendalValueRecord* out)) \
  X(WriteSingleParameterToDrive, int, (int bus, int part1, int part2, uint16_t value))                     \
  X(RestoreDefaultParamSet, int, (int bus, int set))                                                       \
  X(RunDrive, int, (int bus, int kind))                                                                    \
  X(StopDrive, int, (int bus, int kind))                                                                   \
  X(ResetDrive, int, (int bus, int kind))                                                                  \
  X(SetDriveSpeedRef, int, (int bus, int kind, int speedRef))                                              \
  X(ReadDriveVariables, int, (int bus, int kind, QuendalDriveVariablesRecord* record))

// DriveSupportInitializeDriveSupportFn, ...: the pointer type of each function.
#define DRIVESUPPORT_POINTER_TYPE(name, result, params) using DriveSupport##name##Fn = result(*) params;
DRIVESUPPORT_FUNCTIONS(DRIVESUPPORT_POINTER_TYPE)
#undef DRIVESUPPORT_POINTER_TYPE
