#pragma once
// IPv4 datagram (UDP) sockets and host-name look-up, for the TFTP client.
// Addresses are in network byte order, ports in host byte order; handles are
// those of platform/socket.h (CloseSocket, BindSocket, SocketLocalPort).
// Every call that fails leaves the system error number in *error.

#include <cstdint>
#include <string>

#include "platform/socket.h"

namespace qv::platform {

SocketHandle CreateUdpSocket(int* error);
// One datagram to the address; the bytes sent, -1 on failure.
int32_t SendDatagram(SocketHandle socket, const void* data, uint32_t size, uint32_t address, uint16_t port,
                     int* error);
// 1 when a datagram can be received, 0 when the milliseconds passed first,
// -1 on failure. A signal does not end the wait early.
int WaitReadable(SocketHandle socket, int milliseconds, int* error);
// One datagram (cut to the buffer's size) and its source; the bytes stored,
// -1 on failure. It waits for one as long as the socket's receive time-out
// (without end when none is set); a wait that ran out fails with an error
// for which ReceiveTimedOut is true.
int32_t ReceiveDatagram(SocketHandle socket, void* buffer, uint32_t size, uint32_t* address, uint16_t* port,
                        int* error);
// How long ReceiveDatagram waits: at least 1 millisecond.
bool SetReceiveTimeout(SocketHandle socket, int milliseconds, int* error);
bool ReceiveTimedOut(int error);

// The IPv4 address of a dotted address or a host name; false when neither.
bool ResolveHostIPv4(const std::string& host, uint32_t* address);
// A decimal port (1-65535) or a UDP service name ("tftp" is 69); 0 when
// neither.
uint16_t ResolveUdpPort(const std::string& service);

}  // namespace qv::platform
