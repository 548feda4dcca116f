/*
 * Answers a connection's protocol calls from maps that a test fills beforehand. A call that
 * returns a status goes through Scripted, which logs its text, runs the hook and takes a queued
 * status; a queued status ends the call before it touches tables, memory or write records.
 * Otherwise the call reads the maps or records what was written, and table answers share Answer
 * for the copy and the length. ScriptedConnection ties such a library to a connection, so that a
 * test reaches both before connecting.
 */
#include "scriptedlibrary.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>

namespace spftest {

namespace {

std::string Hex(const uint8_t* data, size_t size) {
  std::string text;
  char byte[4];
  for (size_t i = 0; i < size; ++i) {
    std::snprintf(byte, sizeof byte, i ? " %02x" : "%02x", data[i]);
    text += byte;
  }
  return text;
}

// The page is widened before the shift, so it lands above the 32 address bits: page 1, address
// 0x01000180 gives 0x101000180.
uint64_t Key(uint8_t page, uint32_t address) { return uint64_t{page} << 32 | address; }

}  // namespace

SPF::Connection::LibraryFactory ScriptedFactory(ScriptedLibrary** library) {
  // The shared holder keeps the lambda copyable, which a captured unique_ptr would not. The first
  // call moves the library out, so a second call returns null.
  auto holder = std::make_shared<std::unique_ptr<ScriptedLibrary>>(std::make_unique<ScriptedLibrary>());
  *library = holder->get();
  return [holder](const DevicePort&) -> std::unique_ptr<SPF::SPF_QZ> { return std::move(*holder); };
}

void ScriptedLibrary::SetMemory(uint8_t page, uint32_t address, const Bytes& bytes) {
  // The cast wraps an address past 0xFFFFFFFF to 0 within the same page; without it the carry
  // would reach the page bits of the key.
  for (size_t i = 0; i < bytes.size(); ++i) memory[Key(page, static_cast<uint32_t>(address + i))] = bytes[i];
}

Bytes ScriptedLibrary::GetMemory(uint8_t page, uint32_t address, size_t size) const {
  Bytes bytes;
  for (size_t i = 0; i < size; ++i) {
    const auto it = memory.find(Key(page, static_cast<uint32_t>(address + i)));
    bytes.push_back(it == memory.end() ? 0 : it->second);
  }
  return bytes;
}

// The blank after the prefix keeps numbers apart: "RD_Table 2" does not count "RD_Table 230",
// while "SetBusAdr 1" counts "SetBusAdr 1 2".
size_t ScriptedLibrary::Count(const std::string& prefix) const {
  return static_cast<size_t>(
      std::count_if(calls.begin(), calls.end(), [&](const std::string& c) { return c == prefix || c.rfind(prefix + " ", 0) == 0; }));
}

// -1 lies outside the status range, so a queued 0 is a scripted answer too: the call reports
// success but skips its normal effect.
int ScriptedLibrary::Scripted(const std::string& function, const std::string& logText) {
  calls.push_back(logText);
  // The hook runs before the queue is looked up, so it can still script the status of this very
  // call.
  if (onCall) onCall(logText);
  auto it = script_.find(function);
  if (it == script_.end() || it->second.empty()) return -1;
  const uint8_t status = it->second.front();
  it->second.pop_front();
  return status;
}

// Copies at most 250 bytes, so `data` needs room for that many. An empty answer skips memcpy,
// since its source pointer may be null.
uint8_t ScriptedLibrary::Answer(const Bytes& bytes, uint8_t* length, uint8_t* data) {
  const size_t n = std::min<size_t>(bytes.size(), 250);
  if (n > 0) std::memcpy(data, bytes.data(), n);
  *length = static_cast<uint8_t>(n);
  // Only the reported length is inflated, not the bytes written, and the flag clears itself after
  // one answer.
  if (oversizedNext) {
    *length = 255;
    oversizedNext = false;
  }
  return 0;
}

uint8_t ScriptedLibrary::SetCOMPort(int port, int baudRate) {
  const int s = Scripted("SetCOMPort", "SetCOMPort " + std::to_string(port) + " " + std::to_string(baudRate));
  return s >= 0 ? static_cast<uint8_t>(s) : 0;
}

uint8_t ScriptedLibrary::SetTCPPort(int port, const char* address) {
  const int s = Scripted("SetTCPPort", "SetTCPPort " + std::to_string(port) + " " + address);
  return s >= 0 ? static_cast<uint8_t>(s) : 0;
}

uint8_t ScriptedLibrary::SetBusAdr(int length, const uint8_t* address) {
  // The address is read only for length 1, so with length 0 the pointer is not touched.
  const int s = Scripted("SetBusAdr", "SetBusAdr " + std::to_string(length) +
                                          (length == 1 ? " " + std::to_string(address[0]) : std::string()));
  return s >= 0 ? static_cast<uint8_t>(s) : 0;
}

uint8_t ScriptedLibrary::Online() {
  const int s = Scripted("Online", "Online");
  if (s >= 0) return static_cast<uint8_t>(s);
  online = true;
  return 0;
}

void ScriptedLibrary::Offline() {
  calls.push_back("Offline");
  online = false;
}

uint8_t ScriptedLibrary::Login(const char* loginText) {
  lastLogin = loginText;
  const int s = Scripted("Login", "Login");
  return s >= 0 ? static_cast<uint8_t>(s) : 0;
}

uint8_t ScriptedLibrary::RD_Table(uint16_t table, uint8_t* length, uint8_t* data) {
  const int s = Scripted("RD_Table", "RD_Table " + std::to_string(table));
  if (s >= 0) return static_cast<uint8_t>(s);
  const auto it = tables.find(table);
  if (it == tables.end()) return 30;
  Bytes bytes = it->second;
  // On entry a nonzero length limits the answer, and 0 asks for the whole table. The cut is made
  // on a copy, so the stored table keeps its size.
  if (*length > 0 && *length < bytes.size()) bytes.resize(*length);
  return Answer(bytes, length, data);
}

uint8_t ScriptedLibrary::WR_Table(uint16_t table, uint8_t length, const uint8_t* data) {
  const int s = Scripted("WR_Table", "WR_Table " + std::to_string(table) + " [" + Hex(data, length) + "]");
  if (s >= 0) return static_cast<uint8_t>(s);
  // The write is recorded but `tables` stays as it was, so a later read still gives the old
  // contents.
  tableWrites[table].push_back(Bytes(data, data + length));
  return 0;
}

uint8_t ScriptedLibrary::RD_Page(uint8_t page, uint32_t address, uint8_t length, uint8_t* data) {
  char where[32];
  std::snprintf(where, sizeof where, "%u %08x %u", page, address, length);
  const int s = Scripted("RD_Page", std::string("RD_Page ") + where);
  if (s >= 0) return static_cast<uint8_t>(s);
  // One missing byte fails the whole read before `data` is written; GetMemory alone would fill the
  // gap with 0.
  for (size_t i = 0; i < length; ++i) {
    if (memory.count(Key(page, static_cast<uint32_t>(address + i))) == 0) return 30;
  }
  const Bytes bytes = GetMemory(page, address, length);
  std::copy(bytes.begin(), bytes.end(), data);
  return 0;
}

uint8_t ScriptedLibrary::WR_Page(uint8_t page, uint32_t address, uint8_t length, const uint8_t* data) {
  char where[32];
  std::snprintf(where, sizeof where, "%u %08x %u", page, address, length);
  const int s = Scripted("WR_Page", std::string("WR_Page ") + where);
  if (s >= 0) return static_cast<uint8_t>(s);
  const Bytes bytes(data, data + length);
  SetMemory(page, address, bytes);
  pageWrites.emplace_back(address, bytes);
  return 0;
}

uint8_t ScriptedLibrary::WR_RD_Table(uint16_t table, uint8_t direction, uint8_t* length, uint8_t* data) {
  const int s = Scripted("WR_RD_Table", "WR_RD_Table " + std::to_string(table) + " " + std::to_string(direction) +
                                            " [" + Hex(data, *length) + "]");
  if (s >= 0) return static_cast<uint8_t>(s);
  if (direction == 1 && (table == 9 || table == 90) && *length >= 2) {
    const auto& records = table == 9 ? parameters : mmi;
    // The index arrives low byte first: 1f 00 is 31. An index without a record still succeeds,
    // with the empty record.
    const auto it = records.find(static_cast<uint16_t>(data[0] | data[1] << 8));
    SPF::ParameterRecord record;
    record.SetEmpty();
    if (it != records.end()) record = it->second;
    return Answer(Bytes(record.Bytes(), record.Bytes() + record.kSize), length, data);
  }
  if (direction == 1) {
    const auto it = tables.find(table);
    // A missing table answers 7 here but 30 in RD_Table, and the length is that of the request, so
    // it does not limit the answer.
    return it == tables.end() ? 7 : Answer(it->second, length, data);
  }
  // The request is copied first because Answer overwrites the same buffer.
  tableWrites[table].push_back(Bytes(data, data + *length));
  const auto answer = requestAnswers.find(table);
  if (answer != requestAnswers.end()) return Answer(answer->second, length, data);
  return 0;  // the request is its own answer
}

SPF::ParameterRecord MakeRecord(uint16_t index, const char* name, float lo, float hi, float value) {
  SPF::ParameterRecord record;
  record.SetIndex(index);
  record.SetReadLevel(1);
  record.SetWriteLevel(2);
  record.SetName(name);
  record.SetText(name);
  record.SetUnit("Hz");
  record.SetFloat(SPF::ParameterRecord::kLimitLo, lo);
  record.SetFloat(SPF::ParameterRecord::kLimitHi, hi);
  record.SetFloat(SPF::ParameterRecord::kValue2, value);
  record.SetFloat(SPF::ParameterRecord::kValue, value);
  return record;
}

// `library` is declared before `connection`, so its null default is set first and the factory's
// pointer then survives. The wait function captures `this`, so the object must stay where it is.
ScriptedConnection::ScriptedConnection() : connection(ScriptedFactory(&library)) {
  connection.SetWaitFunction([this](uint32_t ms) {
    waits.push_back(ms);
    return !stopAtWait;
  });
}

SPF::ErrorCode ScriptedConnection::Connect(const char* address) {
  return connection.SetPortAndConnect(DevicePort(wxString::FromUTF8(address)));
}

void AddDrive(ScriptedLibrary& library, uint8_t boardType, uint16_t firmware, const Bytes& features) {
  Bytes id2(32, 0);
  std::memcpy(id2.data() + 11, "ZD22A", 5);
  std::memcpy(id2.data() + 16, "24000117", 8);
  id2[28] = boardType;
  library.tables[2] = id2;
  Bytes id89(40, 0);
  id89[0] = static_cast<uint8_t>(firmware);
  id89[1] = static_cast<uint8_t>(firmware >> 8);
  library.tables[89] = id89;
  // Empty features leave an earlier table 230 in place; a test that reuses a library has to erase
  // it itself.
  if (!features.empty()) library.tables[230] = features;
  SPF::ParameterRecord name;
  name.SetIndex(31);
  name.SetText("DEMO DRIVE 01");
  library.mmi[31] = name;
}

}  // namespace spftest
