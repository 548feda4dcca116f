#pragma once
// The state of one loaded copy of the protocol library: its port, bus
// address and link, and the request/answer exchange over our framing.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "spf/spfframe.h"
#include "transport.h"

namespace spfqz {

// Default wait for an answer after the request has left, in ms; a serial
// link adds the wire time of the request and of a longest answer.
constexpr int kDefaultAnswerTimeoutMs = 500;
constexpr int kTcpConnectTimeoutMs = 3000;
// Longest login text; the caller's buffer is 64 bytes with its zero.
constexpr size_t kMaxLoginLength = 63;

class Client {
 public:
  Client() = default;
  ~Client();
  Client(const Client&) = delete;
  Client& operator=(const Client&) = delete;

  uint8_t SetComPort(int port, int baudRate, int answerTimeoutMs);
  uint8_t SetTcpPort(int port, const char* address, int answerTimeoutMs);
  // A link opened elsewhere (the answer-handling fuzz target's scripted
  // drive); it is not opened again once lost.
  void AttachTransport(std::unique_ptr<Transport> transport, int answerTimeoutMs);
  uint8_t SetDataFormat(int format);
  uint8_t SetBusAddress(int length, const uint8_t* address);
  uint8_t Online();
  void Offline();
  uint8_t Login(const char* text);
  uint8_t ReadTable(uint16_t table, uint8_t* length, uint8_t* data);
  uint8_t WriteTable(uint16_t table, uint8_t length, const uint8_t* data);
  uint8_t ReadPage(uint8_t page, uint32_t address, uint8_t length, uint8_t* data);
  uint8_t WritePage(uint8_t page, uint32_t address, uint8_t length, const uint8_t* data);
  uint8_t TableRequest(uint16_t table, uint8_t direction, uint8_t* length, uint8_t* data);

 private:
  enum class PortKind { kNone, kSerial, kTcp, kAttached };

  // The answer of one exchange; payload valid only with status 0.
  struct Answer {
    uint8_t payload[spfframe::kMaxPayload];
    size_t size = 0;
  };

  // The checks every request call makes before sending: 8 for null data
  // that is to receive an answer or to give bytes, 6 above one transfer
  // unit, 3 when not online.
  uint8_t CheckCall(size_t length, const uint8_t* data, bool isReadTarget) const;
  // A request whose answer carries no payload.
  uint8_t Command(uint8_t code, uint16_t table, uint32_t address, const uint8_t* payload, size_t payloadSize);
  // A request whose answer replaces the data and its length.
  uint8_t Read(uint8_t code, uint16_t table, uint8_t argument, const uint8_t* payload, size_t payloadSize,
               uint8_t* length, uint8_t* data);
  uint8_t OpenPort();
  void ClosePort();
  // Sends one request and waits for its answer; the status is the
  // drive's status byte or a failure of the exchange.
  uint8_t Exchange(uint8_t code, uint16_t table, uint32_t address, uint8_t argument, const uint8_t* payload,
                   size_t payloadSize, Answer* answer);

  PortKind kind_ = PortKind::kNone;
  int portNumber_ = 0;  // COM number or TCP port
  int baudRate_ = 0;
  std::string address_;
  int answerTimeoutMs_ = kDefaultAnswerTimeoutMs;

  std::unique_ptr<Transport> transport_;
  // The last exchange took its answer and nothing behind it, on a link
  // without line noise: the next one need not look for stale input first.
  bool inputClean_ = false;
  bool online_ = false;
  uint8_t busAddress_ = 0;
  uint8_t sequence_ = 0;
  spfframe::Decoder decoder_;
};

}  // namespace spfqz
