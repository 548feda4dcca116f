/*
 * Connects one object to one loaded copy of the protocol library and passes calls through to it.
 * The constructors take a copy from an instance set and look up each function by name; the
 * destructor gives the copy back. Every call tests its own function pointer, so an object without
 * a copy can still be called and answers with an error code.
 */
#include "link/spf/spfqz.h"

#include <wx/filename.h>

#include "platform/files.h"
#include "platform/library.h"

namespace SPF {

namespace {

// The missing-function code narrowed to the byte that the operations return, so callers handle it
// like a status from the library.
constexpr uint8_t kMissing = static_cast<uint8_t>(kFunctionMissing);

}  // namespace

const char SPF_QZ::kLibraryFileName[] = "Spf_QZ.so";

SPF_QZ::SPF_QZ() { Bind(&Instances()); }

SPF_QZ::SPF_QZ(qvx::DllInstanceSet* instances) { Bind(instances); }

SPF_QZ::~SPF_QZ() {
  // A module is held only if instances_ was set first, so the pointer needs no test here. The set
  // must still exist at this point.
  if (module_ != nullptr) instances_->Unload(module_);
}

qvx::DllInstanceSet& SPF_QZ::Instances() {
  // Made once, by the first thread to get here (a function-local static is
  // initialised exactly once, also when threads race for it).
  static qvx::DllInstanceSet instances(
      wxFileName(wxString(qv::platform::ProgramFolder().c_str(), *wxConvFileName), kLibraryFileName));
  return instances;
}

// Tells only the state at this moment: another thread can take the last copy before an SPF_QZ is
// made. HasLibrary on the finished object gives the certain answer.
bool SPF_QZ::IsLibraryAvailable() { return Instances().CountFree() > 0; }

// Either early return leaves the function pointers null, which is the state the operations answer
// with kMissing. The set is stored before loading because the destructor unloads through it.
void SPF_QZ::Bind(qvx::DllInstanceSet* instances) {
  instances_ = instances;
  if (instances_ == nullptr) return;
  module_ = instances_->LoadNext();
  if (module_ == nullptr) return;
  // Each name is resolved on its own, so a copy that lacks one function still offers the others.
  // The type given must match the signature of the named function, as the calls below go straight
  // through it.
  setComPort_ = qvx::ResolveFunction<SpfSetCOMPortFn>(module_, "SetCOMPort");
  setComPortEx_ = qvx::ResolveFunction<SpfSetCOMPortExFn>(module_, "SetCOMPortEx");
  setTcpPort_ = qvx::ResolveFunction<SpfSetTCPPortFn>(module_, "SetTCPPort");
  setTcpPortEx_ = qvx::ResolveFunction<SpfSetTCPPortExFn>(module_, "SetTCPPortEx");
  setContrDataFormat_ = qvx::ResolveFunction<SpfSetContrDataFormatFn>(module_, "SetContrDataFormat");
  setBusAdr_ = qvx::ResolveFunction<SpfSetBusAdrFn>(module_, "SetBusAdr");
  online_ = qvx::ResolveFunction<SpfOnlineFn>(module_, "Online");
  offline_ = qvx::ResolveFunction<SpfOfflineFn>(module_, "Offline");
  login_ = qvx::ResolveFunction<SpfLoginFn>(module_, "Login");
  rdTable_ = qvx::ResolveFunction<SpfRdTableFn>(module_, "RD_Table");
  wrTable_ = qvx::ResolveFunction<SpfWrTableFn>(module_, "WR_Table");
  rdPage_ = qvx::ResolveFunction<SpfRdPageFn>(module_, "RD_Page");
  wrPage_ = qvx::ResolveFunction<SpfWrPageFn>(module_, "WR_Page");
  wrRdTable_ = qvx::ResolveFunction<SpfWrRdTableFn>(module_, "WR_RD_Table");
}

uint8_t SPF_QZ::SetCOMPort(int port, int baudRate) { return setComPort_ ? setComPort_(port, baudRate) : kMissing; }

uint8_t SPF_QZ::SetCOMPortEx(int port, int baudRate, int answerTimeoutMs) {
  return setComPortEx_ ? setComPortEx_(port, baudRate, answerTimeoutMs) : kMissing;
}

uint8_t SPF_QZ::SetTCPPort(int port, const char* address) {
  return setTcpPort_ ? setTcpPort_(port, address) : kMissing;
}

uint8_t SPF_QZ::SetTCPPortEx(int port, const char* address, int answerTimeoutMs) {
  return setTcpPortEx_ ? setTcpPortEx_(port, address, answerTimeoutMs) : kMissing;
}

uint8_t SPF_QZ::SetContrDataFormat(int format) {
  return setContrDataFormat_ ? setContrDataFormat_(format) : kMissing;
}

uint8_t SPF_QZ::SetBusAdr(int length, const uint8_t* address) {
  return setBusAdr_ ? setBusAdr_(length, address) : kMissing;
}

uint8_t SPF_QZ::Online() { return online_ ? online_() : kMissing; }

// Has no status to return, so a missing function goes unnoticed by the caller. The destructor does
// not call this; it only unloads.
void SPF_QZ::Offline() {
  if (offline_) offline_();
}

uint8_t SPF_QZ::Login(const char* loginText) { return login_ ? login_(loginText) : kMissing; }

// When the function is missing, length and data stay untouched, so the status has to be checked
// before they are used. The same holds for RD_Page and WR_RD_Table.
uint8_t SPF_QZ::RD_Table(uint16_t table, uint8_t* length, uint8_t* data) {
  return rdTable_ ? rdTable_(table, length, data) : kMissing;
}

uint8_t SPF_QZ::WR_Table(uint16_t table, uint8_t length, const uint8_t* data) {
  return wrTable_ ? wrTable_(table, length, data) : kMissing;
}

uint8_t SPF_QZ::RD_Page(uint8_t page, uint32_t address, uint8_t length, uint8_t* data) {
  return rdPage_ ? rdPage_(page, address, length, data) : kMissing;
}

uint8_t SPF_QZ::WR_Page(uint8_t page, uint32_t address, uint8_t length, const uint8_t* data) {
  return wrPage_ ? wrPage_(page, address, length, data) : kMissing;
}

// Here length and data are both writable, unlike in WR_Table; the direction is passed on
// unchecked.
uint8_t SPF_QZ::WR_RD_Table(uint16_t table, uint8_t direction, uint8_t* length, uint8_t* data) {
  return wrRdTable_ ? wrRdTable_(table, direction, length, data) : kMissing;
}

}  // namespace SPF
