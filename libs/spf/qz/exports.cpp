// The exported C functions. Each loaded copy of the library is a file of
// its own, so this one Client per copy gives every connection its own state.

#include "spf/spfqz.h"
#include "spfclient.h"

// Forwards flat C calls to one shared Client and, except for Offline, returns its status byte.
// Setting a port already opens it; Online must then succeed before logins, reads and writes are
// sent. After Offline, Online can reopen the last port set.
#define SPF_EXPORT extern "C" __attribute__((visibility("default")))

namespace {
spfqz::Client client;
}  // namespace

// The 0 selects the client's default answer time-out of 500 ms.
SPF_EXPORT uint8_t SetCOMPort(int port, int baudRate) { return client.SetComPort(port, baudRate, 0); }

SPF_EXPORT uint8_t SetCOMPortEx(int port, int baudRate, int answerTimeoutMs) {
  return client.SetComPort(port, baudRate, answerTimeoutMs);
}

SPF_EXPORT uint8_t SetTCPPort(int port, const char* address) { return client.SetTcpPort(port, address, 0); }

SPF_EXPORT uint8_t SetTCPPortEx(int port, const char* address, int answerTimeoutMs) {
  return client.SetTcpPort(port, address, answerTimeoutMs);
}

SPF_EXPORT uint8_t SetContrDataFormat(int format) { return client.SetDataFormat(format); }

// Length 0 resets the address to 0; otherwise exactly one byte is accepted.
SPF_EXPORT uint8_t SetBusAdr(int length, const uint8_t* address) { return client.SetBusAddress(length, address); }

SPF_EXPORT uint8_t Online(void) { return client.Online(); }

SPF_EXPORT void Offline(void) { client.Offline(); }

SPF_EXPORT uint8_t Login(const char* loginText) { return client.Login(loginText); }

// On success length becomes the answer's size, which may exceed the size requested, so data needs
// room for a full payload.
SPF_EXPORT uint8_t RD_Table(uint16_t table, uint8_t* length, uint8_t* data) {
  return client.ReadTable(table, length, data);
}

SPF_EXPORT uint8_t WR_Table(uint16_t table, uint8_t length, const uint8_t* data) {
  return client.WriteTable(table, length, data);
}

SPF_EXPORT uint8_t RD_Page(uint8_t page, uint32_t address, uint8_t length, uint8_t* data) {
  return client.ReadPage(page, address, length, data);
}

SPF_EXPORT uint8_t WR_Page(uint8_t page, uint32_t address, uint8_t length, const uint8_t* data) {
  return client.WritePage(page, address, length, data);
}

// Sends length bytes from data, then overwrites both with the answer; direction must be 0 or 1.
SPF_EXPORT uint8_t WR_RD_Table(uint16_t table, uint8_t direction, uint8_t* length, uint8_t* data) {
  return client.TableRequest(table, direction, length, data);
}
