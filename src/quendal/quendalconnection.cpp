/*
 * Opens, identifies, shares and closes the library binding behind one drive address, and passes
 * requests on to it. Open obtains a binding through CreateDriveSupport, Connect then reads the
 * identity and only at its end adds a record to the registry, and Close takes that record out
 * again. Requests go through EnsureConnected first, because Close leaves binding_ empty. Two locks
 * divide the shared state: the registry's mutex guards the records of the whole process,
 * identityLock_ the id, kind and serial number of one connection.
 */
#include "quendal/quendalconnection.h"

#include <algorithm>
#include <mutex>

#include "quendal/quendaleparametertemplates.h"

namespace Quendal {

namespace {

// One open, registered connection: a copy of its address, its owner and the
// binding it shares.
struct PortRecord {
  DevicePort port;
  // Only compared with `this` in Close, never dereferenced; it tells apart two connections
  // registered on the same port.
  const Connection* owner = nullptr;
  std::shared_ptr<DriveSupportWrapper> binding;
};

struct Registry {
  std::mutex lock;
  std::vector<PortRecord> records;
};

Registry& TheRegistry() {
  // Built on first use; C++ runs this initialisation once even when several threads arrive
  // together.
  static Registry registry;
  return registry;
}

}  // namespace

Connection::Connection() : Connection(BindingFactory()) {}

Connection::Connection(BindingFactory factory) : factory_(std::move(factory)) {}

Connection::~Connection() {
  // Close returns early when not connected, so a binding kept from a failed Open is still held
  // after it and goes with the reset below.
  Close();
  // The last owner destroys the binding here, outside the registry lock.
  binding_.reset();
}

void Connection::CreateDriveSupport() {
  Registry& registry = TheRegistry();
  {
    // Held over the search and the copy of the pointer, so a Close on another thread cannot remove
    // the record in between.
    std::lock_guard<std::mutex> guard(registry.lock);
    const wxString& port = GetPort().GetPort();
    for (const PortRecord& record : registry.records) {
      if (record.port.GetPort() == port) {
        binding_ = record.binding;
        return;
      }
    }
    binding_ = factory_ ? factory_() : std::make_shared<DriveSupportWrapper>();
  }
}

int Connection::Bus() const { return static_cast<int>(GetPort().GetBusAddress()); }

SPF::ErrorCode Connection::Open() {
  if (IsConnected()) return SPF::kOk;
  if (!binding_) CreateDriveSupport();
  if (!binding_ || !binding_->HasAllFunctions()) return SPF::kNoDriveSupport;
  // A binding shared through the registry was set up by the connection that made it, so a second
  // drive on the port skips this step and the enabling below.
  if (!binding_->IsInitialised()) {
    const SPF::ErrorCode status =
        binding_->InitializeDriveSupport(GetPort().GetPort().ToStdWstring(), GetPort().IsBluetooth() ? 1 : 0);
    // binding_ stays set on failure: the next Open tries again with the same binding instead of
    // taking another copy of the library.
    if (status != SPF::kOk) return status;
  }
  const SPF::ErrorCode status = binding_->IsCommunicationEnabled() ? SPF::kOk : binding_->EnableCommunication();
  SetConnected(status == SPF::kOk);
  return status;
}

SPF::ErrorCode Connection::Connect() {
  SPF::ErrorCode status = Open();
  if (status != SPF::kOk) return status;
  if (!GetPort().IsSimulator() && GetReadIdentification()) {
    // Open has already marked the connection as connected, so the EnsureConnected inside both
    // reads does not start a nested Connect.
    status = ReadDriveId();
    if (status != SPF::kOk) {
      // After a failed id read CheckResult has normally closed already and this call returns at
      // once. The serial number read makes no such check, so there the Close below does the work.
      Close();
      return status;
    }
    status = ReadDriveSerialNumber();
    if (status != SPF::kOk) {
      Close();
      return status;
    }
  }
  Registry& registry = TheRegistry();
  std::lock_guard<std::mutex> guard(registry.lock);
  // Registered last, so a connection whose identification failed never shows up in the port
  // queries or offers its binding to others.
  registry.records.push_back(PortRecord{GetPort(), this, binding_});
  return SPF::kOk;
}

SPF::ErrorCode Connection::Close() {
  if (!IsConnected()) return SPF::kOk;
  std::shared_ptr<DriveSupportWrapper> released;
  {
    Registry& registry = TheRegistry();
    std::lock_guard<std::mutex> guard(registry.lock);
    auto& records = registry.records;
    // Dropping the record cannot destroy the binding under the lock, since binding_ still holds a
    // reference. With two drives on one port, the first Close leaves the binding alive for the
    // second.
    records.erase(std::remove_if(records.begin(), records.end(),
                                 [this](const PortRecord& record) { return record.owner == this; }),
                  records.end());
    released = std::move(binding_);
  }
  SetConnected(false);
  // `released` ends here: with its last owner the binding disables
  // communication and gives its copy of the library back.
  return SPF::kOk;
}

SPF::ErrorCode Connection::GetProgress() {
  return binding_ ? static_cast<SPF::ErrorCode>(binding_->GetProgress()) : SPF::kOk;
}

bool Connection::CheckResult(SPF::ErrorCode status) {
  // Marked before closing, so the owning thread can report the loss. A failure while not connected
  // returns false above and leaves the mark alone. Callers must not touch binding_ after a true
  // result.
  if (!IsConnected() || status == SPF::kOk) return false;
  SetConnectionChanged(true);
  Close();
  return true;
}

SPF::ErrorCode Connection::ReadDriveId() {
  SPF::ErrorCode status = EnsureConnected();
  if (status != SPF::kOk) return status;
  uint32_t id = 0xFFFFFFFF;
  status = binding_->ReadDriveID(Bus(), &id);
  CheckResult(status);
  if (status == SPF::kOk) {
    // Id and kind change under one lock, as the kind is derived from the id. A failed read leaves
    // the previous pair in place.
    std::lock_guard<std::mutex> guard(identityLock_);
    driveId_ = id;
    driveKind_ = Quendal::GetDriveKind(id);
  }
  return status;
}

SPF::ErrorCode Connection::ReadDriveSerialNumber() {
  const SPF::ErrorCode status = EnsureConnected();
  if (status != SPF::kOk) return status;
  std::wstring serial;
  {
    // The library call works on a copy, so other threads can read the identity while the drive
    // answers. GetDriveKind also takes this non-recursive mutex, so holding it across the call
    // would deadlock.
    std::lock_guard<std::mutex> guard(identityLock_);
    serial = serialNumber_;
  }
  const SPF::ErrorCode result = binding_->ReadDriveSerialNumber(Bus(), GetDriveKind(), &serial);
  std::lock_guard<std::mutex> guard(identityLock_);
  serialNumber_ = serial;
  return result;
}

// The request rule of every other request.
#define QUENDAL_REQUEST(call)                                  \
  const SPF::ErrorCode connected = EnsureConnected();          \
  if (connected != SPF::kOk) return connected;                 \
  return binding_->call

SPF::ErrorCode Connection::ReadDriveInfo(QuendalDriveInfoRecord* record) {
  // The macro declares a local and returns, so it has to be the whole body of the function.
  QUENDAL_REQUEST(ReadDriveInfo(Bus(), GetDriveKind(), record));
}

SPF::ErrorCode Connection::ReadDriveStatus(QuendalDriveStatusRecord* record) {
  QUENDAL_REQUEST(ReadDriveStatus(Bus(), GetDriveKind(), record));
}

SPF::ErrorCode Connection::ReadDriveVariables(QuendalDriveVariablesRecord* record) {
  QUENDAL_REQUEST(ReadDriveVariables(Bus(), GetDriveKind(), record));
}

SPF::ErrorCode Connection::ReadSingleParameter(uint32_t part1, uint32_t part2, uint32_t part3,
                                               QuendalValueRecord* record) {
  QUENDAL_REQUEST(ReadSingleParameterFromDrive(Bus(), static_cast<int>(part1), static_cast<int>(part2),
                                               static_cast<int>(part3), record));
}

SPF::ErrorCode Connection::WriteSingleParameter(uint32_t part1, uint32_t part2, const uint16_t* value) {
  // A null value pointer writes 0 to the drive.
  QUENDAL_REQUEST(WriteSingleParameterToDrive(Bus(), static_cast<int>(part1), static_cast<int>(part2),
                                              value != nullptr ? *value : uint16_t{0}));
}

SPF::ErrorCode Connection::ReadParameterList(std::vector<uint32_t>* values) {
  const SPF::ErrorCode connected = EnsureConnected();
  if (connected != SPF::kOk) return connected;
  std::vector<int32_t> first;
  std::vector<int32_t> second;
  const SPF::ErrorCode status = binding_->ReadParameterListFromDrive(Bus(), GetDriveKind(), &first, &second);
  // Whatever the library delivered is appended, even when the status is a failure; the caller's
  // earlier entries stay.
  if (values != nullptr) {
    for (int32_t value : second) values->push_back(static_cast<uint32_t>(value));
  }
  return status;
}

SPF::ErrorCode Connection::SetSpeedReference(int value) {
  QUENDAL_REQUEST(SetDriveSpeedRef(Bus(), GetDriveKind(), value));
}

SPF::ErrorCode Connection::RestoreDefaultParamSet(int set) { QUENDAL_REQUEST(RestoreDefaultParamSet(Bus(), set)); }

SPF::ErrorCode Connection::RunOrStop(bool run) {
  const SPF::ErrorCode connected = EnsureConnected();
  if (connected != SPF::kOk) return connected;
  // The macro puts binding_-> in front of a single call, so this choice between two calls is
  // written out.
  return run ? binding_->RunDrive(Bus(), GetDriveKind()) : binding_->StopDrive(Bus(), GetDriveKind());
}

SPF::ErrorCode Connection::ResetDrive() { QUENDAL_REQUEST(ResetDrive(Bus(), GetDriveKind())); }

#undef QUENDAL_REQUEST

uint32_t Connection::GetDriveId() const {
  std::lock_guard<std::mutex> guard(identityLock_);
  return driveId_;
}

int Connection::GetDriveKind() const {
  std::lock_guard<std::mutex> guard(identityLock_);
  return driveKind_;
}

wxString Connection::GetSerialNumberText() const {
  std::lock_guard<std::mutex> guard(identityLock_);
  return wxString(serialNumber_);
}

bool Connection::IsDriverAvailable() { return DriveSupportWrapper::CountFreeInstances() != 0; }

std::vector<uint32_t> Connection::GetBusAddressesOfPort(const wxString& port) {
  Registry& registry = TheRegistry();
  std::lock_guard<std::mutex> guard(registry.lock);
  std::vector<uint32_t> addresses;
  for (const PortRecord& record : registry.records) {
    if (record.port.GetPort() == port) addresses.push_back(static_cast<uint32_t>(record.port.GetBusAddress()));
  }
  return addresses;
}

std::vector<wxString> Connection::GetRegisteredPortNames() {
  Registry& registry = TheRegistry();
  std::lock_guard<std::mutex> guard(registry.lock);
  std::vector<wxString> names;
  for (const PortRecord& record : registry.records) {
    // A linear search instead of a set keeps the order of first registration: ports A, B, A give
    // A, B.
    if (std::find(names.begin(), names.end(), record.port.GetPort()) == names.end()) {
      names.push_back(record.port.GetPort());
    }
  }
  return names;
}

}  // namespace Quendal
