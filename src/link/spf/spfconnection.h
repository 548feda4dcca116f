#pragma once
// SPF::Connection: the connection to one drive of the main family over the
// SPF protocol library. It opens the port, goes online, logs in, reads the
// drive's identification, and carries every request through one rule:
//   1. connect when not connected (EnsureConnected; a change is kept for the
//      communication thread to report);
//   2. switch the bus address when the selected slot's address is not the
//      current one (SetBusAdr with one byte, then Online);
//   3. call the library;
//   4. on status 40 (login required) log in again and, when that succeeds,
//      make the same call once more;
//   5. on status 3, 4 or 7 (offline, send failed, no answer) close the
//      connection and mark it changed.
// Besides the request primitives it holds the request catalogue (records,
// values by group, commands, oscilloscope transfers; spfrequests.cpp) and the
// device memory pages (lookup table, pulse map, Bluetooth PIN record,
// PROFINET name; spfpages.cpp).
//
// Everything a drive answers is outside input: lengths, counts and offsets of
// answers are checked, and a short answer is refused with a status (4200 and
// the others named below) before anything is copied.
//
// A connection and its library copy are used by one thread only (the
// communication thread); no lock is taken for a request. What it learnt of
// the drive (its identification, feature flags and the like) is the one
// part other threads read, at any time: that is kept under a lock of its own.

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <string>

#include "link/connection.h"
#include "link/spf/spfdriveidentity.h"
#include "link/spf/spfqz.h"
#include "link/spf/spfvaluedata.h"
#include "linktypes/spfdatatypes.h"

namespace SPF {

// Device memory images moved by the page requests.
constexpr size_t kLutHeaderSize = 32;
constexpr size_t kLutDataSize = 2312;
constexpr size_t kPulseMapSize = 2228;
constexpr size_t kProfinetNameSize = 256;
using LutHeader = std::array<uint8_t, kLutHeaderSize>;
using LutData = std::array<uint8_t, kLutDataSize>;
using PulsMapData = std::array<uint8_t, kPulseMapSize>;
// An 8-bit text (ISO 8859-1), zero-terminated.
using ProfinetName = std::array<char, kProfinetNameSize>;
using Md5Digest = std::array<uint8_t, 16>;
using StimulationBlock24 = std::array<uint8_t, 24>;
using StimulationBlock12 = std::array<uint8_t, 12>;

// The PROFINET name used when the drive holds no usable one.
extern const char kDefaultProfinetName[];  // "trabek-zelmor"

class Connection : public ::Connection {
 public:
  // Makes the library binding on an Open() that finds none, or one made for
  // the other kind of address (real drive or simulator) (the default: a copy of the protocol library; for a simulator
  // address the simulated drive, SPF_QZ_Simulation, which takes no copy and
  // paces its reads through the wait function).
  using LibraryFactory = std::function<std::unique_ptr<SPF_QZ>(const DevicePort& port)>;
  // Waits `ms` milliseconds; false when a stop of the owning thread was
  // requested (it may then return early). Connecting stops there.
  using WaitFunction = std::function<bool(uint32_t ms)>;
  using LossFunction = std::function<void()>;

  // Field sizes.
  static constexpr size_t kLoginSize = 64;       // text and its terminating zero
  static constexpr size_t kDeviceNameSize = 16;  // plus a terminating zero

  Connection();
  explicit Connection(LibraryFactory factory);
  // Closes the connection, then destroys the library binding (which frees
  // its library copy).
  ~Connection() override;

  // --- Connection ---------------------------------------------------------------

  // Port, bus-address reset, online; 0 at once when connected. The status of
  // the first failing step (2 for a port that cannot be opened).
  ErrorCode Open() override;
  // Open, log-in and (unless switched off) the identification: tables 2 and
  // 89, the feature flags, table 179, the device name, and the presence sets
  // or the capability block; what an earlier connect learnt is forgotten
  // first. A failure after Open closes the connection
  // again. Leaves the changed flag as it found it (EnsureConnected sets it).
  ErrorCode Connect() override;
  // Offline when connected; always 0.
  ErrorCode Close() override;
  ErrorCode GetProgress() override { return kOk; }

  // Logs in with the connection's login text; the library's status.
  ErrorCode Login();
  // The login text becomes the configured default again (GetDefaultLoginText).
  void SetDefaultLogin();
  // Replaces the waits of connecting (Bluetooth 2000 ms, feature-flag retries
  // 750 ms, table 179 repeat 2000 ms); the default sleeps and never stops.
  void SetWaitFunction(WaitFunction wait);
  // Called the moment a request finds the link lost, before the request
  // returns (not while connecting: a failed connect reports itself). Its
  // owner drops there what it had queued for the lost link, so that what
  // is queued once the failed request has returned, an answer to its
  // reply, stays.
  void SetLossFunction(LossFunction lost) { lost_ = std::move(lost); }

  // --- Request primitives (the request rule above) -------------------------------

  // RD_Table: the length byte presets the bytes wanted (0: all); the answer
  // replaces the data and its size the length byte.
  ErrorCode ReadTable(uint16_t table, Buffer& buffer);
  // WR_Table of the buffer's length and data.
  ErrorCode WriteTable(uint16_t table, const Buffer& buffer);
  // WR_RD_Table direction 1 (read) and 0 (write): the buffer holds the
  // request bytes, the answer replaces them.
  ErrorCode ReadTableRequest(uint16_t table, Buffer& buffer);
  ErrorCode WriteTableRequest(uint16_t table, Buffer& buffer);
  // RD_Page of as many bytes as the length byte says; WR_Page of the buffer.
  ErrorCode ReadPage(uint8_t page, uint32_t address, Buffer& buffer);
  ErrorCode WritePage(uint8_t page, uint32_t address, const Buffer& buffer);

  // Selects bus-address slot 0 or 1 for the following requests (another
  // value counts as 1).
  void SetBusAddressSlot(int slot);
  int GetBusAddressSlot() const { return slot_; }
  // The bus address last set in the library (0: none) and the slots'
  // addresses (1 and 2 for board type 2, else 0: no bus addressing).
  uint8_t GetCurrentBusAddress() const { return currentAddress_; }
  uint8_t GetSlotAddress(int slot) const { return slotAddresses_[slot == 0 ? 0 : 1]; }

  // --- Identification -----------------------------------------------------------

  // Table 230 (the flags cleared first), up to 6 reads 750 ms apart, until
  // bits 0 and 1 of byte 0 are set; 6 for an answer that is not 64 bytes. Derives the flags from the
  // firmware version and board type when bit 0 of byte 0 stays clear.
  ErrorCode ReadFeatureFlags();
  void DeriveFeatureFlags();
  // The first byte of table 179 (repeated once after 2000 ms on board type 4
  // when it is 6).
  ErrorCode ReadTable179();
  // Tables 199 (sets A, B) and 200 (sets C, D), 50 bytes each; a set whose
  // table fails becomes full.
  ErrorCode ReadPresenceSets();
  // Table 232: a 32-bit word and 200 flags (full when the read fails).
  ErrorCode ReadDriveTypFlags();

  // What connecting read. The communication thread writes it, forgets it
  // when the link is lost and reads it again when a request reconnects, all
  // without the other threads knowing: each of these takes a copy under the
  // lock of the drive's data, so a reader sees a field as it was before or
  // after a change, never half of it.
  Identification2 GetIdentification2() const;
  Identification89 GetIdentification89() const;
  uint8_t GetBoardType() const;
  // BcdVersionToInt of the first word of identification 89.
  uint32_t GetFirmwareVersion() const;
  FeatureFlags GetFeatureFlags() const;
  // Bit `bit` (0-7) of feature byte `byte` (0-63); false outside.
  bool HasFeature(size_t byte, unsigned bit) const;
  uint32_t GetTable179Value() const;
  // The system's reason (an errno value) why the last TCP open failed; 0
  // when it did not fail or the library gave none. Read from any thread.
  int GetOpenSystemError() const { return openSystemError_.load(std::memory_order_acquire); }
  // The TCP port the library connects to (the protocol's port, unless the
  // environment variable QV_SPF_TCP_PORT names another).
  static int GetTcpPort();
  PresenceSets GetPresenceSets() const;
  uint32_t GetDriveTypWord() const;
  PresenceSet GetDriveTypFlags() const;
  // The device name (8-bit text; empty until read).
  std::string GetDeviceName() const;
  // The fields above that tell one drive from another, as they were at one
  // moment (a connect's reply carries them).
  DriveIdentity GetDriveIdentity() const;

  // The library binding (null before the first Open).
  SPF_QZ* GetLibrary() { return library_.get(); }

  // --- Parameter and operator-panel records (tables 9 and 90) --------------------

  // Table 9, read request {3: index low, index high, 5}: 60 bytes; on failure
  // the record is all zero.
  ErrorCode ReadParameterRecord(uint16_t index, ParameterRecord& record);
  // Mode 2 sends the record as it is; any other mode reads the drive's record
  // of the same index first (4206 when it is another) and lays the caller's
  // value fields over it, in mode 1 also the read and write levels and, for
  // parameters whose texts travel with the value, names and limits. Sent as
  // {61: record, level}. The record becomes what was sent, or the record the
  // drive answered when its answer is a whole record. On a simulator address
  // the mode is always 2.
  ErrorCode WriteParameterRecord(ParameterRecord& record, uint8_t level, uint32_t mode);
  // The default name of parameter `index` becomes `name` (8-bit text, at most
  // 16 bytes; 4200 for null or longer), written with access level 5. The
  // record becomes what was written (or the drive's answer, as above).
  ErrorCode WriteParameterName(uint16_t index, const char* name, ParameterRecord& record);
  // Table 90, read request {3: index low, index high, 5}: 60 bytes; on
  // failure the record is empty and status 1 becomes 4203.
  ErrorCode ReadParameterRecord90(uint16_t index, ParameterRecord& record);
  // CheckParameterIndex first (no request for 31, 32, above 1023), then
  // ReadParameterRecord90 and CheckRecord of the answer.
  ErrorCode ReadMmiRecord(uint16_t index, ParameterRecord& record);
  // Mode 2 sends the record, mode 1 lays only the caller's read level over
  // the drive's record; other modes give 49. CheckRecord must pass; sent as
  // {60: record}. The record becomes what was sent (or the drive's answer).
  // On a simulator address the mode is always 2.
  ErrorCode WriteMmiRecord(ParameterRecord& record, uint32_t mode);
  // The default name (for index 35 also the user name) becomes `name`, as
  // WriteParameterName.
  ErrorCode WriteMmiName(uint16_t index, const char* name, ParameterRecord& record);

  // --- Values by group -------------------------------------------------------------
  // Each fills the data area of `value` (the part its result layout covers,
  // zero where the answer is shorter), sets the record kind where the answer
  // has several lengths and the reported id where it is a whole group's;
  // id and status otherwise stay the caller's.

  // 4 bytes as a 32-bit value (tables of groups 1, 7, 36).
  ErrorCode ReadTableU32(uint16_t table, ValueData& value);
  // 4 bytes as a float, stored as a double (groups 6, 34).
  ErrorCode ReadTableFloat(uint16_t table, ValueData& value);
  // 1 byte (group 20).
  ErrorCode ReadTableByte(uint16_t table, ValueData& value);
  // Table 66: 16 bytes kind 1, 24 or more kind 2 (24 bytes); else 4200. Id 0x30000.
  ErrorCode ReadInputRecord(ValueData& value);
  // Table 85: 24 bytes kind 1, 28 or more kind 2 (28 bytes); else 4200. Id 0x40000.
  ErrorCode ReadOperatingDataRecord(ValueData& value);
  // Table 2, 32 bytes. Id 0x50000.
  ErrorCode ReadEolDataRecord(ValueData& value);
  // Table 187 (4 bytes), or table 114 whose non-zero bytes 0-3 set bits 0-3.
  // Id 0x80000.
  ErrorCode ReadOutputRecord(bool fromTable187, ValueData& value);
  // Table 115: 12 bytes kind 1, 16 kind 2, 24 or more kind 3 (24 bytes); else
  // 4200. Id 0x90000.
  ErrorCode ReadAnalogInfoRecord(ValueData& value);
  // Table 84, 12 bytes. Id 0xA0000.
  ErrorCode ReadVoltageRecord(ValueData& value);
  // Table 116, read request {1: index}: 16 words (64 bytes); words 12-15 from
  // the answer only with feature byte 2 bit 3 (else 0.0, 0.0, 0.0 and 1).
  ErrorCode ReadOperatingPoint(uint8_t index, ValueData& value);
  // Table 89, 40 bytes, kind 1. Id 0xC0000.
  ErrorCode ReadVersionRecord(ValueData& value);
  // Page 1 from 0x01007300 and 0x01007340, 64 bytes each: 64 16-bit counts.
  ErrorCode ReadCounters(ValueData& value);
  // Table 188, 4 bytes. Id 0x150000.
  ErrorCode ReadStoRecord(ValueData& value);
  // Slot 1; table 40 with the length preset to 12; the bytes received.
  ErrorCode ReadTable40(ValueData& value);
  // Page 1, 0x01000180, 8 bytes: "XX:XX:XX:XX:XX:XX" of bytes 0-5 (8-bit
  // text); "FF:FF:FF:FF:FF:FF" when the read fails.
  ErrorCode ReadMacAddress(ValueData& value);
  // Ids 0x1E000A, 0x1E001E, 0x1E0032, 0x1E0046: tables 204, 205, 206, 242 into
  // offsets 0, 36, 92, 148 of a 208-byte result; any other id 8.
  ErrorCode ReadStatisticsRecord(uint32_t id, ValueData& value);
  // Table 203 with the length preset to 124; the bytes received.
  ErrorCode ReadTable203(ValueData& value);
  // Slot 1; table 42; the bytes received.
  ErrorCode ReadTable42(ValueData& value);

  // --- Commands and settings -------------------------------------------------------

  // Table 3 {1: b}; after success 0xC0 and 0x80 (reboot) close the connection.
  ErrorCode SendCommandByte(uint8_t commandByte);
  ErrorCode SendErrorAck();                         // table 133 {1: 1}
  ErrorCode DeleteErrorHistory(uint8_t mode);       // 1: table 83 {4: 10}; else table 196 {1: 1}
  ErrorCode ResetEthernetIpParameters();            // table 211 {1: 1}
  ErrorCode StartSelfCommissioning();               // table 121 request {1: 170, 171 or 172}
  ErrorCode StopSelfCommissioning();                // table 83 request {4: 12}
  ErrorCode ContinueSelfCommissioning();            // table 83 request {4: 13}
  ErrorCode AckMultipumpErrors();                   // table 83 request {4: 14}
  ErrorCode InitSimulation();                       // table 224 request {1: 0xAA}
  ErrorCode ResetSimulation();                      // table 224 request {1: 0xAB}
  ErrorCode SendTftpStatus(uint8_t status);         // table 225 request {1: status}
  ErrorCode SendTftpMd5Checksum(const Md5Digest& digest);  // table 227 request {16: digest}
  ErrorCode SendSetpoint(float percent);            // table 108 {4: float}
  // Table 186 {4: 1118 + source when on, 0 when off}.
  ErrorCode SendRemoteOnOff(uint8_t source, bool on);
  ErrorCode WriteTableU32(uint16_t table, uint32_t value);  // {4: value}
  // Table 154 {24}, table 155 {12}, then table 153 request {4: word}.
  ErrorCode WriteIOStimulation(uint32_t word, const StimulationBlock24& block24, const StimulationBlock12& block12);
  // Page 128 write of the buffer; with verify the same bytes are read back
  // and a difference gives 9.
  ErrorCode WriteFlashRecord(uint32_t address, const Buffer& data, bool verify);

  // --- Oscilloscopes ---------------------------------------------------------------

  // The request padded with zeros to 8 bytes; table 1 write request, the
  // answer stays in the buffer.
  ErrorCode StartPcOscilloscope(Buffer& buffer);
  // Table 1 read request with length 0.
  ErrorCode ReadPcOscilloscope(Buffer& buffer);
  // Table 80 on board type 2, else 197: write request, and read request with
  // length 0.
  ErrorCode WriteInternalScope(Buffer& buffer);
  ErrorCode ReadInternalScope(Buffer& buffer);
  // Page 64 at the address, as many bytes as the length byte says.
  ErrorCode ReadScopePage(uint32_t address, Buffer& buffer);

  // --- Device memory pages --------------------------------------------------------

  // Page 1, 0x0100B000, 32 bytes; all zero on failure. A header whose word at
  // 8 is 64 or more is absent: word 0 becomes 0 and the name "NoLUT".
  ErrorCode ReadLutHeader(LutHeader& header);
  // One part of the 2312-byte image from 0x0100B020 by index: 81 and 82 the
  // two leading floats, 0, 10, ... 70 a 32-byte row (other indexes up to 78
  // read the row without copying it), 100 and 400 the two 1024-byte blocks;
  // any other index 1. A failed read zeroes the whole image; a block read
  // stops at the first failed block and gives its status.
  ErrorCode ReadLutData(uint32_t index, LutData& data);
  // Header and image (2344 bytes from 0x0100B000) to page 0 in blocks of 64
  // bytes and a last one of 40.
  ErrorCode WriteLut(const LutData& data, const LutHeader& header);
  // 34 blocks of 64 bytes and one of 52 from page 1, 0x0100A740; reading
  // stops at the first failed block and gives its status (the map keeps the
  // blocks read so far), so no block is taken for drive data unread.
  ErrorCode ReadPulseMap(PulsMapData& map);
  ErrorCode WritePulseMap(const PulsMapData& map);
  // The 62-byte record of page 0, 0x01003180; 41 when its CRC does not match.
  ErrorCode ReadBluetoothRecord(PageRecord& record);
  // Its 60-byte record; 4206 when it is not of type 190.
  ErrorCode ReadBluetoothPinRecord(ParameterRecord& record);
  // Replaces only the value field of the drive's record by that of `record`,
  // with a new CRC; `record` becomes the record as written. Nothing is written
  // when the drive's record fails its checks. The PIN is a secret: never log
  // the record.
  ErrorCode WriteBluetoothPin(ParameterRecord& record);
  // The name from its labels, else the alternative record, else the default.
  ErrorCode ReadProfinetName(ProfinetName& name);
  ErrorCode ReadAlternativeProfinetName(ProfinetName& name);
  // `name` (8-bit text) split at "." into up to four labels, each cut to its
  // area (63, 55, 56, 63 bytes); an empty first label resets the name first.
  ErrorCode WriteProfinetName(const char* name);
  ErrorCode ResetProfinetName();

 private:
  // The request rule around one library call (`call` gives its status).
  ErrorCode Request(const std::function<uint8_t(SPF_QZ&)>& call);
  // Step 2 of the rule.
  ErrorCode SelectBusAddress();
  // Step 5 of the rule for a status; true when the connection was closed.
  bool ApplyConnectionLoss(ErrorCode status);
  // Connect's steps after Open.
  ErrorCode ConnectSteps();
  // Empties everything the identification reads learn about a drive.
  void ForgetDrive();
  // Runs `change` under the lock of the drive's data.
  template <typename Change>
  void ChangeDrive(Change change) {
    const std::lock_guard<std::mutex> lock(driveMutex_);
    change();
  }
  // A field of the drive's data, copied under its lock.
  template <typename Field>
  Field CopyOfDrive(const Field& field) const {
    const std::lock_guard<std::mutex> lock(driveMutex_);
    return field;
  }
  // Waits through the wait function; false when a stop was requested.
  bool Wait(uint32_t ms);
  // The status to return when a step left the connection closed: the one
  // that closed it, else kOffline.
  ErrorCode LostStatus() const;

  // Helpers of the catalogue.
  ErrorCode ReadRecord(uint16_t table, uint16_t index, ParameterRecord& record);
  ErrorCode WriteRecord(uint16_t table, ParameterRecord& record, const uint8_t* trailer, size_t trailerSize);
  ErrorCode RenamedRecord(uint16_t table, uint16_t index, const char* name, ParameterRecord& record);
  ErrorCode ReadFixed(uint16_t table, size_t size, ValueData& value);
  struct LengthKind {
    size_t length;
    uint16_t kind;
  };
  ErrorCode ReadVariableRecord(uint16_t table, uint32_t id, std::initializer_list<LengthKind> kinds,
                               ValueData& value);
  ErrorCode ReadReceived(uint16_t table, uint8_t preset, size_t limit, size_t offset, ValueData& value);
  ErrorCode SendBytes(uint16_t table, bool request, const void* bytes, size_t size);
  ErrorCode ReadPageBytes(uint8_t page, uint32_t address, size_t size, uint8_t* out);
  ErrorCode WritePageBytes(uint8_t page, uint32_t address, const uint8_t* bytes, size_t size);
  uint16_t InternalScopeTable() const;

  LibraryFactory factory_;
  WaitFunction wait_;
  LossFunction lost_;
  std::array<char, kLoginSize> login_{};
  std::array<char, kLoginSize> loginSent_{};
  std::unique_ptr<SPF_QZ> library_;
  bool librarySimulated_ = false;  // the binding was made for a simulator address
  // The drive's data: written only on the communication thread, and there
  // under this lock; read by the getters above under it.
  mutable std::mutex driveMutex_;
  std::array<char, kDeviceNameSize + 1> deviceName_{};
  Identification2 identification2_;
  Identification89 identification89_;
  uint32_t table179_ = 0;
  PresenceSets presence_;
  uint32_t driveTypWord_ = 0;
  PresenceSet driveTypFlags_;
  FeatureFlags features_{};
  int slot_ = 0;
  uint8_t currentAddress_ = 0;
  std::array<uint8_t, 2> slotAddresses_{};
  // While connecting, requests never connect by themselves (a loss during
  // connecting ends the connect instead of starting another one).
  bool connecting_ = false;
  bool stopRequested_ = false;
  ErrorCode lostStatus_ = kOk;
  std::atomic<int> openSystemError_{0};
};

}  // namespace SPF
