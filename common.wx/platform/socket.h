#pragma once
// Blocking IPv4 TCP sockets. Addresses are in network byte order, ports in
// host byte order. Every call that fails returns false, -1 or kInvalidSocket
// and leaves the system error number in *error.

#include <cstdint>

namespace qv::platform {

using SocketHandle = int;
constexpr SocketHandle kInvalidSocket = -1;

SocketHandle CreateTcpSocket(int* error);
// The handle is released even when the system reports an error.
bool CloseSocket(SocketHandle socket, int* error);
// Binds a stream socket with address reuse, so that a restarted server gets
// its port back while old connections linger in TIME_WAIT; a datagram socket
// without, so that no other socket shares its port.
bool BindSocket(SocketHandle socket, uint32_t address, uint16_t port, int* error);
bool ListenSocket(SocketHandle socket, int* error);
// The port the socket is bound to; 0 when it is not bound.
uint16_t SocketLocalPort(SocketHandle socket);
// Waits for one connection; the peer's address and port on success.
SocketHandle AcceptSocket(SocketHandle socket, uint32_t* peerAddress, uint16_t* peerPort, int* error);
bool ConnectSocket(SocketHandle socket, uint32_t address, uint16_t port, int* error);
// One send or receive call; the count moved. A peer that has gone away gives
// EPIPE or ECONNRESET, never the SIGPIPE signal.
int32_t SendSocket(SocketHandle socket, const void* data, uint32_t size, int* error);
int32_t ReceiveSocket(SocketHandle socket, void* buffer, uint32_t size, int* error);
// Both the receive and the send time-out; 0 waits without limit. A call that
// times out fails with EAGAIN.
bool SetSocketTimeouts(SocketHandle socket, uint32_t milliseconds, int* error);

}  // namespace qv::platform
