#pragma once
// The interface between the emulator's server (link, framing, sessions,
// fault injection) and the drive it emulates.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "spf/spfframe.h"

namespace driveemu {

// One request as the drive receives it.
struct Request {
  uint8_t busAddress = 0;   // 0: point-to-point link
  uint8_t code = 0;         // spfframe::Code
  uint16_t table = 0;       // table number; page number of page requests
  uint32_t address = 0;     // memory address of page requests
  uint8_t argument = 0;     // bytes wanted (reads), direction (table requests)
  const uint8_t* data = nullptr;  // payload, `size` bytes (at most 250)
  size_t size = 0;
};

// The payload of an answer: at most one transfer unit.
struct Answer {
  uint8_t data[spfframe::kMaxPayload] = {};
  size_t size = 0;

  // False (and nothing stored) when the bytes do not fit.
  bool Assign(const void* bytes, size_t n) {
    if (n > sizeof data) {
      return false;
    }
    if (n > 0) {
      std::memcpy(data, bytes, n);
    }
    size = n;
    return true;
  }
};

// A drive behind the emulator. The server calls one handler at a time (under
// its lock), so a model needs no locks of its own. Handlers return the
// status byte of the answer (0 success); an answer with another status
// carries no payload. Link checks, sessions, login bookkeeping and fault
// injection belong to the server.
class DriveModel {
 public:
  virtual ~DriveModel() = default;

  // Whether a device answers at this bus address; others stay silent.
  virtual bool AnswersBusAddress(uint8_t busAddress) {
    (void)busAddress;
    return true;
  }
  // Whether the request needs a login in its session (else status 40).
  virtual bool NeedsLogin(const Request& request) {
    (void)request;
    return true;
  }
  // 0 when the text opens the drive, 35 when it does not.
  virtual uint8_t Login(const Request& request, std::string_view text) = 0;
  virtual uint8_t ReadTable(const Request& request, Answer& answer) = 0;
  virtual uint8_t WriteTable(const Request& request) = 0;
  // Table request with a direction (1 read, 0 write): request bytes in, answer out.
  virtual uint8_t TableRequest(const Request& request, Answer& answer) = 0;
  // A read answer must hold exactly request.argument bytes.
  virtual uint8_t ReadPage(const Request& request, Answer& answer) = 0;
  virtual uint8_t WritePage(const Request& request) = 0;
  // A session ended: the client went offline, the TCP connection closed, or
  // the link was dropped on purpose.
  virtual void SessionEnded() {}
  // The baud rate the drive's serial line runs at now, given the one it was
  // configured with (its boot loader may listen at another).
  virtual int LineBaudRate(int configured) const { return configured; }
  // Counts the drive's restarts: every session's login ends with one.
  virtual uint32_t Restarts() const { return 0; }
};

}  // namespace driveemu
