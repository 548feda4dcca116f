#pragma once
// The byte links of the protocol library: a serial port and a TCP stream.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include <sys/types.h>

namespace spfqz {

// One open link to a drive, used by one thread. Deadlines are monotonic
// times in ns (qv::platform::MonotonicNanoseconds).
class Transport {
 public:
  enum class Result { kOk, kTimeout, kLost };

  explicit Transport(int fd) : fd_(fd) {}
  virtual ~Transport();
  Transport(const Transport&) = delete;
  Transport& operator=(const Transport&) = delete;

  // Writes all bytes before the deadline; kTimeout or kLost when it cannot.
  Result Send(const uint8_t* data, size_t size, int64_t deadlineNs);
  // Waits asleep until some bytes arrive (at most `capacity`) or the deadline
  // passes.
  Result Receive(uint8_t* data, size_t capacity, size_t* received, int64_t deadlineNs);
  // Throws away whatever arrived unasked (the rest of a late or broken
  // answer). A link that is gone shows in the next Send or Receive.
  void DiscardInput();
  // Waits, at most until the deadline, until the written bytes have left.
  virtual void Drain(int64_t deadlineNs) { (void)deadlineNs; }
  // True where nothing but the peer's frames arrives (a stream socket: no
  // line noise, no echo); what comes unasked is a late answer.
  virtual bool FramesOnly() const { return false; }
  // Time the bytes take on the line; 0 where the link has no baud rate.
  virtual int64_t WireTimeNs(size_t bytes) const { (void)bytes; return 0; }
  // Called when at least `bytes` more are expected: a serial line sleeps
  // (at most until the deadline) while most of them must still be on the
  // wire, instead of waking for each byte.
  virtual void AwaitBytes(size_t bytes, int64_t deadlineNs) { (void)bytes; (void)deadlineNs; }

 protected:
  // Waits until the descriptor is ready for `events` (poll flags) or the
  // deadline passes: the revents, 0 on time-out, -1 on failure. A link whose
  // far end has written everything it ever will (a scripted peer) may answer
  // at once instead of letting the deadline run out.
  virtual int WaitReady(short events, int64_t deadlineNs);
  virtual ssize_t WriteSome(const uint8_t* data, size_t size) = 0;
  // A read of 0 bytes is the end of the stream on a socket, "nothing yet"
  // on a terminal in non-blocking raw mode.
  virtual bool ZeroReadIsEnd() const = 0;
  // Receive's wait: asleep until some bytes come, which it reads, or until
  // the deadline passes (what has come by then is still taken). This one
  // waits until the descriptor is readable, then reads.
  virtual Result WaitAndRead(uint8_t* data, size_t capacity, size_t* received, int64_t deadlineNs);
  // Reads what has come, without waiting, as read(2) on a non-blocking
  // descriptor does.
  virtual ssize_t ReadNow(uint8_t* data, size_t capacity);

  int fd_;
};

// Opens COM<port> raw 8N1 at the baud rate, for exclusive use. The device
// node is the program's one for that number (qv::platform::SerialPortDevice;
// this library has its own copy of the platform layer, so of the mappings
// only the environment variable QV_SERIAL_PORTS reaches it). Status 0, 2
// (cannot be opened), 8 (baud rate not supported) or 14 (no node for that
// number).
uint8_t OpenSerial(int port, int baudRate, std::unique_ptr<Transport>* transport);

// Connects to an IPv4 address (dotted text) within connectTimeoutMs. Status
// 0, 2 (refused, unreachable, timed out) or 14 (not an address or port).
uint8_t OpenTcp(int port, const std::string& address, int connectTimeoutMs, std::unique_ptr<Transport>* transport);

// The TCP port actually used for `port`: QV_SPF_TCP_PORT when it holds a
// number 1-65535 (tests and drives on other ports), else `port` itself.
int EffectiveTcpPort(int port);

}  // namespace spfqz
