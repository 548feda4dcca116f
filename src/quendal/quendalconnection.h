#pragma once
// Quendal::Connection: the connection to one drive of the second family,
// through the drive-support library. It opens the drive's port through a
// binding of the library, identifies the drive (id, kind, serial number) and
// offers one request per library function; a request that finds the
// connection closed connects again first.
//
// Several drives can share one port (one bus, different bus addresses). A
// process-wide registry of open connections lets every connection whose
// port text equals that of a registered one share its binding, that is one
// loaded copy of the library, and tells the connection dialog which ports
// and bus addresses are in use. The records hold the binding themselves, so
// a connection that takes a binding from the registry never gets one that
// is being released: bindings are released under the registry lock and
// destroyed (a library call) after it.
//
// A connection is used by the thread that owns it; the static queries from
// any thread.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <wx/string.h>

#include "drivesupport/drivesupport.h"
#include "link/connection.h"
#include "quendal/quendaldrivesupport.h"

namespace Quendal {

class Connection : public ::Connection {
 public:
  // Makes a binding for a port no registered connection uses.
  using BindingFactory = std::function<std::shared_ptr<DriveSupportWrapper>()>;

  // Bindings from the process-wide set of library copies.
  Connection();
  // Tests: bindings from the factory.
  explicit Connection(BindingFactory factory);
  // Closes; the binding goes with its last owner.
  ~Connection() override;

  // Binding (created or shared), initialisation once per binding,
  // communication enabled once: 0 or the library's status; 4208 without a
  // usable copy of the library (none free, or one lacking a function).
  SPF::ErrorCode Open() override;
  // Open; then, unless the address is the simulator's or the identification
  // is switched off, the drive id and the serial number (a failure closes
  // again); then registers the connection. 0 or the failing status.
  SPF::ErrorCode Connect() override;
  // Releases the binding, removes the registration; 0. Nothing when closed.
  SPF::ErrorCode Close() override;
  // The library's progress value; 0 without a binding.
  SPF::ErrorCode GetProgress() override;

  // A failure while connected closes the connection and marks it changed;
  // true then.
  bool CheckResult(SPF::ErrorCode status);

  // Requests: each connects first when closed (its status when that fails),
  // then calls the library with the address's bus address (1 when it gives
  // none) and the drive kind. Only the drive-id read closes on failure.
  SPF::ErrorCode ReadDriveId();
  SPF::ErrorCode ReadDriveSerialNumber();
  SPF::ErrorCode ReadDriveInfo(QuendalDriveInfoRecord* record);
  SPF::ErrorCode ReadDriveStatus(QuendalDriveStatusRecord* record);
  SPF::ErrorCode ReadDriveVariables(QuendalDriveVariablesRecord* record);
  SPF::ErrorCode ReadSingleParameter(uint32_t part1, uint32_t part2, uint32_t part3, QuendalValueRecord* record);
  SPF::ErrorCode WriteSingleParameter(uint32_t part1, uint32_t part2, const uint16_t* value);
  // The second value of every pair the drive reports, appended in order.
  SPF::ErrorCode ReadParameterList(std::vector<uint32_t>* values);
  SPF::ErrorCode SetSpeedReference(int value);
  SPF::ErrorCode RestoreDefaultParamSet(int set);
  SPF::ErrorCode RunOrStop(bool run);
  SPF::ErrorCode ResetDrive();

  // Thread-safe copies: the identification is rewritten by every connect.
  uint32_t GetDriveId() const;
  int GetDriveKind() const;
  wxString GetSerialNumberText() const;
  // The binding held (tests); empty before the first open.
  std::shared_ptr<DriveSupportWrapper> GetDriveSupport() const { return binding_; }

  // A copy of the library is free: a second-family thread can be made.
  static bool IsDriverAvailable();
  // The bus addresses registered on the port (exact text), in order of
  // registration, duplicates kept.
  static std::vector<uint32_t> GetBusAddressesOfPort(const wxString& port);
  // The distinct registered port texts, in order of first registration.
  static std::vector<wxString> GetRegisteredPortNames();

 private:
  // The binding of a registered connection on the same port text, else a
  // new one (under the registry lock).
  void CreateDriveSupport();
  int Bus() const;

  BindingFactory factory_;
  std::shared_ptr<DriveSupportWrapper> binding_;
  mutable std::mutex identityLock_;  // guards the three below
  uint32_t driveId_ = 0xFFFFFFFF;
  int driveKind_ = 0;
  std::wstring serialNumber_;
};

}  // namespace Quendal
