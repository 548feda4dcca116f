#pragma once
// A thin object layer over blocking IPv4 TCP sockets: a server socket that
// listens and hands out one socket per accepted connection, a client socket
// that connects, and send and receive on either.

#include "platform/socket.h"

#include <cstdint>

class wxIPV4address;

namespace qvx {

// One connected or listening socket. Addresses are IPv4 in network byte
// order, ports in host byte order. Each object is used by one thread at a
// time; every call blocks (see SetTimeouts).
class qWinSock {
 public:
  qWinSock() = default;
  virtual ~qWinSock();
  qWinSock(const qWinSock&) = delete;
  qWinSock& operator=(const qWinSock&) = delete;

  bool IsOpen() const { return socket_ != qv::platform::kInvalidSocket; }
  bool HasError() const { return lastError_ != 0; }
  bool IsOk() const { return IsOpen() && !HasError(); }

  void Close();
  // Closes and deletes the object.
  void Destroy();

  // One send or receive; the count moved or -1. Sets the last error (0 on
  // success, the system error number otherwise) and the last count. A peer
  // that has gone away is an error, never a signal.
  int32_t Send(const void* data, uint32_t length);
  int32_t Receive(void* buffer, uint32_t length);
  // Receive and send time-out of an open socket: seconds x 1000 + milliseconds.
  void SetTimeouts(uint32_t seconds, uint32_t milliseconds);

  uint32_t GetAddress() const { return address_; }
  uint32_t GetPort() const { return port_; }
  uint32_t GetPeerAddress() const { return peerAddress_; }
  uint32_t GetPeerPort() const { return peerPort_; }
  uint32_t GetLastError() const { return lastError_; }
  uint32_t GetLastCount() const { return lastCount_; }
  uint32_t GetUserValue() const { return userValue_; }
  void SetUserValue(uint32_t value) { userValue_ = value; }

 protected:
  friend class qWinSockServer;  // fills in the sockets it accepts

  // Records the outcome of a call: the result, or -1 with `error`.
  int32_t Record(int32_t result, int error);

  qv::platform::SocketHandle socket_ = qv::platform::kInvalidSocket;
  uint32_t address_ = 0;
  uint32_t port_ = 0xFFFFFFFFu;
  uint32_t peerAddress_ = 0;
  uint32_t peerPort_ = 0xFFFFFFFFu;
  uint32_t lastError_ = 0;
  uint32_t lastCount_ = 0;
  uint32_t userValue_ = 0;
};

class qWinSockServer : public qWinSock {
 public:
  qWinSockServer() = default;
  // Creates the socket, binds it and listens. Failures leave the object
  // closed (no socket) or open but not listening (bind or listen failed).
  // Port 0 lets the system choose; GetPort() then tells the chosen port.
  qWinSockServer(uint32_t address, uint32_t port);
  ~qWinSockServer() override;

  // Waits for one connection; the new socket (owned by the caller) or null
  // with the error in this object's last error.
  qWinSock* Accept();
};

class qWinSockClient : public qWinSock {
 public:
  qWinSockClient() = default;
  ~qWinSockClient() override;

  // Closes an open socket, creates a new one and connects; false with the
  // system error number in the last error when either fails.
  bool Connect(uint32_t address, uint32_t port);
  bool Connect(const wxIPV4address& address);
};

}  // namespace qvx
