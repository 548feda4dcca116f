#pragma once
// The demonstration drive (docs/demo-drive.md) as a drive of the main family
// answers: its parameter records (table 9) and operator-panel records (table
// 90), read and written with the drive's checks; identification, feature
// flags and values from its data file; the commands the program sends; the
// PC-side and device-side oscilloscope requests; and its memory: MAC address,
// Bluetooth PIN record, error counters, PROFINET name, lookup table, pulse
// map (pages 0 and 1 are the write and the read view of the same memory),
// oscilloscope samples (page 64) and flash (page 128); and its serial boot
// loader (docs/firmware-image.md): reset into it, programming start, flash
// records, return to normal operation with the flashed image's version.

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "internalscoperecorder.h"
#include "link/simulator/zelmorselfcommissioningmodel.h"
#include "minimalmodel.h"

namespace driveemu {

class DemoDriveModel : public MinimalModel {
 public:
  static constexpr size_t kRecordSize = 60;
  static constexpr uint16_t kRecordCount = 1024;
  using Record = std::array<uint8_t, kRecordSize>;

  // The drive without data: its memory and the tables the data file leaves
  // out (179, 199, 200, 232).
  explicit DemoDriveModel(std::string loginText);

  // Reads a data file of the format of docs/demo-drive.md; its tables and
  // records replace what is there. False with "line N: reason" when a line
  // cannot be read (the lines before it are kept).
  bool Load(const std::string& path, std::string* error);

  // The stored record of an index (null when the drive has none).
  const Record* ParameterRecord(uint16_t index) const;
  const Record* MmiRecord(uint16_t index) const;

  // The boot loader listens at this rate.
  static constexpr int kBootBaudRate = 115200;

  void AddPageArea(uint8_t page, uint32_t address, std::vector<uint8_t> bytes, bool records = false) override;
  uint8_t ReadTable(const Request& request, Answer& answer) override;
  uint8_t WriteTable(const Request& request) override;
  uint8_t TableRequest(const Request& request, Answer& answer) override;
  uint8_t ReadPage(const Request& request, Answer& answer) override;
  uint8_t WritePage(const Request& request) override;
  int LineBaudRate(int configured) const override { return bootLoader_ ? kBootBaudRate : configured; }
  uint32_t Restarts() const override { return restarts_; }

  bool InBootLoader() const { return bootLoader_; }

  // The drive's own oscilloscope (docs/internal-scope.md).
  InternalScopeRecorder& InternalScope() { return internalScope_; }

  // The drive's motor identification (docs/demo-drive.md): its settings,
  // release input and state. Its values replace the tables it holds; the
  // parameters it identifies are written into their records.
  ZelmorSelfCommissioningModel& SelfCommissioning() { return selfCom_; }
  // Actual value 0x6004a (table 74): not 0.0 while the motor turns.
  void SetMotorValue(float value);

 private:
  // A command byte (table 3) in normal operation or in the boot loader.
  uint8_t Command(uint8_t command);
  // Back from the boot loader: the version block of the image becomes the
  // firmware version of table 89.
  void LeaveBootLoader();
  bool LoadLine(const std::vector<std::string>& fields, std::string* error);
  uint8_t ReadRecord(const std::array<std::optional<Record>, kRecordCount>& records, const Request& request,
                     Answer& answer);
  uint8_t WriteParameter(const Request& request, Answer& answer);
  uint8_t WriteMmi(const Request& request, Answer& answer);
  uint8_t ScopeRequest(const Request& request, Answer& answer);
  uint8_t InternalScopeRequest(const Request& request, Answer& answer);
  // The first four bytes of a table (0 when it has fewer).
  uint32_t TableWord(uint16_t table) const;
  void ClearErrorCounters();
  // The Ethernet update's transfer status (table 225): 1 main image and 3
  // PLC image written, checked against the digest of table 227, which sets
  // the update status of table 226; 8 acknowledges the announced restart.
  void TftpTransferStatus(uint8_t status);
  // Under remote control from the PC the drive runs at the setpoint: the
  // output frequency (table 73) is its share of 50 Hz; else it stands.
  void FollowPcControl();
  // The tables the motor identification holds take its values now.
  void SyncSelfCommissioning(uint16_t table);

  std::array<std::optional<Record>, kRecordCount> parameters_;
  std::array<std::optional<Record>, kRecordCount> mmi_;
  std::map<uint8_t, std::vector<uint8_t>> operatingPoints_;
  std::vector<uint8_t> scopeChannels_;
  InternalScopeRecorder internalScope_;
  std::map<uint32_t, uint8_t> flash_;  // written flash bytes; the rest reads erased (0xFF)
  float setpoint_ = 0.0f;  // percent of the top frequency
  uint32_t remote_ = 0;     // the last remote on/off word
  bool bootLoader_ = false;
  bool programming_ = false;  // the boot loader took the programming start
  uint32_t restarts_ = 0;
  std::array<uint8_t, 16> tftpDigest_{};
  // Drive-state reads still answered "initialising" after a restart.
  int restartStateReads_ = 0;
  ZelmorSelfCommissioningModel selfCom_;
};

}  // namespace driveemu
