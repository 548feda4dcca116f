/*
 * Puts the exported functions of one loaded library copy behind C++ methods that answer in the
 * program's error codes. A constructor takes a copy from an instance set and Bind looks up the
 * entry points, which stay fixed from then on. A typical method tests its own entry point, takes
 * the lock, calls the library and passes the status through MapResult. The communication mark is
 * changed under the same lock, and the destructor uses it to stop communication before the copy
 * goes back.
 */
#include "quendal/quendaldrivesupport.h"

#include <wx/filename.h>

#include "platform/files.h"
#include "platform/library.h"

namespace Quendal {

namespace {

// MapResult would turn this status into 7, so WriteSingleParameterToDrive has to test the raw
// status before translating it.
constexpr int kLibraryRefused = 5;  // from a write: the drive refused the value


}  // namespace

const char DriveSupportWrapper::kLibraryFileName[] = "DriveSupportWrapper.so";

DriveSupportWrapper::DriveSupportWrapper() { Bind(&GetDllInstances()); }

DriveSupportWrapper::DriveSupportWrapper(qvx::DllInstanceSet* instances) { Bind(instances); }

// DisableCommunication calls into the library, so it must run while the module is still loaded.
// Called from a destructor, it runs this class's version and not a derived override. A module
// exists only if Bind had a set, so instances_ needs no null test here.
DriveSupportWrapper::~DriveSupportWrapper() {
  if (communicationEnabled_) DisableCommunication();
  if (module_ != nullptr) instances_->Unload(module_);
}

qvx::DllInstanceSet& DriveSupportWrapper::GetDllInstances() {
  // A function-local static is made exactly once, also when threads race.
  static qvx::DllInstanceSet instances(
      wxFileName(wxString(qv::platform::ProgramFolder().c_str(), *wxConvFileName), kLibraryFileName));
  return instances;
}

uint32_t DriveSupportWrapper::CountFreeInstances() { return GetDllInstances().CountFree(); }

// Statuses 7 and 15 join 6 at 518, the value 6 would also get from the default branch, so 518
// cannot be traced back to one library status. A status without its own case is shifted: 1 becomes
// 513 and 20 becomes 532.
SPF::ErrorCode DriveSupportWrapper::MapResult(int status) {
  switch (status) {
    case 0:
      return SPF::kOk;
    case 5:
      return 7;
    case 6:
    case 7:
    case 15:
      return 518;
    case 8:
      return 5;
    case 9:
    case 10:
      return 2;
    default:
      // The sum is formed in 64 bits because a status near the top of the int range would overflow
      // in int arithmetic.
      return static_cast<SPF::ErrorCode>(static_cast<int64_t>(status) + 512);
  }
}

// Either early return leaves the entry points null, and the methods then take their
// missing-function path. A copy bound earlier is not given back here, so call this once per
// object, from a constructor.
void DriveSupportWrapper::Bind(qvx::DllInstanceSet* instances) {
  instances_ = instances;
  if (instances_ == nullptr) return;
  module_ = instances_->LoadNext();
  if (module_ == nullptr) return;
// Expands once per listed function, using the list entry as the symbol name: RunDrive_ is filled
// from the export "RunDrive".
#define QUENDAL_RESOLVE(name, result, params) name##_ = qvx::ResolveFunction<DriveSupport##name##Fn>(module_, #name);
  DRIVESUPPORT_FUNCTIONS(QUENDAL_RESOLVE)
#undef QUENDAL_RESOLVE
}

bool DriveSupportWrapper::HasAllFunctions() const {
  if (module_ == nullptr) return false;
#define QUENDAL_PRESENT(name, result, params) \
  if (name##_ == nullptr) return false;
  DRIVESUPPORT_FUNCTIONS(QUENDAL_PRESENT)
#undef QUENDAL_PRESENT
  return true;
}

bool DriveSupportWrapper::IsInitialised() const {
  std::lock_guard<std::recursive_mutex> guard(lock_);
  return initialised_;
}

bool DriveSupportWrapper::IsCommunicationEnabled() const {
  std::lock_guard<std::recursive_mutex> guard(lock_);
  return communicationEnabled_;
}

// A call through an entry point: 112 without it, else under the lock with
// the status translated.
#define QUENDAL_CALL(name, ...)                           \
  if (name##_ == nullptr) return SPF::kFunctionMissing;   \
  std::lock_guard<std::recursive_mutex> guard(lock_);     \
  return MapResult(name##_(__VA_ARGS__))

SPF::ErrorCode DriveSupportWrapper::InitializeDriveSupport(const std::wstring& port, int bluetooth) {
  if (InitializeDriveSupport_ == nullptr) return SPF::kFunctionMissing;
  std::lock_guard<std::recursive_mutex> guard(lock_);
  initialised_ = true;
  return MapResult(InitializeDriveSupport_(port, bluetooth));
}

SPF::ErrorCode DriveSupportWrapper::UpdateComms(const std::wstring& port, int bluetooth) {
  // The macro expands to several statements ending in a return, so it must be the last thing in a
  // body. The guard lives until that return is evaluated, which keeps the library call under the
  // lock.
  QUENDAL_CALL(UpdateComms, port, bluetooth);
}

SPF::ErrorCode DriveSupportWrapper::EnableCommunication() {
  if (EnableCommunication_ == nullptr) return SPF::kFunctionMissing;
  std::lock_guard<std::recursive_mutex> guard(lock_);
  // Set ahead of the call so that the destructor also disables communication when the library
  // answered the enable with an error.
  communicationEnabled_ = true;
  return MapResult(EnableCommunication_());
}

void DriveSupportWrapper::DisableCommunication() {
  if (DisableCommunication_ == nullptr) return;
  std::lock_guard<std::recursive_mutex> guard(lock_);
  communicationEnabled_ = false;
  DisableCommunication_();
}

uint16_t DriveSupportWrapper::ReadDLLVersionNumber() {
  if (ReadDLLVersionNumber_ == nullptr) return static_cast<uint16_t>(SPF::kFunctionMissing);
  std::lock_guard<std::recursive_mutex> guard(lock_);
  return static_cast<uint16_t>(MapResult(ReadDLLVersionNumber_()) & 0xFFFF);
}

SPF::ErrorCode DriveSupportWrapper::ReadDriveID(int bus, uint32_t* driveId) { QUENDAL_CALL(ReadDriveID, bus, driveId); }

SPF::ErrorCode DriveSupportWrapper::ReadDriveSerialNumber(int bus, int kind, std::wstring* serial) {
  if (ReadDriveSerialNumber_ == nullptr) return SPF::kFunctionMissing;
  std::lock_guard<std::recursive_mutex> guard(lock_);
  // If the library delivers no text, the caller's string keeps its old content.
  const DriveSupportTextSink sink = [serial](const std::wstring& text) {
    if (serial != nullptr) *serial = text;
  };
  return MapResult(ReadDriveSerialNumber_(bus, kind, sink));
}

SPF::ErrorCode DriveSupportWrapper::ReadDriveInfo(int bus, int kind, QuendalDriveInfoRecord* record) {
  QUENDAL_CALL(ReadDriveInfo, bus, kind, record);
}

SPF::ErrorCode DriveSupportWrapper::ReadDriveStatus(int bus, int kind, QuendalDriveStatusRecord* record) {
  QUENDAL_CALL(ReadDriveStatus, bus, kind, record);
}

SPF::ErrorCode DriveSupportWrapper::UpgradeDriveFirmware(int bus, int kind, const std::wstring& file,
                                                         const std::wstring& version, int flags) {
  QUENDAL_CALL(UpgradeDriveFirmware, bus, kind, file, version, flags);
}

int DriveSupportWrapper::GetProgress() {
  if (GetProgress_ == nullptr) return 0;
  std::lock_guard<std::recursive_mutex> guard(lock_);
  // Progress is a value and not a status, so it bypasses MapResult, which would turn a progress of
  // 8 into 5.
  return GetProgress_();
}

SPF::ErrorCode DriveSupportWrapper::ReadParameterListFromDrive(int bus, int kind, std::vector<int32_t>* first,
                                                               std::vector<int32_t>* second) {
  if (ReadParameterListFromDrive_ == nullptr) return SPF::kFunctionMissing;
  std::lock_guard<std::recursive_mutex> guard(lock_);
  // The vectors are not cleared first, and pairs delivered before an error stay in them. With
  // empty vectors, the pairs (10, 5) and (11, 0) give {10, 11} and {5, 0}, so equal positions
  // belong together.
  const DriveSupportPairSink sink = [first, second](int a, int b) {
    if (first != nullptr) first->push_back(a);
    if (second != nullptr) second->push_back(b);
  };
  return MapResult(ReadParameterListFromDrive_(bus, kind, sink));
}

SPF::ErrorCode DriveSupportWrapper::WriteParameterListToDrive(int bus, const std::vector<int32_t>& numbers,
                                                              const std::vector<int32_t>& values, int kind, int set,
                                                              int flags) {
  QUENDAL_CALL(WriteParameterListToDrive, bus, numbers, values, kind, set, flags);
}

SPF::ErrorCode DriveSupportWrapper::ReadUserParameterFromDrive(int bus, int kind,
                                                               const std::vector<int32_t>& numbers) {
  QUENDAL_CALL(ReadUserParameterFromDrive, bus, kind, numbers);
}

SPF::ErrorCode DriveSupportWrapper::ReadSingleParameterFromDrive(int bus, int part1, int part2, int part3,
                                                                 QuendalValueRecord* record) {
  QUENDAL_CALL(ReadSingleParameterFromDrive, bus, part1, part2, part3, record);
}

SPF::ErrorCode DriveSupportWrapper::WriteSingleParameterToDrive(int bus, int part1, int part2, uint16_t value) {
  if (WriteSingleParameterToDrive_ == nullptr) return SPF::kFunctionMissing;
  std::lock_guard<std::recursive_mutex> guard(lock_);
  const int status = WriteSingleParameterToDrive_(bus, part1, part2, value);
  return status == kLibraryRefused ? SPF::kWriteRejected : MapResult(status);
}

SPF::ErrorCode DriveSupportWrapper::RestoreDefaultParamSet(int bus, int set) {
  QUENDAL_CALL(RestoreDefaultParamSet, bus, set);
}

SPF::ErrorCode DriveSupportWrapper::RunDrive(int bus, int kind) { QUENDAL_CALL(RunDrive, bus, kind); }

SPF::ErrorCode DriveSupportWrapper::StopDrive(int bus, int kind) { QUENDAL_CALL(StopDrive, bus, kind); }

SPF::ErrorCode DriveSupportWrapper::ResetDrive(int bus, int kind) { QUENDAL_CALL(ResetDrive, bus, kind); }

SPF::ErrorCode DriveSupportWrapper::SetDriveSpeedRef(int bus, int kind, int speedRef) {
  QUENDAL_CALL(SetDriveSpeedRef, bus, kind, speedRef);
}

SPF::ErrorCode DriveSupportWrapper::ReadDriveVariables(int bus, int kind, QuendalDriveVariablesRecord* record) {
  QUENDAL_CALL(ReadDriveVariables, bus, kind, record);
}

#undef QUENDAL_CALL

}  // namespace Quendal
