#pragma once
// A small drive model: login text, tables as byte blocks, memory page areas
// (optionally of CRC-protected 62-byte records). Stands in until the drive
// model built from the description tables exists.

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "drivemodel.h"

namespace driveemu {

class MinimalModel : public DriveModel {
 public:
  explicit MinimalModel(std::string loginText) : login_(std::move(loginText)) {}

  void SetLoginText(std::string text) { login_ = std::move(text); }
  // Table `table` holds these bytes (at most 250; more are cut).
  void SetTable(uint16_t table, std::vector<uint8_t> bytes);
  // Memory of `page` from `address`. With `records` the area is a row of
  // 62-byte records (60 bytes and their CRC-16/ARC, little-endian): a write
  // must be whole records at record boundaries with a matching CRC. An area
  // added later wins over earlier ones where they overlap.
  virtual void AddPageArea(uint8_t page, uint32_t address, std::vector<uint8_t> bytes, bool records = false);
  // Only these bus addresses (and 0, the point-to-point link) answer.
  void LimitBusAddresses(std::set<uint8_t> addresses) { busAddresses_ = std::move(addresses); }
  // The folder where the drive's TFTP server stores the firmware images it
  // receives (the Ethernet update checks their digests there).
  void SetTftpFolder(std::string folder) { tftpFolder_ = std::move(folder); }
  const std::string& GetTftpFolder() const { return tftpFolder_; }

  // Content that lets a connect run through: identification tables 2 and 89,
  // complete feature flags (table 230) and the Bluetooth PIN record.
  void AddDefaultContent();

  bool AnswersBusAddress(uint8_t busAddress) override;
  uint8_t Login(const Request& request, std::string_view text) override;
  uint8_t ReadTable(const Request& request, Answer& answer) override;
  uint8_t WriteTable(const Request& request) override;
  uint8_t TableRequest(const Request& request, Answer& answer) override;
  uint8_t ReadPage(const Request& request, Answer& answer) override;
  uint8_t WritePage(const Request& request) override;

 protected:
  // The bytes of a table, or null.
  const std::vector<uint8_t>* FindTable(uint16_t table) const;
  // The bytes of `size` from `address` in one area of `page`, or null.
  uint8_t* FindPageBytes(uint16_t page, uint32_t address, size_t size);

 private:
  struct PageArea {
    uint8_t page;
    uint32_t address;
    std::vector<uint8_t> bytes;
    bool records;
  };
  // The area holding the whole range, or null.
  PageArea* FindArea(uint16_t page, uint32_t address, size_t size);

  std::string login_;
  std::map<uint16_t, std::vector<uint8_t>> tables_;
  std::vector<PageArea> areas_;
  std::optional<std::set<uint8_t>> busAddresses_;
  std::string tftpFolder_;
};

}  // namespace driveemu
