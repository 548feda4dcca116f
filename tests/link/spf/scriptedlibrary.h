#pragma once
// A protocol-library binding that answers from memory instead of a drive:
// tables, parameter and operator-panel records, page memory, and statuses
// scripted per function for the next calls. Every call is logged, so tests
// can check what was sent and in which order.

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "link/spf/spfconnection.h"

namespace spftest {

using Bytes = std::vector<uint8_t>;

class ScriptedLibrary : public SPF::SPF_QZ {
 public:
  ScriptedLibrary() : SPF_QZ(nullptr) {}

  // The next call of `function` ("RD_Table", "Login", "Online", ...) answers
  // `status` without doing anything; several queue up in order.
  void FailNext(const std::string& function, uint8_t status) { script_[function].push_back(status); }

  // The answer of RD_Table (and of a read request) of a table.
  std::map<uint16_t, Bytes> tables;
  // Records of tables 9 and 90 by index; an index without one answers the
  // empty record.
  std::map<uint16_t, SPF::ParameterRecord> parameters;
  std::map<uint16_t, SPF::ParameterRecord> mmi;
  // Page memory: (page << 32 | address) -> byte. Reads of bytes not here fail
  // with 30.
  std::map<uint64_t, uint8_t> memory;
  void SetMemory(uint8_t page, uint32_t address, const Bytes& bytes);
  Bytes GetMemory(uint8_t page, uint32_t address, size_t size) const;
  // Answers of write requests: by default the request itself.
  std::map<uint16_t, Bytes> requestAnswers;
  // Claims more bytes than a transfer unit in the next table answer.
  bool oversizedNext = false;

  // Called with the text of every call as it arrives (before it is answered).
  std::function<void(const std::string& call)> onCall;

  // What arrived.
  std::vector<std::string> calls;
  std::map<uint16_t, std::vector<Bytes>> tableWrites;    // WR_Table and write requests
  std::vector<std::pair<uint32_t, Bytes>> pageWrites;    // (address, bytes), any page
  std::string lastLogin;
  bool online = false;
  // The calls whose text is `prefix` or begins with it and a blank.
  size_t Count(const std::string& prefix) const;

  uint8_t SetCOMPort(int port, int baudRate) override;
  uint8_t SetTCPPort(int port, const char* address) override;
  uint8_t SetBusAdr(int length, const uint8_t* address) override;
  uint8_t Online() override;
  void Offline() override;
  uint8_t Login(const char* loginText) override;
  uint8_t RD_Table(uint16_t table, uint8_t* length, uint8_t* data) override;
  uint8_t WR_Table(uint16_t table, uint8_t length, const uint8_t* data) override;
  uint8_t RD_Page(uint8_t page, uint32_t address, uint8_t length, uint8_t* data) override;
  uint8_t WR_Page(uint8_t page, uint32_t address, uint8_t length, const uint8_t* data) override;
  uint8_t WR_RD_Table(uint16_t table, uint8_t direction, uint8_t* length, uint8_t* data) override;

 private:
  // The scripted status of the call (logged), or -1 to answer normally.
  int Scripted(const std::string& function, const std::string& logText);
  uint8_t Answer(const Bytes& bytes, uint8_t* length, uint8_t* data);

  std::map<std::string, std::deque<uint8_t>> script_;
};

// A record of index `index` with a name, limits and value (unit "Hz").
SPF::ParameterRecord MakeRecord(uint16_t index, const char* name, float lo, float hi, float value);

// A library factory for a connection: makes the library up front (so that a
// test can fill it through `*library`) and hands it over on the first Open.
SPF::Connection::LibraryFactory ScriptedFactory(ScriptedLibrary** library);

// A connection whose library is a ScriptedLibrary, made at once so that a test
// can fill it before connecting; waits are recorded instead of slept.
struct ScriptedConnection {
  ScriptedConnection();
  // SetPortAndConnect with the address text.
  SPF::ErrorCode Connect(const char* address = "serial.spf:COM3");

  ScriptedLibrary* library = nullptr;  // owned by the connection
  std::vector<uint32_t> waits;
  bool stopAtWait = false;             // the wait function reports a stop
  SPF::Connection connection;
};

// Identification tables 2 and 89 of a drive of this board type and firmware
// version (BCD word, major in the high byte), feature flags (table 230) when
// given, and the device name in MMI record 31.
void AddDrive(ScriptedLibrary& library, uint8_t boardType, uint16_t firmware, const Bytes& features);

}  // namespace spftest
