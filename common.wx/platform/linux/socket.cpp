#include "platform/socket.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>

namespace qv::platform {

namespace {

sockaddr_in MakeAddress(uint32_t address, uint16_t port) {
  sockaddr_in a;
  std::memset(&a, 0, sizeof(a));
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = address;
  a.sin_port = htons(port);
  return a;
}

bool Fail(int* error) {
  *error = errno;
  return false;
}

// EINTR only means that a signal arrived: the call is repeated.
template <typename Call>
ssize_t Repeat(Call call) {
  ssize_t r;
  do {
    r = call();
  } while (r < 0 && errno == EINTR);
  return r;
}

int32_t Clamp(uint32_t size) { return size > uint32_t(INT32_MAX) ? INT32_MAX : int32_t(size); }

}  // namespace

SocketHandle CreateTcpSocket(int* error) {
  const int s = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, IPPROTO_TCP);
  if (s < 0) *error = errno;
  return s < 0 ? kInvalidSocket : s;
}

bool CloseSocket(SocketHandle socket, int* error) {
  // Linux releases the descriptor even when close() reports an error, so it
  // is never closed twice.
  if (::close(socket) != 0) return Fail(error);
  return true;
}

bool BindSocket(SocketHandle socket, uint32_t address, uint16_t port, int* error) {
  // Address reuse only for a stream socket: on a datagram socket it lets
  // another socket that has it too bind the same port (also one the system
  // picks), and what is sent to that port then reaches one of them only.
  int type = 0;
  socklen_t length = sizeof(type);
  if (::getsockopt(socket, SOL_SOCKET, SO_TYPE, &type, &length) == 0 && type == SOCK_STREAM) {
    const int on = 1;
    ::setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &on, sizeof(on));
  }
  const sockaddr_in a = MakeAddress(address, port);
  if (::bind(socket, reinterpret_cast<const sockaddr*>(&a), sizeof(a)) != 0) return Fail(error);
  return true;
}

bool ListenSocket(SocketHandle socket, int* error) {
  if (::listen(socket, SOMAXCONN) != 0) return Fail(error);
  return true;
}

uint16_t SocketLocalPort(SocketHandle socket) {
  sockaddr_in a;
  socklen_t length = sizeof(a);
  if (::getsockname(socket, reinterpret_cast<sockaddr*>(&a), &length) != 0 || a.sin_family != AF_INET) return 0;
  return ntohs(a.sin_port);
}

SocketHandle AcceptSocket(SocketHandle socket, uint32_t* peerAddress, uint16_t* peerPort, int* error) {
  sockaddr_in a;
  socklen_t length = sizeof(a);
  const ssize_t s =
      Repeat([&] { return ssize_t(::accept4(socket, reinterpret_cast<sockaddr*>(&a), &length, SOCK_CLOEXEC)); });
  if (s < 0) {
    *error = errno;
    return kInvalidSocket;
  }
  *peerAddress = a.sin_addr.s_addr;
  *peerPort = ntohs(a.sin_port);
  return SocketHandle(s);
}

bool ConnectSocket(SocketHandle socket, uint32_t address, uint16_t port, int* error) {
  const sockaddr_in a = MakeAddress(address, port);
  if (::connect(socket, reinterpret_cast<const sockaddr*>(&a), sizeof(a)) == 0) return true;
  if (errno != EINTR) return Fail(error);
  // Interrupted: the connection goes on in the background; wait for its end.
  pollfd p{socket, POLLOUT, 0};
  if (Repeat([&] { return ssize_t(::poll(&p, 1, -1)); }) < 0) return Fail(error);
  int result = 0;
  socklen_t length = sizeof(result);
  if (::getsockopt(socket, SOL_SOCKET, SO_ERROR, &result, &length) != 0) return Fail(error);
  if (result != 0) {
    *error = result;
    return false;
  }
  return true;
}

int32_t SendSocket(SocketHandle socket, const void* data, uint32_t size, int* error) {
  const ssize_t n = Repeat([&] { return ::send(socket, data, size_t(Clamp(size)), MSG_NOSIGNAL); });
  if (n < 0) *error = errno;
  return int32_t(n);
}

int32_t ReceiveSocket(SocketHandle socket, void* buffer, uint32_t size, int* error) {
  const ssize_t n = Repeat([&] { return ::recv(socket, buffer, size_t(Clamp(size)), 0); });
  if (n < 0) *error = errno;
  return int32_t(n);
}

bool SetSocketTimeouts(SocketHandle socket, uint32_t milliseconds, int* error) {
  timeval t;
  t.tv_sec = time_t(milliseconds / 1000);
  t.tv_usec = suseconds_t(milliseconds % 1000) * 1000;
  if (::setsockopt(socket, SOL_SOCKET, SO_RCVTIMEO, &t, sizeof(t)) != 0 ||
      ::setsockopt(socket, SOL_SOCKET, SO_SNDTIMEO, &t, sizeof(t)) != 0) {
    return Fail(error);
  }
  return true;
}

}  // namespace qv::platform
