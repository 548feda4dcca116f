/*
 * Drives one link through a protocol library binding, from opening the port and logging in to
 * table and page transfers. Connect runs Open, Login and the identification reads in that order,
 * because each later read is chosen by the board type, firmware version or feature flags found
 * before it. Those reads use the same Request path as ordinary transfers, which reconnects when
 * needed, selects the bus address, repeats a call after a new log-in and closes a lost link. The
 * connecting_ flag keeps that path from starting a connect inside a connect. What is learnt of the
 * drive is built in locals and stored under driveMutex_, so other threads can read it while
 * transfers run without a lock.
 */
#include "link/spf/spfconnection.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include "link/spf/spflogin.h"
#include "link/simulator/spfqzsimulation.h"
#include "linktypes/spfparameterids.h"
#include "platform/clock.h"
#include "qv/text/unicode.h"

namespace SPF {

namespace {

// The only TCP port the drives serve.
constexpr int kTcpPort = 80;
constexpr int kDefaultBaudRate = 38400;
constexpr uint32_t kBluetoothSettleMs = 2000;
constexpr uint32_t kFeatureRetryMs = 750;
// Six reads have five waits of 750 ms between them, so a drive whose flags stay incomplete delays
// the connect by about 3.75 seconds plus the reads themselves.
constexpr int kFeatureReads = 6;
constexpr uint32_t kTable179RepeatMs = 2000;
// 25 bytes of 8 bits give the 200 items of one set. Tables 199 and 200 carry two sets each, 50
// bytes, and table 232 carries one set behind a 4-byte word.
constexpr size_t kPresenceBytes = 25;

constexpr uint16_t kTableIdentification = 2;
constexpr uint16_t kTableVersions = 89;
constexpr uint16_t kTableFeatures = 230;
constexpr uint16_t kTable179 = 179;
constexpr uint16_t kTablePresenceAB = 199;
constexpr uint16_t kTablePresenceCD = 200;
constexpr uint16_t kTableDriveTyp = 232;
constexpr uint16_t kDeviceNameIndex = 31;

// Only these three statuses close the connection. Any other failure, such as a refused table, is
// handed to the caller and leaves the link up.
bool IsConnectionLoss(ErrorCode status) { return status == kOffline || status == kSendFailed || status == kNoAnswer; }

// The simulator address is answered by the simulated drive, which takes no
// copy of the protocol library; its reads wait through `wait`.
std::unique_ptr<SPF_QZ> DefaultLibrary(const DevicePort& port, SPF_QZ_Simulation::WaitFunction wait) {
  if (port.IsSimulator()) return std::make_unique<SPF_QZ_Simulation>(std::move(wait));
  return std::make_unique<SPF_QZ>();
}

bool PlainSleep(uint32_t ms) {
  qv::platform::SleepMilliseconds(ms);
  return true;
}

// Bit b of byte i of the answer is item 8i + b of the set.
void FillSet(const uint8_t* bytes, size_t count, PresenceSet& set) {
  // Bits are only ever added, so the set must be empty on entry. For example, a byte 2 of 0x05 has
  // bits 0 and 2 set and yields items 16 and 18.
  for (size_t i = 0; i < count; ++i) {
    for (unsigned b = 0; b < 8; ++b) {
      if (bytes[i] & (1u << b)) set.set(8 * i + b);
    }
  }
}

// Cuts the text to N - 1 characters and zeroes the rest of the field, so the result is always
// terminated and no tail of a longer earlier text remains. A login field of 64 keeps at most 63
// characters.
template <size_t N>
void CopyText(std::array<char, N>& field, const std::string& text) {
  const size_t n = std::min(text.size(), N - 1);
  std::memcpy(field.data(), text.data(), n);
  std::fill(field.begin() + static_cast<std::ptrdiff_t>(n), field.end(), '\0');
}

}  // namespace

Connection::Connection() : Connection(LibraryFactory()) {}

// An empty factory selects the default binding. Its lambda holds this, which stays valid because
// the mutex member makes the connection impossible to copy or move.
Connection::Connection(LibraryFactory factory)
    : factory_(std::move(factory)), wait_(PlainSleep) {
  if (!factory_) {
    // The library lives inside this connection, so it may wait through the
    // connection's current wait function.
    factory_ = [this](const DevicePort& port) {
      return DefaultLibrary(port, [this](uint32_t ms) { return wait_(ms); });
    };
  }
  SetDefaultLogin();
}

// Close must come before the binding is destroyed, since going offline is a call into the library.
Connection::~Connection() {
  Close();
  library_.reset();
  login_.fill('\0');
  loginSent_.fill('\0');
}

void Connection::SetDefaultLogin() { CopyText(login_, GetDefaultLoginText()); }

// An empty function falls back to the plain sleep, so wait_ can be called without a check.
void Connection::SetWaitFunction(WaitFunction wait) { wait_ = wait ? std::move(wait) : WaitFunction(PlainSleep); }

// Remembers the stop in stopRequested_, because ReadFeatureFlags does not pass it on in its
// status. ConnectSteps looks at the flag afterwards, and the next Connect clears it.
bool Connection::Wait(uint32_t ms) {
  const bool goOn = wait_(ms);
  if (!goOn) stopRequested_ = true;
  return goOn;
}

// --- Opening and connecting ---------------------------------------------------------

ErrorCode Connection::Open() {
  if (IsConnected()) return kOk;
  const DevicePort& port = GetPort();
  // The binding follows the address of every open: a connection reused for
  // the simulator address (or back) must not keep the other kind.
  if (!library_ || librarySimulated_ != port.IsSimulator()) {
    library_.reset();  // frees its library copy before another is taken
    library_ = factory_(port);
    librarySimulated_ = port.IsSimulator();
  }
  // A factory that yields nothing fails this open only; the next Open finds library_ null and asks
  // the factory again.
  if (!library_) return kFunctionMissing;
  ErrorCode status;
  if (port.IsTcp() && !port.IsSimulator()) {
    const std::string address = qv::ToLatin1(port.GetOptions().ToStdWstring());
    // Cleared first so that a value left by some earlier call is not reported as the reason. errno
    // is kept only for kPortNotAvailable; any other result stores 0.
    errno = 0;
    status = library_->SetTCPPort(kTcpPort, address.c_str());
    openSystemError_.store(status == kPortNotAvailable ? errno : 0, std::memory_order_release);
  } else {
    status = library_->SetCOMPort(port.GetComPortNumber(), port.GetBaudRate(kDefaultBaudRate));
  }
  if (status != kOk) return status;
  // A count of 0 means no bus addressing. The current address and both slots go to 0 together, so
  // SelectBusAddress finds them equal and makes no call until ConnectSteps recognises board type
  // RS.
  const uint8_t zero[2] = {0, 0};
  status = library_->SetBusAdr(0, zero);
  currentAddress_ = 0;
  slotAddresses_ = {0, 0};
  if (status == kOk) status = library_->Online();
  SetConnected(status == kOk);
  // A loss from the previous session must not be returned by LostStatus for this one.
  lostStatus_ = kOk;
  return status;
}

// The whole text must be a number from 1 to 65535, otherwise the default holds: "8080" gives 8080,
// while "8080x", "0" and "70000" give 80.
int Connection::GetTcpPort() {
  const char* text = std::getenv("QV_SPF_TCP_PORT");
  if (text == nullptr || text[0] == '\0') return kTcpPort;
  char* end = nullptr;
  errno = 0;
  const long value = std::strtol(text, &end, 10);
  return errno == 0 && *end == '\0' && value >= 1 && value <= 65535 ? static_cast<int>(value) : kTcpPort;
}

ErrorCode Connection::Connect() {
  // Losing the link during the steps sets the changed flag through ApplyConnectionLoss. The value
  // saved here is put back at the end, so that this method leaves no mark of its own.
  const bool changed = IsConnectionChanged();
  connecting_ = true;
  stopRequested_ = false;
  ErrorCode status = ConnectSteps();
  if (status == kOk && !IsConnected()) status = LostStatus();
  // Also reached when Open itself failed; Close then makes no Offline call because the connection
  // was never marked connected.
  if (status != kOk) Close();
  connecting_ = false;
  SetConnectionChanged(changed);
  return status;
}

ErrorCode Connection::ConnectSteps() {
  ErrorCode status = Open();
  if (status != kOk) return status;
  // The pause comes before the first exchange, the log-in. A stop during it ends the connect as
  // offline.
  if (GetPort().IsBluetooth() && !Wait(kBluetoothSettleMs)) return kOffline;
  status = Login();
  if (status != kOk) return status;
  if (GetPort().IsSimulator() || !GetReadIdentification()) return kOk;

  // Nothing learnt from a drive connected before carries over to this one.
  ForgetDrive();
  Buffer buffer;
  status = ReadTable(kTableIdentification, buffer);
  Identification2 identification2;
  if (status == kOk) status = identification2.Assign(buffer);
  if (status != kOk) return status;
  // The answer is read and checked in a local first, so the lock is held for the assignment only
  // and a refused answer never reaches the getters. Code run by ChangeDrive must not call those
  // getters: the mutex is not recursive.
  ChangeDrive([&] { identification2_ = identification2; });
  // From here on slot 0 means address 1 and slot 1 address 2. The current address is still 0, so
  // the very next read, table 89, makes SelectBusAddress switch the bus first.
  if (identification2.GetBoardType() == kBoardRS) slotAddresses_ = {1, 2};

  // The length byte left by the last answer would otherwise preset how many bytes of the next
  // table are wanted.
  buffer.Clear();
  status = ReadTable(kTableVersions, buffer);
  Identification89 identification89;
  if (status == kOk) status = identification89.Assign(buffer);
  if (status != kOk) return status;
  ChangeDrive([&] { identification89_ = identification89; });

  // Its status does not decide the connect; a lost link does.
  ReadFeatureFlags();
  if (stopRequested_) return kOffline;
  if (!IsConnected()) return LostStatus();

  if (HasFeature(0, 2)) {
    status = ReadTable179();
    // Tested before the status, so a stop during the repeat wait is told apart from a failed read.
    // Unlike the feature flags, a failure of table 179 does fail the connect.
    if (stopRequested_) return kOffline;
    if (status != kOk) return status;
  }

  ParameterRecord record;
  // A drive without a usable name record still connects; the name then stays empty from
  // ForgetDrive. A link lost in this read is caught by the check that follows.
  if (ReadParameterRecord90(kDeviceNameIndex, record) == kOk && record.IsValid()) {
    ChangeDrive([&] {
      std::memcpy(deviceName_.data(), record.Bytes() + ParameterRecord::kTextOffset, kDeviceNameSize);
      // The record's text may fill all 16 bytes without a terminator, so the field has a 17th byte
      // for it.
      deviceName_[kDeviceNameSize] = '\0';
    });
  }
  if (!IsConnected()) return LostStatus();

  // Table 232 takes precedence over the presence sets when both features are set. The statuses are
  // dropped because a failed read leaves full sets behind; only a lost link still fails the
  // connect.
  if (HasFeature(5, 2)) {
    ReadDriveTypFlags();
  } else if (HasFeature(2, 2)) {
    ReadPresenceSets();
  }
  return IsConnected() ? kOk : LostStatus();
}

void Connection::ForgetDrive() {
  // All fields are emptied under one lock, so GetDriveIdentity cannot return a mix of forgotten
  // and remembered values.
  ChangeDrive([this] {
    identification2_ = Identification2();
    identification89_ = Identification89();
    features_.fill(0);
    table179_ = 0;
    deviceName_.fill('\0');
    for (PresenceSet& set : presence_) set.reset();
    driveTypWord_ = 0;
    driveTypFlags_.reset();
  });
}

ErrorCode Connection::LostStatus() const { return lostStatus_ != kOk ? lostStatus_ : kOffline; }

ErrorCode Connection::Close() {
  // The binding is kept for the next Open, and the status of Offline is ignored. Repeated calls do
  // nothing more.
  if (IsConnected() && library_) library_->Offline();
  SetConnected(false);
  return kOk;
}

// The library works on a copy with a forced terminator, so login_ keeps its text for later
// log-ins. The call bypasses Request, so it neither reconnects nor closes a lost link itself.
ErrorCode Connection::Login() {
  loginSent_ = login_;
  loginSent_.back() = '\0';
  if (!library_) return kFunctionMissing;
  return library_->Login(loginSent_.data());
}

// --- The request rule ------------------------------------------------------------------

void Connection::SetBusAddressSlot(int slot) { slot_ = slot == 0 ? 0 : 1; }

// The connected test makes a loss count once. The status is stored before Close for LostStatus to
// return, and the loss function runs last, when the connection is already closed.
bool Connection::ApplyConnectionLoss(ErrorCode status) {
  if (!IsConnected() || !IsConnectionLoss(status)) return false;
  SetConnectionChanged(true);
  lostStatus_ = status;
  Close();
  if (!connecting_ && lost_) lost_();
  return true;
}

ErrorCode Connection::SelectBusAddress() {
  const uint8_t address = slotAddresses_[slot_];
  // Without bus addressing both sides are 0 and nothing is sent. On board type RS, going from slot
  // 0 to slot 1 compares 2 with 1 and switches.
  if (address == currentAddress_) return kOk;
  ErrorCode status = kOk;
  if (!IsConnected()) {
    const bool changed = IsConnectionChanged();
    status = EnsureConnected();
    if (changed) SetConnectionChanged(true);
    if (status != kOk) return status;
  }
  status = library_->SetBusAdr(1, &address);
  currentAddress_ = address;
  if (status == kOk) status = library_->Online();
  ApplyConnectionLoss(status);
  return status;
}

// The callable can run twice, the second time after a new log-in, so it must be repeatable.
ErrorCode Connection::Request(const std::function<uint8_t(SPF_QZ&)>& call) {
  if (!IsConnected()) {
    // While connecting a lost link ends the connect; it never starts another.
    if (connecting_) return LostStatus();
    // A loss not yet reported stays marked, also when reconnecting fails.
    const bool changed = IsConnectionChanged();
    const ErrorCode status = EnsureConnected();
    if (changed) SetConnectionChanged(true);
    if (status != kOk) return status;
  }
  ErrorCode status = SelectBusAddress();
  if (status != kOk) return status;
  status = call(*library_);
  // There is one repeat, not a loop. If the log-in fails, the caller gets kLoginRequired from the
  // first call.
  if (IsConnected() && status == kLoginRequired && Login() == kOk) status = call(*library_);
  ApplyConnectionLoss(status);
  return status;
}

namespace {
// An answer whose length byte claims more than a transfer unit is malformed:
// refused, and nothing of it is used.
ErrorCode CheckReceived(ErrorCode status, const Buffer& buffer) {
  return status == kOk && buffer.GetLength() > Buffer::kDataSize ? kDataSizeError : status;
}
}  // namespace

ErrorCode Connection::ReadTable(uint16_t table, Buffer& buffer) {
  return CheckReceived(
      Request([&](SPF_QZ& lib) { return lib.RD_Table(table, buffer.LengthByte(), buffer.Data()); }), buffer);
}

ErrorCode Connection::WriteTable(uint16_t table, const Buffer& buffer) {
  return Request([&](SPF_QZ& lib) { return lib.WR_Table(table, buffer.GetLength(), buffer.Data()); });
}

ErrorCode Connection::ReadTableRequest(uint16_t table, Buffer& buffer) {
  return CheckReceived(
      Request([&](SPF_QZ& lib) { return lib.WR_RD_Table(table, 1, buffer.LengthByte(), buffer.Data()); }), buffer);
}

ErrorCode Connection::WriteTableRequest(uint16_t table, Buffer& buffer) {
  return CheckReceived(
      Request([&](SPF_QZ& lib) { return lib.WR_RD_Table(table, 0, buffer.LengthByte(), buffer.Data()); }), buffer);
}

// The library gets the length itself, not the length byte that ReadTable hands over for the
// answer's size. The caller must therefore set the count beforehand, and there is no received
// length for CheckReceived to test.
ErrorCode Connection::ReadPage(uint8_t page, uint32_t address, Buffer& buffer) {
  return Request([&](SPF_QZ& lib) { return lib.RD_Page(page, address, buffer.GetLength(), buffer.Data()); });
}

ErrorCode Connection::WritePage(uint8_t page, uint32_t address, const Buffer& buffer) {
  return Request([&](SPF_QZ& lib) { return lib.WR_Page(page, address, buffer.GetLength(), buffer.Data()); });
}

// --- Identification ----------------------------------------------------------------------

Identification2 Connection::GetIdentification2() const { return CopyOfDrive(identification2_); }

Identification89 Connection::GetIdentification89() const { return CopyOfDrive(identification89_); }

uint8_t Connection::GetBoardType() const { return GetIdentification2().GetBoardType(); }

uint32_t Connection::GetFirmwareVersion() const { return FirmwareVersionOf(GetIdentification89()); }

FeatureFlags Connection::GetFeatureFlags() const { return CopyOfDrive(features_); }

bool Connection::HasFeature(size_t byte, unsigned bit) const {
  const std::lock_guard<std::mutex> lock(driveMutex_);
  return byte < features_.size() && bit < 8 && (features_[byte] & (1u << bit)) != 0;
}

uint32_t Connection::GetTable179Value() const { return CopyOfDrive(table179_); }

PresenceSets Connection::GetPresenceSets() const { return CopyOfDrive(presence_); }

uint32_t Connection::GetDriveTypWord() const { return CopyOfDrive(driveTypWord_); }

PresenceSet Connection::GetDriveTypFlags() const { return CopyOfDrive(driveTypFlags_); }

// The copy lives until the string has been built from it, and its last byte is zero, so the
// conversion stops inside the field.
std::string Connection::GetDeviceName() const { return CopyOfDrive(deviceName_).data(); }

DriveIdentity Connection::GetDriveIdentity() const {
  // One lock spans all five copies. Calling the single getters in turn could mix two drives if a
  // reconnect fell between them.
  const std::lock_guard<std::mutex> lock(driveMutex_);
  return DriveIdentity{identification2_, identification89_, features_, table179_, presence_};
}

ErrorCode Connection::ReadFeatureFlags() {
  // Flags of an earlier read never stand in for a failed one.
  ChangeDrive([this] { features_.fill(0); });
  FeatureFlags flags{};
  ErrorCode status = kOk;
  for (int attempt = 0; attempt < kFeatureReads; ++attempt) {
    if (attempt > 0 && !Wait(kFeatureRetryMs)) break;
    Buffer buffer;
    status = ReadTable(kTableFeatures, buffer);
    if (status != kOk) break;
    if (buffer.GetLength() != kFeatureFlagsSize) {
      status = kInvalidDataLength;
      break;
    }
    buffer.CopyOut(flags.data(), kFeatureFlagsSize);
    // Bit 0 alone keeps the loop reading, for example 0x01 is read again and 0x03 ends it. If a
    // later read fails, the flags of the earlier one are still stored below, together with the
    // failing status.
    if ((flags[0] & 0x03) == 0x03) break;
  }
  // Complete flags (their read succeeded), or flags the drive marked valid.
  if (flags[0] & 0x01) {
    ChangeDrive([&] { features_ = flags; });
    return status;
  }
  // Reached when bit 0 never came, also after a failed read or a lost link. The result is then kOk
  // all the same, so a caller has to check IsConnected for itself.
  DeriveFeatureFlags();
  return kOk;
}

// Needs identifications 2 and 89 to be read before. Bits 0 and 1 of byte 0 are never set here. For
// example, board R with version 3.70 gets 0x3C in byte 0 and 0x30 in bytes 3 and 5, and zero
// elsewhere.
void Connection::DeriveFeatureFlags() {
  const uint32_t v = GetFirmwareVersion();
  const uint8_t board = GetBoardType();
  const bool a = board == kBoardR || board == kBoardR255;
  const bool b = board == kBoardRS || board == kBoardRSR || board == kBoardRSS;
  const bool rs = board == kBoardRS;
  const bool rsrOrRss = board == kBoardRSR || board == kBoardRSS;
  // A version that is not BCD (0xFFFFFFFF) passes every "from" test.
  auto from = [v](uint32_t major, uint32_t minor) { return v >= MakeVersion(major, minor); };
  // The unreadable version 0xFFFFFFFF is odd, so although it passes the "from" tests it does not
  // get bit 6 of byte 0 on the boards of group a.
  const bool evenMinor = (v & 1u) == 0;

  FeatureFlags flags{};
  auto set = [&flags](size_t byte, unsigned bit, bool on) {
    if (on) flags[byte] = static_cast<uint8_t>(flags[byte] | (1u << bit));
  };
  set(0, 2, (a && from(3, 5)) || b);
  set(0, 3, (a && from(3, 67)) || b);
  set(0, 4, a && from(3, 67));
  set(0, 5, (a && from(3, 70)) || b);
  set(0, 6, (a && from(3, 86) && evenMinor) || b);
  set(0, 7, (a && from(3, 86)) || b);

  set(1, 0, (a && from(3, 88)) || b);
  set(1, 1, (a && from(3, 90)) || b);
  set(1, 2, (a && from(3, 90)) || b);
  set(1, 3, b && from(1, 10));
  set(1, 4, b && from(1, 20));
  for (unsigned bit = 5; bit <= 7; ++bit) set(1, bit, b && from(1, 30));

  set(2, 0, rs && from(1, 10));
  set(2, 1, (rs && from(1, 30)) || (rsrOrRss && from(1, 40)));
  // Bit 2 makes ConnectSteps read the presence sets on these boards, unless version 1.40 or later
  // also sets bit 2 of byte 5, which selects table 232 instead.
  for (unsigned bit = 2; bit <= 5; ++bit) set(2, bit, b);
  set(2, 6, b && from(1, 30));
  set(2, 7, b && from(1, 20));

  set(3, 0, rs);
  set(3, 1, b && from(1, 30));
  set(3, 2, b && from(1, 10));
  set(3, 3, b && from(1, 30));
  set(3, 4, true);
  set(3, 5, true);
  set(3, 6, rs && from(1, 30));
  set(3, 7, b);

  set(4, 0, b && from(1, 10));
  set(4, 1, b && v <= MakeVersion(1, 20));
  set(4, 2, b && from(1, 10));
  set(4, 3, b && from(1, 20));
  set(4, 4, b && from(1, 20));
  set(4, 5, b && v == MakeVersion(1, 31));
  set(4, 6, b && from(1, 40));
  set(4, 7, b && from(1, 40));

  set(5, 1, b && from(1, 50));
  set(5, 2, b && from(1, 40));
  set(5, 3, b && from(1, 20));
  set(5, 4, (a && from(3, 70)) || b);
  set(5, 5, (a && from(3, 70)) || b);
  set(5, 6, b);
  set(5, 7, rs && from(1, 23));

  set(6, 0, b && from(1, 20));
  ChangeDrive([&] { features_ = flags; });
}

ErrorCode Connection::ReadTable179() {
  Buffer buffer;
  ErrorCode status = ReadTable(kTable179, buffer);
  uint8_t value = 0;
  if (status == kOk) status = buffer.CopyOut(&value, 1);
  if (status != kOk) return status;
  ChangeDrive([&] { table179_ = value; });
  // The first value is stored before the wait, so 6 stays readable meanwhile and also if the
  // repeat fails. The second answer is taken as it is, even if it is 6 again.
  if (GetBoardType() == kBoardRSS && value == 6) {
    if (!Wait(kTable179RepeatMs)) return kOffline;
    buffer.Clear();
    status = ReadTable(kTable179, buffer);
    if (status == kOk) status = buffer.CopyOut(&value, 1);
    if (status != kOk) return status;
    ChangeDrive([&] { table179_ = value; });
  }
  return kOk;
}

ErrorCode Connection::ReadPresenceSets() {
  PresenceSets sets;
  ChangeDrive([&] { presence_ = sets; });
  uint8_t bytes[2 * kPresenceBytes];
  Buffer buffer;
  ErrorCode status = ReadTable(kTablePresenceAB, buffer);
  if (status == kOk) status = buffer.CopyOut(bytes, sizeof bytes);
  // When the first table fails, the second is not tried and all four sets become full. When only
  // the second fails, A and B keep what was read and C and D become full.
  if (status != kOk) {
    for (PresenceSet& set : sets) set.set();
    ChangeDrive([&] { presence_ = sets; });
    return status;
  }
  FillSet(bytes, kPresenceBytes, sets[0]);
  FillSet(bytes + kPresenceBytes, kPresenceBytes, sets[1]);

  buffer.Clear();
  status = ReadTable(kTablePresenceCD, buffer);
  if (status == kOk) status = buffer.CopyOut(bytes, sizeof bytes);
  if (status != kOk) {
    sets[2].set();
    sets[3].set();
  } else {
    FillSet(bytes, kPresenceBytes, sets[2]);
    FillSet(bytes + kPresenceBytes, kPresenceBytes, sets[3]);
  }
  ChangeDrive([&] { presence_ = sets; });
  return status;
}

ErrorCode Connection::ReadDriveTypFlags() {
  ChangeDrive([this] {
    driveTypFlags_.reset();
    driveTypWord_ = 0;
  });
  // 29 bytes: the word in bytes 0 to 3, low byte first, then the 25 flag bytes. Bytes 01 02 00 00
  // give the word 0x201.
  uint8_t bytes[4 + kPresenceBytes];
  Buffer buffer;
  ErrorCode status = ReadTable(kTableDriveTyp, buffer);
  if (status == kOk) status = buffer.CopyOut(bytes, sizeof bytes);
  PresenceSet flags;
  if (status != kOk) {
    // Full flags with a word of 0 mark a failed read; the word was cleared at the start and is not
    // touched here.
    flags.set();
    ChangeDrive([&] { driveTypFlags_ = flags; });
    return status;
  }
  FillSet(bytes + 4, kPresenceBytes, flags);
  ChangeDrive([&] {
    driveTypWord_ = GetLE32(bytes);
    driveTypFlags_ = flags;
  });
  return kOk;
}

}  // namespace SPF
