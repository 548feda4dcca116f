#pragma once
// Quendal::DriveSupportWrapper binds one loaded copy of the second family's
// drive-support library "DriveSupportWrapper.so" (drivesupport/drivesupport.h)
// and offers its 22 functions as virtual operations with the program's
// statuses.
//
// The copies come from one process-wide qvx::DllInstanceSet over the library
// file in the program's folder: the file itself and its numbered copies
// "DriveSupportWrapper.1.so", ... A binding takes the next free copy and
// gives it back when destroyed. It serves every drive on one port, so all
// connections on that port share it (Quendal::Connection): every call runs
// under the binding's recursive lock, callbacks of the library included.
// A function the copy lacks (or every function, without a copy) answers
// SPF::kFunctionMissing (112).

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "drivesupport/drivesupport.h"
#include "linktypes/spfdatatypes.h"
#include "qvx/ports/qvxdllinstanceset.h"

namespace Quendal {

class DriveSupportWrapper {
 public:
  // File name of the library beside the program.
  static const char kLibraryFileName[];

  // Takes the next free copy of the process-wide set.
  DriveSupportWrapper();
  // Takes the next free copy of `instances` (not owned; it outlives this
  // object). Null takes no copy: every function is missing.
  explicit DriveSupportWrapper(qvx::DllInstanceSet* instances);
  // Disables communication when it was enabled, then gives the copy back.
  virtual ~DriveSupportWrapper();
  DriveSupportWrapper(const DriveSupportWrapper&) = delete;
  DriveSupportWrapper& operator=(const DriveSupportWrapper&) = delete;

  // The process-wide set of copies, made on first use (thread-safe).
  static qvx::DllInstanceSet& GetDllInstances();
  static uint32_t CountFreeInstances();
  // The library's status in the program's terms:
  //   0 -> 0, 5 -> 7, 6/7/15 -> 518, 8 -> 5, 9/10 -> 2, other n -> n + 512.
  static SPF::ErrorCode MapResult(int status);

  // A copy is loaded and exports all 22 functions.
  bool HasAllFunctions() const;
  // The loaded copy (null without one), for the tests' own functions.
  qvx::ModuleHandle GetModule() const { return module_; }
  bool IsInitialised() const;
  bool IsCommunicationEnabled() const;

  // The 22 functions, in the library's order. InitializeDriveSupport marks
  // the binding initialised and EnableCommunication marks communication
  // enabled before the call, whatever it answers.
  virtual SPF::ErrorCode InitializeDriveSupport(const std::wstring& port, int bluetooth);
  virtual SPF::ErrorCode UpdateComms(const std::wstring& port, int bluetooth);
  virtual SPF::ErrorCode EnableCommunication();
  // Clears the enabled mark and calls the library; nothing without the function.
  virtual void DisableCommunication();
  // The library's 16-bit value through MapResult, low 16 bits.
  virtual uint16_t ReadDLLVersionNumber();
  virtual SPF::ErrorCode ReadDriveID(int bus, uint32_t* driveId);
  // `serial` is replaced by every text the library delivers: the last wins.
  virtual SPF::ErrorCode ReadDriveSerialNumber(int bus, int kind, std::wstring* serial);
  virtual SPF::ErrorCode ReadDriveInfo(int bus, int kind, QuendalDriveInfoRecord* record);
  virtual SPF::ErrorCode ReadDriveStatus(int bus, int kind, QuendalDriveStatusRecord* record);
  virtual SPF::ErrorCode UpgradeDriveFirmware(int bus, int kind, const std::wstring& file,
                                              const std::wstring& version, int flags);
  // The library's value, untranslated; 0 without the function.
  virtual int GetProgress();
  // Each pair the library reports is appended: its first value to `first`,
  // its second to `second`, in the order of the calls.
  virtual SPF::ErrorCode ReadParameterListFromDrive(int bus, int kind, std::vector<int32_t>* first,
                                                    std::vector<int32_t>* second);
  virtual SPF::ErrorCode WriteParameterListToDrive(int bus, const std::vector<int32_t>& numbers,
                                                   const std::vector<int32_t>& values, int kind, int set,
                                                   int flags);
  virtual SPF::ErrorCode ReadUserParameterFromDrive(int bus, int kind, const std::vector<int32_t>& numbers);
  virtual SPF::ErrorCode ReadSingleParameterFromDrive(int bus, int part1, int part2, int part3,
                                                      QuendalValueRecord* record);
  // Library status 5 (the drive refused the value) gives 4252.
  virtual SPF::ErrorCode WriteSingleParameterToDrive(int bus, int part1, int part2, uint16_t value);
  virtual SPF::ErrorCode RestoreDefaultParamSet(int bus, int set);
  virtual SPF::ErrorCode RunDrive(int bus, int kind);
  virtual SPF::ErrorCode StopDrive(int bus, int kind);
  virtual SPF::ErrorCode ResetDrive(int bus, int kind);
  virtual SPF::ErrorCode SetDriveSpeedRef(int bus, int kind, int speedRef);
  virtual SPF::ErrorCode ReadDriveVariables(int bus, int kind, QuendalDriveVariablesRecord* record);

 private:
  void Bind(qvx::DllInstanceSet* instances);

  qvx::DllInstanceSet* instances_ = nullptr;
  qvx::ModuleHandle module_ = nullptr;
#define QUENDAL_ENTRY_POINT(name, result, params) DriveSupport##name##Fn name##_ = nullptr;
  DRIVESUPPORT_FUNCTIONS(QUENDAL_ENTRY_POINT)
#undef QUENDAL_ENTRY_POINT
  mutable std::recursive_mutex lock_;
  bool initialised_ = false;
  bool communicationEnabled_ = false;
};

}  // namespace Quendal
