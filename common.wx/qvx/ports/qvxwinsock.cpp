/*
 * Wraps platform sockets in objects for listening, connecting and transferring data. A server
 * binds and listens in its constructor, and each accepted connection becomes an object of its own;
 * a client opens a fresh socket for every connect. Sending and receiving pass their outcome
 * through one helper, which keeps the last error and byte count. IPv4 addresses are passed on as
 * 32-bit values in network byte order.
 */
#include "qvx/ports/qvxwinsock.h"

#include <wx/socket.h>

#include <cerrno>

namespace qvx {

namespace {

// "a.b.c.d" in network byte order; false for anything else.
bool ParseDottedQuad(const wxString& text, uint32_t* address) {
  uint8_t bytes[4];
  int part = 0;
  unsigned value = 0, digits = 0;
  for (wxString::const_iterator it = text.begin();; ++it) {
    const bool end = it == text.end();
    // The end of the text is treated as one more dot, so the last part is checked and stored by
    // the same branch as the others.
    const wxUniChar c = end ? wxUniChar('.') : *it;
    if (c == '.') {
      // Tested before the store: a fifth part would land behind bytes[3]. No digits means an empty
      // part, as in "1..2.3".
      if (digits == 0 || part > 3) return false;
      bytes[part++] = uint8_t(value);
      value = digits = 0;
      if (end) break;
    } else if (c >= '0' && c <= '9' && digits < 3) {
      value = value * 10 + unsigned(c.GetValue() - '0');
      if (value > 255) return false;
      ++digits;
    } else {
      return false;
    }
  }
  if (part != 4) return false;
  // The bytes in memory order are the network byte order.
  *address = uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 | uint32_t(bytes[3]) << 24;
  return true;
}

}  // namespace

qWinSock::~qWinSock() {
  Close();
  userValue_ = 0;
}

void qWinSock::Close() {
  if (!IsOpen()) return;
  int error = 0;
  qv::platform::CloseSocket(socket_, &error);
  // Resetting the handle lets Close run again without harm, as when Destroy is followed by the
  // destructor.
  socket_ = qv::platform::kInvalidSocket;
}

void qWinSock::Destroy() {
  Close();
  // The object must come from new, and the caller may not touch it afterwards.
  delete this;
}

int32_t qWinSock::Record(int32_t result, int error) {
  // Only negative results are errors; 0 is recorded as a success with a count of 0.
  if (result < 0) {
    lastError_ = uint32_t(error);
    lastCount_ = 0;
    return -1;
  }
  lastError_ = 0;
  lastCount_ = uint32_t(result);
  return result;
}

int32_t qWinSock::Send(const void* data, uint32_t length) {
  int error = 0;
  const int32_t result = qv::platform::SendSocket(socket_, data, length, &error);
  return Record(result, error);
}

int32_t qWinSock::Receive(void* buffer, uint32_t length) {
  int error = 0;
  const int32_t result = qv::platform::ReceiveSocket(socket_, buffer, length, &error);
  return Record(result, error);
}

void qWinSock::SetTimeouts(uint32_t seconds, uint32_t milliseconds) {
  if (!IsOpen()) return;
  int error = 0;
  // The two parts add up to milliseconds: 2 and 500 give 2500.
  qv::platform::SetSocketTimeouts(socket_, seconds * 1000u + milliseconds, &error);
}

qWinSockServer::qWinSockServer(uint32_t address, uint32_t port) {
  int error = 0;
  socket_ = qv::platform::CreateTcpSocket(&error);
  address_ = address;
  port_ = port;
  if (!IsOpen() || port > 0xFFFF) return;
  if (!qv::platform::BindSocket(socket_, address, uint16_t(port), &error)) return;
  // With port 0 the system picks the port while binding, so the real number can only be read now;
  // accepted connections copy it.
  if (port == 0) port_ = qv::platform::SocketLocalPort(socket_);
  qv::platform::ListenSocket(socket_, &error);
}

qWinSockServer::~qWinSockServer() = default;

qWinSock* qWinSockServer::Accept() {
  uint32_t peerAddress = 0;
  uint16_t peerPort = 0;
  int error = 0;
  const qv::platform::SocketHandle s = qv::platform::AcceptSocket(socket_, &peerAddress, &peerPort, &error);
  if (s == qv::platform::kInvalidSocket) {
    lastError_ = uint32_t(error);
    return nullptr;
  }
  // The caller owns the new object and can release it with Destroy.
  auto* connection = new qWinSock;
  connection->socket_ = s;
  connection->address_ = address_;
  connection->port_ = port_;
  connection->peerAddress_ = peerAddress;
  connection->peerPort_ = peerPort;
  return connection;
}

qWinSockClient::~qWinSockClient() = default;

bool qWinSockClient::Connect(uint32_t address, uint32_t port) {
  address_ = address;
  port_ = port;
  // The old socket must be closed before its handle is overwritten below, or it would leak.
  Close();
  int error = 0;
  socket_ = qv::platform::CreateTcpSocket(&error);
  lastCount_ = 0;
  if (!IsOpen()) {
    lastError_ = uint32_t(error);
    return false;
  }
  // Checked before the cast to 16 bits, which would turn 65616 into port 80.
  if (port > 0xFFFF) {
    lastError_ = EINVAL;
    return false;
  }
  if (!qv::platform::ConnectSocket(socket_, address, uint16_t(port), &error)) {
    lastError_ = uint32_t(error);
    return false;
  }
  lastError_ = 0;
  return true;
}

bool qWinSockClient::Connect(const wxIPV4address& address) {
  uint32_t ip = 0;
  if (!ParseDottedQuad(address.IPAddress(), &ip)) {
    // A malformed address also ends the earlier connection, just as the other overload does.
    Close();
    lastError_ = EINVAL;
    lastCount_ = 0;
    return false;
  }
  return Connect(ip, address.Service());
}

}  // namespace qvx
